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
// Runs the program as RunCli does with changes to the environment:
// "NAME=VALUE" sets a variable, "NAME" unsets it. RunCli itself runs it
// with the messages of the C locale (English), whatever the test's own
// locale is.
CliResult RunCliWith(const std::vector<std::string>& environment, const std::vector<std::string>& args,
                     const std::string& scratch, int seconds = 300);
// Runs the program as RunCli does, and sends it signal once ready() is
// true (asked every millisecond while it runs).
CliResult RunCliSignalled(const std::vector<std::string>& args, const std::string& scratch, int signal,
                          const std::function<bool()>& ready, int seconds = 300);
// The lines of a program's output, without their line ends.
std::vector<std::string> Lines(const std::string& text);
// Runs another program the same way (found on PATH when program has no
// slash); status -1 when it could not be started or was killed.
CliResult RunProgram(const std::string& program, const std::vector<std::string>& args, const std::string& scratch,
                     int seconds = 300, const std::vector<std::string>& environment = {});
// The full path of an executable found on PATH, or "".
std::string FindOnPath(const std::string& name);
// Every file of a folder with its bytes, as runs compare them
// (ComparableBytes).
std::map<std::string, std::string> FolderContents(const std::string& folder);

// The state of a file that a rewrite changes (files are written through a
// temporary file, so a rewrite gives a new inode); all zero for a missing
// file.
struct Stamp {
  unsigned long long inode = 0;
  long long seconds = 0;
  long nanoseconds = 0;
  bool operator==(const Stamp&) const = default;
};
Stamp StampOf(const std::string& path);

// The results a probe page wrote into its document as "[a|b|...]", one per
// item; none when the dump holds no such list.
std::vector<std::string> ProbeResults(const std::string& dump);

// The browser of the page tests (GX_CHROMIUM, else chromium on PATH), or "".
std::string Chromium();
// Runs chromium headless on a page as the page tests do: a new empty
// profile in scratch, nothing fetched from the network, the sandbox off
// only when running as root (where it refuses to start), file pages
// allowed to read each other; args come before the page's file:// URL.
CliResult RunChromium(const std::string& chromium, const std::vector<std::string>& args, const std::string& page,
                      const std::string& scratch, int seconds = 120);

// What a browser reached from the catalog's pages: each file fetched, by
// its path, with the bytes it got; the text and the alternative texts of
// the pages themselves.
struct Reached {
  std::map<std::string, long long> files;  // native path -> bytes fetched (-1: not reached)
  std::string text;
};

// Opens every page of a catalog from the disk in chromium, follows every
// link, picture and srcset candidate of every page it meets (viewer pages,
// the pager), and fetches each file as the browser asks for it.
Reached BrowseCatalog(const std::string& chromium, const std::string& firstPage, const std::string& scratch);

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
