#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/files/File.h"
#include "platform/files/FileSystem.h"
#include "platform/files/NativeName.h"
#include "platform/files/ReplaceFile.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/ui/MessageBox.h"
#include "tests/support/TestSupport.h"

TEST(FileExceptionTest, CausesComeFromErrno) {
  const struct {
    int osError;
    int cause;
  } cases[] = {
      {0, CFileException::none},          {ENOENT, CFileException::fileNotFound},
      {ENOTDIR, CFileException::badPath}, {EMFILE, CFileException::tooManyOpenFiles},
      {EACCES, CFileException::accessDenied}, {EBADF, CFileException::invalidFile},
      {ESPIPE, CFileException::badSeek},  {EIO, CFileException::hardIO},
      {ENOSPC, CFileException::diskFull}, {EPIPE, CFileException::genericException},
  };
  for (const auto& c : cases) EXPECT_EQ(CFileException::OsErrorToException(c.osError), c.cause) << c.osError;
}

TEST(NativeNameTest, ConvertsShiftJisAndRefusesWhatItCannotHold) {
  const CString hyou("表示.bmp");  // trail byte 0x5C inside
  EXPECT_EQ(ToNativeName(hyou), "\xE8\xA1\xA8\xE7\xA4\xBA.bmp");
  EXPECT_EQ(FromNativeName("\xE8\xA1\xA8\xE7\xA4\xBA.bmp"), hyou);
  // U+00E9 (e with acute) has no Shift-JIS form.
  try {
    FromNativeName("caf\xC3\xA9.png");
    FAIL() << "no exception";
  } catch (const CFileException& e) {
    EXPECT_EQ(e.m_cause, CFileException::badPath);
    std::string shown;
    ASSERT_TRUE(DisplayTextToUtf8(e.m_strFileName, shown));
    EXPECT_EQ(shown, "caf\xC3\xA9.png");
  }
  // A lone lead byte is not Shift-JIS either.
  EXPECT_THROW(ToNativeName(CString("a\x81")), CFileException);
}

// Names for messages carry what Shift-JIS cannot hold in a mark only the
// display conversion reads; text that merely looks like a mark is text.
TEST(NativeNameTest, NamesForDisplayShowEveryCharacterAsNamed) {
  const struct {
    const char* native;
    const char* shown;  // UTF-8, as the host shows it
  } cases[] = {
      {"cat.png", "cat.png"},
      {"\xE7\x8C\xAB.png", "\xE7\x8C\xAB.png"},                       // 猫: Shift-JIS holds it
      {"\xED\x95\x9C.jpg", "\xED\x95\x9C.jpg"},                       // 한
      {"\xF0\x9F\x98\x80/\xE7\x8C\xAB\xCC\x81", "\xF0\x9F\x98\x80/\xE7\x8C\xAB\xCC\x81"},  // four bytes, combining
      {"<U+D55C>.jpg", "<U+D55C>.jpg"},
      {"bad\xFF\xC3.png", "bad\xEF\xBF\xBD\xEF\xBF\xBD.png"},       // stray bytes
  };
  for (const auto& c : cases) {
    const CString text = NativeNameForDisplay(c.native);
    std::string shown;
    ASSERT_TRUE(DisplayTextToUtf8(text, shown)) << c.native;
    EXPECT_EQ(shown, c.shown);
    // Names Shift-JIS holds stay plain Shift-JIS (and stay paths).
    if (std::string(c.native) == c.shown && Utf8ToCp932(c.native, shown)) {
      EXPECT_EQ(text, FromNativeName(c.native));
    }
  }
  EXPECT_EQ(NativeNameForDisplay("<U+D55C>.jpg"), "<U+D55C>.jpg");
  // Broken marks are not text to show.
  for (const char* broken : {"a\xFF", "a\xFF;", "a\xFFXYZ;", "a\xFF" "1234567;"}) {
    std::string shown;
    EXPECT_FALSE(DisplayTextToUtf8(CString(broken), shown)) << broken;
  }
}

