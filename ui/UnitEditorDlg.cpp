#include "UnitEditorDlg.h"

#include "AboutBox.h"
#include "CorpsControls.h"
#include "ModulePath.h"
#include "NoteFile.h"
#include "UnitEditorTexts.h"
#include "WideText.h"
#include "framework/CMenu.h"
#include "framework/CPaintDC.h"
#include "framework/CWinApp.h"
#include "resource.h"

using velmoria::Corps;
using velmoria::CorpsFlags;
using velmoria::CorpsIndex;
using velmoria::FlagIndex;
using velmoria::FlagInfo;
using velmoria::kAllCorps;
using velmoria::kFlagTable;

namespace {

// The executable's folder: its path cut at the last backslash. A program at a drive's root gets
// the bare drive, which the file layer reads as that drive's root.
std::string ProgramFolder() {
    const std::wstring path = velmoria::ExecutablePath();
    return velmoria::Narrow(path.substr(0, path.find_last_of(L'\\')));
}

}  // namespace

const std::array<CommandEntry<CUnitEditorDlg>, 1> CUnitEditorDlg::kCommandMap = {{
    {IDOK, BN_CLICKED, &CUnitEditorDlg::OnChange},
}};

const std::array<NotifyEntry<CUnitEditorDlg>, 1> CUnitEditorDlg::kNotifyMap = {{
    {IDC_NOTE_LIST, static_cast<UINT>(NM_CLICK), &CUnitEditorDlg::OnNoteClick},
}};

CUnitEditorDlg::CUnitEditorDlg(CWnd* parent)
    : CDialog(IDD_MAIN, parent), m_hIcon(::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_APP))) {}

void CUnitEditorDlg::DoDataExchange() {
    DDX_Control(IDC_NOTE_LIST, m_noteList);
    for (Corps corps : kAllCorps) DDX_Control(kCorpsControls[CorpsIndex(corps)].group, m_groups[CorpsIndex(corps)]);
    for (Corps corps : kAllCorps) {
        for (const FlagInfo& flag : kFlagTable) {
            const std::size_t box = FlagIndex(flag.flag);
            DDX_Control(kCorpsControls[CorpsIndex(corps)].boxes[box], m_checks[CorpsIndex(corps)][box]);
        }
    }
    DDX_Control(IDOK, m_change);
    DDX_Control(IDCANCEL, m_exit);
}

BOOL CUnitEditorDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    AddAboutMenuEntry();
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
    SetWindowText(std::wstring(UnitEditorTexts::kTitle));
    m_programFolder = ProgramFolder();
    ApplyControlFont();
    FillNoteList();
    return TRUE;
}

void CUnitEditorDlg::AddAboutMenuEntry() const {
    const CMenu systemMenu = CMenu::SystemMenuOf(m_hWnd);
    if (!systemMenu) return;
    const wchar_t* text = nullptr;
    const int length = ::LoadStringW(::GetModuleHandleW(nullptr), IDS_ABOUT_MENU, reinterpret_cast<LPWSTR>(&text), 0);
    if (length <= 0) return;
    systemMenu.AppendSeparator();
    systemMenu.AppendItem(IDM_SHOW_ABOUT, std::wstring(text, static_cast<std::size_t>(length)));
}

void CUnitEditorDlg::ApplyControlFont() {
    m_font.CreatePointFont(UnitEditorTexts::kFontPointTenths, std::wstring(UnitEditorTexts::kFontFace));
    const HFONT font = m_font.GetSafeHandle();
    m_noteList.SetFont(font);
    for (const CStatic& group : m_groups) group.SetFont(font);
    for (const auto& pair : m_checks) {
        for (const CButton& box : pair) box.SetFont(font);
    }
    m_change.SetFont(font);
    m_exit.SetFont(font);
}

