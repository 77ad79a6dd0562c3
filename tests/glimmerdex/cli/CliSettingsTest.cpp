// The settings on the command line as the schema makes them: the help
// names each value and its range instead of the parser's types, and says
// defaults that depend on the user in words; a style file's value outside
// its range ends the run before anything is made.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/CString.h"
#include "tests/glimmerdex/cli/CliTestSupport.h"

namespace {
namespace fs = std::filesystem;

class CliSettingsTest : public CliTest {};

// Runs the help of all three commands and looks for plain substrings in its output. The first list
// holds spellings that must be absent, the rest wording that must be there.
TEST_F(CliSettingsTest, HelpNamesValuesAndRangesAndNoTypes) {
  for (const char* command : {"catalog", "reduce", "convert"}) {
    const CliResult r = RunCli({command, "--help"}, m_scratch.Path());
    ASSERT_EQ(r.status, 0) << command;
    for (const char* type : {"UINT", "INT:", "TEXT:", "{false}", "in [", "Excludes:"}) {
      EXPECT_EQ(r.out.find(type), std::string::npos) << command << " shows " << type << "\n" << r.out;
    }
    // The space that ends these needles closes the value's name: "--quality NUM" would not match
    // "--quality N ".
    EXPECT_NE(r.out.find("--quality N "), std::string::npos) << command;
    EXPECT_NE(r.out.find("(1-100, default 90)"), std::string::npos) << command;
    EXPECT_NE(r.out.find("--format bmp|png|jpeg|jpg "), std::string::npos) << command;
    EXPECT_NE(r.out.find("-o,--output DIR "), std::string::npos) << command;
  }
  const CliResult catalog = RunCli({"catalog", "--help"}, m_scratch.Path());
  EXPECT_NE(catalog.out.find("--columns N "), std::string::npos);
  EXPECT_NE(catalog.out.find("--design simple|table|modern "), std::string::npos);
  EXPECT_NE(catalog.out.find("--keep-aspect,--no-keep-aspect "), std::string::npos);
  // The save folder's default is said in words, whoever runs the program.
  EXPECT_NE(catalog.out.find("the XDG documents folder, such as ~/Documents/Glimmerdex/"), std::string::npos)
      << catalog.out;
  // With HOME unset or empty the check is left out: an empty one would make the needle "/", which
  // the help's own "~/Documents/Glimmerdex/" contains.
  const char* home = std::getenv("HOME");
  if (home && *home) EXPECT_EQ(catalog.out.find(std::string(home) + "/"), std::string::npos) << catalog.out;

  for (const char* command : {"reduce", "convert"}) {
    const CliResult r = RunCli({command, "--help"}, m_scratch.Path());
    EXPECT_NE(r.out.find("needed unless --same-folder"), std::string::npos) << command << "\n" << r.out;
    EXPECT_NE(r.out.find("go into -o DIR or, with --same-folder"), std::string::npos) << command;
  }
}

// Both ways in must end with status 2. All four runs share one save folder, so the check at the
// end covers each of them.
TEST_F(CliSettingsTest, NumbersOutsideTheirRangeAreRefusedAlikeOnTheCommandLineAndInAStyleFile) {
  const std::string pic = MakePicture(Folder("src"), "a.png", 40, 30);
  const std::string out = m_scratch.Path() + "/out";
  // Each row spoils one option and keeps the rest usable. The options stand at args[1] and
  // args[2], which name the row when it fails.
  for (const std::vector<std::string>& args : {
           std::vector<std::string>{"catalog", "--columns", "1000", "-o", out, pic},
           std::vector<std::string>{"catalog", "--size", "10000x5", "-o", out, pic},
           std::vector<std::string>{"catalog", "--design", "fancy", "-o", out, pic},
       }) {
    const CliResult r = RunCli(args, m_scratch.Path());
    EXPECT_EQ(r.status, 2) << args[1] << " " << args[2];
  }

  // The stream is a temporary, so the file is flushed and closed at the end of the statement,
  // before the program reads it.
  const std::string style = m_scratch.Path() + "/wide.gxs";
  std::ofstream(style, std::ios::binary) << "Glimmerdex Style File\r\nVersion=0.92\r\n[Magnify]\r\n"
                                         << CString("圧縮率=80\r\n1ページ当たりの数横=5000\r\n").Str();
  const CliResult r = RunCli({"catalog", "-y", "--style", style, "-o", out, pic}, m_scratch.Path());
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find(style + Utf8(u8" の 5 行目の 1ページ当たりの数横=5000 は範囲 1 - 999 の外なので")),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(fs::exists(out));
}
}  // namespace
