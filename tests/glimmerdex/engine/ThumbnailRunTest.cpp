// The thumbnail run with one worker and with several: the same files and
// the same boxes in list order, the failed rows counted, the user's stop
// ending the run at the row it was asked for, and workers that wait for
// the answers to their boxes, asked on the run's thread in list order.
#include "glimmerdex/engine/ThumbnailRun.h"
#include "glimmerdex/commands/MessageBoxes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "glimmerdex/engine/CatalogFileRecord.h"
#include "glimmerdex/engine/CatalogManifest.h"
#include "glimmerdex/engine/ImageFile.h"
#include "glimmerdex/engine/ImageFileList.h"
#include "glimmerdex/engine/MakeThumbnail.h"
#include "pixora/image/PxImage.h"
#include "platform/files/NativeName.h"
#include "platform/ui/MessageBox.h"
#include "tests/support/JpegFixture.h"
#include "tests/support/RunFixture.h"

namespace {
const char kStopped[] = "縮小画像の作成が中止されました。";
const char kReadFailed[] = "画像の読み出しに失敗しました。\nこのファイルの処理を中止します。";

// Records what the run shows; the rows' messages go on to the host as
// boxes, as a front end would show them.
class CRecordingObserver : public CThumbnailRunObserver {
 public:
  void RowStarted(int row, int count, const CString&) override {
    rows.push_back(row);
    EXPECT_GT(count, row);
  }
  MessageAnswer ShowMessage(const RunMessage& message) override {
    // A worker that does not wait answers its messages itself.
    if (message.answer != MessageAnswer::None) ++workerBoxes;
    return ShowMessageBox(message);
  }
  const CMessageCapture& LibraryMessages() const override { return LibraryBoxes(); }
  bool StopRequested() override { return stopAtRow >= 0 && !rows.empty() && rows.back() >= stopAtRow; }
  void ShowProgress(int finished, int count, const std::vector<CString>& making) override {
    progress.push_back({finished, count, making});
  }
  void RowFailed(int row) override { failedRows.push_back(row); }

