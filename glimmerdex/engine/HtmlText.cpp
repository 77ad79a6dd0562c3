#include "glimmerdex/engine/HtmlText.h"

#include <vector>

#include "platform/base/Mbcs.h"
#include "platform/base/Path.h"
#include "platform/files/NativeName.h"

namespace {
// Keeps a marked character (NativeName.h) as it is.
void KeepMark(CString& out, const CString& text, int i, const NativeMark& mark) { out += text.Mid(i, mark.length); }

// Applies encode to each single-byte character of text; double-byte
// characters are kept as they are (their trail bytes may look like ASCII),
// and each marked character goes to onMark whole.
template <typename Encode, typename OnMark = decltype(&KeepMark)>
CString EachSingleByte(const CString& text, Encode encode, OnMark onMark = &KeepMark) {
  CString out;
  const int n = text.GetLength();
  for (int i = 0; i < n;) {
    NativeMark mark;
    if (ReadNativeMark(text, i, mark)) {
      onMark(out, text, i, mark);
      i += mark.length;
      continue;
    }
    const int length = MbcsCharLength(text.GetString(), i, n);
    if (length == 2) {
      out += text.Mid(i, 2);
    } else {
      encode(out, text[i]);
    }
    i += length;
  }
  return out;
}

// The names of a path's folders and file, "." left out and ".." taking
// the name before it away (none above the top).
std::vector<CString> PathNames(const CString& path) {
  std::vector<CString> names;
  const int n = path.GetLength();
  int start = 0;
  for (int i = 0; i <= n;) {
    // The extra pass at i == n stores the last name, which has no separator after it.
    const int length = i < n ? MbcsCharLength(path.GetString(), i, n) : 1;
    if (i == n || (length == 1 && path[i] == kPathSeparator)) {
      const CString name = path.Mid(start, i - start);
      if (name == "..") {
        if (!names.empty()) names.pop_back();
      } else if (!name.IsEmpty() && name != ".") {
        names.push_back(name);
      }
      start = i + 1;
    }
    i += length;
  }
  return names;
}

void PercentByte(CString& out, char c) {
  CString code;
  code.Format("%%%02X", static_cast<unsigned char>(c));
  out += code;
}

// One name as a segment of a link's path. % # ? would end or change the
// path; browsers read a backslash as a separator and drop tabs and line
// breaks wherever they stand, so those and the other control characters
// are percent-encoded as well. A character Shift-JIS cannot hold is its
// UTF-8 bytes percent-encoded, as a browser asks for it, and a stray byte
// of the name that byte.
CString PathSegment(const CString& name) {
  return EachSingleByte(
      name,
      [](CString& out, char c) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '%' || c == '#' || c == '?' || c == '\\' || byte < 0x20 || byte == 0x7F) {
          PercentByte(out, c);
        } else {
          out += c;
        }
      },
      [](CString& out, const CString&, int, const NativeMark& mark) {
        for (char c : mark.native) PercentByte(out, c);
      });
}

// Encoded segments joined into one relative link. A browser takes the text
// before the first ':' of a link for its scheme (javascript:, data:, C:)
// unless a '/' comes before it, so a link whose first segment holds ':'
// begins with "./"; and it drops spaces at either end of a link, so those
// are percent-encoded. Every other link is the segments as they are.
CString LinkOfSegments(const std::vector<CString>& segments) {
  CString link;
  for (size_t i = 0; i < segments.size(); ++i) link += (i ? "/" : "") + segments[i];
  // Neither ':' nor '/' is ever the trail byte of a double-byte character.
  const int slash = link.Find('/');
  const int colon = link.Find(':');
  if (colon >= 0 && (slash < 0 || colon < slash)) link = "./" + link;
  int start = 0;
  while (start < link.GetLength() && link[start] == ' ') ++start;
  int end = link.GetLength();
  while (end > start && link[end - 1] == ' ') --end;
  if (start == 0 && end == link.GetLength()) return link;
  CString spaced;
  for (int i = 0; i < start; ++i) spaced += "%20";
  spaced += link.Mid(start, end - start);
  for (int i = end; i < link.GetLength(); ++i) spaced += "%20";
  return spaced;
}
}  // namespace

CString HtmlName(const CString& name) {
  return EachSingleByte(name, [](CString& out, char c) {
    if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else if (c == '"') {
      out += "&quot;";
    } else {
      out += c;
    }
  });
}

CString UrlPath(const CString& name) { return LinkOfSegments({PathSegment(name)}); }

// "a&b#1.jpg" becomes "a&amp;b%231.jpg".
CString LinkName(const CString& name) { return HtmlName(UrlPath(name)); }

CString RelativeUrlPath(const CString& folder, const CString& file) {
  const std::vector<CString> from = PathNames(folder);
  const std::vector<CString> to = PathNames(file);
  size_t shared = 0;
  while (shared < from.size() && shared + 1 < to.size() && from[shared] == to[shared]) ++shared;
  std::vector<CString> segments;
  for (size_t i = shared; i < from.size(); ++i) segments.push_back("..");
  for (size_t i = shared; i < to.size(); ++i) segments.push_back(PathSegment(to[i]));
  return LinkOfSegments(segments);
}

CString RelativeLink(const CString& folder, const CString& file) { return HtmlName(RelativeUrlPath(folder, file)); }

CString SrcsetUrl(const CString& urlPath) {
  return HtmlName(EachSingleByte(urlPath, [](CString& out, char c) {
    if (c == ' ' || c == ',') {
      PercentByte(out, c);
    } else {
      out += c;
    }
  }));
}

CString CssUrl(const CString& urlPath) {
  return EachSingleByte(urlPath, [](CString& out, char c) {
    // Where char is signed, a half-width katakana byte such as B1 would be negative and pass the
    // <= 0x20 test.
    const auto byte = static_cast<unsigned char>(c);
    // "%" is left alone, since urlPath may already hold escapes: %23 would turn into %2523.
    if (c == '"' || c == '\'' || c == '(' || c == ')' || c == '\\' || byte <= 0x20 || byte == 0x7F) {
      PercentByte(out, c);
    } else {
      out += c;
    }
  });
}

CString ShiftJisPageText(const CString& html) {
  return EachSingleByte(
      html, [](CString& out, char c) { out += c; },
      [](CString& out, const CString&, int, const NativeMark& mark) {
        CString reference;
        reference.Format("&#x%lX;", mark.character);
        out += reference;
      });
}

std::string Utf8Text(const CString& text) { return DisplayTextToUtf8Or(text, "\xEF\xBF\xBD"); }
