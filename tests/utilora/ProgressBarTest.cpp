// The status-bar progress bar: its place right of the text in the first
// pane, following the text, the size and the pane; the idle text when it
// goes; what it answers without a frame with a status bar.
#include "utilora/PxProgressBar.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "platform/base/StringTable.h"
#include "platform/headless/HeadlessHost.h"
#include "tests/support/TestSupport.h"

namespace {
constexpr UINT kFrame = 4400;

const StringTableEntry kStrings[] = {
    {AFX_IDS_IDLEMESSAGE, "ﾚﾃﾞｨ"},
    {ID_INDICATOR_CAPS, "CAP"},
};
PX_REGISTER_STRING_TABLE(kStrings)

// Counts the moves of every node, to see when the bar is left alone.
class CMoveCountingHost : public CHeadlessHost {
 public:
  void NodeChanged(WndNode& node, UiChange change) override {
    if (change == UiChange::Geometry) ++moves[&node];
    CHeadlessHost::NodeChanged(node, change);
  }
  std::map<const WndNode*, int> moves;
};

class CBarFrame : public CFrameWnd {
 public:
  explicit CBarFrame(bool withStatus) : m_withStatus(withStatus) {}
  CStatusBar m_status;

 protected:
  BOOL OnCreate() override {
    if (!m_withStatus) return TRUE;
    static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS};
    return m_status.Create(this) && m_status.SetIndicators(indicators, 2);
  }

 private:
  bool m_withStatus;
};

// The headless metrics: 6 pixels a single-byte character, lines of 12.
constexpr int kChar = 6;

class ProgressBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_frame.LoadFrame(kFrame));
    m_frame.ShowWindow(SW_SHOW);
  }
  CRect Pane(int index) const {
    CRect r;
    EXPECT_TRUE(m_frame.m_status.GetItemRect(index, &r));
    return r;
  }
  static CRect Place(const CPxProgressBar& bar) { return bar.GetSafeHwnd()->rect; }

  CMoveCountingHost m_host;
  CBarFrame m_frame{true};
};

TEST_F(ProgressBarTest, PanesSitSideBySideInsideTheBorder) {
  CRect client;
  m_frame.m_status.GetClientRect(&client);
  ASSERT_EQ(client.Height(), 20);  // a line and 8
  const int capWidth = 3 * kChar + 8;
  EXPECT_EQ(Pane(1), CRect(client.right - 2 - capWidth, 2, client.right - 2, 18));
  EXPECT_EQ(Pane(0), CRect(2, 2, client.right - 2 - capWidth - 2, 18));
  CRect none(1, 1, 2, 2);
  EXPECT_FALSE(m_frame.m_status.GetItemRect(2, &none));
  EXPECT_EQ(none, CRect());
}

TEST_F(ProgressBarTest, CreateShowsTheTextAndPlacesTheBarRightOfIt) {
  CPxProgressBar bar("abc", 50, 40, 1);
  ASSERT_TRUE(bar.GetSafeHwnd());
  WndNode* node = bar.GetSafeHwnd();
  EXPECT_EQ(node->parent, m_frame.m_status.GetSafeHwnd());
  EXPECT_EQ(node->id, 1u);
  EXPECT_TRUE(node->style & PBS_SMOOTH);
  EXPECT_TRUE(bar.IsWindowVisible());
  int lower = -1, upper = -1;
  bar.GetRange(lower, upper);
  EXPECT_EQ(lower, 0);
  EXPECT_EQ(upper, 40);
  EXPECT_EQ(m_frame.m_status.GetPaneText(0), "abc");
  // Text and four blanks; half the rest of the pane; a tenth of the pane's
  // height off at the top and at the bottom.
  const CRect pane = Pane(0);
  const int left = 3 * kChar + 4 * kChar;
  EXPECT_EQ(Place(bar), CRect(left, pane.top + 1, left + (pane.right - left) / 2, pane.bottom - 1));

  CPxProgressBar plain;
  EXPECT_EQ(plain.Create("", 10, 5, 0), 1);
  EXPECT_FALSE(plain.GetSafeHwnd()->style & PBS_SMOOTH);
}

