// glimmerdex-cli reduce and convert, run as a user runs them: usage errors,
// the same files as the list view's batch commands with the same settings,
// the paths printed and the exit statuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "glimmerdex/commands/BatchCommands.h"
#include "glimmerdex/engine/ImageFileList.h"
#include "pixora/image/PxImage.h"
#include "platform/files/NativeName.h"
#include "platform/ui/MessageBox.h"
#include "tests/glimmerdex/cli/CliTestSupport.h"
#include "tests/support/ColourFixture.h"
#include "tests/support/TestSupport.h"

namespace {
namespace fs = std::filesystem;

class CliBatchTest : public CliTest {
 protected:
  // The list view's command over sources, with the progress window under
  // a main window as on the desktop.
  template <typename Run>
  void RunOnDesktop(const std::vector<std::string>& sources, Run run) {
    CWnd main;
    ASSERT_TRUE(main.CreateEx(0, nullptr, "Glimmerdex", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600), nullptr, 0));
    AfxSetMainWnd(&main);
    CImageFileList list;
    for (const std::string& path : sources) list.AddFile(FromNativeName(path));
    run(&list);
    AfxSetMainWnd(nullptr);
  }
};

TEST_F(CliBatchTest, BadUsageExitsWithTwoAndSaysWhy) {
  const std::string pic = MakePicture(Folder("src"), "a.bmp", 20, 20);
  const std::string out = Folder("out");
  const std::vector<std::vector<std::string>> cases = {
      {"reduce", pic},                                  // neither a folder nor --same-folder
      {"convert", pic},
      {"reduce", "-o", out, "--ratio", "1000/1", pic},  // the dialog's range is 1 to 999
      {"reduce", "-o", out, "--size", "0x60", pic},
      {"reduce", "-o", out, "--size", "80x60", "--ratio", "1/5", pic},
      {"reduce", "-o", out, "--quality", "0", pic},
      {"convert", "-o", out, "--crop", "1,2,3", pic},
      {"convert", "-o", out, "--crop", "1,2,3,10000", pic},
      {"convert", "-o", out, "--format", "gif", pic},
      {"convert", "-o", out, "--affix-at", "middle", pic},
  };
  for (const auto& args : cases) {
    std::string line;
    for (const auto& a : args) line += a + " ";
    SCOPED_TRACE(line);
    const CliResult r = RunCli(args, m_scratch.Path());
    EXPECT_EQ(r.status, 2);
    EXPECT_FALSE(r.err.empty());
  }
  EXPECT_TRUE(fs::is_empty(out));
  EXPECT_NE(RunCli({"reduce", pic}, m_scratch.Path()).err.find(Utf8(u8"保存するディレクトリが指定されていません。")),
            std::string::npos);
}

TEST_F(CliBatchTest, ReduceWritesWhatTheListViewWrites) {
  const std::vector<std::string> sources = MakeSources(Folder("src"), 9, false);
  const std::string desktopOut = Folder("desktop");
  const std::string cliOut = Folder("cli");
  RunOnDesktop(sources, [&](CImageFileList* list) {
    CBatchReduceCommand command;
    ReduceSettings& s = command.Settings();
    s.folder = desktopOut.c_str();
    s.format = 1;
    s.numerator = 1;  // 2 / 6 as the dialog leaves it
    s.denominator = 3;
    s.affix = "_m";
    command.Reduce(list);
  });
  EXPECT_TRUE(m_host.Boxes().empty());

  std::vector<std::string> args = {"reduce", "-o", cliOut, "--format", "png", "--ratio", "2/6", "--affix", "_m", "-j", "3"};
  args.insert(args.end(), sources.begin(), sources.end());
  const CliResult r = RunCli(args, m_scratch.Path());
  ASSERT_EQ(r.status, 0) << r.err;
  const auto desktopFiles = FolderContents(desktopOut);
  EXPECT_EQ(desktopFiles.size(), sources.size());
  EXPECT_TRUE(desktopFiles == FolderContents(cliOut));
  // One line per result, in list order, naming the files written.
  const std::vector<std::string> printed = Lines(r.out);
  ASSERT_EQ(printed.size(), sources.size());
  for (size_t i = 0; i < sources.size(); ++i) {
    EXPECT_EQ(printed[i], cliOut + "/" + fs::path(sources[i]).stem().string() + "_m.png");
  }
  CPxImage back;
  ASSERT_TRUE(back.ReadFile(printed[0].c_str()));
  EXPECT_EQ(back.GetPict()->GetSize(), CSize((30 + 37 * 0) / 3, 20 / 3));
}

