/*
 * Orders a source's pictures by date taken without moving its entries: the result is a list of row
 * numbers. RowsByDateTaken first reads the dates into an array indexed by row, then sorts the row
 * numbers through CompareByDateTaken, so no file is read during the sort.
 */
#include "glimmerdex/engine/DateTakenOrder.h"

#include <algorithm>

#include "glimmerdex/engine/ImageFile.h"
#include "glimmerdex/engine/PhotoMetadata.h"

int CompareByDateTaken(const CImageFile& a, const CString& dateA, const CImageFile& b, const CString& dateB) {
  // Two empty dates pass this test and compare equal below, which leaves the order to the names.
  if (dateA.IsEmpty() != dateB.IsEmpty()) return dateA.IsEmpty() ? 1 : -1;
  // The dates are "YYYY-MM-DD HH:MM:SS": their bytes sort as the dates do.
  if (const int byDate = dateA.Compare(dateB)) return byDate;
  if (const int byName = a.fileName.CompareNoCase(b.fileName)) return byName;
  return a.path.Compare(b.path);
}

std::vector<int> RowsByDateTaken(const CImageFileSource& source) {
  const int count = source.GetEntryCount();
  std::vector<CString> dates(static_cast<size_t>(count));
  std::vector<int> rows(static_cast<size_t>(count));
  for (int row = 0; row < count; ++row) {
    rows[static_cast<size_t>(row)] = row;
    dates[static_cast<size_t>(row)] = ReadPhotoMetadata(source.GetEntry(row)->path).dateTaken;
  }
  // Stable: a file listed twice keeps its places' order.
  std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
    return CompareByDateTaken(*source.GetEntry(a), dates[static_cast<size_t>(a)], *source.GetEntry(b),
                              dates[static_cast<size_t>(b)]) < 0;
  });
  return rows;
}