TEST_F(ProgressBarTest, SizeAndTextDecideTheBarsExtent) {
  const CRect pane = Pane(0);
  const struct {
    const char* text;
    int size;
    int left, right;
  } cases[] = {
      {"abc", 0, 42, 42},                    // zero width at the end of the text
      {"abc", 100, 42, pane.right},          // up to the pane's right edge
      {"abc", 25, 42, 42 + (pane.right - 42) / 4},
      {"abcdefgh", 25, 72, 72 + (pane.right - 72) / 4},  // longer text: further right, shorter
      {"変換中", 100, 60, pane.right},       // double-byte characters count double
      {"abc", -20, 42, 42},                  // a negative size gives no width
  };
  CPxProgressBar bar("", 0, 100, 0);
  for (const auto& c : cases) {
    EXPECT_EQ(bar.SetText(c.text), 1);
    EXPECT_EQ(bar.SetSize(c.size), 1);
    const CRect place = Place(bar);
    EXPECT_EQ(place.left, c.left) << c.text << " " << c.size;
    EXPECT_EQ(place.right, c.right) << c.text << " " << c.size;
    EXPECT_EQ(m_frame.m_status.GetPaneText(0), c.text);
  }
  // A text wider than the pane leaves a bar of no width right of it.
  EXPECT_EQ(bar.SetSize(50), 1);
  EXPECT_EQ(bar.SetText(CString('x', pane.right / kChar + 1)), 1);
  EXPECT_EQ(Place(bar).Width(), 0);
  // A huge size does not wrap round into a bar left of its start.
  EXPECT_EQ(bar.SetText("abc"), 1);
  EXPECT_EQ(bar.SetSize(2000000000), 1);
  EXPECT_GT(Place(bar).right, pane.right);
}

TEST_F(ProgressBarTest, FollowsThePaneWhenTheStatusBarIsRepainted) {
  CPxProgressBar bar("abc", 100, 10, 0);
  const WndNode* node = bar.GetSafeHwnd();
  const int movesAfterCreate = m_host.moves[node];
  // Nothing changed: a repaint leaves the bar where it is.
  m_host.Repaint(m_frame.m_status);
  EXPECT_EQ(m_host.moves[node], movesAfterCreate);

  CRect frame;
  m_frame.GetWindowRect(&frame);
  m_frame.MoveWindow(CRect(frame.left, frame.top, frame.left + 500, frame.bottom));
  m_frame.RecalcLayout();
  ASSERT_NE(Pane(0).right, Place(bar).right);
  m_host.Repaint(m_frame);
  EXPECT_EQ(Place(bar).right, Pane(0).right);
  EXPECT_EQ(m_host.moves[node], movesAfterCreate + 1);
}

TEST_F(ProgressBarTest, HidingAndDestroyingPutTheIdleTextBack) {
  auto bar = std::make_unique<CPxProgressBar>("abc", 50, 10, 0);
  bar->UnVisible();
  EXPECT_FALSE(bar->IsWindowVisible());
  EXPECT_EQ(m_frame.m_status.GetPaneText(0), "ﾚﾃﾞｨ");
  // Moving the position shows the bar and its text again.
  EXPECT_EQ(bar->SetPos(3), 0);
  EXPECT_TRUE(bar->IsWindowVisible());
  EXPECT_EQ(m_frame.m_status.GetPaneText(0), "abc");
  bar->UnVisible();
  bar->Visible();
  EXPECT_TRUE(bar->IsWindowVisible());
  EXPECT_EQ(m_frame.m_status.GetPaneText(0), "abc");

  bar.reset();
  EXPECT_EQ(m_frame.m_status.GetPaneText(0), "ﾚﾃﾞｨ");
  EXPECT_TRUE(m_frame.m_status.GetSafeHwnd()->children.empty());
}

