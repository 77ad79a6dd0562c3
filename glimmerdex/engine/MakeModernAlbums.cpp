// The modern design's albums, its search box and its data file: the parts
// of CModernPages that the plain catalog's pages do not need.
#include <string>
#include <vector>

#include "glimmerdex/engine/CatalogJson.h"
#include "glimmerdex/engine/CatalogSettings.h"
#include "glimmerdex/engine/HtmlText.h"
#include "glimmerdex/engine/ImageFile.h"
#include "glimmerdex/engine/ImageFileSource.h"
#include "glimmerdex/engine/MakeHtml.h"
#include "glimmerdex/engine/MakeModernHtml.h"
#include "platform/base/Path.h"

namespace {
const char kAllAlbums[] = "すべてのアルバム";
// Serves as the accessible label of the album section and of the album tree, and as the title of
// last resort in AlbumTitle.
const char kAlbumsLabel[] = "アルバム";
const char kCrumbsLabel[] = "アルバムの階層";
const char kSearchLabel[] = "この一覧を検索：";

// Shows the search box (hidden without script) and keeps the cells whose
// search text holds every word typed, whatever their case.
const char kSearchScript[] =
    "<script>\n"
    "(function () {\n"
    "  var box = document.getElementById(\"search\");\n"
    "  if (!box) return;\n"
    "  var cells = document.querySelectorAll(\"[data-search]\");\n"
    "  box.closest(\".search\").hidden = false;\n"
    "  box.addEventListener(\"input\", function () {\n"
    "    var words = box.value.toLowerCase().split(/\\s+/).filter(Boolean);\n"
    "    cells.forEach(function (cell) {\n"
    "      var text = cell.getAttribute(\"data-search\").toLowerCase();\n"
    "      cell.hidden = !words.every(function (word) { return text.indexOf(word) >= 0; });\n"
    "    });\n"
    "  });\n"
    "})();\n"
    "</script>\n";

CString Count(long long value) {
  CString text;
  text.Format("%lld 枚", value);
  return text;
}

// Text as HTML, each line break a <br>.
CString HtmlLines(const CString& text) {
  // Escaping comes first: done after the replacement, it would turn the inserted <br> tags into
  // visible text. "a<b", a line break and "c" give "a&lt;b<br>c".
  CString html = HtmlName(text);
  html.Replace("\n", "<br>");
  return html;
}

// Hands the column count to the stylesheet as the custom property --columns. The leading space
// lets the result follow a tag's last attribute directly: 4 gives style="--columns: 4".
CString Columns(unsigned int columns) {
  CString style;
  style.Format(" style=\"--columns: %u\"", columns);
  return style;
}
}  // namespace

// The id "search" and the class "search" are what kSearchScript looks up to listen for input and
// to unhide the paragraph, so markup and script must change together.
CString CModernPages::SearchBox() {
  return "<p class=\"search\" hidden><label>" + CString(kSearchLabel) +
         " <input type=\"search\" id=\"search\" autocomplete=\"off\"></label></p>\n";
}

CString CModernPages::SearchScript() { return kSearchScript; }

// Joins file name, title, keywords and date taken with spaces into the one text that the page's
// script searches by substring. Needs m_html.view, which is null until Make sets it.
CString CModernPages::SearchText(long long row) const {
  const CImageFile& entry = *m_html.view->GetEntry(static_cast<int>(row));
  CString text = entry.fileName;
  const auto at = static_cast<size_t>(row);
  // The bounds checks allow m_titles, and m_photos below, to be shorter than the list or empty;
  // such a row is still found by its file name.
  if (at < m_titles.size() && !m_titles[at].IsEmpty()) text += " " + m_titles[at];
  if (at < m_photos.size()) {
    for (const CString& keyword : m_photos[at].keywords) text += " " + keyword;
    if (!m_photos[at].dateTaken.IsEmpty()) text += " " + m_photos[at].dateTaken;
  }
  return text;
}

// Returns plain text, which callers pass through HtmlName before writing it. For the top album
// (index 0) the catalog's page title wins even over the title in the album's own file; the other
// albums start with their file's title and fall back to their name.
CString CModernPages::AlbumTitle(int album) const {
  const CatalogAlbum& a = m_tree.albums[static_cast<size_t>(album)];
  if (album == 0 && !m_html.settings->pageTitle.IsEmpty()) return m_html.settings->pageTitle;
  if (!a.file.title.IsEmpty()) return a.file.title;
  if (!a.name.IsEmpty()) return a.name;
  // The top album of pictures from all over the file system.
  return kAlbumsLabel;
}

