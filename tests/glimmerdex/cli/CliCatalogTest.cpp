// glimmerdex-cli catalog, run as a user runs it: option parsing and its
// errors, the options reaching the record, the exit statuses, a catalog
// equal byte for byte to the headless wizard's, and --jobs 4 equal to
// --jobs 1, messages included.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "glimmerdex/commands/MessageBoxes.h"
#include "glimmerdex/commands/CatalogCommand.h"
#include "glimmerdex/engine/CatalogSettings.h"
#include "glimmerdex/engine/GxStyleFile.h"
#include "glimmerdex/commands/MakeCatalogSheet.h"
#include "glimmerdex/engine/ImageFileList.h"
#include "pixora/image/PxImage.h"
#include "platform/files/NativeName.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/ui/MessageBox.h"
#include "tests/glimmerdex/cli/CliTestSupport.h"
#include "tests/support/JpegFixture.h"
#include "tests/support/TestSupport.h"

namespace {
namespace fs = std::filesystem;

class CliCatalogTest : public CliTest {};

TEST_F(CliCatalogTest, BadUsageExitsWithTwoAndSaysWhy) {
  const std::string pic = MakePicture(Folder("src"), "a.bmp", 20, 20);
  const std::vector<std::vector<std::string>> cases = {
      {"catalog"},                                   // no PATH
      {"catalog", "--columns", "0", pic},            // below the range
      {"catalog", "--rows=1000", pic},               // above it, = form
      {"catalog", "--quality", "101", pic},
      {"catalog", "--size", "130", pic},             // not WxH
      {"catalog", "--size", "0x90", pic},
      {"catalog", "--ratio", "1/0", pic},
      {"catalog", "--size", "130x90", "--ratio", "1/5", pic},
      {"catalog", "--yes", "--no", pic},
      {"catalog", "--format", "gif", pic},
      {"catalog", "--jobs", "0", pic},
      {"catalog", "--unknown", pic},
      {"catalog", "--style", m_scratch.Path() + "/missing.gxs", pic},
  };
  for (const auto& args : cases) {
    std::string line;
    for (const auto& a : args) line += a + " ";
    SCOPED_TRACE(line);
    const CliResult r = RunCli(args, m_scratch.Path());
    EXPECT_EQ(r.status, 2);
    EXPECT_FALSE(r.err.empty());
    EXPECT_TRUE(r.out.empty());
  }
  EXPECT_FALSE(fs::exists(m_scratch.Path() + "/src/a@.jpeg"));
}

TEST_F(CliCatalogTest, HelpListsEveryOption) {
  const CliResult r = RunCli({"catalog", "--help"}, m_scratch.Path());
  EXPECT_EQ(r.status, 0);
  for (const char* option : {"--style", "--save-style", "--output", "--columns", "--rows", "--size", "--ratio",
                             "--keep-aspect", "--format", "--quality", "--added-text", "--added-text-at", "--title",
                             "--design", "--pager", "--copy-sources", "--delete-sources", "--yes", "--no", "--quiet",
                             "--jobs", "--memory"}) {
    EXPECT_NE(r.out.find(option), std::string::npos) << option;
  }
}

// The style file is loaded first, the options go on top of it, and
// --save-style writes the record that results.
TEST_F(CliCatalogTest, OptionsGoOnTopOfTheStyleFile) {
  CatalogSettings base;
  base.columnsPerPage = 2;
  base.pageTitle = "from the style";
  base.textColor = "#123456";
  CGxStyleFile writer;
  writer.SetSettings(&base);
  const std::string style = m_scratch.Path() + "/base.gxs";
  writer.SaveTo(style.c_str());

  const std::string pic = MakePicture(Folder("src"), "a.bmp", 40, 40);
  const std::string out = m_scratch.Path() + "/out";
  const std::string saved = m_scratch.Path() + "/saved.gxs";
  const CliResult r = RunCli({"catalog", "--style", style, "--save-style=" + saved, "-o", out, "--yes", "--rows", "3",
                              "--size=64x48", "--keep-aspect", "--format", "png", "--quality", "77", "--added-text",
                              Utf8(u8"_小"), "--added-text-at", "start", "--title", Utf8(u8"写真"), "--design", "simple", "--pager",
                              "numbers", "--copy-sources", "--page-name", "album", pic},
                             m_scratch.Path());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, out + "/album1.html\n");

