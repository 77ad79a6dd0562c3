// A modern catalog of albums, made by glimmerdex-cli from a tree of
// folders three levels deep with album files: the pages of every album,
// their covers, links up and viewers; what an album file says written as
// text; catalog.json read back by another program; the search box in a
// browser; and an update after one album changed.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/glimmerdex/cli/CliTestSupport.h"
#include "tests/support/JpegFixture.h"
#include "tests/support/MetadataFixture.h"
#include "tests/support/PageAccessibility.h"

namespace fs = std::filesystem;

namespace {
void WriteText(const std::string& path, const std::string& text) { WriteBytes(path, {text.begin(), text.end()}); }

class CliAlbumsTest : public CliTest {
 protected:
  // photos/                      top.png
  //   2019/                      a.jpg (dated, titled, with keywords)
  //     summer/                  b.png
  //       beach/  album.txt      c.png d.png (the file names d.png the cover)
  //     winter/   album.txt      g.png (the file names a cover elsewhere)
  //   2020/       album.txt      e.png (a pipe, not a file)
  //   2021/       album.txt      f.png (larger than an album file may be)
  void SetUp() override {
    CliTest::SetUp();
    m_sources = Folder("photos");
    for (const char* folder : {"2019", "2019/summer", "2019/summer/beach", "2019/winter", "2020", "2021"}) {
      fs::create_directories(m_sources + "/" + folder);
    }
    MakePicture(m_sources, "top.png", 40, 30);
    WriteBytes(m_sources + "/2019/a.jpg", JpegWithMetadata(CameraPhotoTags()));
    MakePicture(m_sources + "/2019/summer", "b.png", 50, 30);
    MakePicture(m_sources + "/2019/summer/beach", "c.png", 60, 30);
    MakePicture(m_sources + "/2019/summer/beach", "d.png", 30, 60);
    WriteText(m_sources + "/2019/summer/beach/album.txt",
              "\xEF\xBB\xBFtitle=Beach <script>alert(1)</script>\r\ndescription=Sand & \"sea\"\r\n"
              "description=second line\r\ncover=d.png\r\nnote=passed over\r\n");
    MakePicture(m_sources + "/2019/winter", "g.png", 40, 40);
    WriteText(m_sources + "/2019/winter/album.txt", "cover=../a.jpg\n");
    MakePicture(m_sources + "/2020", "e.png", 40, 30);
    ASSERT_EQ(::mkfifo((m_sources + "/2020/album.txt").c_str(), 0644), 0);
    MakePicture(m_sources + "/2021", "f.png", 40, 30);
    WriteText(m_sources + "/2021/album.txt", "title=Too big\n" + std::string(70000, ' '));
    m_out = m_scratch.Path() + "/out";
  }

  CliResult Catalog(std::vector<std::string> options) {
    std::vector<std::string> args = {"catalog", "--yes", "--quiet", "--design", "modern", "--albums", "-o", m_out};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(m_sources);
    return RunCli(args, m_scratch.Path());
  }
  std::string Page(const std::string& name) const { return ReadFileText(m_out + "/" + name); }
  // The thumbnail name a picture's cell shows, by the start of its name.
  static std::string Thumbnail(const std::string& page, const std::string& alt) {
    std::smatch match;
    const std::regex cell("<img src=\"([^\"]*)\"[^>]*alt=\"" + alt + "\"");
    return std::regex_search(page, match, cell) ? match[1].str() : std::string();
  }
  std::vector<fs::path> Pages() const {
    std::vector<fs::path> pages;
    for (const auto& entry : fs::recursive_directory_iterator(m_out)) {
      if (entry.path().extension() == ".html") pages.push_back(entry.path());
    }
    return pages;
  }

