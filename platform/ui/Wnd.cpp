/*
 * Implements the handler tables of command targets and CWnd, a thin object over a WndNode that
 * holds the window's state. A node has one main object, its wnd, whose destructor destroys the
 * node, and may have aliases that merely share it. Setters write the node and then call
 * UiCore::Changed so that the host can follow. Messages enter at WindowProc, which unpacks them
 * for the On... methods; commands go on to the handler table, and notifications are first offered
 * to the control that sent them. The guard functions at the end turn exceptions into message
 * boxes.
 */
#include "platform/ui/Wnd.h"

#include <algorithm>
#include <future>
#include <new>

#include "platform/files/FileException.h"
#include "platform/ui/Dc.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/UiQueue.h"
#include "platform/ui/UiCore.h"
#include "platform/ui/UiHost.h"

// ---- command targets -------------------------------------------------------

CCmdTarget::CCmdTarget() = default;
CCmdTarget::~CCmdTarget() = default;

// Adds without looking for duplicates; Find searches from the end, so an older entry with the same
// key is hidden rather than removed.
void CCmdTarget::AddEntry(Kind kind, UINT code, UINT id, Handler fn) {
  m_entries.push_back(Entry{kind, code, id, std::move(fn)});
}

// The result points into m_entries and holds only until the next AddEntry, which may move the
// vector's storage. That is why callers copy the handler before they run it.
const CCmdTarget::Entry* CCmdTarget::Find(Kind kind, UINT code, UINT id) const {
  // The last registration wins, so a derived class can replace a base's.
  for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
    if (it->kind == kind && it->code == code && it->id == id) return &*it;
  }
  return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT id, UINT code) {
  const Entry* entry = Find(Kind::Command, code, id);
  if (!entry) return FALSE;
  Handler fn = entry->fn;  // the handler may register or go away
  // No member is touched after this call, since the handler may have destroyed the object.
  fn(nullptr, nullptr, nullptr);
  return TRUE;
}

BOOL CCmdTarget::OnUpdateCmdMsg(CCmdUI* ui) {
  // Update entries are looked up with code 0, so they must be registered that way.
  const Entry* entry = Find(Kind::UpdateUI, 0, ui->m_nID);
  if (!entry) return FALSE;
  Handler fn = entry->fn;
  fn(nullptr, nullptr, ui);
  return TRUE;
}

BOOL CCmdTarget::HasCommandHandler(UINT id) { return Find(Kind::Command, CN_COMMAND, id) ? TRUE : FALSE; }

// With no matching entry, result is left untouched and the caller can offer the notification
// elsewhere.
BOOL CCmdTarget::OnNotifyMsg(UINT id, NMHDR* header, LRESULT* result) {
  const Entry* entry = Find(Kind::Notify, header->code, id);
  if (!entry) return FALSE;
  Handler fn = entry->fn;
  fn(header, result, nullptr);
  return TRUE;
}

BOOL CCmdTarget::OnReflectMsg(NMHDR* header, LRESULT* result) {
  // Reflected entries are looked up with id 0, whatever the control's own id: the control is
  // handling its own notification.
  const Entry* entry = Find(Kind::Reflect, header->code, 0);
  if (!entry) return FALSE;
  Handler fn = entry->fn;
  fn(header, result, nullptr);
  return TRUE;
}

// ---- CWnd -------------------------------------------------------------------

PX_IMPLEMENT_RUNTIME_CLASS(CWnd)

CWnd::CWnd() = default;

CWnd::~CWnd() {
  if (!m_node) return;
  // Only the main object takes the node down with it; an alias just strikes itself from the list
  // below, or the node would keep a dangling pointer.
  if (m_node->wnd == this) {
    UiCore::DestroyNode(m_node);
    return;
  }
  auto& aliases = m_node->aliases;
  aliases.erase(std::remove(aliases.begin(), aliases.end(), this), aliases.end());
  m_node = nullptr;
}

