// The file list saved as a file: the bytes of its lines, what a reader
// takes from them, and the files it refuses to read.
#include "glimmerdex/engine/SavedFileList.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/files/NativeName.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(SavedFileListTest, LinesAreUtf8WithPercentAndControlBytesEscaped) {
  const std::vector<CString> paths = {"/p/写真 1.jpg", "/p/100%\tsure\n.png", CString("/p/a\rb\x7f.gif")};
  EXPECT_EQ(SavedFileList::Text(paths),
            "/p/\xE5\x86\x99\xE7\x9C\x9F 1.jpg\n"
            "/p/100%25%09sure%0A.png\n"
            "/p/a%0Db%7F.gif\n");
  EXPECT_EQ(SavedFileList::Parse(SavedFileList::Text(paths)).paths, paths);
}

TEST(SavedFileListTest, ReaderTakesCrLfSkipsEmptyLinesAndKeepsEveryName) {
  // A hand-edited list: CR LF line ends, blank lines, a lone '%', lower-case
  // hex, a Korean name Shift-JIS cannot hold and a byte that is no UTF-8.
  const SavedFileList::Contents contents = SavedFileList::Parse(
      "/a.jpg\r\n\r\n\n/50% off.bmp\n/x%2fy.png\n/\xED\x95\x9C.jpg\n/caf\xE9.png\n/last.pcx");
  EXPECT_EQ(contents.paths, (std::vector<CString>{"/a.jpg", "/50% off.bmp", "/x/y.png", FromNativeName("/\xED\x95\x9C.jpg"),
                                                  FromNativeName("/caf\xE9.png"), "/last.pcx"}));
  EXPECT_EQ(SavedFileList::Text(contents.paths), "/a.jpg\n/50%25 off.bmp\n/x/y.png\n/\xED\x95\x9C.jpg\n/caf\xE9.png\n/last.pcx\n");
}

TEST(SavedFileListTest, SavedListLoadsBackAndAnEarlierFileIsReplacedWhole) {
  ScratchDir dir;
  const CString path = dir.File("list.gxl");
  SavedFileList::Save(path, {"/one.jpg", "/two.jpg"});
  SavedFileList::Save(path, {"/three.jpg"});
  EXPECT_EQ(SavedFileList::Load(path).paths, std::vector<CString>{"/three.jpg"});
}

TEST(SavedFileListTest, FilesThatCannotBeReadOrWrittenAreRefusedWithTheirName) {
  ScratchDir dir;
  const CString pipe = dir.File("pipe.gxl");
  ASSERT_EQ(::mkfifo(ToNativeName(pipe).c_str(), 0600), 0);
  auto messageOf = [](auto action) {
    try {
      action();
    } catch (const CString& message) {
      return message;
    }
    return CString("nothing thrown");
  };
  // A pipe would block the reader: it is refused before anything is read.
  const CString fromPipe = messageOf([&] { SavedFileList::Load(pipe); });
  EXPECT_GE(fromPipe.Find(pipe), 0) << ToUtf8ForTest(fromPipe);
  EXPECT_EQ(messageOf([&] { SavedFileList::Load(dir.File("missing.gxl")); }),
            dir.File("missing.gxl") + "ファイルを開けませんでした。");
  EXPECT_EQ(messageOf([&] { SavedFileList::Save(dir.File("no/list.gxl"), {"/a.jpg"}); }),
            dir.File("no/list.gxl") + "ファイルを作成できませんでした。");
  // A path whose bytes are not Shift-JIS has no UTF-8 form to write.
  const CString broken("/bad\x81.jpg");
  EXPECT_NE(messageOf([&] { SavedFileList::Save(dir.File("list.gxl"), {broken}); }), "nothing thrown");
}

}  // namespace
