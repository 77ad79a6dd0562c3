#include "utilora/PxDirDlg.h"

#include "platform/base/Path.h"
#include "platform/files/FileSystem.h"
#include "platform/ui/CommonDialogs.h"

namespace {
// Only file-system folders and the folders above them can be chosen.
constexpr UINT kOnlyFileSystemFolders = 0x0001;
constexpr UINT kOnlyFileSystemAncestors = 0x0008;
}  // namespace

CPxDirDlg::CPxDirDlg() : m_iImage(0) {}

CPxDirDlg::CPxDirDlg(const CPxDirDlg& other) = default;

CPxDirDlg& CPxDirDlg::operator=(const CPxDirDlg& other) = default;

CPxDirDlg::~CPxDirDlg() = default;

int CPxDirDlg::DoBrowse() {
  if (!m_strRoot.IsEmpty() && !IsDirectory(m_strRoot)) return 0;
  FolderChooserRequest request;
  request.root = m_strRoot;
  request.title = m_strTitle.IsEmpty() ? CString("フォルダを選択してください") : m_strTitle;
  request.start = m_strFolder;
  request.flags = kOnlyFileSystemFolders | kOnlyFileSystemAncestors;
  CString chosen;
  if (!AfxChooseFolder(request, chosen)) return 0;
  // Something that is not a folder of the file system is not a choice.
  if (chosen.IsEmpty() || !IsDirectory(chosen)) return 0;
  if (!IsFolderWithin(chosen, m_strRoot)) return 0;
  m_strFolder = chosen;
  m_iImage = 0;
  return 1;
}