  std::string m_sources;
  std::string m_out;
};

TEST_F(CliAlbumsTest, FoldersBecomeAlbumsWithCoversPagesLinksUpAndAPageOfThemAll) {
  const CliResult run = Catalog({"--rows", "1", "--columns", "1", "--title", "Trips"});
  ASSERT_EQ(run.status, 0) << run.err;
  for (const char* name : {"index1.html", "index-2019-1.html", "index-2019-summer-1.html",
                           "index-2019-summer-beach-1.html", "index-2019-summer-beach-2.html",
                           "index-2019-winter-1.html", "index-2020-1.html", "index-2021-1.html", "index-albums.html",
                           "catalog.json"}) {
    EXPECT_TRUE(fs::is_regular_file(m_out + "/" + name)) << name;
  }
  // The top page: its sub-albums with their first pictures as covers, then
  // its own picture; the albums below them are not there.
  const std::string top = Page("index1.html");
  EXPECT_NE(top.find("<title>Trips</title>"), std::string::npos);
  const std::vector<std::string> albumLinks = {"index-2019-1.html", "index-2020-1.html", "index-2021-1.html"};
  std::vector<std::string> linked;
  const std::regex albumCell("<figure class=\"cell album\"[^>]*><a href=\"([^\"]*)\">");
  for (std::sregex_iterator it(top.begin(), top.end(), albumCell), end; it != end; ++it) linked.push_back((*it)[1]);
  EXPECT_EQ(linked, albumLinks);
  EXPECT_EQ(Thumbnail(top, "2019"), Thumbnail(Page("index-2019-1.html"), "a.jpg"));
  EXPECT_NE(Thumbnail(top, "top.png"), "");
  EXPECT_EQ(top.find("index-2019-summer-1.html"), std::string::npos);
  // The album file gives the title, the description and the cover, all as
  // text; a cover outside its folder is no cover; a pipe or a file too
  // large gives nothing, and the folder's name is the title.
  const std::string summer = Page("index-2019-summer-1.html");
  const std::string beachTitle = "Beach &lt;script&gt;alert\\(1\\)&lt;/script&gt;";
  EXPECT_EQ(Thumbnail(summer, beachTitle), Thumbnail(Page("index-2019-summer-beach-2.html"), "d.png"));
  EXPECT_EQ(Thumbnail(Page("index-2019-1.html"), "winter"), Thumbnail(Page("index-2019-winter-1.html"), "g.png"));
  EXPECT_NE(Page("index-2020-1.html").find(">2020</h1>"), std::string::npos);
  EXPECT_NE(Page("index-2021-1.html").find(">2021</h1>"), std::string::npos);
  const std::string beach = Page("index-2019-summer-beach-1.html");
  EXPECT_NE(beach.find("<p class=\"description\">Sand &amp; &quot;sea&quot;<br>second line</p>"), std::string::npos);
  EXPECT_EQ(beach.find("passed over"), std::string::npos);
  // Links up to the top, the album itself not a link; the pager between
  // the album's own pages.
  EXPECT_NE(beach.find("<nav class=\"crumbs\" aria-label=\"" + Utf8(u8"アルバムの階層") + "\"><a href=\"index1.html\">Trips</a> &#x203A; "
                       "<a href=\"index-2019-1.html\">2019</a> &#x203A; <a href=\"index-2019-summer-1.html\">summer</a> "
                       "&#x203A; <span aria-current=\"page\">Beach &lt;script&gt;"),
            std::string::npos)
      << beach;
  EXPECT_NE(beach.find("HREF=\"index-2019-summer-beach-2.html\""), std::string::npos);
  // Every album on the page of them all, nested as the folders are.
  const std::string all = Page("index-albums.html");
  EXPECT_NE(all.find("<li><a href=\"index-2019-summer-1.html\">summer</a> <span class=\"count\">(3 " + Utf8(u8"枚") +
                     ")</span>\n<ul>\n<li><a href=\"index-2019-summer-beach-1.html\">Beach &lt;script&gt;alert(1)&lt;/script&gt;</a>"),
            std::string::npos)
      << all;
  // A viewer runs through its album alone and goes back to the page of
  // its cell.
  const std::string c = ReadFileText(m_out + "/view/" + Thumbnail(beach, "c.png") + ".html");
  EXPECT_EQ(c.find("id=\"prev\""), std::string::npos);
  EXPECT_NE(c.find("id=\"next\" rel=\"next\" href=\"" + Thumbnail(Page("index-2019-summer-beach-2.html"), "d.png")),
            std::string::npos);
  const std::string b = ReadFileText(m_out + "/view/" + Thumbnail(summer, "b.png") + ".html");
  EXPECT_EQ(b.find("id=\"prev\""), std::string::npos);
  EXPECT_EQ(b.find("id=\"next\""), std::string::npos);
  EXPECT_NE(b.find("href=\"../index-2019-summer-1.html#p"), std::string::npos);

  // Every link of every page reaches its file, nothing of an album file
  // reaches a page as markup, and every page keeps the accessibility rules.
  const std::vector<fs::path> pages = Pages();
  EXPECT_EQ(pages.size(), 9u + 8u);
  for (const fs::path& page : pages) {
    SCOPED_TRACE(page.string());
    const std::string text = ReadFileText(page);
    EXPECT_EQ(text.find("<script>alert"), std::string::npos);
    EXPECT_EQ(AccessibilityFaults(text, false), std::vector<std::string>{});
    for (const std::string& link : PagePaths(text)) {
      // The viewer's position links (geo:, https:) lead out of the catalog.
      if (link.empty() || std::regex_search(link, std::regex("^[a-z]+:"))) continue;
      EXPECT_TRUE(fs::exists(page.parent_path() / link)) << link;
    }
  }
  // The manifest claims every page and the data file.
  const std::string manifest = Page("glimmerdex-catalog.txt");
  EXPECT_NE(manifest.find("page\tindex-2019-summer-beach-2.html\t"), std::string::npos);
  EXPECT_NE(manifest.find("page\tindex-albums.html\t"), std::string::npos);
  EXPECT_NE(manifest.find("data\tcatalog.json\t"), std::string::npos);

  const std::string tidy = FindOnPath("tidy");
  if (tidy.empty()) GTEST_SKIP() << "tidy is not installed: the HTML check is skipped";
  for (const fs::path& page : pages) {
    const CliResult check = RunProgram(tidy, {"-errors", "-quiet", "-utf8", page.string()}, m_scratch.Path());
    EXPECT_GE(check.status, 0) << page;
    EXPECT_LT(check.status, 2) << page << "\n" << check.err;
  }
}

// A name an album's page would take that holds a file of the user's, or
// another catalog's of the folder, is left alone: the album (or the data
// file) takes the next free number. A run again keeps the names it took.
// The page the run names at its end is the top album's first page, whose
// number has the top album's own width (ten pages in all, one at the top).
TEST_F(CliAlbumsTest, TheRunNamesTheTopAlbumsFirstPage) {
  fs::create_directories(m_sources + "/2022");
  for (int i = 0; i < 3; ++i) MakePicture(m_sources + "/2022", "p" + std::to_string(i) + ".png", 40, 30);
  const CliResult run = RunCli({"catalog", "--yes", "--design", "modern", "--albums", "--rows", "1", "--columns", "1",
                                "-o", m_out, m_sources},
                               m_scratch.Path());
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> printed = Lines(run.out);
  ASSERT_FALSE(printed.empty());
  EXPECT_EQ(printed.back(), m_out + "/index1.html");
  EXPECT_TRUE(fs::is_regular_file(printed.back()));
}

TEST_F(CliAlbumsTest, AUsersFileKeepsItsNameAndTheAlbumTakesTheNext) {
  fs::create_directories(m_out);
  WriteText(m_out + "/index-2020-1.html", "mine");
  ASSERT_EQ(Catalog({"--page-name", "other"}).status, 0);
  const std::string others = Page("catalog.json");
  for (int run = 0; run < 2; ++run) {
    ASSERT_EQ(Catalog({}).status, 0);
    EXPECT_EQ(Page("index-2020-1.html"), "mine");
    EXPECT_EQ(Page("catalog.json"), others);
    EXPECT_NE(Page("index1.html").find("href=\"index-2020-2-1.html\""), std::string::npos);
    EXPECT_NE(Page("catalog-2.json").find("\"page\": \"index-2020-2-1.html\""), std::string::npos);
    EXPECT_FALSE(fs::exists(m_out + "/index-2020-3-1.html"));
    EXPECT_FALSE(fs::exists(m_out + "/catalog-3.json"));
  }
}

// The albums' pages are settled before any is written: one job or eight
// write the same files.
TEST_F(CliAlbumsTest, PagesAreTheSameAtEveryJobCount) {
  std::vector<std::map<std::string, std::string>> runs;
  for (const char* jobs : {"1", "8"}) {
    m_out = m_scratch.Path() + "/out-" + jobs;
    ASSERT_EQ(Catalog({"--rows", "1", "--columns", "1", "--jobs", jobs}).status, 0);
    std::map<std::string, std::string> files = FolderContents(m_out);
    for (const auto& [name, bytes] : FolderContents(m_out + "/view")) files["view/" + name] = bytes;
    runs.push_back(files);
  }
  EXPECT_GT(runs[0].size(), 25u);
  EXPECT_EQ(runs[0], runs[1]);
}

// catalog.json read by another program (Python's strict JSON reader): its
// version, its albums and each picture's fields, with the texts as UTF-8.
TEST_F(CliAlbumsTest, CatalogJsonDescribesEveryAlbumAndPicture) {
  const std::string python = FindOnPath("python3");
  if (python.empty()) GTEST_SKIP() << "python3 is not installed: the JSON check is skipped";
  ASSERT_EQ(Catalog({"--caption", "title", "--title", Utf8(u8"旅")}).status, 0);
  const std::string script = R"(
import json, sys
with open(sys.argv[1], encoding="utf-8") as f:
    data = json.load(f)
print(data["version"], data["title"])
for a in data["albums"]:
    print("album", repr(a["path"]), repr(a["title"]), repr(a["parent"]), a["page"], a["cover"] is not None, a["pictures"])
for p in data["pictures"]:
    print("picture", p["name"], repr(p["album"]), p["page"], p["width"], p["height"], p["date"], repr(p["caption"]),
          ",".join(p["keywords"]), p["thumbnail"] is not None and p["viewer"].startswith("view/"), p["view"])
)";
  const CliResult read = RunProgram(python, {"-c", script, m_out + "/catalog.json"}, m_scratch.Path());
  ASSERT_EQ(read.status, 0) << read.err;
  const std::vector<std::string> lines = Lines(read.out);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "1 " + Utf8(u8"旅"));
  const std::set<std::string> got(lines.begin() + 1, lines.end());
  for (const std::string& line : {
           "album '' '" + Utf8(u8"旅") + "' None index1.html True 8",
           std::string("album '2019/summer/beach' 'Beach <script>alert(1)</script>' '2019/summer' "
                       "index-2019-summer-beach-1.html True 2"),
           std::string("album '2020' '2020' '' index-2020-1.html True 1"),
           std::string("picture a.jpg '2019' index-2019-1.html 32 24 2024-05-01T10:20:30 'Harbour at dawn' "
                       "harbour,boats True ../photos/2019/a.jpg"),
           std::string("picture d.png '2019/summer/beach' index-2019-summer-beach-1.html 30 60 None 'd.png'  True "
                       "../photos/2019/summer/beach/d.png"),
       }) {
    EXPECT_EQ(got.count(line), 1u) << line << "\n" << read.out;
  }
  EXPECT_EQ(lines.size(), 1u + 7u + 8u);
}

