#include "glimmerdex/engine/MakeModernHtml.h"

#include <cstdio>
#include <string>
#include <vector>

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

const char CModernPages::kViewerFolder[] = "view";

namespace {
const char kCannotCreate[] = "ファイルを作成できませんでした。";
const char kGenerator[] = "<meta name=\"generator\" content=\"Glimmerdex - Web Image Catalog Maker\">\n";
const char kPrevious[] = "← 前へ";
const char kNext[] = "次へ →";
const char kBack[] = "一覧へ";

// Shared by every page: the grid takes the record's columns where they fit
// in cells of at least 160 CSS pixels and fewer where they do not; the
// thumbnails fill their cells whatever their pixel size, and a viewer shows
// its picture whole inside the window.
const char kStylesheet[] =
    "*, *::before, *::after { box-sizing: border-box; }\n"
    "body { margin: 0 auto; padding: 1rem; max-width: 120rem; font-family: sans-serif; line-height: 1.4; }\n"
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
    ".cell { margin: 0; min-width: 0; text-align: center; }\n"
    ".cell img { display: block; width: 100%; height: auto; }\n"
    ".cell figcaption { font-size: 0.85rem; overflow-wrap: anywhere; }\n"
    ".viewer { display: flex; flex-direction: column; min-height: 100vh; }\n"
    ".viewer-nav { display: flex; justify-content: space-between; gap: 1rem; margin-bottom: 0.5rem; }\n"
    ".viewer-nav .off { visibility: hidden; }\n"
    ".picture { margin: 0; text-align: center; }\n"
    ".picture img { max-width: 100%; max-height: calc(100vh - 7rem); width: auto; height: auto; }\n"
    ".picture img.stand-in { object-fit: contain; }\n"
    ".picture figcaption { margin-top: 0.5rem; overflow-wrap: anywhere; }\n"
    ".info { margin: 1rem auto 0; max-width: 40rem; font-size: 0.9rem; }\n"
    ".info dl { display: grid; grid-template-columns: max-content 1fr; gap: 0.2rem 1rem; margin: 0; }\n"
    ".info dt { font-weight: bold; }\n"
    ".info dd { margin: 0; overflow-wrap: anywhere; }\n";

// Moves to the previous or next picture with the arrow keys and back to
// the catalog with Escape; the links do the same without script.
const char kViewerScript[] =
    "<script>\n"
    "document.addEventListener(\"keydown\", function (event) {\n"
    "  if (event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;\n"
    "  var id = {ArrowLeft: \"prev\", ArrowRight: \"next\", Escape: \"up\"}[event.key];\n"
    "  var link = id && document.getElementById(id);\n"
    "  if (link) location.href = link.href;\n"
    "});\n"
    "</script>\n";

CString Number(long long value) {
  CString text;
  text.Format("%lld", value);
  return text;
}

const char* TextAlign(int value) {
  if (value == 1) return "center";
  if (value == 2) return "right";
  return "left";
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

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
    if (text[i] == '<' && StartsWithNoCase(text, i + 1, "meta") && (i + 5 >= n || !IsAsciiLetter(text[i + 5]))) {
      const int close = text.Find('>', i);
      const int end = close < 0 ? n : close + 1;
      CString tag = text.Mid(i, end - i);
      tag.MakeLower();
      if (tag.Find("charset") >= 0) {
        i = end;
        continue;
      }
    }
    if (text[i] == '\r') {
      out += '\n';
      i += (i + 1 < n && text[i + 1] == '\n') ? 2 : 1;
      continue;
    }
    out += text[i];
    ++i;
  }
  return out;
}

void WriteUtf8File(const CString& path, const CString& text) {
  try {
    const std::string bytes = Utf8Text(text);
    ReplaceFileContents(path, bytes.data(), bytes.size());
  } catch (const CFileException&) {
    throw path + kCannotCreate;
  }
}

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

// A viewer of a format browsers do not show shows the thumbnail at the
// window's size and links the file itself.
bool BrowsersShow(int format) {
  const PxFormatRow* row = PxFormatRowOf(static_cast<EPictFormat>(format));
  return row && row->browsersShow;
}
}  // namespace