WndNode* CWnd::CreateNode(WndKind kind, UINT id, DWORD style, DWORD exStyle, const CString& text,
                          const CRect& rect, CWnd* parent) {
  // One object holds one node at a time, so a second creation fails.
  if (m_node) return nullptr;
  WndNode* parentNode = parent ? parent->m_node : nullptr;
  // A parent that has no window yet is an error, not the same as no parent.
  if (parent && !parentNode) return nullptr;
  // WS_CHILD decides what parent means: with it the node joins the parent's children; without it
  // the window is top-level and the parent supplies only its owner.
  if (style & WS_CHILD) {
    if (!parentNode) return nullptr;
  } else {
    parentNode = nullptr;
  }
  WndNode* node = UiCore::NewNode(kind, id, style, exStyle, text, rect, parentNode, this);
  // The owner is a top-level node, so a popup created with a button as parent belongs to the
  // dialog around the button.
  if (!parentNode && parent) node->owner = parent->m_node->TopLevel();
  return node;
}

BOOL CWnd::CreateEx(DWORD exStyle, const char* /*className*/, const char* windowName, DWORD style,
                    const CRect& rect, CWnd* parent, UINT id) {
  return CreateNode(WndKind::Window, id, style, exStyle, CString(windowName), rect, parent) ? TRUE : FALSE;
}

BOOL CWnd::Create(const char* className, const char* windowName, DWORD style, const CRect& rect, CWnd* parent,
                  UINT id) {
  // WS_CHILD is forced here, so this form fails without a parent; top-level windows go through
  // CreateEx.
  return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id);
}

BOOL CWnd::DestroyWindow() {
  if (!m_node) return FALSE;
  UiCore::DestroyNode(m_node);
  return TRUE;
}

CWnd* CWnd::FromNode(WndNode* node) { return node ? node->wnd : nullptr; }

// Attaching the same node twice adds no second alias. Another node replaces the current one, and a
// null node just detaches.
void CWnd::Attach(WndNode* node) {
  if (m_node == node) return;
  Detach();
  if (!node) return;
  m_node = node;
  // The main object is already known to the node as wnd and needs no alias entry.
  if (node->wnd != this) node->aliases.push_back(this);
}

void CWnd::Detach() {
  if (!m_node) return;
  if (m_node->wnd != this) {
    auto& aliases = m_node->aliases;
    aliases.erase(std::remove(aliases.begin(), aliases.end(), this), aliases.end());
  }
  m_node = nullptr;
}

UINT CWnd::GetDlgCtrlID() const { return m_node ? m_node->id : 0; }
WndKind CWnd::GetKind() const { return m_node ? m_node->kind : WndKind::Window; }
DWORD CWnd::GetStyle() const { return m_node ? m_node->style : 0; }
DWORD CWnd::GetExStyle() const { return m_node ? m_node->exStyle : 0; }

void CWnd::ModifyStyle(DWORD remove, DWORD add) {
  if (!m_node) return;
  // Bits are removed before others are added, so one named in both arguments ends up set.
  m_node->style = (m_node->style & ~remove) | add;
  UiCore::Changed(m_node, UiChange::Redraw);
}

// A child gives its parent; a top-level window gives its owner instead, or null if it has none.
CWnd* CWnd::GetParent() const {
  if (!m_node) return nullptr;
  if (m_node->parent) return m_node->parent->wnd;
  return m_node->owner ? m_node->owner->wnd : nullptr;
}

CWnd* CWnd::GetOwner() const {
  if (!m_node) return nullptr;
  // Looks the other way round from GetParent: an owner set explicitly goes before the parent.
  if (m_node->owner) return m_node->owner->wnd;
  return GetParent();
}

void CWnd::SetOwner(CWnd* owner) {
  // Stores the top-level window around owner, even when a control is passed; null clears it.
  if (m_node) m_node->owner = owner && owner->m_node ? owner->m_node->TopLevel() : nullptr;
}

CWnd* CWnd::GetTopLevelParent() const { return m_node ? m_node->TopLevel()->wnd : nullptr; }

CWnd* CWnd::GetDlgItem(UINT id) const {
  if (!m_node) return nullptr;
  WndNode* child = m_node->FindChild(id);
  return child ? child->wnd : nullptr;
}

std::vector<CWnd*> CWnd::GetChildren() const {
  std::vector<CWnd*> out;
  if (!m_node) return out;
  for (const auto& child : m_node->children) out.push_back(child->wnd);
  return out;
}

void CWnd::SetWindowText(const char* text) { UiCore::SetText(m_node, CString(text)); }

void CWnd::GetWindowText(CString& text) const { text = GetWindowText(); }

