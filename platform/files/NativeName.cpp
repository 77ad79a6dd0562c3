/*
 * Converts names and display text between Shift-JIS and UTF-8, carrying what does not survive that
 * round trip in 0xFF marks. Every conversion goes through Convert, whose iconv state is kept per
 * thread. FromNativeName tries the whole name first and falls back to single characters, writing
 * marks where needed. ToNativeName goes the other way: EachPiece splits the text at its marks,
 * MarkAt decodes them, and a marked result must convert back to the same text. The display
 * functions share that splitting without the final check.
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

// One converter of each direction per thread, opened when first needed:
// a name is converted a character at a time where it holds one Shift-JIS
// cannot.
class CConverter {
 public:
  CConverter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
  ~CConverter() {
    if (IsOpen()) iconv_close(m_cd);
  }
  CConverter(const CConverter&) = delete;
  CConverter& operator=(const CConverter&) = delete;
  bool IsOpen() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
  // Back to the initial state, whatever the last conversion left.
  iconv_t Reset() {
    iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
    return m_cd;
  }

 private:
  iconv_t m_cd;
};

bool Convert(bool toUtf8, const std::string& input, std::string& output) {
  // input and output must be different strings, since output is cleared before input is read; a
  // failed conversion leaves it empty.
  output.clear();
  if (IsAscii(input)) {  // the common case needs no converter
    output = input;
    return true;
  }
  thread_local CConverter toUtf8Converter("UTF-8", "CP932");
  thread_local CConverter toCp932Converter("CP932", "UTF-8");
  CConverter& converter = toUtf8 ? toUtf8Converter : toCp932Converter;
  // Without a converter each non-ASCII conversion on this thread fails, and FromNativeName then
  // writes such characters as marks.
  if (!converter.IsOpen()) return false;
  iconv_t cd = converter.Reset();
  // Only a first guess: 100 half-width katakana, one byte each in CP932 and three in UTF-8, need
  // 300 bytes but get 216, so the loop doubles the buffer to 432.
  std::string result(input.size() * 2 + 16, '\0');
  char* in = const_cast<char*>(input.data());
  size_t inLeft = input.size();
  char* out = result.data();
  size_t outLeft = result.size();
  bool ok = true;
  while (inLeft > 0) {
    // iconv moves in and out past what it has converted, so after E2BIG the next call resumes
    // there. Any other error fails the whole text.
    if (iconv(cd, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1)) continue;
    if (errno != E2BIG) {
      ok = false;
      break;
    }
    // Kept as an offset because resize may move the buffer and leave out dangling.
    const size_t used = static_cast<size_t>(out - result.data());
    result.resize(result.size() * 2);
    out = result.data() + used;
    outLeft = result.size() - used;
  }
  if (!ok) return false;
  result.resize(static_cast<size_t>(out - result.data()));
  output = std::move(result);
  return true;
}
}  // namespace

bool Cp932ToUtf8(const std::string& cp932, std::string& utf8) { return Convert(true, cp932, utf8); }

bool Utf8ToCp932(const std::string& utf8, std::string& cp932) { return Convert(false, utf8, cp932); }

namespace {
constexpr char kMark = '\xFF';
constexpr char kMarkEnd = ';';
constexpr char kStrayByte = '%';
constexpr unsigned long kReplacement = 0xFFFD;
const char kHex[] = "0123456789ABCDEF";

// The length of the UTF-8 character at native[i], or 0 when the bytes
// there start none: a broken sequence, an overlong form, a surrogate or a
// code point above U+10FFFF is stray bytes.
size_t Utf8CharacterLength(const std::string& native, size_t i, unsigned long& code) {
  const auto lead = static_cast<unsigned char>(native[i]);
  const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || i + length > native.size()) return 0;
  code = lead & (0x7Fu >> length);
  if (length == 1) return 1;
  for (size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(native[i + k]);
    if ((next & 0xC0) != 0x80) return 0;
    // For ED 95 9C, code starts as 0xD, becomes 0x355, then 0xD55C.
    code = (code << 6) | (next & 0x3Fu);
  }
  static const unsigned long kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  // kSmallest is indexed by length: C1 81 decodes to 0x41, below 0x80, and is refused. AppendUtf8
  // writes the shortest form, so a mark holding the code point could not bring those two bytes
  // back.
  if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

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

void AppendMark(unsigned long code, std::string& out) {
  out += kMark;
  std::string digits;
  // Digits come out lowest first, hence the insertion at the front; without leading zeros each
  // code point has one spelling.
  do {
    digits.insert(digits.begin(), kHex[code & 0xF]);
    code >>= 4;
  } while (code != 0);
  out += digits;
  out += kMarkEnd;
}

void AppendStrayByte(unsigned char byte, std::string& out) {
  out += kMark;
  out += kStrayByte;
  out += kHex[byte >> 4];
  out += kHex[byte & 0xF];
  out += kMarkEnd;
}

int HexDigit(char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1; }

// Reads a mark at s[at]: its length, or 0 when none starts there.
size_t MarkAt(const std::string& s, size_t at, NativeMark& mark) {
  if (at >= s.size() || s[at] != kMark) return 0;
  const size_t end = s.find(kMarkEnd, at + 1);
  // Six digits are enough for 10FFFF and keep code far from overflow.
  if (end == std::string::npos || end == at + 1 || end - at - 1 > 6) return 0;
  const bool stray = s[at + 1] == kStrayByte;
  // A stray mark has exactly two digits: with 0xFF at 0, the ';' is at 4 and the length is 5.
  if (stray && end != at + 4) return 0;
  unsigned long code = 0;
  for (size_t k = at + (stray ? 2 : 1); k < end; ++k) {
    const int digit = HexDigit(s[k]);
    if (digit < 0) return 0;
    code = code * 16 + static_cast<unsigned long>(digit);
  }
  mark.native.clear();
  if (stray) {
    // ASCII bytes always start a character of their own.
    if (code < 0x80) return 0;
    mark.character = kReplacement;
    mark.native += static_cast<char>(code);
  } else {
    if (code < 0x80 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    mark.character = code;
    AppendUtf8(code, mark.native);
  }
  mark.length = static_cast<int>(end - at + 1);
  return end - at + 1;
}

// Converts text piece by piece: the Shift-JIS between marks through
// convert, each mark through onMark.
template <typename Convert, typename OnMark>
bool EachPiece(const std::string& s, std::string& out, Convert convert, OnMark onMark) {
  out.clear();
  std::string piece;
  size_t start = 0;
  while (start < s.size()) {
    // 0xFF is neither a lead nor a trail byte in CP932, so this search cannot hit the middle of a
    // character. With 'A', the mark for U+D55C and 'B', the mark is at 1 and 6 bytes long, and the
    // next piece starts at 7.
    const size_t mark = s.find(kMark, start);
    if (!convert(s.substr(start, mark == std::string::npos ? std::string::npos : mark - start), piece)) return false;
    out += piece;
    if (mark == std::string::npos) break;
    NativeMark read;
    const size_t length = MarkAt(s, mark, read);
    if (length == 0) return false;
    onMark(read, out);
    start = mark + length;
  }
  return true;
}
}  // namespace

bool ToNativeName(const CString& name, std::string& native) {
  const std::string& s = name.Str();
  if (s.find(kMark) == std::string::npos) return Cp932ToUtf8(s, native);
  if (!EachPiece(s, native, Cp932ToUtf8, [](const NativeMark& mark, std::string& out) { out += mark.native; })) {
    return false;
  }
  // Only the spelling FromNativeName gives: "\xFF" "41;" for 'A', or two
  // stray marks that make one character, would be a second name for a
  // file.
  return FromNativeName(native) == name;
}

std::string ToNativeName(const CString& name) {
  std::string native;
  if (!ToNativeName(name, native)) CFileException::Throw(CFileException::badPath, name, EILSEQ);
  return native;
}

CString FromNativeName(const std::string& native) {
  std::string cp932;
  std::string back;
  // Converting back is needed because iconv can succeed and still change a character; only an
  // exact return lets the whole name go without marks.
  if (Utf8ToCp932(native, cp932) && Cp932ToUtf8(cp932, back) && back == native) return CString(std::move(cp932));
  std::string text;
  for (size_t i = 0; i < native.size();) {
    unsigned long code = 0;
    const size_t length = Utf8CharacterLength(native, i, code);
    // Only one byte is given up, since the next may start a character: in E3 41 the E3 becomes a
    // stray mark and 41 stays 'A'.
    if (length == 0) {
      AppendStrayByte(static_cast<unsigned char>(native[i]), text);
      ++i;
      continue;
    }
    const std::string character = native.substr(i, length);
    // Only a character that comes back as itself is written in Shift-JIS.
    if (Utf8ToCp932(character, cp932) && Cp932ToUtf8(cp932, back) && back == character) {
      text += cp932;
    } else {
      AppendMark(code, text);
    }
    i += length;
  }
  return CString(std::move(text));
}

bool ReadNativeMark(const CString& text, int i, NativeMark& mark) {
  // A negative i is refused before the cast would turn it into a huge index. mark is meaningful
  // only when this returns true.
  return i >= 0 && MarkAt(text.Str(), static_cast<size_t>(i), mark) != 0;
}

bool DisplayTextToUtf8(const CString& text, std::string& utf8) {
  const std::string& s = text.Str();
  if (s.find(kMark) == std::string::npos) return Cp932ToUtf8(s, utf8);
  // Unlike ToNativeName, this accepts a mark FromNativeName would not write, and shows its
  // character.
  return EachPiece(s, utf8, Cp932ToUtf8,
                   [](const NativeMark& mark, std::string& out) { AppendUtf8(mark.character, out); });
}

std::string DisplayTextToUtf8Or(const CString& text, const char* replacement) {
  std::string utf8;
  // A failed attempt can leave converted pieces in utf8, hence the fresh start below.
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
