// The scan behind "add folder": every regular file below a folder, depth
// first, each sub-folder's files where the sub-folder is met. The list view
// and the command line both add folders through it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/base/CString.h"

// A folder below the scanned one that the scan could not enter (or an
// entry of a folder that it could list but not reach, a path too long or
// a folder without search permission), with the system's error number; it
// is left out and the scan goes on.
struct FolderScanFailure {
  CString path;
  int error = 0;
};

struct FolderScanResult {
  // False when the folder itself could not be read (nothing was visited).
  bool readable = true;
  std::vector<FolderScanFailure> unreadable;
};

// "path: reason", the line the front ends show for a failure.
CString FolderScanFailureText(const FolderScanFailure& failure);

struct FolderScanOptions {
  // A folder below the scanned one that is left out with everything in it
  // (a run's save folder), known by its identity; empty: none.
  CString skippedFolder;
};

// Calls onFile with the path of every regular file below folder. Entries of
// a folder come in natural order, as file managers show them: numbers by
// their value (big2 before big10), letters without regard to case. The folders being scanned are kept on an
// explicit stack, so a deep tree cannot exhaust the call stack; every folder
// entered is remembered by identity, so a link back to one is not followed
// again; an unreadable sub-folder is left out, noted in the result, and the
// scan goes on.
//
// A catalog's own files are passed over wherever the scan meets them: a
// folder that holds a catalog manifest (CatalogManifest.h) has the files it
// claims for the catalog left out, in the folder and below it, and nothing
// else (a listed file the manifest no longer claims is the user's).
FolderScanResult ScanFolderFiles(const CString& folder, const std::function<void(const CString& path)>& onFile,
                                 const FolderScanOptions& options = {});
