// Files opened by name are opened only when they are regular files, checked
// on the opened descriptor: pipes (with or without a writer), devices, links
// to them and folders are refused at once with one clear failure.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/File.h"
#include "platform/files/FileSystem.h"
#include "platform/files/RegularFile.h"
#include "tests/support/TestSupport.h"

namespace {
namespace fs = std::filesystem;

struct NonRegular {
  const char* what;
  std::string path;
};

class RegularFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string pipe = m_dir.Path() + "/pipe.jpg";
    const std::string busyPipe = m_dir.Path() + "/busy.png";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(busyPipe.c_str(), 0600), 0);
    // Held open for reading and writing: an open of it would not block, so
    // only the descriptor's type can refuse it.
    m_busyPipe = ::open(busyPipe.c_str(), O_RDWR);
    ASSERT_GE(m_busyPipe, 0);
    fs::create_symlink("/dev/zero", m_dir.Path() + "/zero.bmp");
    fs::create_directory(m_dir.Path() + "/folder.gif");
    m_cases = {{"a pipe without a writer", pipe},
               {"a pipe with a writer", busyPipe},
               {"an endless device", "/dev/zero"},
               {"an empty device", "/dev/null"},
               {"a link to a device", m_dir.Path() + "/zero.bmp"},
               {"a folder", m_dir.Path() + "/folder.gif"}};
  }
  void TearDown() override {
    if (m_busyPipe >= 0) ::close(m_busyPipe);
  }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_dir.Path())) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  ScratchDir m_dir;
  int m_busyPipe = -1;
  std::vector<NonRegular> m_cases;
};

TEST_F(RegularFileTest, EveryOpenRefusesWhatIsNotARegularFile) {
  HangGuard guard(20);
  for (const NonRegular& c : m_cases) {
    SCOPED_TRACE(c.what);
    const CString name(c.path.c_str());
    for (const UINT flags : {UINT{CFile::modeRead}, UINT{CFile::modeRead | CFile::typeText},
                             UINT{CFile::modeCreate | CFile::modeWrite}, UINT{CFile::modeReadWrite}}) {
      SCOPED_TRACE(flags);
      CFile file;
      CFileException error;
      EXPECT_FALSE(file.Open(name, flags, &error));
      EXPECT_FALSE(file.IsOpen());
      EXPECT_TRUE(error.IsNotRegularFile()) << error.m_lOsError;
      EXPECT_EQ(error.m_cause, CFileException::accessDenied);
      EXPECT_EQ(error.m_strFileName, name);
      EXPECT_EQ(error.GetMessageText(), name + ": " + CFileException::kNotRegularFileText);
    }
    CFileException error;
    EXPECT_EQ(OpenRegularFile(name, O_RDONLY, error), -1);
    EXPECT_TRUE(error.IsNotRegularFile());
    EXPECT_EQ(OpenRegularStream(name, O_RDONLY, error), nullptr);
    EXPECT_TRUE(error.IsNotRegularFile());
  }
}

// A copy from /dev/zero would never end; from a pipe it would wait for a
// writer. Neither makes a target or a temporary file.
TEST_F(RegularFileTest, CopyRefusesTheSourceBeforeMakingAnything) {
  HangGuard guard(20, 1 << 20);
  const std::vector<std::string> before = Names();
  for (const NonRegular& c : m_cases) {
    SCOPED_TRACE(c.what);
    try {
      CopyFileTo(CString(c.path.c_str()), m_dir.File("copy.jpg"), false);
      ADD_FAILURE() << "copied";
    } catch (const CFileException& e) {
      EXPECT_TRUE(e.IsNotRegularFile()) << e.m_lOsError;
    }
    EXPECT_EQ(Names(), before);
  }
}

TEST_F(RegularFileTest, RegularFilesAndLinksToThemOpenAsBefore) {
  WriteBytes(m_dir.Path() + "/a.jpg", {1, 2, 3});
  fs::create_symlink(m_dir.Path() + "/a.jpg", m_dir.Path() + "/link.jpg");
  for (const char* name : {"a.jpg", "link.jpg"}) {
    SCOPED_TRACE(name);
    CFile file(m_dir.File(name), CFile::modeRead);
    // Blocking again once the file is known to be regular.
    EXPECT_EQ(::fcntl(::fileno(file.m_pStream), F_GETFL) & O_NONBLOCK, 0);
    EXPECT_EQ(::fcntl(::fileno(file.m_pStream), F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
    unsigned char bytes[4] = {};
    EXPECT_EQ(file.Read(bytes, sizeof bytes), 3u);
    EXPECT_EQ(bytes[2], 3);
  }
  // Writing opens: a new file is created, modeNoTruncate keeps the content,
  // and without modeCreate the file must exist.
  {
    CFile keep(m_dir.File("a.jpg"), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite);
    EXPECT_EQ(keep.GetLength(), 3u);
    CFile fresh(m_dir.File("new.jpg"), CFile::modeCreate | CFile::modeWrite);
    fresh.Write("x", 1);
  }
  EXPECT_EQ(ReadBytes(m_dir.Path() + "/new.jpg"), std::vector<unsigned char>{'x'});
  CFile missing;
  CFileException error;
  EXPECT_FALSE(missing.Open(m_dir.File("none.jpg"), CFile::modeWrite, &error));
  EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
}
}  // namespace
