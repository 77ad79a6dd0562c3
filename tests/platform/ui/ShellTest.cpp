// Opening a file through xdg-open with an argument list, the busy cursor
// and the per-user profile file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/headless/HeadlessHost.h"
#include "platform/ui/App.h"
#include "tests/support/TestSupport.h"

namespace {
// The bytes are copied unchanged, so comparisons also hold for UTF-8 text and line ends.
std::string ReadText(const std::string& path) {
  const std::vector<unsigned char> bytes = ReadBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

TEST(Shell, XdgOpenGetsThePathAsOneArgumentWithoutAShell) {
  ScratchDir dir;
  // A stand-in xdg-open that writes each argument on a line of its own.
  const std::string script = "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$GX_ARGS_OUT.tmp\"\n"
                             "mv \"$GX_ARGS_OUT.tmp\" \"$GX_ARGS_OUT\"\n";
  // The script writes under a .tmp name and renames it with mv, so once the args file appears, all
  // arguments are in it.
  WriteBytes(dir.Path() + "/xdg-open", std::vector<unsigned char>(script.begin(), script.end()));
  ASSERT_EQ(chmod((dir.Path() + "/xdg-open").c_str(), 0700), 0);
  // Copied before setenv, because getenv may return null and a later setenv can invalidate its
  // pointer.
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (dir.Path() + ":" + oldPath).c_str(), 1);
  struct Case {
    const char* path;
    const char* argument;
  };
  const Case cases[] = {
      {"/tmp/a b; touch $(echo pwned).bmp", "/tmp/a b; touch $(echo pwned).bmp"},
      {"-help.chm", "./-help.chm"},  // never taken for an option
      {"Glimmerdex.chm", "Glimmerdex.chm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string out = dir.Path() + "/args";
    // Output left by the previous case would end the wait below at once with stale text.
    unlink(out.c_str());
    setenv("GX_ARGS_OUT", out.c_str(), 1);
    ASSERT_TRUE(SpawnShellOpen(c.path));
    // SpawnShellOpen may return before the script has written, so poll: 200 tries of 10 ms, about
    // two seconds at most.
    for (int i = 0; i < 200 && access(out.c_str(), F_OK) != 0; ++i) usleep(10000);
    // One line means one argument; a path split at its spaces would give several.
    EXPECT_EQ(ReadText(out), std::string(c.argument) + "\n");
  }
  EXPECT_NE(access((dir.Path() + "/pwned.bmp").c_str(), F_OK), 0);
  setenv("PATH", "/nonexistent", 1);
  EXPECT_FALSE(SpawnShellOpen("/tmp/x.bmp"));  // no xdg-open to start
  setenv("PATH", oldPath.c_str(), 1);
  unsetenv("GX_ARGS_OUT");
}

TEST(Shell, TheHeadlessHostRecordsOpensAndBusyCursors) {
  CHeadlessHost host;
  EXPECT_TRUE(AfxShellOpen("/pics/猫.bmp"));
  EXPECT_EQ(host.ShellOpens(), std::vector<CString>{"/pics/猫.bmp"});
  {
    CWaitCursor outer;
    CWaitCursor inner;
    EXPECT_TRUE(host.IsBusy());
  }
  EXPECT_FALSE(host.IsBusy());
  // The inner cursor began while the outer one already kept the host busy, so two cursors count as
  // one start.
  EXPECT_EQ(host.BusyStarts(), 1);
}

TEST(Profile, ValuesLiveInAFileUnderTheCompanyFolder) {
  ScratchDir dir;
  // The test makes neither new nor config, so the first write has to create the folders.
  setenv("XDG_CONFIG_HOME", (dir.Path() + "/new/config").c_str(), 1);
  CProfile profile("Tessaly Soft", "Glimmerdex");
  EXPECT_EQ(static_cast<int>(profile.GetInt("Settings", "X", -1)), -1);
  ASSERT_TRUE(profile.WriteInt("Settings", "X", 12));
  ASSERT_TRUE(profile.WriteInt("Settings", "Y", -3));
  ASSERT_TRUE(profile.WriteString("Other", "Name", "値"));
  EXPECT_EQ(static_cast<int>(profile.GetInt("Settings", "X", -1)), 12);
  EXPECT_EQ(static_cast<int>(profile.GetInt("Settings", "Y", 0)), -3);
  EXPECT_EQ(profile.GetString("Other", "Name"), "値");
  const std::string file = dir.Path() + "/new/config/Tessaly Soft/Glimmerdex.conf";
  EXPECT_EQ(profile.GetPath(), file.c_str());
  const std::string text = ReadText(file);
  EXPECT_NE(text.find("[Settings]\nX=12\nY=-3\n"), std::string::npos);
  // A line break would let a value write another entry.
  EXPECT_FALSE(profile.WriteString("Settings", "X", "1\nY=2"));
  EXPECT_FALSE(profile.WriteString("Settings", "X=", "1"));
  // Y still reads -3 and not 2: the refused text added no entry.
  EXPECT_EQ(static_cast<int>(profile.GetInt("Settings", "Y", 0)), -3);
  // Text that is not a number reads as the default.
  ASSERT_TRUE(profile.WriteString("Settings", "X", "12abc"));
  // The leading 12 is not used; the caller's default 7 comes back.
  EXPECT_EQ(static_cast<int>(profile.GetInt("Settings", "X", 7)), 7);
  unsetenv("XDG_CONFIG_HOME");
}
}  // namespace
