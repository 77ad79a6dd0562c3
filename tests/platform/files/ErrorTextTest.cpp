// The text of a file error stays the C library's ASCII one under a locale
// of messages the library has a translation for: the system's texts are
// Shift-JIS, which the translation is not.
#include <gtest/gtest.h>
#include <locale.h>
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/files/FileException.h"

namespace {

TEST(ErrorTextTest, OsErrorIsTheCLocalesTextUnderAnyLocaleOfMessages) {
  const std::string before = setlocale(LC_MESSAGES, nullptr);
  // LANGUAGE chooses the catalogs in any locale but C itself.
  setenv("LANGUAGE", "ja", 1);
  setlocale(LC_MESSAGES, "C.UTF-8");
  const std::string translated = std::strerror(ENOENT);
  const CString text = CFileException(CFileException::fileNotFound, ENOENT, "a.bmp").GetMessageText();
  unsetenv("LANGUAGE");
  setlocale(LC_MESSAGES, before.c_str());
  EXPECT_EQ(text, CString("a.bmp: No such file or directory"));
  if (translated == "No such file or directory") GTEST_SKIP() << "the C library has no Japanese texts here (libc-l10n)";
}

}  // namespace
