// The ordered entries of a file list, as the thumbnail maker, the page
// writer and the batch commands read them. The list view implements it for
// the desktop program; the command line and the tests use CImageFileList.
#pragma once

class CImageFile;

class CImageFileSource {
 public:
  virtual ~CImageFileSource() = default;
  virtual int GetEntryCount() const = 0;
  // The entry of a row (0 <= row < GetEntryCount()); owned by the source.
  virtual CImageFile* GetEntry(int row) const = 0;
};
