#pragma once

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
    virtual void OnActivate(UINT /*state*/) {}
    // The window was disabled or enabled again, as a box or dialog it owns opens over it and closes.
    virtual void OnEnable(bool /*enabled*/) {}
    // The window is going: what works for it (a thread posting to it) stops here.
    virtual void OnDestroy() {}
    // A message of the dialog's own, from WM_APP up, such as one a thread of its posts.
    virtual bool OnAppMessage(UINT /*message*/) { return false; }
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }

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

    UINT m_templateId;
    bool m_bInitialized = false;  // WM_INITDIALOG came: the window was made
};
