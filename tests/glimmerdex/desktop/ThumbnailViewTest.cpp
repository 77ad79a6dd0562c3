// The list's thumbnail view under the headless host: the View menu's pair
// of forms, icons that arrive while the window keeps running (the test
// gives the application idle time, as the host's timer does, until they
// are there), kept in the shared cache, and the list's commands acting on
// the same rows in both forms.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "glimmerdex/desktop/GxResource.h"
#include "glimmerdex/engine/ImageFile.h"
#include "glimmerdex/engine/ThumbnailCache.h"
#include "platform/files/NativeName.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/UserInput.h"
#include "tests/glimmerdex/desktop/AppFixture.h"

namespace {
using namespace GxId;

class ThumbnailViewTest : public AppTest {
 protected:
  void SetUp() override {
    const char* saved = std::getenv("XDG_CACHE_HOME");
    m_hadCache = saved != nullptr;
    if (saved) m_savedCache = saved;
    setenv("XDG_CACHE_HOME", (m_dir.Path() + "/cache").c_str(), 1);
    AppTest::SetUp();
  }
  void TearDown() override {
    AppTest::TearDown();
    if (m_hadCache) {
      setenv("XDG_CACHE_HOME", m_savedCache.c_str(), 1);
    } else {
      unsetenv("XDG_CACHE_HOME");
    }
  }
  // Idle time until every icon asked for has come (a bound of about a
  // minute keeps a lost icon from hanging the test).
  bool PumpUntilIcons() {
    for (int spins = 0; spins < 12000 && m_view->HasPendingIcons(); ++spins) {
      AfxPumpWaitingMessages();
      m_app.OnIdle(0);
      usleep(5000);
    }
    return !m_view->HasPendingIcons();
  }
  // The width of each row's icon, 0 for none.
  std::vector<int> IconWidths() {
    std::vector<int> widths;
    for (int row = 0; row < List().GetItemCount(); ++row) {
      const auto icon = List().GetItemIcon(row);
      widths.push_back(icon ? icon->width : 0);
    }
    return widths;
  }
  bool Command(UINT id) { return UserInput::Command(m_frame->GetSafeHwnd(), id); }

  bool m_hadCache = false;
  std::string m_savedCache;
};
}  // namespace

// The two forms are a pair in the View menu, the report the first one; the
// report keeps its columns and heading sorts.
TEST_F(ThumbnailViewTest, ViewMenuSwitchesForms) {
  EXPECT_EQ(List().GetView(), LV_VIEW_DETAILS);
  EXPECT_TRUE(m_frame->IsCommandChecked(kReportView));
  EXPECT_FALSE(m_frame->IsCommandChecked(kThumbnailView));
  ASSERT_TRUE(Command(kThumbnailView));
  EXPECT_EQ(List().GetView(), LV_VIEW_ICON);
  EXPECT_FALSE(m_frame->IsCommandChecked(kReportView));
  EXPECT_TRUE(m_frame->IsCommandChecked(kThumbnailView));
  ASSERT_TRUE(Command(kReportView));
  EXPECT_EQ(List().GetView(), LV_VIEW_DETAILS);
  EXPECT_TRUE(m_frame->IsCommandChecked(kReportView));
  EXPECT_EQ(List().GetColumnCount(), CGxFileListView::kColumnCount);
}

// Icons come for every readable row, fit in 128 pixels and are stored in
// the cache; a file that is no picture keeps its text and gets a failure
// entry, without a box. Rows added in the thumbnail view get theirs too.
TEST_F(ThumbnailViewTest, IconsArriveAndAreCached) {
  const CString wide = AddPicture("wide.png", 300, 150);
  AddPicture("small.bmp", 60, 40);
  // A row whose file read as a picture when it was added, damaged since.
  const CString damaged = AddPicture("later.png", 10, 10);
  WriteText(damaged, "damaged");
  ASSERT_EQ(List().GetItemCount(), 3);

  ASSERT_TRUE(Command(kThumbnailView));
  ASSERT_TRUE(PumpUntilIcons());
  EXPECT_EQ(IconWidths(), (std::vector<int>{128, 60, 0}));
  EXPECT_EQ(List().GetItemIcon(0)->height, 64);
  const CThumbnailCache cache(m_dir.Path() + "/cache/thumbnails");
  EXPECT_TRUE(std::filesystem::exists(cache.NormalEntryPath(ToNativeName(wide))));
  EXPECT_TRUE(std::filesystem::exists(cache.FailureEntryPath(ToNativeName(damaged))));
  EXPECT_TRUE(m_host.Boxes().empty());

  AddPicture("tall.png", 50, 200);
  ASSERT_TRUE(PumpUntilIcons());
  EXPECT_EQ(IconWidths(), (std::vector<int>{128, 60, 0, 32}));
}

