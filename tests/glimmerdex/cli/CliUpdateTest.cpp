// catalog --update: over an unchanged folder every thumbnail and copy is
// kept (the same file, untouched) and the pages are written again, the
// result byte for byte a full run's; each change of a source, a thumbnail,
// a copy, the settings or the manifest remakes what it touches, and only
// that, or everything where the manifest cannot be trusted.
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/glimmerdex/cli/CliTestSupport.h"

namespace fs = std::filesystem;

namespace {
const char kManifest[] = "glimmerdex-catalog.txt";

void SetTime(const std::string& path, long long seconds, long nanoseconds) {
  const timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(seconds), nanoseconds}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

void WriteText(const std::string& path, const std::string& text) {
  WriteBytes(path, std::vector<unsigned char>(text.begin(), text.end()));
}

class CliUpdateTest : public CliTest {
 public:  // the cases' changes reach the folders through the fixture
  // Four pictures of several formats, named so that their copies and
  // thumbnails are p0.bmp and p0@.jpeg, ...
  void MakeFolders(const std::string& name) {
    m_src = Folder((name + "/src").c_str());
    m_out = m_scratch.Path() + "/" + name + "/out";
    const char* names[] = {"p0.bmp", "p1.png", "p2.jpg", "p3.ppm"};
    for (int i = 0; i < 4; ++i) MakePicture(m_src, names[i], 40 + 8 * i, 30 + 4 * i);
  }
  std::string Source(int row) const {
    const char* names[] = {"p0.bmp", "p1.png", "p2.jpg", "p3.ppm"};
    return m_src + "/" + names[row];
  }
  std::string Thumbnail(int row) const { return m_out + "/p" + std::to_string(row) + "@.jpeg"; }
  std::string Copy(int row) const { return m_out + "/" + fs::path(Source(row)).filename().string(); }

  void Catalog(std::vector<std::string> extra) {
    std::vector<std::string> args = {"catalog", "--yes", "-q", "--copy-sources", "-o", m_out};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(m_src);
    const CliResult r = RunCli(args, m_scratch.Path());
    ASSERT_EQ(r.status, 0) << r.err;
  }
  // Which thumbnails and copies were written since stamps was taken.
  std::vector<bool> Remade(const std::map<std::string, Stamp>& stamps, bool copies) const {
    std::vector<bool> remade;
    for (int row = 0; row < 4; ++row) {
      const std::string path = copies ? Copy(row) : Thumbnail(row);
      remade.push_back(!(StampOf(path) == stamps.at(path)));
    }
    return remade;
  }
  std::map<std::string, Stamp> Stamps() const {
    std::map<std::string, Stamp> stamps;
    for (const auto& entry : fs::directory_iterator(m_out)) stamps[entry.path().string()] = StampOf(entry.path());
    return stamps;
  }
  std::map<std::string, std::string> Output() const {
    std::map<std::string, std::string> files = FolderContents(m_out);
    files.erase(kManifest);  // it holds the files' times
    return files;
  }

