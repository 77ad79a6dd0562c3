// The modern design's viewer in a browser, as a visitor uses it: a catalog
// made by glimmerdex-cli is opened in headless Chromium on a phone (390
// CSS pixels at a device pixel ratio of 3, the light scheme) and on a
// desktop (1280 pixels, ratio 1, the dark scheme). Every image of every
// page loads; the arrow keys, Escape and a synthetic swipe lead where the
// viewer's links lead; the focus stays with a keyboard user; the
// neighbours' pictures are loaded ahead; the full-screen button shows; the
// colours the browser computes keep their contrast.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/glimmerdex/cli/CliTestSupport.h"
#include "tests/support/PageAccessibility.h"

namespace fs = std::filesystem;

namespace {

// The probe page: it opens each page in a frame of the given width, and
// writes what it found into its own document, one line for each check.
const char kProbeScript[] = R"js(
var out = [];
function wait(ms) { return new Promise(function (r) { setTimeout(r, ms); }); }
function open(frame, url) {
  return new Promise(function (r) { frame.onload = function () { frame.onload = null; r(); }; frame.src = url; });
}
// Runs action in the frame; true once the frame has loaded another page,
// false when none came within two seconds.
function after(frame, action) {
  return new Promise(function (r) {
    var timer = setTimeout(function () { frame.onload = null; r(false); }, 2000);
    frame.onload = function () { clearTimeout(timer); frame.onload = null; r(true); };
    action(frame.contentWindow, frame.contentDocument);
  });
}
// The frame's page from the catalog's folder, what has the focus (an id,
// the id of the cell holding it, or the element's name) and whether a
// ring is drawn around it.
function where(frame) {
  var w = frame.contentWindow, d = frame.contentDocument, a = d.activeElement;
  var cell = a && a.closest("figure");
  var page = decodeURIComponent(w.location.href.split("/out/")[1]);
  var style = w.getComputedStyle(a);
  var ring = a.matches(":focus-visible") && style.outlineStyle != "none" && parseFloat(style.outlineWidth) > 0;
  return page + " " + (a.id ? a.id : cell ? cell.id : a.tagName.toLowerCase()) + " " + ring;
}
function key(name) {
  return function (w, d) {
    (d.activeElement || d.body).dispatchEvent(new w.KeyboardEvent("keydown", {key: name, bubbles: true}));
  };
}
function swipe(dx, dy) {
  return function (w, d) {
    var picture = d.querySelector(".picture");
    function touch(x, y) { return new w.Touch({identifier: 1, target: picture, clientX: x, clientY: y}); }
    var start = touch(200, 200), end = touch(200 + dx, 200 + dy);
    picture.dispatchEvent(new w.TouchEvent("touchstart", {touches: [start], changedTouches: [start], bubbles: true}));
    picture.dispatchEvent(new w.TouchEvent("touchend", {touches: [], changedTouches: [end], bubbles: true}));
  };
}
async function images(frame) {
  for (var tries = 0; tries < 100; ++tries) {
    var all = Array.from(frame.contentDocument.images);
    var loaded = all.filter(function (i) { return i.complete && i.naturalWidth > 0; }).length;
    if (loaded == all.length) break;
    await wait(100);
  }
  return all.length + " " + loaded;
}
function colour(w, element) {
  var style = w.getComputedStyle(element);
  return style.color + " " + style.backgroundColor;
}
async function run() {
  var frame = document.getElementById("frame");
  for (var page of PAGES) {
    await open(frame, "out/" + page);
    out.push("IMAGES " + page + " " + await images(frame));
  }
  var moves = [["ArrowRight", key("ArrowRight")], ["ArrowLeft", key("ArrowLeft")], ["Escape", key("Escape")],
               ["a", key("a")], ["swipe-left", swipe(-120, 10)], ["swipe-right", swipe(120, -10)],
               ["swipe-down", swipe(40, 150)], ["swipe-short", swipe(-30, 0)]];
  for (var move of moves) {
    await open(frame, "out/" + VIEWER);
    out.push("MOVE " + move[0] + " " + (await after(frame, move[1])) + " " + where(frame));
  }
  // A keyboard user on the link to the next picture stays on it.
  await open(frame, "out/" + VIEWER);
  frame.contentDocument.getElementById("next").focus();
  await after(frame, key("ArrowRight"));
  out.push("FOCUS " + where(frame));
  // Loaded ahead: an image the page has loaded is complete at once.
  await open(frame, "out/" + VIEWER);
  await wait(500);
  var w = frame.contentWindow, d = frame.contentDocument;
  function cached(src) { var i = new w.Image(); i.src = src; return i.complete; }
  out.push("AHEAD " + cached(d.getElementById("prev").dataset.src) + " " + cached(d.getElementById("next").dataset.src) +
           " " + cached(FAR));
  var full = d.getElementById("full");
  out.push("FULL " + (!full.hidden && full.offsetWidth > 0));
  out.push("COLOURS " + colour(w, d.body) + " " + w.getComputedStyle(d.getElementById("up")).color);
  document.getElementById("result").textContent = "[[\n" + out.join("\n") + "\n]]";
}
window.addEventListener("load", run);
)js";

