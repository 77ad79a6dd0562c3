// The modern design's further sizes of each picture: the thumbnail at
// twice its size and the web-sized views, which files each picture gets,
// their pixels, how the pages offer them, how update runs keep and remove
// them, and what a browser draws of them at each device pixel ratio.
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "glimmerdex/engine/ImageFile.h"
#include "pixora/image/PxImage.h"
#include "pixora/zoom/PxZoomRequest.h"
#include "platform/files/NativeName.h"
#include "tests/glimmerdex/cli/CliTestSupport.h"
#include "tests/support/PictTestSupport.h"

namespace {

namespace fs = std::filesystem;

CSize SizeOf(const std::string& path) { return CImageFile(FromNativeName(path)).size; }

class CliPictureSizesTest : public CliTest {
 protected:
  // A landscape photo large enough for both views, a portrait one for the
  // view alone, a small picture too small for a 2x thumbnail, and a PCX
  // scan, which browsers do not show, smaller than the view.
  void MakeFolder() {
    m_src = Folder("src");
    MakePicture(m_src, "land.jpg", 2400, 1600);
    MakePicture(m_src, "tall.jpg", 900, 1500);
    MakePicture(m_src, "small.png", 300, 200);
    MakePicture(m_src, "scan.pcx", 500, 300);
    m_out = m_scratch.Path() + "/out";
  }
  CliResult Catalog(const std::vector<std::string>& extra, const std::vector<std::string>& pictures) {
    std::vector<std::string> args = {"catalog", "--yes", "-q",    "--design",    "modern", "--size",
                                     "160x160", "--keep-aspect", "--format", "png", "-o", m_out};
    args.insert(args.end(), extra.begin(), extra.end());
    for (const std::string& picture : pictures) args.push_back(m_src + "/" + picture);
    return RunCli(args, m_scratch.Path());
  }
  std::map<std::string, Stamp> Stamps() const {
    std::map<std::string, Stamp> stamps;
    for (const auto& entry : fs::recursive_directory_iterator(m_out)) {
      if (entry.is_regular_file()) stamps[fs::relative(entry.path(), m_out).string()] = StampOf(entry.path());
    }
    return stamps;
  }
  std::string m_src;
  std::string m_out;
};

const std::vector<std::string> kPictures = {"land.jpg", "tall.jpg", "small.png", "scan.pcx"};

TEST_F(CliPictureSizesTest, EachPictureGetsTheSizesItHasThePixelsFor) {
  MakeFolder();
  const CliResult run = Catalog({"--view-size", "800"}, kPictures);
  ASSERT_EQ(run.status, 0) << run.err;
  // Each file's size, 0 x 0 for one that must not be there.
  const struct {
    const char* file;
    CSize size;
  } files[] = {
      {"land@.png", CSize(160, 106)},          {"2x/land@.png", CSize(320, 213)},
      {"view/land@.jpeg", CSize(800, 533)},    {"view/2x/land@.jpeg", CSize(1600, 1066)},
      {"tall@.png", CSize(96, 160)},           {"2x/tall@.png", CSize(192, 320)},
      {"view/tall@.jpeg", CSize(480, 800)},    {"view/2x/tall@.jpeg", CSize(0, 0)},
      {"small@.png", CSize(160, 106)},         {"2x/small@.png", CSize(0, 0)},
      {"view/small@.jpeg", CSize(0, 0)},       {"scan@.png", CSize(160, 96)},
      {"2x/scan@.png", CSize(320, 192)},       {"view/scan@.jpeg", CSize(500, 300)},
      {"view/2x/scan@.jpeg", CSize(0, 0)},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.file);
    const std::string path = m_out + "/" + f.file;
    EXPECT_EQ(fs::exists(path), f.size.cx > 0);
    if (f.size.cx > 0) EXPECT_EQ(SizeOf(path), f.size);
  }
  // The 2x thumbnail is the exact area averaging of the whole picture to
  // its box, as the thumbnail is to its own.
  CPxImage whole;
  ASSERT_TRUE(whole.ReadFile(FromNativeName(m_src + "/land.jpg")));
  whole.Effect(CPxImage::EffectToRgb24);
  PxZoomRequest twice;
  twice.bySize = true;
  twice.width = twice.height = 320;
  twice.keepAspect = true;
  ASSERT_TRUE(whole.EffectZoom(twice));
  CPxImage made;
  ASSERT_TRUE(made.ReadFile(FromNativeName(m_out + "/2x/land@.png")));
  EXPECT_EQ(RgbOf(*made.GetPict()), RgbOf(*whole.GetPict()));