CString CWnd::GetWindowText() const {
  if (!m_node) return CString();
  // For lists the text is that of the chosen item, or empty with no choice, so GetDlgItemText and
  // GetDlgItemInt read a combo box's selection as well.
  if (m_node->kind == WndKind::ComboBox || m_node->kind == WndKind::ListBox) {
    const int sel = m_node->curSel;
    if (sel >= 0 && sel < static_cast<int>(m_node->items.size())) return m_node->items[static_cast<size_t>(sel)];
    return CString();
  }
  return m_node->text;
}

int CWnd::GetWindowTextLength() const { return GetWindowText().GetLength(); }

void CWnd::SetDlgItemText(UINT id, const char* text) {
  // An id with no control is passed over silently.
  if (CWnd* child = GetDlgItem(id)) child->SetWindowText(text);
}

int CWnd::GetDlgItemText(UINT id, CString& text) const {
  text = GetDlgItemText(id);
  return text.GetLength();
}

CString CWnd::GetDlgItemText(UINT id) const {
  CWnd* child = GetDlgItem(id);
  return child ? child->GetWindowText() : CString();
}

void CWnd::SetDlgItemInt(UINT id, UINT value, BOOL isSigned) {
  CString text;
  // The same bits give different text: 0xFFFFFFFF is written as -1 when signed and as 4294967295
  // when not.
  if (isSigned) {
    text.Format("%d", static_cast<int>(value));
  } else {
    text.Format("%u", value);
  }
  SetDlgItemText(id, text);
}

UINT CWnd::GetDlgItemInt(UINT id, BOOL* translated, BOOL isSigned) const {
  // Cleared first, so each early return counts as a failure. A caller that passes null cannot tell
  // a failure from a real 0.
  if (translated) *translated = FALSE;
  CWnd* child = GetDlgItem(id);
  if (!child) return 0;
  long long value = 0;
  if (!UiCore::ParseInt(child->GetWindowText(), value)) return 0;
  // The number must fit the form asked for: -1 fails when unsigned, and when signed it is returned
  // as 0xFFFFFFFF.
  if (isSigned ? (value < -2147483648LL || value > 2147483647LL) : (value < 0 || value > 0xFFFFFFFFLL)) return 0;
  if (translated) *translated = TRUE;
  return static_cast<UINT>(value);
}

BOOL CWnd::EnableWindow(BOOL enable) {
  if (!m_node) return FALSE;
  // The return value is the state before the call: TRUE means that the window was disabled.
  const BOOL wasDisabled = m_node->enabled ? FALSE : TRUE;
  const bool want = enable != FALSE;
  if (m_node->enabled != want) {
    m_node->enabled = want;
    UiCore::Changed(m_node, UiChange::Enabled);
  }
  return wasDisabled;
}

// Looks at this window's own flag only; a disabled parent does not show here.
BOOL CWnd::IsWindowEnabled() const { return m_node && m_node->enabled ? TRUE : FALSE; }

BOOL CWnd::ShowWindow(int command) {
  if (!m_node) return FALSE;
  const BOOL wasVisible = m_node->visible ? TRUE : FALSE;
  const bool want = command != SW_HIDE;
  if (m_node->visible != want) {
    m_node->visible = want;
    // WS_VISIBLE is kept in step with the visible flag, so GetStyle agrees with it.
    if (want) m_node->style |= WS_VISIBLE; else m_node->style &= ~WS_VISIBLE;
    UiCore::Changed(m_node, UiChange::Visible);
  }
  // This is outside the test above, so showing a window that is already visible still activates
  // it. The two no-activate commands and child windows are left out.
  if (want && m_node->IsTopLevel() && command != SW_SHOWNA && command != SW_SHOWNOACTIVATE) {
    UiCore::SetActiveWindow(m_node);
  }
  return wasVisible;
}

BOOL CWnd::IsWindowVisible() const {
  // One hidden ancestor is enough to hide the window. The walk follows parents, not owners, so a
  // hidden owner does not count.
  for (const WndNode* n = m_node; n; n = n->parent) {
    if (!n->visible) return FALSE;
  }
  return m_node ? TRUE : FALSE;
}

