// Conversion between the system's Shift-JIS names and the UTF-8 names of the
// native file system. This and the Qt host are the only places where text
// changes encoding.
#pragma once

#include <string>

#include "platform/base/CString.h"

// Converts bytes between CP932 and UTF-8; false when the input holds a
// sequence that the other side cannot represent.
PX_DLL_EXPORT bool Cp932ToUtf8(const std::string& cp932, std::string& utf8);
PX_DLL_EXPORT bool Utf8ToCp932(const std::string& utf8, std::string& cp932);

// The native (UTF-8) form of a name; throws CFileException(badPath) naming
// the file when the bytes are not valid Shift-JIS.
PX_DLL_EXPORT std::string ToNativeName(const CString& name);
// The Shift-JIS form of a native name; throws CFileException(badPath) with
// the name in it when Shift-JIS cannot hold one of its characters.
PX_DLL_EXPORT CString FromNativeName(const std::string& native);

// A native name for a message, as Shift-JIS text: each character that
// Shift-JIS cannot hold (and each stray byte, as U+FFFD) is carried in a
// mark that no Shift-JIS text holds (a 0xFF byte, the code point in hex,
// ';'), so that a file really named "<U+D55C>.jpg" still reads as named.
// The hosts show the marked characters as they are (DisplayTextToUtf8);
// the text is not a path: ToNativeName refuses it.
PX_DLL_EXPORT CString NativeNameForDisplay(const std::string& native);
// A text to show, as UTF-8: the Shift-JIS converted and the characters
// NativeNameForDisplay marked restored; false when a byte is neither.
PX_DLL_EXPORT bool DisplayTextToUtf8(const CString& text, std::string& utf8);
// The same for showing, never failing: where the whole text does not
// convert, each character that is not valid Shift-JIS becomes replacement
// and the others convert.
PX_DLL_EXPORT std::string DisplayTextToUtf8Or(const CString& text, const char* replacement);