TEST(FileTest, ReadsWritesAndReportsMissingFiles) {
  ScratchDir dir;
  const CString name = dir.File("a.bin");
  {
    CFile out(name, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
    out.Write("hello", 5);
    out.Close();
  }
  CFile in(name, CFile::modeRead | CFile::shareDenyWrite);
  EXPECT_EQ(in.GetLength(), 5u);
  char buffer[16] = {};
  EXPECT_EQ(in.Read(buffer, sizeof buffer), 5u);
  EXPECT_STREQ(buffer, "hello");
  EXPECT_EQ(in.Read(buffer, 1), 0u);

  CFile missing;
  CFileException error;
  EXPECT_FALSE(missing.Open(dir.File("none.bmp"), CFile::modeRead, &error));
  EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
  EXPECT_THROW(CFile(dir.File("no/such/dir.bmp"), CFile::modeCreate | CFile::modeWrite), CFileException);
}

TEST(FileTest, TextModeWritesCrLfAndReadsLines) {
  ScratchDir dir;
  const CString name = dir.File("t.txt");
  {
    CStdioFile out(name, CFile::modeCreate | CFile::modeWrite | CFile::typeText);
    out.WriteString("one\ntwo\n");
  }
  const auto bytes = ReadBytes(dir.Path() + "/t.txt");
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "one\r\ntwo\r\n");
  CStdioFile in(name, CFile::modeRead | CFile::typeText);
  CString line;
  ASSERT_TRUE(in.ReadString(line));
  EXPECT_EQ(line, "one");
  ASSERT_TRUE(in.ReadString(line));
  EXPECT_EQ(line, "two");
  EXPECT_FALSE(in.ReadString(line));
}

TEST(ReplaceFileTest, TargetChangesOnlyOnCommit) {
  ScratchDir dir;
  const std::string target = dir.Path() + "/keep.txt";
  WriteBytes(target, {'o', 'l', 'd'});
  CString temp;
  {
    CReplaceFile replace(CString(target.c_str()));
    temp = replace.TempPath();
    CFile out(temp, CFile::modeCreate | CFile::modeWrite);
    out.Write("new", 3);
    out.Close();
    // No commit: as after a failed write.
  }
  EXPECT_FALSE(PathExists(temp));
  EXPECT_EQ(ReadBytes(target), (std::vector<unsigned char>{'o', 'l', 'd'}));

  {
    CReplaceFile replace(CString(target.c_str()));
    CFile out(replace.TempPath(), CFile::modeCreate | CFile::modeWrite);
    out.Write("new", 3);
    out.Close();
    replace.Commit();
  }
  EXPECT_EQ(ReadBytes(target), (std::vector<unsigned char>{'n', 'e', 'w'}));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()), 1);
}

