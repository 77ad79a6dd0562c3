// The batch commands as the list view offers them: enabled only while the
// list holds a file, reached by menu and key, each opening its dialog.
#include <gtest/gtest.h>

#include "glimmerdex/commands/ConvertDlg.h"
#include "glimmerdex/commands/MagnifyDlg.h"
#include "glimmerdex/commands/MakeCatalogSheet.h"
#include "glimmerdex/desktop/GxFileListView.h"
#include "glimmerdex/desktop/GxApp.h"
#include "glimmerdex/desktop/GxResource.h"
#include "glimmerdex/desktop/MainFrm.h"
#include "pixora/image/PxImage.h"
#include "platform/files/FileSystem.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/ui/UserInput.h"
#include "tests/support/TestSupport.h"

namespace {
using namespace GxId;

class ListCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before InitInstance so that a configuration looked up through this variable comes from
    // the scratch folder and not from the user's own.
    setenv("XDG_CONFIG_HOME", m_config.Path().c_str(), 1);
    ASSERT_TRUE(m_app.InitInstance());
    m_frame = dynamic_cast<CMainFrame*>(m_app.m_pMainWnd);
    ASSERT_NE(m_frame, nullptr);
    m_view = dynamic_cast<CGxFileListView*>(m_frame->GetActiveView());
    ASSERT_NE(m_view, nullptr);
  }
  void TearDown() override { unsetenv("XDG_CONFIG_HOME"); }

  // A black picture, or one of width x height colours.
  void AddPicture(int width = 4, int height = 3, bool colourful = false, const char* name = "row.bmp") {
    auto* pict = new CPxPict;
    pict->Create(width, height, 24, PictTypeRgb);
    for (int y = 0; colourful && y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        pict->GetLineArray()[y][3 * x] = static_cast<BYTE>(x);
        pict->GetLineArray()[y][3 * x + 1] = static_cast<BYTE>(y);
      }
    }
    CPxImage image;
    image.SetPict(pict);
    const CString path = m_dir.File(name);
    ASSERT_EQ(image.WriteFile(path), 1);
    ASSERT_TRUE(m_view->AddFile(path, -1));
  }

  // Members are destroyed in reverse order, so the host and both scratch folders outlive the app
  // that uses them.
  CHeadlessHost m_host;
  ScratchDir m_config;
  ScratchDir m_dir;
  CGxApp m_app;
  CMainFrame* m_frame = nullptr;
  CGxFileListView* m_view = nullptr;
};

TEST_F(ListCommandsTest, BatchCommandsNeedAFileInTheList) {
  const struct {
    UINT command;
    UINT key;
    UINT dialog;
  } commands[] = {{kBatchConvert, 'F', 130}, {kBatchReduce, 'M', 156}};
  for (const auto& c : commands) {
    SCOPED_TRACE(c.command);
    EXPECT_FALSE(m_frame->IsCommandEnabled(c.command));
    EXPECT_FALSE(m_host.SendCommand(*m_frame, c.command));
  }
  EXPECT_TRUE(m_host.Dialogs().empty());

  AddPicture();
  for (const auto& c : commands) {
    SCOPED_TRACE(c.command);
    EXPECT_TRUE(m_frame->IsCommandEnabled(c.command));
    // One Cancel is queued for the menu command and another for the key. Cancelling keeps the
    // batch from running, which is why no box is expected below.
    m_host.QueueDialog([](CWindowDriver& d) { d.Cancel(); });
    EXPECT_TRUE(m_host.SendCommand(*m_frame, c.command));
    m_host.QueueDialog([](CWindowDriver& d) { d.Cancel(); });
    EXPECT_TRUE(m_host.PressKey(*m_frame, c.key, FCONTROL));
  }
  // Two commands opened two ways make 4 dialogs. It is an ASSERT because the loop below indexes up
  // to 3.
  ASSERT_EQ(m_host.Dialogs().size(), 2 * std::size(commands));
  for (size_t i = 0; i < std::size(commands); ++i) {
    // Menu and key records alternate: entries 0 and 1 must both be 130, entries 2 and 3 both 156.
    EXPECT_EQ(m_host.Dialogs()[2 * i].id, commands[i].dialog);
    EXPECT_EQ(m_host.Dialogs()[2 * i + 1].id, commands[i].dialog);
  }
  EXPECT_TRUE(m_host.Boxes().empty());

  ASSERT_TRUE(m_host.SendCommand(*m_frame, kRemoveAll));
  for (const auto& c : commands) EXPECT_FALSE(m_frame->IsCommandEnabled(c.command));
}

