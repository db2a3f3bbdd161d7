#pragma once

#include <commctrl.h>

#include <string>

#include "CWnd.h"

// Thin wrappers over the standard controls, bound to their dialog items by number.

class CStatic : public CWnd {};

class CButton : public CWnd {
public:
    int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
    void SetCheck(int state) const { SendMessage(BM_SETCHECK, static_cast<WPARAM>(state)); }
};

// A drop-down list: its rows are numbered from 0 in the order they were added.
class CComboBox : public CWnd {
public:
    int AddString(const std::wstring& text) const {
        return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
    }
    int GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
    void SetCurSel(int row) const { SendMessage(CB_SETCURSEL, static_cast<WPARAM>(row)); }
};

class CListCtrl : public CWnd {
public:
    DWORD GetExtendedStyle() const { return static_cast<DWORD>(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE)); }
    void SetExtendedStyle(DWORD style) const { SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, style); }

    int InsertColumn(int column, const std::wstring& heading, int format, int width) const {
        LVCOLUMNW lvColumn{};
        lvColumn.mask = LVCF_TEXT | LVCF_FMT | LVCF_WIDTH;
        lvColumn.fmt = format;
        lvColumn.cx = width;
        lvColumn.pszText = const_cast<wchar_t*>(heading.c_str());
        return static_cast<int>(
            SendMessage(LVM_INSERTCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&lvColumn)));
    }

    // A width in pixels; or LVSCW_AUTOSIZE, as wide as the widest text in the column; or, for the last
    // column, LVSCW_AUTOSIZE_USEHEADER, as wide as the rest of the list.
    void SetColumnWidth(int column, int width) const {
        SendMessage(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), MAKELPARAM(width, 0));
    }
    int GetColumnWidth(int column) const {
        return static_cast<int>(SendMessage(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column)));
    }
    // How wide `text` is in the list's font.
    int GetStringWidth(const std::wstring& text) const {
        return static_cast<int>(SendMessage(LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(text.c_str())));
    }

    int InsertItem(int row, const std::wstring& text) const {
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = row;
        item.pszText = const_cast<wchar_t*>(text.c_str());
        return static_cast<int>(SendMessage(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    }

    // The text of one column of a row that is there already.
    void SetItemText(int row, int column, const std::wstring& text) const {
        LVITEMW item{};
        item.iSubItem = column;
        item.pszText = const_cast<wchar_t*>(text.c_str());
        SendMessage(LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    }
    void SetItemState(int row, UINT state, UINT mask) const {
        LVITEMW item{};
        item.state = state;
        item.stateMask = mask;
        SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    }
    void DeleteAllItems() const { SendMessage(LVM_DELETEALLITEMS); }
    // Scrolls the list, if need be, until the row shows whole.
    void EnsureVisible(int row) const { SendMessage(LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE); }

    int GetSelectionMark() const { return static_cast<int>(SendMessage(LVM_GETSELECTIONMARK)); }
    // The first row after `row` (-1: from the top) in the state `flags` names, such as LVNI_SELECTED;
    // -1 when there is none.
    int GetNextItem(int row, int flags) const {
        return static_cast<int>(SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(row), MAKELPARAM(flags, 0)));
    }
};
