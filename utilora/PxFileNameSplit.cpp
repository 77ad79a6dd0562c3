/*
 * Cuts a stored path at its last separator and the file name at its last dot, redoing the parts
 * whenever a path is set.
 */
#include "utilora/PxFileNameSplit.h"

#include "platform/base/Path.h"

CPxFileNameSplit::CPxFileNameSplit() = default;

CPxFileNameSplit::CPxFileNameSplit(const CString& path) : m_path(path) { SplitPath(); }

CPxFileNameSplit::CPxFileNameSplit(const CPxFileNameSplit& other) = default;

CPxFileNameSplit& CPxFileNameSplit::operator=(const CPxFileNameSplit& other) = default;

CPxFileNameSplit::~CPxFileNameSplit() = default;

void CPxFileNameSplit::SetPath(const CString& path) {
  m_path = path;
  SplitPath();
}

void CPxFileNameSplit::SplitPath() {
  const int n = m_path.GetLength();
  // Without a separator this is -1: Left(0) is then empty and Right(n) the whole path.
  const int separator = m_path.ReverseFind(kPathSeparator);
  m_drive = m_path.Left(1);
  m_dir = m_path.Left(separator + 1);
  m_fileName = m_path.Right(n - separator - 1);
  const int dot = m_fileName.ReverseFind('.');
  // "b.tar.gz" gives the extension "gz" and the title "b.tar".
  m_ext = dot < 0 ? CString() : m_fileName.Mid(dot + 1);
  m_title = dot < 0 ? m_fileName : m_fileName.Left(dot);
}
