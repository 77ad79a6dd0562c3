// The catalog's own record of the files it wrote into its save folder,
// kept there as a small text file beside the pages. A later run over the
// same folder (the save folder may be the folder of the pictures, so that
// the links work) tells the catalog's files from the user's pictures by it.
//
//   Glimmerdex Catalog Files
//   Version=1
//   thumbnail<TAB>same@.jpeg<TAB>made=...<TAB>source=...<TAB>target=...
//   copy<TAB>same.jpg<TAB>from=2049,131075,/home/u/card/same.jpg<TAB>made=...
//   page<TAB>index1.html<TAB>target=5123,1700000100.500000000
//   viewer<TAB>view/same@.jpeg.html<TAB>target=...
//   thumbnail<TAB>next@.jpeg<TAB>started=1700000090.250000000
//   End=5
//
// After the header and the version line, one line per file: its kind, a
// tab, its path from the save folder (folders separated by '/'). Further
// fields follow after another tab; readers pass over what they do not
// know. In the paths '%', tab, CR, LF and the other control bytes are
// written as %XX, so that any name fits on its line. Shift-JIS text, CR LF
// line ends, written whole through a temporary file. The lines end with
// "End=" and their count: an update run keeps a file by its record only
// when every line of the manifest is whole and the count is right.
//
// A line claims its file for the catalog only while
//   - the file is as the line's record or target says (size and time: the
//     file as the run left it), or the line carries the start time of the
//     run that noted it before writing its file ("started=", a run cut
//     short) and the file's ctime is later; and
//   - for a copy, the source its "from=" names (device, inode and full
//     path) is still there, the same file: a copy whose source was moved
//     away, deleted or replaced by another file of its name (a second card
//     with the same names) is the only one of its picture there is.
// A file no line claims is the user's: the folder scan lists it, and no
// run writes over it or deletes it (a thumbnail or copy that wants its
// name gets the next free "-2"). A line without record, target or start
// time (one written by hand, or by an earlier version for a page or a run
// cut short) claims nothing: passing over a user's picture for good costs
// more than listing a stray thumbnail once. An earlier version's copy line,
// whose record names its source by device and inode alone, claims its
// copy for a run only when the run copies that very source to it; the
// folder scan takes it for the user's.
//
// Each line a run writes names the run's page name ("catalog=", escaped as
// the paths are), so that catalogs of other page names sharing the folder
// are told apart. A run may remove the thumbnails, copies, viewer pages,
// views, pages and data files its page name's earlier lines list and it no
// longer writes (stale files), but only those claimed by their target or
// record: a line claimed by a start time alone, a line of another page name
// or of none, and any line of a damaged manifest remove nothing.
//
// A run that writes into a folder keeps the lines of the folder's earlier
// manifest that still claim their files and that it did not write again
// itself (an earlier run's thumbnails under other settings stay the
// catalog's files), after its own, in their order.
#pragma once

