/*
 * Keeps the process-wide pointer to the installed host and defines what a host inherits where it
 * overrides nothing. Callers reach it through UiHost(), which puts a static fallback in place of a
 * null pointer. The fallback adds only MessageBox, the one pure virtual; otherwise it runs on the
 * base defaults, where window events are ignored and choosers count as cancelled. Text size,
 * screen rectangle and tab strip height are derived through the virtual DialogBaseUnits and
 * SystemMetric, so overriding those two changes the derived values too.
 */
#include "platform/ui/UiHost.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>

#include "platform/base/Mbcs.h"
#include "platform/files/NativeName.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ShellOpen.h"

namespace {
std::atomic<CUiHost*> g_host{nullptr};  // read by every user-interface thread

// The host in effect when none is installed: boxes go to standard error,
// nothing waits for a user, metrics are those of a plain desktop.
class CFallbackHost : public CUiHost {
 public:
  int MessageBox(const CString& text, const CString& caption, UINT flags) override {
    return ConsoleMessageBox(text, caption, flags);
  }
};
}  // namespace

int ConsoleMessageBox(const CString& text, const CString& caption, UINT flags) {
  std::string utf8Text;
  std::string utf8Caption;
  // Text that cannot be converted is printed with its bytes as they are, so the message is not
  // lost.
  if (!DisplayTextToUtf8(text, utf8Text)) utf8Text = text.Str();
  if (!DisplayTextToUtf8(caption, utf8Caption)) utf8Caption = caption.Str();
  std::fprintf(stderr, "[%s] %s\n", utf8Caption.c_str(), utf8Text.c_str());
  return DefaultBoxAnswer(flags);
}

CUiHost::~CUiHost() = default;

CUiHost* SetUiHost(CUiHost* host) { return g_host.exchange(host); }

CUiHost* GetUiHost() { return g_host.load(); }

CUiHost& UiHost() {
  static CFallbackHost fallback;
  // The pointer is read once, so a host removed meanwhile cannot make the result null; the host
  // object must still outlive the returned reference.
  CUiHost* host = GetUiHost();
  return host ? *host : fallback;
}

int DefaultBoxAnswer(UINT flags) {
  // The mask removes icon and default-button bits first: MB_YESNO | MB_ICONQUESTION |
  // MB_DEFBUTTON2 is 0x124, which masks to 4 and answers IDNO.
  switch (flags & MB_TYPEMASK) {
    case MB_YESNO:
    case MB_YESNOCANCEL:
      return (flags & MB_DEFBUTTON2) ? IDNO : IDYES;
    case MB_OKCANCEL:
      return (flags & MB_DEFBUTTON2) ? IDCANCEL : IDOK;
    case MB_RETRYCANCEL:
      return (flags & MB_DEFBUTTON2) ? IDCANCEL : IDRETRY;
    case MB_ABORTRETRYIGNORE:
      return IDABORT;
    default:
      return IDOK;
  }
}

void CUiHost::NodeChanged(WndNode& /*node*/, UiChange /*change*/) {}
void CUiHost::RunModalLoop(CWnd& /*window*/) {}
void CUiHost::EndModalLoop(CWnd& /*window*/) {}
void CUiHost::CollectEvents() {}
int CUiHost::RunApplication(CWinApp& /*app*/) { return 0; }
void CUiHost::QuitApplication(int /*exitCode*/) {}
void CUiHost::RequestIdle() {}
void CUiHost::ServeThreadWindows(CUiQueue& /*queue*/, bool /*force*/) {}

bool CUiHost::ChooseFiles(CFileDialog& /*dialog*/, const FileChooserRequest& /*request*/, FileChooserResult& /*result*/) {
  return false;
}
bool CUiHost::ChooseFolder(const FolderChooserRequest& /*request*/, CString& /*folder*/) { return false; }
bool CUiHost::ChooseColour(COLORREF& /*colour*/) { return false; }

void CUiHost::SetBusyCursor(bool /*busy*/) {}
bool CUiHost::ShellOpen(const CString& path) { return SpawnShellOpen(path) != FALSE; }
CString CUiHost::ToolkitNotice() { return CString(); }

CSize CUiHost::DialogBaseUnits(const CFont& font) {
  // A size of zero or less counts as 9 points. The + 1 rounds the thirds to nearest: 9 points give
  // 6 by 12 pixels, 10 points give 7 by 13.
  const int points = font.GetPointSize() > 0 ? font.GetPointSize() : 9;
  return CSize((points * 2 + 1) / 3, (points * 4 + 1) / 3);
}

// An estimate that charges one base width per byte, so a two-byte character takes two. With a 6 by
// 12 base, "AB\nC" measures 12 by 24, and empty text is still one line high.
CSize CUiHost::MeasureText(const CFont& font, const CString& text) {
  const CSize base = DialogBaseUnits(font);
  int widest = 0;
  int lines = 1;
  int width = 0;
  const char* s = text.GetString();
  const int n = text.GetLength();
  for (int i = 0; i < n;) {
    if (s[i] == '\n') {
      widest = std::max(widest, width);
      width = 0;
      ++lines;
      ++i;
      continue;
    }
    // Takes no width, so CR LF counts as a single break, made by its '\n'.
    if (s[i] == '\r') {
      ++i;
      continue;
    }
    const int length = MbcsCharLength(s, i, n);
    width += base.cx * length;
    i += length;
  }
  // The last line has no '\n' after it, so its width is compared here.
  return CSize(std::max(widest, width), lines * base.cy);
}

CFont CUiHost::MessageFont() { return CFont(CString("ＭＳ Ｐゴシック"), 9); }

int CUiHost::SystemMetric(int index) {
  switch (index) {
    case SM_CXSCREEN:
      return 1024;
    case SM_CYSCREEN:
      return 768;
    case SM_CYCAPTION:
      return 19;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return 3;
    case SM_CXEDGE:
    case SM_CYEDGE:
      return 2;
    case SM_CXVSCROLL:
      return 17;
    default:
      return 0;
  }
}

COLORREF CUiHost::SysColour(int index) {
  switch (index) {
    case COLOR_BTNFACE:
      return RGB(212, 208, 200);
    case COLOR_WINDOW:
      return RGB(255, 255, 255);
    default:
      return RGB(0, 0, 0);
  }
}

CRect CUiHost::ScreenRect() { return CRect(0, 0, SystemMetric(SM_CXSCREEN), SystemMetric(SM_CYSCREEN)); }

int CUiHost::TabStripHeight(const CFont& font) { return DialogBaseUnits(font).cy + 8; }
