/*
 * Converts names and display text between CP932 and UTF-8 through iconv. Both directions run
 * through one routine that reports failure as false; the two name functions turn that into a
 * CFileException, the display functions work around it. NativeNameForDisplay writes characters
 * CP932 lacks as marks and DisplayTextToUtf8 reads them back, so both sides must keep the same
 * mark byte, digit set and end byte.
 */
#include "platform/files/NativeName.h"

#include <iconv.h>

#include <cerrno>

#include "platform/base/Mbcs.h"
#include "platform/files/FileException.h"

namespace {
bool IsAscii(const std::string& text) {
  for (unsigned char c : text) {
    if (c >= 0x80) return false;
  }
  return true;
}

// input and output must be different strings, since output is cleared before input is read. On
// failure output stays empty.
bool Convert(const char* to, const char* from, const std::string& input, std::string& output) {
  output.clear();
  if (IsAscii(input)) {  // the common case needs no converter
    output = input;
    return true;
  }
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  // Twice the input is a first guess that can be short: 100 half-width katakana bytes get 216
  // bytes here but need 300 in UTF-8, so the loop below doubles the buffer to 432.
  std::string result(input.size() * 2 + 16, '\0');
  char* in = const_cast<char*>(input.data());
  size_t inLeft = input.size();
  char* out = result.data();
  size_t outLeft = result.size();
  bool ok = true;
  while (inLeft > 0) {
    if (iconv(cd, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1)) continue;
    // E2BIG means the buffer is full. Other errors, such as an invalid sequence or one cut off at
    // the end of the input, end the conversion.
    if (errno != E2BIG) {
      ok = false;
      break;
    }
    // Growing the string may move it, so the write position is kept as an offset. iconv has
    // already advanced in and inLeft, and the next call resumes there.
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
  // The exception carries the name as the file system spells it, so that
  // the message shows which file was meant.
  if (!Utf8ToCp932(native, cp932)) {
    CFileException::Throw(CFileException::badPath, NativeNameForDisplay(native), EILSEQ);
  }
  return CString(std::move(cp932));
}

namespace {
constexpr char kMark = '\xFF';
constexpr char kMarkEnd = ';';
constexpr unsigned long kReplacement = 0xFFFD;

// The length of the UTF-8 sequence at native[i], or 0 when the bytes there
// do not form one.
size_t Utf8SequenceLength(const std::string& native, size_t i) {
  // Checks just the lead byte's pattern and the continuation bytes. 0xED 0xA0 0x80 counts as a
  // sequence of 3 although it encodes the surrogate D800.
  const auto lead = static_cast<unsigned char>(native[i]);
  const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || i + length > native.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((static_cast<unsigned char>(native[i + k]) & 0xC0) != 0x80) return 0;
  }
  return length;
}

unsigned long CodePointOf(const std::string& native, size_t i, size_t length) {
  // The mask keeps the lead byte's payload bits, 0x0F for three bytes. ED 95 9C gives 0xD, then
  // 0x355, then 0xD55C.
  unsigned long code = static_cast<unsigned char>(native[i]) & (0x7Fu >> length);
  if (length == 1) return code;
  for (size_t k = 1; k < length; ++k) code = (code << 6) | (static_cast<unsigned char>(native[i + k]) & 0x3Fu);
  return code;
}

// Writes code without checking it; the caller must have ruled out surrogates and values above
// 0x10FFFF.
void AppendUtf8(unsigned long code, std::string& out) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Digits are upper case without leading zeros, as the reader in DisplayTextToUtf8 accepts no lower
// case. The do loop gives zero one digit.
void AppendMark(unsigned long code, std::string& out) {
  static const char kHex[] = "0123456789ABCDEF";
  out += kMark;
  std::string digits;
  do {
    digits.insert(digits.begin(), kHex[code & 0xF]);
    code >>= 4;
  } while (code != 0);
  out += digits;
  out += kMarkEnd;
}
}  // namespace

CString NativeNameForDisplay(const std::string& native) {
  std::string text;
  std::string cp932;
  for (size_t i = 0; i < native.size();) {
    const size_t length = Utf8SequenceLength(native, i);
    if (length == 0) {
      AppendMark(kReplacement, text);
      // Skipping a single byte lets the next round find a valid sequence right behind the stray
      // one.
      ++i;
      continue;
    }
    if (Utf8ToCp932(native.substr(i, length), cp932)) {
      text += cp932;
    } else {
      AppendMark(CodePointOf(native, i, length), text);
    }
    i += length;
  }
  return CString(std::move(text));
}

// On false, utf8 may hold the pieces converted so far, so the caller must not use it.
bool DisplayTextToUtf8(const CString& text, std::string& utf8) {
  const std::string& s = text.Str();
  if (s.find(kMark) == std::string::npos) return Cp932ToUtf8(s, utf8);
  utf8.clear();
  std::string piece;
  size_t start = 0;
  while (start < s.size()) {
    const size_t mark = s.find(kMark, start);
    if (!Cp932ToUtf8(s.substr(start, mark == std::string::npos ? std::string::npos : mark - start), piece)) return false;
    utf8 += piece;
    if (mark == std::string::npos) break;
    const size_t end = s.find(kMarkEnd, mark + 1);
    // A mark needs one to six digits, which also keeps code below 0x1000000.
    if (end == std::string::npos || end == mark + 1 || end - mark - 1 > 6) return false;
    unsigned long code = 0;
    for (size_t k = mark + 1; k < end; ++k) {
      const char c = s[k];
      const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (digit < 0) return false;
      code = code * 16 + static_cast<unsigned long>(digit);
    }
    // A mark can carry a value that is no character, as NativeNameForDisplay takes it from the
    // bits alone; it shows as U+FFFD.
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = kReplacement;
    AppendUtf8(code, utf8);
    start = end + 1;
  }
  return true;
}

std::string DisplayTextToUtf8Or(const CString& text, const char* replacement) {
  std::string utf8;
  if (DisplayTextToUtf8(text, utf8)) return utf8;
  // Character by character, so that one bad byte spoils no more.
  utf8.clear();
  const int n = text.GetLength();
  for (int i = 0; i < n;) {
    const int length = MbcsCharLength(text.GetString(), i, n);
    std::string piece;
    utf8 += Cp932ToUtf8(text.Str().substr(static_cast<size_t>(i), static_cast<size_t>(length)), piece) ? piece
                                                                                                       : replacement;
    i += length;
  }
  return utf8;
}
