// Writes the catalog pages: a numbered series of HTML 3.2 pages in the save
// directory, each showing up to columns x rows thumbnails of the list in
// list order (in a table or as a plain sequence of linked images), with a
// title heading and, when there is more than one page, a pager. Also copies
// the background and pager images into the save directory. The modern
// design writes HTML5 pages instead (see MakeModernHtml.h).
//
// File names taken from the disk are written as HTML text (& < > " as
// character references), and where they form a link (HREF, SRC,
// BACKGROUND) as HtmlText.h makes every link, so that every link reaches
// its file and no name can change the page or be read as a scheme. Texts
// the user typed into the record (title, head text, colours, pager texts)
// are the user's own HTML and are written as they stand (but for the
// modern design's title, which is text there).
//
// A background or pager picture goes into the save folder (the folder meant
// for a web server) only when it is a regular file whose header the library
// reads; any other file is refused with a message and the pages go on
// without it. Where a file of the run (a thumbnail, a copy, another such
// picture) already has its name, it takes the next free "-2", "-3", ...
#pragma once

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "glimmerdex/engine/RunMessage.h"
#include "platform/base/CString.h"

struct CatalogSettings;
#include "glimmerdex/engine/WriteEach.h"

class CCatalogManifest;
class CMakeThumbnail;
struct RunRowNames;
class CImageFile;
class CImageFileSource;
class CFile;

class CMakeHtml {
 public:
  // The pages' messages (pictures left out, copies that failed, the
  // questions whether to replace a file or make the save folder) go to
  // messages, which outlives the writer.
  explicit CMakeHtml(CMessageSink& messages);
  CMakeHtml(const CMakeHtml&) = delete;
  CMakeHtml& operator=(const CMakeHtml&) = delete;
  virtual ~CMakeHtml();

  // Checks the record and the save directory (asking whether to create a
  // missing one), gives the directory its trailing separator and fixes the
  // page base name, both in the record; then keeps the record. Throws the
  // message text on refusal or failure; nothing is written before.
  void Prepare(CatalogSettings* settings);
  // Copies the images, writes every page and then the catalog's manifest
  // (CatalogManifest.h). names are the files the thumbnail run wrote for
  // each row (CMakeThumbnail::Names): a row that has a copy links its copy's
  // name. Without names every row links its source where it lies. Throws
  // the message text when a page or the manifest cannot be written; the
  // pages before it stay.
  void Make(CImageFileSource* source, const std::vector<RunRowNames>* names = nullptr);
  // The background and pager pictures of the last Make that were asked for
  // but are not in the save folder (refused, or their copy failed); each
  // has been shown with its cause.
  int FailedCopies() const { return m_failedCopies; }
  // The manifest of the save directory, made by Prepare (null before). The
  // thumbnail run notes its rows' files in it before its first row.
  CCatalogManifest* Manifest() const { return m_manifest.get(); }

  // The name of page p of n: the base name, p right-aligned with spaces to
  // the digits of n, ".html".
  CString PageName(int page, int pages) const;
  // The path of the first page the last Make wrote; "" when it wrote none.
  CString FirstPagePath() const { return m_pages > 0 ? PagePath(1, m_pages) : CString(); }
  // The link from the save directory to a row's full picture, as a URL
  // path (still to be written as HTML text): its copy's name where the run
  // copied it, else the source's path from the save directory (its bare
  // name when it lies there).
  CString SourceUrl(int row) const;
  // The same from a page in pageFolder (the save directory or a folder
  // below it).
  CString SourceUrl(int row, const CString& pageFolder) const;
  // " (p/n)" after the title of page p of n; empty for a single page.
  static CString PageMark(int page, int pages);
  // The pager's items for page p of n, without the paragraph around them;
  // empty for a single page. imageTexts: the pager's images carry alt
  // texts (the modern pages).
  CString PagerItems(int page, int pages, bool imageTexts = false) const;
  // The same for another series of pages, page q named nameOf(q).
  using PageNamer = std::function<CString(int page)>;
  CString PagerItems(int page, int pages, const PageNamer& nameOf, bool imageTexts = false) const;
  // True when a file the design adds (beside the pages) may not take name
  // in the save directory: a file of this run has it, or a file there that
  // the manifest does not claim for this catalog (the user's, or another
  // catalog's of the folder).
  bool IsTakenName(const CString& name) const;

  CatalogSettings* settings = nullptr;  // not owned
  CImageFileSource* view = nullptr;     // not owned; set by Make
  // Bare file names of the copied images, or empty.
  CString backgroundName;
  CString firstLinkedName;
  CString nextLinkedName;
  CString prevLinkedName;
  CString firstUnlinkedName;
  CString nextUnlinkedName;
  CString prevUnlinkedName;
  // A style file the run saved; listed in the manifest when it lies in
  // the save directory.
  CString styleFile;
  // Make removes the stale files of the catalog of this page name
  // (CatalogManifest.h) before it writes the manifest: an update run, and
  // every desktop run.
  bool removeStale = false;
  // Pages (and viewer pages) written at once; below 1, one per core. Each
  // page's bytes are settled by the names alone, so they are the same at
  // every count.
  int jobs = 1;
  // Prepare neither asks for nor makes a missing save folder: the run only
  // says what it would do (Plan).
  bool dryRun = false;
  // What Make would write after the thumbnail run named the rows (names)
  // and what it would remove as stale (with removeStale), as full paths;
  // writes nothing. For a dry run, after Prepare.
  struct RunPlan {
    std::vector<CString> written;
    std::vector<CString> removed;
  };
  RunPlan Plan(CImageFileSource* source, const CMakeThumbnail& maker);
  // The files the last Make removed as stale (full paths).
  const std::vector<CString>& RemovedFiles() const { return m_removedFiles; }

 private:
  CString PagePath(int page, int pages) const;
  CString CopyToDirectory(const CString& source);
  void WritePage(int page, int pages, int first, int last);

  CString Head(int page, int pages) const;
  CString BodyTag() const;
  CString Title(int page, int pages) const;
  CString Pager(int page, int pages) const;
  CString TextPagerItems(int page, const PageNamer& nameOf, int pages) const;
  CString ImagePagerItems(int page, const PageNamer& nameOf, int pages, bool texts) const;
  CString NumberPagerItems(int page, const PageNamer& nameOf, int pages) const;
  static CString PageLink(const PageNamer& nameOf, int page);
  // Notes the names in the save directory of the rows' files.
  void NoteWrittenNames(const std::vector<RunRowNames>* names);
  void WriteCatalog(CFile& out, int first, int last) const;
  void WriteTable(CFile& out, int first, int last) const;
  CString TableCell(int row) const;
  CString SimpleItem(int row) const;
  // Notes every file of the catalog in the manifest and writes it.
  void WriteManifest(int pages);

  const std::vector<RunRowNames>* m_names = nullptr;
  CMessageSink& m_messages;
  int m_failedCopies = 0;
  // The names in the save directory that this run wrote: the rows' files
  // and the pictures copied so far.
  std::set<std::string> m_writtenNames;
  int m_pages = 0;  // how many pages the last Make wrote
  std::unique_ptr<CCatalogManifest> m_manifest;
  // The files the modern design wrote besides its pages, stylesheet and
  // viewers (kind, full path).
  std::vector<std::pair<const char*, CString>> m_modernFiles;
  std::vector<CString> m_removedFiles;
  // The pictures CopyToDirectory copied (not those already there).
  std::set<std::string> m_copiedPictures;
  // The working folder while Make runs (the links from it), else empty.
  CString m_currentFolder;
};
