// Text between the system's Shift-JIS strings and the terminal's UTF-8.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/CString.h"

class CHeadlessHost;

// The text as UTF-8; a byte that is not Shift-JIS shows as '?'.
std::string ToTerminal(const CString& text);
// Writes the text and a line end.
void PrintLine(std::FILE* stream, const CString& text);
// The Shift-JIS form of a name given on the command line (NativeName.h:
// every name has one).
CString PathFromArgument(const std::string& argument);

// The columns a terminal gives text: two for a wide character (CJK, a
// Shift-JIS double-byte one), none for a combining one, one otherwise.
int DisplayColumns(const std::string& utf8);
// The longest start of utf8 that takes at most columns columns, cut between
// characters.
std::string CutToColumns(const std::string& utf8, int columns);
// The width of the terminal on standard error, or 0 when it is none.
int StandardErrorColumns();

// A one-line display of the count and the current file on standard error,
// rewritten in place; cleared when it goes. The line is cut to the
// terminal's width so that it never wraps; when the terminal has become
// narrower than the line last drawn, the rows that line now wraps over
// (a terminal re-wraps its lines on a resize) are cleared with it.
class CProgressLine {
 public:
  explicit CProgressLine(bool shown, std::FILE* stream = stderr, std::function<int()> columns = StandardErrorColumns)
      : m_shown(shown), m_stream(stream), m_columns(std::move(columns)) {}
  ~CProgressLine() { Clear(); }
  CProgressLine(const CProgressLine&) = delete;
  CProgressLine& operator=(const CProgressLine&) = delete;
  void Show(int row, int count, const CString& name);
  // A run's line: the rows finished plus one and the names being made
  // (RunProgressText), cut to the width, then the pictures finished per
  // second and, from two seconds into the run, the time left at that rate.
  // The run's clock starts with the first call; now gives milliseconds
  // (the tick counter unless a test says otherwise).
  void ShowRun(int finished, int count, const std::vector<CString>& making);
  void SetClock(std::function<unsigned long long()> now) { m_now = std::move(now); }
  void Clear();

 private:
  // Draws text, cut to the terminal's width.
  void Draw(std::string text);

  bool m_shown;
  std::FILE* m_stream;
  std::function<int()> m_columns;
  bool m_visible = false;
  int m_drawnColumns = 0;  // of the line on the screen
  std::function<unsigned long long()> m_now;
  bool m_started = false;
  unsigned long long m_start = 0;  // of the run, in milliseconds
};

// "3.2 pictures/s, 0:11 left": finished rows of count after elapsed
// milliseconds; the time left only from two seconds on and once a row is
// finished; empty before the first.
std::string RunRateText(int finished, int count, unsigned long long elapsed);

// Prints every box the host shows to standard error, on a line of its own
// above the progress line when one is given; the questions only while they
// are shown (ShowQuestions).
// While *rowFile names a picture, each box's line starts with it (unless
// the box's text does).
void ShowBoxesOnStandardError(CHeadlessHost& host, CProgressLine* progress = nullptr,
                              const CString* rowFile = nullptr);
// Whether the boxes that ask (any but an OK box) are printed; not in a quiet
// run whose questions --yes answers. On until set.
void ShowQuestions(bool shown);

// The failures the host has shown so far: the boxes with an OK button
// alone. A question answered Yes lets the work go on; what a No stops shows
// its own failure or leaves its row unwritten.
size_t FailuresShown(const CHeadlessHost& host);
