// Runs stopped by a signal, as a user stops them (Ctrl+C, a closed
// terminal, kill): the exit status says which signal, every file written
// whole before the stop is kept and named, no source goes without its
// result, no temporary file is left, and the catalog's manifest tells the
// catalog's files from the user's afterwards. A later run removes the
// temporary files of writers that are gone, and no other.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "glimmerdex/engine/CatalogManifest.h"
#include "platform/files/NativeName.h"
#include "tests/glimmerdex/cli/CliTestSupport.h"

namespace {
namespace fs = std::filesystem;

class CliStoppedRunTest : public CliTest {
 protected:
  // Enough photographs that a run is still going when the signal comes.
  std::vector<std::string> MakeCard(const std::string& folder, int count) {
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
      paths.push_back(MakePicture(folder, "DSC" + std::to_string(100 + i) + ".jpg", 640 + i, 480));
    }
    return paths;
  }
  static int CountFiles(const std::string& folder, const std::string& ending) {
    int count = 0;
    std::error_code error;
    for (const auto& item : fs::directory_iterator(folder, error)) {
      const std::string name = item.path().filename().string();
      if (name.size() >= ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0) {
        ++count;
      }
    }
    return count;
  }
  static void ExpectNoTemporaryFiles(const std::string& folder) {
    for (const auto& item : fs::recursive_directory_iterator(folder)) {
      EXPECT_NE(item.path().filename().string().rfind(".gxtmp-", 0), 0u) << item.path();
    }
  }
};

struct Signal {
  int number;
  int status;
};
const Signal kSignals[] = {{SIGINT, 130}, {SIGHUP, 129}, {SIGTERM, 143}};

// A catalog move stopped by each signal: the status is 128 and the signal;
// each picture is in the card or moved whole; the files printed are there;
// the manifest is whole and claims the finished rows' thumbnails, while a
// moved picture is the user's (the next scan lists it).
TEST_F(CliStoppedRunTest, SignalStopsACatalogMoveAndKeepsWhatWasDone) {
  for (const Signal& signal : kSignals) {
    SCOPED_TRACE(signal.number);
    const std::string tag = std::to_string(signal.number);
    const std::string card = Folder(("card" + tag).c_str());
    const std::string out = Folder(("out" + tag).c_str());
    // A move of few pictures can end before the signal arrives: the reductions
    // are fast, so the card is large enough to outlast the watcher's polling.
    const int count = 160;
    const std::vector<std::string> pictures = MakeCard(card, count);
    std::vector<std::string> bytes;
    for (const std::string& picture : pictures) bytes.push_back(ReadFileText(picture));
    const CliResult r = RunCliSignalled(
        {"catalog", "-y", "-j", "4", "--copy-sources", "--delete-sources", "-o", out, card}, m_scratch.Path(),
        signal.number, [&] { return CountFiles(out, ".jpg") >= 2; });  // the second copy: one picture moved
    ASSERT_EQ(r.status, signal.status) << r.err;
    EXPECT_FALSE(fs::exists(out + "/index1.html"));
    ExpectNoTemporaryFiles(out);
    int moved = 0;
    for (size_t i = 0; i < pictures.size(); ++i) {
      const std::string copy = out + "/" + fs::path(pictures[i]).filename().string();
      if (fs::exists(pictures[i])) {
        EXPECT_TRUE(ReadFileText(pictures[i]) == bytes[i]);
      } else {
        ++moved;
        EXPECT_TRUE(ReadFileText(copy) == bytes[i]) << copy;
      }
    }
    EXPECT_GE(moved, 1);
    EXPECT_LT(moved, count);
    const std::vector<std::string> printed = Lines(r.out);
    EXPECT_GE(printed.size(), 3u);
    for (const std::string& path : printed) EXPECT_TRUE(fs::exists(path)) << path;
    // The manifest was written again: whole, the thumbnails printed claimed,
    // no moved picture passed over.
    const std::string manifest = ReadFileText(out + "/glimmerdex-catalog.txt");
    EXPECT_NE(manifest.find("\r\nEnd="), std::string::npos);
    EXPECT_EQ(manifest.find("started="), std::string::npos) << manifest;
    std::set<std::string> claimed;
    for (const CString& path : CCatalogManifest::ListedPaths(CString(out.c_str()))) claimed.insert(path.Str());
    for (const std::string& path : printed) {
      const std::string name = fs::path(path).filename().string();
      if (name.find("@.jpeg") != std::string::npos) {
        EXPECT_EQ(claimed.count(name), 1u) << name;
      }
    }
    for (const std::string& picture : pictures) {
      if (!fs::exists(picture)) {
        EXPECT_EQ(claimed.count(fs::path(picture).filename().string()), 0u) << picture;
      }
    }
  }
}

// convert and reduce with --delete-sources stopped: every source deleted
// has its result printed and on disk; -q prints nothing.
TEST_F(CliStoppedRunTest, StoppedBatchRunsNameEveryResultTheyKept) {
  int run = 0;
  for (const char* command : {"convert", "reduce"}) {
    for (const bool quiet : {false, true}) {
      SCOPED_TRACE(std::string(command) + (quiet ? " -q" : ""));
      const std::string tag = std::to_string(run++);
      const std::string src = Folder(("src" + tag).c_str());
      const std::string out = Folder(("out" + tag).c_str());
      const std::vector<std::string> pictures = MakeCard(src, 40);
      std::vector<std::string> args = {command, "-j", "4", "--delete-sources", "--format", "png", "-o", out};
      if (quiet) args.push_back("-q");
      args.push_back(src);
      const CliResult r =
          RunCliSignalled(args, m_scratch.Path(), SIGTERM, [&] { return CountFiles(out, ".png") >= 3; });
      ASSERT_EQ(r.status, 143) << r.err;
      ExpectNoTemporaryFiles(out);
      const std::vector<std::string> printed = Lines(r.out);
      EXPECT_EQ(printed.empty(), quiet);
      const std::set<std::string> named(printed.begin(), printed.end());
      for (const std::string& path : printed) EXPECT_TRUE(fs::exists(path)) << path;
      // A deleted source's result is there (and named): without an affix
      // it is its title with the format's extension.
      for (const std::string& picture : pictures) {
        if (fs::exists(picture)) continue;
        const std::string result = out + "/" + fs::path(picture).stem().string() + ".png";
        EXPECT_TRUE(fs::exists(result)) << picture;
        if (!quiet) {
          EXPECT_EQ(named.count(result), 1u) << result;
        }
      }
    }
  }
}

// A temporary file whose writer is gone goes at the next run into its
// folder; one a live writer holds (its lock taken) stays.
TEST_F(CliStoppedRunTest, ALaterRunRemovesOnlyAbandonedTemporaryFiles) {
  const std::string src = Folder("src");
  const std::string out = Folder("out");
  MakePicture(src, "a.bmp", 20, 20);
  WriteBytes(out + "/.gxtmp-abcd1234", {'k'});  // left by a killed run
  WriteBytes(out + "/.gxtmp-live0000", {'l'});  // a live writer's
  const int held = ::open((out + "/.gxtmp-live0000").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  const CliResult r = RunCli({"catalog", "-y", "-o", out, src}, m_scratch.Path());
  ::close(held);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(fs::exists(out + "/.gxtmp-abcd1234"));
  EXPECT_TRUE(fs::exists(out + "/.gxtmp-live0000"));
}
}  // namespace
