// The one entry point for message boxes. The installed host (headless or Qt)
// decides how a box appears and what it answers; the button and answer
// values are in UiDefs.h.
#pragma once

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
};

// The title that AfxMessageBox shows; set by the application at start.
PX_DLL_EXPORT void AfxSetAppTitle(const CString& title);
PX_DLL_EXPORT CString AfxGetAppTitle();
