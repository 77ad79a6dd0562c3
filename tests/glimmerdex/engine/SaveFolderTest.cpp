// The save folder's check, which every run goes through: a missing folder
// is made with every folder above it after one question; a file where a
// folder should be is named before anything is asked; a folder that cannot
// be made is named with the reason.
#include "glimmerdex/commands/MessageBoxes.h"
#include "glimmerdex/engine/SaveFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files/FileSystem.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/ui/MessageBox.h"
#include "tests/support/TestSupport.h"

namespace {
const char kAskBefore[] = "保存するディレクトリに指定されていたディレクトリは存在しません。\n";
const char kAskAfter[] = " を作成しますか？";

class SaveFolderTest : public ::testing::Test {
 protected:
  CString In(const std::string& name) const { return CString((m_scratch.Path() + "/" + name).c_str()); }
  // The thrown text, or "" when the check passed.
  CString Failure(const CString& folder) {
    try {
      m_result = CheckSaveFolder(folder, BoxMessages());
    } catch (const CString& text) {
      return text;
    }
    return CString();
  }

  ScratchDir m_scratch;
  CHeadlessHost m_host;
  CString m_result;
};

TEST_F(SaveFolderTest, MissingFoldersAreMadeWholeAfterOneQuestion) {
  struct Case {
    std::string folder;
    int answer;  // 0: no question expected
    const char* thrown;
  };
  std::filesystem::create_directory(m_scratch.Path() + "/there");
  const Case cases[] = {
      {"there", 0, ""},
      {"one", IDYES, ""},
      {"a/b/c", IDYES, ""},
      {"d/e/", IDYES, ""},
      {"表/写真 #1/100%", IDYES, ""},
      {"refused/below", IDNO, "処理を中止します。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    m_host.ClearBoxes();
    if (c.answer) m_host.QueueAnswer(c.answer);
    const CString folder = In(c.folder);
    EXPECT_EQ(Failure(folder), c.thrown);
    ASSERT_EQ(m_host.Boxes().size(), c.answer ? 1u : 0u);
    if (c.answer) {
      EXPECT_EQ(m_host.Boxes()[0].text, kAskBefore + folder + kAskAfter);
      EXPECT_EQ(m_host.Boxes()[0].flags & MB_TYPEMASK, MB_YESNO);
    }
    if (*c.thrown) {
      EXPECT_FALSE(PathExists(In("refused")));
    } else {
      EXPECT_TRUE(IsDirectory(folder));
      EXPECT_EQ(m_result, WithSeparator(folder));
    }
  }
}

// A file that stands for the folder, or for one above it, is named
// without a question.
TEST_F(SaveFolderTest, FileInThePathIsNamedBeforeAnyQuestion) {
  std::ofstream(m_scratch.Path() + "/notes.txt") << "text";
  const CString file = In("notes.txt");
  EXPECT_EQ(Failure(file), "保存するディレクトリに指定されていた " + file + " はファイルで、ディレクトリではありません。");
  EXPECT_EQ(Failure(file + "/"), "保存するディレクトリに指定されていた " + file + " はファイルで、ディレクトリではありません。");
  const CString below = In("notes.txt/sub/more");
  EXPECT_EQ(Failure(below), "保存するディレクトリに指定されていた " + below + " は作成できません。\n" + file +
                                " はファイルで、ディレクトリではありません。");
  EXPECT_TRUE(m_host.Boxes().empty());
}

TEST_F(SaveFolderTest, FolderThatCannotBeMadeIsNamedWithTheReason) {
  // A name longer than the system takes: the folders above it are made,
  // the long one is named.
  const CString tooLong = In("made/" + std::string(300, 'x'));
  m_host.QueueAnswer(IDYES);
  EXPECT_EQ(Failure(tooLong + "/below"), "ディレクトリの作成に失敗しました。\n" + tooLong + " :\nファイルのパスが不正です。");
  EXPECT_TRUE(IsDirectory(In("made")));
}

TEST_F(SaveFolderTest, FolderInAFolderWithoutWritePermissionIsNamedWithTheReason) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser may write into any folder";
  const CString locked = In("locked");
  ASSERT_EQ(::mkdir((m_scratch.Path() + "/locked").c_str(), 0555), 0);
  m_host.QueueAnswer(IDYES);
  EXPECT_EQ(Failure(locked + "/new/deeper"),
            "ディレクトリの作成に失敗しました。\n" + locked + "/new :\nファイルへのアクセスが拒否されました。");
  ::chmod((m_scratch.Path() + "/locked").c_str(), 0755);
}

}  // namespace
