#include "glimmerdex/engine/SaveFolder.h"

#include "platform/base/Path.h"
#include "platform/files/FileSystem.h"
#include "platform/ui/MessageBox.h"

namespace {
const char kAskCreateBefore[] = "保存するディレクトリに指定されていたディレクトリは存在しません。\n";
const char kAskCreateAfter[] = " を作成しますか？";
const char kStopped[] = "処理を中止します。";
const char kCreateFailed[] = "ディレクトリの作成に失敗しました。";
}  // namespace

CString WithSeparator(const CString& folder) {
  if (folder.IsEmpty() || folder.ReverseFind(kPathSeparator) == folder.GetLength() - 1) return folder;
  return folder + kPathSeparator;
}

CString CheckSaveFolder(const CString& folder) {
  if (!IsDirectory(folder)) {
    if (AfxMessageBox(kAskCreateBefore + folder + kAskCreateAfter, MB_YESNO) != IDYES) throw CString(kStopped);
    if (CreateFolder(folder) != 0) throw CString(kCreateFailed);
  }
  return WithSeparator(folder);
}
