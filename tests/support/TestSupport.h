// Helpers shared by the tests: a printer that shows CString as UTF-8, a
// fresh scratch folder per test, the public test suites' folder, and small
// file helpers.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/base/CString.h"

// Shows a CString as UTF-8 (its bytes in hex where they are not Shift-JIS).
void PrintTo(const CString& text, std::ostream* os);
std::string ToUtf8ForTest(const CString& text);

// The folder of the public image suites, or "" when it is absent.
std::string TestDataDir();
// Skips the current test, saying why, when the suites are absent.
#define GX_REQUIRE_TESTDATA()                                                         \
  do {                                                                                \
    if (TestDataDir().empty()) GTEST_SKIP() << "test data folder not found: " GX_TESTDATA_DIR; \
  } while (0)

// The benchmark photographs (GX_BENCH_CORPUS_DIR), or empty when none
// were configured or the folder is absent.
std::string BenchCorpusDir();
#define GX_REQUIRE_BENCH_CORPUS()                                                                        \
  do {                                                                                                   \
    if (BenchCorpusDir().empty()) GTEST_SKIP() << "no benchmark corpus (GX_BENCH_CORPUS_DIR): \"" GX_BENCH_CORPUS_DIR "\""; \
  } while (0)

// A new empty folder for the running test (native UTF-8 path, also valid
// as a Shift-JIS name since it is ASCII). Removed when the object dies.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  const std::string& Path() const { return m_path; }
  // Path + "/" + name, as a CString.
  CString File(const char* name) const;

 private:
  std::string m_path;
};

std::vector<unsigned char> ReadBytes(const std::string& nativePath);
void WriteBytes(const std::string& nativePath, const std::vector<unsigned char>& bytes);

// The bytes of a file as two runs that write the same catalog compare
// them: a catalog manifest (by its name) with its lines cut to their kind
// and path (the fields after them hold the times, identities and full
// paths of the files of one run).
std::string ComparableBytes(const std::string& name, const std::string& bytes);

// A link of a page as it names its file: the character references undone,
// then the percent-encoding.
std::string HtmlUnescape(std::string text);
std::string PercentDecode(const std::string& text);
// Every link of a page as the browser reads it, before percent-decoding:
// the values of HREF, SRC and BACKGROUND attributes (in any case) with
// their character references undone, each candidate URL of a SRCSET, and
// url("...") in its styles.
std::vector<std::string> PageLinks(const std::string& page);
// The same decoded to the paths they name relative to the page's folder,
// fragments dropped.
std::vector<std::string> PagePaths(const std::string& page);

// While it lives, no file of this process grows beyond bytes: a write past
// the limit fails with EFBIG (the signal it would raise is ignored), as
// on a disk that is full. The earlier limit comes back when it dies.
class ScopedFileSizeLimit {
 public:
  explicit ScopedFileSizeLimit(unsigned long long bytes);
  ~ScopedFileSizeLimit();
  ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
  ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

 private:
  unsigned long long m_previous = 0;
  void (*m_previousHandler)(int) = nullptr;
};

// For tests of files that once made the program wait or write without end
// (pipes, devices): while it lives, the test program is ended with a failure
// when the scope is not left within the given seconds or when it writes a
// file beyond maxFileBytes; a program it starts meanwhile is killed by the
// system when it does. A regression then fails instead of hanging or
// filling the disk.
class HangGuard {
 public:
  explicit HangGuard(unsigned seconds, unsigned long long maxFileBytes = 64ull << 20);
  HangGuard(const HangGuard&) = delete;
  HangGuard& operator=(const HangGuard&) = delete;
  ~HangGuard();

 private:
  unsigned long long m_oldLimit;
  void (*m_oldXfsz)(int);
  void (*m_oldAlarm)(int);
};

// A chain of folders below root, each named by 200 letters, deep enough that
// the path of the last passes the system's limit of a path (PATH_MAX), so
// that a scan meets a folder it cannot name. Made and removed relative to
// open folders, which have no such limit; removed with everything in it
// when the object dies.
class TooLongPath {
 public:
  explicit TooLongPath(const std::string& root);
  ~TooLongPath();
  TooLongPath(const TooLongPath&) = delete;
  TooLongPath& operator=(const TooLongPath&) = delete;

  // Levels 1 to Levels(); level 0 is root.
  size_t Levels() const { return m_levels; }
  // The native path of a level (too long from FirstTooLong() on).
  std::string LevelPath(size_t level) const;
  // The first level whose path the system refuses.
  size_t FirstTooLong() const { return m_firstTooLong; }
  void WriteFile(size_t level, const std::string& name, const std::vector<unsigned char>& bytes) const;

 private:
  std::string m_root;
  std::string m_name;
  size_t m_levels = 0;
  size_t m_firstTooLong = 0;
};
