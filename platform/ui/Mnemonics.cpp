#include "platform/ui/Mnemonics.h"

#include <vector>

#include "platform/base/Mbcs.h"
#include "platform/ui/UiCore.h"

namespace Mnemonics {
namespace {
bool HasLetter(const WndNode* node) {
  switch (node->kind) {
    case WndKind::Static:
      return !(node->style & SS_NOPREFIX);
    case WndKind::GroupBox:
    case WndKind::PushButton:
    case WndKind::CheckBox:
    case WndKind::RadioButton:
      return true;
    default:
      return false;
  }
}

bool MovesFocusOnly(const WndNode* node) { return node->kind == WndKind::Static || node->kind == WndKind::GroupBox; }

bool TakesFocus(const WndNode* node) {
  switch (node->kind) {
    case WndKind::Edit:
    case WndKind::PushButton:
    case WndKind::CheckBox:
    case WndKind::RadioButton:
    case WndKind::ComboBox:
    case WndKind::ListBox:
    case WndKind::Slider:
    case WndKind::ListCtrl:
    case WndKind::TabCtrl:
      return true;
    default:
      return false;
  }
}

// Controls where a plain letter is typing, not a mnemonic.
bool TakesTyping(const WndNode* node) {
  switch (node->kind) {
    case WndKind::Edit:
    case WndKind::ComboBox:
    case WndKind::ListBox:
    case WndKind::ListCtrl:
      return true;
    default:
      return false;
  }
}

// The shown controls of the window in tab order (the template's order, a
// page's controls where the page sits among the sheet's).
void CollectShown(WndNode* node, std::vector<WndNode*>& out) {
  for (auto& child : node->children) {
    if (!child->visible) continue;
    out.push_back(child.get());
    CollectShown(child.get(), out);
  }
}

size_t IndexOf(const std::vector<WndNode*>& order, const WndNode* node) {
  for (size_t i = 0; i < order.size(); ++i) {
    if (order[i] == node) return i;
  }
  return order.size();
}

// Where the focus goes for the control at index: a label gives it to the
// control that follows it; null when there is none or it is disabled.
WndNode* FocusTarget(const std::vector<WndNode*>& order, size_t index) {
  if (!MovesFocusOnly(order[index])) return order[index];
  for (size_t i = index + 1; i < order.size(); ++i) {
    if (TakesFocus(order[i])) return UiCore::IsUsable(order[i]) ? order[i] : nullptr;
  }
  return nullptr;
}

char UpperLetter(UINT key) {
  if (key >= 'a' && key <= 'z') return static_cast<char>(key - 'a' + 'A');
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return static_cast<char>(key);
  return 0;
}

// Alt with the letter (and Shift, which does not change it), or the letter
// alone where the focus takes no typing.
bool IsCandidateKey(WndNode* window, UINT key, UINT modifiers) {
  if (!window || UpperLetter(key) == 0) return false;
  const UINT held = modifiers & (FCONTROL | FSHIFT | FALT);
  if (held == FALT || held == (FALT | FSHIFT)) return true;
  if (held != 0 && held != FSHIFT) return false;
  const WndNode* focus = window->TopLevel()->focus;
  return !focus || !TakesTyping(focus);
}

// The places in order of the usable controls whose text holds letter.
std::vector<size_t> Holders(const std::vector<WndNode*>& order, char letter) {
  std::vector<size_t> holders;
  for (size_t i = 0; i < order.size(); ++i) {
    if (HasLetter(order[i]) && UiCore::IsUsable(order[i]) && LetterOf(order[i]->text) == letter) holders.push_back(i);
  }
  return holders;
}

}  // namespace

char LetterOf(const CString& text) {
  const char* s = text.GetString();
  const int n = text.GetLength();
  for (int i = 0; i < n;) {
    const int length = MbcsCharLength(s, i, n);
    if (length == 1 && s[i] == '&' && i + 1 < n) {
      if (s[i + 1] == '&') {
        i += 2;
        continue;
      }
      return MbcsCharLength(s, i + 1, n) == 1 ? UpperLetter(static_cast<unsigned char>(s[i + 1])) : 0;
    }
    i += length;
  }
  return 0;
}

bool IsMnemonicKey(WndNode* window, UINT key, UINT modifiers) {
  if (!IsCandidateKey(window, key, modifiers)) return false;
  std::vector<WndNode*> order;
  CollectShown(window->TopLevel(), order);
  return !Holders(order, UpperLetter(key)).empty();
}

bool HandleKey(WndNode* window, UINT key, UINT modifiers) {
  if (!IsCandidateKey(window, key, modifiers)) return false;
  WndNode* top = window->TopLevel();
  std::vector<WndNode*> order;
  CollectShown(top, order);
  const std::vector<size_t> holders = Holders(order, UpperLetter(key));
  if (holders.empty()) return false;
  if (holders.size() == 1 && !MovesFocusOnly(order[holders.front()])) {
    UiCore::Click(order[holders.front()]);
    return true;
  }
  // The next holder after the one the focus is at (a label is at the
  // control it leads to), else after the focus; from the top past the end.
  size_t current = holders.size();
  for (size_t h = 0; h < holders.size(); ++h) {
    if (top->focus && FocusTarget(order, holders[h]) == top->focus) current = h;
  }
  size_t chosen = 0;
  if (current < holders.size()) {
    chosen = (current + 1) % holders.size();
  } else {
    const size_t focus = IndexOf(order, top->focus);
    for (size_t h = 0; h < holders.size(); ++h) {
      if (focus < order.size() && holders[h] > focus) {
        chosen = h;
        break;
      }
    }
  }
  // A label whose field is disabled passes the focus on to the next holder.
  for (size_t i = 0; i < holders.size(); ++i) {
    if (WndNode* target = FocusTarget(order, holders[(chosen + i) % holders.size()])) {
      target->wnd->SetFocus();
      break;
    }
  }
  return true;
}

}  // namespace Mnemonics