// Reductions are turned to sRGB by the picture's profile; with
// --no-colour-profile the stored values are reduced, as for the same
// picture without its profile.
TEST_F(CliBatchTest, NoColourProfileReducesTheStoredValues) {
  const std::string src = Folder("src");
  const ColourBytes photo = PhotoLikeBgr(60, 40);
  WriteBytes(src + "/adobe.jpg", EncodeJpeg(photo, 60, 40, 95, AdobeRgbProfileBytes()));
  WriteBytes(src + "/plain.jpg", EncodeJpeg(photo, 60, 40, 95, ColourBytes()));
  auto reduce = [&](const char* name, bool managed) {
    const std::string out = Folder((std::string("out-") + name + (managed ? "-on" : "-off")).c_str());
    std::vector<std::string> args = {"reduce", "-q", "--format", "png", "-o", out, src + "/" + name + ".jpg"};
    if (!managed) args.insert(args.begin() + 1, "--no-colour-profile");
    const CliResult r = RunCli(args, m_scratch.Path());
    EXPECT_EQ(r.status, 0) << r.err;
    return ReadBytes(out + "/" + name + ".png");
  };
  const std::vector<unsigned char> stored = reduce("plain", true);
  ASSERT_FALSE(stored.empty());
  EXPECT_EQ(reduce("adobe", false), stored);
  EXPECT_NE(reduce("adobe", true), stored);
}

TEST_F(CliBatchTest, ConvertWritesWhatTheListViewWrites) {
  const std::vector<std::string> sources = MakeSources(Folder("src"), 7, false);
  const std::string desktopOut = Folder("desktop");
  const std::string cliOut = Folder("cli");
  RunOnDesktop(sources, [&](CImageFileList* list) {
    CBatchConvertCommand command;
    ConvertSettings& s = command.Settings();
    s.folder = desktopOut.c_str();
    s.format = 0;
    s.affix = "c_";
    s.crop = 1;
    s.cropLeft = 3;
    s.cropTop = 2;
    s.cropRight = 25;
    s.cropBottom = 17;
    command.Convert(list);
  });
  EXPECT_TRUE(m_host.Boxes().empty());

  std::vector<std::string> args = {"convert", "-o", cliOut, "--format", "bmp", "--affix", "c_", "--crop", "3,2,25,17"};
  args.insert(args.end(), sources.begin(), sources.end());
  const CliResult r = RunCli(args, m_scratch.Path());
  ASSERT_EQ(r.status, 0) << r.err;
  const auto desktopFiles = FolderContents(desktopOut);
  EXPECT_EQ(desktopFiles.size(), sources.size());
  EXPECT_TRUE(desktopFiles == FolderContents(cliOut));
  ASSERT_EQ(Lines(r.out).size(), sources.size());
  CPxImage back;
  ASSERT_TRUE(back.ReadFile(Lines(r.out)[0].c_str()));
  EXPECT_EQ(back.GetPict()->GetSize(), CSize(22, 15));
}