  CatalogSettings loaded;
  loaded.saveDirectory = "";
  CGxStyleFile reader;
  reader.SetSettings(&loaded);
  reader.LoadFrom(saved.c_str(), BoxMessages());
  EXPECT_EQ(loaded.columnsPerPage, 2u);
  EXPECT_EQ(loaded.textColor, "#123456");
  EXPECT_EQ(loaded.rowsPerPage, 3u);
  EXPECT_EQ(loaded.sizeMode, 0);
  EXPECT_EQ(loaded.thumbWidth, 64u);
  EXPECT_EQ(loaded.thumbHeight, 48u);
  EXPECT_EQ(loaded.keepAspect, 1);
  EXPECT_EQ(loaded.thumbFormat, 1);
  EXPECT_EQ(loaded.quality, 77u);
  EXPECT_EQ(loaded.addedText, "_小");
  EXPECT_EQ(loaded.addedTextAtEnd, 0);
  EXPECT_EQ(loaded.pageTitle, "写真");
  EXPECT_EQ(loaded.designType, 0);
  EXPECT_EQ(loaded.pagerKind, 2);
  EXPECT_EQ(loaded.copySource, 1);
  EXPECT_EQ(loaded.htmlFileTitle, "album");
  EXPECT_EQ(loaded.saveDirectory, CString(out.c_str()));
  EXPECT_TRUE(fs::exists(ToNativeName(CString(out.c_str()) + "/_小a.png")));
  EXPECT_TRUE(fs::exists(out + "/a.bmp"));
}

TEST_F(CliCatalogTest, ExitStatusSaysWhetherEveryFileWasWritten) {
  const std::string src = Folder("src");
  const std::vector<std::string> good = MakeSources(src, 3, false);
  const std::string broken = src + "/broken.png";
  std::ofstream(broken, std::ios::binary) << "not a picture";

  // All written: 0, and the first page on standard output.
  const std::string out = Folder("out");
  CliResult r = RunCli({"catalog", "-o", out, good[0], good[1], good[2]}, m_scratch.Path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, out + "/index1.html\n");
  EXPECT_TRUE(r.err.empty()) << r.err;

  // A file that cannot be used: 1; the others still make the catalog.
  r = RunCli({"catalog", "-o", out, good[0], broken, good[1]}, m_scratch.Path());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("broken.png"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, out + "/index1.html\n");

  // In a folder: a picture that cannot be read is a failure, a file of
  // another type is passed over.
  const std::string folder = Folder("folder");
  MakePicture(folder, "a.bmp", 20, 20);
  std::ofstream(folder + "/notes.txt") << "not listed";
  r = RunCli({"catalog", "-o", out, folder}, m_scratch.Path());
  EXPECT_EQ(r.status, 0) << r.err;
  std::ofstream(folder + "/broken.jpg", std::ios::binary) << "not a picture";
  r = RunCli({"catalog", "-o", out, folder}, m_scratch.Path());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("broken.jpg"), std::string::npos) << r.err;

  // A style file of another program: 2, nothing made.
  const std::string foreign = m_scratch.Path() + "/foreign.gxs";
  std::ofstream(foreign) << "[Settings]\nkey=value\n";
  const std::string none = m_scratch.Path() + "/none";
  r = RunCli({"catalog", "-y", "--style", foreign, "-o", none, good[0]}, m_scratch.Path());
  EXPECT_EQ(r.status, 2);
  EXPECT_FALSE(fs::exists(none));

  // A missing save folder, refused (no terminal, no --yes): 2, nothing made.
  const std::string missing = m_scratch.Path() + "/missing";
  r = RunCli({"catalog", "-o", missing, good[0]}, m_scratch.Path());
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find(Utf8(u8"処理を中止します。")), std::string::npos) << r.err;
  EXPECT_TRUE(r.out.empty());
  EXPECT_FALSE(fs::exists(missing));

  // Nothing to make a catalog of: 2.
  r = RunCli({"catalog", "-o", out, Folder("empty")}, m_scratch.Path());
  EXPECT_EQ(r.status, 2);
}

