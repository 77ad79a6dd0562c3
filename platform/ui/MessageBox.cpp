/*
 * MessageBox tries three routes in order: under an unshown scope the default answer comes back at
 * once, else the innermost capture scope's handler answers, else the installed host. Both scopes
 * work through thread-local state, so each must end on the thread that began it, and capture
 * scopes must end in reverse order.
 */
#include "platform/ui/MessageBox.h"

#include <utility>

#include "platform/ui/UiHost.h"

namespace {
CString& AppTitle() {
  static CString title;
  return title;
}

thread_local int t_unshownDepth = 0;
thread_local int t_unshownBoxes = 0;
thread_local CBoxCaptureScope* t_capture = nullptr;
}  // namespace

CUnshownBoxScope::CUnshownBoxScope() : m_before(t_unshownBoxes) { ++t_unshownDepth; }
CUnshownBoxScope::~CUnshownBoxScope() { --t_unshownDepth; }
// The thread's count is never reset, so this difference includes boxes raised under nested scopes.
int CUnshownBoxScope::Unshown() const { return t_unshownBoxes - m_before; }

CBoxCaptureScope::CBoxCaptureScope(Handler handler)
    : m_handler(std::move(handler)), m_outer(t_capture) {
  t_capture = this;
}
CBoxCaptureScope::~CBoxCaptureScope() { t_capture = m_outer; }

int MessageBox(const CString& text, const CString& caption, UINT flags) {
  if (t_unshownDepth > 0) {
    ++t_unshownBoxes;
    return DefaultBoxAnswer(flags);
  }
  if (CBoxCaptureScope* capture = t_capture) {
    // The handler's own boxes (it may show the box) go where they went
    // before the scope.
    struct Restore {
      CBoxCaptureScope* scope;
      // Runs when the handler throws too, so the scope catches the thread's next box again.
      ~Restore() { t_capture = scope; }
    } restore{capture};
    t_capture = capture->m_outer;
    return capture->m_handler(text, caption, flags);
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
