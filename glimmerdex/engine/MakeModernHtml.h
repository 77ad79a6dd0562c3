// The modern page design: HTML5 pages in UTF-8 that fit any screen. Each
// catalog page shows its thumbnails in a CSS grid of the record's columns
// that narrows to fewer on a small screen (cells of at least 160 CSS
// pixels), with the record's colours, background picture, title, head
// text, captions and pager. Every picture gets a viewer page of its own in
// the folder view/ of the save directory: the picture fitted to the window,
// its caption, previous and next across the catalog's pages, a link back,
// and the arrow keys. One small stylesheet beside the pages serves them
// all; nothing is fetched from elsewhere. The title and the captions are
// written as text (the user's head text alone is HTML, as typed).
#pragma once

#include <cstdint>
#include <vector>

#include "glimmerdex/engine/PhotoMetadata.h"
#include "platform/base/CString.h"

class CMakeHtml;
class CImageFile;

class CModernPages {
 public:
  explicit CModernPages(const CMakeHtml& html) : m_html(html) {}

  // Writes the stylesheet, the pages pages of perPage thumbnails each and a
  // viewer page for every entry with a thumbnail. Throws the message text
  // when a file cannot be written.
  void Write(std::uint64_t perPage, int pages);

  // The stylesheet's name in the save directory.
  CString StylesheetName() const;
  // The name of an entry's viewer page in view/: its thumbnail's name
  // followed by ".html", as unique as the thumbnails' names are (and
  // shortened as FittedFileName says where that would be too long).
  static CString ViewerName(const CImageFile& entry);
  static const char kViewerFolder[];

 private:
  // The folder of the viewer pages, and an entry's viewer page there.
  CString ViewerFolder() const;
  CString ViewerPath(const CImageFile& entry) const;
  // title is text, written as such; pageFolder is where the page lies, the
  // save directory or the viewer folder.
  CString Head(const CString& title, const CString& pageFolder) const;
  CString Colours(const CString& pageFolder) const;
  CString CatalogPage(int page, int pages, long long first, long long last) const;
  CString Cell(long long row) const;
  CString ViewerPage(long long row, long long previous, long long next, std::uint64_t perPage, int pages) const;
  // A row's caption as HTML: the record's lines, with the title in place
  // of the file name when the record asks for titles.
  CString CaptionOf(long long row) const;
  // The viewer's panel of what the photo's file says; empty when it says
  // nothing.
  CString InformationPanel(long long row) const;

  const CMakeHtml& m_html;
  // The metadata of each row with a thumbnail (read by Write), and its
  // title caption when the record asks for titles; empty for the others.
  std::vector<PhotoMetadata> m_photos;
  std::vector<CString> m_titles;
};