  struct Progress {
    int finished;
    int count;
    std::vector<CString> making;
  };
  std::vector<Progress> progress;
  std::vector<int> failedRows;
  std::vector<int> rows;
  int stopAtRow = -1;
  int workerBoxes = 0;
};

class ThumbnailRunTest : public RunTest {
 protected:
  // Pictures of falling and rising sizes (the workers take the largest
  // first), and one whose data is spoilt after it was listed.
  void MakeList(CImageFileList& list, const std::string& folder) {
    const char* extensions[] = {"bmp", "png", "jpg", "ppm", "tif", "pcx"};
    for (int i = 0; i < 12; ++i) {
      const std::string name = "p" + std::to_string(i) + "." + extensions[i % 6];
      ASSERT_TRUE(list.AddFile(MakePicture(folder, name.c_str(), 20 + 30 * ((i * 7) % 12), 20 + 10 * (i % 5))));
    }
    const CString spoilt = list.GetEntry(5)->path;
    WriteBytes(ToUtf8ForTest(spoilt), {'P', '6', '\n', '9', '9', ' ', '9', '9', '\n', '2', '5', '5', '\n'});
    // A small header bomb: its coefficients take more than its picture.
    WriteBytes(folder + "/bomb.jpg", MakeJpeg({16, 16, 3, true, false, 600, 400}));
    ASSERT_TRUE(list.AddFile(FromNativeName(folder + "/bomb.jpg")));
  }
  void SetUpMaker(CMakeThumbnail& maker, const std::string& out) {
    maker.zoom.denominator = 4;
    maker.SetFormat(1);
    maker.SetAddedText("@");
    maker.addAtStart = 0;
    maker.outputDirectory = CString(out.c_str());
  }
};

// Every worker count and memory budget gives the files and boxes of one
// worker: a budget of one byte makes every row run alone, one of 1 MB lets
// a few small rows run together and the bomb alone.
TEST_F(ThumbnailRunTest, WorkersAndBudgetsGiveTheFilesAndBoxesOfOneWorker) {
  const struct {
    int jobs;
    unsigned long long budget;
  } runs[] = {{1, DefaultMemoryBudget()}, {4, DefaultMemoryBudget()}, {4, 1}, {3, 1 << 20}};
  std::map<std::string, std::vector<unsigned char>> files[4];
  std::vector<CString> boxes[4];
  for (int run = 0; run < 4; ++run) {
    SCOPED_TRACE(run);
    const std::string tag = std::to_string(run);
    const std::string src = Folder(("src" + tag).c_str());
    const std::string out = Folder(("out" + tag).c_str());
    CImageFileList list;
    MakeList(list, src);
    CMakeThumbnail maker;
    SetUpMaker(maker, out);
    CRecordingObserver observer;
    ThumbnailRunOptions options;
    options.jobs = runs[run].jobs;
    options.memoryBudget = runs[run].budget;
    m_host.ClearBoxes();
    EXPECT_EQ(MakeThumbnails(maker, list, observer, options), 1);

    EXPECT_EQ(observer.rows, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(observer.failedRows, std::vector<int>{5});
    // The rows finished only grow; the rows being made are at most one a
    // worker, in list order; one worker shows each row with those before
    // it finished.
    std::map<CString, int> rowOf;
    for (int row = 0; row < list.GetEntryCount(); ++row) rowOf[list.GetEntry(row)->fileName] = row;
    ASSERT_FALSE(observer.progress.empty());
    for (size_t i = 0; i < observer.progress.size(); ++i) {
      const CRecordingObserver::Progress& shown = observer.progress[i];
      EXPECT_EQ(shown.count, 13);
      if (i > 0) EXPECT_GE(shown.finished, observer.progress[i - 1].finished);
      EXPECT_LE(static_cast<int>(shown.making.size()), runs[run].jobs);
      for (size_t k = 1; k < shown.making.size(); ++k) EXPECT_LT(rowOf[shown.making[k - 1]], rowOf[shown.making[k]]);
    }
    if (runs[run].jobs == 1) {
      ASSERT_EQ(observer.progress.size(), 13u);
      for (int row = 0; row < 13; ++row) {
        EXPECT_EQ(observer.progress[static_cast<size_t>(row)].finished, row);
        EXPECT_EQ(observer.progress[static_cast<size_t>(row)].making, std::vector<CString>{list.GetEntry(row)->fileName});
      }
    }
    for (int row = 0; row < list.GetEntryCount(); ++row) {
      EXPECT_EQ(list.GetEntry(row)->thumbnail != nullptr, row != 5) << row;
    }
    for (const auto& item : std::filesystem::directory_iterator(out)) {
      files[run][item.path().filename().string()] = ReadBytes(item.path().string());
    }
    for (CString text : BoxTexts()) {
      text.Replace(CString(src.c_str()), "SRC");
      boxes[run].push_back(text);
    }
  }
  EXPECT_EQ(files[0].size(), 12u);
  EXPECT_FALSE(boxes[0].empty());
  for (int run = 1; run < 4; ++run) {
    EXPECT_TRUE(files[0] == files[run]) << run;
    EXPECT_EQ(boxes[0], boxes[run]) << run;
  }
}

// Rows that share a file keep the order and the outcome of one worker: a
// source listed twice, deleted by its first row, and a thumbnail name that
// is a later row's source. The other rows still go to the workers: their
// messages come answered by them, which a run on one thread never does.
TEST_F(ThumbnailRunTest, RowsSharingAFileRunInTurnAndTheOthersAtOnce) {
  std::map<std::string, std::vector<unsigned char>> files[2];
  std::vector<CString> boxes[2];
  int workerBoxes[2] = {};
  const int jobs[2] = {1, 4};
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(jobs[run]);
    const std::string tag = std::to_string(run);
    const std::string src = Folder(("src" + tag).c_str());
    const std::string out = Folder(("out" + tag).c_str());
    CImageFileList list;
    ASSERT_TRUE(list.AddFile(MakePicture(src, "a.bmp", 64, 48)));
    ASSERT_TRUE(list.AddFile(list.GetEntry(0)->path));  // a.bmp again, taken at the same time
    for (const char* name : {"b.png", "c.ppm", "d.pcx", "e.tif", "f.jpg"}) {
      ASSERT_TRUE(list.AddFile(MakePicture(src, name, 64, 48)));
    }
    ASSERT_TRUE(list.AddFile(MakePicture(out, "c@.png", 30, 20)));  // row 3's thumbnail name
    WriteBytes(ToUtf8ForTest(list.GetEntry(5)->path), {'I', 'I', '*', 0});  // unreadable
    CMakeThumbnail maker;
    SetUpMaker(maker, out);
    maker.deleteSource = 1;
    CRecordingObserver observer;
    ThumbnailRunOptions options;
    options.jobs = jobs[run];
    m_host.ClearBoxes();
    MakeThumbnails(maker, list, observer, options);
    for (const auto& item : std::filesystem::directory_iterator(out)) {
      files[run][item.path().filename().string()] = ReadBytes(item.path().string());
    }
    for (CString text : BoxTexts()) {
      text.Replace(CString(src.c_str()), "SRC");
      text.Replace(CString(out.c_str()), "OUT");
      boxes[run].push_back(text);
    }
    workerBoxes[run] = observer.workerBoxes;
  }
  // The second a.bmp finds its source deleted, c's thumbnail would replace
  // a listed picture, e.tif cannot be read.
  EXPECT_GE(boxes[0].size(), 3u);
  EXPECT_TRUE(files[0] == files[1]);
  EXPECT_EQ(boxes[0], boxes[1]);
  EXPECT_EQ(workerBoxes[0], 0);
  EXPECT_GT(workerBoxes[1], 0);
}

// The rows before the stop are finished. Of the others, each whose
// thumbnail a worker wrote whole ahead of its turn keeps it (and its
// thumbnail entry); the rest are as they were: a thumbnail that was there
// before has its old bytes, and none is left where there was none. One
// worker writes nothing after the stop.
TEST_F(ThumbnailRunTest, StopKeepsEveryThumbnailWrittenWhole) {
  const std::vector<unsigned char> old = {'o', 'l', 'd'};
  for (int jobs : {1, 4}) {
    SCOPED_TRACE(jobs);
    const std::string tag = std::to_string(jobs);
    CImageFileList list;
    MakeList(list, Folder(("src" + tag).c_str()));
    CMakeThumbnail maker;
    SetUpMaker(maker, Folder(("out" + tag).c_str()));
    std::vector<std::string> thumbnails;
    for (int row = 0; row < list.GetEntryCount(); ++row) {
      thumbnails.push_back(ToUtf8ForTest(maker.ThumbnailPath(*list.GetEntry(row))));
      if (row % 2 == 1) WriteBytes(thumbnails.back(), old);
    }
    CRecordingObserver observer;
    observer.stopAtRow = 3;
    ThumbnailRunOptions options;
    options.jobs = jobs;
    try {
      MakeThumbnails(maker, list, observer, options);
      ADD_FAILURE() << "not stopped";
    } catch (const CString& text) {
      EXPECT_EQ(text, kStopped);
    }
    int kept = 0;
    for (int row = 0; row < list.GetEntryCount(); ++row) {
      SCOPED_TRACE(row);
      const bool made = list.GetEntry(row)->thumbnail != nullptr;
      if (row < 3) {
        EXPECT_TRUE(made);
      }
      if (row >= 3 && made) ++kept;
      const std::string& path = thumbnails[static_cast<size_t>(row)];
      if (made) {
        EXPECT_NE(ReadBytes(path), old);
        CPxImage image;
        EXPECT_TRUE(image.ReadFile(CString(path.c_str())));
      } else if (row % 2 == 1) {
        EXPECT_EQ(ReadBytes(path), old);
      } else {
        EXPECT_FALSE(std::filesystem::exists(path));
      }
    }
    if (jobs == 1) {
      EXPECT_EQ(kept, 0);
    }
    for (const auto& item : std::filesystem::directory_iterator(Folder(("out" + tag).c_str()))) {
      EXPECT_NE(item.path().filename().string().rfind(".gxtmp-", 0), 0u) << item.path();
    }
  }
}

// The rows' messages are values the observer is handed: one that shows
// none leaves the host without a box, and gets the same messages, in list
// order, from one worker and from four, the library's own (its caption) and
// the row's (the application's, no caption) alike.
TEST_F(ThumbnailRunTest, TheRowsMessagesAreHandedToTheObserver) {
  class CKeepingObserver : public CThumbnailRunObserver {
   public:
    void RowStarted(int, int, const CString&) override {}
    MessageAnswer ShowMessage(const RunMessage& message) override {
      messages.push_back(message);
      return AnswerUnasked(message, MessageAnswer::No);
    }
    const CMessageCapture& LibraryMessages() const override { return LibraryBoxes(); }
    bool StopRequested() override { return false; }
    std::vector<RunMessage> messages;
  };
  std::vector<CString> shown[2];
  const int jobs[2] = {1, 4};
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(jobs[run]);
    const std::string src = Folder(("values" + std::to_string(run)).c_str());
    CImageFileList list;
    MakeList(list, src);
    CMakeThumbnail maker;
    SetUpMaker(maker, Folder(("values-out" + std::to_string(run)).c_str()));
    CKeepingObserver observer;
    ThumbnailRunOptions options;
    options.jobs = jobs[run];
    m_host.ClearBoxes();
    EXPECT_EQ(MakeThumbnails(maker, list, observer, options), 1);
    EXPECT_TRUE(m_host.Boxes().empty());
    for (const RunMessage& message : observer.messages) {
      CString text = message.caption + "|" + message.text;
      text.Replace(CString(src.c_str()), "SRC");
      shown[run].push_back(text);
    }
  }
  // The spoilt row: the library's box with the cause, then the row's own.
  const auto own = std::find(shown[0].begin(), shown[0].end(), CString("|") + kReadFailed);
  ASSERT_NE(own, shown[0].end());
  ASSERT_NE(own, shown[0].begin());
  EXPECT_EQ(own[-1].Left(own[-1].Find('|')), "Pixora Error");
  EXPECT_EQ(shown[0], shown[1]);
}

