// Texts written as JSON: the catalog's data file and the command line's
// report lines.
#pragma once

#include <string>

// UTF-8 as a JSON string, quotes around it: the quote, the backslash and
// the control characters escaped, every other byte as it is.
std::string JsonQuoted(const std::string& utf8);
