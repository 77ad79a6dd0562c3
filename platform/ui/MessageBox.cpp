#include "platform/ui/MessageBox.h"

#include "platform/ui/UiHost.h"

namespace {
CString& AppTitle() {
  static CString title;
  return title;
}

thread_local int t_unshownDepth = 0;
}  // namespace

CUnshownBoxScope::CUnshownBoxScope() { ++t_unshownDepth; }
CUnshownBoxScope::~CUnshownBoxScope() { --t_unshownDepth; }

int MessageBox(const CString& text, const CString& caption, UINT flags) {
  if (t_unshownDepth > 0) return DefaultBoxAnswer(flags);
  return UiHost().MessageBox(text, caption, flags);
}

int AfxMessageBox(const CString& text, UINT flags, UINT /*helpId*/) { return MessageBox(text, AfxGetAppTitle(), flags); }

int AfxMessageBox(UINT id, UINT flags, UINT helpId) {
  CString text;
  text.LoadString(id);
  return AfxMessageBox(text, flags, helpId);
}

void AfxSetAppTitle(const CString& title) { AppTitle() = title; }

CString AfxGetAppTitle() { return AppTitle(); }
