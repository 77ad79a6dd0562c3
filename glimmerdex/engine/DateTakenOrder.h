// The catalog's order by the date each photo was taken: earliest first,
// photos of one date by file name (then by path, so that the order is the
// same whatever the list's), pictures whose file gives no date last, by
// name. The command line and the desktop's catalog run use it when the
// record asks for it (sortOrder), the desktop's list as a command.
#pragma once

#include <vector>

#include "glimmerdex/engine/ImageFileSource.h"
#include "platform/base/CString.h"

class CImageFile;

// <0, 0 or >0 as a comes before, with or after b; dateA and dateB are the
// entries' PhotoMetadata::dateTaken (empty: no date).
int CompareByDateTaken(const CImageFile& a, const CString& dateA, const CImageFile& b, const CString& dateB);

// The rows of source in that order, each entry's file read once for its
// date.
std::vector<int> RowsByDateTaken(const CImageFileSource& source);

// A source's entries in an order of its rows (each row once), for a run
// that must not reorder the list it was given.
class COrderedImageFiles : public CImageFileSource {
 public:
  COrderedImageFiles(const CImageFileSource& source, std::vector<int> rows)
      : m_source(source), m_rows(std::move(rows)) {}
  int GetEntryCount() const override { return static_cast<int>(m_rows.size()); }
  CImageFile* GetEntry(int row) const override { return m_source.GetEntry(m_rows[static_cast<size_t>(row)]); }

 private:
  const CImageFileSource& m_source;
  std::vector<int> m_rows;
};