// Sets the mark from code: the host is told, but no BN_CLICKED goes out as it would for a user's
// click.
void CWnd::CheckDlgButton(UINT id, UINT check) {
  CWnd* child = GetDlgItem(id);
  if (!child || !child->m_node) return;
  WndNode* node = child->m_node;
  if (node->check == static_cast<int>(check)) return;
  node->check = static_cast<int>(check);
  UiCore::Changed(node, UiChange::Check);
}

UINT CWnd::IsDlgButtonChecked(UINT id) const {
  CWnd* child = GetDlgItem(id);
  return child && child->m_node ? static_cast<UINT>(child->m_node->check) : 0;
}

void CWnd::CheckRadioButton(UINT first, UINT last, UINT check) {
  if (!m_node) return;
  for (auto& child : m_node->children) {
    // The group is the id range, both ends included, among direct children. With ids 10 to 12 and
    // check 11, 10 and 12 are cleared; a check outside the range clears them all.
    if (child->id < first || child->id > last) continue;
    const int want = child->id == check ? BST_CHECKED : BST_UNCHECKED;
    if (child->check == want) continue;
    child->check = want;
    UiCore::Changed(child.get(), UiChange::Check);
  }
}

int CWnd::GetCheckedRadioButton(UINT first, UINT last) const {
  if (!m_node) return 0;
  for (const auto& child : m_node->children) {
    // If several are checked, the first in child order is returned.
    if (child->id >= first && child->id <= last && child->check == BST_CHECKED) return static_cast<int>(child->id);
  }
  return 0;
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL /*repaint*/) {
  MoveWindow(CRect(x, y, x + width, y + height));
}

