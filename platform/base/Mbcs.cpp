/*
 * Searches, folds and compares Shift-JIS text by stepping over whole characters with
 * MbcsCharLength, so a trail byte is not mistaken for an ASCII character. Positions and lengths
 * are in bytes, and the texts need no terminator because each length is passed in.
 */
#include "platform/base/Mbcs.h"

#include <cstring>

int MbcsFindChar(const char* s, int n, char ch, int start) {
  // The walk begins at 0 even when start is larger, because start might fall on a trail byte;
  // start only filters the matches.
  for (int i = 0; i < n;) {
    const int len = MbcsCharLength(s, i, n);
    if (len == 1 && i >= start && s[i] == ch) return i;
    i += len;
  }
  return -1;
}

int MbcsReverseFindChar(const char* s, int n, char ch) {
  // Walks forwards and keeps the latest match, since a byte met from the end cannot be told apart
  // as trail or single.
  int found = -1;
  for (int i = 0; i < n;) {
    const int len = MbcsCharLength(s, i, n);
    if (len == 1 && s[i] == ch) found = i;
    i += len;
  }
  return found;
}

int MbcsFindString(const char* s, int n, const char* sub, int subLength, int start) {
  if (subLength == 0) return start <= n ? start : -1;
  for (int i = 0; i + subLength <= n;) {
    if (i >= start && std::memcmp(s + i, sub, subLength) == 0) return i;
    i += MbcsCharLength(s, i, n);
  }
  return -1;
}

namespace {
template <typename Fold>
void FoldAscii(char* s, int n, Fold fold) {
  for (int i = 0; i < n;) {
    const int len = MbcsCharLength(s, i, n);
    if (len == 1) s[i] = fold(s[i]);
    i += len;
  }
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
}  // namespace

void MbcsMakeLower(char* s, int n) { FoldAscii(s, n, LowerAscii); }
void MbcsMakeUpper(char* s, int n) { FoldAscii(s, n, UpperAscii); }

int MbcsCompareNoCase(const char* a, int na, const char* b, int nb) {
  int i = 0;
  int j = 0;
  while (i < na && j < nb) {
    const int la = MbcsCharLength(a, i, na);
    const int lb = MbcsCharLength(b, j, nb);
    // The shorter character is padded with 0, and the first differing byte decides: "A" folds to
    // 0x61 and sorts before a lead byte 0x82.
    for (int k = 0; k < la || k < lb; ++k) {
      // A single-byte character folds; a double-byte one compares raw.
      unsigned char ca = k < la ? static_cast<unsigned char>(la == 1 ? LowerAscii(a[i]) : a[i + k]) : 0;
      unsigned char cb = k < lb ? static_cast<unsigned char>(lb == 1 ? LowerAscii(b[j]) : b[j + k]) : 0;
      if (ca != cb) return ca < cb ? -1 : 1;
    }
    i += la;
    j += lb;
  }
  if (i < na) return 1;
  if (j < nb) return -1;
  return 0;
}
