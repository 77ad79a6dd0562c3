// The temporary file behind every replacing write: created as any new file
// is (the umask applied by the system, never changed by the writer), with a
// short name of its own so that any target name that fits can be written,
// and recognisable when a killed writer leaves it behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/File.h"
#include "platform/files/FileSystem.h"
#include "platform/files/NativeName.h"
#include "platform/files/ReplaceFile.h"
#include "tests/support/TestSupport.h"

namespace {
namespace fs = std::filesystem;

// The process umask as the system reports it, without setting it; -1 where
// the system does not say.
int ReadUmask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) == 0) return std::stoi(line.substr(6), nullptr, 8);
  }
  return -1;
}

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// Returns the temporary file's mode as it was created.
mode_t WriteThrough(const CString& target, const char* text,
                    CReplaceFile::Temporary temporary = CReplaceFile::Temporary::kNamed) {
  CReplaceFile replace(target, temporary);
  struct stat created {};
  ::stat(ToNativeName(replace.TempPath()).c_str(), &created);
  CFile out(replace, CFile::modeWrite);
  out.Write(text, static_cast<UINT>(std::char_traits<char>::length(text)));
  out.Close();
  replace.Commit();
  return created.st_mode & 07777;
}

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

bool IsTemporaryName(const std::string& name) { return std::regex_match(name, std::regex("\\.gxtmp-[a-z0-9]{8}")); }

class UmaskScope {
 public:
  explicit UmaskScope(mode_t mask) : m_old(::umask(mask)) {}
  ~UmaskScope() { ::umask(m_old); }

 private:
  mode_t m_old;
};

TEST(ReplaceFileTest, ManyWritersAtOnceGetTheUmaskAndNeverChangeIt) {
  ScratchDir dir;
  UmaskScope scope(027);
  if (ReadUmask() != 027) GTEST_SKIP() << "the system does not report the umask";
  constexpr int kThreads = 16;
  constexpr int kFiles = 60;
  // Some targets exist already with their own mode, which they keep.
  for (int t = 0; t < kThreads; ++t) {
    for (int f = 1; f < kFiles; f += 10) {
      const std::string path = dir.Path() + "/" + std::to_string(t) + "-" + std::to_string(f) + ".txt";
      WriteBytes(path, {'o'});
      ::chmod(path.c_str(), 0604);
    }
  }
  std::atomic<bool> done{false};
  std::atomic<int> otherMasks{0};
  std::atomic<int> otherTempModes{0};
  std::thread watcher([&] {
    while (!done) {
      if (ReadUmask() != 027) ++otherMasks;
    }
  });
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t) {
    writers.emplace_back([&dir, &otherTempModes, t] {
      for (int f = 0; f < kFiles; ++f) {
        const CString target = dir.File((std::to_string(t) + "-" + std::to_string(f) + ".txt").c_str());
        // Created with the umask already applied, by the system.
        if (WriteThrough(target, "new") != 0640) ++otherTempModes;
      }
    });
  }
  for (std::thread& writer : writers) writer.join();
  done = true;
  watcher.join();

  EXPECT_EQ(otherMasks, 0);
  EXPECT_EQ(otherTempModes, 0);
  EXPECT_EQ(ReadUmask(), 027);
  int checked = 0;
  for (int t = 0; t < kThreads; ++t) {
    for (int f = 0; f < kFiles; ++f, ++checked) {
      const std::string path = dir.Path() + "/" + std::to_string(t) + "-" + std::to_string(f) + ".txt";
      EXPECT_EQ(ModeOf(path), f % 10 == 1 ? 0604u : 0640u) << path;
      EXPECT_EQ(ReadBytes(path), (std::vector<unsigned char>{'n', 'e', 'w'})) << path;
    }
  }
  EXPECT_EQ(Names(dir.Path()).size(), static_cast<size_t>(checked));  // no temporary file left
}