// Row 1 is written by its worker while row 0 is still being made; then the
// user stops the run. Row 1's result is kept and noted (Keep), though its
// turn never came; row 0, in progress, leaves nothing.
TEST_F(ThumbnailRunTest, AResultWrittenAheadOfItsTurnIsKeptAfterAStop) {
  class CAheadSteps : public CRunRowSteps {
   public:
    unsigned long long MemoryNeed(const CImageFile&) const override { return 1; }
    bool Make(CPxImage&, int row, const CImageFile&, const CString& path, const std::function<void()>& betweenSteps,
              CMessageSink&) const override {
      if (row == 1) {
        WriteBytes(ToUtf8ForTest(path), {'1'});
        written = true;
        return true;
      }
      // Row 0 goes on until the stop reaches it (or gives up).
      for (int wait = 0; wait < 1000; ++wait) {
        if (written) betweenSteps();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      return false;
    }
    void Finish(int row, CImageFile&, const CString&, CMessageSink&) override { finished.push_back(row); }
    void Keep(int row, CImageFile&, const CString&) override { kept.push_back(row); }

    mutable std::atomic<bool> written{false};
    std::vector<int> finished;
    std::vector<int> kept;
  };
  class CStopOnceWritten : public CRecordingObserver {
   public:
    explicit CStopOnceWritten(const CAheadSteps& steps) : m_steps(steps) {}
    bool StopRequested() override { return m_steps.written; }
    void RowFinished(int row) override { finishedRows.push_back(row); }
    std::vector<int> finishedRows;

   private:
    const CAheadSteps& m_steps;
  };
  const std::string src = Folder("ahead");
  const std::string out = Folder("ahead-out");
  CImageFileList list;
  for (const char* name : {"a.bmp", "b.bmp", "c.bmp"}) ASSERT_TRUE(list.AddFile(MakePicture(src, name, 8, 8)));
  CMakeThumbnail maker;
  SetUpMaker(maker, out);
  CAheadSteps steps;
  CStopOnceWritten observer(steps);
  ThumbnailRunOptions options;
  options.jobs = 2;
  try {
    RunRows(maker, steps, list, observer, options);
    ADD_FAILURE() << "not stopped";
  } catch (const CString& text) {
    EXPECT_EQ(text, kStopped);
  }
  EXPECT_TRUE(steps.finished.empty());
  EXPECT_EQ(steps.kept, std::vector<int>{1});
  EXPECT_EQ(observer.finishedRows, std::vector<int>{1});
  EXPECT_EQ(ReadBytes(ToUtf8ForTest(maker.Names()[1].result)), std::vector<unsigned char>{'1'});
  EXPECT_FALSE(std::filesystem::exists(ToUtf8ForTest(maker.Names()[0].result)));
}

// A catalog's move stopped at row 3 writes its manifest again: the
// finished rows' thumbnails with their records, no line for a moved
// picture (the user's now) nor for a row not made.
TEST_F(ThumbnailRunTest, AStoppedCatalogRunLeavesATrueManifest) {
  const std::string src = Folder("move");
  const std::string out = Folder("move-out");
  CImageFileList list;
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(list.AddFile(MakePicture(src, ("m" + std::to_string(i) + ".bmp").c_str(), 20, 20)));
  }
  CCatalogManifest manifest(CString(out.c_str()));
  CMakeThumbnail maker;
  SetUpMaker(maker, out);
  maker.copySource = 1;
  maker.deleteSource = 1;
  maker.resultMayReplaceSource = false;
  maker.manifest = &manifest;
  CRecordingObserver observer;
  observer.stopAtRow = 3;
  EXPECT_THROW(MakeThumbnails(maker, list, observer, ThumbnailRunOptions{}), CString);
  std::vector<CString> listed = CCatalogManifest::ListedPaths(CString(out.c_str()));
  EXPECT_EQ(listed, (std::vector<CString>{"m0@.png", "m1@.png", "m2@.png"}));
  for (int row = 0; row < 3; ++row) EXPECT_TRUE(std::filesystem::exists(out + "/m" + std::to_string(row) + ".bmp"));
  CCatalogManifest again(CString(out.c_str()));
  CatalogFileRecord record;
  EXPECT_TRUE(again.EarlierRecord(CCatalogManifest::kThumbnail, CString((out + "/m2@.png").c_str()), record));
}

