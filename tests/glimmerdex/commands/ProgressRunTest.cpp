// The desktop's runs on the thumbnail run's workers, with real threads:
// the catalog, batch reduction and batch conversion write the files and
// show the boxes (the writer's conversion question among them, answered by
// the user row by row) of one worker at every worker count; only the
// window's thread touches a window or the list; the progress window shows
// the rows in list order and its Cancel stops the run.
#include "glimmerdex/commands/ProgressRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "glimmerdex/commands/BatchCommands.h"
#include "glimmerdex/commands/CatalogCommand.h"
#include "glimmerdex/commands/MakeCatalogPageFile.h"
#include "glimmerdex/commands/MakeCatalogPageMagnify.h"
#include "glimmerdex/commands/MakeCatalogSheet.h"
#include "glimmerdex/engine/ImageFile.h"
#include "glimmerdex/engine/ImageFileList.h"
#include "glimmerdex/engine/ImageFileSource.h"
#include "platform/files/NativeName.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UserInput.h"
#include "tests/support/RunFixture.h"

namespace {
const char kCancelled[] = "縮小画像の作成が中止されました。";

bool OnThread(std::thread::id thread) { return std::this_thread::get_id() == thread; }

int ThreadCount() {
  int count = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) count += task.exists() ? 1 : 0;
  return count;
}

// Installed over the fixture's host: notes every box, window change and
// pump that does not come on the test's thread, the most threads the
// process had at a pump, and runs a hook at every pump.
class CThreadCheckingHost : public CHeadlessHost {
 public:
  int MessageBox(const CString& text, const CString& caption, UINT flags) override {
    Check();
    return CHeadlessHost::MessageBox(text, caption, flags);
  }
  void NodeChanged(WndNode& node, UiChange change) override {
    Check();
    CHeadlessHost::NodeChanged(node, change);
  }
  void CollectEvents() override {
    Check();
    maxThreads = std::max(maxThreads, ThreadCount());
    if (atPump) atPump();
    CHeadlessHost::CollectEvents();
  }

  std::atomic<bool> offThread{false};
  int maxThreads = 0;
  std::function<void()> atPump;

 private:
  void Check() {
    if (!OnThread(m_thread)) offThread = true;
  }
  std::thread::id m_thread = std::this_thread::get_id();
};

// The list as the list view gives it, a window's: read on the test's
// thread only.
class CThreadCheckingList : public CImageFileSource {
 public:
  explicit CThreadCheckingList(CImageFileList& list) : m_list(list) {}
  int GetEntryCount() const override {
    Check();
    return m_list.GetEntryCount();
  }
  CImageFile* GetEntry(int row) const override {
    Check();
    return m_list.GetEntry(row);
  }

  mutable std::atomic<bool> offThread{false};

 private:
  void Check() const {
    if (!OnThread(m_thread)) offThread = true;
  }
  CImageFileList& m_list;
  std::thread::id m_thread = std::this_thread::get_id();
};

using Files = std::map<std::string, std::vector<unsigned char>>;

// Every file of the folder, as runs compare them (ComparableBytes).
Files FilesOf(const std::string& folder) {
  Files files;
  for (const auto& item : std::filesystem::directory_iterator(folder)) {
    const std::string name = item.path().filename().string();
    const std::vector<unsigned char> bytes = ReadBytes(item.path().string());
    const std::string comparable = ComparableBytes(name, std::string(bytes.begin(), bytes.end()));
    files[name] = std::vector<unsigned char>(comparable.begin(), comparable.end());
  }
  return files;
}

