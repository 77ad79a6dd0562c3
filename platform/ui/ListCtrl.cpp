#include "platform/ui/ListCtrl.h"

#include <algorithm>
#include <utility>

#include "platform/ui/UiCore.h"

namespace {
// Stands in for the list of a control without a node. It is wiped on each call, so nothing written
// through an earlier reference survives, and such a reference sees the wipe too.
ListData& EmptyList() {
  static ListData empty;
  empty = ListData();
  return empty;
}
}  // namespace

BOOL CListCtrl::Create(DWORD style, const CRect& rect, CWnd* parent, UINT id) {
  return CreateNode(WndKind::ListCtrl, id, style | WS_CHILD, 0, CString(), rect, parent) ? TRUE : FALSE;
}

// Const, yet it may allocate the node's list, so a mere query can create it. Without a node the
// row and column counts are 0, which makes the range checks in the callers refuse every index.
ListData& CListCtrl::Data() const {
  if (!m_node) return EmptyList();
  if (!m_node->list) m_node->list = std::make_unique<ListData>();
  return *m_node->list;
}

int CListCtrl::InsertColumn(int column, const char* heading, int format, int width, int /*subItem*/) {
  if (!m_node) return -1;
  auto& columns = Data().columns;
  // An index outside the range, such as -1, appends the column; the value returned is where it
  // really went.
  if (column < 0 || column > static_cast<int>(columns.size())) column = static_cast<int>(columns.size());
  columns.insert(columns.begin() + column, ListColumn{CString(heading), width < 0 ? 100 : width, format});
  for (auto& row : Data().rows) {
    // Rows hold only as many texts as were set, and a missing text reads as empty. So only a row
    // reaching past the new column needs a gap: texts a, b, c with a column inserted at 1 become
    // a, empty, b, c.
    if (static_cast<int>(row.texts.size()) > column) row.texts.insert(row.texts.begin() + column, CString());
  }
  UiCore::Changed(m_node, UiChange::List);
  return column;
}

BOOL CListCtrl::DeleteColumn(int column) {
  auto& columns = Data().columns;
  if (!m_node || column < 0 || column >= static_cast<int>(columns.size())) return FALSE;
  columns.erase(columns.begin() + column);
  for (auto& row : Data().rows) {
    // Takes out the matching text so that later texts stay under their own headings; shorter rows
    // have nothing there to remove.
    if (static_cast<int>(row.texts.size()) > column) row.texts.erase(row.texts.begin() + column);
  }
  UiCore::Changed(m_node, UiChange::List);
  return TRUE;
}

int CListCtrl::GetColumnCount() const { return static_cast<int>(Data().columns.size()); }

int CListCtrl::GetColumnWidth(int column) const {
  const auto& columns = Data().columns;
  if (column < 0 || column >= static_cast<int>(columns.size())) return 0;
  return columns[static_cast<size_t>(column)].width;
}

BOOL CListCtrl::SetColumnWidth(int column, int width) {
  auto& columns = Data().columns;
  if (!m_node || column < 0 || column >= static_cast<int>(columns.size())) return FALSE;
  columns[static_cast<size_t>(column)].width = width;
  UiCore::Changed(m_node, UiChange::List);
  return TRUE;
}

CString CListCtrl::GetColumnHeading(int column) const {
  const auto& columns = Data().columns;
  if (column < 0 || column >= static_cast<int>(columns.size())) return CString();
  return columns[static_cast<size_t>(column)].heading;
}

int CListCtrl::GetColumnFormat(int column) const {
  const auto& columns = Data().columns;
  if (column < 0 || column >= static_cast<int>(columns.size())) return LVCFMT_LEFT;
  return columns[static_cast<size_t>(column)].format;
}

int CListCtrl::InsertItem(int index, const char* text) { return InsertItem(index, text, 0); }

int CListCtrl::InsertItem(int index, const char* text, DWORD_PTR data) {
  if (!m_node) return -1;
  auto& rows = Data().rows;
  if (index < 0 || index > static_cast<int>(rows.size())) index = static_cast<int>(rows.size());
  ListRow row;
  // The row starts with the text of column 0 only; SetItemText adds the others when they are set.
  row.texts.push_back(CString(text));
  row.data = data;
  rows.insert(rows.begin() + index, std::move(row));
  UiCore::Changed(m_node, UiChange::List);
  return index;
}

