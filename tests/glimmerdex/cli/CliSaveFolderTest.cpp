// Output folders on the command line: a missing path is made whole after
// the one question, the answer given for the user follows the question,
// a path that names a file is refused as one without a question, and the
// catalog's manifest lists what the catalog wrote there.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/glimmerdex/cli/CliTestSupport.h"

namespace {
namespace fs = std::filesystem;

class CliSaveFolderTest : public CliTest {};

TEST_F(CliSaveFolderTest, QuestionsShowTheirAnswersAndTheWholePathIsMade) {
  const std::string picture = MakePicture(Folder("src"), "a.png", 40, 30);
  const std::string deep = m_scratch.Path() + "/a/b/c";
  const std::string question =
      Utf8(u8"Glimmerdex: 保存するディレクトリに指定されていたディレクトリは存在しません。\n") + deep +
      Utf8(u8" を作成しますか？\n");
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  const Case cases[] = {
      {"refused", {"catalog", "--no", "-o", deep, picture}, 2,
       question + "-> No\n" + Utf8(u8"Glimmerdex: 処理を中止します。\n")},
      {"refused off a terminal", {"reduce", "-o", deep, picture}, 2,
       question + "-> No\n" + Utf8(u8"Glimmerdex: 処理を中止します。\n")},
      {"made", {"catalog", "--yes", "-o", deep, picture}, 0, question + "-> Yes\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CliResult r = RunCli(c.args, m_scratch.Path());
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
  }
  EXPECT_TRUE(fs::is_regular_file(deep + "/a@.jpeg"));
  EXPECT_TRUE(fs::is_regular_file(deep + "/index1.html"));
}

TEST_F(CliSaveFolderTest, FileNamedAsTheFolderIsRefusedWithoutAQuestion) {
  const std::string picture = MakePicture(Folder("src"), "a.png", 40, 30);
  const std::string notes = m_scratch.Path() + "/notes.txt";
  WriteBytes(notes, {'x'});
  for (const std::string& command : {"catalog", "reduce"}) {
    SCOPED_TRACE(command);
    const CliResult r = RunCli({command, "--yes", "-o", notes, picture}, m_scratch.Path());
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, Utf8(u8"Glimmerdex: 保存するディレクトリに指定されていた ") + notes +
                         Utf8(u8" はファイルで、ディレクトリではありません。\n"));
    EXPECT_EQ(ReadBytes(notes), std::vector<unsigned char>{'x'});
  }
}

// The modern design's viewer folder as a symbolic link to a folder beside
// the save folder: refused by name before anything is written.
TEST_F(CliSaveFolderTest, LinkedViewerFolderIsRefusedBeforeAnythingIsWritten) {
  const std::string picture = MakePicture(Folder("src"), "a.png", 40, 30);
  const std::string out = Folder("out");
  const std::string side = Folder("side");
  fs::create_directory_symlink("../side", out + "/view");
  const CliResult r = RunCli({"catalog", "--yes", "-q", "--design", "modern", "-o", out, picture}, m_scratch.Path());
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "Glimmerdex: " + out + Utf8(u8"/view はシンボリックリンクです。"
                                              u8"保存するディレクトリの中には、リンクを通して書き込みません。\n"));
  EXPECT_TRUE(fs::is_empty(side));
  EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1);
}

}  // namespace

namespace {

// The manifest of a catalog lists every file the catalog wrote into its
// save folder, and nothing of the user's.
TEST_F(CliSaveFolderTest, ManifestListsEveryFileTheCatalogWrote) {
  const std::string src = Folder("src");
  MakePicture(src, "a.png", 40, 30);
  MakePicture(src, "b.jpg", 50, 20);
  const std::string out = Folder("out");
  MakePicture(out, "own.png", 10, 10);  // the user's, already there
  const std::string background = MakePicture(Folder("art"), "bg.png", 8, 8);
  const std::string style = m_scratch.Path() + "/look.gxs";
  const std::string styleText = std::string(CString("Glimmerdex Style File\r\nVersion=0.92\r\n[BODY]\r\n背景画像=").Str()) +
                                background + "\r\n\r\n";
  WriteBytes(style, {styleText.begin(), styleText.end()});
  const CliResult r = RunCli({"catalog", "--quiet", "--design", "modern", "--copy-sources", "--style", style,
                              "--save-style", out + "/look.gxs", "-o", out, src + "/a.png", src + "/b.jpg",
                              out + "/own.png"},
                             m_scratch.Path());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ComparableBytes("glimmerdex-catalog.txt", ReadFileText(out + "/glimmerdex-catalog.txt")),
            "Glimmerdex Catalog Files\r\nVersion=1\r\n"
            "thumbnail\ta@.jpeg\r\nthumbnail\t2x/a@.jpeg\r\ncopy\ta.png\r\n"
            "thumbnail\tb@.jpeg\r\nthumbnail\t2x/b@.jpeg\r\ncopy\tb.jpg\r\n"
            "thumbnail\town@.jpeg\r\nthumbnail\t2x/own@.jpeg\r\n"
            "picture\tbg.png\r\n"
            "page\tindex1.html\r\n"
            "stylesheet\tindex.css\r\n"
            "data\tcatalog.json\r\n"
            "viewer\tview/a@.jpeg.html\r\nviewer\tview/b@.jpeg.html\r\nviewer\tview/own@.jpeg.html\r\n"
            "style\tlook.gxs\r\n"
            "End=16\r\n");
}

}  // namespace
