// The calling thread's queue of window messages: hosts post key and mouse
// input to it (UserInput.h), windows post to themselves, and the loop in
// MessageLoop.h takes the messages out and dispatches them. A program
// without user-interface threads has one queue; with them each thread has
// its own (UiQueue.h), and a message posted to a window goes to the queue
// of the window's thread.
#pragma once

#include <cstddef>

#include "platform/base/Geometry.h"
#include "platform/ui/UiDefs.h"
#include "platform/ui/WndNode.h"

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

// Timers. With a window: WM_TIMER to that window every elapse ms (id
// as given; the window's thread runs it). Without: a thread timer of the
// calling thread, whose WM_TIMER (wParam: the id) is a thread message; its
// id is returned. 0 on failure. A callback is not supported (must be null).
PX_DLL_EXPORT UINT_PTR SetTimer(WndNode* window, UINT_PTR id, UINT elapse, void* callback = nullptr);
PX_DLL_EXPORT BOOL KillTimer(WndNode* window, UINT_PTR id);