// The same record and list through the headless wizard and through the
// command line give the same files, byte for byte.
TEST_F(CliCatalogTest, CatalogEqualsTheWizardsByteForByte) {
  const std::string src = Folder("src");
  const std::vector<std::string> sources = MakeSources(src, 30, false);
  const std::string wizardOut = Folder("wizard");
  const std::string cliOut = Folder("cli");

  CatalogSettings record;
  record.pageTitle = "同じ";
  record.ratioDenominator = 3;
  record.pagerKind = 2;
  record.captionImageSize = 1;
  record.copySource = 1;
  CGxStyleFile styleFile;
  styleFile.SetSettings(&record);
  record.saveDirectory = wizardOut.c_str();
  const std::string wizardStyle = m_scratch.Path() + "/wizard.gxs";
  styleFile.SaveTo(wizardStyle.c_str());
  record.saveDirectory = cliOut.c_str();
  const std::string cliStyle = m_scratch.Path() + "/cli.gxs";
  styleFile.SaveTo(cliStyle.c_str());

  CWnd main;
  ASSERT_TRUE(main.CreateEx(0, nullptr, "Glimmerdex", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600), nullptr, 0));
  AfxSetMainWnd(&main);
  CImageFileList list;
  for (const std::string& path : sources) ASSERT_TRUE(list.AddFile(FromNativeName(path)));
  m_host.QueueFiles({CString(wizardStyle.c_str())});
  m_host.QueueDialog([](CWindowDriver& sheet) {
    sheet.Click(CMakeCatalogSheet::kIdLoad);
    sheet.Ok();
  });
  CCatalogCommand command;
  m_host.QueueAnswer(IDNO);  // the browser stays closed
  command.Run(nullptr, &list);
  AfxSetMainWnd(nullptr);
  ASSERT_EQ(m_host.Boxes().size(), 1u);
  EXPECT_EQ(m_host.Boxes()[0].text, "カタログをブラウザで開きますか？");

  std::vector<std::string> args = {"catalog", "--style", cliStyle, "--jobs", "3"};
  args.insert(args.end(), sources.begin(), sources.end());
  const CliResult r = RunCli(args, m_scratch.Path());
  ASSERT_EQ(r.status, 0) << r.err;
  const auto wizardFiles = FolderContents(wizardOut);
  EXPECT_EQ(wizardFiles.size(), 2 * sources.size() + 3);  // copies, thumbnails, two pages, the manifest
  EXPECT_TRUE(wizardFiles == FolderContents(cliOut));
}

// Several workers give the files and the messages of one, in list order,
// also when two rows' thumbnails would share a name.
TEST_F(CliCatalogTest, JobsFourEqualsJobsOne) {
  const std::string src = Folder("src");
  std::vector<std::string> sources = MakeSources(src, 20, true);
  sources.push_back(MakePicture(Folder("other"), "p3.bmp", 50, 30));  // same title as p3.jpeg
  for (bool collide : {false, true}) {
    SCOPED_TRACE(collide ? "with a shared thumbnail name" : "independent rows");
    std::vector<std::string> inputs = sources;
    if (!collide) inputs.pop_back();
    std::map<std::string, std::string> files[2];
    std::string messages[2];
    for (int run = 0; run < 2; ++run) {
      const std::string out = m_scratch.Path() + "/out" + std::to_string(collide) + std::to_string(run);
      std::vector<std::string> args = {"catalog", "--yes", "--copy-sources", "-o", out, "--jobs", run == 0 ? "1" : "4"};
      args.insert(args.end(), inputs.begin(), inputs.end());
      const CliResult r = RunCli(args, m_scratch.Path());
      EXPECT_EQ(r.status, 1) << r.err;  // the broken file
      files[run] = FolderContents(out);
      messages[run] = r.err;
      // The out folder's name differs between the runs; the rest must not.
      for (size_t at = messages[run].find(out); at != std::string::npos; at = messages[run].find(out)) {
        messages[run].replace(at, out.size(), "OUT");
      }
    }
    EXPECT_GT(files[0].size(), 30u);
    EXPECT_TRUE(files[0] == files[1]);
    EXPECT_EQ(messages[0], messages[1]);
    EXPECT_NE(messages[0].find("broken.png"), std::string::npos) << messages[0];
  }
}