TEST(ReplaceFileTest, NewFileGetsOrdinaryPermissions) {
  ScratchDir dir;
  const mode_t mask = ::umask(022);
  {
    CReplaceFile replace(dir.File("fresh.txt"));
    replace.Commit();
  }
  ::umask(mask);
  struct stat st;
  ASSERT_EQ(::stat((dir.Path() + "/fresh.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST(FileSystemTest, CopyOntoItselfKeepsTheFile) {
  ScratchDir dir;
  WriteBytes(dir.Path() + "/a.jpg", {1, 2, 3});
  CopyFileTo(dir.File("a.jpg"), CString((dir.Path() + "/./a.jpg").c_str()));
  EXPECT_EQ(ReadBytes(dir.Path() + "/a.jpg"), (std::vector<unsigned char>{1, 2, 3}));
  CopyFileTo(dir.File("a.jpg"), dir.File("b.jpg"));
  EXPECT_EQ(ReadBytes(dir.Path() + "/b.jpg"), (std::vector<unsigned char>{1, 2, 3}));
  EXPECT_TRUE(IsSameFile(dir.File("a.jpg"), CString((dir.Path() + "/../" +
                                                     std::filesystem::path(dir.Path()).filename().string() +
                                                     "/a.jpg").c_str())));
  EXPECT_FALSE(IsSameFile(dir.File("a.jpg"), dir.File("b.jpg")));
}

// A stamp stays while the file does; a time set a nanosecond on, a
// replacement with the same bytes and time, and a missing file all show.
TEST(FileSystemTest, StampTellsEveryChangeOfTheFile) {
  ScratchDir dir;
  WriteBytes(dir.Path() + "/a.jpg", {1, 2, 3});
  const std::string native = dir.Path() + "/a.jpg";
  timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 5}};
  ASSERT_EQ(::utimensat(AT_FDCWD, native.c_str(), times, 0), 0);
  CFileStamp first;
  ASSERT_TRUE(GetFileStamp(dir.File("a.jpg"), first));
  EXPECT_EQ(first.size, 3u);
  EXPECT_EQ(first.mtimeSeconds, 1000000000);
  EXPECT_EQ(first.mtimeNanoseconds, 5);
  CFileStamp again;
  ASSERT_TRUE(GetFileStamp(dir.File("a.jpg"), again));
  EXPECT_EQ(again, first);

  times[1].tv_nsec = 6;
  ASSERT_EQ(::utimensat(AT_FDCWD, native.c_str(), times, 0), 0);
  ASSERT_TRUE(GetFileStamp(dir.File("a.jpg"), again));
  EXPECT_NE(again, first);

  // The same bytes and time in a new file under the name: another inode.
  WriteBytes(dir.Path() + "/b.jpg", {1, 2, 3});
  times[1].tv_nsec = 5;
  ASSERT_EQ(::utimensat(AT_FDCWD, (dir.Path() + "/b.jpg").c_str(), times, 0), 0);
  ASSERT_EQ(::rename((dir.Path() + "/b.jpg").c_str(), native.c_str()), 0);
  ASSERT_TRUE(GetFileStamp(dir.File("a.jpg"), again));
  EXPECT_EQ(again.size, first.size);
  EXPECT_EQ(again.mtimeNanoseconds, first.mtimeNanoseconds);
  EXPECT_NE(again, first);

  EXPECT_FALSE(GetFileStamp(dir.File("none.jpg"), again));
}

// A later run removes what a killed writer left (a temporary file no one
// holds the lock of) and nothing else: not a live writer's file, not a
// link or a folder of such a name, not another name.
TEST(ReplaceFileTest, OnlyAbandonedTemporaryFilesAreRemoved) {
  ScratchDir dir;
  const std::vector<unsigned char> bytes = {1, 2, 3};
  WriteBytes(dir.Path() + "/.gxtmp-abcd1234", bytes);  // abandoned
  WriteBytes(dir.Path() + "/.gxtmp-short", bytes);
  WriteBytes(dir.Path() + "/.gxtmp-ABCD1234", bytes);
  WriteBytes(dir.Path() + "/photo.jpg", bytes);
  std::filesystem::create_directory(dir.Path() + "/.gxtmp-folder00");
  std::filesystem::create_symlink("photo.jpg", dir.Path() + "/.gxtmp-link0000");
  CReplaceFile live(dir.File("a.png"));
  WriteBytes(ToNativeName(live.TempPath()), {9});

  RemoveAbandonedTempFiles(CString(dir.Path().c_str()));

  std::set<std::string> left;
  for (const auto& item : std::filesystem::directory_iterator(dir.Path())) left.insert(item.path().filename().string());
  const std::string liveName = std::filesystem::path(ToNativeName(live.TempPath())).filename().string();
  EXPECT_EQ(left, (std::set<std::string>{".gxtmp-short", ".gxtmp-ABCD1234", "photo.jpg", ".gxtmp-folder00",
                                         ".gxtmp-link0000", liveName}));
  live.Commit();
  EXPECT_EQ(ReadBytes(dir.Path() + "/a.png"), std::vector<unsigned char>{9});
  // Once committed the lock is gone with the name: nothing more to remove.
  RemoveAbandonedTempFiles(CString(dir.Path().c_str()));
  EXPECT_TRUE(std::filesystem::exists(dir.Path() + "/a.png"));
}

TEST(MessageBoxTest, HeadlessHostRecordsAndAnswers) {
  CHeadlessHost host;
  AfxSetAppTitle("Glimmerdex");
  host.QueueAnswer(IDNO);
  EXPECT_EQ(AfxMessageBox("question", MB_YESNO), IDNO);
  EXPECT_EQ(MessageBox("warn", "Pixora Error", MB_OK | MB_ICONWARNING), IDOK);
  EXPECT_EQ(MessageBox("q", "c", MB_YESNO | MB_DEFBUTTON2), IDNO);
  host.SetPolicy(CHeadlessHost::Policy::Yes);
  EXPECT_EQ(MessageBox("q", "c", MB_YESNO | MB_DEFBUTTON2), IDYES);
  ASSERT_EQ(host.Boxes().size(), 4u);
  EXPECT_EQ(host.Boxes()[0].caption, "Glimmerdex");
  EXPECT_EQ(host.Boxes()[1].text, "warn");
  EXPECT_EQ(host.Boxes()[1].flags, MB_OK | MB_ICONWARNING);
}
