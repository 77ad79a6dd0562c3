// What the photos' files say, in a catalog made by glimmerdex-cli: the
// modern design's title captions and information panel, written as text
// whatever the file holds, the order by date taken in every design, and
// pictures whose metadata is missing or damaged catalogued as any other.
#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/glimmerdex/cli/CliTestSupport.h"
#include "tests/support/JpegFixture.h"
#include "tests/support/MetadataFixture.h"

namespace fs = std::filesystem;

namespace {
using Bytes = std::vector<unsigned char>;

class CliPhotoMetadataTest : public CliTest {
 protected:
  // Listed in this order: undated a.jpg with a caption file, b.jpg of 2024
  // whose texts are markup, c.jpg of 2020 with a description only, d.jpg
  // whose EXIF block is damaged, e.png without metadata.
  void SetUp() override {
    CliTest::SetUp();
    m_sources = Folder("photos");
    WriteBytes(m_sources + "/a.jpg", MakeJpeg(JpegFixture{}));
    const std::string sidecar = "Sidecar <caption>\nmore\n";
    WriteBytes(m_sources + "/a.jpg.txt", Bytes(sidecar.begin(), sidecar.end()));

    PhotoTags markup = CameraPhotoTags();
    markup.xmp = {{"Xmp.dc.title", "lang=x-default <script>alert(1)</script>"},
                  {"Xmp.dc.subject", "<b>k</b>"},
                  {"Xmp.dc.creator", "\"quoted\" & co"}};
    WriteBytes(m_sources + "/b.jpg", JpegWithMetadata(markup));

    PhotoTags described;
    described.exif = {{"Exif.Photo.DateTimeOriginal", "2020:02:03 04:05:06"}};
    described.xmp = {{"Xmp.dc.description", "lang=x-default Desc"}};
    WriteBytes(m_sources + "/c.jpg", JpegWithMetadata(described));

    PhotoTags damaged;
    damaged.exif = {{"Exif.Image.Make", "Maker"}, {"Exif.Photo.DateTimeOriginal", "2021:01:01 00:00:00"}};
    Bytes d = JpegWithMetadata(damaged);
    const unsigned char mark[] = {'E', 'x', 'i', 'f', 0, 0};
    const auto at = std::search(d.begin(), d.end(), std::begin(mark), std::end(mark));
    // The first directory's offset and its entry count point far outside.
    std::fill(at + 10, at + 16, 0xFF);
    WriteBytes(m_sources + "/d.jpg", d);

    MakePicture(m_sources, "e.png", 20, 10);
  }

  CliResult Catalog(std::vector<std::string> options) {
    m_out = m_scratch.Path() + "/out";
    std::vector<std::string> args = {"catalog", "--yes", "--quiet", "-o", m_out};
    args.insert(args.end(), options.begin(), options.end());
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.png"}) args.push_back(m_sources + "/" + name);
    return RunCli(args, m_scratch.Path());
  }
  std::string FirstPage() const {
    for (const auto& entry : fs::directory_iterator(m_out)) {
      if (entry.path().extension() == ".html") return ReadFileText(entry.path().string());
    }
    return "";
  }
  // The pictures of a page in its order, by the names their links end in.
  static std::vector<std::string> Order(const std::string& page, const std::regex& link) {
    std::vector<std::string> names;
    for (std::sregex_iterator it(page.begin(), page.end(), link), end; it != end; ++it) names.push_back((*it)[1]);
    return names;
  }
  std::string ViewerOf(const char* thumbnailStart) const {
    for (const auto& entry : fs::directory_iterator(fs::path(m_out) / "view")) {
      if (entry.path().filename().string().rfind(thumbnailStart, 0) == 0) return ReadFileText(entry.path().string());
    }
    return "";
  }

  std::string m_sources;
  std::string m_out;
};

TEST_F(CliPhotoMetadataTest, TitleCaptionsAndTheInformationPanelAreTextAndTheOrderIsByDate) {
  const CliResult run = Catalog({"--design", "modern", "--caption", "title", "--sort", "date"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string page = FirstPage();
  // Dated photos first, then the undated ones by name (the damaged block
  // gives no date).
  EXPECT_EQ(Order(page, std::regex("<img src=\"([a-e])[^\"]*\"")), (std::vector<std::string>{"c", "b", "a", "d", "e"}));
  EXPECT_EQ(Order(page, std::regex("<figcaption>([^<]*)</figcaption>")),
            (std::vector<std::string>{"Desc", "&lt;script&gt;alert(1)&lt;/script&gt;", "Sidecar &lt;caption&gt;",
                                      "d.jpg", "e.png"}));

  const std::string viewer = ViewerOf("b");
  EXPECT_NE(viewer.find("<time datetime=\"2024-05-01T10:20:30\">2024-05-01 10:20:30</time>"), std::string::npos);
  EXPECT_NE(viewer.find("<dd>Maker X100</dd>"), std::string::npos);
  EXPECT_NE(viewer.find("<dd>1/250 s</dd>"), std::string::npos);
  EXPECT_NE(viewer.find("<a href=\"geo:35.675000,-139.750000\">"), std::string::npos) << viewer;
  EXPECT_NE(viewer.find("<a href=\"https://www.openstreetmap.org/?mlat=35.675000&amp;mlon=-139.750000#map=16/"
                        "35.675000/-139.750000\""),
            std::string::npos);
  EXPECT_NE(viewer.find("<dd>&lt;b&gt;k&lt;/b&gt;</dd>"), std::string::npos);
  EXPECT_NE(viewer.find("<dd>&quot;quoted&quot; &amp; co</dd>"), std::string::npos);
  // Nothing the pages load comes from elsewhere: no map, no frame.
  EXPECT_EQ(viewer.find("<iframe"), std::string::npos);
  EXPECT_EQ(viewer.find("src=\"http"), std::string::npos);
  EXPECT_EQ(ViewerOf("e").find("class=\"info\""), std::string::npos);  // nothing to say
  for (const auto& entry : fs::recursive_directory_iterator(m_out)) {
    if (entry.path().extension() != ".html") continue;
    EXPECT_EQ(ReadFileText(entry.path().string()).find("<script>alert"), std::string::npos) << entry.path();
  }
  // The damaged block cost the picture nothing but its metadata.
  EXPECT_EQ(Order(ViewerOf("d"), std::regex("<img src=\"\\.\\./\\.\\./photos/(d\\.jpg)\"")).size(), 1u);

  const std::string tidy = FindOnPath("tidy");
  if (tidy.empty()) GTEST_SKIP() << "tidy is not installed: the HTML check is skipped";
  for (const auto& entry : fs::directory_iterator(fs::path(m_out) / "view")) {
    const CliResult check = RunProgram(tidy, {"-errors", "-quiet", "-utf8", entry.path().string()}, m_scratch.Path());
    EXPECT_LE(check.status, 1) << entry.path() << check.err;
  }
}

TEST_F(CliPhotoMetadataTest, ClassicDesignsTakeTheDateOrderAndKeepTheirCaptions) {
  ASSERT_EQ(Catalog({"--design", "table"}).status, 0);
  const std::regex thumb("<IMG SRC=\"([a-e])[^\"]*\"");
  EXPECT_EQ(Order(FirstPage(), thumb), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
  ASSERT_EQ(Catalog({"--design", "table", "--sort", "date", "--caption", "title"}).status, 0);
  const std::string page = FirstPage();
  EXPECT_EQ(Order(page, thumb), (std::vector<std::string>{"c", "b", "a", "d", "e"}));
  EXPECT_EQ(page.find("Desc"), std::string::npos);  // the table's captions are the names
}
}  // namespace
