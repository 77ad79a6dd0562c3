// The report list: columns, rows with data, states, GetNextItem, sorting by
// a comparison of the data values, scrolling and hit tests, user selection.
#include <gtest/gtest.h>

#include "platform/headless/HeadlessHost.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/UserInput.h"
#include "tests/support/TestSupport.h"

namespace {
// A parent window that counts the state notifications of its list.
class CListParent : public CWnd {
 public:
  // The 7 must equal the control id given to the list in SetUp; notifications from another id
  // would not be counted.
  CListParent() { MapNotify(LVN_ITEMCHANGED, 7, &CListParent::OnChanged); }
  int m_changes = 0;

 private:
  void OnChanged(NMHDR*, LRESULT*) { ++m_changes; }
};

class ListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
    // 20 pixels of heading and 17 a row: 5 whole rows and part of a sixth.
    ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 20 + 5 * 17 + 8), &m_parent, 7));
    m_list.InsertColumn(0, "File Name", LVCFMT_LEFT, 150);
    m_list.InsertColumn(1, "Properties", LVCFMT_RIGHT, 100);
    // Each width becomes its row's data value. 320 occurs twice, in rows 1 and 3, so that a sort
    // has a tie to keep in order.
    const int widths[] = {640, 320, 800, 320, 100, 50, 60, 70};
    for (int i = 0; i < 8; ++i) {
      CString name;
      name.Format("f%d", i);
      m_list.InsertItem(i, name, static_cast<DWORD_PTR>(widths[i]));
    }
  }
  std::vector<CString> Names() {
    std::vector<CString> names;
    for (int i = 0; i < m_list.GetItemCount(); ++i) names.push_back(m_list.GetItemText(i, 0));
    return names;
  }
  // GetNextItem looks after the given index, so -1 starts at row 0 and each hit is the start of
  // the next search. The loop ends when it returns -1.
  std::vector<int> Selected() {
    std::vector<int> rows;
    for (int i = -1; (i = m_list.GetNextItem(i, LVNI_SELECTED)) >= 0;) rows.push_back(i);
    return rows;
  }

  // Members are destroyed in reverse order: the list goes before its parent, and both before the
  // host.
  CHeadlessHost m_host;
  CListParent m_parent;
  CListCtrl m_list;
};

// Comparing instead of subtracting avoids squeezing a pointer-sized difference into an int. A tie
// gives 0 in both directions, so equal rows are never swapped by the descending flag.
int CompareWidth(LPARAM a, LPARAM b, LPARAM descending) {
  const int order = a < b ? -1 : (a > b ? 1 : 0);
  return descending ? -order : order;
}

TEST_F(ListTest, ColumnsAndTexts) {
  EXPECT_EQ(m_list.GetColumnCount(), 2);
  EXPECT_EQ(m_list.GetColumnHeading(1), "Properties");
  EXPECT_EQ(m_list.GetColumnFormat(1), LVCFMT_RIGHT);
  EXPECT_TRUE(m_list.SetItemText(2, 1, "800 x 600 24bit"));
  EXPECT_EQ(m_list.GetItemText(2, 1), "800 x 600 24bit");
  EXPECT_EQ(m_list.GetItemText(3, 1), "");
  EXPECT_EQ(m_list.InsertItem(99, "last"), 8);  // past the end goes last
  EXPECT_FALSE(m_list.SetItemText(42, 0, "x"));
}

TEST_F(ListTest, SortKeepsStatesWithTheirRowsAndIsStable) {
  m_list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
  m_list.SetItemState(0, LVIS_FOCUSED, LVIS_FOCUSED);
  ASSERT_TRUE(m_list.SortItems(CompareWidth, 0));
  // The widths in this order are 50, 60, 70, 100, 320, 320, 640, 800. The selected f2 ends in row
  // 7 and the focused f0 in row 6.
  EXPECT_EQ(Names(), (std::vector<CString>{"f5", "f6", "f7", "f4", "f1", "f3", "f0", "f2"}));
  EXPECT_EQ(Selected(), std::vector<int>{7});
  EXPECT_EQ(m_list.GetNextItem(-1, LVNI_FOCUSED), 6);
  m_list.SortItems(CompareWidth, 1);
  // f1 still comes before f3, which merely reversing the ascending list would not give.
  EXPECT_EQ(Names(), (std::vector<CString>{"f2", "f0", "f1", "f3", "f4", "f7", "f6", "f5"}));
}

