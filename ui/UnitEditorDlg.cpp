#include "UnitEditorDlg.h"

#include "AboutBox.h"
#include "BackupsDlg.h"
#include "CorpsControls.h"
#include "FollowTurns.h"
#include "NoteTexts.h"
#include "UnitEditorTexts.h"
#include "WideText.h"
#include "framework/CMenu.h"
#include "framework/CPaintDC.h"
#include "framework/CWinApp.h"
#include "framework/ResourceString.h"
#include "resource.h"

using velmoria::Corps;
using velmoria::CorpsFlags;
using velmoria::CorpsIndex;
using velmoria::FlagIndex;
using velmoria::FlagInfo;
using velmoria::kAllCorps;
using velmoria::kFlagTable;

namespace {

struct SystemMenuEntry {
    UINT text;  // in the string table
    UINT command;
};

// What the window adds to its system menu, after a separator, in this order.
constexpr std::array<SystemMenuEntry, 2> kSystemMenuEntries = {{
    {IDS_BACKUPS_MENU, IDM_SHOW_BACKUPS},
    {IDS_ABOUT_MENU, IDM_SHOW_ABOUT},
}};

}  // namespace

const std::array<CommandEntry<CUnitEditorDlg>, 1> CUnitEditorDlg::kCommandMap = {{
    {IDOK, BN_CLICKED, &CUnitEditorDlg::OnChange},
}};

const std::array<NotifyEntry<CUnitEditorDlg>, 1> CUnitEditorDlg::kNotifyMap = {{
    {IDC_NOTE_LIST, static_cast<UINT>(NM_CLICK), &CUnitEditorDlg::OnNoteClick},
}};

const std::array<SysCommandEntry<CUnitEditorDlg>, 2> CUnitEditorDlg::kSysCommandMap = {{
    {IDM_SHOW_BACKUPS, &CUnitEditorDlg::OnShowBackups},
    {IDM_SHOW_ABOUT, &CUnitEditorDlg::OnShowAbout},
}};

CUnitEditorDlg::CUnitEditorDlg(velmoria::Notes& notes, std::string programFolder, ShowMessage showMessage)
    : CDialog(IDD_MAIN),
      m_hIcon(::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_APP))),
      m_notes(notes),
      m_programFolder(std::move(programFolder)),
      m_showMessage(std::move(showMessage)) {}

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
    AddSystemMenuEntries();
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
    SetWindowText(std::wstring(UnitEditorTexts::kTitle));
    ApplyControlFont();
    FillNoteList();
    // The note shown follows its file, which the game beside the window writes when it saves: the
    // window reads the note when the folder changed, and nothing runs, and no file is read, while
    // nothing changes. It also reads the note each time it is activated, as it is when the player
    // comes back from the game, so that it follows where the system cannot watch the folder (some
    // network shares) or stops watching it.
    FollowFolder(velmoria::Widen(m_programFolder), false);
    return TRUE;
}

void CUnitEditorDlg::OnDestroy() { ::RemovePropW(m_hWnd, kFollowTurnsProperty); }

// An entry whose text cannot be loaded is left out; so is the separator when all are.
void CUnitEditorDlg::AddSystemMenuEntries() const {
    const CMenu systemMenu = CMenu::SystemMenuOf(m_hWnd);
    if (!systemMenu) return;
    bool separated = false;
    for (const SystemMenuEntry& entry : kSystemMenuEntries) {
        const std::wstring text = LoadResourceString(entry.text);
        if (text.empty()) continue;
        if (!separated) systemMenu.AppendSeparator();
        separated = true;
        systemMenu.AppendItem(entry.command, text);
    }
}

// Where the system cannot make the font, the controls keep the template's.
void CUnitEditorDlg::ApplyControlFont() {
    if (!m_font.CreatePointFont(UnitEditorTexts::kFontPointTenths, std::wstring(UnitEditorTexts::kFontFace))) return;
    const HFONT font = m_font.GetSafeHandle();
    m_noteList.SetFont(font);
    for (const CButton& group : m_groups) group.SetFont(font);
    for (const auto& pair : m_checks) {
        for (const CButton& box : pair) box.SetFont(font);
    }
    m_change.SetFont(font);
    m_exit.SetFont(font);
}

void CUnitEditorDlg::FillNoteList() const {
    m_noteList.SetExtendedStyle(m_noteList.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_UNDERLINEHOT);
    const RECT client = m_noteList.GetClientRect();
    m_noteList.InsertColumn(1, std::wstring(UnitEditorTexts::kNoteColumn), LVCFMT_CENTER, client.right - client.left);
    for (std::size_t row = 0; row < NoteTexts::kNotes.size(); ++row) {
        m_noteList.InsertItem(static_cast<int>(row), std::wstring(NoteTexts::kNotes[row]));
    }
}

bool CUnitEditorDlg::OnCommand(UINT id, UINT code) {
    if (code == BN_CLICKED) NoteChoice(id);
    return RouteCommand<CUnitEditorDlg>(*this, kCommandMap, id, code) || CDialog::OnCommand(id, code);
}