// What a replaced name held decides the mode: a regular file keeps its own
// permission bits but never set-id or sticky; a symbolic link is replaced by
// the new file (made as any new file is) and its target is left as it was.
TEST(ReplaceFileTest, ReplacedFileKeepsItsOwnPermissionsOnly) {
  ScratchDir dir;
  UmaskScope scope(022);
  const std::string program = dir.Path() + "/program";
  WriteBytes(program, {'p'});
  ASSERT_EQ(::chmod(program.c_str(), 06755), 0);
  const mode_t programMode = ModeOf(program);
  const struct {
    const char* what;
    mode_t before;  // 0: a symbolic link to program
    mode_t after;
  } cases[] = {
      {"plain file", 0640, 0640},
      {"set-user-id file", 04755, 0755},
      {"set-group-id and sticky file", 03700, 0700},
      {"link to a set-id program", 0, 0644},
  };
  for (const auto temporary : {CReplaceFile::Temporary::kNamed, CReplaceFile::Temporary::kUnnamed})
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SCOPED_TRACE(temporary == CReplaceFile::Temporary::kNamed ? "named" : "unnamed");
    const std::string target = dir.Path() + "/index1.html";
    fs::remove(target);
    if (c.before == 0) {
      fs::create_symlink(program, target);
    } else {
      WriteBytes(target, {'o'});
      ASSERT_EQ(::chmod(target.c_str(), c.before), 0);
    }
    WriteThrough(FromNativeName(target), "new", temporary);
    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"index1.html", "program"}));
    EXPECT_EQ(ModeOf(target), c.after);
    EXPECT_EQ(ReadBytes(target), (std::vector<unsigned char>{'n', 'e', 'w'}));
    EXPECT_EQ(ModeOf(program), programMode);
    EXPECT_EQ(ReadBytes(program), (std::vector<unsigned char>{'p'}));
  }
}

// The writer writes into the file it created, whatever the temporary name
// names meanwhile, and holds its lock until the rename: a link put in the
// temporary file's place leads nowhere, and no other run takes the file for
// an abandoned one while it is written.
TEST(ReplaceFileTest, WritesIntoTheFileItCreatedAndHoldsItsLock) {
  ScratchDir dir;
  const std::string victim = dir.Path() + "/victim";
  WriteBytes(victim, {'v'});
  const std::string target = dir.Path() + "/page.html";
  for (const bool stream : {false, true}) {
    SCOPED_TRACE(stream ? "stream" : "CFile");
    CReplaceFile replace(FromNativeName(target));
    const std::string temp = ToNativeName(replace.TempPath());
    const std::string moved = dir.Path() + "/moved";
    fs::rename(temp, moved);
    fs::create_symlink(victim, temp);
    if (stream) {
      std::FILE* file = replace.OpenStream();
      ASSERT_NE(file, nullptr);
      std::fputs("new", file);
      ASSERT_EQ(std::fclose(file), 0);
    } else {
      CFile out(replace, CFile::modeWrite | CFile::typeBinary);
      out.Write("new", 3);
      out.Close();
    }
    EXPECT_EQ(ReadBytes(victim), (std::vector<unsigned char>{'v'}));
    EXPECT_EQ(ReadBytes(moved), (std::vector<unsigned char>{'n', 'e', 'w'}));
    // Still locked once the writer's own stream is closed.
    RemoveAbandonedTempFiles(FromNativeName(dir.Path()));
    fs::remove(temp);
    fs::rename(moved, temp);
    RemoveAbandonedTempFiles(FromNativeName(dir.Path()));
    ASSERT_TRUE(fs::exists(temp));
    replace.Commit();
    EXPECT_EQ(ReadBytes(target), (std::vector<unsigned char>{'n', 'e', 'w'}));
  }
}

