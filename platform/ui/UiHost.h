// The seam between the toolkit-neutral UI layer and the toolkit that shows
// it. Exactly one host is installed at a time; without one, boxes are
// written to standard error and answered with their default button.
#pragma once

#include "platform/base/CString.h"

class PX_DLL_EXPORT CUiHost {
 public:
  virtual ~CUiHost();
  virtual int MessageBox(const CString& text, const CString& caption, UINT flags) = 0;
};

// Installs host (not owned; null restores the fallback). Returns the
// previous host.
PX_DLL_EXPORT CUiHost* SetUiHost(CUiHost* host);
PX_DLL_EXPORT CUiHost* GetUiHost();

// The button a box answers when nobody chooses: its default button (the
// first, or the second with MB_DEFBUTTON2).
PX_DLL_EXPORT int DefaultBoxAnswer(UINT flags);
