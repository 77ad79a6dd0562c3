#include "platform/ui/MessageBox.h"

#include "platform/ui/UiHost.h"

namespace {
CString& AppTitle() {
  static CString title;
  return title;
}

thread_local int t_unshownDepth = 0;
thread_local int t_unshownBoxes = 0;
}  // namespace

CUnshownBoxScope::CUnshownBoxScope() : m_before(t_unshownBoxes) { ++t_unshownDepth; }
CUnshownBoxScope::~CUnshownBoxScope() { --t_unshownDepth; }
int CUnshownBoxScope::Unshown() const { return t_unshownBoxes - m_before; }

int MessageBox(const CString& text, const CString& caption, UINT flags) {
  if (t_unshownDepth > 0) {
    ++t_unshownBoxes;
    return DefaultBoxAnswer(flags);
  }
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
