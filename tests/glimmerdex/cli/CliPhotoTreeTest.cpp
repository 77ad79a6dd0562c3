// A camera's folder tree as a new user catalogues it: 60 photos in nested
// folders with repeated names, spaces, #, %, Japanese names and a few
// orientation-tagged JPEGs, made into a catalog with the defaults and with
// --copy-sources, into a folder inside the tree and into the tree itself,
// twice each. Every link and image of every page is read back: decoded
// (character references, percent-encoding, Shift-JIS), it must name a file
// that is there and is the right picture; the second run must leave every
// byte of the tree as the first did; only the expected messages appear.
// Once, a browser loads a catalog's pages and every picture they link.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "pixora/image/PxImage.h"
#include "platform/files/NativeName.h"
#include "tests/glimmerdex/cli/CliTestSupport.h"
#include "tests/support/OrientationFixture.h"

namespace fs = std::filesystem;

namespace {

struct Photo {
  std::string path;  // from the top of the tree, UTF-8
  int width = 0;
  int height = 0;
  BYTE red = 0, green = 0, blue = 0;  // its one colour
  int orientation = 1;                // stored in its EXIF block; 1: none
};

// The tree: folders of every kind of name, names that repeat across
// folders and differ only in case, several formats; four of the phone's
// JPEGs store an orientation, two of them one that turns the picture on
// its side.
std::vector<Photo> TreePhotos() {
  const std::vector<std::pair<std::string, int>> files = {
      {"Aqua.jpg", 1}, {"same.jpg", 1}, {"a b.jpg", 1}, {"c#1.jpg", 1}, {"100%.png", 1},
      {Utf8(u8"写真.jpg"), 1}, {"IMG_0001.JPG", 1}, {"IMG_0002.jpeg", 1}, {"scan.bmp", 1}, {"scan.tif", 1},
      {"2026/01 Trip/IMG_0001.JPG", 1}, {"2026/01 Trip/IMG_0002.JPG", 1}, {"2026/01 Trip/same.jpg", 1},
      {"2026/01 Trip/a b.jpg", 1}, {Utf8(u8"2026/01 Trip/夕日 #2.jpg"), 1}, {"2026/01 Trip/50% off.png", 1},
      {"2026/01 Trip/Aqua.jpg", 1}, {"2026/02 #party/IMG_0001.JPG", 1}, {"2026/02 #party/IMG_0003.JPG", 1},
      {"2026/02 #party/same.jpg", 1}, {"2026/02 #party/c#1.jpg", 1}, {"2026/02 #party/q&a.jpg", 1},
      {"2026/02 #party/it's.png", 1}, {Utf8(u8"家族/お正月/IMG_0001.JPG"), 1}, {Utf8(u8"家族/お正月/写真.jpg"), 1},
      {Utf8(u8"家族/お正月/表ソ.jpg"), 1}, {Utf8(u8"家族/same.jpg"), 1}, {Utf8(u8"家族/a b.jpg"), 1},
      {"sub1/same.jpg", 1}, {"sub2/same.jpg", 1}, {"sub3/deeper/same.jpg", 1}, {"sub3/deeper/100%.png", 1},
      {"sub3/x.bmp", 1}, {"100% done/a.jpg", 1}, {"100% done/b.jpg", 1}, {"100% done/#hash.jpg", 1},
      {"with space/IMG_0001.JPG", 1}, {"with space/IMG_0004.JPG", 1}, {"with space/inner dir/IMG_0001.JPG", 1},
      {"phone/IMG_1001.jpg", 6}, {"phone/IMG_1002.jpg", 8}, {"phone/IMG_1003.jpg", 3}, {"phone/IMG_1004.jpg", 5},
      {"phone/IMG_1005.jpg", 1}, {"phone/IMG_1006.jpg", 1}, {"misc/same.JPG", 1}, {"misc/Same.jpg", 1},
      {"misc/a b.jpg", 1}, {"misc/q?.jpg", 1}, {"misc/semi;colon.jpg", 1}, {"misc/plus+sign.jpg", 1},
      {"misc/tilde~.png", 1}, {"misc/brackets[1].jpg", 1}, {"misc/paren(2).jpg", 1}, {"misc/dots.a.b.jpg", 1},
      {"misc/UPPER.PNG", 1}, {"misc/lower.png", 1}, {"misc/=eq.jpg", 1}, {"misc/comma,.jpg", 1},
      {"misc/at@.jpg", 1},
  };
  // Colours on a grid, far enough apart that a thumbnail's colour names
  // its picture.
  const BYTE reds[] = {30, 80, 130, 180, 230};
  const BYTE greens[] = {30, 95, 160, 225};
  const BYTE blues[] = {40, 130, 220};
  std::vector<Photo> photos;
  for (size_t i = 0; i < files.size(); ++i) {
    Photo p;
    p.path = files[i].first;
    p.orientation = files[i].second;
    // Never square, so that a turned thumbnail shows.
    p.width = 60 + static_cast<int>(i % 7) * 10;
    p.height = 35 + static_cast<int>(i % 5) * 5;
    p.red = reds[i % 5];
    p.green = greens[(i / 5) % 4];
    p.blue = blues[(i / 20) % 3];
    photos.push_back(p);
  }
  return photos;
}

// The name a link of a Shift-JIS page gives the file system, as a browser
// reaches it: references undone, then the percent-encoding, then the
// Shift-JIS text as the system's UTF-8.
std::string LinkTarget(const std::string& attribute) {
  std::string utf8;
  EXPECT_TRUE(Cp932ToUtf8(PercentDecode(HtmlUnescape(attribute)), utf8)) << attribute;
  return utf8;
}
std::string ShiftJisText(const std::string& text) {
  std::string utf8;
  EXPECT_TRUE(Cp932ToUtf8(HtmlUnescape(text), utf8)) << text;
  return utf8;
}

// Every file below folder with its bytes as runs compare them
// (ComparableBytes), by its path from folder.
std::map<std::string, std::string> TreeContents(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = fs::relative(entry.path(), folder).string();
    files[name] = ComparableBytes(name, ReadFileText(entry.path()));
  }
  return files;
}

