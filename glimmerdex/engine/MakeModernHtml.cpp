#include "glimmerdex/engine/MakeModernHtml.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "glimmerdex/engine/CatalogManifest.h"
#include "glimmerdex/engine/CatalogSettings.h"
#include "glimmerdex/engine/HtmlText.h"
#include "glimmerdex/engine/ImageFile.h"
#include "glimmerdex/engine/ImageFileSource.h"
#include "glimmerdex/engine/MakeHtml.h"
#include "glimmerdex/engine/RunNames.h"
#include "glimmerdex/engine/SaveFolder.h"
#include "pixora/coders/PxFormatTable.h"
#include "platform/base/Path.h"
#include "platform/files/File.h"
#include "platform/files/FileException.h"
#include "platform/files/FileSystem.h"

const char CModernPages::kViewerFolder[] = "view";
const char CModernPages::kDataFileName[] = "catalog.json";

namespace {
const char kCannotCreate[] = "ファイルを作成できませんでした。";
const char kGenerator[] = "<meta name=\"generator\" content=\"Glimmerdex - Web Image Catalog Maker\">\n";
const char kPrevious[] = "← 前へ";
const char kNext[] = "次へ →";
const char kBack[] = "一覧へ";
const char kOriginal[] = "元の画像";
const char kFullScreen[] = "全画面";

// Shared by every page: the grid takes the record's columns where they fit
// in cells of at least 160 CSS pixels and fewer where they do not; each
// thumbnail is drawn at most at its own width (never stretched to a wider
// cell), in its own proportions, and a viewer shows its picture whole
// inside the window. The colours are the custom
// properties of :root, light by default and dark where the system asks for
// it; a page whose record sets its own colours (or a background picture)
// carries the class own-colours and keeps the light ones, under its own.
// Every default pair of text and background keeps a contrast of at least
// 4.5:1; the focus ring is drawn on every focused control that a keyboard
// reached.
const char kStylesheet[] =
    "*, *::before, *::after { box-sizing: border-box; }\n"
    ":root {\n"
    "  color-scheme: light;\n"
    "  --text: #1f1f1f;\n"
    "  --background: #ffffff;\n"
    "  --link: #0b57d0;\n"
    "  --visited: #6a1b9a;\n"
    "  --active: #b3261e;\n"
    "  --focus: #0b57d0;\n"
    "}\n"
    "@media (prefers-color-scheme: dark) {\n"
    "  :root:not(.own-colours) {\n"
    "    color-scheme: dark;\n"
    "    --text: #e3e3e3;\n"
    "    --background: #131314;\n"
    "    --link: #a8c7fa;\n"
    "    --visited: #d7aefb;\n"
    "    --active: #f2b8b5;\n"
    "    --focus: #a8c7fa;\n"
    "  }\n"
    "}\n"
    "body { margin: 0 auto; padding: 1rem; max-width: 120rem; font-family: sans-serif; line-height: 1.4;\n"
    "  color: var(--text); background-color: var(--background); }\n"
    "a:link { color: var(--link); }\n"
    "a:visited { color: var(--visited); }\n"
    "a:active { color: var(--active); }\n"
    ":focus-visible { outline: 3px solid var(--focus); outline-offset: 2px; }\n"
    ".cell a:focus-visible { outline-offset: 0; }\n"
    ".title { margin: 0 0 1rem; font-size: 1.5rem; }\n"
    ".pager { margin: 1rem 0; }\n"
    ".pager a, .pager img { vertical-align: middle; }\n"
    ".catalog {\n"
    "  --gap: 0.75rem;\n"
    "  display: grid;\n"
    "  gap: var(--gap);\n"
    "  grid-template-columns: repeat(auto-fill,\n"
    "    minmax(max(160px, calc((100% - (var(--columns) - 1) * var(--gap)) / var(--columns))), 1fr));\n"
    "}\n"
    ".cell { margin: 0; min-width: 0; text-align: center; scroll-margin: 1rem; }\n"
    ".cell a { display: block; }\n"
    ".cell img { display: block; margin: 0 auto; max-width: 100%; height: auto; }\n"
    ".cell figcaption { font-size: 0.85rem; overflow-wrap: anywhere; }\n"
    ".viewer { display: flex; flex-direction: column; min-height: 100vh; }\n"
    ".viewer-nav { display: flex; justify-content: space-between; align-items: center; gap: 1rem;\n"
    "  margin-bottom: 0.5rem; }\n"
    ".viewer-nav .off { visibility: hidden; }\n"
    ".viewer-nav .middle { display: flex; gap: 1rem; align-items: center; }\n"
    ".viewer-nav button { font: inherit; color: inherit; background: none; border: 1px solid currentColor;\n"
    "  border-radius: 0.25rem; padding: 0.1rem 0.6rem; cursor: pointer; }\n"
    ".viewer-nav [hidden] { display: none; }\n"
    ".picture { margin: 0; text-align: center; }\n"
    ".picture img { max-width: 100%; max-height: calc(100vh - 7rem); width: auto; height: auto; }\n"
    ".picture img.stand-in { object-fit: contain; }\n"
    ".picture figcaption { margin-top: 0.5rem; overflow-wrap: anywhere; }\n"
    ".original { margin: 0.5rem 0 0; text-align: center; font-size: 0.9rem; }\n"
    ".picture:fullscreen { display: flex; flex-direction: column; justify-content: center; align-items: center;\n"
    "  padding: 0.5rem; background-color: var(--background); }\n"
    ".picture:fullscreen img { max-height: calc(100vh - 3rem); }\n"
    ".info { margin: 1rem auto 0; max-width: 40rem; font-size: 0.9rem; }\n"
    ".info dl { display: grid; grid-template-columns: max-content 1fr; gap: 0.2rem 1rem; margin: 0; }\n"
    ".info dt { font-weight: bold; }\n"
    ".info dd { margin: 0; overflow-wrap: anywhere; }\n"
    ".search { margin: 0 0 1rem; }\n"
    ".search input { font: inherit; width: min(100%, 20rem); }\n"
    // No picture drawn larger than its pixels: --px is the width of the
    // largest file an image offers, and a screen of r device pixels per CSS
    // pixel draws it at most --px / r wide (r rounded up to the next step).
    "@media (min-resolution: 1.01dppx) { .cell img, .picture img { max-width: min(100%, calc(var(--px, 100000) * 1px / 1.25)); } }\n"
    "@media (min-resolution: 1.26dppx) { .cell img, .picture img { max-width: min(100%, calc(var(--px, 100000) * 1px / 1.5)); } }\n"
    "@media (min-resolution: 1.51dppx) { .cell img, .picture img { max-width: min(100%, calc(var(--px, 100000) * 1px / 2)); } }\n"
    "@media (min-resolution: 2.01dppx) { .cell img, .picture img { max-width: min(100%, calc(var(--px, 100000) * 1px / 2.5)); } }\n"
    "@media (min-resolution: 2.51dppx) { .cell img, .picture img { max-width: min(100%, calc(var(--px, 100000) * 1px / 3)); } }\n"
    "@media (min-resolution: 3.01dppx) { .cell img, .picture img { max-width: min(100%, calc(var(--px, 100000) * 1px / 4)); } }\n";

// Added to the stylesheet of a catalog of albums.
const char kAlbumStylesheet[] =
    ".crumbs { margin: 0 0 0.5rem; font-size: 0.9rem; }\n"
    ".description { margin: 0 0 1rem; overflow-wrap: anywhere; }\n"
    ".albums { margin-bottom: 1.5rem; }\n"
    ".album figcaption { font-weight: bold; }\n"
    ".album .count { font-weight: normal; }\n"
    ".all-albums { margin: 1rem 0; }\n"
    ".album-list ul { list-style: none; padding-left: 1.25rem; }\n"
    ".album-list nav > ul { padding-left: 0; }\n";

// The viewer's keys and gestures; without script its links do the same.
// The arrow keys and a swipe move to the previous or next picture, Escape
// goes back to the picture's cell, F and the button (shown only where the
// browser can) toggle full screen. The neighbours' pictures are loaded
// once this one is. A keyboard user who moves on finds the focus on the
// same control of the next page (or on the way back where it is gone).
const char kViewerScript[] =
    "<script>\n"
    "(function () {\n"
    "  function byId(id) { return document.getElementById(id); }\n"
    "  // The focused control's id, kept for the page the browser goes to.\n"
    "  function keepFocus(href) {\n"
    "    var focused = document.activeElement;\n"
    "    try {\n"
    "      if (focused && focused.id && focused.closest(\".viewer-nav\"))\n"
    "        sessionStorage.setItem(\"viewer-focus\", focused.id + \" \" + href);\n"
    "    } catch (e) {}\n"
    "  }\n"
    "  function go(id) {\n"
    "    var link = byId(id);\n"
    "    if (!link) return;\n"
    "    keepFocus(link.href);\n"
    "    location.href = link.href;\n"
    "  }\n"
    "  try {\n"
    "    var kept = (sessionStorage.getItem(\"viewer-focus\") || \"\").split(\" \");\n"
    "    sessionStorage.removeItem(\"viewer-focus\");\n"
    "    if (kept[1] === location.href.split(\"#\")[0]) (byId(kept[0]) || byId(\"up\")).focus();\n"
    "  } catch (e) {}\n"
    "  var picture = document.querySelector(\".picture\");\n"
    "  var full = byId(\"full\");\n"
    "  function toggleFullScreen() {\n"
    "    if (document.fullscreenElement) document.exitFullscreen();\n"
    "    else if (picture.requestFullscreen) picture.requestFullscreen();\n"
    "  }\n"
    "  if (full && document.fullscreenEnabled) {\n"
    "    full.hidden = false;\n"
    "    full.addEventListener(\"click\", toggleFullScreen);\n"
    "  }\n"
    "  document.addEventListener(\"keydown\", function (event) {\n"
    "    if (event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;\n"
    "    if (event.key === \"Enter\" && event.target.href) keepFocus(event.target.href);\n"
    "    if ((event.key === \"f\" || event.key === \"F\") && document.fullscreenEnabled) toggleFullScreen();\n"
    "    // In full screen Escape is the browser's, to leave it.\n"
    "    if (event.key === \"Escape\" && document.fullscreenElement) return;\n"
    "    var id = {ArrowLeft: \"prev\", ArrowRight: \"next\", Escape: \"up\"}[event.key];\n"
    "    if (id) go(id);\n"
    "  });\n"
    "  // A swipe: one finger moved at least 50 CSS pixels sideways, twice as\n"
    "  // far as up or down, on a page that is not zoomed in.\n"
    "  var start = null;\n"
    "  picture.addEventListener(\"touchstart\", function (event) {\n"
    "    var touch = event.touches[0];\n"
    "    start = event.touches.length === 1 ? {x: touch.clientX, y: touch.clientY} : null;\n"
    "  }, {passive: true});\n"
    "  picture.addEventListener(\"touchcancel\", function () { start = null; });\n"
    "  picture.addEventListener(\"touchend\", function (event) {\n"
    "    var touch = event.changedTouches[0];\n"
    "    if (!start || !touch || event.touches.length) return;\n"
    "    var dx = touch.clientX - start.x, dy = touch.clientY - start.y;\n"
    "    start = null;\n"
    "    if (window.visualViewport && visualViewport.scale > 1.01) return;\n"
    "    if (Math.abs(dx) >= 50 && Math.abs(dx) > 2 * Math.abs(dy)) go(dx < 0 ? \"next\" : \"prev\");\n"
    "  });\n"
    "  window.addEventListener(\"load\", function () {\n"
    "    [\"prev\", \"next\"].forEach(function (id) {\n"
    "      var link = byId(id);\n"
    "      if (!link || !link.dataset.src) return;\n"
    "      var image = new Image();\n"
    "      if (link.dataset.srcset) image.srcset = link.dataset.srcset;\n"
    "      image.src = link.dataset.src;\n"
    "    });\n"
    "  });\n"
    "})();\n"
    "</script>\n";

// On a catalog page reached through a cell's anchor (the viewer's way
// back), the focus goes to that cell's link, so that a keyboard user goes
// on from the picture left. It waits for the load: the browser's own move
// to the anchor would take a focus given earlier away.
const char kCatalogScript[] =
    "<script>\n"
    "window.addEventListener(\"load\", function () {\n"
    "  var cell = location.hash && document.getElementById(decodeURIComponent(location.hash.slice(1)));\n"
    "  var link = cell && cell.querySelector(\"a\");\n"
    "  if (link && document.activeElement === document.body) link.focus();\n"
    "});\n"
    "</script>\n";

CString Number(long long value) {
  CString text;
  text.Format("%lld", value);
  return text;
}

// The width of the largest file an image offers, which the stylesheet
// keeps it from being drawn beyond on screens of many device pixels.
CString PixelsStyle(long long width) { return " style=\"--px: " + Number(width) + "\""; }

// 8,234,567: the digits in threes.
CString GroupedNumber(unsigned long long value) {
  CString digits;
  digits.Format("%llu", value);
  CString grouped;
  for (int i = 0; i < digits.GetLength(); ++i) {
    if (i > 0 && (digits.GetLength() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

// A width over a height as a CSS number, a dot whatever the locale.
CString AspectRatio(CSize size) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", static_cast<double>(size.cx) / std::max(size.cy, 1));
  return CString(text);
}

// Reads the record's alignment numbers as Align in MakeHtml.cpp does: 1 and 2 are centre and
// right, and any other value falls back to left.
const char* TextAlign(int value) {
  if (value == 1) return "center";
  if (value == 2) return "right";
  return "left";
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// word must be given in lower case, since only the text's letters are folded. A text that ends
// before word does is no match, so at may lie at or past the end.
bool StartsWithNoCase(const CString& text, int at, const char* word) {
  for (int i = 0; word[i]; ++i) {
    if (at + i >= text.GetLength()) return false;
    char c = text[at + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != word[i]) return false;
  }
  return true;
}

// The head text without the META tags that declare a character set (the
// pages declare UTF-8 themselves), its line ends as LF.
CString WithoutCharsetDeclarations(const CString& text) {
  CString out;
  const int n = text.GetLength();
  for (int i = 0; i < n;) {
    // With '<' at i, "meta" fills i + 1 to i + 4, and i + 5 must not be another letter: "<META "
    // and "<meta>" match, while "<metadata>" is kept.
    if (text[i] == '<' && StartsWithNoCase(text, i + 1, "meta") && (i + 5 >= n || !IsAsciiLetter(text[i + 5]))) {
      // A tag that is never closed runs to the end of the text.
      const int close = text.Find('>', i);
      const int end = close < 0 ? n : close + 1;
      // Lower-cased in a copy for the search alone; a tag that stays is copied from text with its
      // own spelling.
      CString tag = text.Mid(i, end - i);
      tag.MakeLower();
      if (tag.Find("charset") >= 0) {
        i = end;
        continue;
      }
    }
    if (text[i] == '\r') {
      out += '\n';
      // CR LF is stepped over as a pair, otherwise its LF would be copied too and double the line
      // break.
      i += (i + 1 < n && text[i + 1] == '\n') ? 2 : 1;
      continue;
    }
    out += text[i];
    ++i;
  }
  return out;
}

void WriteBytesFile(const CString& path, const std::string& bytes) {
  try {
    ReplaceFileContents(path, bytes.data(), bytes.size());
  } catch (const CFileException&) {
    throw path + kCannotCreate;
  }
}

void WriteUtf8File(const CString& path, const CString& text) { WriteBytesFile(path, Utf8Text(text)); }

// title: the caption's first line in place of the file name, as HTML
// text; null for the file name as the record says.
CString Caption(const CatalogSettings& settings, const CImageFile& entry, const CString* title = nullptr) {
  std::vector<CString> lines;
  if (title) {
    lines.push_back(*title);
  } else if (settings.captionFileName != 0) {
    lines.push_back(HtmlName(entry.fileName));
  }
  if (settings.captionImageSize != 0) lines.push_back(Number(entry.size.cx) + "x" + Number(entry.size.cy));
  CString caption;
  for (size_t i = 0; i < lines.size(); ++i) caption += (i ? "<br>" : "") + lines[i];
  return caption;
}

bool BrowsersShow(int format) { return PxBrowsersShow(static_cast<EPictFormat>(format)); }
}  // namespace

CString CModernPages::StylesheetName() const { return m_html.settings->htmlFileTitle + ".css"; }

CString CModernPages::ViewerName(const CImageFile& entry) {
  return entry.thumbnail ? FittedFileName(entry.thumbnail->fileName + ".html") : CString();
}

CString CModernPages::ViewerFolder() const { return m_html.settings->saveDirectory + kViewerFolder; }

CString CModernPages::ViewerPath(const CImageFile& entry) const {
  return ViewerFolder() + kPathSeparator + ViewerName(entry);
}

// An empty list makes no catalog: no albums, no data file (and no manifest
// to list them).
bool CModernPages::Albums() const { return m_html.settings->albums != 0 && m_html.view->GetEntryCount() > 0; }

int CModernPages::TopPages() const { return Albums() ? m_tree.albums[0].pages : m_pages; }

void CModernPages::Settle(std::uint64_t perPage, int pages) {
  const CatalogSettings& settings = *m_html.settings;
  const long long count = m_html.view->GetEntryCount();
  m_perPage = perPage;
  m_pages = pages;
  std::set<std::string> used;
  const auto taken = [&](const CString& name) { return m_html.IsTakenName(name); };
  m_pageOfRow.assign(static_cast<size_t>(count), CString());
  if (Albums()) {
    m_tree = AlbumsOfRows(*m_html.view);
    NameAlbumPages(m_tree, settings.htmlFileTitle, perPage, used, taken);
    m_albumListName = FreeFileName(settings.htmlFileTitle + "-albums.html", used, taken);
    for (size_t album = 0; album < m_tree.albums.size(); ++album) {
      const std::vector<int>& rows = m_tree.albums[album].rows;
      for (size_t i = 0; i < rows.size(); ++i) {
        const int page = static_cast<int>(static_cast<std::uint64_t>(i) / perPage) + 1;
        m_pageOfRow[static_cast<size_t>(rows[i])] = AlbumPageName(m_tree, static_cast<int>(album), page);
      }
    }
  } else {
    for (int page = 1; page <= pages; ++page) used.insert(m_html.PageName(page, pages).Str());
    for (long long row = 0; row < count; ++row) {
      m_pageOfRow[static_cast<size_t>(row)] =
          m_html.PageName(static_cast<int>(static_cast<std::uint64_t>(row) / perPage) + 1, pages);
    }
  }
  if (count > 0) m_dataName = FreeFileName(kDataFileName, used, taken);
}

std::vector<std::pair<const char*, CString>> CModernPages::AddedFiles() const {
  const CString& folder = m_html.settings->saveDirectory;
  std::vector<std::pair<const char*, CString>> files;
  if (Albums()) {
    for (size_t album = 1; album < m_tree.albums.size(); ++album) {
      for (int page = 1; page <= m_tree.albums[album].pages; ++page) {
        files.emplace_back(CCatalogManifest::kPage, folder + AlbumPageName(m_tree, static_cast<int>(album), page));
      }
    }
    files.emplace_back(CCatalogManifest::kPage, folder + m_albumListName);
  }
  if (!m_dataName.IsEmpty()) files.emplace_back(CCatalogManifest::kData, folder + m_dataName);
  return files;
}

std::vector<CModernPages::Viewer> CModernPages::Viewers() const {
  std::vector<Viewer> viewers;
  // One run of the rows that have a thumbnail, each viewer between its
  // neighbours there.
  auto addRun = [&](const std::vector<int>& rows) {
    std::vector<long long> shown;
    for (const int row : rows) {
      if (m_html.view->GetEntry(row)->thumbnail) shown.push_back(row);
    }
    for (size_t i = 0; i < shown.size(); ++i) {
      viewers.push_back({shown[i], i > 0 ? shown[i - 1] : -1, i + 1 < shown.size() ? shown[i + 1] : -1});
    }
  };
  if (Albums()) {
    for (const CatalogAlbum& album : m_tree.albums) addRun(album.rows);
    return viewers;
  }
  std::vector<int> rows;
  for (int row = 0; row < m_html.view->GetEntryCount(); ++row) rows.push_back(row);
  addRun(rows);
  return viewers;
}

void CModernPages::Write(std::uint64_t perPage, int pages) {
  const CatalogSettings& settings = *m_html.settings;
  Settle(perPage, pages);
  const long long count = m_html.view->GetEntryCount();
  // The viewers run through the entries that have a thumbnail, across the
  // catalog's pages (with albums, across their album's). Their folder is
  // checked before any page is written.
  const std::vector<Viewer> viewers = Viewers();
  if (!viewers.empty()) FolderInSaveFolder(settings.saveDirectory, kViewerFolder);
  // What each photo's file says, read once for its caption and its viewer.
  m_photos.assign(static_cast<size_t>(count), PhotoMetadata());
  m_titles.assign(static_cast<size_t>(count), CString());
  for (const Viewer& viewer : viewers) {
    const CString& path = m_html.view->GetEntry(static_cast<int>(viewer.row))->path;
    PhotoMetadata& photo = m_photos[static_cast<size_t>(viewer.row)];
    photo = ReadPhotoMetadata(path);
    if (settings.captionSource == 1) m_titles[static_cast<size_t>(viewer.row)] = TitleCaption(path, photo);
  }

  WriteUtf8File(settings.saveDirectory + StylesheetName(), CString(kStylesheet) + (Albums() ? kAlbumStylesheet : ""));
  // The pages (with albums each album's, then the page of them all), then
  // the viewers, each file on its own.
  std::vector<std::pair<int, int>> albumPages;  // album, page
  if (Albums()) {
    for (size_t album = 0; album < m_tree.albums.size(); ++album) {
      for (int page = 1; page <= m_tree.albums[album].pages; ++page) albumPages.emplace_back(static_cast<int>(album), page);
    }
  }
  const int pageFiles = Albums() ? static_cast<int>(albumPages.size()) + 1 : pages;
  const int files = pageFiles + static_cast<int>(viewers.size());
  WriteEach(files, m_html.jobs, [&](int index) {
    if (index < pageFiles && Albums()) {
      if (index == pageFiles - 1) {
        WriteUtf8File(settings.saveDirectory + m_albumListName, AlbumListPage());
        return;
      }
      const auto [album, page] = albumPages[static_cast<size_t>(index)];
      WriteUtf8File(settings.saveDirectory + AlbumPageName(m_tree, album, page), AlbumPage(album, page));
      return;
    }
    if (index < pageFiles) {
      const int page = index + 1;
      const long long first = static_cast<long long>(perPage * static_cast<std::uint64_t>(page - 1));
      const long long last = page == pages ? count - 1 : first + static_cast<long long>(perPage) - 1;
      WriteUtf8File(settings.saveDirectory + m_html.PageName(page, pages), CatalogPage(page, pages, first, last));
      return;
    }
    const Viewer& viewer = viewers[static_cast<size_t>(index - pageFiles)];
    const CImageFile& entry = *m_html.view->GetEntry(static_cast<int>(viewer.row));
    WriteUtf8File(ViewerPath(entry), ViewerPage(viewer.row, viewer.previous, viewer.next));
  });
  if (!m_dataName.IsEmpty()) WriteBytesFile(settings.saveDirectory + m_dataName, DataText());
}

CString CModernPages::Colours(const CString& pageFolder) const {
  const CatalogSettings& s = *m_html.settings;
  CString body;
  if (!s.textColor.IsEmpty()) body += " color: " + s.textColor + ";";
  if (!s.backgroundColor.IsEmpty()) body += " background-color: " + s.backgroundColor + ";";
  if (!m_html.backgroundName.IsEmpty()) {
    const CString background = RelativeUrlPath(pageFolder, s.saveDirectory + m_html.backgroundName);
    body += " background-image: url(\"" + CssUrl(background) + "\");";
  }
  CString rules;
  if (!body.IsEmpty()) rules += "body {" + body + " }\n";
  const struct {
    const char* selector;
    const CString& colour;
  } links[] = {{"a:link", s.linkColor}, {"a:visited", s.visitedLinkColor}, {"a:active", s.activeLinkColor}};
  for (const auto& link : links) {
    if (!link.colour.IsEmpty()) rules += CString(link.selector) + " { color: " + link.colour + "; }\n";
  }
  return rules.IsEmpty() ? CString() : "<style>\n" + rules + "</style>\n";
}

CString CModernPages::Head(const CString& title, const CString& pageFolder) const {
  const CatalogSettings& s = *m_html.settings;
  const CString headText = WithoutCharsetDeclarations(s.headText);
  const bool ownColours = !s.textColor.IsEmpty() || !s.backgroundColor.IsEmpty() || !s.linkColor.IsEmpty() ||
                          !s.visitedLinkColor.IsEmpty() || !s.activeLinkColor.IsEmpty() ||
                          !m_html.backgroundName.IsEmpty();
  return "<!DOCTYPE html>\n<html lang=\"ja\"" + CString(ownColours ? " class=\"own-colours\"" : "") +
         ">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n" +
         CString(kGenerator) + "<title>" + HtmlName(title) + "</title>\n<link rel=\"stylesheet\" href=\"" +
         RelativeLink(pageFolder, s.saveDirectory + StylesheetName()) + "\">\n" + Colours(pageFolder) + headText +
         (headText.IsEmpty() || headText[headText.GetLength() - 1] == '\n' ? "" : "\n") + "</head>\n";
}

CString CModernPages::TitleHeading(const CString& title) const {
  return "<header><h1 class=\"title\" style=\"text-align: " + CString(TextAlign(m_html.settings->titleAlign)) +
         "\">" + HtmlName(title) + "</h1></header>\n";
}

CString CModernPages::PagerNav(int page, int pages, const std::function<CString(int)>& nameOf) const {
  if (pages <= 1) return CString();
  return "<nav class=\"pager\" aria-label=\"ページ\" style=\"text-align: " +
         CString(TextAlign(m_html.settings->pagerAlign)) + "\">\n" + m_html.PagerItems(page, pages, nameOf, true) +
         "\n</nav>\n";
}

CString CModernPages::ListScripts() { return CString(kCatalogScript) + SearchScript(); }

CString CModernPages::CatalogPage(int page, int pages, long long first, long long last) const {
  const CatalogSettings& s = *m_html.settings;
  const CString title = s.pageTitle + CMakeHtml::PageMark(page, pages);
  const CString pager = PagerNav(page, pages, [&](int q) { return m_html.PageName(q, pages); });
  CString grid = "<main class=\"catalog\" style=\"--columns: " + Number(s.columnsPerPage) + "\">\n";
  for (long long row = first; row <= last; ++row) grid += Cell(row);
  grid += "</main>\n";

  CString html = Head(title, s.saveDirectory) + "<body>\n" + TitleHeading(title) + SearchBox();
  html += s.pagerBelow == 0 ? pager + grid : grid + pager;
  return html + ListScripts() + "</body>\n</html>\n";
}

CString CModernPages::ThumbnailSrcset(const CImageFile& entry) const {
  const CImageFile* twice = entry.doubleThumbnail.get();
  if (!entry.thumbnail || !twice) return CString();
  const CString& folder = m_html.settings->saveDirectory;
  return " srcset=\"" + SrcsetUrl(RelativeUrlPath(folder, entry.thumbnail->path)) + " 1x, " +
         SrcsetUrl(RelativeUrlPath(folder, twice->path)) + " 2x\"";
}

CString CModernPages::ThumbnailPixels(const CImageFile& entry) const {
  const CImageFile* twice = entry.doubleThumbnail.get();
  return PixelsStyle(twice ? twice->size.cx : entry.thumbnail->size.cx);
}

CString CModernPages::Cell(long long row) const {
  const CatalogSettings& settings = *m_html.settings;
  const CImageFile& entry = *m_html.view->GetEntry(static_cast<int>(row));
  const CString caption = CaptionOf(row);
  CString cell = "<figure class=\"cell\" id=\"p" + Number(row + 1) + "\" data-search=\"" + HtmlName(SearchText(row)) + "\">";
  if (const CImageFile* thumb = entry.thumbnail) {
    cell += "<a href=\"" + RelativeLink(settings.saveDirectory, ViewerPath(entry)) + "\"><img src=\"" +
            LinkName(thumb->fileName) + "\"" + ThumbnailSrcset(entry) + ThumbnailPixels(entry) + " width=\"" + Number(thumb->size.cx) + "\" height=\"" +
            Number(thumb->size.cy) + "\" alt=\"" + AltOf(row) + "\" loading=\"lazy\"></a>";
    if (!caption.IsEmpty()) cell += "<figcaption>" + caption + "</figcaption>";
  } else {
    // No thumbnail (its picture could not be read or written): the name
    // links the picture itself.
    cell += "<a href=\"" + HtmlName(m_html.SourceUrl(static_cast<int>(row))) + "\">" + HtmlName(entry.fileName) + "</a>";
  }
  return cell + "</figure>\n";
}

CString CModernPages::ViewerPage(long long row, long long previous, long long next) const {
  const CatalogSettings& s = *m_html.settings;
  const CImageFile& entry = *m_html.view->GetEntry(static_cast<int>(row));
  const CString folder = ViewerFolder();
  // Each neighbour's link names the picture its viewer shows, which the
  // script loads ahead.
  auto step = [&](long long target, const char* id, const char* rel, const char* text) -> CString {
    if (target < 0) return "<span class=\"off\">" + CString(text) + "</span>\n";
    const CString href = UrlPath(ViewerName(*m_html.view->GetEntry(static_cast<int>(target))));
    const CString srcset = ShownSrcset(target);
    return "<a id=\"" + CString(id) + "\" rel=\"" + rel + "\" href=\"" + HtmlName(href) + "\" data-src=\"" +
           ShownPicture(target) + "\"" + (srcset.IsEmpty() ? CString() : " data-srcset=\"" + srcset + "\"") + ">" +
           text + "</a>\n";
  };
  const CString back = RelativeLink(folder, s.saveDirectory + PageOfRow(row)) + "#p" + Number(row + 1);
  const CString caption = CaptionOf(row);

  CString html = Head(entry.fileName + (s.pageTitle.IsEmpty() ? "" : " - ") + s.pageTitle, folder);
  html += "<body class=\"viewer\">\n<nav class=\"viewer-nav\" aria-label=\"写真\">\n";
  html += step(previous, "prev", "prev", kPrevious);
  // The full-screen button needs the script, which shows it.
  html += "<span class=\"middle\"><a id=\"up\" href=\"" + back + "\">" + kBack + "</a>\n" +
          "<button type=\"button\" id=\"full\" hidden>" + kFullScreen + "</button></span>\n";
  html += step(next, "next", "next", kNext);
  html += "</nav>\n<main>\n<figure class=\"picture\">" + ViewerPicture(row) + "\n";
  html += "<figcaption>" + (caption.IsEmpty() ? HtmlName(entry.fileName) : caption) + "</figcaption></figure>\n";
  html += OriginalLink(row);
  html += InformationPanel(row);
  return html + "</main>\n" + kViewerScript + "</body>\n</html>\n";
}

CString CModernPages::ShownPicture(long long row) const { return HtmlName(ShownUrl(row, ViewerFolder())); }

CString CModernPages::ShownSrcset(long long row) const {
  const CImageFile& entry = *m_html.view->GetEntry(static_cast<int>(row));
  const CImageFile* view = entry.view.get();
  if (!view) return CString();
  // The view, and for a window of more device pixels the view at twice its
  // size, else a picture browsers show that is less than twice as large.
  const CString folder = ViewerFolder();
  CString larger;
  CSize largerSize;
  if (const CImageFile* twice = entry.doubleView.get()) {
    larger = SrcsetUrl(RelativeUrlPath(folder, twice->path));
    largerSize = twice->size;
  } else if (BrowsersShow(entry.format) && entry.size.cx > view->size.cx) {
    larger = SrcsetUrl(m_html.SourceUrl(static_cast<int>(row), folder));
    largerSize = entry.size;
  }
  if (larger.IsEmpty()) return CString();
  return SrcsetUrl(RelativeUrlPath(folder, view->path)) + " " + Number(view->size.cx) + "w, " + larger + " " +
         Number(largerSize.cx) + "w";
}

CString CModernPages::AltOf(long long row) const {
  const CImageFile& entry = *m_html.view->GetEntry(static_cast<int>(row));
  const bool titled = m_html.settings->captionSource == 1 && static_cast<size_t>(row) < m_titles.size() &&
                      !m_titles[static_cast<size_t>(row)].IsEmpty();
  return HtmlName(titled ? m_titles[static_cast<size_t>(row)] : entry.fileName);
}

CString CModernPages::ViewerPicture(long long row) const {
  const CImageFile& entry = *m_html.view->GetEntry(static_cast<int>(row));
  const CString alt = " alt=\"" + AltOf(row) + "\">";
  if (const CImageFile* view = entry.view.get()) {
    // The web-sized view, drawn at most at its own size; the browser takes
    // the larger copy where the window has the device pixels for it.
    const CString srcset = ShownSrcset(row);
    const CString sizes = srcset.IsEmpty() ? CString()
                                           : " srcset=\"" + srcset + "\" sizes=\"min(100vw, calc((100vh - 7rem) * " +
                                                 AspectRatio(view->size) + "), " + Number(view->size.cx) + "px)\"";
    const CImageFile* twice = entry.doubleView.get();
    const long largest = twice ? twice->size.cx : srcset.IsEmpty() ? view->size.cx : entry.size.cx;
    return "<img src=\"" + ShownPicture(row) + "\"" + sizes + PixelsStyle(largest) + " width=\"" + Number(view->size.cx) +
           "\" height=\"" + Number(view->size.cy) + "\"" + alt;
  }
  // A thumbnail standing in for a picture that browsers cannot show (no
  // view was made) is drawn at the picture's own size (up to the
  // window's), so that it still fills the viewer.
  const CString standIn = BrowsersShow(entry.format) ? PixelsStyle(entry.size.cx)
                                                     : " class=\"stand-in\" style=\"width: min(100%, " +
                                                           Number(entry.size.cx) + "px)\"";
  return "<img src=\"" + ShownPicture(row) + "\"" + standIn + " width=\"" + Number(entry.size.cx) + "\" height=\"" +
         Number(entry.size.cy) + "\"" + alt;
}

CString CModernPages::OriginalLink(long long row) const {
  const CImageFile& entry = *m_html.view->GetEntry(static_cast<int>(row));
  CString bytes;
  CFileStatus status;
  if (GetFileStatus(entry.path, status)) bytes = "、" + GroupedNumber(status.m_size) + " バイト";
  return "<p class=\"original\"><a href=\"" + HtmlName(m_html.SourceUrl(static_cast<int>(row), ViewerFolder())) +
         "\" download>" + kOriginal + "</a>（" + Number(entry.size.cx) + " × " + Number(entry.size.cy) +
         " ピクセル" + bytes + "）</p>\n";
}

CString CModernPages::ShownUrl(long long row, const CString& pageFolder) const {
  const CImageFile& entry = *m_html.view->GetEntry(static_cast<int>(row));
  if (const CImageFile* view = entry.view.get()) return RelativeUrlPath(pageFolder, view->path);
  if (BrowsersShow(entry.format) || !entry.thumbnail) return m_html.SourceUrl(static_cast<int>(row), pageFolder);
  return RelativeUrlPath(pageFolder, m_html.settings->saveDirectory + entry.thumbnail->fileName);
}

CString CModernPages::CaptionOf(long long row) const {
  const CatalogSettings& s = *m_html.settings;
  const CImageFile& entry = *m_html.view->GetEntry(static_cast<int>(row));
  if (s.captionSource != 1 || static_cast<size_t>(row) >= m_titles.size()) return Caption(s, entry);
  const CString& title = m_titles[static_cast<size_t>(row)];
  const CString text = HtmlName(title.IsEmpty() ? entry.fileName : title);
  return Caption(s, entry, &text);
}

namespace {
// A coordinate as the links write it: degrees with six decimals (about
// 0.1 m), a dot whatever the locale.
CString Degrees(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6f", value);
  return CString(text);
}
}  // namespace

CString CModernPages::InformationPanel(long long row) const {
  if (static_cast<size_t>(row) >= m_photos.size()) return CString();
  const PhotoMetadata& m = m_photos[static_cast<size_t>(row)];
  CString items;
  auto item = [&](const char* term, const CString& html) {
    if (!html.IsEmpty()) items += "<dt>" + CString(term) + "</dt><dd>" + html + "</dd>\n";
  };
  auto text = [&](const char* term, const CString& value) { item(term, HtmlName(value)); };
  if (!m.dateTaken.IsEmpty()) {
    // "YYYY-MM-DD HH:MM:SS" is a valid datetime attribute with a T.
    CString machine = m.dateTaken;
    machine.SetAt(10, 'T');
    item("撮影日時", "<time datetime=\"" + HtmlName(machine) + "\">" + HtmlName(m.dateTaken) + "</time>");
  }
  text("カメラ", m.camera);
  text("レンズ", m.lens);
  text("露出時間", m.exposureTime);
  text("F値", m.fNumber);
  text("ISO感度", m.iso);
  text("焦点距離", m.focalLength);
  if (m.hasPosition) {
    // Links to the position, never a map that loads anything into the page.
    const CString lat = Degrees(m.latitude);
    const CString lon = Degrees(m.longitude);
    const CString geo = "geo:" + lat + "," + lon;
    const CString osm =
        "https://www.openstreetmap.org/?mlat=" + lat + "&mlon=" + lon + "#map=16/" + lat + "/" + lon;
    item("撮影地", "<a href=\"" + HtmlName(geo) + "\">" + HtmlName(lat + ", " + lon) + "</a> (<a href=\"" +
                       HtmlName(osm) + "\" rel=\"noopener noreferrer\">OpenStreetMap</a>)");
  }
  text("説明", m.description);
  CString keywords;
  for (size_t i = 0; i < m.keywords.size(); ++i) keywords += (i ? ", " : "") + m.keywords[i];
  text("キーワード", keywords);
  text("作成者", m.creator);
  text("著作権", m.rights);
  if (items.IsEmpty()) return CString();
  return "<section class=\"info\" aria-label=\"撮影情報\">\n<dl>\n" + items + "</dl>\n</section>\n";
}
