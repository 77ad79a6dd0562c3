// Running glimmerdex-cli as a user runs it, and the pictures it is run on.
#pragma once

#include <gtest/gtest.h>

#include <functional>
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
// Runs the program as RunCli does, and sends it signal once ready() is
// true (asked every millisecond while it runs).
CliResult RunCliSignalled(const std::vector<std::string>& args, const std::string& scratch, int signal,
                          const std::function<bool()>& ready, int seconds = 300);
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

// A link of a page as it names its file: the character references undone,
// then the percent-encoding.
std::string HtmlUnescape(std::string text);
std::string PercentDecode(const std::string& text);
// The browser of the page tests (GX_CHROMIUM, else chromium on PATH), or "".
std::string Chromium();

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
