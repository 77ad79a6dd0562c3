// Small UTF-8 text files that lie beside the pictures (a picture's caption
// file, a folder's album file) and the texts of the program made of their
// lines.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/base/CString.h"

// Reads the first limit bytes of the file at path, a byte order mark left
// out. Only a regular file is opened (the file layer checks the opened
// descriptor). whole, when given, tells whether that was the whole file.
// False when the file cannot be opened or read.
bool ReadUtf8TextHead(const CString& path, std::size_t limit, std::string& text, bool* whole = nullptr);
// The lines of a text split at its line feeds, a carriage return before
// each left out.
std::vector<std::string> Utf8Lines(const std::string& text);
// UTF-8 as a text of the program (FromNativeName: a character Shift-JIS
// cannot hold is kept in a mark, a stray byte as U+FFFD once written),
// control characters as spaces, spaces at either end and trailing NULs
// trimmed.
CString Utf8LineText(std::string text);
