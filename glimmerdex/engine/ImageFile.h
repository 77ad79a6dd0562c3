// One entry of the file list: an image file's path with everything the
// program derives from it once, when the entry is made (the parts of the
// path, the format, the pixel size and bit count, the list's two texts),
// and, after a thumbnail was written from it, the entry of that thumbnail.
#pragma once

#include <memory>

#include "platform/base/CString.h"
#include "platform/base/Geometry.h"

class CImageFile {
 public:
  // What a read of the file holds beside its rows, as the header read the
  // entry was made from said (CPxPictCoder::GetReadWorkingBytes and
  // ReadsRowsInOrder); known only for entries made from a quiet header read.
  struct ReadMemory {
    bool known = false;
    unsigned long long workingBytes = 0;
    bool rowsInOrder = false;
  };

  // Never fails: a file that is not a usable image leaves format at 0.
  explicit CImageFile(CString path);
  // A file whose header the caller knows (it has just read or written it):
  // the same entry as reading it gives, without opening it.
  CImageFile(CString path, int bitCount, CSize size);
  CImageFile(const CImageFile&) = delete;
  CImageFile& operator=(const CImageFile&) = delete;
  virtual ~CImageFile();

  // True when the extension of path names a type the list takes (a format
  // whose files describe themselves); only such files are ever opened.
  static bool IsListedType(const CString& path);
  // The bit count and size of the picture at path from its coder alone,
  // from any thread, showing nothing: false when it cannot be read so or
  // would have shown a box (a reading constructor then shows it).
  static bool ReadHeaderQuietly(const CString& path, int& bitCount, CSize& size);
  // The same, also giving what the header says of a read's memory.
  static bool ReadHeaderQuietly(const CString& path, int& bitCount, CSize& size, ReadMemory& memory);

  // Takes ownership of entry (may be null), destroying the earlier one.
  void SetThumbnail(CImageFile* entry);

  CString path;
  CString fileName;
  CString directory;       // with its trailing separator
  CString extension;       // without the dot, case kept
  CString fileTitle;
  CString propertiesText;  // "(w,h) bits " once the file was read, else "?"
  CString formatName;      // "BMP", "PNG", ... once the file was read, else "?"
  CSize size;
  int format = 0;  // EPictFormat; 0: not a usable image
  int bitCount = 0;
  CImageFile* thumbnail = nullptr;  // owned
  // Set by whoever made the entry from ReadHeaderQuietly; cleared where the
  // file may be written again before it is read.
  ReadMemory readMemory;
  // The further sizes a catalog run wrote beside the thumbnail (null where
  // none was written): the thumbnail at twice its size, the web-sized view
  // and the view at twice its size.
  std::unique_ptr<CImageFile> doubleThumbnail;
  std::unique_ptr<CImageFile> view;
  std::unique_ptr<CImageFile> doubleView;

 private:
  void SplitPath();
  void SetHeader(int bits, CSize pixels);
};
