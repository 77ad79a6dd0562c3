// Where the program's help manual is: beside the installed program, or in
// the source tree for the program of the build tree.
#pragma once

#include <string>

#include "platform/files/ProgramFolder.h"

// The manual's first page (a native path) for a program in programFolder:
// the installed manual at the documentation folder that the build gives
// relative to the programs' folder, else, when programFolder is the build
// tree's own program folder, the source tree's manual; "" when neither is
// a regular file.
std::string FindHelpManual(const std::string& programFolder);
// Where the installed manual would be for a program in programFolder.
std::string InstalledHelpManual(const std::string& programFolder);
