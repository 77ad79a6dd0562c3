/*
 * Thin functions over CUiQueue: posts and timers for a window go to the queue of the window's
 * thread, those without one to the calling thread's.
 */
#include "platform/ui/MessageQueue.h"

#include "platform/ui/UiCore.h"
#include "platform/ui/UiQueue.h"

namespace {
CUiQueue& Queue() { return CUiQueue::Current(); }
}  // namespace

BOOL PostMessage(WndNode* window, UINT message, WPARAM wParam, LPARAM lParam, CPoint point) {
  const MSG msg{window, message, wParam, lParam, point};
  if (!window) return Queue().Post(msg) ? TRUE : FALSE;
  // Holding the shared_ptr keeps the queue alive until Post returns; a window without a queue
  // gives FALSE.
  const std::shared_ptr<CUiQueue> owner = UiCore::OwnerQueue(window);
  return owner && owner->Post(msg) ? TRUE : FALSE;
}

BOOL PeekMessage(MSG* msg, UINT removeFlag) { return Queue().Peek(msg, (removeFlag & PM_REMOVE) != 0) ? TRUE : FALSE; }

void PostQuitMessage(int exitCode) { Queue().Post(MSG{nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0, {}}); }

bool AfxIsPumping() { return Queue().pumpDepth > 0; }

// A depth rather than a flag, so a nested pump's end leaves the outer one marked.
CPumpScope::CPumpScope() { ++Queue().pumpDepth; }
CPumpScope::~CPumpScope() { --Queue().pumpDepth; }

void PurgeMessages(WndNode* window) {
  if (window && window->thread) window->thread->Purge(window);
}

size_t QueuedMessageCount() { return Queue().Size(); }
void ClearMessageQueue() { Queue().Clear(); }

UINT_PTR SetTimer(WndNode* window, UINT_PTR id, UINT elapse, void* callback) {
  if (callback) return 0;
  // The id passed in is ignored here; KillTimer needs the returned one.
  if (!window) return Queue().SetTimer(nullptr, 0, elapse);
  // Refused because 0 is also the failure result.
  if (id == 0) return 0;
  const std::shared_ptr<CUiQueue> queue = UiCore::OwnerQueue(window);
  return queue ? queue->SetTimer(window, id, elapse) : 0;
}

BOOL KillTimer(WndNode* window, UINT_PTR id) {
  if (!window) return Queue().KillTimer(nullptr, id) ? TRUE : FALSE;
  const std::shared_ptr<CUiQueue> queue = UiCore::OwnerQueue(window);
  return queue && queue->KillTimer(window, id) ? TRUE : FALSE;
}
