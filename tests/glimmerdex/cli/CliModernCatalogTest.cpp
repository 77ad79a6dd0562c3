// A catalog in the modern design, made by glimmerdex-cli as a user makes
// it, then read back: every link of every page reaches its file and the
// right picture, an HTML checker finds no error, and a browser loads every
// image and lays the grid out in the set columns on a wide screen and in
// fewer on a phone.
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "glimmerdex/engine/ImageFile.h"
#include "platform/files/NativeName.h"
#include "tests/glimmerdex/cli/CliTestSupport.h"

namespace fs = std::filesystem;

namespace {

class CliModernCatalogTest : public CliTest {
 protected:
  // Thirty pictures of different sizes, with spaces, #, % and Japanese in
  // their names, made into a catalog of 4 x 3 per page (three pages).
  void MakeCatalog() {
    m_sources = Folder("photos");
    const std::vector<std::string> names = {"a b", "#1", "50%", Utf8(u8"写真"), "x&y", "q'uote"};
    for (int i = 0; i < 30; ++i) {
      const std::string name = names[static_cast<size_t>(i) % names.size()] + "-" + std::to_string(i) + ".png";
      MakePicture(m_sources, name, 60 + 5 * i, 40 + 3 * i);
    }
    m_out = m_scratch.Path() + "/out";
    const CliResult run = RunCli({"catalog", "--yes", "--quiet", "--copy-sources", "--design", "modern",
                                  "--columns", "4", "--rows", "3", "--title", Utf8(u8"旅の写真"), "-o", m_out, m_sources},
                                 m_scratch.Path());
    ASSERT_EQ(run.status, 0) << run.err;
  }
  std::vector<fs::path> Pages() const {
    std::vector<fs::path> pages;
    for (const auto& dir : {fs::path(m_out), fs::path(m_out) / "view"}) {
      for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() == ".html") pages.push_back(entry.path());
      }
    }
    return pages;
  }

  std::string m_sources;
  std::string m_out;
};

}  // namespace

