// -q: a quiet run prints its failures and nothing else; with --yes not even
// the questions it answers. info takes folders as a catalog does.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/glimmerdex/cli/CliTestSupport.h"
#include "tests/support/PictTestSupport.h"

namespace fs = std::filesystem;

namespace {

class CliQuietTest : public CliTest {};

TEST_F(CliQuietTest, QuietWithYesPrintsFailuresAlone) {
  const std::string src = Folder("src");
  MakePicture(src, "a.png", 40, 30);
  MakePicture(Folder("src/sub"), "b.bmp", 30, 40);
  struct Case {
    const char* what;
    std::vector<std::string> args;  // the save folder is added, missing
    size_t written;                 // files in it afterwards
  };
  const Case cases[] = {
      {"catalog", {"catalog"}, 4},  // two thumbnails, one page and the list of the files
      {"reduce", {"reduce"}, 2},
      {"convert", {"convert", "--format", "png"}, 2},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string out = m_scratch.Path() + "/missing" + std::to_string(number++) + "/out";
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-q", "--yes", "-o", out, src});
    const CliResult quiet = RunCli(args, m_scratch.Path());
    EXPECT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_EQ(quiet.out, "");
    EXPECT_EQ(quiet.err, "");
    size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(out)) files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, c.written);

    // Without -q the paths are printed, with --yes and -n alike.
    args.erase(std::find(args.begin(), args.end(), "-q"));
    const CliResult loud = RunCli(args, m_scratch.Path());
    EXPECT_EQ(loud.status, 0) << loud.err;
    EXPECT_FALSE(loud.out.empty());
  }

  // A failure still shows: a picture that cannot be read.
  WriteBytes(src + "/broken.png", BytesOf("not a png"));
  const std::string out = m_scratch.Path() + "/missing-again/out";
  const CliResult r = RunCli({"convert", "-q", "--yes", "--format", "png", "-o", out, src}, m_scratch.Path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("broken.png"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find(Utf8(u8"作成しますか")), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("-> Yes"), std::string::npos) << r.err;
}

TEST_F(CliQuietTest, QuietWithNoShowsTheQuestionThatStopsTheRun) {
  const std::string picture = MakePicture(Folder("src"), "a.png", 40, 30);
  const CliResult r =
      RunCli({"reduce", "-q", "--no", "-o", m_scratch.Path() + "/missing/out", picture}, m_scratch.Path());
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find(Utf8(u8"作成しますか？\n-> No\n")), std::string::npos) << r.err;
}

TEST_F(CliQuietTest, InfoOfAFolderListsItsPicturesAndThoseOfItsSubFolders) {
  const std::string folder = Folder("pictures");
  const std::string a = MakePicture(folder, "a.bmp", 20, 10);
  const std::string b = MakePicture(Folder("pictures/sub"), "b.png", 8, 6);
  WriteBytes(folder + "/notes.txt", BytesOf("not a picture"));
  WriteBytes(folder + "/sub/deep.pgm", BytesOf("P5 4 3 70000\n"));

  CliResult r = RunCli({"info", folder}, m_scratch.Path());
  EXPECT_EQ(r.status, 1);  // deep.pgm would be refused
  std::vector<std::string> lines = Lines(r.out);
  std::sort(lines.begin(), lines.end());
  ASSERT_EQ(lines.size(), 3u) << r.out << r.err;
  EXPECT_EQ(lines[0], a + Utf8(u8": BMP 20 × 10, 24 bpp"));
  EXPECT_EQ(lines[1].rfind(folder + "/sub/b.png: PNG 8 ", 0), 0u) << lines[1];
  EXPECT_EQ(lines[2].rfind(folder + "/sub/deep.pgm: PGM 4 ", 0), 0u) << lines[2];
  EXPECT_EQ(r.err.find(Utf8(u8"このフォーマットには対応していません")), std::string::npos) << r.err;

  fs::remove(folder + "/sub/deep.pgm");
  r = RunCli({"info", folder + "/sub"}, m_scratch.Path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Lines(r.out).size(), 1u) << r.out;
  EXPECT_EQ(r.out.rfind(b + ": PNG 8 ", 0), 0u) << r.out;
}

}  // namespace
