// One catalog made by four shard processes run at once through GNU
// parallel, then the pages' run: the files of the one-process catalog,
// byte for byte (the manifest's file times aside); shards that do not fit
// together write no pages.
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "tests/glimmerdex/cli/CliTestSupport.h"

namespace fs = std::filesystem;

namespace {
const char kManifest[] = "glimmerdex-catalog.txt";

// Cuts each target field from its tab up to the next tab or carriage return: "a\ttarget=12\tb"
// becomes "a\tb". Two runs write their files at different times, so untouched manifests would not
// compare equal.
std::string WithoutTimes(const std::string& manifest) {
  return std::regex_replace(manifest, std::regex("\ttarget=[^\t\r]*"), "");
}

class CliShardTest : public CliTest {
 protected:
  // The base's SetUp comes first because it prepares what MakePicture and the runs rely on. 21
  // pictures and the second p3 make 22, at 2 by 2 a page 11 rows on 6 pages, so neither the rows
  // over four shards nor the last page come out even. The widths from 20 to 40 keep the pictures
  // in src different from each other.
  void SetUp() override {
    CliTest::SetUp();
    m_src = Folder("src");
    for (int i = 0; i < 21; ++i) MakePicture(m_src, "p" + std::to_string(i) + ".bmp", 20 + i, 16);
    // Two pictures of one title: their thumbnails' names depend on the
    // whole list.
    MakePicture(Folder("src/other"), "p3.bmp", 30, 20);
  }
  // The one-process, shard and pages' runs share these arguments and differ only in out and extra,
  // so a difference in the results comes from the sharding.
  std::vector<std::string> Args(const std::string& out, std::vector<std::string> extra) const {
    std::vector<std::string> args = {"catalog", "-y", "-q", "--copy-sources", "--columns", "2", "--rows", "2",
                                     "--design", "modern", "-o", out};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(m_src);
    return args;
  }
  // GNU parallel starts the command once for each word after ":::" and puts that word in place of
  // "{}", so "2" runs with --shard 2/4. It hands the command to a shell, so the paths must hold no
  // spaces or shell characters. Its status is 0 only if no job failed.
  CliResult Shards(const std::string& out, const std::vector<std::string>& shards) {
    std::vector<std::string> args = {"--will-cite", CliPath()};
    for (const std::string& arg : Args(out, {"--shard", "{}/4"})) args.push_back(arg);
    args.push_back(":::");
    args.insert(args.end(), shards.begin(), shards.end());
    return RunProgram(m_parallel, args, m_scratch.Path());
  }
  std::map<std::string, std::string> Contents(const std::string& out) const {
    std::map<std::string, std::string> files = FolderContents(out);
    // FolderContents does not descend and lists the folder "view" itself as an entry, so that
    // entry gives way to the files inside it.
    files.erase("view");
    for (const auto& [name, bytes] : FolderContents(out + "/view")) files["view/" + name] = bytes;
    files[kManifest] = WithoutTimes(ReadFileText(out + "/" + kManifest));
    return files;
  }

  std::string m_src;
  // Empty when parallel is not on the PATH; the tests then skip.
  std::string m_parallel = FindOnPath("parallel");
};

TEST_F(CliShardTest, FourShardsThroughParallelGiveTheOneProcessCatalog) {
  if (m_parallel.empty()) GTEST_SKIP() << "GNU parallel is not installed (scripts/deps.sh installs it)";
  const std::string one = m_scratch.Path() + "/one";
  ASSERT_EQ(RunCli(Args(one, {}), m_scratch.Path()).status, 0);

  const std::string sharded = m_scratch.Path() + "/sharded";
  const CliResult shards = Shards(sharded, {"0", "1", "2", "3"});
  ASSERT_EQ(shards.status, 0) << shards.err;
  // The shards leave the pages to the --pages-only run, even when all four are done.
  EXPECT_FALSE(fs::exists(sharded + "/index1.html"));
  const CliResult pages = RunCli(Args(sharded, {"--pages-only"}), m_scratch.Path());
  ASSERT_EQ(pages.status, 0) << pages.err;
  const std::map<std::string, std::string> expected = Contents(one);
  // 22 pictures with three files each are 66, and the pages come on top. Without this, two
  // catalogs that both lack files could pass as equal.
  EXPECT_GT(expected.size(), 22u * 3);  // thumbnails, copies, viewers, pages
  EXPECT_TRUE(Contents(sharded) == expected);
}

// The steps build on one save folder: no shards, then three of four, then the full set with a
// picture too many. Shards that do not fit give status 1, a malformed --shard gives 2.
TEST_F(CliShardTest, PagesOnlyRefusesShardsThatDoNotMakeEveryRowOnce) {
  if (m_parallel.empty()) GTEST_SKIP() << "GNU parallel is not installed (scripts/deps.sh installs it)";
  const std::string out = m_scratch.Path() + "/out";
  ASSERT_EQ(RunCli(Args(out, {"--pages-only"}), m_scratch.Path()).status, 1);  // no shards at all
  ASSERT_EQ(Shards(out, {"0", "1", "3"}).status, 0);
  const CliResult missing = RunCli(Args(out, {"--pages-only"}), m_scratch.Path());
  EXPECT_EQ(missing.status, 1);
  EXPECT_FALSE(fs::exists(out + "/index1.html"));
  EXPECT_FALSE(fs::exists(out + "/" + kManifest));
  // A picture added after the shards ran was made by none.
  ASSERT_EQ(Shards(out, {"2"}).status, 0);
  // Shard 2 has just completed the set, so the new picture is the one reason left to refuse.
  MakePicture(m_src, "late.bmp", 20, 20);
  const CliResult late = RunCli(Args(out, {"--pages-only"}), m_scratch.Path());
  EXPECT_EQ(late.status, 1);
  EXPECT_NE(late.err.find("late.bmp"), std::string::npos) << late.err;
  EXPECT_FALSE(fs::exists(out + "/index1.html"));
  // Shards count from 0, so 4/4 is one past the last; the others are a negative number, a count of
  // zero and no pair at all.
  for (const char* shard : {"4/4", "-1/4", "1/0", "x"}) {
    EXPECT_EQ(RunCli(Args(out, {"--shard", shard}), m_scratch.Path()).status, 2) << shard;
  }
}
}  // namespace
