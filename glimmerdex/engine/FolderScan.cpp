#include "glimmerdex/engine/FolderScan.h"

#include <algorithm>
#include <set>
#include <utility>

#include "glimmerdex/engine/CatalogManifest.h"
#include "platform/base/Path.h"
#include "platform/files/FileException.h"
#include "platform/files/FileSystem.h"

namespace {
using FolderIdentity = std::pair<ULONGLONG, ULONGLONG>;

bool IdentityOf(const CString& folder, FolderIdentity& identity) {
  return GetFileIdentity(folder, identity.first, identity.second);
}

// The entries of a folder, read whole so that no folder stays open while
// its sub-folders are scanned.
bool ReadFolder(const CString& folder, std::vector<CFolderEntry>& entries, std::vector<std::string>& badNames) {
  try {
    ListFolder(
        folder, [&entries](const CFolderEntry& entry) { entries.push_back(entry); },
        [&badNames](const std::string& nativeName) { badNames.push_back(nativeName); });
  } catch (const CFileException&) {
    return false;
  }
  std::stable_sort(entries.begin(), entries.end(), [](const CFolderEntry& a, const CFolderEntry& b) {
    const int folded = a.name.CompareNoCase(b.name);
    return folded != 0 ? folded < 0 : a.name.Compare(b.name) < 0;
  });
  return true;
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
  if (!ReadFolder(folder, stack.back().entries, result.badNames)) {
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
      if (IsRegularFile(path)) onFile(path);
      continue;
    }
    if (!IdentityOf(path, identity) || !entered.insert(identity).second) continue;
    Level sub;
    sub.folder = path;
    if (!ReadFolder(path, sub.entries, result.badNames)) continue;
    NoteCatalogFiles(path, sub.entries, catalogFiles);
    stack.push_back(std::move(sub));
  }
  return result;
}
