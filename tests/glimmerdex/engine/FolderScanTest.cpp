// The folder scan names every sub-folder it cannot read, with the reason,
// and goes on with the rest.
#include "glimmerdex/engine/FolderScan.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace {
namespace fs = std::filesystem;

struct Scan {
  std::vector<CString> files;
  FolderScanResult result;
};

Scan ScanAll(const std::string& folder) {
  Scan scan;
  scan.result = ScanFolderFiles(CString(folder.c_str()), [&scan](const CString& path) { scan.files.push_back(path); });
  return scan;
}

TEST(FolderScan, FolderWhosePathIsTooLongIsNamedAndTheRestIsScanned) {
  ScratchDir dir;
  const TooLongPath deep(dir.Path());
  WriteBytes(dir.Path() + "/a.txt", {'a'});
  deep.WriteFile(1, "b.txt", {'b'});
  deep.WriteFile(deep.Levels(), "c.txt", {'c'});
  WriteBytes(dir.Path() + "/z.txt", {'z'});

  const Scan scan = ScanAll(dir.Path());
  EXPECT_TRUE(scan.result.readable);
  EXPECT_EQ(scan.files, (std::vector<CString>{CString((dir.Path() + "/a.txt").c_str()),
                                              CString((deep.LevelPath(1) + "/b.txt").c_str()),
                                              CString((dir.Path() + "/z.txt").c_str())}));
  ASSERT_EQ(scan.result.unreadable.size(), 1u);
  EXPECT_EQ(scan.result.unreadable[0].path, CString(deep.LevelPath(deep.FirstTooLong()).c_str()));
  EXPECT_EQ(scan.result.unreadable[0].error, ENAMETOOLONG);
  const CString text = FolderScanFailureText(scan.result.unreadable[0]);
  EXPECT_EQ(text, scan.result.unreadable[0].path + ": パスが長すぎるため読み出せません。");
}

// The superuser is let into any folder, so the scan runs in a child that
// has given up the superuser's rights (as nobody) when the test runs as
// root. A folder that may be listed but not entered has each of its
// entries named.
TEST(FolderScan, FolderWithoutPermissionIsNamedAndTheRestIsScanned) {
  ScratchDir dir;
  const std::string half = dir.Path() + "/half";
  const std::string locked = dir.Path() + "/locked";
  fs::create_directories(half);
  fs::create_directories(locked);
  WriteBytes(half + "/w.txt", {'w'});
  WriteBytes(locked + "/x.txt", {'x'});
  WriteBytes(dir.Path() + "/y.txt", {'y'});
  const fs::perms everyoneReads = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  fs::permissions(dir.Path(), everyoneReads | fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  fs::permissions(half, everyoneReads);
  fs::permissions(locked, fs::perms::none);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    constexpr uid_t kNobody = 65534;
    if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(10);
    if (::access(dir.Path().c_str(), R_OK | X_OK) != 0) ::_exit(20);
    const Scan scan = ScanAll(dir.Path());
    if (scan.files != std::vector<CString>{CString((dir.Path() + "/y.txt").c_str())}) ::_exit(11);
    const std::vector<FolderScanFailure>& failures = scan.result.unreadable;
    if (failures.size() != 2) ::_exit(12);
    if (failures[0].path != CString((half + "/w.txt").c_str()) || failures[1].path != CString(locked.c_str())) ::_exit(13);
    if (failures[0].error != EACCES || failures[1].error != EACCES) ::_exit(14);
    if (FolderScanFailureText(failures[1]) != CString(locked.c_str()) + ": アクセスが拒否されたため読み出せません。") {
      ::_exit(15);
    }
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  fs::permissions(half, fs::perms::owner_all);
  fs::permissions(locked, fs::perms::owner_all);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 20) GTEST_SKIP() << "the scratch folder's parents are closed to the user nobody";
  // 10: could not become nobody; 11: the files; 12-15: the failures named.
  EXPECT_EQ(WEXITSTATUS(status), 0);
}
}  // namespace