  std::string m_src;
  std::string m_out;
};

TEST_F(CliUpdateTest, UnchangedFolderKeepsEveryFileAndGivesAFullRunsBytes) {
  MakeFolders("same");
  Catalog({"--update"});  // no manifest yet: everything is made
  const std::map<std::string, Stamp> before = Stamps();
  const std::string page = m_out + "/index1.html";
  fs::remove(page);

  Catalog({"--update"});
  EXPECT_EQ(Remade(before, false), std::vector<bool>(4, false));
  EXPECT_EQ(Remade(before, true), std::vector<bool>(4, false));
  ASSERT_TRUE(fs::exists(page));  // the pages are always written
  const std::map<std::string, std::string> updated = Output();

  Catalog({});
  EXPECT_EQ(Remade(before, false), std::vector<bool>(4, true));
  EXPECT_TRUE(Output() == updated);
  EXPECT_GE(updated.size(), 9u);
}

// Each change before the second run, and what that run makes again:
// thumbnails and copies of the four rows. A file the change made the
// user's (changed in a way its record shows, or no longer claimed by a
// manifest line) stays as it is, and its row's file takes the next name.
TEST_F(CliUpdateTest, EachChangeRemakesWhatItTouches) {
  struct Case {
    const char* what;
    std::function<void(CliUpdateTest&)> change;
    std::vector<std::string> options;  // of the second run
    std::vector<bool> thumbnails;
    std::vector<bool> copies;
    std::vector<std::string> numbered = {};  // files the second run wrote under the next name
  };
  const std::vector<bool> none(4, false);
  const std::vector<bool> all(4, true);
  const std::vector<bool> second = {false, true, false, false};
  const std::vector<bool> secondAndLast = {false, true, false, true};
  auto touch = [](const std::string& path) {
    struct stat st{};
    ::stat(path.c_str(), &st);
    SetTime(path, st.st_mtim.tv_sec, (st.st_mtim.tv_nsec + 1) % 1000000000);
  };
  auto manifest = [](CliUpdateTest& t) { return t.m_out + "/" + kManifest; };
  const Case cases[] = {
      {"a source's time set on by a nanosecond", [touch](CliUpdateTest& t) { touch(t.Source(1)); }, {"--update"},
       second, second},
      // Made by two workers while the others are kept.
      {"two sources' times set on",
       [touch](CliUpdateTest& t) {
         touch(t.Source(1));
         touch(t.Source(3));
       },
       {"--update", "--jobs", "4"}, secondAndLast, secondAndLast},
      {"a source replaced by a file of the same bytes and time",
       [](CliUpdateTest& t) {
         struct stat st{};
         ::stat(t.Source(1).c_str(), &st);
         fs::copy_file(t.Source(1), t.m_src + "/new");
         SetTime(t.m_src + "/new", st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
         fs::rename(t.m_src + "/new", t.Source(1));
       },
       // The copy is of another file now: the only one of the picture it
       // was made from, the user's.
       {"--update"}, second, none, {"p1-2.png"}},
      {"a thumbnail written over",
       [](CliUpdateTest& t) { WriteText(t.Thumbnail(1), "not a thumbnail"); },
       {"--update"}, second, none, {"p1-2@.jpeg"}},
      {"a thumbnail removed", [](CliUpdateTest& t) { fs::remove(t.Thumbnail(1)); }, {"--update"}, second, none},
      {"a copy's time set back",
       [](CliUpdateTest& t) { SetTime(t.Copy(1), 1000000000, 0); },
       {"--update"}, none, second, {"p1-2.png"}},
      // Times are compared with what was recorded, never with each other.
      {"a source's time set far ahead of its thumbnail's, before the first run", nullptr, {"--update"}, none, none},
      // Captions and order change the pages alone.
      {"the captions and the order", nullptr, {"--update", "--design", "modern", "--caption", "title", "--sort", "date"},
       none, none},
      {"other settings", nullptr, {"--update", "--quality", "50"}, all, all},
      {"colours by profile turned off", nullptr, {"--update", "--no-colour-profile"}, all, all},
      {"no --update", nullptr, {}, all, all},
      {"the manifest removed", [manifest](CliUpdateTest& t) { fs::remove(manifest(t)); }, {"--update"}, none, none,
       {"p0-2@.jpeg", "p1-2@.jpeg", "p2-2@.jpeg", "p3-2@.jpeg", "p0-2.bmp", "p1-2.png", "p2-2.jpg", "p3-2.ppm"}},
      {"the manifest cut inside its count",
       [manifest](CliUpdateTest& t) { fs::resize_file(manifest(t), fs::file_size(manifest(t)) - 3); },
       {"--update"}, all, all},
      {"a line of the manifest gone",
       [manifest](CliUpdateTest& t) {
         const std::string text = ReadFileText(manifest(t));
         const size_t page = text.find("page\t");
         WriteText(manifest(t), text.substr(0, page) + text.substr(text.find('\n', page) + 1));
       },
       {"--update"}, all, all},
      {"a record's source spoilt",
       [manifest](CliUpdateTest& t) {
         WriteText(manifest(t), ReplaceAll(ReadFileText(manifest(t)), "\tsource=", "\tsource=x"));
       },
       {"--update"}, all, all},
      {"a manifest of another version",
       [manifest](CliUpdateTest& t) {
         WriteText(manifest(t), ReplaceAll(ReadFileText(manifest(t)), "Version=1", "Version=2"));
       },
       {"--update"}, all, all},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeFolders("case" + std::to_string(number++));
    const bool ahead = std::string(c.what).find("far ahead") != std::string::npos;
    if (ahead) SetTime(Source(2), 4000000000, 0);
    Catalog({});
    const std::map<std::string, std::string> full = Output();
    const std::map<std::string, Stamp> before = Stamps();
    if (c.change) c.change(*this);
    const std::map<std::string, Stamp> changed = Stamps();
    Catalog(c.options);
    // The files that became the user's are as the change left them.
    for (std::string name : c.numbered) {
      name.erase(name.find("-2"), 2);
      EXPECT_TRUE(StampOf(m_out + "/" + name) == changed.at(m_out + "/" + name)) << name;
    }
    EXPECT_EQ(Remade(before, false), c.thumbnails);
    EXPECT_EQ(Remade(before, true), c.copies);
    for (const std::string& name : c.numbered) EXPECT_TRUE(fs::exists(m_out + "/" + name)) << name;
    // What was made again is what a full run makes.
    const bool sameSettings = std::find(c.options.begin(), c.options.end(), "--quality") == c.options.end() &&
                              std::find(c.options.begin(), c.options.end(), "--design") == c.options.end();
    if (sameSettings && c.numbered.empty()) {
      EXPECT_TRUE(Output() == full);
    }
  }
}
}  // namespace
