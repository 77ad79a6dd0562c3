// The pages and viewer pages written by several threads: the same files,
// byte for byte, as one thread writes, in every design.
#include <map>
#include <string>
#include <vector>

#include "tests/glimmerdex/cli/CliTestSupport.h"

namespace {
class CliPagesAtOnceTest : public CliTest {};

TEST_F(CliPagesAtOnceTest, ManyPagesAtEveryJobCountGiveTheSameFiles) {
  const std::string src = Folder("src");
  for (int i = 0; i < 23; ++i) MakePicture(src, "p" + std::to_string(i) + ".bmp", 20 + i, 16);
  for (const char* design : {"simple", "table", "modern"}) {
    SCOPED_TRACE(design);
    std::map<std::string, std::string> files[2];
    for (int run = 0; run < 2; ++run) {
      const std::string out = m_scratch.Path() + "/" + design + std::to_string(run);
      const CliResult r = RunCli({"catalog", "-y", "-q", "--design", design, "--pager", "numbers", "--columns", "2",
                                  "--rows", "1", "--jobs", run == 0 ? "1" : "8", "-o", out, src},
                                 m_scratch.Path());
      ASSERT_EQ(r.status, 0) << r.err;
      files[run] = FolderContents(out);
      files[run].erase("glimmerdex-catalog.txt");  // it holds the files' times
      if (files[run].erase("view") != 0) {
        for (const auto& [name, bytes] : FolderContents(out + "/view")) files[run]["view/" + name] = bytes;
      }
    }
    // Thumbnails and twelve pages; the modern design's viewers too.
    EXPECT_GE(files[0].size(), 23u + 12u + (std::string(design) == "modern" ? 23u : 0u));
    EXPECT_TRUE(files[0] == files[1]);
  }
}
}  // namespace