// Steps that ask a question for every row and write the answer: the rows
// given slow is made only after the later rows have asked, and the need of
// each row is the whole budget, so that no two rows are ever made at once.
class CAskingSteps : public CRunRowSteps {
 public:
  explicit CAskingSteps(const std::string& out) : m_out(out) {}
  unsigned long long MemoryNeed(const CImageFile& entry) const override {
    if (entry.fileTitle == "p0") std::this_thread::sleep_for(std::chrono::milliseconds(30));
    return 1000;
  }
  bool Make(CPxImage&, int row, const CImageFile& entry, const CString&, const std::function<void()>& betweenSteps,
            CMessageSink&) const override {
    if (row == 1) std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const int answer = AfxMessageBox(entry.fileTitle + "?", MB_YESNO);
    betweenSteps();
    WriteBytes(m_out + "/" + entry.fileTitle.Str(), {static_cast<unsigned char>(answer == IDYES ? 'y' : 'n')});
    return true;
  }
  void Finish(int, CImageFile&, const CString&, CMessageSink&) override {}

 private:
  std::string m_out;
};

// Shows the workers' boxes as a window would, on the run's thread; gives
// up (a stop) after ten seconds, so that a run that cannot go on fails.
class CAskingObserver : public CThumbnailRunObserver {
 public:
  void RowStarted(int, int, const CString&) override {}
  MessageAnswer ShowMessage(const RunMessage& message) override { return ShowMessageBox(message); }
  const CMessageCapture& LibraryMessages() const override { return LibraryBoxes(); }
  bool StopRequested() override { return ++m_polls > 200; }

