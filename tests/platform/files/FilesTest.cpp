#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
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

// Every native name has one Shift-JIS text that gives it back: what
// Shift-JIS holds as itself, every other character and every stray byte
// in its mark. The characters Shift-JIS would give back as others (wave
// dash, yen sign) are marked too, so no name stands for another file.
TEST(NativeNameTest, EveryNativeNameComesBackUnchanged) {
  const struct {
    const char* native;
    const char* text;   // the Shift-JIS form
    const char* shown;  // UTF-8, as the hosts show it
  } cases[] = {
      {"cat.png", "cat.png", "cat.png"},
      {"\xE8\xA1\xA8\xE7\xA4\xBA.bmp", "表示.bmp", "\xE8\xA1\xA8\xE7\xA4\xBA.bmp"},  // trail byte 0x5C inside
      {"caf\xC3\xA9.png", "caf\xFF" "E9;.png", "caf\xC3\xA9.png"},
      {"\xED\x95\x9C.jpg", "\xFF" "D55C;.jpg", "\xED\x95\x9C.jpg"},
      {"\xF0\x9F\x98\x80/\xE7\x8C\xAB\xCC\x81", "\xFF" "1F600;/猫\xFF" "301;", "\xF0\x9F\x98\x80/\xE7\x8C\xAB\xCC\x81"},
      {"\xE3\x80\x9C.jpg", "\xFF" "301C;.jpg", "\xE3\x80\x9C.jpg"},  // U+301C, which CP932 gives back as U+FF5E
      {"\xEF\xBD\x9E.jpg", "\x81\x60.jpg", "\xEF\xBD\x9E.jpg"},     // U+FF5E
      {"\xC2\xA5.jpg", "\xFF" "A5;.jpg", "\xC2\xA5.jpg"},            // yen sign, not the backslash
      {"\\.jpg", "\\.jpg", "\\.jpg"},
      {"bad\xFF\xC3.png", "bad\xFF%FF;\xFF%C3;.png", "bad\xEF\xBF\xBD\xEF\xBF\xBD.png"},  // stray bytes
      {"\xC0\xAF\xED\xA0\x80", "\xFF%C0;\xFF%AF;\xFF%ED;\xFF%A0;\xFF%80;", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // overlong, surrogate
      {"<U+D55C>.jpg", "<U+D55C>.jpg", "<U+D55C>.jpg"},
      {"\xFF" "D55C;", "\xFF%FF;D55C;", "\xEF\xBF\xBD" "D55C;"},  // a file named like a mark
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const CString text = FromNativeName(c.native);
    EXPECT_EQ(text, CString(c.text));
    EXPECT_EQ(ToNativeName(text), c.native);
    std::string shown;
    ASSERT_TRUE(DisplayTextToUtf8(text, shown));
    EXPECT_EQ(shown, c.shown);
  }
}

// A text whose marks FromNativeName would not write is no path: another
// spelling of a name would be a second name for its file.
TEST(NativeNameTest, OnlyTheMarksItWritesArePaths) {
  const char* const refused[] = {
      "a\x81",                     // a lone lead byte
      "a\xFF", "a\xFF;", "a\xFFXYZ;", "a\xFF" "1234567;", "\xFF" "d55c;",  // broken marks
      "\xFF" "41;", "\xFF" "8868;",  // 'A' and 表, which Shift-JIS holds
      "\xFF" "0D55C;", "\xFF" "D800;", "\xFF" "110000;", "\xFF" "0;",
      "\xFF%41;", "\xFF%e9;", "\xFF%C3;\xFF%A9;",  // ASCII, lower case, two bytes that make e-acute
  };
  for (const char* text : refused) {
    SCOPED_TRACE(text);
    std::string native;
    EXPECT_FALSE(ToNativeName(CString(text), native));
    try {
      ToNativeName(CString(text));
      ADD_FAILURE() << "no exception";
    } catch (const CFileException& e) {
      EXPECT_EQ(e.m_cause, CFileException::badPath);
      EXPECT_EQ(e.m_strFileName, CString(text));
    }
  }
  // Broken marks are not text to show either.
  for (const char* broken : {"a\xFF", "a\xFF;", "a\xFFXYZ;", "a\xFF" "1234567;"}) {
    std::string shown;
    EXPECT_FALSE(DisplayTextToUtf8(CString(broken), shown)) << broken;
  }
}

// The marked form is a path: every operation of the layer reaches the file
// the name names, and no other, among names that differ only where
// Shift-JIS would fold them together.
TEST(NativeNameTest, MarkedNamesAreOpenedListedCopiedRenamedAndDeleted) {
  ScratchDir dir;
  const std::vector<std::string> natives = {"caf\xC3\xA9.jpg", "\xED\x95\x9C.jpg", "\xE3\x80\x9C.jpg", "\xEF\xBD\x9E.jpg",
                                            "\xC2\xA5.jpg",    "\\.jpg",           "caf\xE9.jpg"};
  for (size_t i = 0; i < natives.size(); ++i) WriteBytes(dir.Path() + "/" + natives[i], {static_cast<unsigned char>('0' + i)});
  const CString folder(dir.Path().c_str());
  std::vector<CFolderEntry> entries = ListFolder(folder);
  ASSERT_EQ(entries.size(), natives.size());
  for (const CFolderEntry& entry : entries) {
    const std::string native = ToNativeName(entry.name);
    const size_t index = static_cast<size_t>(std::find(natives.begin(), natives.end(), native) - natives.begin());
    ASSERT_LT(index, natives.size()) << native;
    const CString path = folder + "/" + entry.name;
    EXPECT_TRUE(IsRegularFile(path));
    CFile in(path, CFile::modeRead | CFile::typeBinary);
    char byte = 0;
    ASSERT_EQ(in.Read(&byte, 1), 1u);
    EXPECT_EQ(byte, static_cast<char>('0' + index)) << native;
    in.Close();
    CopyFileTo(path, path + ".copy");
    CFile::Rename(path + ".copy", path + ".moved");
    EXPECT_EQ(ReadBytes(dir.Path() + "/" + native + ".moved"), std::vector<unsigned char>{static_cast<unsigned char>('0' + index)});
    EXPECT_EQ(DeleteFileAt(path + ".moved"), 0);
    EXPECT_EQ(DeleteFileAt(path), 0);
  }
  EXPECT_TRUE(ListFolder(folder).empty());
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