BOOL CListCtrl::SetItemText(int row, int column, const char* text) {
  auto& rows = Data().rows;
  if (!m_node || row < 0 || row >= static_cast<int>(rows.size()) || column < 0) return FALSE;
  auto& texts = rows[static_cast<size_t>(row)].texts;
  // Grows the row as far as the column asked for: setting column 3 on a row with one text leaves
  // columns 1 and 2 empty. The column is not checked against the number of headings.
  if (static_cast<int>(texts.size()) <= column) texts.resize(static_cast<size_t>(column) + 1);
  texts[static_cast<size_t>(column)] = text;
  UiCore::Changed(m_node, UiChange::List);
  return TRUE;
}

CString CListCtrl::GetItemText(int row, int column) const {
  const auto& rows = Data().rows;
  if (row < 0 || row >= static_cast<int>(rows.size()) || column < 0) return CString();
  const auto& texts = rows[static_cast<size_t>(row)].texts;
  return column < static_cast<int>(texts.size()) ? texts[static_cast<size_t>(column)] : CString();
}

// Changes only the value that sorting and notifications use, so no change is reported to UiCore.
BOOL CListCtrl::SetItemData(int row, DWORD_PTR data) {
  auto& rows = Data().rows;
  if (row < 0 || row >= static_cast<int>(rows.size())) return FALSE;
  rows[static_cast<size_t>(row)].data = data;
  return TRUE;
}

DWORD_PTR CListCtrl::GetItemData(int row) const {
  const auto& rows = Data().rows;
  if (row < 0 || row >= static_cast<int>(rows.size())) return 0;
  return rows[static_cast<size_t>(row)].data;
}

int CListCtrl::GetItemCount() const { return static_cast<int>(Data().rows.size()); }

BOOL CListCtrl::DeleteItem(int row) {
  auto& data = Data();
  if (!m_node || row < 0 || row >= static_cast<int>(data.rows.size())) return FALSE;
  data.rows.erase(data.rows.begin() + row);
  const int count = static_cast<int>(data.rows.size());
  // Keeps the first shown row within the list: with 5 rows and topIndex 4, deleting one leaves
  // topIndex 3. An emptied list goes back to 0.
  if (data.topIndex >= count) data.topIndex = std::max(0, count - 1);
  UiCore::Changed(m_node, UiChange::List);
  return TRUE;
}

BOOL CListCtrl::DeleteAllItems() {
  if (!m_node) return FALSE;
  Data().rows.clear();
  Data().topIndex = 0;
  UiCore::Changed(m_node, UiChange::List);
  return TRUE;
}

// Sends LVN_ITEMCHANGED with the old and new state. The row's data value travels in lParam, so a
// handler can identify the row without asking the list.
void CListCtrl::NotifyStateChange(int row, UINT oldState, UINT newState) {
  NMLISTVIEW info;
  info.hdr.code = LVN_ITEMCHANGED;
  info.iItem = row;
  info.uOldState = oldState;
  info.uNewState = newState;
  info.uChanged = LVIF_STATE;
  info.lParam = static_cast<LPARAM>(GetItemData(row));
  UiCore::SendNotify(m_node, &info.hdr);
}

BOOL CListCtrl::SetItemState(int row, UINT state, UINT mask) {
  auto& rows = Data().rows;
  if (!m_node) return FALSE;
  // Row -1 means every row, as on the original platform.
  const int first = row < 0 ? 0 : row;
  const int last = row < 0 ? static_cast<int>(rows.size()) - 1 : row;
  if (row >= static_cast<int>(rows.size())) return FALSE;
  for (int i = first; i <= last; ++i) {
    UINT& current = rows[static_cast<size_t>(i)].state;
    // Bits outside mask keep their value: state 3 (focused and selected) with state 0 and mask 2
    // gives 1, still focused. A row whose state comes out the same is skipped without a
    // notification.
    const UINT updated = (current & ~mask) | (state & mask);
    if (updated == current) continue;
    // Only one row has the focus.
    if ((updated & LVIS_FOCUSED) && !(current & LVIS_FOCUSED)) {
      // The previous holder loses the focus, and its notification goes out, before the new row
      // gets it. When row is -1 the focus therefore passes down the list and ends on the last row.
      for (int j = 0; j < static_cast<int>(rows.size()); ++j) {
        UINT& other = rows[static_cast<size_t>(j)].state;
        if (j == i || !(other & LVIS_FOCUSED)) continue;
        const UINT before = other;
        other &= ~LVIS_FOCUSED;
        NotifyStateChange(j, before, other);
      }
    }
    const UINT before = current;
    // Stored before notifying, so a handler that calls GetItemState sees the new state.
    current = updated;
    UiCore::Changed(m_node, UiChange::List);
    NotifyStateChange(i, before, updated);
  }
  return TRUE;
}