// An rgb(r, g, b) colour as #rrggbb.
std::string Hex(const std::string& rgb) {
  int r = 0, g = 0, b = 0;
  if (std::sscanf(rgb.c_str(), "rgb(%d, %d, %d)", &r, &g, &b) != 3) return rgb;
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", r, g, b);
  return text;
}

class CliViewerBrowserTest : public CliTest {
 protected:
  // Seven photos, landscape and portrait, four to a page.
  void MakeCatalog() {
    const std::string sources = Folder("photos");
    for (int i = 0; i < 7; ++i) {
      const bool portrait = i % 2 == 1;
      MakePicture(sources, "photo " + std::to_string(i) + ".png", portrait ? 120 : 240 + 10 * i,
                  portrait ? 200 + 5 * i : 150);
    }
    m_out = m_scratch.Path() + "/out";
    const CliResult run = RunCli({"catalog", "--yes", "--quiet", "--copy-sources", "--design", "modern", "--columns",
                                  "2", "--rows", "2", "-o", m_out, sources},
                                 m_scratch.Path());
    ASSERT_EQ(run.status, 0) << run.err;
  }

  // The probe's lines, from one run of the browser.
  std::vector<std::string> Probe(const std::string& chromium, int width, int ratio, bool dark,
                                 const std::vector<std::string>& pages, const std::string& viewer,
                                 const std::string& far) {
    std::string list;
    for (const std::string& page : pages) list += (list.empty() ? "\"" : ", \"") + page + "\"";
    const std::string probe = m_scratch.Path() + "/probe-" + std::to_string(width) + ".html";
    std::ofstream(probe) << "<!DOCTYPE html><html><body>\n<iframe id=\"frame\" allowfullscreen style=\"width:"
                         << width << "px;height:6000px;border:0\"></iframe>\n<pre id=\"result\">pending</pre>\n"
                         << "<script>\nvar PAGES = [" << list << "];\nvar VIEWER = \"" << viewer
                         << "\";\nvar FAR = \"" << far << "\";\n"
                         << kProbeScript << "</script></body></html>\n";
    std::vector<std::string> args = {"--virtual-time-budget=120000", "--dump-dom",
                                     "--force-device-scale-factor=" + std::to_string(ratio)};
    if (dark) args.push_back("--force-dark-mode");
    const CliResult run = RunChromium(chromium, args, probe, m_scratch.Path());
    EXPECT_EQ(run.status, 0) << run.err;
    const size_t start = run.out.find("[[\n");
    const size_t end = run.out.find("\n]]");
    if (start == std::string::npos || end == std::string::npos) {
      ADD_FAILURE() << "no result: " << run.out.substr(0, 2000);
      return {};
    }
    return Lines(run.out.substr(start + 3, end - start - 3));
  }

  std::string m_out;
};

// The link with the given id on a page, as the page's folder resolves it
// (from the catalog's folder), its fragment kept.
std::string Target(const std::string& page, const std::string& id) {
  std::smatch match;
  const std::string text = ReadFileText(page);
  if (!std::regex_search(text, match, std::regex("<a id=\"" + id + "\"[^>]* href=\"([^\"]*)\""))) return "";
  const std::string href = PercentDecode(HtmlUnescape(match[1].str()));
  const fs::path folder = fs::path(page).parent_path().filename() == "view" ? fs::path("view") : fs::path();
  return (folder / href).lexically_normal().string();
}

}  // namespace

