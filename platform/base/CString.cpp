/*
 * Implements searching, editing, trimming and formatting of a byte string over one std::string.
 * Lengths and positions count bytes, while the loops that test single characters advance by
 * MbcsCharLength, so the second byte of a double-byte character is not mistaken for a character of
 * its own. Several short forms delegate: Left and Right go through Mid, Trim through its two
 * halves, and Format and AppendFormat through FormatV. GetBuffer opens the bytes to outside
 * writing, and ReleaseBuffer then settles the length.
 */
#include "platform/base/CString.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/base/Mbcs.h"
#include "platform/base/StringTable.h"

namespace {
// strchr also matches the terminator of the set, so a zero byte in the text has to be ruled out
// first.
bool InSet(const char* charSet, char ch) { return ch != '\0' && std::strchr(charSet, ch) != nullptr; }
bool IsSpace(char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\v' || ch == '\f'; }
}  // namespace

// strcmp stops at the first zero byte, so text behind an embedded zero does not count here,
// whereas operator== compares the full lengths.
int CString::Compare(const char* other) const { return std::strcmp(m_text.c_str(), other ? other : ""); }

int CString::CompareNoCase(const char* other) const {
  other = other ? other : "";
  return MbcsCompareNoCase(m_text.data(), GetLength(), other, static_cast<int>(std::strlen(other)));
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

// Out-of-range arguments are clipped, not refused: on "abcde", Mid(3, 10) gives "de" and Mid(5, 1)
// an empty string. The cut is made at byte offsets and does not look for character boundaries.
CString CString::Mid(int first, int count) const {
  first = std::max(first, 0);
  count = std::max(count, 0);
  if (first >= GetLength()) return CString();
  count = std::min(count, GetLength() - first);
  return CString(m_text.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::Left(int count) const { return Mid(0, count); }

CString CString::Right(int count) const {
  // Clamping first keeps the start below from going negative, so a count beyond the length returns
  // the whole text.
  count = std::clamp(count, 0, GetLength());
  return Mid(GetLength() - count, count);
}

CString& CString::MakeLower() {
  MbcsMakeLower(m_text.data(), GetLength());
  return *this;
}

CString& CString::MakeUpper() {
  MbcsMakeUpper(m_text.data(), GetLength());
  return *this;
}

int CString::Find(char ch, int start) const { return MbcsFindChar(m_text.data(), GetLength(), ch, start); }

int CString::Find(const char* sub, int start) const {
  sub = sub ? sub : "";
  if (start > GetLength()) return -1;
  return MbcsFindString(m_text.data(), GetLength(), sub, static_cast<int>(std::strlen(sub)), std::max(start, 0));
}

int CString::ReverseFind(char ch) const { return MbcsReverseFindChar(m_text.data(), GetLength(), ch); }

int CString::FindOneOf(const char* charSet) const {
  const int n = GetLength();
  for (int i = 0; i < n;) {
    const int len = MbcsCharLength(m_text.data(), i, n);
    if (len == 1 && InSet(charSet, m_text[static_cast<size_t>(i)])) return i;
    i += len;
  }
  return -1;
}

// One byte replaces one byte, so the length n taken before the loop stays valid.
int CString::Replace(char oldChar, char newChar) {
  int count = 0;
  const int n = GetLength();
  for (int i = 0; i < n;) {
    const int len = MbcsCharLength(m_text.data(), i, n);
    if (len == 1 && m_text[static_cast<size_t>(i)] == oldChar) {
      m_text[static_cast<size_t>(i)] = newChar;
      ++count;
    }
    i += len;
  }
  return count;
}

// Builds the result beside the original and searches only the original, so inserted text is not
// matched again: replacing "a" with "aa" in "aba" gives "aabaa" and returns 2.
int CString::Replace(const char* oldText, const char* newText) {
  const int oldLength = oldText ? static_cast<int>(std::strlen(oldText)) : 0;
  // An empty search text would leave pos where it is after a hit, so it is turned away here.
  if (oldLength == 0) return 0;
  const std::string replacement = newText ? newText : "";
  std::string result;
  int count = 0;
  int pos = 0;
  for (;;) {
    const int hit = MbcsFindString(m_text.data(), GetLength(), oldText, oldLength, pos);
    if (hit < 0) break;
    result.append(m_text, static_cast<size_t>(pos), static_cast<size_t>(hit - pos));
    result += replacement;
    pos = hit + oldLength;
    ++count;
  }
  if (count == 0) return 0;
  result.append(m_text, static_cast<size_t>(pos), std::string::npos);
  m_text = std::move(result);
  return count;
}

// The temporary CString lives until the full call returns, so its pointer stays valid throughout
// Insert.
int CString::Insert(int index, char ch) { return Insert(index, CString(ch).GetString()); }

int CString::Insert(int index, const char* text) {
  index = std::clamp(index, 0, GetLength());
  m_text.insert(static_cast<size_t>(index), text ? text : "");
  return GetLength();
}

int CString::Delete(int index, int count) {
  index = std::max(index, 0);
  if (count > 0 && index < GetLength()) {
    // Limiting count to the bytes that remain avoids adding index and count, which could overflow
    // for a very large count.
    m_text.erase(static_cast<size_t>(index), static_cast<size_t>(std::min(count, GetLength() - index)));
  }
  return GetLength();
}

// Whole characters are copied to kept, so a double-byte character whose second byte equals ch
// survives intact.
int CString::Remove(char ch) {
  int removed = 0;
  std::string kept;
  const int n = GetLength();
  for (int i = 0; i < n;) {
    const int len = MbcsCharLength(m_text.data(), i, n);
    if (len == 1 && m_text[static_cast<size_t>(i)] == ch) {
      ++removed;
    } else {
      kept.append(m_text, static_cast<size_t>(i), static_cast<size_t>(len));
    }
    i += len;
  }
  m_text = std::move(kept);
  return removed;
}

CString& CString::Trim() { return TrimRight().TrimLeft(); }

CString& CString::TrimLeft() {
  // Starting at a character boundary and passing only single-byte spaces, the scan stops before it
  // could enter a double-byte character.
  size_t i = 0;
  while (i < m_text.size() && IsSpace(m_text[i])) ++i;
  m_text.erase(0, i);
  return *this;
}

CString& CString::TrimRight() {
  // Walk forward so that a trail byte equal to a space never ends the text.
  const int n = GetLength();
  // keep is the end of the last character that is not a space. For " a b  " it moves to 2, then to
  // 4, and the two closing spaces are cut.
  int keep = 0;
  for (int i = 0; i < n;) {
    const int len = MbcsCharLength(m_text.data(), i, n);
    if (!(len == 1 && IsSpace(m_text[static_cast<size_t>(i)]))) keep = i + len;
    i += len;
  }
  m_text.resize(static_cast<size_t>(keep));
  return *this;
}

CString& CString::Trim(const char* charSet) { return TrimRight(charSet).TrimLeft(charSet); }

CString& CString::TrimLeft(const char* charSet) {
  const int n = GetLength();
  int i = 0;
  while (i < n && MbcsCharLength(m_text.data(), i, n) == 1 && InSet(charSet, m_text[static_cast<size_t>(i)])) ++i;
  m_text.erase(0, static_cast<size_t>(i));
  return *this;
}

CString& CString::TrimRight(const char* charSet) {
  const int n = GetLength();
  // As in the overload for spaces, keep marks the end of the last character to stay; it remains 0
  // when every character is in the set, which empties the text.
  int keep = 0;
  for (int i = 0; i < n;) {
    const int len = MbcsCharLength(m_text.data(), i, n);
    if (!(len == 1 && InSet(charSet, m_text[static_cast<size_t>(i)]))) keep = i + len;
    i += len;
  }
  m_text.resize(static_cast<size_t>(keep));
  return *this;
}

void CString::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
}

void CString::FormatV(const char* format, va_list args) {
  // Measuring consumes an argument list, so it works on a copy and leaves args for the real
  // formatting.
  va_list copy;
  va_copy(copy, args);
  const int needed = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (needed < 0) {
    m_text.clear();
    return;
  }
  // The extra byte is for the terminator vsnprintf writes; it is not taken into m_text. The text
  // is replaced only after formatting, so an argument may point into this same string.
  std::vector<char> buffer(static_cast<size_t>(needed) + 1);
  std::vsnprintf(buffer.data(), buffer.size(), format, args);
  m_text.assign(buffer.data(), static_cast<size_t>(needed));
}

void CString::AppendFormat(const char* format, ...) {
  // Formatting into a separate string keeps the present text in place until the tail is complete.
  CString tail;
  va_list args;
  va_start(args, format);
  tail.FormatV(format, args);
  va_end(args);
  m_text += tail.m_text;
}

char* CString::GetBuffer(int minLength) {
  // Grows the text with zero bytes and never shortens it. The length stays enlarged until
  // ReleaseBuffer is called.
  if (minLength > GetLength()) m_text.resize(static_cast<size_t>(minLength));
  return m_text.data();
}

void CString::ReleaseBuffer(int newLength) {
  // A negative length means up to the first zero byte, so text with embedded zeros needs its
  // length passed explicitly. A length beyond the current one is cut back to it below.
  if (newLength < 0) newLength = static_cast<int>(std::strlen(m_text.c_str()));
  m_text.resize(static_cast<size_t>(std::min(newLength, GetLength())));
}

// Unlike GetBuffer, this also shortens: the text becomes exactly length bytes, with zeros filling
// any growth.
char* CString::GetBufferSetLength(int length) {
  m_text.resize(static_cast<size_t>(std::max(length, 0)));
  return m_text.data();
}

BOOL CString::LoadString(UINT id) {
  const char* text = AfxFindString(id);
  if (!text) return FALSE;
  m_text = text;
  return TRUE;
}
