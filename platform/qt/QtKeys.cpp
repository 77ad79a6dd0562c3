// Keys the layer handles itself: a frame's accelerators, Return, Escape and
// the letters of labels and buttons in a dialog, the keys that turn a
// sheet's pages, the arrows of a spin buddy and of a group of radio
// buttons. Every other key stays Qt's.
#include <QApplication>
#include <QKeyEvent>

#include "platform/qt/QtHostImpl.h"
#include "platform/qt/QtSupport.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Frame.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Mnemonics.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/UserInput.h"

namespace {
UINT KeyOf(int key) {
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) return static_cast<UINT>(key);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return VK_F1 + static_cast<UINT>(key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Escape:
      return VK_ESCAPE;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return VK_RETURN;
    case Qt::Key_Insert:
      return VK_INSERT;
    case Qt::Key_Delete:
      return VK_DELETE;
    case Qt::Key_Up:
      return VK_UP;
    case Qt::Key_Down:
      return VK_DOWN;
    case Qt::Key_Left:
      return VK_LEFT;
    case Qt::Key_Right:
      return VK_RIGHT;
    case Qt::Key_Home:
      return VK_HOME;
    case Qt::Key_End:
      return VK_END;
    case Qt::Key_PageUp:
      return VK_PRIOR;
    case Qt::Key_PageDown:
      return VK_NEXT;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:  // Shift+Tab, as Qt reports it
      return VK_TAB;
    case Qt::Key_Backspace:
      return VK_BACK;
    case Qt::Key_Space:
      return VK_SPACE;
    default:
      return 0;
  }
}

UINT ModifiersOf(Qt::KeyboardModifiers m) {
  UINT out = 0;
  if (m & Qt::ControlModifier) out |= FCONTROL;
  if (m & Qt::ShiftModifier) out |= FSHIFT;
  if (m & Qt::AltModifier) out |= FALT;
  return out;
}
// Hands key presses to OnKey. A key the layer takes is claimed already
// when Qt asks whether a shortcut may have it (a button's or label's
// "&x" is one), so the layer's rules for the letters hold, not Qt's.
class CKeyFilter : public QObject {
 public:
  explicit CKeyFilter(CQtHost::Impl* impl) : m_impl(impl) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ShortcutOverride) {
      if (!m_impl->OnKey(watched, static_cast<QKeyEvent*>(event), false)) return false;
      event->accept();
      return true;
    }
    if (event->type() != QEvent::KeyPress) return false;
    return m_impl->OnKey(watched, static_cast<QKeyEvent*>(event), true);
  }

 private:
  CQtHost::Impl* m_impl;
};
}  // namespace

QObject* CQtHost::Impl::NewKeyFilter() { return new CKeyFilter(this); }

bool CQtHost::Impl::OnKey(QObject* target, QKeyEvent* event, bool deliverNow) {
  WndNode* node = QtSupport::NodeOfObject(target);
  if (!node || !UiCore::IsLive(node)) return false;
  const UINT key = KeyOf(event->key());
  if (key == 0) return false;
  const UINT modifiers = ModifiersOf(event->modifiers());
  WndNode* top = node->TopLevel();
  // Keys in a file dialog's extra panel are the file dialog's own.
  if (dynamic_cast<CFileDialog*>(top->wnd)) return false;
  auto deliver = [&] {
    if (!deliverNow) return true;
    UserInput::HostFocus(node);
    if (AfxIsPumping()) {
      UserInput::PostKey(node, key, modifiers);  // the running loop looks at it
    } else {
      UserInput::PressKey(node, key, modifiers);
    }
    return true;
  };
  if (auto* frame = dynamic_cast<CFrameWnd*>(top->wnd)) {
    for (const ACCEL& accel : frame->GetAccelerators()) {
      if (accel.key == key && static_cast<UINT>(accel.fVirt & (FCONTROL | FSHIFT | FALT)) == modifiers) return deliver();
    }
    if (node->kind == WndKind::ListCtrl && key == VK_RETURN) return deliver();
    return false;
  }
  // The letters of labels and buttons are the layer's (Mnemonics.h).
  if (Mnemonics::IsMnemonicKey(node, key, modifiers)) return deliver();
  // So are the keys that turn a sheet's pages, and the arrows inside a
  // group of radio buttons (which Qt would take as Tab).
  if (dynamic_cast<CPropertySheet*>(top->wnd) && PageStepOfKey(key, modifiers) != 0) return deliver();
  if (node->kind == WndKind::RadioButton && !(modifiers & (FCONTROL | FALT)) &&
      (key == VK_UP || key == VK_DOWN || key == VK_LEFT || key == VK_RIGHT)) {
    return deliver();
  }
  // Up and down in the buddy of an up-down control spin it.
  if ((key == VK_UP || key == VK_DOWN) && node->kind == WndKind::Edit && node->parent) {
    for (auto& sibling : node->parent->children) {
      if (sibling->kind == WndKind::UpDown && sibling->buddy == node && (sibling->style & UDS_ARROWKEYS)) {
        if (deliverNow) UserInput::Spin(sibling.get(), key == VK_UP ? 1 : -1);
        return true;
      }
    }
  }
  if (key == VK_ESCAPE) return deliver();
  if (key == VK_RETURN) {
    if (node->kind == WndKind::Edit && (node->style & ES_MULTILINE) && (node->style & ES_WANTRETURN)) return false;
    return deliver();
  }
  return false;
}
