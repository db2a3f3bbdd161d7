#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "BackupDifference.h"
#include "NoteSlot.h"
#include "Notes.h"
#include "ShowMessage.h"
#include "framework/CDialog.h"
#include "framework/Controls.h"
#include "framework/MessageMap.h"

// The backups of one note, newest first, each with how it differs from the note's file now, the one
// a restore without a name would take selected. "戻す" puts the selected one back through the core's
// safe save, so that the content it replaces becomes the note's newest backup; this also rescues a
// note file that is damaged or gone.
class CBackupsDlg : public CDialog {
public:
    // Told the note after each restore that went through.
    using RestoredHandler = std::function<void(velmoria::NoteSlot)>;

    // The unit files are `notes`, those of `programFolder` (UTF-8), which the dialog follows; it
    // opens on `note`, and what the core reports goes to `showMessage`.
    CBackupsDlg(velmoria::Notes& notes, std::string programFolder, velmoria::NoteSlot note, ShowMessage showMessage,
                RestoredHandler onRestored);
    ~CBackupsDlg() override = default;

protected:
    void DoDataExchange() override;
    BOOL OnInitDialog() override;
    bool OnCommand(UINT id, UINT code) override;
    bool OnNotify(NMHDR* header, LRESULT* result) override;
    void OnFolderChanged() override;

private:
    // What each row of the list shows: the backup's name, and whether it holds what the note's file
    // holds.
    struct Row {
        std::string backup;
        bool same = false;
    };

    void OnNoteChange();
    void OnRestore();
    void OnRowDoubleClick(NMHDR* header, LRESULT* result);
    void OnRowChange(NMHDR* header, LRESULT* result);

    void AddColumns() const;
    void FitColumns() const;
    void UpdateRestoreButton() const;
    void UpdateStatus() const;
    void Refresh();
    void ShowRows(const std::vector<velmoria::ComparedBackup>& backups);
    void ShowFound(velmoria::NoteSlot note, const velmoria::NoteBackups& found);
    void SelectRowNamed(const std::string& name) const;
    std::string StatusText(velmoria::NoteSlot note, const velmoria::NoteBackups& found) const;
    velmoria::NoteSlot SelectedNote() const { return m_noteBox.GetCurSel(); }
    int SelectedRow() const { return m_backupList.GetNextItem(-1, LVNI_SELECTED); }
    // The selected row's, if a row is selected.
    const Row* Selected() const;

    static const std::array<CommandEntry<CBackupsDlg>, 2> kCommandMap;
    static const std::array<NotifyEntry<CBackupsDlg>, 2> kNotifyMap;

    // What a restore did, in the restore command's own words.
    struct RestoreReport {
        velmoria::NoteSlot note;
        std::string text;
    };

    velmoria::Notes& m_notes;
    std::string m_programFolder;  // UTF-8
    velmoria::NoteSlot m_openingNote;
    ShowMessage m_showMessage;
    RestoredHandler m_onRestored;
    CComboBox m_noteBox;
    CListCtrl m_backupList;
    CStatic m_status;
    CButton m_restore;
    std::vector<Row> m_rows;    // in the list's order
    std::wstring m_statusText;  // what the status line says whichever row is selected
    std::optional<RestoreReport> m_lastRestore;
};
