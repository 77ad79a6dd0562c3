// The escape that keeps any name on one line of a text file (the catalog's
// manifest, a saved file list): '%', every control byte and DEL become %XX
// (upper-case hex); everything else stays as it is. Control bytes never
// occur inside a Shift-JIS double-byte character or a UTF-8 sequence, so
// the bytes are escaped one by one whatever the text's encoding.
#pragma once

#include <string>

namespace LineEscape {

std::string Escaped(const std::string& bytes);
// The bytes back; a '%' not followed by two hex digits stays as it is.
std::string Unescaped(const std::string& field);

}  // namespace LineEscape