// Without albums the catalog's pages stay one list, with the search box
// and the data file all the same.
TEST_F(CliAlbumsTest, WithoutAlbumsThePagesAreOneList) {
  ASSERT_EQ(RunCli({"catalog", "--yes", "--quiet", "--design", "modern", "-o", m_out, m_sources}, m_scratch.Path()).status,
            0);
  std::set<std::string> files;
  for (const auto& entry : fs::directory_iterator(m_out)) {
    if (entry.path().extension() == ".html") files.insert(entry.path().filename().string());
  }
  EXPECT_EQ(files, (std::set<std::string>{"index1.html"}));
  const std::string page = Page("index1.html");
  EXPECT_NE(page.find("<p class=\"search\" hidden>"), std::string::npos);
  EXPECT_EQ(page.find("crumbs"), std::string::npos);
  EXPECT_NE(Page("catalog.json").find("\"albums\": []"), std::string::npos);
  EXPECT_NE(Page("catalog.json").find("\"album\": \"\""), std::string::npos);
}

// An update after one album changed (a picture edited, one added) makes
// that album's thumbnails alone; an album whose folder is gone leaves its
// page and thumbnail behind as stale files, removed.
TEST_F(CliAlbumsTest, UpdateAfterOneAlbumChangedRemakesOnlyThatAlbumsPictures) {
  ASSERT_EQ(Catalog({}).status, 0);
  auto stamps = [&] {
    std::map<std::string, std::pair<long long, long long>> files;
    for (const auto& entry : fs::directory_iterator(m_out)) {
      if (entry.path().extension() != ".jpeg") continue;
      struct stat info {};
      ::stat(entry.path().c_str(), &info);
      files[entry.path().filename().string()] = {static_cast<long long>(info.st_ino),
                                                 info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec};
    }
    return files;
  };
  const auto before = stamps();
  ASSERT_EQ(before.size(), 8u);
  MakePicture(m_sources + "/2019/summer", "b.png", 70, 20);  // edited
  MakePicture(m_sources + "/2019/summer", "h.png", 30, 30);  // added
  fs::remove_all(m_sources + "/2021");
  const CliResult update = Catalog({"--update"});
  ASSERT_EQ(update.status, 0) << update.err;
  const auto after = stamps();
  std::set<std::string> changed;
  for (const auto& [name, stamp] : after) {
    const auto was = before.find(name);
    if (was == before.end() || was->second != stamp) changed.insert(name);
  }
  EXPECT_EQ(changed, (std::set<std::string>{"b@.jpeg", "h@.jpeg"}));
  EXPECT_EQ(after.count("f@.jpeg"), 0u);
  EXPECT_FALSE(fs::exists(m_out + "/index-2021-1.html"));
  EXPECT_NE(Page("index-2019-summer-1.html").find("alt=\"h.png\""), std::string::npos);

  // Without albums the album pages are stale; in a classic design the data
  // file is too.
  auto updateIn = [&](const char* design) {
    return RunCli({"catalog", "--yes", "--quiet", "--update", "--design", design, "-o", m_out, m_sources},
                  m_scratch.Path())
        .status;
  };
  ASSERT_EQ(updateIn("modern"), 0);
  EXPECT_FALSE(fs::exists(m_out + "/index-2019-summer-1.html"));
  EXPECT_FALSE(fs::exists(m_out + "/index-albums.html"));
  EXPECT_TRUE(fs::exists(m_out + "/catalog.json"));
  ASSERT_EQ(updateIn("table"), 0);
  EXPECT_FALSE(fs::exists(m_out + "/catalog.json"));
  EXPECT_TRUE(fs::exists(m_out + "/index1.html"));
}

