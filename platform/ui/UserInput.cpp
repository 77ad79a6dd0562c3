/*
 * Turns reports of user actions into changes of the window nodes and notifications to their
 * parents. An entry point first hands input for another thread's window to that thread, then tests
 * the node, moves the focus where the action calls for it, and writes the new state before it
 * notifies, so a handler reads the new value. Handlers run inside AfxCallGuarded, so a throwing
 * one gives false, though state already written stays. Keys and clicks at a point are posted as
 * messages instead and reach the window through its WindowProc.
 */
#include "platform/ui/UserInput.h"

#include <algorithm>

#include "platform/files/NativeName.h"
#include "platform/ui/Frame.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/UiQueue.h"
#include "platform/ui/UiCore.h"

namespace {
// Input for a window of another thread is handed to that thread, which
// takes it as if its own host had reported it: true when node is a live
// window of another thread and input is on its way there.
template <class F>
bool Routed(WndNode* node, F input) {
  // A node without an owner queue gives false too, so the caller goes on and its own check of the
  // node decides.
  const std::shared_ptr<CUiQueue> owner = UiCore::OwnerQueue(node);
  if (!owner || owner->IsCurrent()) return false;
  // The task runs after the caller has returned, so input must hold its values by copy. It calls
  // the same entry again, which now finds its own queue current and does the work.
  owner->Side()->PostTask([node, input] {
    // The window may have been destroyed while the task was waiting.
    if (UiCore::IsLive(node)) input();
  });
  return true;
}

// The order counts: the second test is made only for a node that still exists.
bool Usable(WndNode* node) { return UiCore::IsLive(node) && UiCore::IsUsable(node); }

// Records the focus in the top-level node and activates that window. Unlike CWnd::SetFocus it
// reports no UiChange::Focus itself.
void Focus(WndNode* node) {
  WndNode* top = node->TopLevel();
  top->focus = node;
  UiCore::SetActiveWindow(top);
}

// A list control object for any list node (a list view's node belongs to
// the view object, not to a CListCtrl).
class ListHandle {
 public:
  // The node keeps its own window object; m_list joins as one of its aliases until the destructor
  // detaches it.
  explicit ListHandle(WndNode* node) { m_list.Attach(node); }
  ~ListHandle() { m_list.Detach(); }
  ListHandle(const ListHandle&) = delete;
  ListHandle& operator=(const ListHandle&) = delete;
  CListCtrl* operator->() { return &m_list; }