// The catalog's move (copy and delete) of two pictures of one name from
// different folders: each gets its own copy and thumbnail, its cell links
// them, and each source is deleted once its own copy is there; one job or
// four, the same files.
TEST_F(CliCatalogTest, MoveOfTwoPicturesOfOneNameKeepsBoth) {
  std::map<std::string, std::string> files[2];
  for (int run = 0; run < 2; ++run) {
    ScratchDir scratch;
    const std::string src = scratch.Path() + "/src";
    fs::create_directories(src + "/sub");
    const std::string first = MakePicture(src, "g.png", 60, 30);
    const std::string second = MakePicture(src + "/sub", "g.png", 30, 60);
    const std::string firstBytes = ReadFileText(first);
    const std::string secondBytes = ReadFileText(second);
    const std::string out = scratch.Path() + "/out";
    fs::create_directories(out);
    const CliResult r = RunCli({"catalog", "-y", "--copy-sources", "--delete-sources", "-o", out, "-j",
                                run == 0 ? "1" : "4", first, second},
                               scratch.Path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;
    EXPECT_FALSE(fs::exists(first));
    EXPECT_FALSE(fs::exists(second));
    EXPECT_EQ(ReadFileText(out + "/g.png"), firstBytes);
    EXPECT_EQ(ReadFileText(out + "/g-2.png"), secondBytes);
    const std::string page = ReadFileText(out + "/index1.html");
    EXPECT_NE(page.find("<A HREF=\"g.png\"><IMG SRC=\"g@.jpeg\" WIDTH=12 HEIGHT=6"), std::string::npos) << page;
    EXPECT_NE(page.find("<A HREF=\"g-2.png\"><IMG SRC=\"g-2@.jpeg\" WIDTH=6 HEIGHT=12"), std::string::npos) << page;
    files[run] = FolderContents(out);
    EXPECT_EQ(files[run].size(), 6u);  // two copies, two thumbnails, the page, the manifest
  }
  EXPECT_TRUE(files[0] == files[1]);
}

// Sources are deleted from the command line only with --delete-sources; a
// style file that asks for it alone gets one notice, and the style saved
// then says what the run did. Deleting without copies is refused.
TEST_F(CliCatalogTest, DeletionOnlyWithDeleteSources) {
  CatalogSettings base;
  base.copySource = 1;
  base.deleteSource = 1;
  CGxStyleFile writer;
  writer.SetSettings(&base);
  const std::string style = m_scratch.Path() + "/delete.gxs";
  writer.SaveTo(style.c_str());
  const std::string notice =
      "The style file asks to delete the pictures; without --delete-sources they are kept.";

  const std::string src = Folder("src");
  const std::string pic = MakePicture(src, "a.bmp", 40, 40);
  const std::string out = Folder("out");
  const std::string saved = m_scratch.Path() + "/saved.gxs";
  CliResult r = RunCli({"catalog", "-y", "--style", style, "--save-style", saved, "-o", out, pic}, m_scratch.Path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, notice + "\n");
  EXPECT_TRUE(fs::exists(pic));
  EXPECT_TRUE(fs::exists(out + "/a.bmp"));
  CatalogSettings loaded;
  CGxStyleFile reader;
  reader.SetSettings(&loaded);
  reader.LoadFrom(saved.c_str(), BoxMessages());
  EXPECT_EQ(loaded.deleteSource, 0);
  EXPECT_EQ(loaded.copySource, 1);

  r = RunCli({"catalog", "-y", "--style", style, "--delete-sources", "-o", out, pic}, m_scratch.Path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.err.empty()) << r.err;
  EXPECT_FALSE(fs::exists(pic));
  EXPECT_TRUE(fs::exists(out + "/a.bmp"));

  // Without copies the pages would link the deleted files: a usage error.
  const std::string kept = MakePicture(src, "b.bmp", 40, 40);
  const std::string none = m_scratch.Path() + "/none";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"catalog", "-y", "--delete-sources", "-o", none, kept},
        std::vector<std::string>{"catalog", "-y", "--style", style, "--no-copy-sources", "--delete-sources", "-o",
                                 none, kept}}) {
    r = RunCli(args, m_scratch.Path());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--copy-sources"), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty());
  }
  EXPECT_TRUE(fs::exists(kept));
  EXPECT_FALSE(fs::exists(none));
}

