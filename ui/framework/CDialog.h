#pragma once

#include <optional>
#include <string>

#include "CFolderWatch.h"
#include "CWnd.h"

// A modal dialog built from a dialog template resource, owned by the application's main window
// unless it is that window. One static dialog procedure finds the
// object and hands every message to Dispatch, which calls the small virtual hooks below; whatever a
// hook throws goes to the application's ReportException, never through into the system's code.
class CDialog : public CWnd {
public:
    explicit CDialog(UINT templateId);
    ~CDialog() override;
    CDialog(const CDialog&) = delete;
    CDialog& operator=(const CDialog&) = delete;

    // The result EndDialog gave. Throws std::runtime_error when the dialog cannot be made (its
    // template or one of its controls), so that a missing window is never taken for a closed one.
    // -1 when OnInitDialog threw: that was reported, and the half-made dialog ended unshown.
    INT_PTR DoModal();
    void EndDialog(int result) const { ::EndDialog(m_hWnd, result); }

protected:
    // Binds the member wrappers to their controls; called by OnInitDialog.
    virtual void DoDataExchange() {}
    // The focus goes to the first tab stop when this returns TRUE.
    virtual BOOL OnInitDialog();
    virtual bool OnCommand(UINT id, UINT code);
    virtual bool OnNotify(NMHDR* /*header*/, LRESULT* /*result*/) { return false; }
    virtual bool OnSysCommand(UINT /*command*/, LPARAM /*lParam*/) { return false; }
    virtual bool OnPaint() { return false; }
    virtual HICON OnQueryDragIcon() { return nullptr; }
    // `state` is WA_ACTIVE, WA_CLICKACTIVE or WA_INACTIVE; the dialog's own handling follows.
    // Activated, a dialog whose folder (FollowFolder) is not being watched has its watch started
    // again and OnFollowResumed called first.
    virtual void OnActivate(UINT /*state*/) {}
    // The window was disabled or enabled again, as a box or dialog it owns opens over it and closes.
    virtual void OnEnable(bool /*enabled*/) {}
    // The window is going: what works for it stops here, the folder watch before this is called.
    virtual void OnDestroy() {}
    // Something in the folder followed changed. Called on the window's thread, once however many
    // changes came since it was last called; a change from when it is called on calls it again.
    virtual void OnFolderChanged() {}
    // The dialog is being activated while nothing watched the folder it follows (the system stopped
    // watching it, or could not start), and the watch has just been started again where the system
    // can: what changed meanwhile went unheard, so the dialog looks as after a change.
    virtual void OnFollowResumed() { OnFolderChanged(); }
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }

    // Follows `folder`, and the folders inside it when `subtree`, until the window goes: a thread
    // waits for the system to say that something in it changed, and the dialog is told then
    // (OnFolderChanged). Where the system cannot watch it, or stops watching it (the folder gone, a
    // network share cut off), it is tried again each time the dialog is activated. Called once the
    // window is made (OnInitDialog); false when the system cannot watch the folder now.
    bool FollowFolder(const std::wstring& folder, bool subtree);

    void DDX_Control(int id, CWnd& control) const { control.Attach(::GetDlgItem(m_hWnd, id)); }
    // Gives a control the focus as the Tab key would, the default button's frame following it.
    void GotoDlgCtrl(const CWnd& control) const {
        SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control.GetSafeHwnd()), TRUE);
    }

private:
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    HWND Owner() const;
    void CenterOverOwner() const;
    void ResumeFollowing();

    struct FollowedFolder {
        std::wstring folder;
        bool subtree;
    };

    UINT m_templateId;
    bool m_bInitialized = false;               // WM_INITDIALOG came: the window was made
    std::optional<FollowedFolder> m_followed;  // while the window is open
    CFolderWatch m_folderWatch;                // of m_followed
};