CString CModernPages::StylesheetName() const { return m_html.settings->htmlFileTitle + ".css"; }

CString CModernPages::ViewerName(const CImageFile& entry) {
  return entry.thumbnail ? FittedFileName(entry.thumbnail->fileName + ".html") : CString();
}

CString CModernPages::ViewerFolder() const { return m_html.settings->saveDirectory + kViewerFolder; }

CString CModernPages::ViewerPath(const CImageFile& entry) const {
  return ViewerFolder() + kPathSeparator + ViewerName(entry);
}

void CModernPages::Write(std::uint64_t perPage, int pages) {
  const CatalogSettings& settings = *m_html.settings;
  const long long count = m_html.view->GetEntryCount();
  // The viewers run through the entries that have a thumbnail, across the
  // catalog's pages. Their folder is checked before any page is written.
  std::vector<long long> shown;
  for (long long row = 0; row < count; ++row) {
    if (m_html.view->GetEntry(static_cast<int>(row))->thumbnail) shown.push_back(row);
  }
  if (!shown.empty()) FolderInSaveFolder(settings.saveDirectory, kViewerFolder);
  // What each photo's file says, read once for its caption and its viewer.
  m_photos.assign(static_cast<size_t>(count), PhotoMetadata());
  m_titles.assign(static_cast<size_t>(count), CString());
  for (const long long row : shown) {
    const CString& path = m_html.view->GetEntry(static_cast<int>(row))->path;
    PhotoMetadata& photo = m_photos[static_cast<size_t>(row)];
    photo = ReadPhotoMetadata(path);
    if (settings.captionSource == 1) m_titles[static_cast<size_t>(row)] = TitleCaption(path, photo);
  }

  WriteUtf8File(settings.saveDirectory + StylesheetName(), kStylesheet);
  // The pages, then the viewers, each file on its own.
  const int files = pages + static_cast<int>(shown.size());
  WriteEach(files, m_html.jobs, [&](int index) {
    if (index < pages) {
      const int page = index + 1;
      const long long first = static_cast<long long>(perPage * static_cast<std::uint64_t>(page - 1));
      const long long last = page == pages ? count - 1 : first + static_cast<long long>(perPage) - 1;
      WriteUtf8File(settings.saveDirectory + m_html.PageName(page, pages), CatalogPage(page, pages, first, last));
      return;
    }
    const size_t i = static_cast<size_t>(index - pages);
    const long long previous = i > 0 ? shown[i - 1] : -1;
    const long long next = i + 1 < shown.size() ? shown[i + 1] : -1;
    const CImageFile& entry = *m_html.view->GetEntry(static_cast<int>(shown[i]));
    WriteUtf8File(ViewerPath(entry), ViewerPage(shown[i], previous, next, perPage, pages));
  });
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
  return "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n" +
         CString(kGenerator) + "<title>" + HtmlName(title) + "</title>\n<link rel=\"stylesheet\" href=\"" +
         RelativeLink(pageFolder, s.saveDirectory + StylesheetName()) + "\">\n" + Colours(pageFolder) + headText +
         (headText.IsEmpty() || headText[headText.GetLength() - 1] == '\n' ? "" : "\n") + "</head>\n";
}

CString CModernPages::CatalogPage(int page, int pages, long long first, long long last) const {
  const CatalogSettings& s = *m_html.settings;
  const CString title = s.pageTitle + CMakeHtml::PageMark(page, pages);
  CString pager;
  if (pages > 1) {
    pager = "<nav class=\"pager\" style=\"text-align: " + CString(TextAlign(s.pagerAlign)) + "\">\n" +
            m_html.PagerItems(page, pages) + "\n</nav>\n";
  }
  CString grid = "<main class=\"catalog\" style=\"--columns: " + Number(s.columnsPerPage) + "\">\n";
  for (long long row = first; row <= last; ++row) grid += Cell(row);
  grid += "</main>\n";

  CString html = Head(title, s.saveDirectory) + "<body>\n<h1 class=\"title\" style=\"text-align: " +
                 TextAlign(s.titleAlign) + "\">" + HtmlName(title) + "</h1>\n";
  html += s.pagerBelow == 0 ? pager + grid : grid + pager;
  return html + "</body>\n</html>\n";
}

