// The modern page design: HTML5 pages in UTF-8 that fit any screen. Each
// catalog page shows its thumbnails in a CSS grid of the record's columns
// that narrows to fewer on a small screen (cells of at least 160 CSS
// pixels), with the record's colours, background picture, title, head
// text, captions and pager. Every picture gets a viewer page of its own in
// the folder view/ of the save directory: the picture fitted to the window,
// its caption, previous and next across the catalog's pages, a link back,
// the arrow keys, swipes and full screen. The colours follow the system's
// dark scheme unless the record sets its own. One small stylesheet beside
// the pages serves them all; nothing is fetched from elsewhere. The title
// and the captions are written as text (the user's head text alone is
// HTML, as typed). Each list of thumbnails has a search box over its
// cells, run by a few lines of script and hidden without it.
//
// With albums the list's folders are albums (CatalogAlbums.h): the top
// album's pages are named as the catalog's pages, each other album has
// pages of its own, with links up to the top, its sub-albums (a cover
// each) on its first page before its pictures; one more page lists every
// album, and each viewer runs through its album's pictures.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "glimmerdex/engine/CatalogAlbums.h"
#include "glimmerdex/engine/PhotoMetadata.h"
#include "platform/base/CString.h"

class CMakeHtml;
class CImageFile;

class CModernPages {
 public:
  explicit CModernPages(const CMakeHtml& html) : m_html(html) {}

  // Settles what the pages are made of before any is written: with albums
  // (the record's albums), the tree of the list's folders (CatalogAlbums.h)
  // and the names of the albums' pages; the names of the files written
  // beside the pages. Write does it first.
  void Settle(std::uint64_t perPage, int pages);
  // Writes the stylesheet, the pages pages of perPage thumbnails each (with
  // albums, each album's pages, the page of every album), a viewer page for
  // every entry with a thumbnail and the catalog's data file
  // (CatalogJson.h). Throws the message text when a file cannot be
  // written.
  void Write(std::uint64_t perPage, int pages);
  // The pages named as the catalog's pages are: all of them, or with albums
  // the top album's.
  int TopPages() const;
  // The files besides those pages, the stylesheet and the viewers, as the
  // manifest's kind and the full path of each.
  std::vector<std::pair<const char*, CString>> AddedFiles() const;

  // The stylesheet's name in the save directory.
  CString StylesheetName() const;
  // The name of an entry's viewer page in view/: its thumbnail's name
  // followed by ".html", as unique as the thumbnails' names are (and
  // shortened as FittedFileName says where that would be too long).
  static CString ViewerName(const CImageFile& entry);
  static const char kViewerFolder[];
  // The name the data file takes where it is free.
  static const char kDataFileName[];

 private:
  // A viewer page's row and its neighbours' (-1: none).
  struct Viewer {
    long long row = 0;
    long long previous = -1;
    long long next = -1;
  };
  // Every viewer, in the order they are written: across the catalog, or
  // with albums album by album, each run through its album alone.
  std::vector<Viewer> Viewers() const;
  // The folder of the viewer pages, and an entry's viewer page there.
  CString ViewerFolder() const;
  CString ViewerPath(const CImageFile& entry) const;
  // title is text, written as such; pageFolder is where the page lies, the
  // save directory or the viewer folder.
  CString Head(const CString& title, const CString& pageFolder) const;
  CString Colours(const CString& pageFolder) const;
  CString CatalogPage(int page, int pages, long long first, long long last) const;
  CString TitleHeading(const CString& title) const;
  CString PagerNav(int page, int pages, const std::function<CString(int)>& nameOf) const;
  CString Cell(long long row) const;
  CString ViewerPage(long long row, long long previous, long long next) const;
  // The viewer's picture, not a link: the web-sized view (with its larger
  // copy for denser screens) where the run made one, else the picture
  // itself, or its thumbnail where browsers do not show its format.
  CString ViewerPicture(long long row) const;
  // The srcset attribute (with its space) of a thumbnail in a cell of a
  // page in the save directory: the thumbnail and the one at twice its
  // size, where the run made that; empty elsewhere.
  CString ThumbnailSrcset(const CImageFile& entry) const;
  // The style giving the width of the largest thumbnail file (1x or 2x).
  CString ThumbnailPixels(const CImageFile& entry) const;
  // The line that offers the picture itself as a download, with its size
  // in pixels and bytes.
  CString OriginalLink(long long row) const;
  // The page that shows a row's cell, in the save directory.
  const CString& PageOfRow(long long row) const { return m_pageOfRow[static_cast<size_t>(row)]; }
  bool Albums() const;

  // Albums (MakeModernAlbums.cpp): an album's title as text, its pages,
  // its cell on its parent's page, the links up to it, and the page of
  // every album.
  CString AlbumTitle(int album) const;
  CString AlbumPage(int album, int page) const;
  CString AlbumCell(int album) const;
  CString Crumbs(int album) const;
  CString AlbumListPage() const;
  CString AlbumListItem(int album) const;
  // The search box over a page's cells (hidden without script), the
  // script that runs it, and what a cell is found by.
  static CString SearchBox();
  static CString SearchScript();
  // The scripts of every list page: the focus back on the cell the viewer
  // came from, and the search.
  static CString ListScripts();
  CString SearchText(long long row) const;
  // The text of the catalog's data file, and a row's caption there (text).
  std::string DataText() const;
  CString CaptionText(long long row) const;
  // The link from a page in pageFolder to the picture a row's viewer
  // shows: its web-sized view where the run made one, else the picture
  // itself where browsers show its format, else its thumbnail.
  CString ShownUrl(long long row, const CString& pageFolder) const;
  // A row's caption as HTML: the record's lines, with the title in place
  // of the file name when the record asks for titles.
  CString CaptionOf(long long row) const;
  // A row's image text (alt): its title where the record asks for titles
  // and there is one, else its file name; as HTML text.
  CString AltOf(long long row) const;
  // The same from the viewer folder, in an attribute.
  CString ShownPicture(long long row) const;
  // The srcset of a row's view and its larger copy (as HTML text), where
  // it has both; empty elsewhere.
  CString ShownSrcset(long long row) const;
  // The viewer's panel of what the photo's file says; empty when it says
  // nothing.
  CString InformationPanel(long long row) const;

  const CMakeHtml& m_html;
  // The metadata of each row with a thumbnail (read by Write), and its
  // title caption when the record asks for titles; empty for the others.
  std::vector<PhotoMetadata> m_photos;
  std::vector<CString> m_titles;
  // Settled by Settle.
  std::uint64_t m_perPage = 1;
  int m_pages = 0;
  CatalogAlbumTree m_tree;  // with albums only
  std::vector<CString> m_pageOfRow;
  CString m_albumListName;  // with albums only
  CString m_dataName;
};