// Several conversions at once write, print and say what one at a time
// does, in list order: a source listed twice (deleted by its first row, so
// the second cannot read it) and palettes the pictures cannot all take.
TEST_F(CliBatchTest, ConvertWithJobsDoesWhatOneJobDoes) {
  CliResult results[2];
  std::map<std::string, std::string> files[2];
  const char* jobs[2] = {"1", "4"};
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(jobs[run]);
    const std::string src = Folder(("src" + std::to_string(run)).c_str());
    const std::string out = Folder(("out" + std::to_string(run)).c_str());
    std::vector<std::string> sources = MakeSources(src, 9, false);
    sources.insert(sources.begin() + 1, sources[0]);
    std::vector<std::string> args = {"convert", "-o", out, "--format", "png", "--index8", "--delete-sources",
                                     "--jobs", jobs[run]};
    args.insert(args.end(), sources.begin(), sources.end());
    results[run] = RunCli(args, m_scratch.Path());
    files[run] = FolderContents(out);
    for (std::string* text : {&results[run].out, &results[run].err}) {
      for (const std::string& folder : {src, out}) {
        for (size_t at = text->find(folder); at != std::string::npos; at = text->find(folder)) {
          text->replace(at, folder.size(), "FOLDER");
        }
      }
    }
  }
  EXPECT_EQ(results[0].status, 1);
  EXPECT_FALSE(results[0].err.empty());
  EXPECT_EQ(files[0].size(), 9u);
  EXPECT_EQ(results[1].status, results[0].status);
  EXPECT_EQ(results[1].out, results[0].out);
  EXPECT_EQ(results[1].err, results[0].err);
  EXPECT_TRUE(files[1] == files[0]);
}

TEST_F(CliBatchTest, ExitStatusSaysWhetherEveryFileWasDone) {
  const std::vector<std::string> sources = MakeSources(Folder("src"), 4, true);  // one broken file
  const std::string out = m_scratch.Path() + "/new";

  // A folder that does not exist is refused with --no: nothing is made.
  std::vector<std::string> args = {"reduce", "-o", out, "--no"};
  args.insert(args.end(), sources.begin(), sources.end());
  CliResult r = RunCli(args, m_scratch.Path());
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find(Utf8(u8"処理を中止します。")), std::string::npos);
  EXPECT_FALSE(fs::exists(out));

  // With --yes it is made; the broken file, which cannot join the list,
  // fails alone, with one message naming it and the cause.
  args[3] = "--yes";
  r = RunCli(args, m_scratch.Path());
  EXPECT_EQ(r.status, 1);
  const std::string broken = "Pixora Error: " + m_scratch.Path() + "/src/broken.png\n";
  EXPECT_NE(r.err.find(broken), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("broken.png", r.err.find(broken) + broken.size()), std::string::npos) << r.err;
  EXPECT_EQ(Lines(r.out).size(), sources.size() - 1);

  // A palette the pictures' colours do not fit leaves them written at 24
  // bits: no failure, and one line for the run in place of a box for each.
  for (const std::vector<std::string>& pictures :
       {std::vector<std::string>{sources[0]}, std::vector<std::string>{sources[0], sources[1]}}) {
    args = {"convert", "-o", out, "--format", "png", "--index8"};
    args.insert(args.end(), pictures.begin(), pictures.end());
    r = RunCli(args, m_scratch.Path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Lines(r.out).size(), pictures.size());
    const std::string line = pictures.size() == 1
                                 ? "1 picture has more colours than the palette holds and was written at 24 bits"
                                 : "2 pictures have more colours than the palette holds and were written at 24 bits";
    EXPECT_EQ(Lines(r.err), std::vector<std::string>{line});
    const CliResult info = RunCli({"info", out + "/p0.png"}, m_scratch.Path());
    EXPECT_NE(info.out.find("24 bpp"), std::string::npos) << info.out;
  }
  args = {"convert", "-o", out, "--format", "png", sources[0]};
  r = RunCli(args, m_scratch.Path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
}