CString CModernPages::Cell(long long row) const {
  const CatalogSettings& settings = *m_html.settings;
  const CImageFile& entry = *m_html.view->GetEntry(static_cast<int>(row));
  const CString caption = CaptionOf(row);
  CString cell = "<figure class=\"cell\" id=\"p" + Number(row + 1) + "\">";
  if (const CImageFile* thumb = entry.thumbnail) {
    cell += "<a href=\"" + RelativeLink(settings.saveDirectory, ViewerPath(entry)) + "\"><img src=\"" +
            LinkName(thumb->fileName) + "\" width=\"" + Number(thumb->size.cx) + "\" height=\"" +
            Number(thumb->size.cy) + "\" alt=\"" + HtmlName(entry.fileName) + "\" loading=\"lazy\"></a>";
    if (!caption.IsEmpty()) cell += "<figcaption>" + caption + "</figcaption>";
  } else {
    // No thumbnail (its picture could not be read or written): the name
    // links the picture itself.
    cell += "<a href=\"" + HtmlName(m_html.SourceUrl(static_cast<int>(row))) + "\">" + HtmlName(entry.fileName) + "</a>";
  }
  return cell + "</figure>\n";
}

CString CModernPages::ViewerPage(long long row, long long previous, long long next, std::uint64_t perPage,
                                 int pages) const {
  const CatalogSettings& s = *m_html.settings;
  const CImageFile& entry = *m_html.view->GetEntry(static_cast<int>(row));
  const CString folder = ViewerFolder();
  auto step = [&](long long target, const char* id, const char* rel, const char* text) -> CString {
    if (target < 0) return "<span class=\"off\">" + CString(text) + "</span>\n";
    const CString href = UrlPath(ViewerName(*m_html.view->GetEntry(static_cast<int>(target))));
    return "<a id=\"" + CString(id) + "\" rel=\"" + rel + "\" href=\"" + HtmlName(href) + "\">" + text + "</a>\n";
  };
  const int page = static_cast<int>(static_cast<std::uint64_t>(row) / perPage) + 1;
  const CString back = RelativeLink(folder, s.saveDirectory + m_html.PageName(page, pages)) + "#p" + Number(row + 1);
  const CString source = HtmlName(m_html.SourceUrl(static_cast<int>(row), folder));
  const CString shown =
      BrowsersShow(entry.format) ? source : RelativeLink(folder, s.saveDirectory + entry.thumbnail->fileName);
  const CString caption = CaptionOf(row);

  CString html = Head(entry.fileName + (s.pageTitle.IsEmpty() ? "" : " - ") + s.pageTitle, folder);
  html += "<body class=\"viewer\">\n<nav class=\"viewer-nav\">\n";
  html += step(previous, "prev", "prev", kPrevious);
  html += "<a id=\"up\" href=\"" + back + "\">" + kBack + "</a>\n";
  html += step(next, "next", "next", kNext);
  // A thumbnail standing in for a picture that browsers cannot show is
  // drawn at the picture's own size (up to the window's), so that it still
  // fills the viewer.
  const bool standIn = !BrowsersShow(entry.format);
  const CString style =
      standIn ? " class=\"stand-in\" style=\"width: min(100%, " + Number(entry.size.cx) + "px)\"" : CString();
  html += "</nav>\n<figure class=\"picture\"><a href=\"" + source + "\"><img src=\"" + shown + "\"" + style +
          " width=\"" + Number(entry.size.cx) + "\" height=\"" + Number(entry.size.cy) + "\" alt=\"" +
          HtmlName(entry.fileName) + "\"></a>";
  html += "<figcaption>" + (caption.IsEmpty() ? HtmlName(entry.fileName) : caption) + "</figcaption></figure>\n";
  html += InformationPanel(row);
  return html + kViewerScript + "</body>\n</html>\n";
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