void CUnitEditorDlg::FillNoteList() const {
    m_noteList.SetExtendedStyle(m_noteList.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_UNDERLINEHOT);
    m_noteList.SetFont(m_font.GetSafeHandle());
    const RECT client = m_noteList.GetClientRect();
    m_noteList.InsertColumn(1, std::wstring(UnitEditorTexts::kNoteColumn), LVCFMT_CENTER, client.right - client.left);
    for (std::size_t row = 0; row < UnitEditorTexts::kNotes.size(); ++row) {
        m_noteList.InsertItem(static_cast<int>(row), std::wstring(UnitEditorTexts::kNotes[row]));
    }
}

bool CUnitEditorDlg::OnCommand(UINT id, UINT code) {
    return RouteCommand<CUnitEditorDlg>(*this, kCommandMap, id, code) || CDialog::OnCommand(id, code);
}

bool CUnitEditorDlg::OnNotify(NMHDR* header, LRESULT* result) {
    return RouteNotify<CUnitEditorDlg>(*this, kNotifyMap, header, result);
}

velmoria::MessageSink CUnitEditorDlg::Messages() const {
    return [](const velmoria::NoteMessage& message) { AfxGetApp()->MessageBox(velmoria::Widen(message.text)); };
}

// Only a mouse click in the list picks a note; moving the selection with the keys does not.
void CUnitEditorDlg::OnNoteClick(NMHDR*, LRESULT* result) {
    *result = 0;
    m_slot = m_noteList.GetSelectionMark();
    // The boxes show a note's flags only while its data is loaded, also if the load throws.
    m_onDisk.reset();
    ClearCorpsFlags();
    if (!velmoria::LoadSlot(m_programFolder, m_slot, m_image, Messages())) return;
    m_onDisk = m_image;
    ShowCorpsFlags();
}

void CUnitEditorDlg::OnChange() {
    if (!m_onDisk) {
        AfxGetApp()->MessageBox(std::wstring(UnitEditorTexts::kNothingLoaded));
        return;
    }
    for (Corps corps : kAllCorps) velmoria::ApplyCorpsFlags(m_image, corps, CheckedFlags(corps));
    if (velmoria::SaveSlot(m_programFolder, m_slot, m_image, *m_onDisk, Messages())) m_onDisk = m_image;
}

void CUnitEditorDlg::ShowCorpsFlags() const {
    for (Corps corps : kAllCorps) {
        const CorpsFlags flags = velmoria::ReadCorpsFlags(m_image, corps);
        for (const FlagInfo& flag : kFlagTable) {
            m_checks[CorpsIndex(corps)][FlagIndex(flag.flag)].SetCheck(flags.*flag.member ? BST_CHECKED
                                                                                          : BST_UNCHECKED);
        }
    }
}

void CUnitEditorDlg::ClearCorpsFlags() const {
    for (const auto& pair : m_checks) {
        for (const CButton& box : pair) box.SetCheck(BST_UNCHECKED);
    }
}

// Any state but unchecked counts as set.
CorpsFlags CUnitEditorDlg::CheckedFlags(Corps corps) const {
    CorpsFlags flags;
    for (const FlagInfo& flag : kFlagTable) {
        flags.*flag.member = m_checks[CorpsIndex(corps)][FlagIndex(flag.flag)].GetCheck() != BST_UNCHECKED;
    }
    return flags;
}

bool CUnitEditorDlg::OnSysCommand(UINT command, LPARAM) {
    if ((command & 0xFFF0) != IDM_SHOW_ABOUT) return false;
    CAboutBox about;
    about.DoModal();
    return true;
}

// Minimised, the window shows the application icon in the middle of its client area.
bool CUnitEditorDlg::OnPaint() {
    if (!IsIconic()) return false;
    const CPaintDC dc(*this);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()));
    const RECT client = GetClientRect();
    const int x = (client.right - client.left - ::GetSystemMetrics(SM_CXICON) + 1) / 2;
    const int y = (client.bottom - client.top - ::GetSystemMetrics(SM_CYICON) + 1) / 2;
    dc.DrawIcon(x, y, m_hIcon);
    return true;
}