void CWnd::MoveWindow(const CRect& rect, BOOL /*repaint*/) {
  // An unchanged rectangle stops here, so neither the host nor OnSize hears of it.
  if (!m_node || m_node->rect == rect) return;
  // ClientSize must be read before rect is replaced; ReportSize needs the old size to compare
  // with.
  const CSize before = m_node->ClientSize();
  m_node->rect = rect;
  UiCore::Changed(m_node, UiChange::Geometry);
  UiCore::ReportSize(m_node, before);
}

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
  if (!m_node) return FALSE;
  // The order changes only when a window to follow is given; null leaves it alone even without
  // SWP_NOZORDER.
  if (!(flags & SWP_NOZORDER) && insertAfter) PlaceAfter(insertAfter->m_node);
  // Starts from the present rectangle and replaces only the parts not masked out. With (10, 10,
  // 110, 60), SWP_NOMOVE and a size of 50 by 20, the result is (10, 10, 60, 30).
  CRect r = m_node->rect;
  if (!(flags & SWP_NOMOVE)) r = CRect(x, y, x + r.Width(), y + r.Height());
  if (!(flags & SWP_NOSIZE)) r.right = r.left + cx, r.bottom = r.top + cy;
  // Position and size go in one call, so the host gets a single geometry change.
  MoveWindow(r);
  if (flags & SWP_SHOWWINDOW) ShowWindow((flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  // Tested last, so with both flags set the window ends up hidden.
  if (flags & SWP_HIDEWINDOW) ShowWindow(SW_HIDE);
  return TRUE;
}

// The order of siblings is the order of the Tab key, as on the desktop: a
// window made after the others (a sheet inside a dialog) is moved to the
// place of the control it stands for.
void CWnd::PlaceAfter(WndNode* sibling) {
  WndNode* parent = m_node->parent;
  // Only siblings can be ordered; a top-level window or a node of another parent is left where it
  // is.
  if (!parent || !sibling || sibling == m_node || sibling->parent != parent) return;
  auto& children = parent->children;
  auto self = std::find_if(children.begin(), children.end(), [this](const auto& c) { return c.get() == m_node; });
  if (self == children.end()) return;
  // Ownership is taken out before the erase, which would otherwise delete the node.
  std::unique_ptr<WndNode> moved = std::move(*self);
  children.erase(self);
  // Searched only after the erase, as that shifts the later elements. With A, B, C, placing C
  // after A gives A, C, B.
  auto after = std::find_if(children.begin(), children.end(), [sibling](const auto& c) { return c.get() == sibling; });
  children.insert(after + 1, std::move(moved));
  UiCore::Changed(m_node, UiChange::Order);
}

void CWnd::GetWindowRect(CRect* rect) const {
  if (!m_node) {
    *rect = CRect();
    return;
  }
  // A top-level rect is already in screen coordinates; a child's is relative to its parent's
  // client area and has to be shifted.
  if (!m_node->parent) {
    *rect = m_node->rect;
    return;
  }
  const CPoint base = UiCore::ClientOrigin(m_node->parent);
  *rect = m_node->rect;
  rect->OffsetRect(base.x, base.y);
}

void CWnd::GetClientRect(CRect* rect) const {
  *rect = m_node ? CRect(CPoint(0, 0), m_node->ClientSize()) : CRect();
}

void CWnd::ClientToScreen(CPoint* point) const {
  const CPoint base = UiCore::ClientOrigin(m_node);
  point->x += base.x;
  point->y += base.y;
}

void CWnd::ClientToScreen(CRect* rect) const {
  const CPoint base = UiCore::ClientOrigin(m_node);
  rect->OffsetRect(base.x, base.y);
}

void CWnd::ScreenToClient(CPoint* point) const {
  const CPoint base = UiCore::ClientOrigin(m_node);
  point->x -= base.x;
  point->y -= base.y;
}

void CWnd::ScreenToClient(CRect* rect) const {
  const CPoint base = UiCore::ClientOrigin(m_node);
  rect->OffsetRect(-base.x, -base.y);
}

void CWnd::CenterWindow(CWnd* alternateOwner) {
  if (!m_node) return;
  const CRect screen = UiHost().ScreenRect();
  CRect around = screen;
  CWnd* owner = alternateOwner ? alternateOwner : GetOwner();
  // The owner, or for a child its parent, is the frame of reference only while visible; otherwise
  // the window is centred on the screen.
  if (owner && owner->m_node && owner->IsWindowVisible()) owner->GetWindowRect(&around);
  CRect mine;
  GetWindowRect(&mine);
  // Half of the spare width goes to each side: 300 wide within 0 to 800 gives x = 250.
  int x = around.left + (around.Width() - mine.Width()) / 2;
  int y = around.top + (around.Height() - mine.Height()) / 2;
  if (m_node->IsTopLevel()) {
    // The outer max wins, so a window wider than the screen keeps its left edge in view: 1200 on a
    // screen from 0 to 1024 gives max(0, -176) = 0. The next line does the same for the top edge.
    x = std::max(screen.left, std::min(x, screen.right - mine.Width()));
    y = std::max(screen.top, std::min(y, screen.bottom - mine.Height()));
  } else {
    // The centre was found in screen coordinates, while a child is placed in those of its parent.
    CPoint p(x, y);
    GetParent()->ScreenToClient(&p);
    x = p.x;
    y = p.y;
  }
  SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

CWnd* CWnd::SetFocus() {
  if (!m_node) return nullptr;
  WndNode* top = m_node->TopLevel();
  // Must be read before the focus is written, or it could return this very window.
  CWnd* previous = GetFocus();
  top->focus = m_node;
  UiCore::SetActiveWindow(top);
  UiCore::Changed(m_node, UiChange::Focus);
  return previous;
}

CWnd* CWnd::GetFocus() {
  WndNode* active = UiCore::ActiveWindow();
  if (!active) return nullptr;
  // An active window with no focused control counts as holding the focus itself.
  return active->focus ? active->focus->wnd : active->wnd;
}

void CWnd::SetFont(CFont* font, BOOL /*redraw*/) {
  if (!m_node || !font) return;
  // The node keeps its own copy, so the caller's font object may go away afterwards.
  m_node->font = *font;
  UiCore::Changed(m_node, UiChange::Font);
}

CFont CWnd::GetFontInfo() const { return m_node ? m_node->EffectiveFont() : UiHost().MessageFont(); }

void CWnd::SetColours(COLORREF text, COLORREF background) {
  if (!m_node) return;
  // hasColours is part of the test, so the first call takes effect even if both colours equal the
  // values already stored.
  if (m_node->hasColours && m_node->textColour == text && m_node->backColour == background) return;
  m_node->hasColours = true;
  m_node->textColour = text;
  m_node->backColour = background;
  UiCore::Changed(m_node, UiChange::Colours);
}

void CWnd::ClearColours() {
  if (!m_node || !m_node->hasColours) return;
  m_node->hasColours = false;
  UiCore::Changed(m_node, UiChange::Colours);
}

void CWnd::SetClassCursor(CursorShape shape) {
  if (!m_node) return;
  m_node->cursor = shape;
  UiCore::Changed(m_node, UiChange::Cursor);
}

void CWnd::SetClassBackground(COLORREF colour) {
  if (!m_node) return;
  m_node->background = colour;
  m_node->hasBackground = true;
  UiCore::Changed(m_node, UiChange::Redraw);
}

// This and the two calls after it only report UiChange::Redraw; none of them calls OnPaint itself.
void CWnd::Invalidate(BOOL /*erase*/) { UiCore::Changed(m_node, UiChange::Redraw); }
void CWnd::RedrawWindow() { UiCore::Changed(m_node, UiChange::Redraw); }
void CWnd::UpdateWindow() { UiCore::Changed(m_node, UiChange::Redraw); }

BOOL CWnd::OnEraseBkgnd(CDC* dc) {
  // FALSE means that nothing was filled, which is the case until SetClassBackground has been
  // called.
  if (!m_node || !m_node->hasBackground) return FALSE;
  dc->FillSolidRect(CRect(0, 0, dc->Width(), dc->Height()), m_node->background);
  return TRUE;
}

void CWnd::OnPaint(CDC* /*dc*/) {}
void CWnd::OnDrawItem(UINT /*id*/, CDC* /*dc*/, const CRect& /*rect*/) {}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  const std::shared_ptr<CUiQueue> owner = UiCore::OwnerQueue(m_node);
  // On the window's own thread, or for a node without a queue, this is a plain call and the
  // handler has finished when it returns.
  if (!owner || owner->IsCurrent()) return WindowProc(message, wParam, lParam);
  // A window of another thread: handled there while this thread waits.
  auto result = std::make_shared<std::promise<LRESULT>>();
  std::future<LRESULT> answer = result->get_future();
  // The task holds the node, not this object, and looks up its wnd only after the live check on
  // the other thread.
  WndNode* node = m_node;
  if (!owner->Side()->PostTask([node, result, message, wParam, lParam] {
        LRESULT value = 0;
        if (UiCore::IsLive(node)) value = node->wnd->WindowProc(message, wParam, lParam);
        result->set_value(value);
      })) {
    return 0;
  }
  try {
    return answer.get();
  } catch (const std::future_error&) {
    return 0;  // the thread ended first
  }
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return m_node ? ::PostMessage(m_node, message, wParam, lParam) : FALSE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      OnClose();
      return 0;
    case WM_COMMAND:
      // For WM_COMMAND the low word of wParam is the id and the high word the notification code.
      return OnCommand(LOWORD(wParam), HIWORD(wParam));
    case WM_ERASEBKGND:
      return wParam ? OnEraseBkgnd(reinterpret_cast<CDC*>(wParam)) : FALSE;
    case WM_SIZE:
      OnSize(static_cast<UINT>(wParam), LOWORD(static_cast<DWORD_PTR>(lParam)), HIWORD(static_cast<DWORD_PTR>(lParam)));
      return 0;
    case WM_KEYDOWN:
      // Repeats are not counted here: each message is one press, so the repeat argument is fixed
      // at 1.
      OnKeyDown(static_cast<UINT>(wParam), 1, static_cast<UINT>(lParam));
      return 0;
    case WM_CHAR:
      OnChar(static_cast<UINT>(wParam), 1, static_cast<UINT>(lParam));
      return 0;
    case WM_LBUTTONUP: {
      // The casts to short restore the sign: a release left of or above the client area, packed as
      // 0xFFFD, becomes -3 and not 65533.
      CPoint p(static_cast<short>(LOWORD(static_cast<DWORD_PTR>(lParam))),
               static_cast<short>(HIWORD(static_cast<DWORD_PTR>(lParam))));
      OnLButtonUp(static_cast<UINT>(wParam), p);
      return 0;
    }
    default:
      return 0;
  }
}

