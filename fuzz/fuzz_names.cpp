// File names on arbitrary bytes: every native name (any bytes but NUL and
// the separator) has a Shift-JIS form that gives it back, that shows, and
// whose link a browser reads as the same bytes; the Shift-JIS pages write
// no mark of it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "glimmerdex/engine/HtmlText.h"
#include "glimmerdex/engine/LineEscape.h"
#include "platform/files/NativeName.h"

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
  if (LineEscape::Unescaped(Utf8Text(CString(link))) != native) std::abort();
  return 0;
}