// An unnamed temporary file is in no folder listing while it is written: a
// new target appears whole at the commit, with the permissions of any new
// file; an existing one is replaced by it; without a commit nothing is left
// and the old target stays.
TEST(ReplaceFileTest, UnnamedTemporaryFileHasNoNameUntilCommitted) {
  ScratchDir dir;
  UmaskScope scope(022);
  WriteBytes(dir.Path() + "/old.html", {'o'});
  for (const char* name : {"new.html", "old.html"}) {
    SCOPED_TRACE(name);
    const std::string target = dir.Path() + "/" + name;
    const std::vector<unsigned char> before = fs::exists(target) ? ReadBytes(target) : std::vector<unsigned char>{};
    for (const bool commit : {false, true}) {
      const std::vector<std::string> names = Names(dir.Path());
      CReplaceFile replace(FromNativeName(target), CReplaceFile::Temporary::kUnnamed);
      CFile out(replace, CFile::modeWrite | CFile::typeBinary);
      out.Write("new", 3);
      out.Close();
      EXPECT_EQ(Names(dir.Path()), names);
      if (!commit) {
        replace.Discard();
        EXPECT_EQ(fs::exists(target) ? ReadBytes(target) : std::vector<unsigned char>{}, before);
        continue;
      }
      replace.Commit();
      EXPECT_EQ(ReadBytes(target), (std::vector<unsigned char>{'n', 'e', 'w'}));
      EXPECT_EQ(ModeOf(target), 0644u);
    }
  }
  EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"new.html", "old.html"}));
}

// NAME_MAX is 255 bytes of the native (UTF-8) name.
TEST(ReplaceFileTest, EveryTargetNameThatFitsCanBeWritten) {
  const struct {
    const char* what;
    std::string name;
    bool fits;
  } cases[] = {
      {"255 ASCII bytes", std::string(251, 'a') + ".png", true},
      {"255 bytes of kanji", std::string(reinterpret_cast<const char*>(u8"表")) + [] {
         std::string s;
         for (int i = 0; i < 83; ++i) s += reinterpret_cast<const char*>(u8"画");
         return s;
       }() + "jpg", true},
      {"256 bytes", std::string(252, 'b') + ".png", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    const std::string native = dir.Path() + "/" + c.name;
    const CString target = FromNativeName(native);
    {
      CReplaceFile replace(target);
      const std::string temp = ToNativeName(replace.TempPath());
      EXPECT_EQ(fs::path(temp).parent_path(), fs::path(dir.Path()));
      EXPECT_TRUE(IsTemporaryName(fs::path(temp).filename())) << temp;
    }
    if (c.fits) {
      ASSERT_EQ(c.name.size(), 255u);
      WriteThrough(target, "new");
      EXPECT_EQ(ReadBytes(native), (std::vector<unsigned char>{'n', 'e', 'w'}));
      CopyFileTo(target, FromNativeName(dir.Path() + "/copy"));
      EXPECT_EQ(ReadBytes(dir.Path() + "/copy"), (std::vector<unsigned char>{'n', 'e', 'w'}));
    } else {
      EXPECT_THROW(WriteThrough(target, "new"), CFileException);
      EXPECT_TRUE(fs::is_empty(dir.Path()));
    }
  }
}

// A writer killed in the middle leaves its one temporary file, named so that
// it is plainly ours, and the earlier target as it was.
TEST(ReplaceFileTest, KilledWriterLeavesOneRecognisableTemporaryFile) {
  ScratchDir dir;
  const std::string target = dir.Path() + "/keep.jpg";
  WriteBytes(target, {'o', 'l', 'd'});
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    CReplaceFile replace(CString(target.c_str()));
    CFile out(replace.TempPath(), CFile::modeCreate | CFile::modeWrite);
    out.Write("partial", 7);
    out.Flush();
    ::kill(::getpid(), SIGKILL);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  const std::vector<std::string> names = Names(dir.Path());
  ASSERT_EQ(names.size(), 2u);
  EXPECT_TRUE(IsTemporaryName(names[0])) << names[0];
  EXPECT_EQ(names[1], "keep.jpg");
  EXPECT_EQ(ReadBytes(target), (std::vector<unsigned char>{'o', 'l', 'd'}));
}
}  // namespace
