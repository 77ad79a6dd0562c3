// What --help tells a new user: the defaults of the catalog's layout and
// thumbnails, and that the pages link the pictures where they lie unless
// they are copied; in Japanese under a Japanese locale.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/glimmerdex/cli/CliTestSupport.h"

namespace {

// Adds nothing to CliTest but a suite name of its own. These tests set no locale, whereas
// CliLanguageTest below makes one and passes it to each run.
class CliHelpTest : public CliTest {};

TEST_F(CliHelpTest, CatalogHelpShowsTheDefaultsAndHowPicturesAreLinked) {
  const CliResult r = RunCli({"catalog", "--help"}, m_scratch.Path());
  ASSERT_EQ(r.status, 0);
  // The help's own line breaks and indents fall between words.
  std::string text;
  // Folds each run of spaces and line breaks into one space and drops those at the start, so
  // "default\n      5" becomes "default 5" and a phrase is found wherever the help wraps it. The
  // phrases below must therefore be written with single spaces.
  for (const char c : r.out) {
    const bool blank = c == ' ' || c == '\n';
    // The test for empty comes first because back() on an empty string is undefined.
    if (!blank || (!text.empty() && text.back() != ' ')) text += blank ? ' ' : c;
  }
  for (const char* shown : {"Thumbnails per row (1-999, default 5)", "Rows per page (1-999, default 5)",
                            "the ratio N/D (default 1/5)", "instead of the ratio", "Thumbnail format (default jpeg)",
                            "JPEG quality (1-100, default 90)", "(default @)", "(default index)", "(default table)",
                            "/Glimmerdex/)", "pictures are copied into the save folder only with --copy-sources",
                            "each page links the picture where it lies", "--auto-orient",
                            "its head text is HTML, written into every page's head as it stands",
                            "text in the modern design, HTML as typed in the classic ones"}) {
    EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << r.out;
  }
}

TEST_F(CliHelpTest, BatchHelpShowsTheOrientationChoice) {
  for (const char* command : {"reduce", "convert"}) {
    const CliResult r = RunCli({command, "--help"}, m_scratch.Path());
    ASSERT_EQ(r.status, 0);
    // Searched in the raw output, unlike the catalog's help above, so a line break inside
    // "(default jpeg)" would fail the test.
    EXPECT_NE(r.out.find("--auto-orient"), std::string::npos) << command;
    EXPECT_NE(r.out.find("(default jpeg)"), std::string::npos) << command;
  }
}


// The help and the command line's own notes in the user's language: the
// Japanese locale is made for the test (a bare system has only C, C.UTF-8
// and POSIX), the catalog is the build tree's.
class CliLanguageTest : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    const std::string localedef = FindOnPath("localedef");
    // A skip in SetUp returns at once and keeps the test's body from running, so no test sees an
    // empty m_locales.
    if (localedef.empty()) GTEST_SKIP() << "localedef is missing (package locales): no Japanese locale to test with";
    m_locales = Folder("locales");
    // The slash in the output path makes localedef write a folder there instead of adding to the
    // system's locale archive. The folder's name is the one LANG and LC_ALL ask for.
    const CliResult made =
        RunProgram(localedef, {"-i", "ja_JP", "-f", "UTF-8", m_locales + "/ja_JP.UTF-8"}, m_scratch.Path());
    if (made.status != 0) GTEST_SKIP() << "localedef could not make ja_JP.UTF-8 (locale sources missing?): " << made.err;
  }
  // The environment is taken by value, so adding to it leaves the caller's table of cases as it
  // was.
  CliResult Run(std::vector<std::string> environment, const std::vector<std::string>& args) {
    // The C library looks for locales under LOCPATH; without it the one made in SetUp would not be
    // found.
    environment.push_back("LOCPATH=" + m_locales);
    return RunCliWith(environment, args, m_scratch.Path());
  }
  std::string m_locales;
};