// Each run says where its files went: the status bar names the catalog's
// first page (and Yes to the question opens it in the browser), or how
// many files a batch run wrote and where.
TEST_F(ListCommandsTest, EachRunTellsWhereItsFilesWent) {
  AddPicture(40, 30);
  const CString catalog = m_dir.File("catalog");
  m_host.QueueDialog([&](CWindowDriver& sheet) {
    sheet.SelectTab(CMakeCatalogSheet::TabFile);
    sheet.Page().Type(CMakeCatalogPageFile::kIdSaveDirectory, catalog);
    sheet.Ok();
  });
  m_host.QueueAnswer(IDYES);  // make the save folder
  m_host.QueueAnswer(IDYES);  // open the catalog
  ASSERT_TRUE(m_host.SendCommand(*m_frame, kMakeCatalog));
  const CString firstPage = catalog + "/index1.html";
  EXPECT_TRUE(IsRegularFile(firstPage));
  EXPECT_EQ(m_frame->GetStatusBar()->GetPaneText(0), "カタログを作成しました: " + firstPage);
  ASSERT_FALSE(m_host.Boxes().empty());
  EXPECT_EQ(m_host.Boxes().back().text, "カタログをブラウザで開きますか？");
  EXPECT_EQ(m_host.Boxes().back().flags & MB_TYPEMASK, MB_YESNO);
  EXPECT_EQ(m_host.ShellOpens(), std::vector<CString>{firstPage});
  // No leaves the browser closed.
  m_host.QueueDialog([](CWindowDriver& sheet) { sheet.Ok(); });
  m_host.QueueAnswer(IDNO);
  ASSERT_TRUE(m_host.SendCommand(*m_frame, kMakeCatalog));
  EXPECT_EQ(m_host.ShellOpens().size(), 1u);

  const CString small = m_dir.File("small");
  m_host.QueueDialog([&](CWindowDriver& d) {
    d.Type(CMagnifyDlg::kIdFolder, small);
    d.Ok();
  });
  m_host.QueueAnswer(IDYES);  // make the folder
  ASSERT_TRUE(m_host.SendCommand(*m_frame, kBatchReduce));
  EXPECT_EQ(m_frame->GetStatusBar()->GetPaneText(0), "1 個のファイルを書き出しました: " + small);

  m_host.QueueDialog([](CWindowDriver& d) {
    d.Click(CConvertDlg::kIdSameFolder);
    d.Ok();
  });
  ASSERT_TRUE(m_host.SendCommand(*m_frame, kBatchConvert));
  EXPECT_EQ(m_frame->GetStatusBar()->GetPaneText(0), "1 個のファイルを元のファイルと同じフォルダに書き出しました。");
}
// A palette that a picture's colours do not fit: its box as the effect
// shows it, the picture written at 24 bits, and one line more in the
// report; a picture that fits gets its palette.
TEST_F(ListCommandsTest, PicturesWrittenAt24BitsForTheirColoursAreCounted) {
  AddPicture(30, 20, true, "many.bmp");
  AddPicture(4, 3, false, "few.bmp");
  const CString out = m_dir.File("out");
  ASSERT_EQ(CreateFolder(out), 0);
  m_host.QueueDialog([&](CWindowDriver& d) {
    // The settings are the program's: an earlier run's choices stay.
    if (d.Check(CConvertDlg::kIdSameFolder) != 0) d.Click(CConvertDlg::kIdSameFolder);
    d.Type(CConvertDlg::kIdFolder, out);
    d.Page().Click(CConvertDlgPageFormatEx::kIdPng);
    if (d.Page().Check(CConvertDlgPageFormatEx::kIdIndex8) == 0) d.Page().Click(CConvertDlgPageFormatEx::kIdIndex8);
    d.Ok();
  });
  ASSERT_TRUE(m_host.SendCommand(*m_frame, kBatchConvert));
  ASSERT_EQ(m_host.Boxes().size(), 1u);
  EXPECT_EQ(m_host.Boxes()[0].caption, "Pixora Error");
  EXPECT_EQ(m_host.Boxes()[0].text, m_dir.File("many.bmp") + "\nEffect:256色より多く色が使われています。");
  EXPECT_EQ(m_frame->GetStatusBar()->GetPaneText(0),
            "2 個のファイルを書き出しました: " + out + "  1 個のファイルは色数が多いため 24 ビットで保存しました");
  CPxImage many;
  CPxImage few;
  ASSERT_TRUE(many.ReadFile(out + "/many.png"));
  ASSERT_TRUE(few.ReadFile(out + "/few.png"));
  EXPECT_EQ(many.GetBitCount(), 24);
  EXPECT_EQ(few.GetBitCount(), 8);
}
}  // namespace
