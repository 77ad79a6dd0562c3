// A byte string in the system's code page (Shift-JIS). It owns its bytes,
// may hold embedded zeros, and converts to a zero-terminated const char*.
// Searches and case folding are multibyte-aware (see Mbcs.h).
#pragma once

#include <cstdarg>
#include <string>

#include "platform/base/Types.h"

class PX_DLL_EXPORT CString {
 public:
  CString() = default;
  CString(const char* text) : m_text(text ? text : "") {}  // NOLINT: implicit by design
  CString(const char* text, int length) : m_text(text, static_cast<size_t>(length)) {}
  CString(char ch, int repeat = 1) : m_text(static_cast<size_t>(repeat > 0 ? repeat : 0), ch) {}
  explicit CString(const std::string& text) : m_text(text) {}
  explicit CString(std::string&& text) : m_text(std::move(text)) {}

  int GetLength() const { return static_cast<int>(m_text.size()); }
  bool IsEmpty() const { return m_text.empty(); }
  void Empty() { m_text.clear(); }

  char GetAt(int index) const { return m_text[static_cast<size_t>(index)]; }
  char operator[](int index) const { return GetAt(index); }
  void SetAt(int index, char ch) { m_text[static_cast<size_t>(index)] = ch; }

  operator const char*() const { return m_text.c_str(); }  // NOLINT: implicit by design
  const char* GetString() const { return m_text.c_str(); }
  const std::string& Str() const { return m_text; }

  CString& operator=(const char* text) {
    m_text = text ? text : "";
    return *this;
  }
  CString& operator+=(const CString& other) {
    m_text += other.m_text;
    return *this;
  }
  CString& operator+=(const char* text) {
    if (text) m_text += text;
    return *this;
  }
  CString& operator+=(char ch) {
    m_text += ch;
    return *this;
  }

  int Compare(const char* other) const;
  int CompareNoCase(const char* other) const;

  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString Left(int count) const;
  CString Right(int count) const;

  CString& MakeLower();
  CString& MakeUpper();

  // Positions are byte offsets; -1 when not found. A single-byte character
  // never matches the trail byte of a double-byte one.
  int Find(char ch, int start = 0) const;
  int Find(const char* sub, int start = 0) const;
  int ReverseFind(char ch) const;
  int FindOneOf(const char* charSet) const;

  int Replace(char oldChar, char newChar);
  int Replace(const char* oldText, const char* newText);
  int Insert(int index, char ch);
  int Insert(int index, const char* text);
  int Delete(int index, int count = 1);
  int Remove(char ch);

  CString& Trim();
  CString& TrimLeft();
  CString& TrimRight();
  CString& Trim(const char* charSet);
  CString& TrimLeft(const char* charSet);
  CString& TrimRight(const char* charSet);

  void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void FormatV(const char* format, va_list args);
  void AppendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // Direct access to the bytes, for C APIs that fill a buffer. The buffer
  // holds at least minLength bytes plus a terminator until ReleaseBuffer.
  char* GetBuffer(int minLength = 0);
  void ReleaseBuffer(int newLength = -1);
  char* GetBufferSetLength(int length);

  // Loads a text of the string table (see StringTable.h); false when the
  // id is not registered, leaving the string unchanged.
  BOOL LoadString(UINT id);

  friend bool operator==(const CString& a, const CString& b) { return a.m_text == b.m_text; }
  friend bool operator==(const CString& a, const char* b) { return a.m_text == (b ? b : ""); }
  friend bool operator==(const char* a, const CString& b) { return b == a; }
  friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
  friend bool operator!=(const CString& a, const char* b) { return !(a == b); }
  friend bool operator!=(const char* a, const CString& b) { return !(b == a); }
  friend bool operator<(const CString& a, const CString& b) { return a.m_text < b.m_text; }

  friend CString operator+(const CString& a, const CString& b) { return CString(a.m_text + b.m_text); }
  friend CString operator+(const CString& a, const char* b) { return CString(a.m_text + (b ? b : "")); }
  friend CString operator+(const char* a, const CString& b) { return CString((a ? a : "") + b.m_text); }
  friend CString operator+(const CString& a, char b) { return CString(a.m_text + b); }
  friend CString operator+(char a, const CString& b) { return CString(a + b.m_text); }

 private:
  std::string m_text;
};
