// Where the running program lies, for the files it finds relative to
// itself (its manual, its message catalogs).
#pragma once

#include <string>

// The folder of the running program ("" when it cannot be read).
std::string RunningProgramFolder();
// Whether a and b name the same existing folder.
bool SameFolder(const std::string& a, const std::string& b);