// A browser that starts at the top page and follows every link reaches
// every page (the pictures on them show it), thumbnail and picture of the
// albums, each one whole.
TEST_F(CliAlbumsTest, ABrowserFromTheTopPageReachesEveryFile) {
  const std::string chromium = Chromium();
  if (chromium.empty()) GTEST_SKIP() << "chromium is not installed (or GX_CHROMIUM not set): the browser check is skipped";
  ASSERT_EQ(Catalog({"--rows", "1", "--columns", "1"}).status, 0);
  const Reached reached = BrowseCatalog(chromium, m_out + "/index1.html", m_scratch.Path());
  for (const auto& [path, bytes] : reached.files) {
    EXPECT_TRUE(fs::is_regular_file(path)) << "a link to nothing: " << path;
    if (fs::is_regular_file(path)) EXPECT_EQ(bytes, static_cast<long long>(fs::file_size(path))) << path;
  }
  for (const auto& entry : fs::recursive_directory_iterator(m_out)) {
    const std::string name = entry.path().filename().string();
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() || extension == ".html" || extension == ".css" || extension == ".txt" ||
        extension == ".json") {
      continue;
    }
    EXPECT_EQ(reached.files.count(entry.path().string()), 1u) << "not reached: " << entry.path();
  }
  for (const auto& entry : fs::recursive_directory_iterator(m_sources)) {
    if (entry.path().extension() != ".png" && entry.path().extension() != ".jpg") continue;
    EXPECT_EQ(reached.files.count(entry.path().string()), 1u) << "not reached: " << entry.path();
  }
  // The album file's title is shown as the text it is (the dump writes the
  // text's own < as &lt;).
  EXPECT_NE(reached.text.find("Beach &lt;script&gt;alert(1)&lt;/script&gt; (1/2)"), std::string::npos) << reached.text;
}

