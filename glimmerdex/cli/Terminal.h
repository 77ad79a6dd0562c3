// Text between the system's Shift-JIS strings and the terminal's UTF-8.
#pragma once

#include <cstddef>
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

// A one-line display of the count and the current file on standard error,
// rewritten in place; cleared when it goes.
class CProgressLine {
 public:
  explicit CProgressLine(bool shown) : m_shown(shown) {}
  ~CProgressLine() { Clear(); }
  CProgressLine(const CProgressLine&) = delete;
  CProgressLine& operator=(const CProgressLine&) = delete;
  void Show(int row, int count, const CString& name);
  void Clear();

 private:
  bool m_shown;
  bool m_visible = false;
};

// Prints every box the host shows to standard error, on a line of its own
// above the progress line when one is given.
void ShowBoxesOnStandardError(CHeadlessHost& host, CProgressLine* progress = nullptr);

// The failures the host has shown so far: the boxes with an OK button
// alone. A question answered Yes lets the work go on; what a No stops shows
// its own failure or leaves its row unwritten.
size_t FailuresShown(const CHeadlessHost& host);
