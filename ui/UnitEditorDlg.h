#pragma once

#include <array>
#include <optional>
#include <string>

#include "CorpsTable.h"
#include "NoteSlot.h"
#include "Notes.h"
#include "ShowMessage.h"
#include "UnitImage.h"
#include "framework/CDialog.h"
#include "framework/CFont.h"
#include "framework/Controls.h"
#include "framework/MessageMap.h"

// The program's working window: the list of five notes, the two flags of the four corps as eight
// check boxes, and the button that writes them into every unit of each corps.
class CUnitEditorDlg : public CDialog {
public:
    // The unit files are `notes`, those of `programFolder` (UTF-8), which the window follows; what
    // the core reports goes to `showMessage`, and to the backups dialog opened from here.
    CUnitEditorDlg(velmoria::Notes& notes, std::string programFolder, ShowMessage showMessage);
    ~CUnitEditorDlg() override = default;

protected:
    void DoDataExchange() override;
    BOOL OnInitDialog() override;
    bool OnCommand(UINT id, UINT code) override;
    bool OnNotify(NMHDR* header, LRESULT* result) override;
    bool OnSysCommand(UINT command, LPARAM lParam) override;
    bool OnPaint() override;
    HICON OnQueryDragIcon() override { return m_hIcon; }
    void OnActivate(UINT state) override;
    void OnEnable(bool enabled) override;
    void OnDestroy() override;
    void OnFolderChanged() override;
    // The activation that follows looks, as every activation does.
    void OnFollowResumed() override {}

private:
    void OnNoteClick(NMHDR* header, LRESULT* result);
    void OnChange();
    void OnShowBackups();
    void OnShowAbout();
    void NoteChoice(UINT id);

    void FollowShownNote();
    void CountFollowTurn();

    void AddSystemMenuEntries() const;
    void LoadNote();
    void ApplyControlFont();
    void FillNoteList() const;
    void ShowCorpsFlags(const velmoria::CorpsFlagSet& flags) const;
    void ClearCorpsFlags() const;
    velmoria::CorpsFlagSet CheckedFlags() const;

    static const std::array<CommandEntry<CUnitEditorDlg>, 1> kCommandMap;
    static const std::array<NotifyEntry<CUnitEditorDlg>, 1> kNotifyMap;
    static const std::array<SysCommandEntry<CUnitEditorDlg>, 2> kSysCommandMap;

    HICON m_hIcon;
    velmoria::Notes& m_notes;
    std::string m_programFolder;  // UTF-8
    ShowMessage m_showMessage;
    CFont m_font;
    std::array<CButton, velmoria::kAllCorps.size()> m_groups;  // group boxes, in corps order
    // In corps order, each pair in flag order: 対地, 航空.
    std::array<std::array<CButton, velmoria::kFlagTable.size()>, velmoria::kAllCorps.size()> m_checks;
    CListCtrl m_noteList;
    CButton m_change;
    CButton m_exit;
    velmoria::UnitImage m_image{};
    velmoria::NoteSlot m_slot = -1;
    // What the file of m_slot held when it was last read or written here; empty while the image
    // holds no data of that note, so that a save can never put one note's data into another's file.
    std::optional<velmoria::UnitImage> m_onDisk;
    // The boxes the player set by hand since the note was last clicked or saved, in the flags'
    // places: they keep the player's choice when the window follows a change of the file.
    velmoria::CorpsFlagSet m_chosen{};
    bool m_followWaits = false;  // the folder changed while a box over the window was open
    long m_followTurns = 0;      // kept where another program can read it (FollowTurns.h)
};
