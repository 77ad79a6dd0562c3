// Shift-JIS (code page 932) character helpers. A lead byte starts a
// two-byte character whose trail byte may look like any ASCII character,
// including the path separator and the dot, so every search walks the text
// character by character.
#pragma once

#include "platform/base/Types.h"

inline bool IsMbcsLeadByte(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Length in bytes of the character starting at s[i] in a string of length n:
// 2 for a lead byte followed by a trail, else 1.
inline int MbcsCharLength(const char* s, int i, int n) {
  return (IsMbcsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < n) ? 2 : 1;
}

// Position of the first single-byte character ch at or after start, or -1.
int MbcsFindChar(const char* s, int n, char ch, int start = 0);
// Position of the last single-byte character ch, or -1.
int MbcsReverseFindChar(const char* s, int n, char ch);
// Position of the first occurrence of sub starting on a character boundary
// at or after start, or -1.
int MbcsFindString(const char* s, int n, const char* sub, int subLength, int start = 0);
// Folds single-byte ASCII letters in place; trail bytes are left alone.
void MbcsMakeLower(char* s, int n);
void MbcsMakeUpper(char* s, int n);
// strcmp-like comparison with ASCII letters folded to lower case.
int MbcsCompareNoCase(const char* a, int na, const char* b, int nb);
