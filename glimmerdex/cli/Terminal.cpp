#include "glimmerdex/cli/Terminal.h"

#include "platform/base/Mbcs.h"
#include "platform/files/FileException.h"
#include "platform/files/NativeName.h"
#include "platform/headless/HeadlessHost.h"

std::string ToTerminal(const CString& text) {
  std::string utf8;
  if (DisplayTextToUtf8(text, utf8)) return utf8;
  // Convert character by character so that one bad byte spoils no more.
  utf8.clear();
  const int n = text.GetLength();
  for (int i = 0; i < n;) {
    const int length = MbcsCharLength(text.GetString(), i, n);
    std::string piece;
    utf8 += Cp932ToUtf8(text.Str().substr(static_cast<size_t>(i), static_cast<size_t>(length)), piece) ? piece : "?";
    i += length;
  }
  return utf8;
}

void PrintLine(std::FILE* stream, const CString& text) {
  const std::string line = ToTerminal(text);
  std::fwrite(line.data(), 1, line.size(), stream);
  std::fputc('\n', stream);
}

bool PathFromArgument(const std::string& argument, CString& path) {
  try {
    path = FromNativeName(argument);
    return true;
  } catch (const CFileException&) {
    std::fprintf(stderr, "%s: ", argument.c_str());
    PrintLine(stderr, "Shift-JIS で表せない文字を含む名前です。");
    return false;
  }
}

void ShowBoxesOnStandardError(CHeadlessHost& host, CProgressLine* progress) {
  host.SetObserver([progress](const RecordedBox& box) {
    if (progress) progress->Clear();
    std::fflush(stdout);
    PrintLine(stderr, box.caption + ": " + box.text);
  });
}

void CProgressLine::Show(int row, int count, const CString& name) {
  if (!m_shown) return;
  CString line;
  line.Format("%d / %d  %s", row, count, name.GetString());
  std::fprintf(stderr, "\r\x1b[K%s", ToTerminal(line).c_str());
  std::fflush(stderr);
  m_visible = true;
}

void CProgressLine::Clear() {
  if (!m_visible) return;
  std::fputs("\r\x1b[K", stderr);
  std::fflush(stderr);
  m_visible = false;
}
