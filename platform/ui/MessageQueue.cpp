#include "platform/ui/MessageQueue.h"

#include <algorithm>
#include <deque>

#include "platform/ui/UiCore.h"

namespace {
std::deque<MSG>& Queue() {
  static std::deque<MSG> queue;
  return queue;
}
int g_pumpDepth = 0;
}  // namespace

BOOL PostMessage(WndNode* window, UINT message, WPARAM wParam, LPARAM lParam, CPoint point) {
  if (window && !UiCore::IsLive(window)) return FALSE;
  Queue().push_back(MSG{window, message, wParam, lParam, point});
  return TRUE;
}

BOOL PeekMessage(MSG* msg, UINT removeFlag) {
  auto& queue = Queue();
  if (queue.empty()) return FALSE;
  *msg = queue.front();
  if (removeFlag & PM_REMOVE) queue.pop_front();
  return TRUE;
}

void PostQuitMessage(int exitCode) { Queue().push_back(MSG{nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0, {}}); }

bool AfxIsPumping() { return g_pumpDepth > 0; }

CPumpScope::CPumpScope() { ++g_pumpDepth; }
CPumpScope::~CPumpScope() { --g_pumpDepth; }

void PurgeMessages(WndNode* window) {
  auto& queue = Queue();
  queue.erase(std::remove_if(queue.begin(), queue.end(), [window](const MSG& m) { return m.hwnd == window; }),
              queue.end());
}

size_t QueuedMessageCount() { return Queue().size(); }
void ClearMessageQueue() { Queue().clear(); }