CString CModernPages::Crumbs(int album) const {
  const CString& folder = m_html.settings->saveDirectory;
  std::vector<int> trail;
  // Climbs from the album to the top, putting each parent in front: album 5 inside 2 inside 0
  // gives 0, 2, 5. The loop ends only at a negative parent, so the parent chain must not form a
  // circle.
  for (int a = album; a >= 0; a = m_tree.albums[static_cast<size_t>(a)].parent) trail.insert(trail.begin(), a);
  CString items;
  for (const int a : trail) {
    if (!items.IsEmpty()) items += " &#x203A; ";
    if (a == album) {
      items += "<span aria-current=\"page\">" + HtmlName(AlbumTitle(a)) + "</span>";
    } else {
      // Ancestors link to their first page, whichever page of the current album is being written.
      items += "<a href=\"" + RelativeLink(folder, folder + AlbumPageName(m_tree, a, 1)) + "\">" +
               HtmlName(AlbumTitle(a)) + "</a>";
    }
  }
  return "<nav class=\"crumbs\" aria-label=\"" + CString(kCrumbsLabel) + "\">" + items + "</nav>\n";
}

CString CModernPages::AlbumCell(int album) const {
  const CString& folder = m_html.settings->saveDirectory;
  const CatalogAlbum& a = m_tree.albums[static_cast<size_t>(album)];
  const CString title = HtmlName(AlbumTitle(album));
  const CString href = RelativeLink(folder, folder + AlbumPageName(m_tree, album, 1));
  // The description is searchable although the cell doesn't show it. Album cells carry
  // data-search, so the search box filters them too.
  const CString found = a.file.description.IsEmpty() ? AlbumTitle(album) : AlbumTitle(album) + " " + a.file.description;
  CString cell = "<figure class=\"cell album\" data-search=\"" + HtmlName(found) + "\">";
  // Null both when the album has no cover row and when that row has no thumbnail; the cell then
  // has no picture and its title becomes the link.
  const CImageFile* cover = a.coverRow >= 0 ? m_html.view->GetEntry(a.coverRow)->thumbnail : nullptr;
  if (cover) {
    CString size;
    // The stated size lets the browser reserve the space before the lazily loaded picture arrives,
    // so the page doesn't shift.
    size.Format(" width=\"%ld\" height=\"%ld\"", static_cast<long>(cover->size.cx), static_cast<long>(cover->size.cy));
    cell += "<a href=\"" + href + "\"><img src=\"" + LinkName(cover->fileName) + "\"" +
            ThumbnailSrcset(*m_html.view->GetEntry(a.coverRow)) + ThumbnailPixels(*m_html.view->GetEntry(a.coverRow)) +
            size + " alt=\"" + title +
            "\" loading=\"lazy\"></a><figcaption>" + title;
  } else {
    cell += "<figcaption><a href=\"" + href + "\">" + title + "</a>";
  }
  // Closes the figcaption that both branches above leave open.
  return cell + "<br><span class=\"count\">" + Count(a.pictures) + "</span></figcaption></figure>\n";
}

CString CModernPages::AlbumPage(int album, int page) const {
  const CatalogSettings& s = *m_html.settings;
  const CatalogAlbum& a = m_tree.albums[static_cast<size_t>(album)];
  const CString heading = AlbumTitle(album) + CMakeHtml::PageMark(page, a.pages);
  // The top album's heading already holds the page title when there is one, so it isn't added
  // twice. Page 2 of 3 of album "Rome" in catalog "Trips" is titled "Rome (2/3) - Trips".
  const CString title = album == 0 || s.pageTitle.IsEmpty() ? heading : heading + " - " + s.pageTitle;
  const CString pager =
      PagerNav(page, a.pages, [&](int q) { return AlbumPageName(m_tree, album, q); });

  CString content = "<main>\n";
  // Sub-albums appear on the first page only and don't count towards m_perPage, so that page can
  // hold a full set of pictures besides them.
  if (page == 1 && !a.albums.empty()) {
    content += "<section class=\"catalog albums\" aria-label=\"" + CString(kAlbumsLabel) + "\"" +
               Columns(s.columnsPerPage) + ">\n";
    for (const int sub : a.albums) content += AlbumCell(sub);
    content += "</section>\n";
  }
  // Pages count from 1: with 20 per page, page 3 starts at index 40 and shows rows 40 to 59 at
  // most. Widening before the multiplication keeps the product from wrapping at 32 bits.
  const size_t first = static_cast<size_t>(static_cast<std::uint64_t>(page - 1) * m_perPage);
  // An album that holds only sub-albums has no rows and gets no empty picture grid.
  if (first < a.rows.size()) {
    content += "<div class=\"catalog\"" + Columns(s.columnsPerPage) + ">\n";
    for (size_t i = first; i < a.rows.size() && i < first + m_perPage; ++i) content += Cell(a.rows[i]);
    content += "</div>\n";
  }
  content += "</main>\n";

  CString html = Head(title, s.saveDirectory) + "<body>\n";
  if (album > 0) html += Crumbs(album);
  html += TitleHeading(heading);
  if (!a.file.description.IsEmpty()) html += "<p class=\"description\">" + HtmlLines(a.file.description) + "</p>\n";
  html += SearchBox();
  html += s.pagerBelow == 0 ? pager + content : content + pager;
  html += "<nav class=\"all-albums\"><a href=\"" + LinkName(m_albumListName) + "\">" + kAllAlbums + "</a></nav>\n";
  return html + ListScripts() + "</body>\n</html>\n";
}

