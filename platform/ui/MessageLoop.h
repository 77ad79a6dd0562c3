// The calling thread's queue of window messages: each thread has its own
// (ThreadQueue.h), and a message posted to a window goes to the queue of
// the window's thread. Hosts put key and mouse input in it (UserInput.h);
// a long run looks at it between units of work:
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

#include "platform/ui/Wnd.h"

struct MSG {
  WndNode* hwnd = nullptr;
  UINT message = WM_NULL;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  CPoint pt;  // screen position of the pointer for mouse messages
};

constexpr UINT PM_NOREMOVE = 0;
constexpr UINT PM_REMOVE = 1;

PX_DLL_EXPORT BOOL PostMessage(WndNode* window, UINT message, WPARAM wParam, LPARAM lParam, CPoint point = CPoint());
PX_DLL_EXPORT BOOL PeekMessage(MSG* msg, UINT removeFlag);
PX_DLL_EXPORT void PostQuitMessage(int exitCode);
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
// True while a run is pumping; the host then leaves the queue to it.
PX_DLL_EXPORT bool AfxIsPumping();
// Marks a pump in progress (the progress window's loop).
class PX_DLL_EXPORT CPumpScope {
 public:
  CPumpScope();
  ~CPumpScope();
  CPumpScope(const CPumpScope&) = delete;
  CPumpScope& operator=(const CPumpScope&) = delete;
};
// Drops the messages of a window (when it is destroyed).
PX_DLL_EXPORT void PurgeMessages(WndNode* window);
PX_DLL_EXPORT size_t QueuedMessageCount();
PX_DLL_EXPORT void ClearMessageQueue();