  // The cells offer the 2x thumbnail where there is one.
  const std::string page = ReadFileText(m_out + "/index1.html");
  EXPECT_NE(page.find("<img src=\"land@.png\" srcset=\"land@.png 1x, 2x/land@.png 2x\" style=\"--px: 320\" width=\"160\" height=\"106\""),
            std::string::npos);
  EXPECT_NE(page.find("<img src=\"small@.png\" style=\"--px: 160\" width=\"160\""), std::string::npos);
  // The viewers show the view, with the larger copy: the 2x view, else the
  // picture itself; a small picture is shown itself, a scan by its view.
  const std::string land = ReadFileText(m_out + "/view/land@.png.html");
  EXPECT_NE(land.find("<figure class=\"picture\"><img src=\"land@.jpeg\" srcset=\"land@.jpeg 800w, 2x/land@.jpeg "
                      "1600w\" sizes=\"min(100vw, calc((100vh - 7rem) * 1.5009), 800px)\" style=\"--px: 1600\" width=\"800\" height=\"533\""),
            std::string::npos)
      << land;
  EXPECT_NE(land.find("<a href=\"../../src/land.jpg\" download>"), std::string::npos);
  EXPECT_NE(ReadFileText(m_out + "/view/tall@.png.html")
                .find("<img src=\"tall@.jpeg\" srcset=\"tall@.jpeg 480w, ../../src/tall.jpg 900w\""),
            std::string::npos);
  EXPECT_NE(ReadFileText(m_out + "/view/small@.png.html").find("<img src=\"../../src/small.png\" style=\"--px: 300\" width=\"300\""),
            std::string::npos);
  EXPECT_NE(ReadFileText(m_out + "/view/scan@.png.html").find("<img src=\"scan@.jpeg\" style=\"--px: 500\" width=\"500\" height=\"300\""),
            std::string::npos);
  // Every further file is the catalog's own, with its record.
  const std::string manifest = ReadFileText(m_out + "/glimmerdex-catalog.txt");
  for (const char* line : {"thumbnail\t2x/land@.png\tmade=", "view\tview/land@.jpeg\tmade=",
                           "view\tview/2x/land@.jpeg\tmade=", "view\tview/scan@.jpeg\tmade="}) {
    EXPECT_NE(manifest.find(line), std::string::npos) << line;
  }
}

// An update run keeps every further file its record holds, makes again
// only those its settings changed, and removes those of a picture left
// out; the classic designs make none.
TEST_F(CliPictureSizesTest, UpdateRunsKeepRemakeAndRemoveTheFurtherSizes) {
  MakeFolder();
  ASSERT_EQ(Catalog({"--view-size", "800"}, kPictures).status, 0);
  const std::map<std::string, Stamp> first = Stamps();
  ASSERT_EQ(Catalog({"--update", "--view-size", "800"}, kPictures).status, 0);
  for (const auto& [file, stamp] : Stamps()) {
    const std::string extension = fs::path(file).extension().string();
    if (extension != ".html" && extension != ".css" && extension != ".json" && file != "glimmerdex-catalog.txt") {
      EXPECT_TRUE(stamp == first.at(file)) << file << " was made again";
    }
  }
  // Another view size: the views are made again, the thumbnails kept.
  ASSERT_EQ(Catalog({"--update", "--view-size", "1000"}, kPictures).status, 0);
  const std::map<std::string, Stamp> second = Stamps();
  for (const char* file : {"land@.png", "2x/land@.png", "tall@.png", "2x/tall@.png", "scan@.png"}) {
    EXPECT_TRUE(second.at(file) == first.at(file)) << file;
  }
  EXPECT_EQ(SizeOf(m_out + "/view/land@.jpeg"), CSize(1000, 666));
  EXPECT_EQ(SizeOf(m_out + "/view/2x/land@.jpeg"), CSize(2000, 1333));
  EXPECT_EQ(SizeOf(m_out + "/view/tall@.jpeg"), CSize(600, 1000));
  // A picture left out takes its further files with it.
  ASSERT_EQ(Catalog({"--update", "--view-size", "1000"}, {"tall.jpg", "small.png", "scan.pcx"}).status, 0);
  for (const char* file : {"land@.png", "2x/land@.png", "view/land@.jpeg", "view/land@.png.html"}) {
    EXPECT_FALSE(fs::exists(m_out + "/" + file)) << file;
  }
  EXPECT_TRUE(fs::exists(m_out + "/view/tall@.jpeg"));
  // The table design makes no further file (and its update removes them).
  const std::string table = m_scratch.Path() + "/table";
  ASSERT_EQ(RunCli({"catalog", "--yes", "-q", "--size", "160x160", "--keep-aspect", "-o", table, m_src + "/land.jpg"},
                   m_scratch.Path())
                .status,
            0);
  EXPECT_FALSE(fs::exists(table + "/2x"));
  EXPECT_FALSE(fs::exists(table + "/view"));
}