class ProgressRunTest : public RunTest {
 protected:
  void SetUp() override {
    RunTest::SetUp();
    // The writers' option dialogs (PNM, PCX), as the fixture's host has them.
    for (UINT id = 5000; id <= 5010; ++id) m_checked.OnDialog(id, [](CWindowDriver& dialog) { dialog.Ok(); });
    // Every question is answered Yes, but the JPEG writer's: Yes and No in
    // turn, so that an answer that reached another row changes the files.
    m_checked.SetPolicy(CHeadlessHost::Policy::Ask);
    m_checked.SetAsker([this](const RecordedBox& box) {
      if (box.text.Left(5) != "JPEG:") return IDYES;
      return m_jpegQuestions++ % 2 == 0 ? IDYES : IDNO;
    });
  }
  // Pictures of every format the list takes, of many sizes; the palette
  // and black and white ones make the JPEG writer ask. One is spoilt after
  // it was listed.
  void MakeSources(CImageFileList& list, const std::string& folder, int count) {
    const char* extensions[] = {"bmp", "png", "jpg", "ppm", "pgm", "pbm", "tif", "pcx", "jpeg"};
    for (int i = 0; i < count; ++i) {
      const std::string name = "p" + std::to_string(i) + "." + extensions[i % 9];
      ASSERT_TRUE(list.AddFile(MakePicture(folder, name.c_str(), 24 + 12 * ((i * 5) % 9), 16 + 8 * (i % 4))));
    }
    WriteBytes(ToUtf8ForTest(list.GetEntry(3)->path), {'n', 'o', 'n', 'e'});
  }
  // The boxes shown since the last call, the folder written RUN.
  std::vector<std::string> TakeBoxes(const std::string& folder) {
    std::vector<std::string> boxes;
    for (const RecordedBox& box : m_checked.Boxes()) {
      std::string text = ToUtf8ForTest(box.text);
      for (size_t at = text.find(folder); at != std::string::npos; at = text.find(folder)) {
        text.replace(at, folder.size(), "RUN");
      }
      boxes.push_back(text + " #" + std::to_string(box.flags) + "=" + std::to_string(box.answer));
    }
    m_checked.ClearBoxes();
    return boxes;
  }

  CThreadCheckingHost m_checked;  // over the fixture's host from here on
  int m_jpegQuestions = 0;
};

// What one run of the three commands wrote and showed.
struct DesktopRuns {
  Files catalog, reduced, converted;
  std::vector<std::string> boxes;
};

TEST_F(ProgressRunTest, EveryWorkerCountWritesTheFilesAndShowsTheBoxesOfOne) {
  std::vector<DesktopRuns> runs;
  for (int jobs : {1, 2, 4, 8}) {
    SCOPED_TRACE(jobs);
    // Each run in a folder of its own, whose name the boxes show as RUN.
    const std::string tag = "run" + std::to_string(jobs);
    const std::string src = Folder((tag + "/src").c_str());
    CImageFileList entries;
    MakeSources(entries, src, 22);
    CThreadCheckingList list(entries);
    m_checked.maxThreads = 0;
    const int threadsBefore = ThreadCount();
    m_jpegQuestions = 0;
    DesktopRuns run;

    const std::string catalog = m_scratch.Path() + "/" + tag + "/catalog";
    CCatalogCommand catalogCommand;
    catalogCommand.SetJobs(jobs);
    m_checked.QueueDialog([&](CWindowDriver& sheet) {
      sheet.Page().Type(CMakeCatalogPageMagnify::kIdDenominator, "3");
      sheet.SelectTab(CMakeCatalogSheet::TabFile);
      sheet.Page().Type(CMakeCatalogPageFile::kIdSaveDirectory, catalog.c_str());
      sheet.Page().Click(CMakeCatalogPageFile::kIdCopySource);
      sheet.Ok();
    });
    catalogCommand.Run(nullptr, &list);
    run.catalog = FilesOf(catalog);

    const std::string reduced = Folder((tag + "/reduced").c_str());
    CBatchReduceCommand reduce;
    reduce.SetJobs(jobs);
    reduce.Settings().folder = FromNativeName(reduced);
    reduce.Reduce(&list);
    run.reduced = FilesOf(reduced);

    const std::string converted = Folder((tag + "/converted").c_str());
    CBatchConvertCommand convert;
    convert.SetJobs(jobs);
    convert.Settings().folder = FromNativeName(converted);
    convert.Settings().format = 2;
    convert.Convert(&list);
    run.converted = FilesOf(converted);

    run.boxes = TakeBoxes(m_scratch.Path() + "/" + tag);
    EXPECT_FALSE(m_checked.offThread);
    EXPECT_FALSE(list.offThread);
    // The workers were there while the window was pumped.
    if (jobs == 1) EXPECT_EQ(m_checked.maxThreads, threadsBefore);
    if (jobs > 1) EXPECT_GT(m_checked.maxThreads, threadsBefore);
    runs.push_back(std::move(run));
  }
  const DesktopRuns& one = runs[0];
  EXPECT_GT(one.catalog.size(), 40u);  // thumbnails, copies, pages
  EXPECT_EQ(one.reduced.size(), 21u);
  // Of the palette and black and white pictures half were refused.
  EXPECT_GT(one.converted.size(), 14u);
  EXPECT_LT(one.converted.size(), 21u);
  EXPECT_GT(one.boxes.size(), 8u);
  for (size_t run = 1; run < runs.size(); ++run) {
    SCOPED_TRACE(run);
    EXPECT_TRUE(runs[run].catalog == one.catalog);
    EXPECT_TRUE(runs[run].reduced == one.reduced);
    EXPECT_TRUE(runs[run].converted == one.converted);
    EXPECT_EQ(runs[run].boxes, one.boxes);
  }
}

