/*
 * Writes Shift-JIS text to a UTF-8 terminal and keeps a progress line and the host's boxes from
 * running into each other. The observer set on the host clears the progress line before it prints
 * a box, and the next Show or ShowRun draws the line again. Both go through Draw, which cuts the
 * text by display columns, not bytes, and remembers the width drawn so that a later call can erase
 * it. Whether questions are printed is one flag for the whole process, read anew at each box.
 */
#include "glimmerdex/cli/Terminal.h"

#include <locale.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <wchar.h>

#include <atomic>
#include <cstdio>

#include "glimmerdex/locale/Translation.h"
#include "glimmerdex/engine/RunProgressText.h"
#include "platform/base/Tick.h"
#include "platform/files/NativeName.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/ui/MessageBox.h"

std::string ToTerminal(const CString& text) { return DisplayTextToUtf8Or(text, "?"); }

void PrintLine(std::FILE* stream, const CString& text) {
  const std::string line = ToTerminal(text);
  std::fwrite(line.data(), 1, line.size(), stream);
  std::fputc('\n', stream);
}

CString PathFromArgument(const std::string& argument) { return FromNativeName(argument); }

namespace {
std::atomic<bool> g_questionsShown{true};
}  // namespace

void ShowQuestions(bool shown) { g_questionsShown = shown; }

void ShowBoxesOnStandardError(CHeadlessHost& host, CProgressLine* progress, const CString* rowFile) {
  // progress and rowFile are read at each box, so what they point to must live as long as the
  // observer.
  host.SetObserver([progress, rowFile](const RecordedBox& box) {
    if (!g_questionsShown && (box.flags & MB_TYPEMASK) != MB_OK) return;
    // Cleared first so that the box does not land on the progress line; the flush then brings out
    // paths printed earlier before the message.
    if (progress) progress->Clear();
    std::fflush(stdout);
    const CString line = box.caption + ": " + box.text;
    const bool named = !rowFile || rowFile->IsEmpty() || box.text.Left(rowFile->GetLength()) == *rowFile;
    PrintLine(stderr, named ? line : *rowFile + ": " + line);
  });
}

namespace {
// The code point of the UTF-8 character at utf8[i] and its length in
// bytes (1 with U+FFFD for a byte that starts none).
char32_t NextCharacter(const std::string& utf8, size_t i, size_t& length) {
  const auto lead = static_cast<unsigned char>(utf8[i]);
  length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  // A stray or cut-off sequence counts as one byte, so length is at least 1 and the loops over the
  // text always move on.
  if (length == 0 || i + length > utf8.size()) {
    length = 1;
    return 0xFFFD;
  }
  char32_t code = lead & (0x7Fu >> length);
  if (length == 1) return code;
  // Each following byte adds six bits: for E3 81 82 the lead leaves 3, which becomes 0xC1 and then
  // 0x3042.
  for (size_t k = 1; k < length; ++k) code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
  return code;
}

// The C library's widths of the Unicode tables, whatever the user's locale.
int CharacterColumns(char32_t code) {
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  if (code < 0x80) return 1;
  if (!utf8) return 1;
  // uselocale changes the locale of this thread alone, and it is put back at once. wcwidth gives
  // -1 for a character it cannot print, which is counted as one column.
  const locale_t previous = uselocale(utf8);
  const int columns = wcwidth(static_cast<wchar_t>(code));
  uselocale(previous);
  return columns < 0 ? 1 : columns;
}
}  // namespace

int DisplayColumns(const std::string& utf8) {
  int columns = 0;
  for (size_t i = 0, length = 0; i < utf8.size(); i += length) columns += CharacterColumns(NextCharacter(utf8, i, length));
  return columns;
}

std::string CutToColumns(const std::string& utf8, int columns) {
  int used = 0;
  size_t end = 0;
  for (size_t length = 0; end < utf8.size(); end += length) {
    const int next = CharacterColumns(NextCharacter(utf8, end, length));
    // A character is taken whole or not at all: two wide ones cut to 3 columns leave the first, 2
    // columns wide.
    if (used + next > columns) break;
    used += next;
  }
  return utf8.substr(0, end);
}

