/*
 * Escaped and Unescaped are inverses: what the first writes, the second turns back into the same
 * bytes.
 */
#include "glimmerdex/engine/LineEscape.h"

namespace {
// '%' must be escaped too, or a name holding "%41" would come back as "A".
bool NeedsEscape(unsigned char c) { return c == '%' || c < 0x20 || c == 0x7F; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}
}  // namespace

namespace LineEscape {

std::string Escaped(const std::string& bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size());
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (NeedsEscape(c)) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

std::string Unescaped(const std::string& field) {
  std::string out;
  out.reserve(field.size());
  for (size_t i = 0; i < field.size(); ++i) {
    // Both digits must lie inside the field, so a trailing "%4" is copied as it stands. "%0A"
    // becomes one line feed, and i skips its digits; "%2541" gives "%41", which is not decoded
    // again.
    if (field[i] == '%' && i + 2 < field.size() && HexValue(field[i + 1]) >= 0 && HexValue(field[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(field[i + 1]) * 16 + HexValue(field[i + 2]));
      i += 2;
    } else {
      out += field[i];
    }
  }
  return out;
}

}  // namespace LineEscape