UINT CListCtrl::GetItemState(int row, UINT mask) const {
  const auto& rows = Data().rows;
  if (row < 0 || row >= static_cast<int>(rows.size())) return 0;
  return rows[static_cast<size_t>(row)].state & mask;
}

UINT CListCtrl::GetSelectedCount() const {
  UINT count = 0;
  for (const auto& row : Data().rows) {
    if (row.state & LVIS_SELECTED) ++count;
  }
  return count;
}

// The LVNI flags have the same bit values as the LVIS states, so they are tested on the state
// directly. LVNI_ALL leaves wanted at 0, which every row meets. The start row itself is not
// examined, so passing the last result back in walks through the matches.
int CListCtrl::GetNextItem(int start, UINT flags) const {
  const auto& rows = Data().rows;
  const UINT wanted = flags & (LVNI_FOCUSED | LVNI_SELECTED);
  for (int i = start < 0 ? 0 : start + 1; i < static_cast<int>(rows.size()); ++i) {
    if ((rows[static_cast<size_t>(i)].state & wanted) == wanted) return i;
  }
  return -1;
}

BOOL CListCtrl::SortItems(PFNLVCOMPARE compare, LPARAM sortData) {
  if (!m_node || !compare) return FALSE;
  auto& rows = Data().rows;
  // The callback receives the rows' data values, not their indexes, and must order them
  // consistently. Rows that compare equal keep their present order.
  std::stable_sort(rows.begin(), rows.end(), [compare, sortData](const ListRow& a, const ListRow& b) {
    return compare(static_cast<LPARAM>(a.data), static_cast<LPARAM>(b.data), sortData) < 0;
  });
  UiCore::Changed(m_node, UiChange::List);
  return TRUE;
}

DWORD CListCtrl::SetView(DWORD view) {
  ListData& data = Data();
  const DWORD previous = data.iconView ? LV_VIEW_ICON : LV_VIEW_DETAILS;
  const bool icons = view == LV_VIEW_ICON;
  if (!m_node || icons == data.iconView) return previous;
  data.iconView = icons;
  // The first row shown stays in sight, at the start of its line.
  const int perLine = GetIconsPerLine();
  if (icons) data.topIndex -= data.topIndex % perLine;
  UiCore::Changed(m_node, UiChange::List);
  return previous;
}

DWORD CListCtrl::GetView() const { return Data().iconView ? LV_VIEW_ICON : LV_VIEW_DETAILS; }

BOOL CListCtrl::SetItemIcon(int row, std::shared_ptr<const ListIcon> icon) {
  auto& rows = Data().rows;
  if (!m_node || row < 0 || row >= static_cast<int>(rows.size())) return FALSE;
  rows[static_cast<size_t>(row)].icon = std::move(icon);
  UiCore::Changed(m_node, UiChange::List);
  return TRUE;
}

std::shared_ptr<const ListIcon> CListCtrl::GetItemIcon(int row) const {
  const auto& rows = Data().rows;
  if (row < 0 || row >= static_cast<int>(rows.size())) return nullptr;
  return rows[static_cast<size_t>(row)].icon;
}

int CListCtrl::GetIconsPerLine() const {
  if (!m_node) return 1;
  return std::max(1, m_node->ClientSize().cx / std::max(1, Data().iconCell.cx));
}

int CListCtrl::GetCountPerPage() const {
  if (!m_node) return 0;
  const ListData& data = Data();
  if (data.iconView) return GetIconsPerLine() * std::max(1, m_node->ClientSize().cy / std::max(1, data.iconCell.cy));
  const int height = m_node->ClientSize().cy - data.headerHeight;
  return std::max(0, height / std::max(1, data.rowHeight));
}

