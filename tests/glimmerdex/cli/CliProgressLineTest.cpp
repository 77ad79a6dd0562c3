// The progress line on a terminal: cut to the terminal's width in display
// columns (a wide character takes two), and the rows it wraps over cleared
// when the terminal narrows under it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "glimmerdex/cli/Terminal.h"

namespace {
// Texts are UTF-8 here whatever the execution character set.
std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// A stream in memory; Text() gives what was written.
class MemoryStream {
 public:
  MemoryStream() : m_file(std::tmpfile()) {}
  ~MemoryStream() { std::fclose(m_file); }
  MemoryStream(const MemoryStream&) = delete;
  MemoryStream& operator=(const MemoryStream&) = delete;
  std::FILE* File() const { return m_file; }
  std::string Text() const {
    std::fflush(m_file);
    std::rewind(m_file);
    std::string text;
    for (int c; (c = std::fgetc(m_file)) != EOF;) text += static_cast<char>(c);
    return text;
  }

 private:
  std::FILE* m_file;
};

// What the last drawing shows: the text after its last "erase the row".
std::string LastDrawn(const std::string& output) {
  const size_t erase = output.rfind("\r\x1b[K");
  return erase == std::string::npos ? std::string() : output.substr(erase + 4);
}

TEST(ProgressLine, ColumnsCountWideCharactersTwiceAndCombiningOnesNotAtAll) {
  const struct {
    std::string text;
    int columns;
  } cases[] = {
      {"abc", 3},
      {U8(u8"猫.png"), 6},
      {U8(u8"ｶﾅ"), 2},          // half-width katakana
      {U8(u8"한.jpg"), 6},
      {"e\xCC\x81", 1},        // e and a combining acute
      {"\xF0\x9F\x98\x80", 2},  // an emoji
  };
  for (const auto& c : cases) EXPECT_EQ(DisplayColumns(c.text), c.columns) << c.text;
  EXPECT_EQ(CutToColumns(U8(u8"夕焼け.jpg"), 5), U8(u8"夕焼"));  // never half a character
  EXPECT_EQ(CutToColumns("abc", 10), "abc");
}

TEST(ProgressLine, TheLineIsCutToTheTerminalsWidth) {
  const struct {
    int width;
    const char* name;
    std::string shown;
  } cases[] = {
      {20, "a-long-file-name-indeed.jpg", "1 / 3  a-long-file-"},
      {14, "夕焼けの海.jpg", U8(u8"1 / 3  夕焼け")},
      {80, "cat.png", "1 / 3  cat.png"},
      {0, "a-long-file-name-indeed.jpg", "1 / 3  a-long-file-name-indeed.jpg"},  // no terminal width
  };
  for (const auto& c : cases) {
    MemoryStream stream;
    {
      CProgressLine line(true, stream.File(), [&] { return c.width; });
      line.Show(1, 3, c.name);
      EXPECT_EQ(LastDrawn(stream.Text()), c.shown) << c.width;
    }
    EXPECT_EQ(LastDrawn(stream.Text()), "");  // cleared when it goes
  }
}

TEST(ProgressLine, ANarrowerTerminalClearsTheRowsTheOldLineWrapsOver) {
  MemoryStream stream;
  int width = 40;
  CProgressLine line(true, stream.File(), [&] { return width; });
  line.Show(1, 3, "twenty-five-columns.png");  // 30 columns with the count
  width = 10;
  line.Show(2, 3, "b.png");
  const std::string output = stream.Text();
  // The old line now takes three rows: up two, clear to the end, redraw.
  EXPECT_NE(output.find("\x1b[2A\r\x1b[J\r\x1b[K2 / 3  b."), std::string::npos) << output;
  // Wider again: nothing wraps, nothing to clear above.
  width = 60;
  const size_t before = stream.Text().size();
  line.Show(3, 3, "c.png");
  EXPECT_EQ(stream.Text().substr(before), "\r\x1b[K3 / 3  c.png");
}
// A run's line: the rate from the first finished row, the time left from
// two seconds on, both kept whole while the names are cut to make room.
TEST(ProgressLine, TheRunsLineShowsTheRateAndFromTwoSecondsTheTimeLeft) {
  EXPECT_EQ(RunRateText(0, 48, 5000), "");
  EXPECT_EQ(RunRateText(3, 48, 1500), "2.0 pictures/s");
  EXPECT_EQ(RunRateText(4, 48, 2000), "2.0 pictures/s, 0:22 left");
  EXPECT_EQ(RunRateText(1, 20000, 2000), "0.5 pictures/s, 11:06:38 left");
  EXPECT_EQ(RunRateText(48, 48, 9000), "5.3 pictures/s");

  MemoryStream stream;
  unsigned long long now = 1000;
  CProgressLine line(true, stream.File(), [] { return 60; });
  line.SetClock([&] { return now; });
  line.ShowRun(0, 48, {"big0.jpg", "big1.jpg"});
  EXPECT_EQ(LastDrawn(stream.Text()), "1 / 48  big0.jpg, big1.jpg");
  now += 4000;
  line.ShowRun(16, 48, {"big16.jpg", "big17.jpg", "big18.jpg", "big19.jpg"});
  EXPECT_EQ(LastDrawn(stream.Text()), U8(u8"17 / 48  big16.jpg, …  (4.0 pictures/s, 0:08 left)"));
}
}  // namespace