BOOL CWnd::OnCommand(UINT id, UINT code) { return OnCmdMsg(id, code); }

BOOL CWnd::OnNotify(UINT id, NMHDR* header, LRESULT* result) {
  CWnd* child = FromNode(header->hwndFrom);
  // The control gets the first say on its own notification, and if it handles it the parent's
  // table is not searched. The test against this keeps a window from reflecting to itself.
  if (child && child != this && child->OnReflectMsg(header, result)) return TRUE;
  return OnNotifyMsg(id, header, result);
}

// Closing destroys the window by default; an override that does not call this keeps it open.
void CWnd::OnClose() { DestroyWindow(); }

BOOL CWnd::PreTranslateMessage(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/) { return FALSE; }
void CWnd::OnSize(UINT /*type*/, int /*cx*/, int /*cy*/) {}
void CWnd::OnKeyDown(UINT /*key*/, UINT /*repeat*/, UINT /*flags*/) {}
void CWnd::OnChar(UINT /*ch*/, UINT /*repeat*/, UINT /*flags*/) {}
void CWnd::OnLButtonUp(UINT /*flags*/, CPoint /*point*/) {}
void CWnd::OnDropFiles(const std::vector<CString>& /*paths*/) {}
void CWnd::OnDestroy() {}

void CWnd::DragAcceptFiles(BOOL accept) {
  if (!m_node) return;
  if (accept) {
    // UserInput::DropFiles looks for this bit on the window under the drop and then on its
    // ancestors.
    m_node->exStyle |= WS_EX_ACCEPTFILES;
  } else {
    m_node->exStyle &= ~WS_EX_ACCEPTFILES;
  }
  UiCore::Changed(m_node, UiChange::Redraw);
}

