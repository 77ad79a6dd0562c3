// The stale files of a catalog: an update run removes the thumbnails,
// copies, viewer pages and pages the folder's last catalog of its page name
// made and it no longer writes, and only those whose line still claims them
// by what was written (never a file changed since, a copy whose source is
// gone, a line without its record, or another page name's file).
#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/glimmerdex/cli/CliTestSupport.h"

namespace fs = std::filesystem;

namespace {
const char kManifest[] = "glimmerdex-catalog.txt";

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

void WriteText(const std::string& path, const std::string& text) {
  WriteBytes(path, std::vector<unsigned char>(text.begin(), text.end()));
}

// The line of path in a manifest's text, replaced by line.
std::string WithLine(const std::string& text, const std::string& path, const std::string& line) {
  const size_t at = text.find("\t" + path + "\t");
  const size_t start = text.rfind('\n', at) + 1;
  return text.substr(0, start) + line + text.substr(text.find('\r', at));
}

class CliStaleFilesTest : public CliTest {};

TEST_F(CliStaleFilesTest, UpdateRemovesWhatTheCatalogNoLongerWritesAndOnlyThat) {
  struct Case {
    const char* what;
    std::vector<std::string> options;  // of both runs
    std::vector<std::string> second;   // of the second run
    std::function<void(const std::string& src, const std::string& out)> change;
    std::vector<std::string> removed;  // from the save folder
  };
  const std::vector<std::string> stale = {"c@.jpeg", "c.bmp", "index3.html"};
  const Case cases[] = {
      {"a picture dropped and the last page with it", {}, {"--update"}, nullptr, stale},
      {"quiet", {}, {"--update", "-q"}, nullptr, stale},
      {"the modern design's viewer page and larger thumbnail too", {"--design", "modern"}, {"--update"}, nullptr,
       {"c@.jpeg", "2x/c@.jpeg", "c.bmp", "index3.html", "view/c@.jpeg.html"}},
      {"no --update", {}, {}, nullptr, {}},
      {"another page name's catalog", {}, {"--update", "--page-name", "other"}, nullptr, {}},
      {"a stale thumbnail written over",
       {},
       {"--update"},
       [](const std::string&, const std::string& out) { WriteText(out + "/c@.jpeg", "the user's now"); },
       {"c.bmp", "index3.html"}},
      {"a stale copy whose source is gone",
       {},
       {"--update"},
       [](const std::string& src, const std::string&) { fs::remove(src + "/c.bmp"); },
       {"c@.jpeg", "index3.html"}},
      {"a line without its record",
       {},
       {"--update"},
       [](const std::string&, const std::string& out) {
         const std::string manifest = out + "/" + kManifest;
         WriteText(manifest, WithLine(ReadFileText(manifest), "c@.jpeg", "thumbnail\tc@.jpeg\tcatalog=index"));
       },
       {"c.bmp", "index3.html"}},
      {"lines that name no page name",
       {},
       {"--update"},
       [](const std::string&, const std::string& out) {
         const std::string manifest = out + "/" + kManifest;
         WriteText(manifest, ReplaceAll(ReadFileText(manifest), "\tcatalog=index", ""));
       },
       {}},
      {"a damaged manifest",
       {},
       {"--update"},
       [](const std::string&, const std::string& out) {
         const std::string manifest = out + "/" + kManifest;
         WriteText(manifest, ReplaceAll(ReadFileText(manifest), "End=", "End=1"));
       },
       {}},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = "case" + std::to_string(number++);
    const std::string src = Folder((name + "/src").c_str());
    const std::string out = m_scratch.Path() + "/" + name + "/out";
    for (const char* picture : {"a.bmp", "b.bmp", "c.bmp"}) MakePicture(src, picture, 40, 30);
    std::vector<std::string> first = {"catalog", "--yes", "-q", "--copy-sources", "--columns", "1", "--rows", "1",
                                      "-o", out};
    first.insert(first.end(), c.options.begin(), c.options.end());
    std::vector<std::string> second = first;
    first.insert(first.end(), {src + "/a.bmp", src + "/b.bmp", src + "/c.bmp"});
    ASSERT_EQ(RunCli(first, m_scratch.Path()).status, 0);
    if (c.change) c.change(src, out);
    second.erase(std::find(second.begin(), second.end(), "-q"));
    second.insert(second.end(), c.second.begin(), c.second.end());
    second.insert(second.end(), {src + "/a.bmp", src + "/b.bmp"});
    std::vector<std::string> before;
    for (const auto& entry : fs::recursive_directory_iterator(out)) before.push_back(fs::relative(entry.path(), out));
    // A dry run says what the run removes and leaves every file as it is.
    const std::map<std::string, std::string> contents = FolderContents(out);
    std::vector<std::string> dry = second;
    dry.insert(dry.begin() + 1, "--dry-run");
    const CliResult plan = RunCli(dry, m_scratch.Path());
    ASSERT_EQ(plan.status, 0) << plan.err;
    std::vector<std::string> planned;
    for (const std::string& line : Lines(plan.out)) {
      if (line.rfind("remove ", 0) == 0) planned.push_back(line.substr(line.find(out) + out.size() + 1));
    }
    std::vector<std::string> removed = c.removed;
    std::sort(planned.begin(), planned.end());
    std::sort(removed.begin(), removed.end());
    EXPECT_EQ(planned, removed);
    EXPECT_TRUE(FolderContents(out) == contents);

    const CliResult r = RunCli(second, m_scratch.Path());
    ASSERT_EQ(r.status, 0) << r.err;

    std::vector<std::string> printed;
    for (const std::string& line : Lines(r.out)) {
      if (line.find("index1.html") == std::string::npos && line.find("other1.html") == std::string::npos) {
        printed.push_back(line);
      }
    }
    std::vector<std::string> expectedPrinted;
    const bool quiet = std::find(c.second.begin(), c.second.end(), "-q") != c.second.end();
    for (const std::string& path : c.removed) {
      EXPECT_FALSE(fs::exists(out + "/" + path)) << path;
      if (!quiet) expectedPrinted.push_back(out + "/" + path);
    }
    std::sort(printed.begin(), printed.end());
    std::sort(expectedPrinted.begin(), expectedPrinted.end());
    EXPECT_EQ(printed, expectedPrinted);
    for (const std::string& path : before) {
      if (std::find(c.removed.begin(), c.removed.end(), path) == c.removed.end()) {
        EXPECT_TRUE(fs::exists(out + "/" + path)) << path;
      }
    }
    // The removed files' lines are gone with them; a third run removes
    // nothing more.
    if (!c.removed.empty()) {
      const CliResult again = RunCli(second, m_scratch.Path());
      EXPECT_EQ(again.status, 0);
      EXPECT_EQ(Lines(again.out).size(), quiet ? 0u : 1u) << again.out;  // the first page alone
    }
  }
}
// A dry run into a folder that is not there lists the catalog's files and
// makes nothing, asks nothing.
TEST_F(CliStaleFilesTest, DryRunMakesNoFolder) {
  const std::string src = Folder("src");
  MakePicture(src, "a.bmp", 40, 30);
  const std::string out = m_scratch.Path() + "/new/out";
  const CliResult r = RunCli({"catalog", "--dry-run", "--design", "modern", "-o", out, src}, m_scratch.Path());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(fs::exists(m_scratch.Path() + "/new"));
  const std::vector<std::string> expected = {"write " + out + "/a@.jpeg", "write " + out + "/2x/a@.jpeg",
                                             "write " + out + "/index.css",
                                             "write " + out + "/index1.html", "write " + out + "/view/a@.jpeg.html",
                                             "write " + out + "/catalog.json", "write " + out + "/glimmerdex-catalog.txt"};
  EXPECT_EQ(Lines(r.out), expected);
  // What a real run writes.
  ASSERT_EQ(RunCli({"catalog", "-y", "-q", "--design", "modern", "-o", out, src}, m_scratch.Path()).status, 0);
  EXPECT_EQ(FolderContents(out).size(), expected.size());
}
}  // namespace