// A copy that failed or a picture that was refused makes the status 1; the
// pages are written all the same, and every cause is on standard error.
TEST_F(CliCatalogTest, FailedOrRefusedCopiesMakeTheStatusOne) {
  const std::string src = Folder("src");
  const std::string big = MakePicture(src, "big.bmp", 200, 100);  // 60 KB
  const std::string small = MakePicture(src, "small.bmp", 20, 10);
  const std::string back = MakePicture(Folder("images"), "back.bmp", 200, 100);
  const std::string key = src + "/key.png";
  std::ofstream(key, std::ios::binary) << "-----BEGIN OPENSSH PRIVATE KEY-----\n";
  struct Case {
    const char* what;
    std::string background;
    unsigned long long sizeLimit;  // 0: none
    std::vector<std::string> causes;
  };
  const Case cases[] = {
      {"a full disk", back, 16 * 1024,
       {Utf8(u8"big.bmp :\nディスクが一杯です。\n元ファイルをコピーできませんでした。"),
        Utf8(u8"back.bmp :\nディスクが一杯です。\nこの画像をコピーできませんでした。")}},
      {"a background that is no picture", key, 0, {Utf8(u8"key.png :\n"), Utf8(u8"この画像はカタログに使いません。")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CatalogSettings base;
    base.backgroundImage = c.background.c_str();
    CGxStyleFile writer;
    writer.SetSettings(&base);
    const std::string style = m_scratch.Path() + "/style.gxs";
    writer.SaveTo(style.c_str());
    const std::string out = m_scratch.Path() + "/out-" + std::to_string(&c - cases);
    const std::vector<std::string> args = {"catalog", "-y", "--copy-sources", "--style", style, "-o", out, big, small};
    CliResult r;
    if (c.sizeLimit != 0) {
      const ScopedFileSizeLimit full(c.sizeLimit);
      r = RunCli(args, m_scratch.Path());
    } else {
      r = RunCli(args, m_scratch.Path());
    }
    EXPECT_EQ(r.status, 1);
    for (const std::string& cause : c.causes) EXPECT_NE(r.err.find(cause), std::string::npos) << r.err;
    EXPECT_EQ(r.out, out + "/index1.html\n");
    EXPECT_TRUE(fs::exists(out + "/small.bmp"));
    EXPECT_TRUE(fs::exists(out + "/big@.jpeg"));
    EXPECT_EQ(ReadFileText(out + "/index1.html").find("BACKGROUND"), std::string::npos);
  }
}

// A picture too small for the ratio fails its row, with every worker
// count alike: its cell links the source without a thumbnail, the pages
// are written, and no thumbnail of a later row is left without its page.
TEST_F(CliCatalogTest, PictureThatCannotBeReducedFailsOnlyItsRow) {
  const std::string src = Folder("src");
  const std::vector<std::string> good = MakeSources(src, 6, false);
  const std::string tiny = MakePicture(src, "tiny.bmp", 2, 2);
  std::map<std::string, std::string> files[2];
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    const std::string out = m_scratch.Path() + "/out" + std::to_string(run);
    std::vector<std::string> args = {"catalog", "--yes", "--columns", "2", "--rows", "2", "-o", out, "--jobs", run == 0 ? "1" : "4",
                                     good[0], good[1], tiny};
    args.insert(args.end(), good.begin() + 2, good.end());
    const CliResult r = RunCli(args, m_scratch.Path());
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out, out + "/index1.html\n");
    EXPECT_NE(r.err.find(tiny + "\n" + Utf8(u8"サイズが０の画像は作成できません。")), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(Utf8(u8"画像の縮小に失敗しました。")), std::string::npos) << r.err;
    files[run] = FolderContents(out);
    EXPECT_EQ(files[run].count("tiny@.jpeg"), 0u);
    EXPECT_EQ(files[run].size(), good.size() + 3);  // the thumbnails, two pages and the manifest
    const std::string page = files[run]["index1.html"];
    EXPECT_NE(page.find("tiny.bmp</A>"), std::string::npos) << page;
  }
  EXPECT_TRUE(files[0] == files[1]);
}
// The warnings and failures of rows made by several workers come in
// between one another: each starts with its picture's path, at one worker
// as at four (a text that names its file already is left as it is).
TEST_F(CliCatalogTest, EveryRowsWarningStartsWithItsPicture) {
  const std::string src = Folder("src");
  std::vector<std::string> args = {"catalog", "--yes", "-o", m_scratch.Path() + "/out", "--jobs", "1"};
  std::vector<std::string> cut;
  for (int i = 0; i < 6; ++i) {
    const std::string whole = MakePicture(src, "p" + std::to_string(i) + ".jpg", 64 + i, 48);
    args.push_back(whole);
    if (i % 2) continue;
    const std::string bytes = ReadFileText(whole);
    cut.push_back(src + "/cut" + std::to_string(i) + ".jpg");
    WriteBytes(cut.back(), std::vector<unsigned char>(bytes.begin(), bytes.begin() + bytes.size() / 2));
    args.push_back(cut.back());
  }
  for (const char* jobs : {"1", "4"}) {
    SCOPED_TRACE(jobs);
    args[5] = jobs;
    const CliResult r = RunCli(args, m_scratch.Path());
    EXPECT_EQ(r.status, 0) << r.err;  // a warning is no failure
    std::vector<std::string> warned;
    for (const std::string& line : Lines(r.err)) {
      if (line.find("JPEG Library Error") == std::string::npos) continue;
      const size_t colon = line.find(": ");
      warned.push_back(line.substr(0, colon));
    }
    std::sort(warned.begin(), warned.end());
    EXPECT_EQ(warned, cut) << r.err;
  }
}

