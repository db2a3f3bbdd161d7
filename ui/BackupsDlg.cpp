#include "BackupsDlg.h"

#include <algorithm>

#include "BackupRows.h"
#include "NoteMessages.h"
#include "NoteTexts.h"
#include "WideText.h"
#include "resource.h"

using velmoria::ComparedBackup;
using velmoria::NoteBackups;
using velmoria::NoteSlot;

namespace {

constexpr UINT kSelectedAndFocused = LVIS_SELECTED | LVIS_FOCUSED;

}  // namespace

const std::array<CommandEntry<CBackupsDlg>, 2> CBackupsDlg::kCommandMap = {{
    {IDOK, BN_CLICKED, &CBackupsDlg::OnRestore},
    {IDC_BACKUP_NOTE, CBN_SELCHANGE, &CBackupsDlg::OnNoteChange},
}};

const std::array<NotifyEntry<CBackupsDlg>, 2> CBackupsDlg::kNotifyMap = {{
    {IDC_BACKUP_LIST, static_cast<UINT>(NM_DBLCLK), &CBackupsDlg::OnRowDoubleClick},
    {IDC_BACKUP_LIST, static_cast<UINT>(LVN_ITEMCHANGED), &CBackupsDlg::OnRowChange},
}};

CBackupsDlg::CBackupsDlg(velmoria::Notes& notes, std::string programFolder, NoteSlot note, ShowMessage showMessage,
                         RestoredHandler onRestored)
    : CDialog(IDD_BACKUPS),
      m_notes(notes),
      m_programFolder(std::move(programFolder)),
      m_openingNote(note),
      m_showMessage(std::move(showMessage)),
      m_onRestored(std::move(onRestored)) {}

void CBackupsDlg::DoDataExchange() {
    DDX_Control(IDC_BACKUP_NOTE, m_noteBox);
    DDX_Control(IDC_BACKUP_LIST, m_backupList);
    DDX_Control(IDC_BACKUP_STATUS, m_status);
    DDX_Control(IDOK, m_restore);
}

BOOL CBackupsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    for (std::wstring_view note : NoteTexts::kNotes) m_noteBox.AddString(std::wstring(note));
    m_noteBox.SetCurSel(m_openingNote);
    m_backupList.SetExtendedStyle(m_backupList.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    AddColumns();
    // The list is filled once the dialog shows (its template makes it visible as this returns), so
    // that a box about a backup folder that cannot be read stands over it instead of coming first.
    PostMessage(WM_COMMAND, MAKEWPARAM(IDC_BACKUP_NOTE, CBN_SELCHANGE),
                reinterpret_cast<LPARAM>(m_noteBox.GetSafeHwnd()));
    // The backups are what the dialog is for: the arrow keys choose among them from the start.
    m_backupList.SetFocus();
    // The list follows the unit files' folder and the backup folder inside it, as the main window
    // follows its note: a backup another program makes or removes shows or leaves, and a note file
    // written anew is compared again. Where the folders are not watched, the list is read again
    // each time the dialog is activated.
    FollowFolder(velmoria::Widen(m_programFolder), true);
    return FALSE;
}

void CBackupsDlg::AddColumns() const {
    for (std::size_t column = 0; column < BackupsTexts::kColumns.size(); ++column) {
        m_backupList.InsertColumn(static_cast<int>(column), std::wstring(BackupsTexts::kColumns[column]), LVCFMT_LEFT,
                                  0);
    }
    FitColumns();
}

// Each column as wide as its heading and its texts, the last one to the list's right edge.
void CBackupsDlg::FitColumns() const {
    // A heading's margins in the header: three edges on each side.
    const int headingMargins = 6 * ::GetSystemMetrics(SM_CXEDGE);
    const int last = static_cast<int>(BackupsTexts::kColumns.size()) - 1;
    for (int column = 0; column < last; ++column) {
        m_backupList.SetColumnWidth(column, LVSCW_AUTOSIZE);
        const std::wstring heading(BackupsTexts::kColumns[static_cast<std::size_t>(column)]);
        const int headingWidth = m_backupList.GetStringWidth(heading) + headingMargins;
        m_backupList.SetColumnWidth(column, std::max(m_backupList.GetColumnWidth(column), headingWidth));
    }
    m_backupList.SetColumnWidth(last, LVSCW_AUTOSIZE_USEHEADER);
}

bool CBackupsDlg::OnCommand(UINT id, UINT code) {
    return RouteCommand<CBackupsDlg>(*this, kCommandMap, id, code) || CDialog::OnCommand(id, code);
}

bool CBackupsDlg::OnNotify(NMHDR* header, LRESULT* result) {
    return RouteNotify<CBackupsDlg>(*this, kNotifyMap, header, result);
}

void CBackupsDlg::OnNoteChange() { Refresh(); }

const CBackupsDlg::Row* CBackupsDlg::Selected() const {
    const int row = SelectedRow();
    if (row < 0 || static_cast<std::size_t>(row) >= m_rows.size()) return nullptr;
    return &m_rows[static_cast<std::size_t>(row)];
}

