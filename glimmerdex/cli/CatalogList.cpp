#include "glimmerdex/cli/CatalogList.h"

#include <set>
#include <string>
#include <utility>

#include "glimmerdex/cli/Terminal.h"
#include "glimmerdex/list/ImageFileList.h"
#include "platform/base/Path.h"
#include "platform/files/FileException.h"
#include "platform/files/FileSystem.h"
#include "platform/ui/MessageBox.h"

namespace {
const char kNotFoundBefore[] = "指定されたフォルダ ";
const char kNotFoundAfter[] = " は見つかりませんでした。";
const char kNotAPicture[] = " は対応画像ではなく、追加できません。";
const char kBadName[] = ": Shift-JIS で表せない名前なので飛ばします。";

using FolderIdentity = std::pair<ULONGLONG, ULONGLONG>;

class CFolderScan {
 public:
  explicit CFolderScan(CImageFileList& list) : m_list(list) {}

  // Depth first: a sub-folder's pictures come where the sub-folder is met.
  void Add(const CString& folder) {
    FolderIdentity identity;
    // A folder met again (through a link) would be scanned without end.
    if (GetFileIdentity(folder, identity.first, identity.second) && !m_seen.insert(identity).second) return;
    try {
      ListFolder(
          folder,
          [&](const CFolderEntry& entry) {
            const CString path = folder + kPathSeparator + entry.name;
            if (entry.isDirectory) {
              Add(path);
            } else {
              m_list.AddFile(path);
            }
          },
          [&](const std::string& nativeName) {
            std::fprintf(stderr, "%s", nativeName.c_str());
            PrintLine(stderr, kBadName);
            m_complete = false;
          });
    } catch (const CFileException& e) {
      PrintLine(stderr, e.GetMessageText());
      m_complete = false;
    }
  }
  bool Complete() const { return m_complete; }

 private:
  CImageFileList& m_list;
  std::set<FolderIdentity> m_seen;
  bool m_complete = true;
};
}  // namespace

bool AddPathToList(CImageFileList& list, CString path) {
  if (path.IsEmpty()) return true;
  if (path.GetLength() > 1 && path.ReverseFind(kPathSeparator) == path.GetLength() - 1) path.Delete(path.GetLength() - 1);
  if (!PathExists(path)) {
    AfxMessageBox(kNotFoundBefore + path + kNotFoundAfter, MB_OK);
    return false;
  }
  if (IsDirectory(path)) {
    CFolderScan scan(list);
    scan.Add(path);
    return scan.Complete();
  }
  if (list.AddFile(path)) return true;
  AfxMessageBox(path + kNotAPicture, MB_OK);
  return false;
}
