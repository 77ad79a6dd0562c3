// What --help tells a new user: the defaults of the catalog's layout and
// thumbnails, and that the pages link the pictures where they lie unless
// they are copied.
#include <gtest/gtest.h>

#include <string>

#include "tests/glimmerdex/cli/CliTestSupport.h"

namespace {

class CliHelpTest : public CliTest {};

TEST_F(CliHelpTest, CatalogHelpShowsTheDefaultsAndHowPicturesAreLinked) {
  const CliResult r = RunCli({"catalog", "--help"}, m_scratch.Path());
  ASSERT_EQ(r.status, 0);
  // The help's own line breaks and indents fall between words.
  std::string text;
  for (const char c : r.out) {
    const bool blank = c == ' ' || c == '\n';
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
    EXPECT_NE(r.out.find("--auto-orient"), std::string::npos) << command;
    EXPECT_NE(r.out.find("(default jpeg)"), std::string::npos) << command;
  }
}

}  // namespace