// Order and selection are the rows' own in both forms, and moving,
// sorting and removing carry each row's icon with it.
TEST_F(ThumbnailViewTest, CommandsKeepIconsWithTheirRows) {
  AddPicture("c.png", 90, 30);
  AddPicture("a.png", 60, 40);
  AddPicture("b.png", 100, 20);
  Select({2});
  ASSERT_TRUE(Command(kThumbnailView));
  ASSERT_TRUE(PumpUntilIcons());
  EXPECT_EQ(Selected(), std::vector<int>{2});
  EXPECT_EQ(IconWidths(), (std::vector<int>{90, 60, 100}));

  ASSERT_TRUE(Command(kMoveUp));
  EXPECT_EQ(Names(), (std::vector<CString>{"c.png", "b.png", "a.png"}));
  EXPECT_EQ(IconWidths(), (std::vector<int>{90, 100, 60}));
  EXPECT_EQ(Selected(), std::vector<int>{1});

  m_view->SortByColumn(0);
  EXPECT_EQ(Names(), (std::vector<CString>{"a.png", "b.png", "c.png"}));
  EXPECT_EQ(IconWidths(), (std::vector<int>{60, 100, 90}));
  EXPECT_EQ(Selected(), std::vector<int>{1});

  ASSERT_TRUE(Command(kRemoveSelected));
  EXPECT_EQ(IconWidths(), (std::vector<int>{60, 90}));

  ASSERT_TRUE(Command(kReportView));
  EXPECT_EQ(Names(), (std::vector<CString>{"a.png", "c.png"}));
  EXPECT_EQ(List().GetItemText(1, 3), "PNG");
}

// Rows removed while their icons are being made take no icon of another
// row, and the window goes with icons still being made.
TEST_F(ThumbnailViewTest, RowsRemovedWhileIconsAreMade) {
  for (int i = 0; i < 8; ++i) AddPicture(("p" + std::to_string(i) + ".png").c_str(), 20 + i, 10);
  ASSERT_TRUE(Command(kThumbnailView));
  Select({0, 2, 4, 6});
  ASSERT_TRUE(Command(kRemoveSelected));
  ASSERT_TRUE(PumpUntilIcons());
  EXPECT_EQ(IconWidths(), (std::vector<int>{21, 23, 25, 27}));
  for (int i = 0; i < 8; ++i) AddPicture(("q" + std::to_string(i) + ".png").c_str(), 40, 10);
  ASSERT_TRUE(Command(kRemoveAll));
  ASSERT_TRUE(PumpUntilIcons());
  EXPECT_EQ(List().GetItemCount(), 0);
}

// A double click opens the picture under it, found in the grid of cells.
TEST_F(ThumbnailViewTest, DoubleClickOpensThePictureClicked) {
  for (int i = 0; i < 12; ++i) AddPicture(("d" + std::to_string(i) + ".png").c_str(), 8, 8);
  ASSERT_TRUE(Command(kThumbnailView));
  const int perLine = List().GetIconsPerLine();
  ASSERT_GE(perLine, 2);
  ASSERT_LT(perLine, 12);
  const CSize cell = List().Data().iconCell;
  ASSERT_TRUE(UserInput::ListDoubleClick(List().GetSafeHwnd(), CPoint(cell.cx + 3, 5)));
  ASSERT_EQ(m_host.ShellOpens().size(), 1u);
  EXPECT_EQ(m_host.ShellOpens().back(), m_dir.File("d1.png"));
  EXPECT_EQ(Selected(), std::vector<int>{1});
  CRect rect;
  ASSERT_TRUE(List().GetItemRect(perLine, &rect));
  EXPECT_EQ(List().HitTest(CPoint(rect.left + 2, rect.top + 2)), perLine);
  ASSERT_TRUE(PumpUntilIcons());
}