TEST_F(CliViewerBrowserTest, KeysSwipesFocusAndImagesWorkOnAPhoneAndADesktop) {
  const std::string chromium = Chromium();
  if (chromium.empty()) GTEST_SKIP() << "chromium is not installed (or GX_CHROMIUM not set): the browser check is skipped";
  MakeCatalog();
  std::vector<std::string> pages = {"index1.html", "index2.html"};
  for (const auto& file : fs::directory_iterator(m_out + "/view")) pages.push_back("view/" + file.path().filename().string());
  ASSERT_EQ(pages.size(), 2u + 7u);
  // The third picture's viewer: a neighbour on either side, its way back
  // to the first page's third cell; the last picture is no neighbour.
  const std::string viewer = "view/photo 2@.jpeg.html";
  const std::string viewerPath = m_out + "/" + viewer;
  const std::string next = Target(viewerPath, "next");
  const std::string previous = Target(viewerPath, "prev");
  const std::string up = Target(viewerPath, "up");
  ASSERT_EQ(up, "index1.html#p3");
  // Where each move leads and what has the focus there: nothing where the
  // move was made without it, the picture's cell on the way back.
  const std::map<std::string, std::string> moves = {{"ArrowRight", "true " + next + " body false"},
                                                    {"ArrowLeft", "true " + previous + " body false"},
                                                    {"Escape", "true " + up + " p3 true"},
                                                    {"a", "false " + viewer + " body false"},
                                                    {"swipe-left", "true " + next + " body false"},
                                                    {"swipe-right", "true " + previous + " body false"},
                                                    {"swipe-down", "false " + viewer + " body false"},
                                                    {"swipe-short", "false " + viewer + " body false"}};

  struct Screen {
    int width;
    int ratio;
    bool dark;
  };
  for (const Screen screen : {Screen{390, 3, false}, Screen{1280, 1, true}}) {
    SCOPED_TRACE(std::to_string(screen.width) + " px");
    const std::vector<std::string> lines = Probe(chromium, screen.width, screen.ratio, screen.dark, pages, viewer,
                                                 "../photo 6.png");
    int imagePages = 0;
    int movesSeen = 0;
    bool ahead = false, full = false, focus = false, colours = false;
    for (const std::string& line : lines) {
      SCOPED_TRACE(line);
      std::stringstream words(line);
      std::string kind;
      words >> kind;
      if (kind == "IMAGES") {
        // "IMAGES page total loaded"; the page name may hold spaces.
        std::smatch match;
        ASSERT_TRUE(std::regex_match(line, match, std::regex(R"(IMAGES (.*) (\d+) (\d+))")));
        EXPECT_GT(std::stoi(match[2].str()), 0);
        EXPECT_EQ(match[2].str(), match[3].str());
        ++imagePages;
      } else if (kind == "MOVE") {
        std::string name;
        words >> name;
        std::string rest;
        std::getline(words, rest);
        rest = rest.substr(1);
        ASSERT_EQ(moves.count(name), 1u);
        EXPECT_EQ(rest, moves.at(name));
        ++movesSeen;
      } else if (kind == "FOCUS") {
        EXPECT_EQ(line, "FOCUS " + next + " next true");
        focus = true;
      } else if (kind == "AHEAD") {
        // Both neighbours loaded, a picture further away not.
        EXPECT_EQ(line, "AHEAD true true false");
        ahead = true;
      } else if (kind == "FULL") {
        EXPECT_EQ(line, "FULL true");
        full = true;
      } else if (kind == "COLOURS") {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(line, match, std::regex(R"(COLOURS (rgb\([^)]*\)) (rgb\([^)]*\)) (rgb\([^)]*\)))")));
        const std::string text = Hex(match[1].str()), background = Hex(match[2].str()), link = Hex(match[3].str());
        EXPECT_GE(ContrastRatio(text, background), 4.5);
        EXPECT_GE(ContrastRatio(link, background), 4.5);
        // The dark scheme's background is the darker one.
        EXPECT_EQ(ContrastRatio(background, "#000") < ContrastRatio(text, "#000"), screen.dark) << background;
        colours = true;
      }
    }
    EXPECT_EQ(imagePages, 9);
    EXPECT_EQ(movesSeen, static_cast<int>(moves.size()));
    EXPECT_TRUE(focus && ahead && full && colours);
  }
}
