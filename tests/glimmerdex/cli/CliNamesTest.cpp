// Pictures named in scripts Shift-JIS cannot hold, as a phone or a shared
// folder names them, catalogued, reduced and converted by glimmerdex-cli:
// every name is listed, every link reaches its file in a browser, every
// name is shown as it is, and every file made from one keeps its
// characters on disk.
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/glimmerdex/cli/CliTestSupport.h"

namespace fs = std::filesystem;

namespace {

struct Source {
  std::string folder;  // below the sources' folder; "" for none
  std::string stem;    // native (UTF-8, or a stray byte)
  std::string shown;   // as a page shows it
};

// Thirty names: French, Korean, Chinese, emoji and Japanese (the wave dash
// and the yen sign, which Shift-JIS would give back as other characters,
// and the characters Shift-JIS holds in their place, among them), one with a byte that is no UTF-8 (a name from an old
// Latin-1 disk); the Korean and Chinese ones in folders named so too.
std::vector<Source> Sources() {
  const std::vector<std::pair<std::string, std::vector<std::string>>> groups = {
      {"", {Utf8(u8"café"), Utf8(u8"crème brûlée"), Utf8(u8"garçon"), Utf8(u8"Noël"), Utf8(u8"œuvre"), Utf8(u8"déjà vu")}},
      {Utf8(u8"서울 여행"), {Utf8(u8"한국어"), Utf8(u8"서울"), Utf8(u8"사진"), Utf8(u8"바다"), Utf8(u8"가족"), Utf8(u8"여행")}},
      {Utf8(u8"中国风景"), {Utf8(u8"你好"), Utf8(u8"风景"), Utf8(u8"龙门"), Utf8(u8"长城"), Utf8(u8"书法"), Utf8(u8"这里")}},
      {"", {Utf8(u8"花🌸"), Utf8(u8"🐱"), Utf8(u8"😀 smile"), Utf8(u8"🎉party"), Utf8(u8"🍣"), Utf8(u8"🗻 富士")}},
      {"", {Utf8(u8"写真"), Utf8(u8"〜波〜"), Utf8(u8"¥100"), Utf8(u8"～∥－￢"), Utf8(u8"ソース表示"), "old\xE9"}},
  };
  std::vector<Source> sources;
  for (const auto& [folder, stems] : groups) {
    for (const std::string& stem : stems) {
      const std::string number = "-" + std::to_string(sources.size());
      // The stray byte is shown as U+FFFD.
      const std::string shown = stem == "old\xE9" ? "old\xEF\xBF\xBD" + number : stem + number;
      sources.push_back({folder, stem + number, shown});
    }
  }
  return sources;
}

class CliNamesTest : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    m_root = Folder("pictures");
    int i = 0;
    for (const Source& source : Sources()) {
      const std::string folder = source.folder.empty() ? m_root : m_root + "/" + source.folder;
      fs::create_directories(folder);
      m_paths.push_back(MakePicture(folder, source.stem + ".png", 40 + 3 * i, 30 + 2 * i));
      ++i;
    }
  }

  std::string m_root;
  std::vector<std::string> m_paths;
};

TEST_F(CliNamesTest, EveryNameIsCataloguedLinkedAndShownInEveryDesign) {
  const std::string chromium = Chromium();
  const std::vector<Source> sources = Sources();
  for (const char* design : {"table", "simple", "modern"}) {
    for (const bool copy : {false, true}) {
      SCOPED_TRACE(std::string(design) + (copy ? " with copies" : ""));
      // The save folder's own name is one Shift-JIS cannot hold either.
      const std::string out = m_scratch.Path() + "/" + Utf8(u8"카탈로그 ") + design + (copy ? "-copies" : "");
      fs::create_directories(out);
      std::vector<std::string> args = {"catalog", "--yes", "--quiet", "--design", design, "-o", out, m_root};
      if (copy) args.insert(args.begin() + 1, "--copy-sources");
      const CliResult run = RunCli(args, m_scratch.Path());
      ASSERT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(run.err, "");
      // Derived names keep the characters on disk.
      for (size_t i = 0; i < sources.size(); ++i) {
        EXPECT_TRUE(fs::is_regular_file(out + "/" + sources[i].stem + "@.jpeg")) << sources[i].stem;
        if (copy) {
          EXPECT_TRUE(fs::is_regular_file(out + "/" + sources[i].stem + ".png")) << sources[i].stem;
        }
        if (std::string(design) == "modern") {
          EXPECT_TRUE(fs::is_regular_file(out + "/view/" + sources[i].stem + "@.jpeg.html")) << sources[i].stem;
        }
      }
      if (chromium.empty()) continue;
      const Reached reached = BrowseCatalog(chromium, out + "/index1.html", m_scratch.Path());
      // Every fetch reached its file whole, and every picture and its
      // thumbnail was among them.
      for (const auto& [path, bytes] : reached.files) {
        EXPECT_TRUE(fs::is_regular_file(path)) << "a link to nothing: " << path;
        if (fs::is_regular_file(path)) {
          EXPECT_EQ(bytes, static_cast<long long>(fs::file_size(path))) << path;
        }
      }
      for (size_t i = 0; i < sources.size(); ++i) {
        const std::string picture = copy ? out + "/" + sources[i].stem + ".png" : m_paths[i];
        EXPECT_EQ(reached.files.count(picture), 1u) << "not linked: " << picture;
        EXPECT_EQ(reached.files.count(out + "/" + sources[i].stem + "@.jpeg"), 1u) << "no thumbnail: " << sources[i].stem;
        EXPECT_NE(reached.text.find(sources[i].shown), std::string::npos) << "not shown: " << sources[i].shown;
      }
    }
  }
  if (chromium.empty()) GTEST_SKIP() << "chromium is not installed (or GX_CHROMIUM not set): the browser check is skipped";
}

// Reduction and conversion read every such picture and name each result
// after it, characters and all.
TEST_F(CliNamesTest, ReduceAndConvertKeepEveryName) {
  const std::vector<Source> sources = Sources();
  const struct {
    std::vector<std::string> args;
    const char* extension;
  } runs[] = {
      {{"reduce", "--yes"}, ".jpeg"},
      {{"convert", "--yes", "--format", "bmp"}, ".bmp"},
  };
  for (const auto& r : runs) {
    SCOPED_TRACE(r.args[0]);
    const std::string out = m_scratch.Path() + "/" + r.args[0] + Utf8(u8" 결과");
    std::vector<std::string> args = r.args;
    args.insert(args.end(), {"-o", out, m_root});
    const CliResult run = RunCli(args, m_scratch.Path());
    ASSERT_EQ(run.status, 0) << run.err;
    std::set<std::string> made;
    for (const auto& entry : fs::directory_iterator(out)) made.insert(entry.path().filename().string());
    std::set<std::string> expected;
    for (const Source& source : sources) expected.insert(source.stem + r.extension);
    EXPECT_EQ(made, expected);
    // Every path written is printed, as the terminal shows it.
    EXPECT_NE(run.out.find(Utf8(u8"〜波〜")), std::string::npos) << run.out;
  }
}

}  // namespace
