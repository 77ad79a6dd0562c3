// The catalog's own record of the files it wrote into its save folder,
// kept there as a small text file beside the pages. A later run over the
// same folder (the save folder may be the folder of the pictures, so that
// the links work) tells the catalog's files from the user's pictures by it:
// the folder scan passes over every file a manifest lists.
//
//   Glimmerdex Catalog Files
//   Version=1
//   thumbnail<TAB>same@.jpeg
//   thumbnail<TAB>same-2@.jpeg
//   copy<TAB>same.jpg
//   page<TAB>index1.html
//   viewer<TAB>view/same@.jpeg.html
//
// After the header and the version line, one line per file: its kind, a
// tab, its path from the save folder (folders separated by '/'). Further
// fields may follow after another tab; readers pass over what they do not
// know, so records (settings, the source's identity) can be added to a
// line later. In the path '%', tab, CR, LF and the other control bytes are
// written as %XX, so that any name fits on its line. Shift-JIS text, CR LF
// line ends, written whole through a temporary file.
//
// A thumbnail's or copy's line may carry the record of how the file was
// made (CatalogFileRecord.h), and the lines end with "End=" and their
// count: an update run keeps a file by its record only when every line
// of the manifest is whole and the count is right.
//
// A run that writes into a folder keeps the lines of the folder's earlier
// manifest whose files are still there and that it did not write again
// itself (an earlier run's thumbnails under other settings stay the
// catalog's files), after its own, in their order.
#pragma once

#include <string>
#include <vector>

#include "platform/base/CString.h"

struct CatalogFileRecord;

class CCatalogManifest {
 public:
  // The manifest's name in the save folder.
  static const char kFileName[];
  // The kinds of the files a catalog writes.
  static const char kThumbnail[];
  static const char kCopy[];
  static const char kPage[];
  static const char kStylesheet[];
  static const char kViewer[];
  static const char kPicture[];
  static const char kStyleFile[];

  // The manifest of the save folder (with or without its separator); the
  // lines of the manifest already there are kept for Write.
  explicit CCatalogManifest(const CString& saveFolder);

  // Notes a file the run wrote: path is the file's full path (or its path
  // from the save folder). A file outside the save folder is passed over,
  // and a path noted twice keeps its first kind.
  void Add(const char* kind, const CString& path);
  // Forgets a file noted before, and any earlier line of it: a copy that
  // became the only file of its picture when the source was deleted is the
  // user's picture now.
  void Remove(const CString& path);
  // Gives the line of a file noted before its record.
  void SetRecord(const CString& path, const CatalogFileRecord& record);
  // The record an earlier run left on the line of path (full path or from
  // the save folder) of kind; false when there is none, or when the
  // earlier manifest was missing or damaged in any line.
  bool EarlierRecord(const char* kind, const CString& path, CatalogFileRecord& record) const;
  // Writes the manifest: the run's files, then the earlier lines kept.
  // Throws the message text when it cannot be written.
  void Write() const;
  // The text Write writes.
  std::string Text() const;

  // The paths from folder that the manifest in folder lists ('/' between
  // folders, each a plain path inside folder), or none when folder holds
  // no manifest that can be read.
  static std::vector<CString> ListedPaths(const CString& folder);

 private:
  struct Line {
    CString path;      // from the save folder
    std::string text;  // the whole line, without its end
  };
  // The lines of the manifest in folder; whole (when given) tells whether
  // every line could be read, records too, and the count was right.
  static std::vector<Line> ReadLines(const CString& folder, bool* whole = nullptr);
  // path from the save folder, or empty when it lies outside.
  CString Relative(const CString& path) const;

  CString m_folder;  // with its separator
  std::vector<Line> m_lines;
  std::vector<Line> m_earlier;
  bool m_earlierWhole = false;
  std::vector<CString> m_removed;  // kept out of the earlier lines too
};