struct Thumbnail {
  CSize size;
  int red = 0, green = 0, blue = 0;  // its mean colour
  bool read = false;
};

Thumbnail ReadThumbnail(const fs::path& path) {
  Thumbnail t;
  CPxImage image;
  if (!image.ReadFile(FromNativeName(path.string()))) return t;
  image.Effect(CPxImage::EffectToRgb24);
  const CPxPict& pict = *image.GetPict();
  t.size = pict.GetSize();
  long long sums[3] = {};
  for (int y = 0; y < t.size.cy; ++y) {
    for (int x = 0; x < t.size.cx; ++x) {
      for (int c = 0; c < 3; ++c) sums[c] += pict.GetLineArray()[y][3 * x + c];
    }
  }
  const long long pixels = static_cast<long long>(t.size.cx) * t.size.cy;
  if (pixels == 0) return t;
  t.blue = static_cast<int>(sums[0] / pixels);
  t.green = static_cast<int>(sums[1] / pixels);
  t.red = static_cast<int>(sums[2] / pixels);
  t.read = true;
  return t;
}

class CliPhotoTreeTest : public CliTest {
 protected:
  // Writes the tree's photos under tree.
  void MakeTree(const std::string& tree) {
    m_photos = TreePhotos();
    ASSERT_EQ(m_photos.size(), 60u);
    for (const Photo& p : m_photos) {
      const fs::path path = fs::path(tree) / p.path;
      fs::create_directories(path.parent_path());
      auto* pict = new CPxPict;
      pict->Create(p.width, p.height, 24, PictTypeRgb);
      for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
          unsigned char* px = pict->GetLineArray()[y] + 3 * x;
          px[0] = p.blue;
          px[1] = p.green;
          px[2] = p.red;
        }
      }
      CPxImage image;
      image.SetPict(pict);
      ASSERT_EQ(image.WriteFile(FromNativeName(path.string())), 1) << path;
      if (p.orientation != 1) WriteBytes(path.string(), WithExifOrientation(ReadBytes(path.string()), p.orientation));
    }
    m_host.ClearBoxes();
  }

  // The photo whose file path is, or -1.
  int PhotoAt(const std::string& tree, const fs::path& path) const {
    for (size_t i = 0; i < m_photos.size(); ++i) {
      if (fs::equivalent(fs::path(tree) / m_photos[i].path, path)) return static_cast<int>(i);
    }
    return -1;
  }
  // The photo whose bytes file holds (a copy), or -1.
  int PhotoWithBytesOf(const std::string& tree, const fs::path& file) const {
    const std::string bytes = ReadFileText(file.string());
    for (size_t i = 0; i < m_photos.size(); ++i) {
      if (ReadFileText((fs::path(tree) / m_photos[i].path).string()) == bytes) return static_cast<int>(i);
    }
    return -1;
  }

  // Reads every page of the catalog in save and checks each link, image and
  // cell; every photo of the tree must be in exactly one cell.
  void ExpectCatalogOfTheTree(const std::string& tree, const std::string& save, bool copies, bool upright) {
    std::vector<fs::path> pages;
    for (const auto& entry : fs::directory_iterator(save)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("index", 0) == 0 && entry.path().extension() == ".html") pages.push_back(entry.path());
    }
    ASSERT_EQ(pages.size(), 3u);  // 60 photos at 5 x 5
    std::map<int, int> cellsOfPhoto;
    static const std::regex attribute(R"re((?:HREF|SRC|BACKGROUND)="([^"]*)")re", std::regex::icase);
    static const std::regex cell(
        R"re(<TD><A HREF="([^"]*)"><IMG SRC="([^"]*)" WIDTH=(\d+) HEIGHT=(\d+) ALT="([^"]*)"><BR>([^<]*)</A></TD>)re");
    for (const fs::path& page : pages) {
      SCOPED_TRACE(page.string());
      const std::string text = ReadFileText(page.string());
      int links = 0;
      for (auto it = std::sregex_iterator(text.begin(), text.end(), attribute); it != std::sregex_iterator(); ++it) {
        const fs::path target = page.parent_path() / LinkTarget((*it)[1].str());
        EXPECT_TRUE(fs::is_regular_file(target)) << (*it)[0].str() << " -> " << target;
        ++links;
      }
      int cells = 0;
      for (auto it = std::sregex_iterator(text.begin(), text.end(), cell); it != std::sregex_iterator(); ++it, ++cells) {
        const std::smatch& m = *it;
        SCOPED_TRACE(m[0].str());
        const fs::path linked = page.parent_path() / LinkTarget(m[1].str());
        const fs::path thumb = page.parent_path() / LinkTarget(m[2].str());
        ASSERT_TRUE(fs::is_regular_file(linked));
        ASSERT_TRUE(fs::is_regular_file(thumb));
        // The link reaches the photo itself, or its copy in the save folder.
        int photo = PhotoAt(tree, linked);
        if (copies) {
          EXPECT_TRUE(fs::equivalent(linked.parent_path(), save)) << "not a copy in the save folder";
          if (photo < 0) photo = PhotoWithBytesOf(tree, linked);
        }
        ASSERT_GE(photo, 0) << "the link reaches none of the photos";
        const Photo& p = m_photos[static_cast<size_t>(photo)];
        ++cellsOfPhoto[photo];
        // The caption names the photo; the image is its thumbnail.
        EXPECT_EQ(ShiftJisText(m[6].str()), fs::path(p.path).filename().string());
        const Thumbnail t = ReadThumbnail(thumb);
        ASSERT_TRUE(t.read);
        const bool turned = upright && (p.orientation >= 5);
        EXPECT_EQ(t.size, turned ? CSize(p.height / 5, p.width / 5) : CSize(p.width / 5, p.height / 5));
        EXPECT_EQ(std::to_string(t.size.cx), m[3].str());
        EXPECT_EQ(std::to_string(t.size.cy), m[4].str());
        EXPECT_NEAR(t.red, p.red, 8);
        EXPECT_NEAR(t.green, p.green, 8);
        EXPECT_NEAR(t.blue, p.blue, 8);
        EXPECT_EQ(ShiftJisText(m[5].str()), thumb.filename().string());
      }
      EXPECT_GE(links, 2 * cells);
    }
    EXPECT_EQ(cellsOfPhoto.size(), m_photos.size());
    for (const auto& [photo, count] : cellsOfPhoto) EXPECT_EQ(count, 1) << m_photos[static_cast<size_t>(photo)].path;
  }

  std::vector<Photo> m_photos;
};

// Four catalogs of the tree, each made twice, each into a fresh copy of the
// tree. The folder inside the tree is asked about and made by the first
// run; the second run finds the catalog in its place and changes no byte.
TEST_F(CliPhotoTreeTest, EveryLinkReachesItsPictureAndASecondRunChangesNothing) {
  struct Variant {
    const char* what;
    bool copies;
    bool inside;  // into tree/catalog, else into the tree itself
    bool upright;
  };
  const Variant variants[] = {
      {"defaults, into a folder inside the tree", false, true, false},
      {"defaults, into the tree itself", false, false, false},
      {"copies, into a folder inside the tree", true, true, false},
      {"copies, into the tree itself", true, false, false},
      {"turned upright, into a folder inside the tree", false, true, true},
  };
  int number = 0;
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.what);
    const std::string tree = m_scratch.Path() + "/tree" + std::to_string(number++);
    MakeTree(tree);
    const std::string save = v.inside ? tree + "/catalog" : tree;
    std::vector<std::string> args = {"catalog", "--yes", "-o", save};
    if (v.copies) args.push_back("--copy-sources");
    if (v.upright) args.push_back("--auto-orient");
    args.push_back(tree);

    const CliResult first = RunCli(args, m_scratch.Path());
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(first.out, save + "/index1.html\n");
    const std::string question = v.inside ? Utf8(u8"Glimmerdex: 保存するディレクトリに指定されていたディレクトリは存在しません。\n") +
                                                save + Utf8(u8" を作成しますか？\n") + "-> Yes\n"
                                          : std::string();
    EXPECT_EQ(first.err, question);
    const auto afterFirst = TreeContents(tree);
    ExpectCatalogOfTheTree(tree, save, v.copies, v.upright);

    const CliResult second = RunCli(args, m_scratch.Path());
    EXPECT_EQ(second.status, 0);
    EXPECT_EQ(second.out, first.out);
    EXPECT_EQ(second.err, "");
    const auto afterSecond = TreeContents(tree);
    EXPECT_EQ(afterSecond.size(), afterFirst.size());
    for (const auto& [name, bytes] : afterFirst) {
      const auto it = afterSecond.find(name);
      ASSERT_NE(it, afterSecond.end()) << name << " is gone";
      EXPECT_TRUE(it->second == bytes) << name << " changed";
    }
    for (const auto& [name, bytes] : afterSecond) EXPECT_EQ(afterFirst.count(name), 1u) << name << " is new";
  }
}

