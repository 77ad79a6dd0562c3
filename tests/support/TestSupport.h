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
