#include "platform/ui/MessageBox.h"

#include <atomic>
#include <cstdio>

#include "platform/files/NativeName.h"
#include "platform/ui/UiHost.h"

namespace {
std::atomic<CUiHost*> g_host{nullptr};  // read by every user-interface thread
CString& AppTitle() {
  static CString title;
  return title;
}
}  // namespace

CUiHost::~CUiHost() = default;

CUiHost* SetUiHost(CUiHost* host) {
  return g_host.exchange(host);
}

CUiHost* GetUiHost() { return g_host.load(); }

int DefaultBoxAnswer(UINT flags) {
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

int MessageBox(const CString& text, const CString& caption, UINT flags) {
  if (CUiHost* host = g_host.load()) return host->MessageBox(text, caption, flags);
  return ConsoleMessageBox(text, caption, flags);
}

int ConsoleMessageBox(const CString& text, const CString& caption, UINT flags) {
  std::string utf8Text;
  std::string utf8Caption;
  if (!Cp932ToUtf8(text.Str(), utf8Text)) utf8Text = text.Str();
  if (!Cp932ToUtf8(caption.Str(), utf8Caption)) utf8Caption = caption.Str();
  std::fprintf(stderr, "[%s] %s\n", utf8Caption.c_str(), utf8Text.c_str());
  return DefaultBoxAnswer(flags);
}

int AfxMessageBox(const CString& text, UINT flags, UINT /*helpId*/) { return MessageBox(text, AfxGetAppTitle(), flags); }

int AfxMessageBox(UINT id, UINT flags, UINT helpId) {
  CString text;
  text.LoadString(id);
  return AfxMessageBox(text, flags, helpId);
}

void AfxSetAppTitle(const CString& title) { AppTitle() = title; }

CString AfxGetAppTitle() { return AppTitle(); }
