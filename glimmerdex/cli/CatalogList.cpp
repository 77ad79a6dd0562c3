#include "glimmerdex/cli/CatalogList.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "glimmerdex/cli/Terminal.h"
#include "glimmerdex/locale/Translation.h"
#include "glimmerdex/engine/FolderScan.h"
#include "glimmerdex/engine/ImageFileList.h"
#include "glimmerdex/engine/WriteEach.h"
#include "platform/base/Path.h"
#include "platform/files/FileSystem.h"
#include "platform/ui/MessageBox.h"

namespace {
const char kNotFoundBefore[] = "指定されたフォルダ ";
const char kNotFoundAfter[] = " は見つかりませんでした。";
const char kNotAPicture[] = " は対応画像ではなく、追加できません。";
// Adds files at the end of list in their order; false when a picture
// among them could not be read (it has shown why). The headers are read on
// the threads without their boxes; a file whose header cannot be read so
// is read here, in its turn, where its boxes show.
bool AddFiles(CImageFileList& list, const std::vector<CString>& files, int jobs) {
  struct Header {
    int bitCount = 0;
    CSize size;
    CImageFile::ReadMemory memory;
    bool read = false;
  };
  std::vector<Header> headers(files.size());
  WriteEach(static_cast<int>(files.size()), jobs, [&](int i) {
    Header& header = headers[static_cast<size_t>(i)];
    header.read =
        CImageFile::ReadHeaderQuietly(files[static_cast<size_t>(i)], header.bitCount, header.size, header.memory);
  });
  bool allPictures = true;
  for (size_t i = 0; i < files.size(); ++i) {
    const Header& header = headers[i];
    if (header.read) {
      auto entry = std::make_unique<CImageFile>(files[i], header.bitCount, header.size);
      // The run budgets the row's memory from this header without opening
      // the file again.
      entry->readMemory = header.memory;
      list.Append(std::move(entry));
    } else if (!list.AddFile(files[i]) && CImageFile::IsListedType(files[i])) {
      allPictures = false;
    }
  }
  return allPictures;
}
}  // namespace

bool AddPathToList(CImageFileList& list, CString path, const CString& skippedFolder, int jobs) {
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
    std::vector<CString> files;
    bool allPictures = true;
    const bool scanned = ForEachFolderFile(
        path, [&](const CString& file) { files.push_back(file); }, skippedFolder,
        [&] { allPictures = AddFiles(list, files, jobs); });
    return scanned && allPictures;
  }
  if (list.AddFile(path)) return true;
  // A picture that could not be read has had its message, with the cause.
  if (!CImageFile::IsListedType(path)) AfxMessageBox(path + kNotAPicture, MB_OK);
  return false;
}

bool ForEachFolderFile(const CString& folder, const std::function<void(const CString& file)>& onFile,
                       const CString& skippedFolder, const std::function<void()>& afterScan) {
  FolderScanOptions options;
  options.skippedFolder = skippedFolder;
  const FolderScanResult scan = ScanFolderFiles(folder, onFile, options);
  if (afterScan) afterScan();
  for (const FolderScanFailure& failure : scan.unreadable) PrintLine(stderr, FolderScanFailureText(failure));
  if (!scan.readable) {
    std::fprintf(stderr, "%s\n", TrFormat("%s: the folder's contents could not be read.", ToTerminal(folder).c_str()).c_str());
  }
  return scan.readable && scan.unreadable.empty();
}

bool AddArgumentsToList(CImageFileList& list, const std::vector<std::string>& arguments,
                        const CString& skippedFolder, int jobs) {
  bool allAdded = true;
  for (const std::string& argument : arguments) {
    allAdded = AddPathToList(list, PathFromArgument(argument), skippedFolder, jobs) && allAdded;
  }
  return allAdded;
}
