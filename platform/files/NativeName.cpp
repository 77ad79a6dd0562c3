#include "platform/files/NativeName.h"

#include <iconv.h>

#include <cerrno>

#include "platform/files/FileException.h"

namespace {
bool IsAscii(const std::string& text) {
  for (unsigned char c : text) {
    if (c >= 0x80) return false;
  }
  return true;
}

bool Convert(const char* to, const char* from, const std::string& input, std::string& output) {
  output.clear();
  if (IsAscii(input)) {  // the common case needs no converter
    output = input;
    return true;
  }
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::string result(input.size() * 2 + 16, '\0');
  char* in = const_cast<char*>(input.data());
  size_t inLeft = input.size();
  char* out = result.data();
  size_t outLeft = result.size();
  bool ok = true;
  while (inLeft > 0) {
    if (iconv(cd, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1)) continue;
    if (errno != E2BIG) {
      ok = false;
      break;
    }
    const size_t used = static_cast<size_t>(out - result.data());
    result.resize(result.size() * 2);
    out = result.data() + used;
    outLeft = result.size() - used;
  }
  iconv_close(cd);
  if (!ok) return false;
  result.resize(static_cast<size_t>(out - result.data()));
  output = std::move(result);
  return true;
}
}  // namespace

bool Cp932ToUtf8(const std::string& cp932, std::string& utf8) { return Convert("UTF-8", "CP932", cp932, utf8); }

bool Utf8ToCp932(const std::string& utf8, std::string& cp932) { return Convert("CP932", "UTF-8", utf8, cp932); }

std::string ToNativeName(const CString& name) {
  std::string native;
  if (!Cp932ToUtf8(name.Str(), native)) CFileException::Throw(CFileException::badPath, name, EILSEQ);
  return native;
}

CString FromNativeName(const std::string& native) {
  std::string cp932;
  // The exception carries the name as the file system spells it, bytes
  // unchanged, so that the message shows which file was meant.
  if (!Utf8ToCp932(native, cp932)) CFileException::Throw(CFileException::badPath, CString(native), EILSEQ);
  return CString(std::move(cp932));
}