TEST_F(CliLanguageTest, HelpFollowsTheLocaleOfMessages) {
  const std::string japanese = Utf8(u8"使い方: glimmerdex-cli catalog [オプション] PATH...");
  const std::string english = "Usage: glimmerdex-cli catalog [OPTIONS] PATH...";
  // The cases follow the usual precedence: LC_ALL over LC_MESSAGES over LANG. So
  // LC_MESSAGES=ja_JP.UTF-8 wins over LANG=C, while LC_ALL=C wins over a Japanese LANG.
  const struct {
    std::vector<std::string> environment;
    // Must stay a reference: the loop tells the language by comparing this address with that of
    // japanese. With a copy the comparison would never hold, and Japanese runs would be searched
    // for the English row.
    const std::string& usage;
  } cases[] = {
      {{"LC_ALL", "LANG=ja_JP.UTF-8"}, japanese},
      {{"LC_ALL=ja_JP.UTF-8"}, japanese},
      {{"LC_ALL", "LANG=C", "LC_MESSAGES=ja_JP.UTF-8"}, japanese},
      {{"LC_ALL", "LANG=C"}, english},
      {{"LC_ALL=C", "LANG=ja_JP.UTF-8"}, english},
      {{"LC_ALL", "LANG=de_DE.UTF-8"}, english},  // a locale the catalog has no language for
  };
  for (const auto& c : cases) {
    const CliResult r = Run(c.environment, {"catalog", "--help"});
    const std::string where = ::testing::PrintToString(c.environment);
    ASSERT_EQ(r.status, 0) << where << r.err;
    EXPECT_NE(r.out.find(c.usage), std::string::npos) << where << "\n" << r.out;
    // A row of the settings' table, with its range and default.
    const std::string row = &c.usage == &japanese ? Utf8(u8"1 行の縮小画像の数（1-999、既定値 5）")
                                                  : std::string("Thumbnails per row (1-999, default 5)");
    EXPECT_NE(r.out.find(row), std::string::npos) << where << "\n" << r.out;
  }
}

TEST_F(CliLanguageTest, EveryCommandsHelpIsJapaneseAndAligned) {
  for (const char* command : {"", "info", "samples", "catalog", "reduce", "convert"}) {
    std::vector<std::string> args = {"--help"};
    // The empty name stands for the program's own help and gives just {"--help"}; "info" gives
    // {"info", "--help"}.
    if (*command) args.insert(args.begin(), command);
    const CliResult r = Run({"LC_ALL", "LANG=ja_JP.UTF-8"}, args);
    ASSERT_EQ(r.status, 0) << command << r.err;
    EXPECT_NE(r.out.find(Utf8(u8"  -h,--help                   このヘルプを表示して終了します")), std::string::npos)
        << command << "\n" << r.out;
    EXPECT_EQ(r.out.find("Options:"), std::string::npos) << command << "\n" << r.out;
    // Compared as std::string because != on two const char* would compare addresses, not text.
    if (std::string(command) != "info" && std::string(command) != "samples") {
      EXPECT_NE(r.out.find(Utf8(u8"終了ステータス:\n  0    すべての行を書き出した")), std::string::npos)
          << command << "\n" << r.out;
    }
    EXPECT_EQ(r.out.find("Print "), std::string::npos) << command << "\n" << r.out;
  }
  // A required argument's translated mark leaves its description in the
  // column of the others.
  const CliResult r = Run({"LC_ALL", "LANG=ja_JP.UTF-8"}, {"info", "--help"});
  // Kanji are two columns wide: the mark ends at column 15 and 15 spaces bring the description to
  // column 30, where that of -h,--help starts after 11 characters and 19 spaces.
  EXPECT_NE(r.out.find(Utf8(u8"  PATH ... 必須               画像ファイルとフォルダ\n")), std::string::npos) << r.out;

  const std::string desktop = (std::filesystem::path(CliPath()).parent_path() / "glimmerdex").string();
  // The desktop program is checked only where it lies beside the command line's and can be
  // executed; otherwise this part passes without a word.
  if (::access(desktop.c_str(), X_OK) == 0) {
    // Run() starts only the command line program, so LOCPATH is added by hand here. LANGUAGE is
    // listed because gettext prefers it to LANG when choosing a translation.
    const CliResult shown = RunProgram(desktop, {"--help"}, m_scratch.Path(), 60,
                                       {"LC_ALL", "LANGUAGE", "LANG=ja_JP.UTF-8", "LOCPATH=" + m_locales});
    EXPECT_NE(shown.out.find(Utf8(u8"使い方: glimmerdex [オプション] [PATH...]")), std::string::npos) << shown.out;
  }
}

TEST_F(CliLanguageTest, OwnNotesAreTranslatedAndTheProgramsMessagesStayJapanese) {
  const std::string missing = m_scratch.Path() + "/missing";
  // Expected unchanged in both runs below, under LANG=C too; only the note about having no
  // pictures follows the locale.
  const std::string notFound = Utf8(u8"指定されたフォルダ ") + missing + Utf8(u8" は見つかりませんでした。");
  CliResult r = Run({"LC_ALL", "LANG=C"}, {"reduce", "-o", Folder("out"), missing});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find(notFound), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("There are no pictures to work on."), std::string::npos) << r.err;

  r = Run({"LC_ALL", "LANG=ja_JP.UTF-8"}, {"reduce", "-o", Folder("out"), missing});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find(notFound), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(Utf8(u8"処理する画像がありません。")), std::string::npos) << r.err;
}

}  // namespace