TEST_F(CliModernCatalogTest, EveryLinkReachesItsFileAndEveryViewerShowsItsOwnPicture) {
  MakeCatalog();
  const std::vector<fs::path> pages = Pages();
  ASSERT_EQ(pages.size(), 3u + 30u);
  std::set<std::string> viewed;
  for (const fs::path& page : pages) {
    SCOPED_TRACE(page.string());
    const std::string text = ReadFileText(page);
    for (const std::string& link : PagePaths(text)) {
      if (link.empty()) continue;
      EXPECT_TRUE(fs::exists(page.parent_path() / link)) << link;
    }
    if (page.parent_path().filename() != "view") continue;
    // The viewer's picture (no link) is the source its caption names, the
    // one its download link offers, and its thumbnail (the cell's image on
    // the catalog page) was made from it: one fifth of its size.
    std::smatch match;
    ASSERT_TRUE(std::regex_search(text, match, std::regex(R"re(<figure class="picture"><img src="([^"]*)")re")));
    const fs::path picture = page.parent_path() / PercentDecode(HtmlUnescape(match[1].str()));
    ASSERT_TRUE(std::regex_search(text, match, std::regex(R"re(<a href="([^"]*)" download>)re")));
    EXPECT_EQ(page.parent_path() / PercentDecode(HtmlUnescape(match[1].str())), picture);
    ASSERT_TRUE(std::regex_search(text, match, std::regex("<figcaption>([^<]*)</figcaption>")));
    EXPECT_EQ(picture.filename().string(), HtmlUnescape(match[1].str()));
    const std::string thumbnail = page.filename().string().substr(0, page.filename().string().size() - 5);
    const CImageFile full(FromNativeName(picture.string()));
    const CImageFile small(FromNativeName((fs::path(m_out) / thumbnail).string()));
    EXPECT_EQ(small.size.cx, full.size.cx / 5);
    EXPECT_EQ(small.size.cy, full.size.cy / 5);
    viewed.insert(picture.filename().string());
  }
  EXPECT_EQ(viewed.size(), 30u);
}

TEST_F(CliModernCatalogTest, PagesPassTheHtmlChecker) {
  const std::string tidy = FindOnPath("tidy");
  if (tidy.empty()) GTEST_SKIP() << "tidy is not installed: the HTML check is skipped";
  MakeCatalog();
  for (const fs::path& page : Pages()) {
    // 0: clean, 1: warnings only (an older tidy calls loading="lazy"
    // proprietary), 2: errors.
    const CliResult check = RunProgram(tidy, {"-errors", "-quiet", "-utf8", page.string()}, m_scratch.Path());
    EXPECT_GE(check.status, 0) << page;
    EXPECT_LT(check.status, 2) << page << "\n" << check.err;
  }
}

TEST_F(CliModernCatalogTest, BrowserLoadsEveryImageAndNarrowsTheGridOnAPhone) {
  const std::string chromium = Chromium();
  if (chromium.empty()) GTEST_SKIP() << "chromium is not installed (or GX_CHROMIUM not set): the browser check is skipped";
  MakeCatalog();
  // A probe page holds each catalog page twice, 1280 and 390 CSS pixels
  // wide and tall enough that no image waits for a scroll, and writes
  // what it finds into its own document.
  std::string frames;
  for (int page = 1; page <= 3; ++page) {
    for (const int width : {1280, 390}) {
      frames += "<iframe data-width=\"" + std::to_string(width) + "\" src=\"out/index" + std::to_string(page) +
                ".html\" style=\"width:" + std::to_string(width) + "px;height:20000px;border:0\"></iframe>\n";
    }
  }
  const std::string probe = m_scratch.Path() + "/probe.html";
  std::ofstream(probe) << "<!DOCTYPE html><html><body>\n" << frames << R"(<pre id="result">pending</pre>
<script>
function state(frame) {
  var d = frame.contentDocument;
  var images = Array.from(d.images);
  var loaded = images.filter(function (i) { return i.complete && i.naturalWidth > 0; }).length;
  var columns = getComputedStyle(d.querySelector(".catalog")).gridTemplateColumns.split(" ").length;
  return {text: frame.dataset.width + " " + images.length + " " + loaded + " " + columns, done: loaded == images.length};
}
var tries = 0;
function poll() {
  var states = Array.from(document.querySelectorAll("iframe")).map(state);
  var done = states.every(function (s) { return s.done; });
  if (done || ++tries > 100) {
    document.getElementById("result").textContent = "[" + states.map(function (s) { return s.text; }).join("|") + "]";
    return;
  }
  setTimeout(poll, 100);
}
window.addEventListener("load", poll);
</script></body></html>
)";
  const CliResult run =
      RunChromium(chromium, {"--virtual-time-budget=20000", "--dump-dom"}, probe, m_scratch.Path());
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> results = ProbeResults(run.out);
  for (const std::string& line : results) {
    int width = 0, images = 0, loaded = 0, columns = 0;
    std::stringstream(line) >> width >> images >> loaded >> columns;
    SCOPED_TRACE(line);
    EXPECT_GT(images, 0);
    EXPECT_EQ(loaded, images);
    if (width == 1280) {
      EXPECT_EQ(columns, 4);
    } else {
      EXPECT_GE(columns, 1);
      EXPECT_LE(columns, 2);
    }
  }
  EXPECT_EQ(results.size(), 6u) << run.out;
}

// Names as long as a folder holds: a 253-byte kanji name, whose viewer
// page (its thumbnail's name and ".html") would pass 255 bytes, and two
// pictures of one 255-byte name in two folders, whose second copy takes a
// "-2". Every file is made under a name that fits, and every page links it.
TEST_F(CliModernCatalogTest, NamesAsLongAsAFolderHoldsGetEveryFileAndLink) {
  std::string kanji;
  for (int i = 0; i < 83; ++i) kanji += Utf8(u8"画");
  const std::string first = Folder("first");
  const std::string second = Folder("second");
  MakePicture(first, kanji + ".png", 50, 40);              // 253 bytes
  MakePicture(first, kanji + "ab.png", 60, 40);            // 255 bytes
  MakePicture(second, kanji + "ab.png", 70, 40);
  m_out = m_scratch.Path() + "/out";
  const CliResult run = RunCli({"catalog", "--yes", "--quiet", "--copy-sources", "--design", "modern", "-o", m_out,
                                first, second},
                               m_scratch.Path());
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<fs::path> pages = Pages();
  EXPECT_EQ(pages.size(), 1u + 3u);
  std::set<std::string> linked;
  for (const fs::path& page : pages) {
    SCOPED_TRACE(page.string());
    for (const std::string& link : PagePaths(ReadFileText(page))) {
      EXPECT_TRUE(fs::exists(page.parent_path() / link)) << link;
      linked.insert(fs::path(link).filename().string());
    }
  }
  // Three copies, three thumbnails and three at twice their size, three
  // viewer pages, the stylesheet and the page; and the data file, which no
  // page links.
  size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(m_out)) {
    if (!entry.is_regular_file() || entry.path().filename() == "glimmerdex-catalog.txt") continue;
    ++files;
    EXPECT_LE(entry.path().filename().string().size(), 255u);
    if (entry.path().filename() == "catalog.json") continue;
    EXPECT_EQ(linked.count(entry.path().filename().string()), 1u) << entry.path() << " is not linked";
  }
  EXPECT_EQ(files, 3u + 3u + 3u + 3u + 2u + 1u);
}
