// Pipes and devices given as pictures, style files or a style's background
// and pager pictures: each is refused with a message and the run goes on or
// ends at once; none waits for a writer or copies without end.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "glimmerdex/engine/CatalogSettings.h"
#include "glimmerdex/engine/GxStyleFile.h"
#include "tests/glimmerdex/cli/CliTestSupport.h"

namespace {
namespace fs = std::filesystem;

class CliNonRegularFileTest : public CliTest {};

TEST_F(CliNonRegularFileTest, PipesAndDevicesAreRefusedWithoutWaiting) {
  // A regression would wait on a pipe (the run is then killed) or copy
  // /dev/zero until the file size limit stops it.
  HangGuard guard(300, 16u << 20);
  const std::string src = Folder("src");
  const std::string picture = MakePicture(src, "a.bmp", 40, 30);
  const std::string pipe = src + "/pipe.jpg";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::string zero = m_scratch.Path() + "/zero.png";
  fs::create_symlink("/dev/zero", zero);
  const std::string pipeStyle = m_scratch.Path() + "/pipe.gxs";
  ASSERT_EQ(::mkfifo(pipeStyle.c_str(), 0600), 0);

  CatalogSettings settings;
  settings.backgroundImage = "/dev/zero";
  settings.firstLinked = pipe.c_str();
  settings.nextLinked = zero.c_str();
  CGxStyleFile writer;
  writer.SetSettings(&settings);
  const std::string devicesStyle = m_scratch.Path() + "/devices.gxs";
  writer.SaveTo(devicesStyle.c_str());

  const std::string notRegular = Utf8(u8"通常のファイルではありません。");
  const std::string out = m_scratch.Path() + "/out";
  const struct {
    std::vector<std::string> args;
    int status;           // -1: not checked here
    std::string message;  // in the standard error
    bool pages;           // a catalog is written to out
  } cases[] = {
      {{"info", pipe}, 1, notRegular, false},
      {{"info", zero, picture}, 1, notRegular, false},
      {{"catalog", "-q", "-o", out, pipe, picture}, -1, "pipe.jpg", true},
      {{"catalog", "-q", "-o", out, src}, 0, "", true},
      {{"catalog", "--style", pipeStyle, "-o", out, picture}, 2, notRegular, false},
      {{"catalog", "-q", "--yes", "--style", devicesStyle, "--pager", "images", "-o", out, picture}, -1, "", true},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const auto& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    fs::remove_all(out);
    fs::create_directories(out);
    const CliResult r = RunCli(c.args, m_scratch.Path(), 30);
    ASSERT_FALSE(r.timedOut);
    ASSERT_NE(r.status, -1) << r.err;  // killed by the file size limit
    if (c.status >= 0) {
      EXPECT_EQ(r.status, c.status) << r.err;
    }
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(fs::exists(out + "/index1.html"), c.pages) << r.err;
    if (c.args[0] == "info" && c.args.size() > 2) {
      EXPECT_NE(r.out.find("a.bmp"), std::string::npos);
    }
    for (const auto& entry : fs::directory_iterator(out)) {
      EXPECT_TRUE(entry.is_regular_file()) << entry.path();
      EXPECT_LT(entry.file_size(), 1u << 20) << entry.path();
      EXPECT_NE(entry.path().filename(), "zero");
      EXPECT_NE(entry.path().filename(), "zero.png");
    }
  }
}
}  // namespace