// Two sources whose results share a name, with deletion: each gets its
// own result (the later one numbered), each path is printed once, and each
// source is deleted only because its own result is there; the names do
// not depend on the number of jobs, and the list view gives the same.
TEST_F(CliBatchTest, SourcesOfOneResultNameKeepTheirOwnResults) {
  struct Case {
    const char* what;
    std::vector<std::string> options;
  };
  const Case cases[] = {
      {"reduce, one job", {"reduce", "-j", "1"}},
      {"reduce, four jobs", {"reduce", "-j", "4"}},
      {"convert", {"convert"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir scratch;
    const std::string src = scratch.Path() + "/s";
    const std::string out = scratch.Path() + "/out";
    fs::create_directories(src);
    fs::create_directories(out);
    const std::vector<std::string> sources = {MakePicture(src, "a.png", 50, 20), MakePicture(src, "a.jpg", 20, 50),
                                              MakePicture(src, "b.bmp", 30, 30)};
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"-y", "-o", out, "--delete-sources"});
    args.insert(args.end(), sources.begin(), sources.end());
    const CliResult r = RunCli(args, scratch.Path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;
    EXPECT_EQ(Lines(r.out), (std::vector<std::string>{out + "/a.jpeg", out + "/a-2.jpeg", out + "/b.jpeg"}));
    CPxImage first;
    CPxImage second;
    ASSERT_TRUE(first.ReadFile((out + "/a.jpeg").c_str()));
    ASSERT_TRUE(second.ReadFile((out + "/a-2.jpeg").c_str()));
    EXPECT_GT(first.GetPict()->GetSize().cx, first.GetPict()->GetSize().cy);  // from a.png
    EXPECT_LT(second.GetPict()->GetSize().cx, second.GetPict()->GetSize().cy);  // from a.jpg
    EXPECT_TRUE(fs::is_empty(src));
  }

  const std::string src = Folder("src");
  const std::vector<std::string> sources = {MakePicture(src, "a.png", 50, 20), MakePicture(src, "a.jpg", 20, 50)};
  const std::string desktopOut = Folder("desktop");
  RunOnDesktop(sources, [&](CImageFileList* list) {
    CBatchReduceCommand command;
    command.Settings().folder = desktopOut.c_str();
    command.Reduce(list);
  });
  const std::string cliOut = Folder("cli");
  std::vector<std::string> args = {"reduce", "-o", cliOut, "-j", "2"};
  args.insert(args.end(), sources.begin(), sources.end());
  ASSERT_EQ(RunCli(args, m_scratch.Path()).status, 0);
  EXPECT_EQ(FolderContents(desktopOut).size(), 2u);
  EXPECT_TRUE(FolderContents(desktopOut) == FolderContents(cliOut));
}

// A question answered Yes is no failure; a No that leaves the row
// unwritten is. A palette picture asks before it is written as JPEG.
TEST_F(CliBatchTest, QuestionAnsweredYesIsNoFailure) {
  const std::string src = Folder("src");
  const std::string palette = src + "/palette.png";
  {
    RGBQUAD colours[256] = {};
    for (int i = 0; i < 256; ++i) colours[i] = RGBQUAD{static_cast<BYTE>(i), 0, static_cast<BYTE>(255 - i), 0};
    auto* pict = new CPxPict;
    pict->Create(16, 16, 8, PictTypeIndex, colours);
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) pict->GetLineArray()[y][x] = static_cast<BYTE>(16 * y + x);
    }
    CPxImage image;
    image.SetPict(pict);
    ASSERT_EQ(image.WriteFile(palette.c_str()), 1);
  }
  const std::string out = Folder("out");
  CliResult r = RunCli({"convert", "-y", "-o", out, palette}, m_scratch.Path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find(Utf8(u8"RGB 24bpp画像に変換してもいいですか？")), std::string::npos) << r.err;
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{out + "/palette.jpeg"}));

  fs::remove(out + "/palette.jpeg");
  r = RunCli({"convert", "-n", "-o", out, palette}, m_scratch.Path());
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.out.empty());
  EXPECT_FALSE(fs::exists(out + "/palette.jpeg"));
}

TEST_F(CliBatchTest, HelpListsTheExitStatuses) {
  for (const char* command : {"catalog", "reduce", "convert"}) {
    SCOPED_TRACE(command);
    const CliResult r = RunCli({command, "--help"}, m_scratch.Path());
    EXPECT_EQ(r.status, 0);
    for (const char* line : {"Exit status:", "  0    every row written", "  1    the run ended and at least one row",
                             "  2    nothing was run: usage error", "  130  stopped by Ctrl+C (129 SIGHUP, 143 SIGTERM"}) {
      EXPECT_NE(r.out.find(line), std::string::npos) << line;
    }
  }
}

