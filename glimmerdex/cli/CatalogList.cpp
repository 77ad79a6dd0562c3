#include "glimmerdex/cli/CatalogList.h"

#include <cstdio>
#include <string>

#include "glimmerdex/cli/Terminal.h"
#include "glimmerdex/locale/Translation.h"
#include "glimmerdex/engine/FolderScan.h"
#include "glimmerdex/engine/ImageFileList.h"
#include "platform/base/Path.h"
#include "platform/files/FileSystem.h"
#include "platform/ui/MessageBox.h"

namespace {
const char kNotFoundBefore[] = "指定されたフォルダ ";
const char kNotFoundAfter[] = " は見つかりませんでした。";
const char kNotAPicture[] = " は対応画像ではなく、追加できません。";
}  // namespace

bool AddPathToList(CImageFileList& list, CString path, const CString& skippedFolder) {
  if (path.IsEmpty()) return true;
  if (path.GetLength() > 1 && path.ReverseFind(kPathSeparator) == path.GetLength() - 1) path.Delete(path.GetLength() - 1);
  if (!PathExists(path)) {
    AfxMessageBox(kNotFoundBefore + path + kNotFoundAfter, MB_OK);
    return false;
  }
  if (IsDirectory(path)) {
    // A picture of the folder that cannot be read has shown why; it is a
    // failure like a named file that cannot be added, and so is a
    // sub-folder that cannot be read. Other files are passed over.
    bool allPictures = true;
    const bool scanned = ForEachFolderFile(
        path, [&](const CString& file) {
          if (!list.AddFile(file) && CImageFile::IsListedType(file)) allPictures = false;
        },
        skippedFolder);
    return scanned && allPictures;
  }
  if (list.AddFile(path)) return true;
  // A picture that could not be read has had its message, with the cause.
  if (!CImageFile::IsListedType(path)) AfxMessageBox(path + kNotAPicture, MB_OK);
  return false;
}

bool ForEachFolderFile(const CString& folder, const std::function<void(const CString& file)>& onFile,
                       const CString& skippedFolder) {
  FolderScanOptions options;
  options.skippedFolder = skippedFolder;
  const FolderScanResult scan = ScanFolderFiles(folder, onFile, options);
  for (const FolderScanFailure& failure : scan.unreadable) PrintLine(stderr, FolderScanFailureText(failure));
  if (!scan.readable) {
    std::fprintf(stderr, "%s\n", TrFormat("%s: the folder's contents could not be read.", ToTerminal(folder).c_str()).c_str());
  }
  return scan.readable && scan.unreadable.empty();
}

bool AddArgumentsToList(CImageFileList& list, const std::vector<std::string>& arguments,
                        const CString& skippedFolder) {
  bool allAdded = true;
  for (const std::string& argument : arguments) {
    allAdded = AddPathToList(list, PathFromArgument(argument), skippedFolder) && allAdded;
  }
  return allAdded;
}
