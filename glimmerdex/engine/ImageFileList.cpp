/*
 * Keeps the entries in one vector of owning pointers, so the pointers GetEntry hands out survive
 * insertion and reordering but end with RemoveAll or the list.
 */
#include "glimmerdex/engine/ImageFileList.h"

#include <cassert>

CImageFileList::~CImageFileList() = default;

int CImageFileList::GetEntryCount() const { return static_cast<int>(m_entries.size()); }

CImageFile* CImageFileList::GetEntry(int row) const {
  assert(row >= 0 && row < GetEntryCount() && "row out of range");
  return m_entries[static_cast<size_t>(row)].get();
}

bool CImageFileList::AddFile(const CString& path, int position) {
  auto entry = std::make_unique<CImageFile>(path);
  if (entry->format == 0) return false;
  // With three entries, positions -1 and 3 both append, while 1 inserts before the second.
  if (position < 0 || position >= GetEntryCount()) {
    m_entries.push_back(std::move(entry));
  } else {
    m_entries.insert(m_entries.begin() + position, std::move(entry));
  }
  return true;
}

void CImageFileList::Append(std::unique_ptr<CImageFile> entry) { m_entries.push_back(std::move(entry)); }

void CImageFileList::RemoveAll() { m_entries.clear(); }

void CImageFileList::Reorder(const std::vector<int>& rows) {
  assert(rows.size() == m_entries.size() && "every row once");
  std::vector<std::unique_ptr<CImageFile>> ordered;
  ordered.reserve(rows.size());
  // Each move empties its old slot, so a row named twice would put a null entry into the list.
  // Rows {2,0,1} turn A,B,C into C,A,B.
  for (const int row : rows) ordered.push_back(std::move(m_entries[static_cast<size_t>(row)]));
  m_entries = std::move(ordered);
}
