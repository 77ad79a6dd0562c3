// Running glimmerdex-cli as a user runs it, and the pictures it is run on.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/headless/HeadlessHost.h"
#include "tests/support/TestSupport.h"

// Arguments reach the program as UTF-8, while narrow literals here are
// Shift-JIS.
inline std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

struct CliResult {
  int status = -1;  // -1 when the program was killed
  bool timedOut = false;
  std::string out;
  std::string err;
};

// The program beside the test's build folder: <build>/glimmerdex/.
std::string CliPath();
std::string ReadFileText(const std::string& path);
// Runs the program with standard input from /dev/null (no terminal, so
// questions are answered No unless --yes); scratch holds its output. A run
// that takes longer than seconds is killed and reported as timed out.
CliResult RunCli(const std::vector<std::string>& args, const std::string& scratch, int seconds = 300);
// The lines of a program's output, without their line ends.
std::vector<std::string> Lines(const std::string& text);
// Runs another program the same way (found on PATH when program has no
// slash); status -1 when it could not be started or was killed.
CliResult RunProgram(const std::string& program, const std::vector<std::string>& args, const std::string& scratch,
                     int seconds = 300);
// The full path of an executable found on PATH, or "".
std::string FindOnPath(const std::string& name);
// Every file of a folder with its bytes, as runs compare them
// (ComparableBytes).
std::map<std::string, std::string> FolderContents(const std::string& folder);

// The browser of the page tests (GX_CHROMIUM, else chromium on PATH), or "".
std::string Chromium();
// Runs chromium headless on a page as the page tests do: a new empty
// profile in scratch, nothing fetched from the network, the sandbox off
// only when running as root (where it refuses to start), file pages
// allowed to read each other; args come before the page's file:// URL.
CliResult RunChromium(const std::string& chromium, const std::vector<std::string>& args, const std::string& page,
                      const std::string& scratch, int seconds = 120);

class CliTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string Folder(const char* name);
  // A gradient of width x height written by the program's coders.
  std::string MakePicture(const std::string& folder, const std::string& name, int width, int height);
  // Pictures of several formats and sizes, one of them not a picture.
  std::vector<std::string> MakeSources(const std::string& folder, int count, bool withBroken);

  ScratchDir m_scratch;
  CHeadlessHost m_host;
};
