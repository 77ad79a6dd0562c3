// A batch conversion of the desktop program on four workers under the Qt
// host (offscreen): the JPEG writer's question of every palette picture
// comes up as Qt's message box on the GUI thread, one row after the other,
// while the progress window shows that row first among those being made,
// and each worker writes once it has its answer; each box is owned by the
// progress window and shown above it. (The probe sees no widget while a run is going: the run
// puts its own host in front of Qt's.)
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "glimmerdex/commands/BatchCommands.h"
#include "glimmerdex/commands/ProgressWnd.h"
#include "glimmerdex/desktop/GxApp.h"
#include "glimmerdex/engine/ImageFileList.h"
#include "pixora/image/PxImage.h"
#include "platform/files/NativeName.h"
#include "platform/qt/QtHost.h"
#include "tests/support/QtProbe.h"
#include "platform/ui/UiQueue.h"
#include "tests/glimmerdex/qt/DesktopAppFixture.h"
#include "tests/support/TestSupport.h"

namespace {
std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// A picture of 216 colours in a palette, which JPEG cannot hold as it is.
void WritePalettePicture(const CString& path, int width, int height) {
  RGBQUAD palette[256] = {};
  for (int i = 0; i < 216; ++i) {
    palette[i] = RGBQUAD{static_cast<BYTE>(i % 6 * 51), static_cast<BYTE>(i / 6 % 6 * 51),
                         static_cast<BYTE>(i / 36 * 51), 0};
  }
  auto* pict = new CPxPict;
  pict->Create(width, height, 8, PictTypeIndex, palette);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) pict->GetLineArray()[y][x] = static_cast<unsigned char>((x + 3 * y) % 216);
  }
  CPxImage image;
  image.SetPict(pict);
  ASSERT_EQ(image.WriteFile(path), 1);
}

class DesktopRunQt : public DesktopAppTest {
 protected:
  ScratchDir m_scratch;
};

// Accepts the message box that shows, once a turn of the event loop, and
// notes what the progress window's text line said then; stops when the
// run is over.
struct BoxAnswerer {
  int accepted = 0;
  std::vector<std::string> progressTexts;
  std::vector<std::string> ownerTitles;  // of each box's owner
  int aboveOwner = 0;                    // boxes kept above their owner
  bool done = false;

  void Schedule() {
    QtProbe::Later([this] {
      if (done) return;
      const std::vector<std::string> buttons = QtProbe::OpenBoxButtons();
      if (!buttons.empty()) {
        if (CWnd* progress = CWnd::GetFocus()) {
          if (CWnd* text = progress->GetDlgItem(CProgressWnd::kIdText)) {
            progressTexts.push_back(ToUtf8ForTest(text->GetWindowText()));
          }
        }
        ownerTitles.push_back(QtProbe::OpenBoxOwnerTitle());
        if (QtProbe::OpenBoxAboveItsOwner()) ++aboveOwner;
        accepted += QtProbe::AcceptOpenBoxes();
      }
      Schedule();
    });
  }
};

TEST_F(DesktopRunQt, WorkersQuestionsAreAskedOnTheGuiThreadInListOrder) {
  const std::string src = m_scratch.Path() + "/src";
  const std::string out = m_scratch.Path() + "/out";
  std::filesystem::create_directories(src);
  std::filesystem::create_directories(out);
  CImageFileList list;
  for (int i = 0; i < 10; ++i) {
    const CString path = FromNativeName(src + "/p" + std::to_string(i) + ".png");
    WritePalettePicture(path, 300 + 10 * i, 200);
    ASSERT_TRUE(list.AddFile(path));
  }
  CBatchConvertCommand convert;
  convert.SetJobs(4);
  convert.Settings().folder = FromNativeName(out);
  convert.Settings().format = 2;
  BoxAnswerer answerer;
  answerer.Schedule();
  convert.Convert(&list);
  answerer.done = true;
  QtProbe::ProcessEvents();

  EXPECT_EQ(answerer.accepted, 10);
  // Each box is the progress window's, above it.
  EXPECT_EQ(answerer.aboveOwner, 10);
  for (const std::string& title : answerer.ownerTitles) EXPECT_EQ(title.rfind(U8(u8"フォーマット変換中..."), 0), 0u) << title;
  ASSERT_EQ(answerer.progressTexts.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    // The rows before are finished; the row asking is the first of those
    // being made, the others (taken by the workers meanwhile) after it.
    const std::string& text = answerer.progressTexts[static_cast<size_t>(i)];
    const std::string start = std::to_string(i + 1) + " / 10  p" + std::to_string(i) + ".png";
    EXPECT_EQ(text.substr(0, start.size()), start) << text;
    EXPECT_TRUE(text.size() <= start.size() || text.compare(start.size(), 4, ", p" + std::to_string(i + 1)) == 0)
        << text;
    EXPECT_TRUE(std::filesystem::is_regular_file(out + "/p" + std::to_string(i) + ".jpeg")) << i;
  }
}
// The desktop program starts no user-interface thread: a run with workers,
// its progress window and its boxes go through the main thread's one
// queue, and the thread library's hooks are never installed.
TEST_F(DesktopRunQt, ARunWithWorkersStaysOnTheMainThreadsOneQueue) {
  const std::string src = m_scratch.Path() + "/src";
  const std::string out = m_scratch.Path() + "/out";
  std::filesystem::create_directories(src);
  std::filesystem::create_directories(out);
  CImageFileList list;
  for (int i = 0; i < 3; ++i) {
    const CString path = FromNativeName(src + "/p" + std::to_string(i) + ".png");
    WritePalettePicture(path, 120, 80);
    ASSERT_TRUE(list.AddFile(path));
  }
  CBatchConvertCommand convert;
  convert.SetJobs(2);
  convert.Settings().folder = FromNativeName(out);
  convert.Settings().format = 2;
  BoxAnswerer answerer;
  answerer.Schedule();
  convert.Convert(&list);
  answerer.done = true;
  QtProbe::ProcessEvents();

  EXPECT_EQ(answerer.accepted, 3);
  EXPECT_EQ(AfxUiThreadHooks(), nullptr);
  EXPECT_EQ(CUiQueue::Main()->Side(), nullptr);
  EXPECT_EQ(&CUiQueue::Current(), CUiQueue::Main().get());
  EXPECT_EQ(m_frame->GetSafeHwnd()->thread, CUiQueue::Main());
}
}  // namespace
