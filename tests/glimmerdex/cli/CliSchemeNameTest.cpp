// Pictures named as a browser would read a scheme (javascript:, data:,
// vbscript:, a bare colon) or a host (a leading \\), made into a catalog in
// every design by glimmerdex-cli, then opened in a browser: every link and
// every arrow key of every page is followed, no script of a name or of the
// title runs, and every link reaches its file.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/glimmerdex/cli/CliTestSupport.h"

namespace fs = std::filesystem;

namespace {

// A path relative to the probe page as a link: every byte but letters,
// digits, "-._~" and "/" percent-encoded.
std::string EncodedPath(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char c : path) {
    if (std::isalnum(c) || std::string("-._~/").find(static_cast<char>(c)) != std::string::npos) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// Loads each page into one frame and lists where its links, pictures and
// stylesheet lead as the browser resolved them ("U " and the URL); then,
// page by page, clicks each link once and presses each arrow key and
// Escape once, on a fresh load of the page. A name or title run as script
// sets the probe's title. Ends with "T " and the title.
const char kProbeScript[] = R"(<pre id="result">pending</pre>
<iframe id="frame" style="width:1280px;height:2000px"></iframe>
<script>
var frame = document.getElementById("frame");
function load(url) {
  return new Promise(function (resolve) { frame.onload = function () { resolve(); }; frame.src = url; });
}
function pause() { return new Promise(function (resolve) { setTimeout(resolve, 100); }); }
async function run() {
  var out = [];
  for (var page of pages) {
    await load(page);
    var d = frame.contentDocument;
    d.querySelectorAll("a[href], link[href]").forEach(function (e) { out.push("U " + e.href); });
    d.querySelectorAll("img[src]").forEach(function (e) { out.push("U " + e.src); });
    var links = d.querySelectorAll("a[href]").length;
    for (var i = 0; i < links; ++i) {
      await load(page);
      frame.contentDocument.querySelectorAll("a[href]")[i].click();
      await pause();
    }
    for (var key of ["ArrowLeft", "ArrowRight", "Escape"]) {
      await load(page);
      frame.contentDocument.dispatchEvent(new frame.contentWindow.KeyboardEvent("keydown", {key: key}));
      await pause();
    }
  }
  out.push("T " + document.title);
  document.getElementById("result").textContent = out.join("\n");
}
window.addEventListener("load", run);
</script></body></html>
)";

class CliSchemeNameTest : public CliTest {};

TEST_F(CliSchemeNameTest, BrowserRunsNoScriptAndEveryLinkReachesItsFile) {
  const std::string chromium = Chromium();
  if (chromium.empty()) {
    GTEST_SKIP() << "chromium is not installed (or GX_CHROMIUM not set): the browser check is skipped";
  }
  const std::string photos = Folder("photos");
  for (const char* stem : {"javascript:top.document.title='x'<!--", "data:text,top.document.title='x'",
                           "vbscript:top.document.title='x'", "\\\\host\\share", ":", "plain"}) {
    MakePicture(photos, std::string(stem) + ".png", 40, 30);
  }
  // A title that would run where it is written as HTML; the classic
  // designs write it as typed, the modern one as text.
  const std::string scriptTitle = "<img src=none onerror=\"top.document.title='x'\">";
  std::vector<std::string> pages;
  for (const char* design : {"table", "simple", "modern"}) {
    const std::string out = m_scratch.Path() + "/" + design;
    std::vector<std::string> args = {"catalog",   "--yes", "--quiet", "--copy-sources", "--design", design,
                                     "--columns", "2",     "--rows",  "1",  "--page-name", "javascript:page",
                                     "-o",        out,     photos};
    if (std::string(design) == "modern") args.insert(args.end() - 1, {"--title", scriptTitle});
    const CliResult run = RunCli(args, m_scratch.Path());
    ASSERT_EQ(run.status, 0) << design << "\n" << run.err;
    for (const fs::path& folder : {fs::path(out), fs::path(out) / "view"}) {
      if (!fs::exists(folder)) continue;
      for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".html") pages.push_back(fs::relative(entry.path(), m_scratch.Path()));
      }
    }
  }
  ASSERT_EQ(pages.size(), 3u + 3u + 3u + 6u);  // three pages each, six viewers

  std::string list = "var pages = [";
  for (const std::string& page : pages) list += "\"" + EncodedPath(page) + "\",";
  const std::string probe = m_scratch.Path() + "/probe.html";
  std::ofstream(probe) << "<!DOCTYPE html><html><head><title>probe</title></head><body>\n<script>" << list
                       << "];</script>\n" << kProbeScript;
  const CliResult run =
      RunChromium(chromium, {"--virtual-time-budget=600000", "--dump-dom"}, probe, m_scratch.Path(), 240);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string start = "<pre id=\"result\">";
  const size_t from = run.out.find(start);
  const size_t to = run.out.find("</pre>", from);
  ASSERT_TRUE(from != std::string::npos && to != std::string::npos) << run.out;
  std::stringstream lines(HtmlUnescape(run.out.substr(from + start.size(), to - from - start.size())));
  int urls = 0;
  std::string title;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("T ", 0) == 0) title = line.substr(2);
    if (line.rfind("U ", 0) != 0) continue;
    const std::string url = line.substr(2);
    SCOPED_TRACE(url);
    ++urls;
    // A local file: no other scheme, no host.
    if (url.rfind("file:///", 0) != 0) {
      ADD_FAILURE() << "not a local file";
      continue;
    }
    EXPECT_TRUE(fs::exists(PercentDecode(url.substr(7, url.find('#') - 7))));
  }
  EXPECT_EQ(title, "probe") << "a name or the title ran as script";
  // Each page links at least its stylesheet or a picture and a thumbnail
  // per cell.
  EXPECT_GT(urls, static_cast<int>(pages.size()) * 2);
}

}  // namespace