// Calls itself for each sub-album, nesting their list inside this item's <li>, so the recursion
// goes as deep as the albums do.
CString CModernPages::AlbumListItem(int album) const {
  const CatalogAlbum& a = m_tree.albums[static_cast<size_t>(album)];
  CString item = "<li><a href=\"" + LinkName(AlbumPageName(m_tree, album, 1)) + "\">" + HtmlName(AlbumTitle(album)) +
                 "</a> <span class=\"count\">(" + Count(a.pictures) + ")</span>";
  if (!a.albums.empty()) {
    item += "\n<ul>\n";
    for (const int sub : a.albums) item += AlbumListItem(sub);
    item += "</ul>\n";
  }
  return item + "</li>\n";
}

CString CModernPages::AlbumListPage() const {
  const CatalogSettings& s = *m_html.settings;
  // The CString around " - " is needed: two plain character arrays can't be joined with +.
  const CString title = s.pageTitle.IsEmpty() ? CString(kAllAlbums) : kAllAlbums + CString(" - ") + s.pageTitle;
  CString html = Head(title, s.saveDirectory) + "<body>\n";
  html += "<nav class=\"crumbs\" aria-label=\"" + CString(kCrumbsLabel) + "\"><a href=\"" +
          LinkName(AlbumPageName(m_tree, 0, 1)) + "\">" + HtmlName(AlbumTitle(0)) + "</a></nav>\n";
  html += TitleHeading(kAllAlbums);
  // The tree of albums is the page's navigation.
  html += "<main class=\"album-list\">\n<nav aria-label=\"" + CString(kAlbumsLabel) + "\">\n<ul>\n" + AlbumListItem(0) +
          "</ul>\n</nav>\n</main>\n";
  return html + "</body>\n</html>\n";
}

// Gives the title only when captionSource is 1 and the row has a non-empty one; otherwise the file
// name, so a caption falls back instead of staying blank.
CString CModernPages::CaptionText(long long row) const {
  const auto at = static_cast<size_t>(row);
  if (m_html.settings->captionSource == 1 && at < m_titles.size() && !m_titles[at].IsEmpty()) return m_titles[at];
  return m_html.view->GetEntry(static_cast<int>(row))->fileName;
}

std::string CModernPages::DataText() const {
  const CString& folder = m_html.settings->saveDirectory;
  std::vector<CatalogJsonAlbum> albums;
  // Without albums the list stays empty and the pictures below carry no album path.
  if (Albums()) {
    for (size_t i = 0; i < m_tree.albums.size(); ++i) {
      const CatalogAlbum& a = m_tree.albums[i];
      CatalogJsonAlbum album;
      album.path = a.path;
      album.title = AlbumTitle(static_cast<int>(i));
      album.description = a.file.description;
      // Links here come from UrlPath and RelativeUrlPath, not LinkName and RelativeLink as in the
      // pages, because they go into JSON and not into an HTML attribute.
      album.page = UrlPath(AlbumPageName(m_tree, static_cast<int>(i), 1));
      album.top = i == 0;
      // Albums refer to each other by path, not by index; a picture's album field uses the same
      // path. The top album has no parent, so its field keeps its default.
      if (a.parent >= 0) album.parent = m_tree.albums[static_cast<size_t>(a.parent)].path;
      if (a.coverRow >= 0) {
        if (const CImageFile* cover = m_html.view->GetEntry(a.coverRow)->thumbnail) album.cover = UrlPath(cover->fileName);
      }
      album.pictures = a.pictures;
      albums.push_back(album);
    }
  }
  std::vector<CatalogJsonPicture> pictures;
  const int count = m_html.view->GetEntryCount();
  for (int row = 0; row < count; ++row) {
    const CImageFile& entry = *m_html.view->GetEntry(row);
    CatalogJsonPicture picture;
    picture.name = entry.fileName;
    // albumOfRow is read without a bounds check, so with albums on it must have an entry for every
    // row of the view.
    if (Albums()) picture.album = m_tree.albums[static_cast<size_t>(m_tree.albumOfRow[static_cast<size_t>(row)])].path;
    picture.page = UrlPath(PageOfRow(row));
    // A row without a thumbnail gets neither a thumbnail nor a viewer link; its other fields are
    // still filled.
    if (entry.thumbnail) {
      picture.thumbnail = UrlPath(entry.thumbnail->fileName);
      picture.viewer = RelativeUrlPath(folder, ViewerPath(entry));
    }
    picture.view = ShownUrl(row, folder);
    picture.width = entry.size.cx;
    picture.height = entry.size.cy;
    picture.caption = CaptionText(row);
    if (static_cast<size_t>(row) < m_photos.size()) {
      picture.date = m_photos[static_cast<size_t>(row)].dateTaken;
      picture.keywords = m_photos[static_cast<size_t>(row)].keywords;
    }
    pictures.push_back(std::move(picture));
  }
  return CatalogJsonText(m_html.settings->pageTitle, albums, pictures);
}