// convert asks about a missing folder as reduce does; a row that cannot be
// written stays a plain message and the run goes on to the next file.
TEST_F(CliBatchTest, ConvertOffersToMakeTheFolderAndGoesOnAfterAFailedRow) {
  const std::string src = Folder("src");
  const std::vector<std::string> sources = {MakePicture(src, "a.bmp", 12, 12), MakePicture(src, "b.bmp", 12, 12),
                                            MakePicture(src, "c.bmp", 12, 12)};
  const std::string out = m_scratch.Path() + "/new";
  std::vector<std::string> args = {"convert", "-o", out, "--format", "png", "--no"};
  args.insert(args.end(), sources.begin(), sources.end());
  CliResult r = RunCli(args, m_scratch.Path());
  EXPECT_EQ(r.status, 2);
  EXPECT_FALSE(fs::exists(out));

  fs::create_directories(out + "/b.png");  // b's result cannot be written
  args[5] = "--yes";
  r = RunCli(args, m_scratch.Path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(Lines(r.out).size(), 2u);
  EXPECT_TRUE(fs::is_regular_file(out + "/a.png"));
  EXPECT_TRUE(fs::is_regular_file(out + "/c.png"));
  EXPECT_NE(r.err.find(Utf8(u8"画像の書き込みに失敗しました。")), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find(Utf8(u8"キャンセル")), std::string::npos) << r.err;
}
// --progress=json: standard output holds one JSON object a line for each
// row as it ends, in list order, and nothing else; names are UTF-8 with
// quotes and backslashes escaped; a row whose picture cannot be read says
// so and names no result; the boxes go to standard error.
TEST_F(CliBatchTest, JsonProgressPrintsALineForEachRowAndNothingElse) {
  const std::string src = Folder("src");
  std::vector<std::string> sources = MakeSources(src, 3, false);
  const std::string odd = src + "/" + Utf8(u8"q\"uo\\te 日本.bmp");
  fs::copy_file(sources[0], odd);
  sources.push_back(odd);
  // A picture whose header is whole and whose pixels are cut off.
  const std::string cut = src + "/cut.bmp";
  fs::copy_file(sources[0], cut);
  fs::resize_file(cut, fs::file_size(cut) / 2);
  sources.push_back(cut);
  const std::string out = Folder("out");
  for (const char* jobs : {"1", "3"}) {
    SCOPED_TRACE(jobs);
    fs::remove_all(out);
    std::vector<std::string> args = {"convert", "-y", "-j", jobs, "--progress=json", "-o", out, "--format", "png"};
    args.insert(args.end(), sources.begin(), sources.end());
    const CliResult r = RunCli(args, m_scratch.Path());
    EXPECT_EQ(r.status, 1);
    std::vector<std::string> expected;
    for (size_t row = 0; row < sources.size(); ++row) {
      const std::string name = fs::path(sources[row]).stem().string();
      std::string file;
      for (const char c : sources[row]) {
        if (c == '"' || c == '\\') file += '\\';
        file += c;
      }
      std::string result;
      for (const char c : out + "/" + name + ".png") {
        if (c == '"' || c == '\\') result += '\\';
        result += c;
      }
      const bool failed = row + 1 == sources.size();
      expected.push_back("{\"row\":" + std::to_string(row + 1) + ",\"file\":\"" + file + "\",\"status\":\"" +
                         (failed ? "failed" : "done") + "\",\"results\":[" + (failed ? "" : "\"" + result + "\"") +
                         "]}");
    }
    EXPECT_EQ(Lines(r.out), expected);
    EXPECT_NE(r.err.find("cut.bmp"), std::string::npos) << r.err;
  }

  // The catalog's first page goes to standard error then.
  const std::string catalog = m_scratch.Path() + "/catalog";
  const CliResult r = RunCli({"catalog", "-y", "--progress=json", "-o", catalog, sources[0]}, m_scratch.Path());
  EXPECT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(Lines(r.out).size(), 1u);
  EXPECT_EQ(Lines(r.out)[0].rfind("{\"row\":1,\"file\":", 0), 0u) << r.out;
  EXPECT_NE(r.err.find(catalog + "/index1.html"), std::string::npos) << r.err;
}
}  // namespace
