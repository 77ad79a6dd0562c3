#include "glimmerdex/engine/FolderScan.h"

#include <algorithm>
#include <climits>
#include <cerrno>
#include <cstring>
#include <set>
#include <utility>

#include "glimmerdex/engine/CatalogManifest.h"
#include "pixora/image/PxFailureBox.h"
#include "platform/base/Mbcs.h"
#include "platform/base/Path.h"
#include "platform/files/FileException.h"
#include "platform/files/FileSystem.h"

namespace {
using FolderIdentity = std::pair<ULONGLONG, ULONGLONG>;

bool IdentityOf(const CString& folder, FolderIdentity& identity) {
  return GetFileIdentity(folder, identity.first, identity.second);
}

// Natural order, as file managers list names: a run of digits counts by
// its value (big2 before big10), the text between runs without regard to
// case; names equal so (a01, a1) come in the order of their bytes. A digit
// is never the trail byte of a Shift-JIS character, so the runs split on
// character boundaries.
bool NaturalLess(const CString& left, const CString& right) {
  const char* a = left.GetString();
  const char* b = right.GetString();
  const int na = left.GetLength();
  const int nb = right.GetLength();
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  auto runEnd = [&](const char* s, int i, int n, bool digits) {
    while (i < n && isDigit(s[i]) == digits) ++i;
    return i;
  };
  int i = 0;
  int j = 0;
  while (i < na && j < nb) {
    const bool numbers = isDigit(a[i]) && isDigit(b[j]);
    const int ei = runEnd(a, i, na, numbers);
    const int ej = runEnd(b, j, nb, numbers);
    int order = 0;
    if (numbers) {
      // The values compare by their digits without leading zeros: the
      // longer is larger, equal lengths compare digit by digit.
      while (i < ei - 1 && a[i] == '0') ++i;
      while (j < ej - 1 && b[j] == '0') ++j;
      order = ei - i != ej - j ? (ei - i < ej - j ? -1 : 1) : std::memcmp(a + i, b + j, static_cast<size_t>(ei - i));
    } else {
      order = MbcsCompareNoCase(a + i, ei - i, b + j, ej - j);
    }
    if (order != 0) return order < 0;
    i = ei;
    j = ej;
  }
  if ((i < na) != (j < nb)) return j < nb;
  return left.Compare(right) < 0;
}

// The entries of a folder, read whole so that no folder stays open while
// its sub-folders are scanned; the system's error number when the folder
// cannot be read, else 0.
int ReadFolder(const CString& folder, std::vector<CFolderEntry>& entries) {
  try {
    ListFolder(folder, [&entries](const CFolderEntry& entry) { entries.push_back(entry); });
  } catch (const CFileException& e) {
    return e.m_lOsError > 0 ? static_cast<int>(e.m_lOsError) : EIO;
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const CFolderEntry& a, const CFolderEntry& b) { return NaturalLess(a.name, b.name); });
  return 0;
}

CString JoinPath(const CString& folder, const CString& name) {
  if (!folder.IsEmpty() && folder[folder.GetLength() - 1] == kPathSeparator) return folder + name;
  return folder + kPathSeparator + name;
}

// The catalog files of folder (its manifest and the files it claims), as the
// scan spells their paths, added to skipped; entries are the folder's.
void NoteCatalogFiles(const CString& folder, const std::vector<CFolderEntry>& entries, std::set<std::string>& skipped) {
  const bool hasManifest = std::any_of(entries.begin(), entries.end(), [](const CFolderEntry& entry) {
    return !entry.isDirectory && entry.name == CCatalogManifest::kFileName;
  });
  if (!hasManifest) return;
  skipped.insert(JoinPath(folder, CCatalogManifest::kFileName).Str());
  for (const CString& path : CCatalogManifest::ListedPaths(folder)) skipped.insert(JoinPath(folder, path).Str());
}
}  // namespace

CString FolderScanFailureText(const FolderScanFailure& failure) {
  CString reason;
  if (failure.error == ENAMETOOLONG) {
    reason = "パスが長すぎるため読み出せません。";
  } else if (failure.error == EACCES || failure.error == EPERM) {
    reason = "アクセスが拒否されたため読み出せません。";
  } else {
    reason = PxFileErrorText(CFileException::OsErrorToException(failure.error));
  }
  return failure.path + ": " + reason;
}

FolderScanResult ScanFolderFiles(const CString& folder, const std::function<void(const CString& path)>& onFile,
                                 const FolderScanOptions& options) {
  struct Level {
    CString folder;
    std::vector<CFolderEntry> entries;
    size_t next = 0;
  };
  FolderScanResult result;
  std::set<FolderIdentity> entered;
  FolderIdentity identity;
  if (IdentityOf(folder, identity)) entered.insert(identity);
  // The skipped folder counts as entered already; the scanned folder
  // itself is never skipped.
  FolderIdentity skipped;
  if (!options.skippedFolder.IsEmpty() && IdentityOf(options.skippedFolder, skipped)) entered.insert(skipped);
  std::set<std::string> catalogFiles;

  std::vector<Level> stack(1);
  stack.back().folder = folder;
  if (ReadFolder(folder, stack.back().entries) != 0) {
    result.readable = false;
    return result;
  }
  NoteCatalogFiles(folder, stack.back().entries, catalogFiles);
  while (!stack.empty()) {
    Level& level = stack.back();
    if (level.next >= level.entries.size()) {
      stack.pop_back();
      continue;
    }
    const CFolderEntry& entry = level.entries[level.next++];
    const CString path = JoinPath(level.folder, entry.name);
    if (!entry.isDirectory) {
      if (catalogFiles.count(path.Str()) != 0) continue;
      // Only regular files: a pipe or a device named like an image would
      // block or never end.
      errno = 0;
      // The listing's answer holds for a path short enough to reach in any
      // spelling (a native name takes at most three bytes for each byte
      // here); a longer one is asked by its whole path, which may be too
      // long.
      if ((entry.isRegularFile && path.GetLength() * 3 < PATH_MAX) || IsRegularFile(path)) {
        onFile(path);
      } else if (errno != 0 && errno != ENOENT) {
        // Not a file that is gone, nor one of another kind: one the system
        // cannot reach (a path too long, a folder that may be listed but
        // not entered).
        result.unreadable.push_back({path, errno});
      }
      continue;
    }
    errno = 0;
    if (!IdentityOf(path, identity)) {
      // Gone since it was listed: nothing is lost.
      if (errno != ENOENT) result.unreadable.push_back({path, errno});
      continue;
    }
    if (!entered.insert(identity).second) continue;
    Level sub;
    sub.folder = path;
    if (const int error = ReadFolder(path, sub.entries); error != 0) {
      result.unreadable.push_back({path, error});
      continue;
    }
    NoteCatalogFiles(path, sub.entries, catalogFiles);
    stack.push_back(std::move(sub));
  }
  return result;
}
