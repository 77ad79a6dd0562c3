// Text between the system's Shift-JIS strings and the terminal's UTF-8.
#pragma once

#include <cstdio>
#include <string>

#include "platform/base/CString.h"

class CHeadlessHost;

// The text as UTF-8; a byte that is not Shift-JIS shows as '?'.
std::string ToTerminal(const CString& text);
// Writes the text and a line end.
void PrintLine(std::FILE* stream, const CString& text);
// The Shift-JIS form of a name given on the command line; false, after
// saying so on standard error, when Shift-JIS cannot hold it.
bool PathFromArgument(const std::string& argument, CString& path);
// Prints every box the host shows to standard error.
void ShowBoxesOnStandardError(CHeadlessHost& host);