// A browser opens the pages of a catalog made with the defaults inside the
// tree: every thumbnail shows, and every picture a thumbnail links is
// reached.
// A screenshot of the first page is kept in tests/screenshots.
TEST_F(CliPhotoTreeTest, BrowserShowsEveryThumbnailAndLoadsEveryLinkedPicture) {
  const std::string chromium = Chromium();
  if (chromium.empty()) GTEST_SKIP() << "chromium is not installed (or GX_CHROMIUM not set): the browser check is skipped";
  const std::string tree = m_scratch.Path() + "/tree";
  MakeTree(tree);
  const std::string save = tree + "/catalog";
  ASSERT_EQ(RunCli({"catalog", "--yes", "--quiet", "--title", Utf8(u8"旅の写真"), "-o", save, tree}, m_scratch.Path())
                .status,
            0);
  std::string frames;
  for (int page = 1; page <= 3; ++page) {
    frames += "<iframe src=\"tree/catalog/index" + std::to_string(page) +
              ".html\" style=\"width:1280px;height:4000px;border:0\"></iframe>\n";
  }
  const std::string probe = m_scratch.Path() + "/probe.html";
  std::ofstream(probe) << "<!DOCTYPE html><html><body>\n" << frames << R"(<pre id="result">pending</pre>
<script>
// Each linked picture is fetched whole: a browser shows no TIFF, but the
// link must reach its file all the same.
var linked = 0, loaded = 0;
function start() {
  Array.from(document.querySelectorAll("iframe")).forEach(function (frame) {
    Array.from(frame.contentDocument.querySelectorAll("a")).forEach(function (a) {
      if (/index\d*\.html$/.test(a.href)) return;
      ++linked;
      var request = new XMLHttpRequest();
      request.responseType = "arraybuffer";
      request.onload = function () { if (request.response && request.response.byteLength > 0) ++loaded; };
      request.open("GET", a.href);
      request.send();
    });
  });
  poll();
}
var tries = 0;
function poll() {
  var shown = 0, thumbnails = 0;
  Array.from(document.querySelectorAll("iframe")).forEach(function (frame) {
    Array.from(frame.contentDocument.images).forEach(function (i) {
      ++thumbnails;
      if (i.complete && i.naturalWidth > 0) ++shown;
    });
  });
  if ((shown == thumbnails && loaded == linked) || ++tries > 100) {
    document.getElementById("result").textContent = "[" + thumbnails + " " + shown + " " + linked + " " + loaded + "]";
    return;
  }
  setTimeout(poll, 100);
}
window.addEventListener("load", start);
</script></body></html>
)";
  const CliResult run =
      RunChromium(chromium, {"--virtual-time-budget=20000", "--dump-dom"}, probe, m_scratch.Path());
  ASSERT_EQ(run.status, 0) << run.err;
  std::smatch match;
  ASSERT_TRUE(std::regex_search(run.out, match, std::regex(R"(\[(\d+) (\d+) (\d+) (\d+)\])"))) << run.out;
  EXPECT_EQ(match[1].str(), "60");
  EXPECT_EQ(match[2].str(), "60") << "thumbnails that did not show";
  EXPECT_EQ(match[3].str(), "60");
  EXPECT_EQ(match[4].str(), "60") << "linked pictures that were not reached";

  const std::string shot = std::string(GX_TEST_TMP_DIR) + "/../screenshots/photo_tree_catalog.png";
  fs::create_directories(fs::path(shot).parent_path());
  ASSERT_EQ(RunChromium(chromium, {"--window-size=1280,1100", "--screenshot=" + shot}, save + "/index1.html",
                        m_scratch.Path())
                .status,
            0);
  EXPECT_TRUE(fs::is_regular_file(shot));
}

}  // namespace