TEST_F(ListTest, StatesNotifyAndFocusIsUnique) {
  m_list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  m_list.SetItemState(4, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  EXPECT_EQ(m_parent.m_changes, 3);  // two rows, and row 1 losing the focus
  EXPECT_EQ(m_list.GetNextItem(-1, LVNI_FOCUSED), 4);
  // Row 1 lost the focus but not its selection. The search starts after it and so finds row 4.
  EXPECT_EQ(m_list.GetNextItem(1, LVNI_SELECTED), 4);
  EXPECT_EQ(m_list.GetNextItem(-1, LVNI_SELECTED | LVNI_FOCUSED), 4);
  EXPECT_EQ(m_list.GetSelectedCount(), 2u);
  m_list.SetItemState(4, LVIS_SELECTED, LVIS_SELECTED);  // no change, no notification
  EXPECT_EQ(m_parent.m_changes, 3);
  m_list.SetItemState(-1, 0, LVIS_SELECTED);  // every row
  EXPECT_EQ(m_list.GetSelectedCount(), 0u);
}

TEST_F(ListTest, UserClicksWithControlAndShift) {
  UserInput::ListClick(m_list.GetSafeHwnd(), 1);
  UserInput::ListClick(m_list.GetSafeHwnd(), 3, FCONTROL);
  EXPECT_EQ(Selected(), (std::vector<int>{1, 3}));
  // A Control click on a selected row takes it out of the selection and leaves the others.
  UserInput::ListClick(m_list.GetSafeHwnd(), 1, FCONTROL);
  EXPECT_EQ(Selected(), std::vector<int>{3});
  UserInput::ListClick(m_list.GetSafeHwnd(), 3);
  UserInput::ListClick(m_list.GetSafeHwnd(), 6, FSHIFT);  // from the focused row
  EXPECT_EQ(Selected(), (std::vector<int>{3, 4, 5, 6}));
  // The focus was on row 6 after the Shift click, so Down goes to row 7 and replaces the whole
  // range.
  m_host.PressKey(m_parent, VK_DOWN);  // the list has the focus
  EXPECT_EQ(Selected(), std::vector<int>{7});
  UserInput::ListClick(m_list.GetSafeHwnd(), -1);
  EXPECT_TRUE(Selected().empty());
}

TEST_F(ListTest, EnsureVisibleScrollsJustEnough) {
  EXPECT_EQ(m_list.GetCountPerPage(), 5);
  m_list.EnsureVisible(5, TRUE);  // the partly shown sixth row is enough
  EXPECT_EQ(m_list.GetTopIndex(), 0);
  m_list.EnsureVisible(5, FALSE);
  // Five whole rows fit, so showing row 5 completely needs 5 - 5 + 1 = 1 as the top row. In the
  // same way row 7 needs 3.
  EXPECT_EQ(m_list.GetTopIndex(), 1);
  m_list.EnsureVisible(7, FALSE);
  EXPECT_EQ(m_list.GetTopIndex(), 3);
  m_list.EnsureVisible(0, FALSE);
  EXPECT_EQ(m_list.GetTopIndex(), 0);
}

TEST_F(ListTest, HitTestByPositionHonoursFullRowSelectAndScrolling) {
  struct Case {
    CPoint point;
    int row;
  };
  // In order: inside the heading; the first row; 20 + 34 + 1 = 55, in the third row; right of the
  // 150-pixel first column, which misses without full-row select; and below the last row, which
  // ends at 20 + 8 * 17 = 156.
  const Case narrow[] = {{{5, 10}, -1}, {{5, 21}, 0}, {{5, 20 + 17 * 2 + 1}, 2}, {{200, 21}, -1}, {{5, 290}, -1}};
  for (const Case& c : narrow) EXPECT_EQ(m_list.HitTest(c.point), c.row) << c.point.x << "," << c.point.y;
  m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
  EXPECT_EQ(m_list.HitTest(CPoint(200, 21)), 0);
  // The columns end at 150 + 100 = 250, and full-row select reaches no further.
  EXPECT_EQ(m_list.HitTest(CPoint(260, 21)), -1);  // right of the last column
  m_list.EnsureVisible(7, FALSE);
  // Row 3 is now the top row, so the point that hit row 0 before hits row 3.
  EXPECT_EQ(m_list.HitTest(CPoint(5, 21)), 3);
  UINT flags = 0;
  m_list.DeleteAllItems();
  EXPECT_EQ(m_list.HitTest(CPoint(5, 21), &flags), -1);
  EXPECT_TRUE(flags & LVHT_NOWHERE);
}

TEST_F(ListTest, DeleteKeepsTheOtherRows) {
  m_list.SetItemState(5, LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_TRUE(m_list.DeleteItem(2));
  EXPECT_FALSE(m_list.DeleteItem(99));
  EXPECT_EQ(m_list.GetItemCount(), 7);
  EXPECT_EQ(m_list.GetItemText(2, 0), "f3");
  // Removing row 2 moves the selected f5 from row 5 to row 4; its state and the data of f3 move
  // with the rows.
  EXPECT_EQ(Selected(), std::vector<int>{4});
  EXPECT_EQ(m_list.GetItemData(2), 320u);
}
}  // namespace

// The icon form lays the same rows out as a grid of cells, two to a line
// here; hit tests, scrolling and paging go by cells and lines, and a row's
// picture goes with it when the rows are sorted.
TEST_F(ListTest, IconFormIsAGridOfTheSameRows) {
  EXPECT_EQ(m_list.SetView(LV_VIEW_ICON), LV_VIEW_DETAILS);
  EXPECT_EQ(m_list.GetView(), LV_VIEW_ICON);
  m_list.Data().iconCell = CSize(150, 40);
  ASSERT_EQ(m_list.GetIconsPerLine(), 2);
  EXPECT_EQ(m_list.GetCountPerPage(), 2 * 2);
  EXPECT_EQ(m_list.HitTest(CPoint(10, 10)), 0);
  EXPECT_EQ(m_list.HitTest(CPoint(160, 10)), 1);
  EXPECT_EQ(m_list.HitTest(CPoint(10, 85)), 4);
  EXPECT_EQ(m_list.HitTest(CPoint(305, 10)), -1);
  CRect rect;
  ASSERT_TRUE(m_list.GetItemRect(3, &rect));
  EXPECT_EQ(rect, CRect(150, 40, 300, 80));

  // Two whole lines fit: row 7 (line 3) brings the top down to line 2.
  ASSERT_TRUE(m_list.EnsureVisible(7, FALSE));
  EXPECT_EQ(m_list.GetTopIndex(), 4);
  EXPECT_EQ(m_list.HitTest(CPoint(160, 45)), 7);
  ASSERT_TRUE(m_list.EnsureVisible(1, FALSE));
  EXPECT_EQ(m_list.GetTopIndex(), 0);

  auto icon = std::make_shared<ListIcon>();
  icon->width = icon->height = 1;
  icon->rgba = {1, 2, 3, 255};
  ASSERT_TRUE(m_list.SetItemIcon(0, icon));  // f0, the widest but one
  m_list.SortItems([](LPARAM a, LPARAM b, LPARAM) { return static_cast<int>(a) - static_cast<int>(b); }, 0);
  for (int row = 0; row < m_list.GetItemCount(); ++row) {
    EXPECT_EQ(m_list.GetItemIcon(row) != nullptr, m_list.GetItemText(row, 0) == "f0") << row;
  }
  EXPECT_EQ(m_list.SetView(LV_VIEW_DETAILS), LV_VIEW_ICON);
  EXPECT_EQ(m_list.GetItemCount(), 8);
}