BOOL CListCtrl::EnsureVisible(int row, BOOL partialOK) {
  ListData& data = Data();
  if (!m_node || row < 0 || row >= static_cast<int>(data.rows.size())) return FALSE;
  if (data.iconView) return EnsureIconVisible(row);
  const int height = m_node->ClientSize().cy - data.headerHeight;
  const int rowHeight = std::max(1, data.rowHeight);
  const int whole = std::max(1, height / rowHeight);
  // A row partly below the last whole one still counts when partialOK.
  const int shown = partialOK && height % rowHeight ? whole + 1 : whole;
  int top = data.topIndex;
  if (row < top) top = row;
  if (row >= top + shown) top = row - whole + 1;
  top = std::max(0, top);
  if (top != data.topIndex) {
    data.topIndex = top;
    UiCore::Changed(m_node, UiChange::List);
  }
  return TRUE;
}

// Scrolls by whole lines of cells; a line partly shown counts as not shown.
BOOL CListCtrl::EnsureIconVisible(int row) {
  ListData& data = Data();
  const int perLine = GetIconsPerLine();
  const int lines = std::max(1, m_node->ClientSize().cy / std::max(1, data.iconCell.cy));
  const int line = row / perLine;
  int top = data.topIndex / perLine;
  if (line < top) top = line;
  if (line >= top + lines) top = line - lines + 1;
  top = std::max(0, top) * perLine;
  if (top != data.topIndex) {
    data.topIndex = top;
    UiCore::Changed(m_node, UiChange::List);
  }
  return TRUE;
}

int CListCtrl::GetTopIndex() const { return Data().topIndex; }

int CListCtrl::HitTest(CPoint point, UINT* flags) const {
  const ListData& data = Data();
  if (flags) *flags = LVHT_NOWHERE;
  if (!m_node) return -1;
  if (data.iconView) {
    const int perLine = GetIconsPerLine();
    const int column = point.x / std::max(1, data.iconCell.cx);
    if (point.x < 0 || point.y < 0 || column >= perLine) return -1;
    const int row = data.topIndex + point.y / std::max(1, data.iconCell.cy) * perLine + column;
    if (row >= static_cast<int>(data.rows.size())) {
      if (flags) *flags = LVHT_NOWHERE | LVHT_BELOW;
      return -1;
    }
    if (flags) *flags = LVHT_ONITEM;
    return row;
  }
  if (point.y < data.headerHeight) {
    if (flags) *flags = LVHT_ABOVE;
    return -1;
  }
  int width = 0;
  for (const auto& column : data.columns) width += column.width;
  const bool wholeRow = (data.extendedStyle & LVS_EX_FULLROWSELECT) != 0;
  const int limit = wholeRow ? width : (data.columns.empty() ? 0 : data.columns[0].width);
  if (point.x < 0 || point.x >= limit) return -1;
  const int row = data.topIndex + (point.y - data.headerHeight) / std::max(1, data.rowHeight);
  if (row < 0 || row >= static_cast<int>(data.rows.size())) {
    if (flags) *flags = LVHT_NOWHERE | LVHT_BELOW;
    return -1;
  }
  if (flags) *flags = LVHT_ONITEM;
  return row;
}

BOOL CListCtrl::GetItemRect(int row, CRect* rect) const {
  const ListData& data = Data();
  if (row < 0 || row >= static_cast<int>(data.rows.size())) return FALSE;
  if (data.iconView) {
    const int perLine = GetIconsPerLine();
    const int first = data.topIndex - data.topIndex % perLine;
    const int line = (row - first) >= 0 ? (row - first) / perLine : -((first - row + perLine - 1) / perLine);
    const int left = (row % perLine) * data.iconCell.cx;
    const int top = line * data.iconCell.cy;
    *rect = CRect(left, top, left + data.iconCell.cx, top + data.iconCell.cy);
    return TRUE;
  }
  int width = 0;
  for (const auto& column : data.columns) width += column.width;
  const int top = data.headerHeight + (row - data.topIndex) * data.rowHeight;
  *rect = CRect(0, top, width, top + data.rowHeight);
  return TRUE;
}

// Replaces the whole set of extended styles, so a caller adding one must combine it with
// GetExtendedStyle() first. The earlier set is returned.
DWORD CListCtrl::SetExtendedStyle(DWORD style) {
  const DWORD previous = Data().extendedStyle;
  Data().extendedStyle = style;
  UiCore::Changed(m_node, UiChange::List);
  return previous;
}

DWORD CListCtrl::GetExtendedStyle() const { return Data().extendedStyle; }
