// What the programs print for --version.
#pragma once

#include <string>

// The program's name and version on the first line, then the versions of
// the libraries it runs with, each asked of the library itself: Pixora and
// Utilora, the format libraries, and the toolkit when one is given
// ("Qt 6.4.2").
std::string GxVersionText(const char* program, const std::string& toolkit = std::string());