TEST_F(ProgressBarTest, PositionOperationsReturnThePreviousValue) {
  CPxProgressBar bar("abc", 50, 10, 0);
  EXPECT_EQ(bar.SetRange(0, 20, 3), 1);
  EXPECT_EQ(bar.SetPos(4), 0);
  EXPECT_EQ(bar.OffsetPos(2), 4);
  EXPECT_EQ(bar.StepIt(), 6);
  EXPECT_EQ(bar.GetPos(), 9);
  EXPECT_EQ(bar.SetStep(5), 3);
  EXPECT_EQ(bar.StepIt(), 9);
  EXPECT_EQ(bar.GetPos(), 14);
  EXPECT_EQ(bar.SetPos(50), 14);
  EXPECT_EQ(bar.GetPos(), 20);  // clamped to the range

  EXPECT_EQ(bar.SetBarColour(RGB(0, 128, 0)), 0xFF000000ul);
  EXPECT_EQ(bar.SetBarColour(RGB(0, 0, 255)), RGB(0, 128, 0));
  EXPECT_EQ(bar.SetBkColour(RGB(255, 255, 255)), 0xFF000000ul);
  EXPECT_EQ(bar.GetBarColor(), RGB(0, 0, 255));
  EXPECT_EQ(bar.GetBkColor(), RGB(255, 255, 255));
  // Both back to the defaults: the node has no colours of its own again.
  bar.SetBarColour(CLR_DEFAULT);
  EXPECT_EQ(bar.SetBkColour(CLR_DEFAULT), RGB(255, 255, 255));
  EXPECT_FALSE(bar.GetSafeHwnd()->hasColours);
}

// Every operation of a bar that has no window.
void ExpectInert(CPxProgressBar& bar) {
  EXPECT_FALSE(bar.GetSafeHwnd());
  EXPECT_EQ(bar.SetText("abc"), 0);
  EXPECT_EQ(bar.SetSize(50), 0);
  EXPECT_EQ(bar.SetRange(0, 10, 1), 0);
  EXPECT_EQ(bar.SetPos(5), 0);
  EXPECT_EQ(bar.OffsetPos(1), 0);
  EXPECT_EQ(bar.SetStep(2), 0);
  EXPECT_EQ(bar.StepIt(), 0);
  EXPECT_EQ(bar.SetBarColour(RGB(1, 2, 3)), 0xFF000000ul);
  EXPECT_EQ(bar.SetBkColour(RGB(1, 2, 3)), 0xFF000000ul);
  bar.Visible();
  bar.UnVisible();
  EXPECT_FALSE(bar.GetSafeHwnd());
}

TEST(ProgressBarWithoutStatusBar, CreateFailsAndNothingHappens) {
  CHeadlessHost host;
  {
    // No main window at all.
    CPxProgressBar bar;
    EXPECT_EQ(bar.Create("abc", 50, 10, 0), 0);
    ExpectInert(bar);
  }
  CBarFrame frame(false);
  ASSERT_TRUE(frame.LoadFrame(kFrame));
  CPxProgressBar bar("abc", 50, 10, 0);
  ExpectInert(bar);
  EXPECT_TRUE(frame.GetSafeHwnd()->children.empty());
}

TEST_F(ProgressBarTest, AFrameClosedFirstLeavesTheBarInert) {
  CPxProgressBar bar("abc", 50, 10, 0);
  ASSERT_TRUE(bar.GetSafeHwnd());
  m_frame.DestroyWindow();
  ExpectInert(bar);
  EXPECT_EQ(bar.Create("abc", 50, 10, 0), 0);
}

TEST_F(ProgressBarTest, ASecondCreateMakesTheBarAnew) {
  CPxProgressBar bar("abc", 50, 10, 0);
  bar.SetPos(7);
  EXPECT_EQ(bar.Create("abcdef", 100, 30, 1), 1);
  EXPECT_EQ(m_frame.m_status.GetSafeHwnd()->children.size(), 1u);
  EXPECT_EQ(bar.GetPos(), 0);
  EXPECT_EQ(Place(bar).left, 10 * kChar);
  EXPECT_EQ(Place(bar).right, Pane(0).right);
}
}  // namespace
