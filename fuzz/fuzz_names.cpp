// File names on arbitrary bytes: every native name (any bytes but NUL and
// the separator) has a Shift-JIS form that gives it back, that shows, and
// whose link a browser reads as the same bytes; the Shift-JIS pages write
// no mark of it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "glimmerdex/engine/HtmlText.h"
#include "platform/files/NativeName.h"

namespace {
int HexValue(char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1; }

std::string PercentDecoded(const std::string& link) {
  std::string out;
  for (size_t i = 0; i < link.size(); ++i) {
    if (link[i] == '%' && i + 2 < link.size() && HexValue(link[i + 1]) >= 0 && HexValue(link[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(link[i + 1]) * 16 + HexValue(link[i + 2]));
      i += 2;
    } else {
      out += link[i];
    }
  }
  return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string native;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] != 0 && data[i] != '/') native += static_cast<char>(data[i]);
  }
  const CString text = FromNativeName(native);
  std::string back;
  if (!ToNativeName(text, back) || back != native) std::abort();
  std::string shown;
  if (!DisplayTextToUtf8(text, shown)) std::abort();
  if (ShiftJisPageText(text).Find('\xFF') >= 0) std::abort();
  std::string link = UrlPath(text).Str();
  if (link.rfind("./", 0) == 0) link = link.substr(2);
  // A browser reads the page's characters, then the percent-encoding.
  if (PercentDecoded(Utf8Text(CString(link))) != native) std::abort();
  return 0;
}