// Lists the note's backups again with no box: a folder that cannot be read now leaves the list as
// it was, for the player's next choice of note to report. The backup selected stays selected while
// it is there.
void CBackupsDlg::OnFolderChanged() {
    const NoteSlot note = SelectedNote();
    const velmoria::NoteResult<NoteBackups> found = m_notes.CompareBackups(note);
    if (!found) return;
    const Row* row = Selected();
    const std::string selected = row ? row->backup : std::string();
    ShowFound(note, *found);
    if (!selected.empty()) SelectRowNamed(selected);
}

void CBackupsDlg::OnRestore() {
    const Row* row = Selected();
    if (!row) return;
    const NoteSlot note = SelectedNote();
    const velmoria::NoteResult<velmoria::Restored> restored = m_notes.Restore(note, row->backup);
    if (!restored) m_showMessage(restored.message());
    m_lastRestore.reset();
    if (restored) m_lastRestore = RestoreReport{note, velmoria::RestoredText(note, *restored)};
    Refresh();
    if (!restored) return;
    m_onRestored(note);
    // Put back, even when it could not be confirmed on disk: the list and the window show it so.
    if (restored->unconfirmed) m_showMessage(*restored->unconfirmed);
}

void CBackupsDlg::OnRowDoubleClick(NMHDR* header, LRESULT* result) {
    *result = 0;
    if (reinterpret_cast<const NMITEMACTIVATE*>(header)->iItem < 0) return;
    OnRestore();
}

void CBackupsDlg::OnRowChange(NMHDR*, LRESULT* result) {
    *result = 0;
    UpdateRestoreButton();
    UpdateStatus();
}

// "戻す" can be pressed while a row is selected. Before it is disabled, the focus leaves it for the
// list, so that the keys still reach the dialog.
void CBackupsDlg::UpdateRestoreButton() const {
    const bool selected = SelectedRow() >= 0;
    if (!selected && m_restore.HasFocus()) GotoDlgCtrl(m_backupList);
    m_restore.EnableWindow(selected);
}

// The list is emptied first, so that a read that throws leaves no other note's backups behind.
void CBackupsDlg::Refresh() {
    m_statusText.clear();
    ShowRows({});
    const NoteSlot note = SelectedNote();
    const velmoria::NoteResult<NoteBackups> found = m_notes.CompareBackups(note);
    if (!found) {
        m_showMessage(found.message());
        return;
    }
    ShowFound(note, *found);
}

void CBackupsDlg::ShowFound(NoteSlot note, const NoteBackups& found) {
    m_statusText = velmoria::Widen(StatusText(note, found));
    ShowRows(found.backups);
}

void CBackupsDlg::SelectRowNamed(const std::string& name) const {
    const auto named = std::ranges::find(m_rows, name, &Row::backup);
    if (named == m_rows.end()) return;
    const int row = static_cast<int>(named - m_rows.begin());
    m_backupList.SetItemState(-1, 0, kSelectedAndFocused);
    m_backupList.SetItemState(row, kSelectedAndFocused, kSelectedAndFocused);
    m_backupList.EnsureVisible(row);
}

// Newest first, the one a restore without a name would take selected, so that "戻す" right away
// changes the note.
void CBackupsDlg::ShowRows(const std::vector<ComparedBackup>& backups) {
    m_backupList.DeleteAllItems();
    m_rows.clear();
    for (std::size_t row = 0; row < backups.size(); ++row) {
        const auto texts = BackupRowTexts(backups[row], row + 1 == backups.size());
        const int item = m_backupList.InsertItem(static_cast<int>(row), texts[0]);
        for (std::size_t column = 1; column < texts.size(); ++column) {
            m_backupList.SetItemText(item, static_cast<int>(column), texts[column]);
        }
        m_rows.push_back({backups[row].backup.name, backups[row].difference && backups[row].difference->Same()});
    }
    FitColumns();
    if (const std::optional<std::size_t> taken = velmoria::BackupARestoreTakes(backups)) {
        const int row = static_cast<int>(*taken);
        m_backupList.SetItemState(row, kSelectedAndFocused, kSelectedAndFocused);
    }
    UpdateRestoreButton();
    UpdateStatus();
}

// What the list shows, then, while the selected backup holds what the note's file holds, that a
// restore of it would change nothing.
void CBackupsDlg::UpdateStatus() const {
    const Row* row = Selected();
    const bool same = row && row->same;
    std::wstring text = m_statusText;
    if (same) text.append(text.empty() ? L"" : L" ").append(BackupsTexts::kSelectedIsSame);
    m_status.SetWindowText(text);
}

std::string CBackupsDlg::StatusText(NoteSlot note, const NoteBackups& found) const {
    if (found.backups.empty()) return std::string(velmoria::kNoBackupsText);
    if (found.noteUnreadable) return found.noteUnreadable->text;
    if (m_lastRestore && m_lastRestore->note == note) return m_lastRestore->text;
    return {};
}
