/*
 * Checks how PxRunShowingFailures turns whatever an action throws into a single warning box and a
 * result of 0. The tests pass the distinct prefixes S:, F: and O:, so the text of the box tells
 * which kind of failure was recognised. A table runs through the kinds of throw, and separate
 * tests cover the quiet success path and the cutting of long messages. A CHeadlessHost is created
 * before each call and records the boxes instead of showing them.
 */
#include "pixora/image/PxFailureBox.h"

#include <functional>
#include <new>
#include <stdexcept>

#include "platform/base/Exception.h"
#include "platform/files/FileException.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/ui/MessageBox.h"
#include "tests/support/TestSupport.h"

namespace {
// Neither a file nor a memory exception, so it falls to the O: prefix with a text the test
// chooses.
class TextException : public CException {
 public:
  explicit TextException(CString text) : m_text(std::move(text)) {}
  CString GetMessageText() const override { return m_text; }

 private:
  CString m_text;
};

struct FailureCase {
  // Shown through SCOPED_TRACE, since the action itself cannot be printed when a case fails.
  const char* name;
  std::function<void()> action;
  // The whole box text, prefix included.
  CString expected;
};

// Runs action with distinct prefixes and returns the one recorded box.
RecordedBox RunAndCapture(const std::function<void()>& action, int* result) {
  // A new host for each run keeps the boxes of earlier cases out of the count.
  CHeadlessHost host;
  *result = PxRunShowingFailures("S:", "F:", "O:", action);
  // A fatal ASSERT cannot be used in a function that returns a value, so the run goes on and the
  // next line has to guard against an empty list.
  EXPECT_EQ(host.Boxes().size(), 1u);
  return host.Boxes().empty() ? RecordedBox{} : host.Boxes().front();
}
}  // namespace

TEST(FailureBox, SuccessShowsNothingAndReturnsOne) {
  CHeadlessHost host;
  bool ran = false;
  EXPECT_EQ(PxRunShowingFailures("S:", "F:", "O:", [&] { ran = true; }), 1);
  EXPECT_TRUE(ran);
  EXPECT_TRUE(host.Boxes().empty());
}

TEST(FailureBox, EachKindOfFailureGetsItsPrefixAndText) {
  const FailureCase cases[] = {
      {"string", [] { throw CString("BMP:シグネクチャが異なります。"); }, "S:BMP:シグネクチャが異なります。"},
      {"file none", [] { throw CFileException(CFileException::none); },
       "F:ファイルのアクセス中に、エラーなしとされているエラーが発生しました。"},
      {"file not found", [] { throw CFileException(CFileException::fileNotFound); }, "F:ファイルが見つかりません"},
      {"end of file", [] { throw CFileException(CFileException::endOfFile); },
       "F:ファイルの終わりを越えたアクセスが要求が在りました。"},
      {"cause 15", [] { throw CFileException(15); }, "F:ファイルのアクセス中に、未確認のエラーが発生しました。"},
      {"cause -1", [] { throw CFileException(-1); }, "F:ファイルのアクセス中に、未確認のエラーが発生しました。"},
      {"other CException", [] { throw TextException("何か"); }, "O:何か"},
      {"memory exception", [] { throw CMemoryException(); }, "O:" + CMemoryException().GetMessageText()},
      {"bad_alloc", [] { throw std::bad_alloc(); }, "O:" + CMemoryException().GetMessageText()},
      {"std::exception", [] { throw std::runtime_error("boom"); }, "O:boom"},
      {"anything else", [] { throw 42; }, "未確認の例外が発生しました。"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    int result = -1;
    const RecordedBox box = RunAndCapture(c.action, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(box.text, c.expected);
    EXPECT_EQ(box.caption, CString("Pixora Error"));
    EXPECT_EQ(box.flags, MB_OK | MB_ICONWARNING);
  }
}

TEST(FailureBox, LongMessagesAreCutTo255BytesOnACharacterBoundary) {
  int result = -1;
  // 254 ASCII bytes, then a double-byte character that would end at 256.
  const CString ascii(CString('a', 254) + "表" + "tail");
  // The 254 letters and the first byte of the double-byte character would fill 255 bytes and split
  // it, so the character is dropped whole and 254 bytes remain.
  RecordedBox box = RunAndCapture([&] { throw TextException(ascii); }, &result);
  EXPECT_EQ(box.text, "O:" + CString('a', 254));

  // With single bytes the cut falls at exactly 255. The prefix is not counted, so the box holds 2
  // + 255 = 257 bytes.
  const CString exact(CString('b', 300));
  box = RunAndCapture([&] { throw TextException(exact); }, &result);
  EXPECT_EQ(box.text, "O:" + CString('b', 255));
}