#include <map>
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
  // The web-sized views of the pictures (the modern design's viewer).
  static const char kView[];
  static const char kPicture[];
  static const char kStyleFile[];
  static const char kData[];  // the modern design's catalog.json

  // The manifest of the save folder (with or without its separator); the
  // lines of the manifest already there are kept for Write. The run's
  // start time is taken here, before the run writes any file.
  explicit CCatalogManifest(const CString& saveFolder);
  // The same for a manifest of another name there: a shard's.
  CCatalogManifest(const CString& saveFolder, const CString& fileName);

  // A shard run (a part of the rows of one catalog, run at the same time as
  // the others) keeps its rows' lines in a manifest of its own, until the
  // pages' run takes them over: "glimmerdex-catalog.shard-K-of-N.txt".
  static CString ShardFileName(int shard, int shards);
  // The shard manifests in folder, by name; K and N of each.
  struct ShardFile {
    CString name;
    int shard = 0;
    int shards = 0;
  };
  static std::vector<ShardFile> ShardFiles(const CString& folder);
  // The paths (from the save folder) of the lines of kind with records in
  // the manifest fileName of folder; none when it is damaged.
  static std::vector<std::string> RecordedPaths(const CString& folder, const CString& fileName, const char* kind);
  // Takes the lines of the manifest fileName in the save folder as earlier
  // lines too (after those already read): their files are the catalog's.
  // False, with nothing taken, when it is damaged.
  bool AddEarlierLines(const CString& fileName);

  // Notes a file the run writes or wrote: path is the file's full path (or
  // its path from the save folder); source is a copy's source. A file
  // outside the save folder is passed over, and a path noted twice keeps
  // its first kind.
  void Add(const char* kind, const CString& path, const CString& source = CString());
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
  // True when the earlier manifest claims the file at path (full path or
  // from the save folder) for the catalog; source, when given, is the
  // picture the run would copy there (for an earlier version's copy line).
  bool EarlierClaims(const CString& path, const CString& source = CString()) const;
  // The same for a line of this run's page name alone: a file another
  // catalog of the folder claims is not this one's to write over.
  bool EarlierClaimsForThisCatalog(const CString& path) const;
  // Writes the manifest before the run writes its files: each line the run
  // noted and has no record for carries the run's start time, so that the
  // files of a run cut short stay the catalog's. Throws the message text
  // when it cannot be written.
  void WriteBeforeFiles();
  // Writes the manifest as the run left its files: the lines with records;
  // the other files noted with their targets now (of those noted before
  // the files, the ones the run wrote since its start); the earlier lines
  // that still claim their files. A file noted before the files that the
  // run did not write is left out. Throws the message text.
  void Write() const;
  // The page name of the run, named on each line it writes.
  void SetPageName(const CString& pageName);
  // The stale files (full paths), by the rule in the header: what
  // RemoveStale would remove now.
  std::vector<CString> StaleFiles() const;
  // Deletes the stale files and forgets their lines; returns the full
  // paths of those deleted.
  std::vector<CString> RemoveStale();
  // The text Write (or WriteBeforeFiles) writes.
  std::string Text(bool beforeFiles = false) const;
  // The threads that ask about the lines' files for Text; the text is the
  // same at every count.
  int jobs = 1;

  // The paths from folder of the files the manifest in folder claims ('/'
  // between folders, each a plain path inside folder), or none when folder
  // holds no manifest that can be read.
  static std::vector<CString> ListedPaths(const CString& folder);

 private:
  struct Line {
    CString path;      // from the save folder
    std::string text;  // the whole line, without its end
    // Of the run's lines: the from field of a copy, whether the record is
    // set (text then holds it), and whether the line was written before the
    // run wrote its file (which it may not have done).
    std::string from;
    bool recorded = false;
    bool beforeFiles = false;
  };
  // The text of an earlier line as this run writes it again, or empty when
  // it no longer claims its file: a claim by the start time alone becomes
  // the file's target now, so that a later change of the file ends it.
  std::string KeptText(const Line& line) const;
  // The text of a line of this run as Text writes it, or empty.
  std::string RunLineText(const Line& line, bool beforeFiles, const std::string& started) const;
  const Line* EarlierLineOf(const CString& relative) const;
  void WriteText(const std::string& text) const;
  // The lines of the manifest in folder; whole (when given) tells whether
  // every line could be read, records too, and the count was right.
  static std::vector<Line> ReadLines(const CString& folder, bool* whole = nullptr,
                                     const CString& fileName = CString(kFileName));
  // path from the save folder, or empty when it lies outside.
  CString Relative(const CString& path) const;

  CString m_folder;  // with its separator
  CString m_fileName;
  std::string m_pageField;  // "\tcatalog=..." once the page name is set
  long long m_startSeconds = 0;
  long m_startNanoseconds = 0;
  std::vector<Line> m_lines;
  std::vector<Line> m_earlier;
  // Where each path's line is, in m_lines and (its first) in m_earlier.
  std::map<std::string, size_t> m_lineAt;
  std::map<std::string, size_t> m_earlierAt;
  bool m_earlierWhole = false;
  bool m_noEarlier = false;  // no manifest of the name was there
  std::vector<CString> m_removed;  // kept out of the earlier lines too
};
