// A plain, ordered list of entries that owns them: the file list of the
// command line and of the tests, read by the catalog engine like the list
// view.
#pragma once

#include <memory>
#include <vector>

#include "glimmerdex/engine/ImageFile.h"
#include "glimmerdex/engine/ImageFileSource.h"

class CImageFileList : public CImageFileSource {
 public:
  CImageFileList() = default;
  CImageFileList(const CImageFileList&) = delete;
  CImageFileList& operator=(const CImageFileList&) = delete;
  ~CImageFileList() override;

  int GetEntryCount() const override;
  CImageFile* GetEntry(int row) const override;

  // Makes an entry for path and keeps it at position (-1: after the last
  // row) when it names a usable image; false, and nothing kept, otherwise.
  bool AddFile(const CString& path, int position = -1);
  // Appends an entry made elsewhere, usable or not.
  void Append(std::unique_ptr<CImageFile> entry);
  void RemoveAll();
  // Puts the entries in the order of rows, which names each row once.
  void Reorder(const std::vector<int>& rows);

 private:
  std::vector<std::unique_ptr<CImageFile>> m_entries;
};
