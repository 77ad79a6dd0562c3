// The message loop: takes the messages of the thread's queue
// (MessageQueue.h) to their windows. A long run looks at the queue between
// units of work:
//
//   AfxCollectEvents();                 // let the host deliver its input
//   MSG msg;
//   while (PeekMessage(&msg, PM_NOREMOVE)) {
//     if (msg.message == WM_CHAR && msg.wParam == VK_ESCAPE) ...;
//     if (!AfxPumpMessage()) break;     // dispatches one; false on WM_QUIT
//   }
//
// Messages to a window that has gone are dropped with it.
#pragma once

#include "platform/ui/MessageQueue.h"
#include "platform/ui/Wnd.h"

// Sends one message to its window: keys pass PreTranslateMessage of the
// window and its top-level window first (accelerators, dialog keys).
// Handler failures are reported (AfxReportCurrentException).
PX_DLL_EXPORT void DispatchMessage(const MSG& msg);
// Removes and dispatches the next message; false when it was WM_QUIT
// (which is then posted again) or the queue was empty.
PX_DLL_EXPORT BOOL AfxPumpMessage();
// Lets the host deliver the input waiting in its toolkit (the headless
// host runs its scripted pump events here).
PX_DLL_EXPORT void AfxCollectEvents();
// Collects the host's events and dispatches every waiting message.
PX_DLL_EXPORT void AfxPumpWaitingMessages();