// In a browser, at 390 and 1280 CSS pixels and device pixel ratios 1, 2
// and 3, every picture loads and none is drawn larger than its pixels at
// the density its srcset gives the file the browser chose; and where the
// copies suffice (everything at ratio 1, the viewers of the large photos
// at ratio 2) each device pixel has a pixel of the file.
TEST_F(CliPictureSizesTest, NoPictureIsDrawnLargerThanItsPixels) {
  const std::string chromium = Chromium();
  if (chromium.empty()) GTEST_SKIP() << "chromium is not installed (or GX_CHROMIUM not set): the browser check is skipped";
  MakeFolder();
  ASSERT_EQ(Catalog({"--view-size", "800", "--columns", "2"}, kPictures).status, 0);
  std::string frames;
  for (const std::string& page : {std::string("index1.html"), std::string("view/land@.png.html"),
                                  std::string("view/tall@.png.html"), std::string("view/scan@.png.html")}) {
    for (const int width : {1280, 390}) {
      frames += "<iframe data-page=\"" + page + "\" data-width=\"" + std::to_string(width) + "\" src=\"out/" + page +
                "\" style=\"width:" + std::to_string(width) + "px;height:844px;border:0\"></iframe>\n";
    }
  }
  const std::string probe = m_scratch.Path() + "/probe.html";
  std::ofstream(probe) << "<!DOCTYPE html><html><body>\n" << frames << R"(<pre id="result">pending</pre>
<script>
// The pixels of the file a picture shows: its naturalWidth is corrected
// by the density srcset gave it, a plain copy's is not.
function pixels(url) {
  return new Promise(function (resolve) {
    var plain = new Image();
    plain.onload = function () { resolve(plain.naturalWidth); };
    plain.onerror = function () { resolve(0); };
    plain.src = url;
  });
}
async function state(frame) {
  var images = Array.from(frame.contentDocument.images);
  var loaded = images.filter(function (i) { return i.complete && i.naturalWidth > 0; });
  var least = 1000;  // file pixels per device pixel
  var most = 0;      // CSS pixels drawn per CSS pixel of the file at its density
  for (var i of loaded) {
    var drawn = i.getBoundingClientRect().width;
    if (drawn == 0) continue;
    least = Math.min(least, (await pixels(i.currentSrc)) / (drawn * devicePixelRatio));
    most = Math.max(most, drawn / i.naturalWidth);
  }
  return {text: frame.dataset.page + " " + frame.dataset.width + " " + images.length + " " + loaded.length + " " +
                least.toFixed(3) + " " + most.toFixed(3), done: loaded.length == images.length};
}
var tries = 0;
async function poll() {
  var states = [];
  for (var frame of document.querySelectorAll("iframe")) states.push(await state(frame));
  if (states.every(function (s) { return s.done; }) || ++tries > 100) {
    document.getElementById("result").textContent = "[" + states.map(function (s) { return s.text; }).join("|") + "]";
    return;
  }
  setTimeout(poll, 100);
}
window.addEventListener("load", poll);
</script></body></html>
)";
  for (const int ratio : {1, 2, 3}) {
    SCOPED_TRACE(ratio);
    const CliResult run = RunChromium(
        chromium, {"--virtual-time-budget=20000", "--force-device-scale-factor=" + std::to_string(ratio), "--dump-dom"},
        probe, m_scratch.Path());
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> results = ProbeResults(run.out);
    EXPECT_EQ(results.size(), 8u) << run.out;
    for (const std::string& line : results) {
      SCOPED_TRACE(line);
      std::string page;
      int width = 0, images = 0, loaded = 0;
      double least = 0;
      double most = 0;
      std::stringstream(line) >> page >> width >> images >> loaded >> least >> most;
      EXPECT_GT(images, 0);
      EXPECT_EQ(loaded, images);
      EXPECT_LE(most, 1.001);
      const bool largePhoto = page == "view/land@.png.html" || page == "view/tall@.png.html";
      if (ratio == 1 || (ratio == 2 && largePhoto)) EXPECT_GE(least, 0.999);
    }
  }
}

}  // namespace