BOOL CWnd::SetForegroundWindow() {
  if (!m_node) return FALSE;
  // Unlike ShowWindow, this also sends UiChange::Activate, on the top-level node even when called
  // for a control.
  UiCore::SetActiveWindow(m_node);
  UiCore::Changed(m_node->TopLevel(), UiChange::Activate);
  return TRUE;
}

void CWnd::BringWindowToTop() { SetForegroundWindow(); }

// ---- process-wide helpers ---------------------------------------------------

void AfxReportCurrentException() {
  try {
    // Rethrows the exception being handled so that its type can be sorted out here. It must be
    // called from within a catch block; with no current exception, throw ends the program.
    throw;
  } catch (const CUserException&) {
    // Already shown to the user.
  } catch (const CString& text) {
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
  } catch (const CException& e) {
    AfxMessageBox(e.GetMessageText(), MB_OK | MB_ICONEXCLAMATION);
  } catch (const std::bad_alloc&) {
    // Has to stand before std::exception, its base class, which would otherwise catch it and show
    // what() instead.
    AfxMessageBox(CString("メモリが足りません。"), MB_OK | MB_ICONEXCLAMATION);
  } catch (const std::exception& e) {
    AfxMessageBox(CString(e.what()), MB_OK | MB_ICONEXCLAMATION);
  } catch (...) {
    AfxMessageBox(CString("予期しないエラーが発生しました。"), MB_OK | MB_ICONEXCLAMATION);
  }
}

// Runs fn before it returns, so callers may capture locals by reference. Nothing is rolled back on
// failure: what fn changed before it threw stays changed.
bool AfxCallGuarded(const std::function<void()>& fn) {
  try {
    fn();
    return true;
  } catch (...) {
    AfxReportCurrentException();
    return false;
  }
}

namespace {
CWnd* g_mainWnd = nullptr;
}  // namespace

// A user-interface thread has a main window of its own; the other threads
// share the application's.
CWnd* AfxGetMainWnd() {
  CUiThreadHooks* threads = AfxUiThreadHooks();
  // A thread with a slot of its own gets what is in it, even null, and does not fall back to the
  // application's window.
  if (CWnd** own = threads ? threads->ThreadMainWnd() : nullptr) return *own;
  return g_mainWnd;
}

void AfxSetMainWnd(CWnd* wnd) {
  // Picks the slot by the same rule as AfxGetMainWnd, so a thread reads back what it set.
  CUiThreadHooks* threads = AfxUiThreadHooks();
  if (CWnd** own = threads ? threads->ThreadMainWnd() : nullptr) {
    *own = wnd;
    return;
  }
  g_mainWnd = wnd;
}

COLORREF GetSysColor(int index) { return UiHost().SysColour(index); }
int GetSystemMetrics(int index) { return UiHost().SystemMetric(index); }