 private:
  CListCtrl m_list;
};

// Clears the other selected rows first, then selects and focuses row. A row outside the list, such
// as -1, just clears the selection.
void SelectOnly(ListHandle& list, int row) {
  const int count = list->GetItemCount();
  for (int i = 0; i < count; ++i) {
    if (i != row && list->GetItemState(i, LVIS_SELECTED)) list->SetItemState(i, 0, LVIS_SELECTED);
  }
  if (row >= 0 && row < count) list->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// Works in either direction: from 5 to 2 selects rows 2 to 5, deselects the others and puts the
// focus on 2. Rows already in the wanted state are not touched.
void SelectRange(ListHandle& list, int from, int to) {
  const int low = std::min(from, to);
  const int high = std::max(from, to);
  for (int i = 0; i < list->GetItemCount(); ++i) {
    const UINT want = i >= low && i <= high ? LVIS_SELECTED : 0;
    if (list->GetItemState(i, LVIS_SELECTED) != want) list->SetItemState(i, want, LVIS_SELECTED);
  }
  list->SetItemState(to, LVIS_FOCUSED, LVIS_FOCUSED);
}

// Applies the selection rules of a click, for the mouse and for the arrow keys alike. FSHIFT is
// tested before FCONTROL, so with both held the range wins.
void ClickRow(ListHandle& list, int row, UINT modifiers) {
  if (row < 0) {
    // A plain click below the rows clears the selection; with a modifier held it is kept.
    if (!(modifiers & (FCONTROL | FSHIFT))) SelectOnly(list, -1);
    return;
  }
  if (modifiers & FSHIFT) {
    // The range starts at the focused row. With no focused row it is the clicked row alone.
    const int anchor = list->GetNextItem(-1, LVNI_FOCUSED);
    SelectRange(list, anchor < 0 ? row : anchor, row);
    return;
  }
  if (modifiers & FCONTROL) {
    const UINT selected = list->GetItemState(row, LVIS_SELECTED);
    // The mask names both bits, so the row takes the focus even when the click deselects it.
    list->SetItemState(row, (selected ? 0 : LVIS_SELECTED) | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    return;
  }
  SelectOnly(list, row);
}

void DispatchQueued() {
  // The count is taken once. With 3 messages waiting at most 3 are pumped, so a handler that posts
  // a new message each time cannot keep this loop running for ever.
  size_t budget = QueuedMessageCount();
  while (budget-- > 0) {
    if (!AfxPumpMessage()) break;
  }
}

bool IsCharacterKey(UINT key, UINT modifiers) {
  // These keys give a character even with FCONTROL or FALT held; the letters, digits and space
  // tested below do not.
  if (key == VK_ESCAPE || key == VK_RETURN || key == VK_BACK || key == VK_TAB) return true;
  if (modifiers & (FCONTROL | FALT)) return false;
  return key == VK_SPACE || (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z');
}

// Letter key codes equal the capitals: 'A' (65) without FSHIFT becomes 'a' (97). Other keys pass
// unchanged, so a digit stays a digit under FSHIFT.
UINT CharacterOf(UINT key, UINT modifiers) {
  if (key >= 'A' && key <= 'Z' && !(modifiers & FSHIFT)) return key - 'A' + 'a';
  return key;
}

WndNode* DeepestChildAt(WndNode* node, CPoint screen) {
  // Walks from the last child to the first, so where siblings overlap the later one is hit.
  for (auto it = node->children.rbegin(); it != node->children.rend(); ++it) {
    WndNode* child = it->get();
    if (!child->visible) continue;
    CRect r = child->rect;
    // A child's rect is relative to its parent's client area, so it is moved to screen coordinates
    // before the test.
    const CPoint base = UiCore::ClientOrigin(node);
    r.OffsetRect(base.x, base.y);
    // The first child hit settles the branch. A disabled child counts as a hit; a hidden one was
    // passed over above.
    if (r.PtInRect(screen)) return DeepestChildAt(child, screen);
  }
  return node;
}
}  // namespace

namespace UiCore {

bool Click(WndNode* button) {
  if (!Usable(button)) return false;
  const WndKind kind = button->kind;
  if (kind != WndKind::PushButton && kind != WndKind::CheckBox && kind != WndKind::RadioButton) return false;
  Focus(button);
  // Check marks change before BN_CLICKED is sent, so the handler already reads the new state.
  return AfxCallGuarded([button, kind] {
    if (kind == WndKind::CheckBox) {
      // A state other than BST_CHECKED, the third state included, goes to checked.
      button->check = button->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
      Changed(button, UiChange::Check);
    }
    if (kind == WndKind::RadioButton) CheckRadio(button);
    SendCommand(button, BN_CLICKED);
  });
}

// An arrow key on a radio button goes to the next (Down, Right) or the
// previous (Up, Left) usable button of its group, round from the last to
// the first, and selects it, as the desktop's dialogs do; the group is one
// stop of the Tab key (the host's), so the arrows are the way inside it.
bool MoveInRadioGroup(WndNode* radio, UINT key, UINT modifiers) {
  // False means that the key was not taken; true means that it was, even if the selection stays
  // put.
  if (modifiers & (FCONTROL | FALT)) return false;
  const int step = key == VK_DOWN || key == VK_RIGHT ? 1 : (key == VK_UP || key == VK_LEFT ? -1 : 0);
  if (step == 0) return false;
  const std::vector<WndNode*> group = RadioGroup(radio);
  const auto at = std::find(group.begin(), group.end(), radio);
  if (at == group.end()) return false;
  const int count = static_cast<int>(group.size());
  const int index = static_cast<int>(at - group.begin());
  for (int i = 1; i < count; ++i) {
    // The second addition keeps the index from going negative: from index 0 of 3 with step -1, (-1
    // % 3 + 3) % 3 is 2, the last button. As i stops at count - 1, radio itself is never tried.
    WndNode* next = group[static_cast<size_t>(((index + step * i) % count + count) % count)];
    if (!Usable(next)) continue;
    // SetFocus comes first because it reports UiChange::Focus to the host; Click by itself does
    // not.
    if (next->wnd) next->wnd->SetFocus();
    Click(next);
    return true;
  }
  return true;  // alone in its group: the key changes nothing
}

// Handles keys for radio buttons and list controls and leaves other kinds alone. For a list the
// parent gets LVN_KEYDOWN before the selection moves.
bool DefaultKeyDown(WndNode* node, UINT key, UINT modifiers) {
  if (node->kind == WndKind::RadioButton) return MoveInRadioGroup(node, key, modifiers);
  if (node->kind != WndKind::ListCtrl) return false;
  NMLVKEYDOWN info;
  info.hdr.code = LVN_KEYDOWN;
  info.wVKey = static_cast<WORD>(key);
  info.flags = modifiers;
  SendNotify(node, &info.hdr);
  // The LVN_KEYDOWN handler may have destroyed the list; the key still counts as taken.
  if (!IsLive(node)) return true;
  if (key == VK_RETURN) {
    NMHDR header;
    header.code = NM_RETURN;
    SendNotify(node, &header);
    return true;
  }
  ListHandle list(node);
  const int count = list->GetItemCount();
  // An empty list has no row to go to; VK_HOME would otherwise aim at row 0.
  if (count == 0) return true;
  // With no focused row this is -1, so VK_UP gives max(0, -2) = 0 and VK_DOWN gives row 0 as well.
  // At either end the target stays on the end row.
  const int focus = list->GetNextItem(-1, LVNI_FOCUSED);
  int target = -1;
  if (key == VK_UP) target = std::max(0, focus - 1);
  if (key == VK_DOWN) target = std::min(count - 1, focus + 1);
  if (key == VK_HOME) target = 0;
  if (key == VK_END) target = count - 1;
  if (target < 0) return true;
  // Only FSHIFT is passed on, so an arrow with FCONTROL selects just like a plain one.
  ClickRow(list, target, modifiers & FSHIFT);
  list->EnsureVisible(target, FALSE);
  return true;
}

}  // namespace UiCore

namespace UserInput {

bool TypeText(WndNode* edit, const CString& text) {
  if (Routed(edit, [edit, text] { TypeText(edit, text); })) return true;

  if (!Usable(edit) || edit->kind != WndKind::Edit || (edit->style & ES_READONLY)) return false;
  Focus(edit);
  // Capturing by reference works here because AfxCallGuarded runs the function before it returns;
  // the routed call above has to copy text.
  return AfxCallGuarded([&] { UiCore::SetText(edit, text); });
}

bool Click(WndNode* button) {
  if (Routed(button, [button] { Click(button); })) return true;
  return UiCore::Click(button);
}

bool Select(WndNode* control, int index) {
  if (Routed(control, [control, index] { Select(control, index); })) return true;

  // An index of -1 is refused, so this call cannot clear a choice.
  if (!Usable(control) || index < 0 || index >= static_cast<int>(control->items.size())) return false;
  Focus(control);
  if (control->kind == WndKind::ComboBox || control->kind == WndKind::ListBox) {
    return AfxCallGuarded([control, index] {
      // Choosing the current item again still notifies, unlike a tab strip, which returns false
      // below.
      control->curSel = index;
      UiCore::Changed(control, UiChange::Selection);
      UiCore::SendCommand(control, CBN_SELCHANGE);
    });
  }
  if (control->kind != WndKind::TabCtrl || control->curSel == index) return false;
  // Stays false when the parent refuses the change or a handler throws. If the TCN_SELCHANGE
  // handler throws, curSel has already moved.
  bool moved = false;
  AfxCallGuarded([control, index, &moved] {
    NMHDR changing;
    changing.code = TCN_SELCHANGING;
    // A nonzero answer to TCN_SELCHANGING is a veto, asked for while curSel still names the old
    // tab.
    if (UiCore::SendNotify(control, &changing) != 0) {
      UiCore::Changed(control, UiChange::Selection);  // the strip shows the old tab again
      return;
    }
    control->curSel = index;
    UiCore::Changed(control, UiChange::Selection);
    NMHDR changed;
    changed.code = TCN_SELCHANGE;
    UiCore::SendNotify(control, &changed);
    moved = true;
  });
  return moved;
}

bool MoveSlider(WndNode* slider, int pos) {
  if (Routed(slider, [slider, pos] { MoveSlider(slider, pos); })) return true;

  if (!Usable(slider) || slider->kind != WndKind::Slider) return false;
  Focus(slider);
  return AfxCallGuarded([slider, pos] {
    // The range may be given high to low: with 100 to 0, a pos of 120 ends at 100.
    const int low = std::min(slider->rangeMin, slider->rangeMax);
    const int high = std::max(slider->rangeMin, slider->rangeMax);
    slider->pos = std::max(low, std::min(pos, high));
    UiCore::Changed(slider, UiChange::Range);
    UiCore::SendCommand(slider, NM_POSCHANGED);
  });
}

bool Spin(WndNode* updown, int delta) {
  if (Routed(updown, [updown, delta] { Spin(updown, delta); })) return true;

  if (!Usable(updown) || updown->kind != WndKind::UpDown) return false;
  return AfxCallGuarded([updown, delta] {
    // Added up in long long, so a large buddy number plus the step does not overflow an int.
    long long current = updown->pos;
    long long buddyValue = 0;
    // A number in the buddy's text goes before the stored pos, so what the user typed there is the
    // starting point. Text that does not parse leaves pos in use.
    if (updown->buddy && UiCore::ParseInt(updown->buddy->text, buddyValue)) current = buddyValue;
    const long long low = std::min(updown->rangeMin, updown->rangeMax);
    const long long high = std::max(updown->rangeMin, updown->rangeMax);
    // A range given high to low turns the arrows round, as it does on the
    // original platform.
    const long long step = updown->rangeMin > updown->rangeMax ? -delta : delta;
    long long next = current + step;
    // Overshoot lands on the opposite end and is not carried over: in 0 to 10, 9 plus 3 gives 0,
    // not 1.
    if (updown->style & UDS_WRAP) {
      if (next > high) next = low;
      if (next < low) next = high;
    }
    // Also draws in a typed number far outside the range: 500 plus 1 in 0 to 100 becomes 100. The
    // result fits the int cast below.
    next = std::max(low, std::min(next, high));
    updown->pos = static_cast<int>(next);
    UiCore::Changed(updown, UiChange::Range);
    // The buddy shows the new number before the parent hears of it.
    UiCore::UpdateBuddy(updown);
    UiCore::SendCommand(updown, NM_POSCHANGED);
  });
}

bool PostKey(WndNode* window, UINT key, UINT modifiers) {
  if (Routed(window, [window, key, modifiers] { PostKey(window, key, modifiers); })) return true;

  if (!UiCore::IsLive(window)) return false;
  WndNode* target = window;
  // A top-level window passes the key to its focused control; a child window named directly gets
  // it itself.
  if (window->IsTopLevel() && window->focus) target = window->focus;
  // The modifiers travel in lParam, and WindowProc gives them to OnKeyDown and OnChar as flags.
  PostMessage(target, WM_KEYDOWN, key, static_cast<LPARAM>(modifiers));
  if (IsCharacterKey(key, modifiers)) {
    PostMessage(target, WM_CHAR, CharacterOf(key, modifiers), static_cast<LPARAM>(modifiers));
  }
  return true;
}

bool PressKey(WndNode* window, UINT key, UINT modifiers) {
  if (Routed(window, [window, key, modifiers] { PressKey(window, key, modifiers); })) return true;

  // Messages already waiting in the queue are dispatched along with this key.
  if (!PostKey(window, key, modifiers)) return false;
  DispatchQueued();
  return true;
}

bool PostClickAt(WndNode* window, CPoint screenPoint) {
  if (Routed(window, [window, screenPoint] { PostClickAt(window, screenPoint); })) return true;

  if (!UiCore::IsLive(window)) return false;
  // The search starts at the top-level window, so the control hit need not be the window passed
  // in.
  WndNode* target = DeepestChildAt(window->TopLevel(), screenPoint);
  const CPoint origin = UiCore::ClientOrigin(target);
  const int x = screenPoint.x - origin.x;
  const int y = screenPoint.y - origin.y;
  // The low word holds x and the high word y, each cut to 16 bits: x = -3 is stored as 0xFFFD, and
  // WindowProc reads it back through a short as -3.
  const LPARAM position = static_cast<LPARAM>((static_cast<DWORD>(y & 0xFFFF) << 16) | static_cast<DWORD>(x & 0xFFFF));
  return PostMessage(target, WM_LBUTTONUP, 0, position, screenPoint) != FALSE;
}

bool Close(WndNode* window) {
  if (Routed(window, [window] { Close(window); })) return true;

  if (!Usable(window) || !window->IsTopLevel()) return false;
  // True tells that no handler threw, not that the window is gone: an OnClose override may keep it
  // open.
  return AfxCallGuarded([window] { window->wnd->SendMessage(WM_CLOSE); });
}

bool Command(WndNode* frame, UINT id) {
  if (Routed(frame, [frame, id] { Command(frame, id); })) return true;

  if (!Usable(frame)) return false;
  // Any node inside the frame will do, since the command goes to the top-level window; one that is
  // not a CFrameWnd gives false.
  auto* wnd = dynamic_cast<CFrameWnd*>(frame->TopLevel()->wnd);
  if (!wnd) return false;
  bool done = false;
  AfxCallGuarded([wnd, id, &done] { done = wnd->ExecuteCommand(id) != FALSE; });
  return done;
}

bool MenuSelect(WndNode* frame, UINT id) {
  if (Routed(frame, [frame, id] { MenuSelect(frame, id); })) return true;

  // Only a live node is needed, so the pointer can be followed in a disabled frame too.
  if (!UiCore::IsLive(frame)) return false;
  auto* wnd = dynamic_cast<CFrameWnd*>(frame->TopLevel()->wnd);
  if (!wnd) return false;
  return AfxCallGuarded([wnd, id] { wnd->OnMenuSelect(id); });
}

bool ListClick(WndNode* list, int row, UINT modifiers, CPoint point) {
  if (Routed(list, [list, row, modifiers, point] { ListClick(list, row, modifiers, point); })) return true;

  if (!Usable(list) || list->kind != WndKind::ListCtrl) return false;
  Focus(list);
  return AfxCallGuarded([list, row, modifiers, point] {
    ListHandle handle(list);
    // A row past the end is treated as a click below the rows.
    ClickRow(handle, row < handle->GetItemCount() ? row : -1, modifiers);
    NMITEMACTIVATE info;
    info.hdr.code = NM_CLICK;
    info.iItem = row < handle->GetItemCount() ? row : -1;
    info.ptAction = point;
    info.uKeyFlags = modifiers;
    UiCore::SendNotify(list, &info.hdr);
  });
}

bool ListDoubleClick(WndNode* list, CPoint clientPoint) {
  if (Routed(list, [list, clientPoint] { ListDoubleClick(list, clientPoint); })) return true;

  if (!Usable(list) || list->kind != WndKind::ListCtrl) return false;
  Focus(list);
  return AfxCallGuarded([list, clientPoint] {
    ListHandle handle(list);
    const int row = handle->HitTest(clientPoint);
    // A double click that hits no row keeps the selection, but the parent is still notified.
    if (row >= 0) ClickRow(handle, row, 0);
    NMITEMACTIVATE info;
    info.hdr.code = NM_DBLCLK;
    info.iItem = row;
    info.ptAction = clientPoint;
    UiCore::SendNotify(list, &info.hdr);
  });
}

bool ListColumnClick(WndNode* list, int column) {
  if (Routed(list, [list, column] { ListColumnClick(list, column); })) return true;

  if (!Usable(list) || list->kind != WndKind::ListCtrl) return false;
  return AfxCallGuarded([list, column] {
    NMLISTVIEW info;
    info.hdr.code = LVN_COLUMNCLICK;
    info.iItem = -1;
    info.iSubItem = column;
    UiCore::SendNotify(list, &info.hdr);
  });
}

bool ListSetSelection(WndNode* list, const std::vector<int>& rows, int focusRow) {
  if (Routed(list, [list, rows, focusRow] { ListSetSelection(list, rows, focusRow); })) return true;

  if (!Usable(list) || list->kind != WndKind::ListCtrl) return false;
  return AfxCallGuarded([list, &rows, focusRow] {
    ListHandle handle(list);
    // Rows that already match are skipped, so repeating the same selection changes nothing.
    // Numbers in rows that the list does not have are ignored, and an empty rows clears the
    // selection.
    for (int i = 0; i < handle->GetItemCount(); ++i) {
      const bool wanted = std::find(rows.begin(), rows.end(), i) != rows.end();
      const UINT state = wanted ? LVIS_SELECTED : 0;
      if (handle->GetItemState(i, LVIS_SELECTED) != state) handle->SetItemState(i, state, LVIS_SELECTED);
    }
    // A negative focusRow leaves the focus where it is.
    if (focusRow >= 0) handle->SetItemState(focusRow, LVIS_FOCUSED, LVIS_FOCUSED);
  });
}

bool ListScrolled(WndNode* list, int topIndex) {
  if (Routed(list, [list, topIndex] { ListScrolled(list, topIndex); })) return true;

  if (!UiCore::IsLive(list) || !list->list) return false;
  // Just records the position and tells nobody; a negative index becomes 0.
  list->list->topIndex = std::max(0, topIndex);
  return true;
}

bool DropFiles(WndNode* window, const std::vector<std::string>& nativePaths) {
  std::vector<CString> paths;
  for (const std::string& native : nativePaths) paths.push_back(FromNativeName(native));
  if (paths.empty()) return false;
  return DropFiles(window, paths);
}

bool DropFiles(WndNode* window, const std::vector<CString>& paths) {
  if (Routed(window, [window, paths] { DropFiles(window, paths); })) return true;

  // Climbs to the nearest ancestor that accepts files, as set by CWnd::DragAcceptFiles.
  WndNode* target = window;
  while (target && !(target->exStyle & WS_EX_ACCEPTFILES)) target = target->parent;
  // It is the top-level window that must be usable, so a drop on a disabled control inside it can
  // still be taken.
  if (!target || !Usable(target->TopLevel())) return false;
  return AfxCallGuarded([target, &paths] { target->wnd->OnDropFiles(paths); });
}

void HostGeometry(WndNode* window, const CRect& rect) {
  if (Routed(window, [window, rect] { HostGeometry(window, rect); })) return;

  if (!UiCore::IsLive(window) || window->rect == rect) return;
  // The old client size must be read before rect changes, so that ReportSize can compare. No
  // UiChange::Geometry is sent, in contrast to CWnd::MoveWindow.
  const CSize before = window->ClientSize();
  window->rect = rect;
  UiCore::ReportSize(window, before);
}

void HostFocus(WndNode* control) {
  if (Routed(control, [control] { HostFocus(control); })) return;

  if (UiCore::IsLive(control)) Focus(control);
}

}  // namespace UserInput
