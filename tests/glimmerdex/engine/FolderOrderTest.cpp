// The order in which a folder scan gives the files of a folder: natural
// order, as file managers list them, which the desktop list and the
// command line both take from the scan.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "glimmerdex/engine/FolderScan.h"
#include "platform/files/NativeName.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(FolderOrder, NumbersCountByValueAndLettersWithoutCase) {
  ScratchDir dir;
  // Native (UTF-8, written as bytes: literals are Shift-JIS) names, in the order the scan is to give them; folders
  // share the one order with the files.
  const std::vector<std::string> expected = {
      "9.jpg",  // digits before letters
      "a01.jpg",  // equal values: the order of the bytes
      "a1.jpg",
      "big2.jpg",
      "Big3.jpg",  // case does not count
      "big10.jpg",
      "big10b.jpg",
      "d9/p.jpg",
      "d10/p.jpg",
      "n99.png",
      "n123456789012345678901234.png",  // longer than any machine number
      "x 2.png",
      "x 10.png",
      "\xE5\x86\x99\xE7\x9C\x9F" "9.jpg",  // 写真9.jpg: two-byte characters after the letters
      "\xE5\x86\x99\xE7\x9C\x9F" "10.jpg",
  };
  std::filesystem::create_directories(dir.Path() + "/d10");
  std::filesystem::create_directories(dir.Path() + "/d9");
  for (auto it = expected.rbegin(); it != expected.rend(); ++it) WriteBytes(dir.Path() + "/" + *it, {'x'});

  std::vector<std::string> got;
  ScanFolderFiles(CString(dir.Path().c_str()),
                  [&](const CString& path) { got.push_back(ToNativeName(path).substr(dir.Path().size() + 1)); });
  EXPECT_EQ(got, expected);
}

}  // namespace
