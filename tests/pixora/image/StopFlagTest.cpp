// Reads and writes ended by their stop flag: both roads of a read (the
// whole picture and the reduction while reading) give it up within a
// batch of rows of the flag being set, show no box and leave no picture;
// a write leaves no file. Without a flag, or with one never set, they run
// to their end.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>

#include "pixora/coders/PxFormatTable.h"
#include "pixora/coders/PxPictCoder.h"
#include "pixora/core/PxRowSink.h"
#include "pixora/image/PxImage.h"
#include "pixora/zoom/PxZoomOutRows.h"
#include "platform/headless/HeadlessHost.h"
#include "tests/support/PictTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {
constexpr int kWidth = 64;
constexpr int kHeight = 400;
constexpr int kStopAt = 100;  // the row at which the flag is set

// Sets the flag when the reader asks for row kStopAt and counts the rows
// asked for.
template <class Sink>
class CStoppingSink : public Sink {
 public:
  template <class... Args>
  explicit CStoppingSink(std::atomic<bool>& stop, Args&&... args) : Sink(std::forward<Args>(args)...), m_stop(stop) {}
  BYTE* Row(int y) override {
    ++rowsAsked;
    if (y == kStopAt && !m_stop) {
      m_stop = true;
      askedAtStop = rowsAsked;
    }
    return Sink::Row(y);
  }
  // The rows asked for after the flag was set.
  int AskedAfterStop() const { return askedAtStop > 0 ? rowsAsked - askedAtStop : -1; }
  int rowsAsked = 0;
  int askedAtStop = 0;

 private:
  std::atomic<bool>& m_stop;
};

class StopFlagTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::unique_ptr<CPxPict> pict =
        MakePict(kWidth, kHeight, 24, PictTypeRgb, [](int x, int y) { return static_cast<DWORD>(x * 3 + y * 0x10101); });
    for (const char* name : {"stop.bmp", "stop.jpg", "stop.png"}) {
      const CString path = m_dir.File(name);
      std::unique_ptr<CPxPictCoder> coder(NewCoderFor(CPxImage::FindFormat(path)));
      coder->Write(path, pict.get());
      m_paths.push_back(path);
    }
  }

  ScratchDir m_dir;
  std::vector<CString> m_paths;
  CHeadlessHost m_host;
};

TEST_F(StopFlagTest, AFlagSetDuringTheReadEndsItWithinABatchOfRows) {
  for (const CString& path : m_paths) {
    SCOPED_TRACE(path.GetString());
    for (const bool reduced : {false, true}) {
      SCOPED_TRACE(reduced);
      std::atomic<bool> stop{false};
      std::unique_ptr<CPxPictCoder> coder(NewCoderFor(CPxImage::FindFormat(path)));
      CPxPict pict;
      CStoppingSink<CPxPictRowSink> whole(stop, pict);
      CStoppingSink<CPxZoomOutRows> reduction(stop, ByRatio(1, 5));
      CPxRowSink& sink = reduced ? static_cast<CPxRowSink&>(reduction) : whole;
      sink.SetStopFlag(&stop);
      EXPECT_THROW(coder->ReadRows(path, sink), CPxStopped);
      const int after = reduced ? reduction.AskedAfterStop() : whole.AskedAfterStop();
      EXPECT_GE(after, 0);
      EXPECT_LE(after, CPxRowSink::kStopBatchRows);
    }
  }
}

TEST_F(StopFlagTest, TheImageShowsNothingAndKeepsNoPictureOfAStoppedRead) {
  std::atomic<bool> stop{true};
  for (const CString& path : m_paths) {
    SCOPED_TRACE(path.GetString());
    CPxImage image;
    image.SetStopFlag(&stop);
    EXPECT_THROW(image.ReadFile(path), CPxStopped);
    EXPECT_TRUE(image.IsEmpty());
    EXPECT_THROW(image.ReadFileZoomedOut(path, ByRatio(1, 5)), CPxStopped);
    EXPECT_TRUE(image.IsEmpty());
  }
  EXPECT_TRUE(m_host.Boxes().empty());

  // A flag that is never set, and none: the whole picture.
  std::atomic<bool> never{false};
  for (const std::atomic<bool>* flag : {static_cast<const std::atomic<bool>*>(&never), static_cast<const std::atomic<bool>*>(nullptr)}) {
    CPxImage image;
    image.SetStopFlag(flag);
    ASSERT_TRUE(image.ReadFile(m_paths[0]));
    EXPECT_EQ(image.GetSize(), CSize(kWidth, kHeight));
    EXPECT_EQ(image.ReadFileZoomedOut(m_paths[1], ByRatio(1, 5)), CPxImage::ReadReduced);
  }
}
TEST_F(StopFlagTest, AStoppedWriteLeavesNoFileAndShowsNothing) {
  CPxImage source;
  ASSERT_TRUE(source.ReadFile(m_paths[0]));
  const ScratchDir out;
  std::atomic<bool> stop{true};
  for (const char* name : {"w.bmp", "w.jpg", "w.png"}) {
    SCOPED_TRACE(name);
    CPxImage image(source);
    image.SetStopFlag(&stop);
    EXPECT_THROW(image.WriteFile(out.File(name)), CPxStopped);
  }
  EXPECT_TRUE(std::filesystem::is_empty(out.Path()));
  EXPECT_TRUE(m_host.Boxes().empty());
  stop = false;
  for (const char* name : {"w.bmp", "w.jpg", "w.png"}) {
    CPxImage image(source);
    image.SetStopFlag(&stop);
    EXPECT_TRUE(image.WriteFile(out.File(name))) << name;
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out.Path()), {}), 3);
}
}  // namespace