// The text line and the bar count the rows finished; Cancel, pressed once
// the count reaches five, ends the run with its one box and keeps every row
// finished by then.
TEST_F(ProgressRunTest, ProgressFollowsTheListAndCancelStopsTheWorkers) {
  const std::string src = Folder("src");
  const std::string out = Folder("out");
  CImageFileList entries;
  // Pictures large enough that rows are left when the count reaches five.
  for (int i = 0; i < 16; ++i) {
    ASSERT_TRUE(entries.AddFile(MakePicture(src, ("p" + std::to_string(i) + ".bmp").c_str(), 1600, 1200 + i)));
  }
  CThreadCheckingList list(entries);
  std::vector<int> shown;
  bool cancelled = false;
  int cancelledAt = 0;
  m_checked.atPump = [&] {
    CWnd* progress = CWnd::GetFocus();
    if (!progress || !progress->GetDlgItem(CProgressWnd::kIdText)) return;
    const CString text = progress->GetDlgItemText(CProgressWnd::kIdText);
    if (text == CProgressWnd::kStoppingText) return;
    const int row = std::stoi(text.Str());
    if (shown.empty() || shown.back() != row) shown.push_back(row);
    EXPECT_EQ(text.Mid(text.Find('/')).Left(4), "/ 16");
    // The count goes up by the rows the workers finished meanwhile.
    if (row >= 5 && !cancelled) {
      cancelled = true;
      cancelledAt = row;
      m_checked.PostKey(*progress, VK_ESCAPE);
    }
  };
  CBatchReduceCommand reduce;
  reduce.SetJobs(4);
  reduce.Settings().folder = FromNativeName(out);
  reduce.Reduce(&list);

  ASSERT_FALSE(shown.empty());
  // The count starts at the first row, but on a busy machine the workers
  // may finish a row or two before the window is first looked at.
  EXPECT_GE(shown.front(), 1);
  EXPECT_EQ(shown.back(), cancelledAt);
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
  ASSERT_EQ(m_checked.Boxes().size(), 1u);
  EXPECT_EQ(m_checked.Boxes()[0].text, kCancelled);
  // The text counted the rows finished when Cancel came (one less than it
  // showed); the workers finish rows out of order, so those need not be
  // the first rows, but every one of them is kept.
  int made = 0;
  for (int row = 0; row < entries.GetEntryCount(); ++row) made += entries.GetEntry(row)->thumbnail ? 1 : 0;
  EXPECT_GE(made, cancelledAt - 1);
  // The files there are the rows' that have their thumbnail: the finished
  // ones and those the workers wrote ahead, kept; nothing half written.
  std::vector<std::string> written;
  for (const auto& item : std::filesystem::directory_iterator(out)) written.push_back(item.path().filename().string());
  std::sort(written.begin(), written.end());
  std::vector<std::string> expected;
  for (int row = 0; row < entries.GetEntryCount(); ++row) {
    if (const CImageFile* made = entries.GetEntry(row)->thumbnail) expected.push_back(ToUtf8ForTest(made->fileName));
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(written, expected);
  EXPECT_EQ(CWnd::GetFocus() == nullptr || CWnd::GetFocus()->GetDlgItem(CProgressWnd::kIdText) == nullptr, true);
  EXPECT_TRUE(m_main.IsWindowEnabled());
  EXPECT_FALSE(m_checked.offThread);
  EXPECT_FALSE(list.offThread);
}
}  // namespace
