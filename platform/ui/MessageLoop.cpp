#include "platform/ui/MessageLoop.h"

#include "platform/ui/UiQueue.h"
#include "platform/ui/UiCore.h"
#include "platform/ui/UiHost.h"

namespace {
bool IsKeyMessage(UINT message) { return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR; }

// Offers a key to the window and its ancestors, innermost first, then the
// top-level window (accelerators, dialog keys); true when one took it.
bool PreTranslate(const MSG& msg) {
  for (WndNode* n = msg.hwnd; n; n = n->parent) {
    CWnd* wnd = n->wnd;
    if (wnd && wnd->PreTranslateMessage(msg.message, msg.wParam, msg.lParam)) return true;
    if (!UiCore::IsLive(msg.hwnd)) return true;
  }
  return false;
}
}  // namespace

void DispatchMessage(const MSG& msg) {
  if (!msg.hwnd) {
    // A thread message: a posted task, or one for the thread's handlers
    // (there are none without user-interface threads).
    if (CUiQueueSide* side = CUiQueue::Current().Side()) {
      AfxCallGuarded([side, &msg] { side->DispatchThreadMessage(msg); });
    }
    return;
  }
  if (!UiCore::IsLive(msg.hwnd)) return;
  AfxCallGuarded([&msg] {
    // A disabled window (a main window under a modal one) takes no input.
    if (IsKeyMessage(msg.message) || msg.message == WM_LBUTTONUP) {
      if (!UiCore::IsUsable(msg.hwnd->TopLevel())) return;
    }
    if (IsKeyMessage(msg.message) && PreTranslate(msg)) return;
    if (!UiCore::IsLive(msg.hwnd)) return;
    // A release over a button is its click.
    const WndKind kind = msg.hwnd->kind;
    if (msg.message == WM_LBUTTONUP &&
        (kind == WndKind::PushButton || kind == WndKind::CheckBox || kind == WndKind::RadioButton)) {
      UiCore::Click(msg.hwnd);
      return;
    }
    if (msg.message == WM_KEYDOWN &&
        UiCore::DefaultKeyDown(msg.hwnd, static_cast<UINT>(msg.wParam), static_cast<UINT>(msg.lParam))) {
      return;
    }
    msg.hwnd->wnd->WindowProc(msg.message, msg.wParam, msg.lParam);
  });
}

BOOL AfxPumpMessage() {
  MSG msg;
  if (!PeekMessage(&msg, PM_REMOVE)) return FALSE;
  if (msg.message == WM_QUIT) {
    // Left for the loop that ends on it.
    PostMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam, msg.pt);
    return FALSE;
  }
  DispatchMessage(msg);
  return TRUE;
}

void AfxCollectEvents() { UiHost().CollectEvents(); }

void AfxPumpWaitingMessages() {
  AfxCollectEvents();
  // Messages posted while dispatching wait for the next pump, so a handler
  // that posts to itself cannot keep this loop going.
  size_t budget = QueuedMessageCount();
  while (budget-- > 0) {
    if (!AfxPumpMessage()) break;
  }
}
