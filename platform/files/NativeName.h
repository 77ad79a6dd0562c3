// Conversion between the system's Shift-JIS names and the UTF-8 names of the
// native file system. This and the Qt host are the only places where text
// changes encoding.
//
// Every native name has a Shift-JIS form and comes back from it unchanged.
// A character that Shift-JIS cannot hold, or that it would give back as
// another character (U+301C WAVE DASH comes back as U+FF5E, U+00A5 as the
// backslash), is carried in a mark no Shift-JIS text holds: a 0xFF byte,
// the code point in upper-case hex, ';' ("\xFF" "D55C;" for U+D55C). A byte
// that starts no UTF-8 character is carried as 0xFF, '%', its two hex
// digits, ';' ("\xFF" "%E9;"), so that such a name names its own file and
// no other. A marked text is a path like any other.
#pragma once

#include <string>

#include "platform/base/CString.h"

// Converts bytes between CP932 and UTF-8; false when the input holds a
// sequence that the other side cannot represent. No marks.
PX_DLL_EXPORT bool Cp932ToUtf8(const std::string& cp932, std::string& utf8);
PX_DLL_EXPORT bool Utf8ToCp932(const std::string& utf8, std::string& cp932);

// The native (UTF-8) form of a Shift-JIS name, marks turned back into the
// characters and bytes they carry; false when the bytes are not Shift-JIS,
// or a mark is broken or not the one FromNativeName writes (so that two
// marked texts never name one file).
PX_DLL_EXPORT bool ToNativeName(const CString& name, std::string& native);
// The same; throws CFileException(badPath) naming the file instead.
PX_DLL_EXPORT std::string ToNativeName(const CString& name);
// The Shift-JIS form of a native name, with the marks above. Never fails.
PX_DLL_EXPORT CString FromNativeName(const std::string& native);

// One mark of a marked text.
struct NativeMark {
  int length = 0;                // in the text, 0xFF and ';' included
  unsigned long character = 0;   // the code point; U+FFFD for a stray byte
  std::string native;            // the bytes it stands for in the native name
};
// Reads the mark that starts at text[i]; false when none does.
PX_DLL_EXPORT bool ReadNativeMark(const CString& text, int i, NativeMark& mark);

// A text to show, as UTF-8: the Shift-JIS converted and the marked
// characters restored (a stray byte shows as U+FFFD); false when a byte is
// neither.
PX_DLL_EXPORT bool DisplayTextToUtf8(const CString& text, std::string& utf8);
// The same for showing, never failing: where the whole text does not
// convert, each character that is not valid Shift-JIS becomes replacement
// and the others convert.
PX_DLL_EXPORT std::string DisplayTextToUtf8Or(const CString& text, const char* replacement);