 private:
  int m_polls = 0;
};

class WaitingRunTest : public ThumbnailRunTest {
 protected:
  // The user answers Yes to the rows whose number is even; what was asked
  // is kept, and whether it was asked on another thread than this one.
  void SetUp() override {
    ThumbnailRunTest::SetUp();
    m_host.SetPolicy(CHeadlessHost::Policy::Ask);
    m_host.SetAsker([this](const RecordedBox& box) {
      if (std::this_thread::get_id() != m_thread) m_offThread = true;
      return std::stoi(box.text.Mid(1).Str()) % 2 == 0 ? IDYES : IDNO;
    });
  }
  void AddRows(CImageFileList& list, const std::string& src, int count) {
    for (int i = 0; i < count; ++i) {
      ASSERT_TRUE(list.AddFile(MakePicture(src, ("p" + std::to_string(i) + ".bmp").c_str(), 8, 8)));
    }
  }

  std::thread::id m_thread = std::this_thread::get_id();
  std::atomic<bool> m_offThread{false};
};

// The answers reach the rows that asked, at every worker count, with the
// later rows asking first and a budget that holds one row at a time.
TEST_F(WaitingRunTest, WorkersGetTheirAnswersInListOrder) {
  for (int jobs : {1, 2, 5}) {
    SCOPED_TRACE(jobs);
    const std::string tag = std::to_string(jobs);
    const std::string out = Folder(("out" + tag).c_str());
    CImageFileList list;
    AddRows(list, Folder(("src" + tag).c_str()), 8);
    CMakeThumbnail maker;
    SetUpMaker(maker, out);
    CAskingSteps steps(out);
    CAskingObserver observer;
    ThumbnailRunOptions options;
    options.jobs = jobs;
    options.memoryBudget = 1000;
    options.workersWaitForAnswers = true;
    m_host.ClearBoxes();
    EXPECT_EQ(RunRows(maker, steps, list, observer, options), 0);
    EXPECT_FALSE(m_offThread);
    EXPECT_EQ(BoxTexts(), (std::vector<CString>{"p0?", "p1?", "p2?", "p3?", "p4?", "p5?", "p6?", "p7?"}));
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(ReadBytes(out + "/p" + std::to_string(i)), std::vector<unsigned char>{i % 2 == 0 ? 'y' : 'n'}) << i;
    }
  }
}

// A stop while workers wait for their turn to ask: the run ends, the
// waiting boxes answered No without being shown.
TEST_F(WaitingRunTest, StopReleasesTheWaitingWorkers) {
  const std::string out = Folder("out");
  CImageFileList list;
  AddRows(list, Folder("src"), 6);
  CMakeThumbnail maker;
  SetUpMaker(maker, out);
  CAskingSteps steps(out);
  class CStoppingObserver : public CAskingObserver {
   public:
    bool StopRequested() override { return true; }
  } observer;
  ThumbnailRunOptions options;
  options.jobs = 4;
  options.workersWaitForAnswers = true;
  EXPECT_THROW(RunRows(maker, steps, list, observer, options), CString);
  EXPECT_TRUE(m_host.Boxes().empty());
  for (int i = 0; i < 6; ++i) {
    const std::string written = out + "/p" + std::to_string(i);
    if (std::filesystem::exists(written)) EXPECT_EQ(ReadBytes(written), std::vector<unsigned char>{'n'}) << i;
  }
}
}  // namespace
