#include "glimmerdex/engine/HtmlText.h"

#include "platform/base/Mbcs.h"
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
    if (length == 2) {
      out += text.Mid(i, 2);
    } else {
      encode(out, text[i]);
    }
    i += length;
  }
  return out;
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

CString LinkName(const CString& name) { return HtmlName(UrlPath(name)); }

CString CssUrl(const CString& urlPath) {
  return EachSingleByte(urlPath, [](CString& out, char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\'' || c == '(' || c == ')' || c == '\\' || byte <= 0x20 || byte == 0x7F) {
      PercentByte(out, c);
    } else {
      out += c;
    }
  });
}

std::string Utf8Text(const CString& text) { return DisplayTextToUtf8Or(text, "\xEF\xBF\xBD"); }
