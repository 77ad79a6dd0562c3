// The thumbnail run with one worker and with several: the same files and
// the same boxes in list order, the failed rows counted, and the user's
// stop ending the run at the row it was asked for.
#include "glimmerdex/engine/ThumbnailRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "glimmerdex/engine/ImageFile.h"
#include "glimmerdex/engine/ImageFileList.h"
#include "glimmerdex/engine/MakeThumbnail.h"
#include "platform/ui/MessageBox.h"
#include "tests/support/RunFixture.h"

namespace {
const char kStopped[] = "縮小画像の作成が中止されました。";

// Records what the run shows; the workers' boxes go on to the host as a
// front end would show them.
class CRecordingObserver : public CThumbnailRunObserver {
 public:
  void RowStarted(int row, int count, const CString&) override {
    rows.push_back(row);
    EXPECT_GT(count, row);
  }
  void ShowWorkerBox(const WorkerBox& box) override { AfxMessageBox(box.text, box.flags); }
  bool StopRequested() override { return stopAtRow >= 0 && !rows.empty() && rows.back() >= stopAtRow; }

  std::vector<int> rows;
  int stopAtRow = -1;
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
  }
  void SetUpMaker(CMakeThumbnail& maker, const std::string& out) {
    maker.zoom.denominator = 4;
    maker.SetFormat(1);
    maker.SetAddedText("@");
    maker.addAtStart = 0;
    maker.outputDirectory = CString(out.c_str());
  }
};

TEST_F(ThumbnailRunTest, SeveralWorkersGiveTheFilesAndBoxesOfOne) {
  std::map<std::string, std::vector<unsigned char>> files[2];
  std::vector<CString> boxes[2];
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    const std::string src = Folder(run == 0 ? "src0" : "src1");
    const std::string out = Folder(run == 0 ? "out0" : "out1");
    CImageFileList list;
    MakeList(list, src);
    CMakeThumbnail maker;
    SetUpMaker(maker, out);
    CRecordingObserver observer;
    ThumbnailRunOptions options;
    options.jobs = run == 0 ? 1 : 4;
    m_host.ClearBoxes();
    EXPECT_EQ(MakeThumbnails(maker, list, observer, options), 1);

    EXPECT_EQ(observer.rows, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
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
  EXPECT_EQ(files[0].size(), 11u);
  EXPECT_TRUE(files[0] == files[1]);
  EXPECT_FALSE(boxes[0].empty());
  EXPECT_EQ(boxes[0], boxes[1]);
}

// The rows before the stop are finished; the others get no thumbnail entry.
TEST_F(ThumbnailRunTest, StopEndsTheRunAtTheRowItCameAt) {
  for (int jobs : {1, 4}) {
    SCOPED_TRACE(jobs);
    const std::string tag = std::to_string(jobs);
    CImageFileList list;
    MakeList(list, Folder(("src" + tag).c_str()));
    CMakeThumbnail maker;
    SetUpMaker(maker, Folder(("out" + tag).c_str()));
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
    for (int row = 0; row < list.GetEntryCount(); ++row) {
      EXPECT_EQ(list.GetEntry(row)->thumbnail != nullptr, row < 3) << row;
    }
  }
}
}  // namespace
