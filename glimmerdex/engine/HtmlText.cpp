/*
 * Escapes Shift-JIS names for pages and builds relative links out of them. The escapers each hand
 * a small per-character function to one shared walker, which copies double-byte characters
 * untouched. Link building splits both paths into names, drops the leading names they share, then
 * escapes the remaining names one by one and joins them with slashes.
 */
#include "glimmerdex/engine/HtmlText.h"

#include <vector>

#include "platform/base/Mbcs.h"
#include "platform/base/Path.h"
#include "platform/files/NativeName.h"

namespace {
// Applies encode to each single-byte character of text; double-byte
// characters are kept as they are (their trail bytes may look like ASCII).
template <typename Encode>
CString EachSingleByte(const CString& text, Encode encode) {
  CString out;
  const int n = text.GetLength();
  for (int i = 0; i < n;) {
    const int length = MbcsCharLength(text.GetString(), i, n);
    // Byte by byte, the second half of 表 (95 5C) would look like a backslash and CssUrl would
    // break the character.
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

CString UrlPath(const CString& name) {
  return EachSingleByte(name, [](CString& out, char c) {
    if (c == '%' || c == '#' || c == '?') {
      PercentByte(out, c);
    } else {
      out += c;
    }
  });
}

// "a&b#1.jpg" becomes "a&amp;b%231.jpg".
CString LinkName(const CString& name) { return HtmlName(UrlPath(name)); }

CString RelativeUrlPath(const CString& folder, const CString& file) {
  const std::vector<CString> from = PathNames(folder);
  const std::vector<CString> to = PathNames(file);
  // The file's last name is never counted as shared, so the link keeps it. Folder names a, b and
  // file names a, c, d.jpg share one: "../c/d.jpg".
  size_t shared = 0;
  while (shared < from.size() && shared + 1 < to.size() && from[shared] == to[shared]) ++shared;
  CString link;
  for (size_t i = shared; i < from.size(); ++i) link += "../";
  for (size_t i = shared; i < to.size(); ++i) {
    if (i > shared) link += "/";
    link += UrlPath(to[i]);
  }
  return link;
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

std::string Utf8Text(const CString& text) { return DisplayTextToUtf8Or(text, "\xEF\xBF\xBD"); }