// In a browser the search box shows (it is hidden in the page as written,
// for a visitor without script) and keeps the cells whose name, caption,
// keywords or date hold every word typed.
TEST_F(CliAlbumsTest, SearchBoxFiltersTheCellsByNameKeywordAndDate) {
  const std::string chromium = Chromium();
  if (chromium.empty()) GTEST_SKIP() << "chromium is not installed (or GX_CHROMIUM not set): the browser check is skipped";
  ASSERT_EQ(Catalog({"--caption", "title"}).status, 0);
  const std::string probe = m_scratch.Path() + "/probe.html";
  std::ofstream(probe) << R"(<!DOCTYPE html><html><body>
<iframe id="beach" src="out/index-2019-summer-beach-1.html"></iframe>
<iframe id="year" src="out/index-2019-1.html"></iframe>
<pre id="result">pending</pre>
<script>
function shown(id, words) {
  var d = document.getElementById(id).contentDocument;
  var box = d.getElementById("search");
  box.value = words;
  box.dispatchEvent(new Event("input"));
  var names = Array.from(d.querySelectorAll("[data-search]")).filter(function (c) { return !c.hidden; })
      .map(function (c) { return c.querySelector("figcaption").firstChild.textContent; });
  return (box.closest(".search").hidden ? "hidden:" : "") + words + "=" + names.join(",");
}
window.addEventListener("load", function () {
  document.getElementById("result").textContent = "[" + [
    shown("beach", ""), shown("beach", "D.PNG"), shown("beach", "png c"), shown("year", "boats"),
    shown("year", "2024-05 harbour"), shown("year", "winter"), shown("year", "nothing")].join("|") + "]";
});
</script></body></html>
)";
  const CliResult run = RunChromium(chromium, {"--virtual-time-budget=20000", "--dump-dom"}, probe, m_scratch.Path());
  ASSERT_EQ(run.status, 0) << run.err;
  std::smatch match;
  ASSERT_TRUE(std::regex_search(run.out, match, std::regex(R"(\[([^\]]*)\])"))) << run.out;
  EXPECT_EQ(match[1].str(),
            "=c.png,d.png|D.PNG=d.png|png c=c.png|boats=Harbour at dawn|2024-05 harbour=Harbour at dawn|"
            "winter=winter|nothing=");
}
}  // namespace
