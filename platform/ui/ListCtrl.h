// The list control in report form: columns with headings, rows with a data
// value and one text per column, selection and focus states; or in icon
// form: the same rows as a grid of pictures, each with its first column's
// text below it (SetView). Notifications
// go to the parent's OnNotify (and, reflected, to the control's own object,
// which is how a list view handles its own list):
//   LVN_ITEMCHANGED  NMLISTVIEW   a row's state changed (also when the
//                                  program changes it)
//   LVN_COLUMNCLICK  NMLISTVIEW   a heading was clicked (iSubItem)
//   NM_CLICK, NM_DBLCLK NMITEMACTIVATE  click or double click (iItem may be -1)
//   NM_RETURN        NMHDR        Enter pressed in the list
//   LVN_KEYDOWN      NMLVKEYDOWN  another key pressed in the list
#pragma once

#include "platform/ui/Wnd.h"

#include <memory>

constexpr int LVCFMT_LEFT = 0;
constexpr int LVCFMT_RIGHT = 1;
constexpr int LVCFMT_CENTER = 2;

constexpr UINT LVIS_FOCUSED = 0x0001;
constexpr UINT LVIS_SELECTED = 0x0002;
constexpr UINT LVIF_STATE = 0x0008;

// GetNextItem flags: LVNI_ALL (every row after start), or rows with the
// given states.
constexpr UINT LVNI_ALL = 0x0000;
constexpr UINT LVNI_FOCUSED = 0x0001;
constexpr UINT LVNI_SELECTED = 0x0002;

// The forms SetView switches between.
constexpr DWORD LV_VIEW_ICON = 0x0000;
constexpr DWORD LV_VIEW_DETAILS = 0x0001;

// HitTest results.
constexpr UINT LVHT_NOWHERE = 0x0001;
constexpr UINT LVHT_ONITEM = 0x000E;
constexpr UINT LVHT_ABOVE = 0x0008;
constexpr UINT LVHT_BELOW = 0x0010;

struct NMLISTVIEW {
  NMHDR hdr;
  int iItem = -1;
  int iSubItem = 0;
  UINT uNewState = 0;
  UINT uOldState = 0;
  UINT uChanged = 0;
  CPoint ptAction;
  LPARAM lParam = 0;
};
struct NMITEMACTIVATE {
  NMHDR hdr;
  int iItem = -1;
  int iSubItem = 0;
  CPoint ptAction;
  UINT uKeyFlags = 0;  // FCONTROL, FSHIFT
};
struct NMLVKEYDOWN {
  NMHDR hdr;
  WORD wVKey = 0;
  UINT flags = 0;  // FCONTROL, FSHIFT, FALT
};

// Returns <0, 0, >0 for the rows whose data values are a and b.
using PFNLVCOMPARE = int (*)(LPARAM a, LPARAM b, LPARAM sortData);

class PX_DLL_EXPORT CListCtrl : public CWnd {
 public:
  BOOL Create(DWORD style, const CRect& rect, CWnd* parent, UINT id);

  // Columns.
  int InsertColumn(int column, const char* heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
  BOOL DeleteColumn(int column);
  int GetColumnCount() const;
  int GetColumnWidth(int column) const;
  BOOL SetColumnWidth(int column, int width);
  CString GetColumnHeading(int column) const;
  int GetColumnFormat(int column) const;

  // Rows. InsertItem puts a row at index (clamped to the end) and returns
  // where it went, or -1.
  int InsertItem(int index, const char* text);
  int InsertItem(int index, const char* text, DWORD_PTR data);
  BOOL SetItemText(int row, int column, const char* text);
  CString GetItemText(int row, int column) const;
  BOOL SetItemData(int row, DWORD_PTR data);
  DWORD_PTR GetItemData(int row) const;
  int GetItemCount() const;
  BOOL DeleteItem(int row);
  BOOL DeleteAllItems();

  // States.
  BOOL SetItemState(int row, UINT state, UINT mask);
  UINT GetItemState(int row, UINT mask) const;
  UINT GetSelectedCount() const;
  // The next row after start (-1: from the first) with all the flags'
  // states, or -1.
  int GetNextItem(int start, UINT flags) const;

  // Sorts the rows by their data values; states move with their rows.
  BOOL SortItems(PFNLVCOMPARE compare, LPARAM sortData);

  // Scrolls so that row is shown (partly shown is enough with partialOK).
  BOOL EnsureVisible(int row, BOOL partialOK);
  int GetTopIndex() const;
  // Rows that fit wholly in the client area (icon form: whole lines of cells).
  int GetCountPerPage() const;
  // The row under point (client coordinates), or -1; *flags says where.
  int HitTest(CPoint point, UINT* flags = nullptr) const;
  // The rectangle of a row in client coordinates.
  BOOL GetItemRect(int row, CRect* rect) const;

  // The form the rows are shown in; rows, states and columns stay as they
  // are. Returns the previous form.
  DWORD SetView(DWORD view);
  DWORD GetView() const;
  // A row's picture in icon form (null: none, the text alone).
  BOOL SetItemIcon(int row, std::shared_ptr<const ListIcon> icon);
  std::shared_ptr<const ListIcon> GetItemIcon(int row) const;
  // Icon form: the cells that fit side by side in the client area.
  int GetIconsPerLine() const;

  DWORD SetExtendedStyle(DWORD style);
  DWORD GetExtendedStyle() const;

  ListData& Data() const;

 private:
  void NotifyStateChange(int row, UINT oldState, UINT newState);
  BOOL EnsureIconVisible(int row);
};
