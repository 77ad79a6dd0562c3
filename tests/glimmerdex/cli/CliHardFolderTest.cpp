// One catalog run over a folder that holds every hard case at once: two
// pictures of one name moved into the catalog, a picture that cannot be
// read, one too small to be reduced, a small file whose header claims a
// huge picture, a named pipe and a file of another type. The run ends with
// its pages written, exit status 1, one message naming each picture that
// failed, and every source it did not move still there byte for byte.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/glimmerdex/cli/CliTestSupport.h"
#include "tests/support/JpegFixture.h"

namespace {
namespace fs = std::filesystem;

class CliHardFolderTest : public CliTest {};

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

TEST_F(CliHardFolderTest, RunOverEveryCaseAtOnceEndsWithItsPages) {
  const std::string src = Folder("src");
  fs::create_directories(src + "/sub");
  MakePicture(src, "g.png", 60, 30);
  MakePicture(src + "/sub", "g.png", 30, 60);
  std::ofstream(src + "/broken.jpg", std::ios::binary) << "\xFF\xD8 not a picture";
  MakePicture(src, "tiny.png", 2, 2);  // below one fifth of a pixel
  JpegFixture bomb;
  bomb.progressive = true;
  bomb.claimedWidth = 4000;
  bomb.claimedHeight = 4000;
  const std::vector<unsigned char> bombBytes = MakeJpeg(bomb);
  WriteBytes(src + "/bomb.jpg", bombBytes);
  ASSERT_EQ(::mkfifo((src + "/pipe.jpg").c_str(), 0600), 0);
  std::ofstream(src + "/notes.txt") << "not a picture either";

  // What each listed file must come to: moved into the catalog under the
  // name given, or kept where it is with one message naming it.
  struct Source {
    std::string path;
    std::string movedTo;  // empty: stays, and fails with one message
  };
  const std::vector<Source> sources = {
      {src + "/g.png", "g.png"},         {src + "/sub/g.png", "g-2.png"}, {src + "/bomb.jpg", "bomb.jpg"},
      {src + "/broken.jpg", ""},         {src + "/tiny.png", ""},
  };
  std::map<std::string, std::string> before;
  for (const Source& s : sources) before[s.path] = ReadFileText(s.path);
  const std::string notes = ReadFileText(src + "/notes.txt");

  // The pipe is named once more on its own: refused, not waited on.
  const std::string out = Folder("out");
  CliResult r;
  {
    const HangGuard guard(60);
    r = RunCli({"catalog", "-y", "--copy-sources", "--delete-sources", "-j", "4", "-o", out, src, src + "/pipe.jpg"},
               m_scratch.Path());
  }
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.out, out + "/index1.html\n");
  const std::string page = ReadFileText(out + "/index1.html");
  for (const Source& s : sources) {
    SCOPED_TRACE(s.path);
    const std::string name = fs::path(s.path).filename().string();
    if (s.movedTo.empty()) {
      EXPECT_EQ(ReadFileText(s.path), before[s.path]);
      // Named by its failure, and by every further line of its row.
      EXPECT_GE(Occurrences(r.err, name), 1u) << r.err;
    } else {
      EXPECT_FALSE(fs::exists(s.path));
      EXPECT_EQ(ReadFileText(out + "/" + s.movedTo), before[s.path]);
      EXPECT_NE(page.find("<A HREF=\"" + s.movedTo + "\">"), std::string::npos) << page;
    }
  }
  EXPECT_EQ(Occurrences(r.err, "g.png"), 0u) << r.err;
  // The bomb's data ends early: its reading warns, naming it, and its
  // thumbnail is made all the same.
  EXPECT_EQ(Occurrences(r.err, "bomb.jpg: JPEG Library Error"), 1u) << r.err;
  EXPECT_EQ(Occurrences(r.err, "bomb.jpg"), 1u) << r.err;
  EXPECT_EQ(Occurrences(r.err, "pipe.jpg"), 1u) << r.err;
  EXPECT_EQ(fs::status(src + "/pipe.jpg").type(), fs::file_type::fifo);
  EXPECT_EQ(ReadFileText(src + "/notes.txt"), notes);
}

// A folder the scan cannot read (here one whose path passes the system's
// limit, which holds for the superuser too) is named with its reason; the
// catalog of the rest is made and the run exits 1.
TEST_F(CliHardFolderTest, UnreadableSubFolderIsNamedAndTheRunEndsWithOne) {
  const std::string src = Folder("src");
  MakePicture(src, "a.png", 40, 30);
  const TooLongPath deep(src);
  const std::string reachable = MakePicture(src, "b.png", 30, 40);
  deep.WriteFile(1, "b.png", ReadBytes(reachable));
  fs::remove(reachable);
  deep.WriteFile(deep.Levels(), "c.png", ReadBytes(src + "/a.png"));

  const std::string out = Folder("out");
  const CliResult r = RunCli({"catalog", "-y", "-o", out, src}, m_scratch.Path());
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.out, out + "/index1.html\n");
  EXPECT_EQ(r.err, deep.LevelPath(deep.FirstTooLong()) + ": " + Utf8(u8"パスが長すぎるため読み出せません。") + "\n");
  const std::string page = ReadFileText(out + "/index1.html");
  EXPECT_NE(page.find("a.png"), std::string::npos);
  EXPECT_NE(page.find("b.png"), std::string::npos);
  EXPECT_EQ(page.find("c.png"), std::string::npos);
}
}  // namespace