int StandardErrorColumns() {
  struct winsize size {};
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

void CProgressLine::Show(int row, int count, const CString& name) {
  if (!m_shown) return;
  CString line;
  line.Format("%d / %d  %s", row, count, name.GetString());
  Draw(ToTerminal(line));
}

std::string RunRateText(int finished, int count, unsigned long long elapsed) {
  if (finished <= 0 || elapsed == 0) return std::string();
  const double perSecond = finished * 1000.0 / static_cast<double>(elapsed);
  const std::string rate = TrFormat("%.1f pictures/s", perSecond);
  if (elapsed < 2000 || finished >= count) return rate;
  // 35 pictures left at 3.2 a second make 10.9, rounded to 11 and shown as 0:11; 3725 seconds show
  // as 1:02:05.
  const auto left = static_cast<unsigned long long>((count - finished) / perSecond + 0.5);
  char time[64];
  if (left >= 3600) {
    std::snprintf(time, sizeof time, "%llu:%02llu:%02llu", left / 3600, left / 60 % 60, left % 60);
  } else {
    std::snprintf(time, sizeof time, "%llu:%02llu", left / 60, left % 60);
  }
  return rate + ", " + TrFormat("%s left", time);
}

void CProgressLine::ShowRun(int finished, int count, const std::vector<CString>& making) {
  if (!m_shown) return;
  const unsigned long long now = m_now ? m_now() : GetTickCount();
  if (!m_started) {
    m_started = true;
    m_start = now;
  }
  // The tick counter wraps; its differences do not.
  const unsigned long long elapsed = m_now ? now - m_start : static_cast<DWORD>(now - m_start);
  const std::string rate = RunRateText(finished, count, elapsed);
  const std::string suffix = rate.empty() ? std::string() : "  (" + rate + ")";
  const int width = m_columns ? m_columns() : 0;
  // The rate keeps its place and the names give way: at 80 columns a suffix of 29 leaves 50. When
  // no room is left, Draw cuts the whole line instead.
  const int room = width > 1 ? width - 1 - DisplayColumns(suffix) : 0;
  const CString line = RunProgressText(finished, count, making, [&](const CString& text) {
    return width <= 1 || DisplayColumns(ToTerminal(text)) <= room;
  });
  std::string text = ToTerminal(line);
  if (width > 1 && room > 0) text = CutToColumns(text, room);
  Draw(text + suffix);
}

void CProgressLine::Draw(std::string text) {
  const int width = m_columns ? m_columns() : 0;
  // One column stays free: a line that fills the last one leaves the
  // cursor waiting to wrap.
  if (width > 1) text = CutToColumns(text, width - 1);
  if (m_visible && width > 0 && m_drawnColumns >= width) {
    // The terminal has narrowed under the line: it now wraps over more
    // rows, the cursor on the last of them.
    const int rows = (m_drawnColumns + width - 1) / width;
    // The row count is rounded up: 100 columns on a terminal now 40 wide take 3 rows, so the
    // cursor goes up 2. Terminals take a move of 0 as 1, hence the test.
    if (rows > 1) std::fprintf(m_stream, "\x1b[%dA", rows - 1);
    std::fputs("\r\x1b[J", m_stream);
  }
  std::fprintf(m_stream, "\r\x1b[K%s", text.c_str());
  std::fflush(m_stream);
  m_visible = true;
  m_drawnColumns = DisplayColumns(text);
}

// The run's clock is left alone, so the rate in the next ShowRun still counts from the first call.
void CProgressLine::Clear() {
  if (!m_visible) return;
  std::fputs("\r\x1b[K", m_stream);
  std::fflush(m_stream);
  m_visible = false;
  m_drawnColumns = 0;
}

size_t FailuresShown(const CHeadlessHost& host) {
  size_t failures = 0;
  for (const RecordedBox& box : host.Boxes()) {
    if ((box.flags & MB_TYPEMASK) == MB_OK) ++failures;
  }
  return failures;
}
