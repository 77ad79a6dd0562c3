// Writes the catalog pages: a numbered series of HTML 3.2 pages in the save
// directory, each showing up to columns x rows thumbnails of the list in
// list order (in a table or as a plain sequence of linked images), with a
// title heading and, when there is more than one page, a pager. Also copies
// the background and pager images into the save directory. The modern
// design writes HTML5 pages instead (see MakeModernHtml.h).
//
// File names taken from the disk are written as HTML text (& < > " as
// character references), and where they form a link (HREF, SRC,
// BACKGROUND) also with % # ? percent-encoded, so that every link reaches
// its file and no name can change the page. Texts the user typed into the
// record (title, head text, colours, pager texts) are the user's own HTML
// and are written as they stand.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "platform/base/CString.h"

struct CatalogSettings;
class CCatalogManifest;
class CImageFile;
class CImageFileSource;
class CFile;

class CMakeHtml {
 public:
  CMakeHtml();
  CMakeHtml(const CMakeHtml&) = delete;
  CMakeHtml& operator=(const CMakeHtml&) = delete;
  virtual ~CMakeHtml();

  // Checks the record and the save directory (asking whether to create a
  // missing one), gives the directory its trailing separator and fixes the
  // page base name, both in the record; then keeps the record. Throws the
  // message text on refusal or failure; nothing is written before.
  void Prepare(CatalogSettings* settings);
  // Copies the images, writes every page and then the catalog's manifest
  // (CatalogManifest.h). Throws the message text when a page or the
  // manifest cannot be written; the pages before it stay.
  void Make(CImageFileSource* source);
  // The manifest of the save directory, made by Prepare (null before). The
  // thumbnail run notes its rows' files in it before its first row.
  CCatalogManifest* Manifest() const { return m_manifest.get(); }

  // The name of page p of n: the base name, p right-aligned with spaces to
  // the digits of n, ".html".
  CString PageName(int page, int pages) const;
  // The link from the save directory to an entry's full picture, as a URL
  // path (still to be written as HTML text): the copy's name where the
  // sources are copied, else the source's path from the save directory
  // (its bare name when it lies there).
  CString SourceUrl(const CImageFile& entry) const;
  // " (p/n)" after the title of page p of n; empty for a single page.
  static CString PageMark(int page, int pages);
  // The pager's items for page p of n, without the paragraph around them;
  // empty for a single page.
  CString PagerItems(int page, int pages) const;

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

 private:
  CString PagePath(int page, int pages) const;
  CString CopyToDirectory(const CString& source);
  void WritePage(int page, int pages, int first, int last);

  CString Head(int page, int pages) const;
  CString BodyTag() const;
  CString Title(int page, int pages) const;
  CString Pager(int page, int pages) const;
  CString TextPagerItems(int page, int pages) const;
  CString ImagePagerItems(int page, int pages) const;
  CString NumberPagerItems(int page, int pages) const;
  CString PageLink(int page, int pages) const;
  void WriteCatalog(CFile& out, int first, int last) const;
  void WriteTable(CFile& out, int first, int last) const;
  CString TableCell(const CImageFile& entry) const;
  CString SimpleItem(const CImageFile& entry) const;
  // Notes every file of the catalog in the manifest and writes it.
  void WriteManifest(int pages);

  std::unique_ptr<CCatalogManifest> m_manifest;
  // The pictures CopyToDirectory copied (not those already there).
  std::set<std::string> m_copiedPictures;
};
