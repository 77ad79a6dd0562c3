// The application as the windows see it: the last stop of a frame's
// commands, and the keeper of the main window. CWinApp (App.h) is the one
// there is; the frame and the document template below it reach it here.
#pragma once

#include "platform/ui/Wnd.h"

class PX_DLL_EXPORT CAppTarget : public CCmdTarget {
 public:
  // The main window of the program: set by the document template when it
  // makes the first frame, cleared when that frame goes.
  CWnd* m_pMainWnd = nullptr;

 protected:
  // The newest application object is the running one.
  CAppTarget();
  ~CAppTarget() override;
};

// The running application, or null.
PX_DLL_EXPORT CAppTarget* AfxGetAppTarget();