// --memory takes a whole number of bytes, or of K, M or G; the pictures
// made under any budget are those of one worker, the header bomb among
// them (it claims 3000 x 3000 and needs more than the smaller budgets).
TEST_F(CliCatalogTest, MemoryBudgetChangesNoByte) {
  const std::string src = Folder("src");
  std::vector<std::string> sources = MakeSources(src, 8, false);
  WriteBytes(src + "/bomb.jpg", MakeJpeg({16, 16, 3, true, false, 3000, 3000}));
  sources.insert(sources.begin() + 3, src + "/bomb.jpg");
  for (const char* refused : {"0", "12X", "1.5G", "-1", "K", "99999999999G", "4 G"}) {
    SCOPED_TRACE(refused);
    const CliResult r = RunCli({"catalog", "-o", Folder("refused"), "--memory", refused, sources[0]}, m_scratch.Path());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--memory"), std::string::npos) << r.err;
  }
  std::map<std::string, std::string> reference;
  CliResult first;
  for (const char* memory : {"", "1", "64k", "20M", "2G"}) {
    SCOPED_TRACE(memory);
    const std::string out = m_scratch.Path() + "/out" + memory;
    std::vector<std::string> args = {"catalog", "--yes", "-o", out, "--jobs", *memory ? "4" : "1"};
    if (*memory) args.insert(args.end(), {"--memory", memory});
    args.insert(args.end(), sources.begin(), sources.end());
    CliResult r = RunCli(args, m_scratch.Path());
    const std::map<std::string, std::string> files = FolderContents(out);
    for (size_t at = r.err.find(out); at != std::string::npos; at = r.err.find(out)) r.err.replace(at, out.size(), "OUT");
    if (!*memory) {
      reference = files;
      first = r;
      EXPECT_EQ(files.size(), sources.size() + 2);  // with the manifest
      continue;
    }
    EXPECT_EQ(r.status, first.status);
    EXPECT_EQ(r.err, first.err);
    EXPECT_TRUE(files == reference);
  }
}
}  // namespace