// A check box the player clicks (or toggles with the space bar) holds the player's choice until the
// next click on a note or save, whatever the game writes meanwhile.
void CUnitEditorDlg::NoteChoice(UINT id) {
    for (Corps corps : kAllCorps) {
        for (const FlagInfo& flag : kFlagTable) {
            if (kCorpsControls[CorpsIndex(corps)].boxes[FlagIndex(flag.flag)] == static_cast<int>(id)) {
                m_chosen[CorpsIndex(corps)].*flag.member = true;
            }
        }
    }
}

bool CUnitEditorDlg::OnNotify(NMHDR* header, LRESULT* result) {
    return RouteNotify<CUnitEditorDlg>(*this, kNotifyMap, header, result);
}

// Only a mouse click in the list picks a note; moving the selection with the keys does not.
void CUnitEditorDlg::OnNoteClick(NMHDR*, LRESULT* result) {
    *result = 0;
    m_slot = m_noteList.GetSelectionMark();
    LoadNote();
}

void CUnitEditorDlg::LoadNote() {
    // The boxes show a note's flags only while its data is loaded, also if the load throws.
    m_onDisk.reset();
    m_chosen = {};
    ClearCorpsFlags();
    const velmoria::NoteResult<velmoria::UnitImage> loaded = m_notes.Load(m_slot);
    if (!loaded) {
        m_showMessage(loaded.message());
        return;
    }
    m_image = *loaded;
    m_onDisk = m_image;
    ShowCorpsFlags(velmoria::ReadShownFlags(m_image));
}

void CUnitEditorDlg::OnChange() {
    if (!m_onDisk) {
        AfxGetApp()->MessageBox(std::wstring(UnitEditorTexts::kNothingLoaded));
        return;
    }
    velmoria::WriteShownFlags(m_image, CheckedFlags());
    const velmoria::NoteResult<velmoria::Saved> saved = m_notes.Save(m_slot, m_image, *m_onDisk);
    if (!saved) {
        m_showMessage(saved.message());
        return;
    }
    // In place, even when it could not be confirmed on disk: the next change saves over it.
    m_onDisk = m_image;
    m_chosen = {};
    if (saved->unconfirmed) m_showMessage(*saved->unconfirmed);
}

void CUnitEditorDlg::ShowCorpsFlags(const velmoria::CorpsFlagSet& shown) const {
    for (Corps corps : kAllCorps) {
        const CorpsFlags& flags = shown[CorpsIndex(corps)];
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
velmoria::CorpsFlagSet CUnitEditorDlg::CheckedFlags() const {
    velmoria::CorpsFlagSet checked{};
    for (Corps corps : kAllCorps) {
        for (const FlagInfo& flag : kFlagTable) {
            checked[CorpsIndex(corps)].*flag.member =
                m_checks[CorpsIndex(corps)][FlagIndex(flag.flag)].GetCheck() != BST_UNCHECKED;
        }
    }
    return checked;
}

void CUnitEditorDlg::OnActivate(UINT state) {
    if (state != WA_INACTIVE) FollowShownNote();
}

// A box or dialog over the window has closed: what changed while it was open is followed now.
void CUnitEditorDlg::OnEnable(bool enabled) {
    if (enabled && m_followWaits) FollowShownNote();
}

void CUnitEditorDlg::OnFolderChanged() { FollowShownNote(); }

// When the file of the note shown holds something else than the window loaded, what it holds now
// is loaded instead, as a click on the note would, but with no box: nobody asked. Each box the
// player changed and has not saved keeps the player's choice, the game's change to the same flag
// included; every other box shows the file's flag, so that a change then saves the game's content
// with the player's choices. A file that cannot be read whole now (being written, gone, damaged) is
// left for the next change, or for the player's next click, which says what is wrong. While a box
// or dialog of the window's is open over it, the window waits, so that what the box speaks of
// stays in view, and follows once it closes.
void CUnitEditorDlg::FollowShownNote() {
    CountFollowTurn();
    if (!IsWindowEnabled()) {
        m_followWaits = true;
        return;
    }
    m_followWaits = false;
    if (!m_onDisk) return;
    const std::optional<velmoria::UnitImage> now = m_notes.LookToFollow(m_slot);
    if (!now || *now == *m_onDisk) return;
    const velmoria::CorpsFlagSet shown =
        velmoria::KeepChoices(m_chosen, CheckedFlags(), velmoria::ReadShownFlags(*now));
    m_image = *now;
    m_onDisk = *now;
    ShowCorpsFlags(shown);
}

void CUnitEditorDlg::CountFollowTurn() {
    ++m_followTurns;
    ::SetPropW(m_hWnd, kFollowTurnsProperty, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(m_followTurns)));
}

bool CUnitEditorDlg::OnSysCommand(UINT command, LPARAM) {
    return RouteSysCommand<CUnitEditorDlg>(*this, kSysCommandMap, command);
}

void CUnitEditorDlg::OnShowAbout() {
    CAboutBox about;
    about.DoModal();
}

// Opens on the note last clicked, or the first; a restore of the note the window shows is loaded
// again as a click would, so that the boxes show it and the next change saves over it.
void CUnitEditorDlg::OnShowBackups() {
    const auto reloadIfShown = [this](velmoria::NoteSlot restored) {
        if (restored == m_slot) LoadNote();
    };
    CBackupsDlg backups(m_notes, m_programFolder, velmoria::IsNote(m_slot) ? m_slot : velmoria::kFirstNote,
                        m_showMessage, reloadIfShown);
    backups.DoModal();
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
