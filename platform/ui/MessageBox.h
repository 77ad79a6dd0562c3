// The one entry point for message boxes. The installed host (headless or Qt)
// decides how a box appears and what it answers; the button and answer
// values are in UiDefs.h.
#pragma once

#include <functional>

#include "platform/base/CString.h"
#include "platform/ui/UiDefs.h"

// Shows text under caption with the given buttons and icon; returns the
// button the user chose (IDOK, IDCANCEL, IDYES, IDNO, ...).
PX_DLL_EXPORT int MessageBox(const CString& text, const CString& caption, UINT flags = MB_OK);
// The box without a host (or on a thread where the host shows none): its
// caption and text on standard error, answered with the default button.
PX_DLL_EXPORT int ConsoleMessageBox(const CString& text, const CString& caption, UINT flags);
// The application's box: its caption is the application title.
PX_DLL_EXPORT int AfxMessageBox(const CString& text, UINT flags = MB_OK, UINT helpId = 0);
// Loads string resource id and shows it as AfxMessageBox does.
PX_DLL_EXPORT int AfxMessageBox(UINT id, UINT flags = MB_OK, UINT helpId = 0);

// While one lasts, the calling thread's boxes are not shown and get the
// default button's answer (DefaultBoxAnswer): for work on a background
// thread that reports its failures otherwise and must never wait on a box.
class PX_DLL_EXPORT CUnshownBoxScope {
 public:
  CUnshownBoxScope();
  ~CUnshownBoxScope();
  CUnshownBoxScope(const CUnshownBoxScope&) = delete;
  CUnshownBoxScope& operator=(const CUnshownBoxScope&) = delete;
  // The boxes the thread raised since the scope began: work that must show
  // them can be done again where boxes are shown.
  int Unshown() const;

 private:
  int m_before = 0;
};

// While one lasts, the calling thread's boxes go to handler, which answers
// them, instead of the host: for work whose boxes its caller shows in its
// own way and order. The innermost scope of a thread gets them; the boxes
// the handler itself shows go where they would go without that scope.
// While a CUnshownBoxScope lasts they are answered unshown all the same.
class PX_DLL_EXPORT CBoxCaptureScope {
 public:
  using Handler = std::function<int(const CString& text, const CString& caption, UINT flags)>;
  explicit CBoxCaptureScope(Handler handler);
  ~CBoxCaptureScope();
  CBoxCaptureScope(const CBoxCaptureScope&) = delete;
  CBoxCaptureScope& operator=(const CBoxCaptureScope&) = delete;

 private:
  friend int MessageBox(const CString& text, const CString& caption, UINT flags);
  Handler m_handler;
  CBoxCaptureScope* m_outer;
};

// The title that AfxMessageBox shows; set by the application at start.
PX_DLL_EXPORT void AfxSetAppTitle(const CString& title);
PX_DLL_EXPORT CString AfxGetAppTitle();
