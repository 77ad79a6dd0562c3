/*
 * Runs a single-document window: a frame lays out tool bar, status bar and active view, and passes
 * commands from the view and its document to itself and then the application. LoadFrame must run
 * first, because bars and views refuse a frame without a window; a bar then adds itself to the
 * frame's list, which drives layout. On idle the frame asks the same command chain for the state
 * of its menu and tool bar entries and reports just real changes. The document template at the end
 * builds document, frame and view in that order and releases them in a different one, the view
 * first.
 */
#include "platform/ui/Frame.h"

#include <algorithm>

#include "platform/ui/AppTarget.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/UiCore.h"
#include "platform/ui/UiHost.h"

namespace {
// Splits a string resource at its first line break: the part before it is the status bar prompt,
// the part after it the tooltip. "Save the file\nSave" gives "Save the file" for the prompt and
// "Save" for the tooltip. A text without a break is all prompt and has an empty tooltip, and an id
// with no string gives an empty text for both.
CString PromptPart(UINT id, bool tooltip) {
  CString text;
  if (!text.LoadString(id)) return CString();
  const int lineBreak = text.Find('\n');
  if (lineBreak < 0) return tooltip ? CString() : text;
  return tooltip ? text.Mid(lineBreak + 1) : text.Left(lineBreak);
}

// Copies the template tree into entries the frame can change, since the idle update writes
// enabled, checked and text into them. The recursion ends at an item whose popup list is empty.
std::vector<MenuEntry> MenuFromTemplate(const std::vector<MenuItem>& items) {
  std::vector<MenuEntry> entries;
  for (const MenuItem& item : items) {
    MenuEntry entry;
    entry.separator = item.IsSeparator();
    // A template item may have a null text, which becomes an empty one here.
    entry.text = item.text ? item.text : "";
    entry.id = item.id;
    entry.popup = MenuFromTemplate(item.popup);
    entries.push_back(std::move(entry));
  }
  return entries;
}

// Depth-first search that matches commands only: separators and entries that open a popup are
// passed over, even if their id is equal. With duplicate ids the first in menu order wins. The
// pointer refers into the given tree, so it is good only until SetMenu rebuilds it.
const MenuEntry* FindEntry(const std::vector<MenuEntry>& entries, UINT id) {
  for (const MenuEntry& entry : entries) {
    if (!entry.separator && entry.popup.empty() && entry.id == id) return &entry;
    if (const MenuEntry* found = FindEntry(entry.popup, id)) return found;
  }
  return nullptr;
}
}  // namespace

// ---- bars ------------------------------------------------------------------------

BOOL CToolBar::CreateEx(CFrameWnd* parent, DWORD ctrlStyle, DWORD style, UINT id) {
  if (!parent || !parent->GetSafeHwnd()) return FALSE;
  m_barStyle = style;
  // The window receives the upper 16 bits of the style plus WS_CHILD, while m_barStyle keeps the
  // whole value. A style of 0x50008034 therefore creates the window with 0x50000000.
  if (!CreateNode(WndKind::ToolBar, id, (style & 0xFFFF0000) | WS_CHILD, ctrlStyle, CString(), CRect(), parent)) {
    return FALSE;
  }
  // The frame keeps a plain pointer in creation order, and that order decides how bars stack in
  // RecalcLayout. A bar whose window could not be created is never listed.
  parent->m_bars.push_back(this);
  parent->RecalcLayout();
  return TRUE;
}

BOOL CToolBar::Create(CFrameWnd* parent, DWORD style, UINT id) { return CreateEx(parent, 0, style, id); }

BOOL CToolBar::LoadToolBar(UINT resourceId) {
  const ToolbarTemplate* toolbar = FindToolbarTemplate(resourceId);
  return toolbar ? LoadToolBar(*toolbar) : FALSE;
}

// Replaces the buttons completely, so it may be called again with another template. The window
// must exist already, because the items are stored in its node.
BOOL CToolBar::LoadToolBar(const ToolbarTemplate& toolbar) {
  if (!m_node) return FALSE;
  m_node->bar.clear();
  int image = 0;
  for (UINT command : toolbar.commands) {
    BarItem item;
    item.id = command;
    // Separators take no picture from the bitmap, so images are numbered over the commands alone.
    // Commands 10, separator, 11 give button 10 image 0 and button 11 image 1.
    if (command != ID_SEPARATOR) item.image = image++;
    m_node->bar.push_back(item);
  }
  m_node->barBitmap = std::make_unique<BarBitmap>(toolbar.bitmap);
  UiCore::Changed(m_node, UiChange::Bar);
  // The new bitmap can have another button height, and GetBarHeight depends on it, so the frame
  // has to lay out again.
  if (auto* frame = dynamic_cast<CFrameWnd*>(GetParent())) frame->RecalcLayout();
  return TRUE;
}

int CToolBar::GetCount() const { return m_node ? static_cast<int>(m_node->bar.size()) : 0; }

UINT CToolBar::GetItemID(int index) const {
  return index >= 0 && index < GetCount() ? m_node->bar[static_cast<size_t>(index)].id : 0;
}

int CToolBar::CommandToIndex(UINT id) const {
  for (int i = 0; i < GetCount(); ++i) {
    if (m_node->bar[static_cast<size_t>(i)].id == id) return i;
  }
  return -1;
}

// An index out of range yields a shared default item, so callers need no null check. A reference
// to a real button stops being valid when LoadToolBar refills the list.
const BarItem& CToolBar::GetButton(int index) const {
  static const BarItem none;
  return index >= 0 && index < GetCount() ? m_node->bar[static_cast<size_t>(index)] : none;
}

int CToolBar::GetBarHeight() const {
  // Without a bitmap the button height counts as 15, which makes the bar 29 pixels high.
  const int button = m_node && m_node->barBitmap ? m_node->barBitmap->button.cy : 15;
  return button + 14;
}

BOOL CStatusBar::Create(CFrameWnd* parent, DWORD style, UINT id) {
  if (!parent || !parent->GetSafeHwnd()) return FALSE;
  m_barStyle = style;
  if (!CreateNode(WndKind::StatusBar, id, (style & 0xFFFF0000) | WS_CHILD, 0, CString(), CRect(), parent)) {
    return FALSE;
  }
  parent->m_bars.push_back(this);
  parent->RecalcLayout();
  return TRUE;
}

// Rebuilds the panes from a list of string ids. A null list is accepted only with a count of zero,
// which leaves the bar without panes.
BOOL CStatusBar::SetIndicators(const UINT* ids, int count) {
  if (!m_node || (!ids && count > 0)) return FALSE;
  m_node->bar.clear();
  const CFont font = GetFontInfo();
  for (int i = 0; i < count; ++i) {
    BarItem pane;
    pane.id = ids[i];
    if (pane.id != ID_SEPARATOR) {
      pane.text.LoadString(pane.id);
      // The pane is as wide as its text in the bar's font plus 8 pixels of room: a text of 20
      // pixels gives 28. Separators skip this and keep the default width of a new item.
      pane.width = UiHost().MeasureText(font, pane.text).cx + 8;
      // The lock keys' state is not known to the layer: the panes show
      // their text disabled.
      pane.enabled = false;
    }
    m_node->bar.push_back(pane);
  }
  UiCore::Changed(m_node, UiChange::Bar);
  return TRUE;
}

int CStatusBar::GetCount() const { return m_node ? static_cast<int>(m_node->bar.size()) : 0; }

int CStatusBar::CommandToIndex(UINT id) const {
  for (int i = 0; i < GetCount(); ++i) {
    if (m_node->bar[static_cast<size_t>(i)].id == id) return i;
  }
  return -1;
}

UINT CStatusBar::GetItemID(int index) const {
  return index >= 0 && index < GetCount() ? m_node->bar[static_cast<size_t>(index)].id : 0;
}

BOOL CStatusBar::SetPaneText(int index, const char* text, BOOL /*update*/) {
  if (index < 0 || index >= GetCount()) return FALSE;
  BarItem& pane = m_node->bar[static_cast<size_t>(index)];
  const CString value(text);
  // An unchanged text counts as success but sends no change notice, so repeated prompts cause no
  // needless repaint.
  if (pane.text == value) return TRUE;
  pane.text = value;
  UiCore::Changed(m_node, UiChange::Bar);
  return TRUE;
}

CString CStatusBar::GetPaneText(int index) const {
  return index >= 0 && index < GetCount() ? m_node->bar[static_cast<size_t>(index)].text : CString();
}

// Replaces both id and width. A width of zero or less turns the pane into a stretching one in
// GetItemRect.
void CStatusBar::SetPaneInfo(int index, UINT id, UINT /*style*/, int width) {
  if (index < 0 || index >= GetCount()) return;
  BarItem& pane = m_node->bar[static_cast<size_t>(index)];
  pane.id = id;
  pane.width = width;
  UiCore::Changed(m_node, UiChange::Bar);
}

// Computes a pane's rectangle from the current client area, so nothing has to be stored when the
// bar is resized. On failure the rectangle is left empty, not unchanged.
BOOL CStatusBar::GetItemRect(int index, CRect* rect) const {
  if (!rect) return FALSE;
  *rect = CRect();
  if (index < 0 || index >= GetCount()) return FALSE;
  CRect client;
  GetClientRect(&client);
  const std::vector<BarItem>& panes = m_node->bar;
  int fixed = 0;
  int stretching = 0;
  for (const BarItem& pane : panes) {
    if (pane.width > 0) fixed += pane.width;
    else ++stretching;
  }
  // The space for panes excludes the border on both sides and one gap between neighbours, hence
  // the pane count minus one.
  const int inner = client.Width() - 2 * kBorder - kGap * (static_cast<int>(panes.size()) - 1);
  // Fixed panes wider than the bar leave nothing to share, and the stretching panes then get width
  // 0 instead of a negative one.
  const int rest = std::max(0, inner - fixed);
  // The first stretching pane takes what does not divide evenly.
  int left = client.left + kBorder;
  bool first = true;
  // The loop needs no end test: the index was checked above, so it returns on reaching that pane.
  for (int i = 0;; ++i) {
    const BarItem& pane = panes[static_cast<size_t>(i)];
    int width = pane.width;
    if (width <= 0) {
      // The division is safe because a pane that gets here was counted in stretching. With 101
      // pixels left for two such panes the first gets 51 and the second 50.
      width = rest / stretching + (first ? rest % stretching : 0);
      first = false;
    }
    if (i == index) {
      *rect = CRect(left, client.top + kBorder, left + width, std::max(client.top + kBorder, client.bottom - kBorder));
      return TRUE;
    }
    left += width + kGap;
  }
}

// Follows the font: the measured height of one letter plus 8 pixels.
int CStatusBar::GetBarHeight() const { return UiHost().MeasureText(GetFontInfo(), CString("M")).cy + 8; }

// ---- document and views --------------------------------------------------------

CDocument::CDocument() = default;
// Views can outlive the document. Clearing their pointer keeps a later view destructor or command
// from reaching a destroyed document.
CDocument::~CDocument() {
  for (CView* view : m_views) view->m_document = nullptr;
}

// Also used to reset a document that is already open, so derived classes empty their data in
// DeleteContents. The modified flag is cleared afterwards, in case that emptying set it.
BOOL CDocument::OnNewDocument() {
  DeleteContents();
  m_modified = false;
  return TRUE;
}

void CDocument::DeleteContents() {}

void CDocument::AddView(CView* view) {
  // Adding the same view twice keeps one entry, so UpdateAllViews does not call it twice.
  if (std::find(m_views.begin(), m_views.end(), view) == m_views.end()) m_views.push_back(view);
  view->m_document = this;
}

void CDocument::RemoveView(CView* view) {
  m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
  // The pointer is cleared only if it still names this document; a view that has moved to another
  // one keeps its link.
  if (view->m_document == this) view->m_document = nullptr;
}

// The sender is left out because it has normally shown its own change already. A null sender
// updates every view.
void CDocument::UpdateAllViews(CView* sender, LPARAM hint) {
  for (CView* view : m_views) {
    if (view != sender) view->OnUpdate(sender, hint);
  }
}

CView::CView() = default;
CView::~CView() {
  if (m_document) m_document->RemoveView(this);
}

BOOL CView::PreCreateWindow(CREATESTRUCT& /*cs*/) { return TRUE; }

// Creates the view's window inside the frame, then links it to the document, so a failed creation
// leaves no entry in the document's list. The document may be null.
BOOL CView::CreateView(CFrameWnd* frame, CDocument* document) {
  if (!frame || !frame->GetSafeHwnd()) return FALSE;
  CREATESTRUCT cs;
  cs.style = WS_CHILD | WS_VISIBLE | WS_BORDER;
  if (!PreCreateWindow(cs)) return FALSE;
  // PreCreateWindow may alter the styles, but WS_CHILD is added back because the view has to live
  // inside the frame.
  if (!CreateNode(ViewKind(), AFX_IDW_PANE_FIRST, cs.style | WS_CHILD, cs.dwExStyle, CString(), CRect(), frame)) {
    return FALSE;
  }
  if (document) document->AddView(this);
  return TRUE;
}

void CView::OnInitialUpdate() { OnUpdate(nullptr, 0); }
void CView::OnUpdate(CView* /*sender*/, LPARAM /*hint*/) { Invalidate(); }

// The view's own handlers come before the document's, so a view can take over a command that the
// document also handles. OnUpdateCmdMsg and HasCommandHandler keep the same order, so state and
// execution agree.
BOOL CView::OnCmdMsg(UINT id, UINT code) {
  if (CWnd::OnCmdMsg(id, code)) return TRUE;
  return m_document ? m_document->OnCmdMsg(id, code) : FALSE;
}

BOOL CView::OnUpdateCmdMsg(CCmdUI* ui) {
  if (CWnd::OnUpdateCmdMsg(ui)) return TRUE;
  return m_document ? m_document->OnUpdateCmdMsg(ui) : FALSE;
}

BOOL CView::HasCommandHandler(UINT id) {
  if (CWnd::HasCommandHandler(id)) return TRUE;
  return m_document ? m_document->HasCommandHandler(id) : FALSE;
}

CListView::CListView() = default;
// The list object shares the view's window and does not own it, so it lets go before its own
// destructor runs.
CListView::~CListView() { m_list.Detach(); }

BOOL CListView::CreateView(CFrameWnd* frame, CDocument* document) {
  if (!CView::CreateView(frame, document)) return FALSE;
  // Attaching is possible only after the base class has created the window. From then on m_list
  // works on the view's own window.
  m_list.Attach(GetSafeHwnd());
  return TRUE;
}

// ---- frame ---------------------------------------------------------------------------

PX_IMPLEMENT_RUNTIME_CLASS(CFrameWnd)

CFrameWnd::CFrameWnd() {
  MapCommand(ID_VIEW_TOOLBAR, &CFrameWnd::OnViewToolBar);
  MapCommand(ID_VIEW_STATUS_BAR, &CFrameWnd::OnViewStatusBar);
  MapUpdateUI(ID_VIEW_TOOLBAR, &CFrameWnd::OnUpdateViewToolBar);
  MapUpdateUI(ID_VIEW_STATUS_BAR, &CFrameWnd::OnUpdateViewStatusBar);
}

CFrameWnd::~CFrameWnd() {
  // The main window is recorded in two places, and both are cleared only when they point to this
  // frame, so closing a secondary frame leaves them alone.
  if (AfxGetMainWnd() == this) AfxSetMainWnd(nullptr);
  if (CAppTarget* app = AfxGetAppTarget(); app && app->m_pMainWnd == this) app->m_pMainWnd = nullptr;
}

// Creates the window and attaches whatever caption, menu and accelerator keys are registered under
// the one resource id; a missing one is simply skipped. A second call on a live frame returns
// FALSE.
BOOL CFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent) {
  if (GetSafeHwnd()) return FALSE;
  CString caption;
  if (caption.LoadString(resourceId)) {
    const int lineBreak = caption.Find('\n');
    if (lineBreak >= 0) caption = caption.Left(lineBreak);
  }
  const CRect screen = UiHost().ScreenRect();
  // Leaves an eighth of the screen free on each side. A 1600 by 1200 screen at the origin gives a
  // window from (200, 150) to (1400, 1050).
  const CRect rect(screen.left + screen.Width() / 8, screen.top + screen.Height() / 8,
                   screen.right - screen.Width() / 8, screen.bottom - screen.Height() / 8);
  if (!CreateNode(WndKind::Window, 0, style & ~WS_CHILD, 0, caption, rect, parent)) return FALSE;
  if (const MenuTemplate* menu = FindMenuTemplate(resourceId)) SetMenu(*menu);
  if (const AccelTemplate* keys = FindAccelTemplate(resourceId)) SetAccelerators(*keys);
  if (!AfxGetMainWnd()) AfxSetMainWnd(this);
  // Menu, keys and main window are in place before OnCreate, where a derived frame can create its
  // bars. If it refuses, the window is destroyed again and the load fails.
  if (!OnCreate()) {
    CWnd::DestroyWindow();
    return FALSE;
  }
  RecalcLayout();
  return TRUE;
}

BOOL CFrameWnd::OnCreate() { return TRUE; }

void CFrameWnd::SetActiveView(CView* view) {
  m_activeView = view;
  RecalcLayout();
}

CDocument* CFrameWnd::GetActiveDocument() const { return m_activeView ? m_activeView->GetDocument() : nullptr; }

void CFrameWnd::SetMenu(const MenuTemplate& menu) {
  m_menu = MenuFromTemplate(menu.items);
  UiCore::Changed(m_node, UiChange::Menu);
}

void CFrameWnd::SetAccelerators(const AccelTemplate& keys) { m_accel = keys.keys; }

const MenuEntry* CFrameWnd::FindMenuEntry(UINT id) const { return FindEntry(m_menu, id); }

// Offers the command to the active view (and through it the document), then the frame, then the
// application, and stops at the first that handles it. The two methods below must keep this order,
// or a command could be shown enabled by one target and run by another.
BOOL CFrameWnd::OnCmdMsg(UINT id, UINT code) {
  if (m_activeView && m_activeView->OnCmdMsg(id, code)) return TRUE;
  if (CWnd::OnCmdMsg(id, code)) return TRUE;
  CAppTarget* app = AfxGetAppTarget();
  return app ? app->OnCmdMsg(id, code) : FALSE;
}

BOOL CFrameWnd::OnUpdateCmdMsg(CCmdUI* ui) {
  if (m_activeView && m_activeView->OnUpdateCmdMsg(ui)) return TRUE;
  if (CWnd::OnUpdateCmdMsg(ui)) return TRUE;
  CAppTarget* app = AfxGetAppTarget();
  return app ? app->OnUpdateCmdMsg(ui) : FALSE;
}

BOOL CFrameWnd::HasCommandHandler(UINT id) {
  if (m_activeView && m_activeView->HasCommandHandler(id)) return TRUE;
  if (CWnd::HasCommandHandler(id)) return TRUE;
  CAppTarget* app = AfxGetAppTarget();
  return app ? app->HasCommandHandler(id) : FALSE;
}

namespace {
// Runs the update handler of id; without one, a command with no handler is
// disabled (and one with a handler enabled).
CCmdUI RunUpdate(CFrameWnd& frame, UINT id) {
  CCmdUI ui(id);
  // A handler may set just the check mark or text. The enabled state then still comes from whether
  // some target in the chain handles the command.
  if (!frame.OnUpdateCmdMsg(&ui) || !ui.m_enableChanged) {
    if (!ui.m_enableChanged) ui.Enable(frame.HasCommandHandler(id));
  }
  return ui;
}
}  // namespace

// An entry with a popup gets no state of its own; only the commands below it are asked. The flag
// is set on real differences and never reset here, so one variable collects the result for the
// whole menu.
void CFrameWnd::UpdateEntry(MenuEntry& entry, bool& changed) {
  if (entry.separator) return;
  if (!entry.popup.empty()) {
    for (MenuEntry& child : entry.popup) UpdateEntry(child, changed);
    return;
  }
  const CCmdUI ui = RunUpdate(*this, entry.id);
  if (entry.enabled != ui.m_enabled) entry.enabled = ui.m_enabled, changed = true;
  // A check state is compared only when the handler set one, so otherwise the entry keeps its
  // mark. Nonzero values count alike as checked.
  if (ui.m_checkChanged && entry.checked != (ui.m_check != 0)) entry.checked = ui.m_check != 0, changed = true;
  if (ui.m_textChanged && entry.text != ui.m_text) entry.text = ui.m_text, changed = true;
}

// Asks for the state of the menu commands and of the first tool bar that has a window. Menu and
// bar each send at most one notice per pass, and none when nothing differs.
void CFrameWnd::OnIdleUpdateCmdUI() {
  if (!m_node) return;
  bool menuChanged = false;
  for (MenuEntry& entry : m_menu) UpdateEntry(entry, menuChanged);
  if (menuChanged) UiCore::Changed(m_node, UiChange::Menu);
  if (CToolBar* toolBar = GetToolBar(); toolBar && toolBar->GetSafeHwnd()) {
    bool barChanged = false;
    for (BarItem& button : toolBar->GetSafeHwnd()->bar) {
      if (button.id == ID_SEPARATOR) continue;
      const CCmdUI ui = RunUpdate(*this, button.id);
      if (button.enabled != ui.m_enabled) button.enabled = ui.m_enabled, barChanged = true;
      if (ui.m_checkChanged && button.checked != (ui.m_check != 0)) button.checked = ui.m_check != 0, barChanged = true;
    }
    if (barChanged) UiCore::Changed(toolBar->GetSafeHwnd(), UiChange::Bar);
  }
}

bool CFrameWnd::IsCommandEnabled(UINT id) { return RunUpdate(*this, id).m_enabled; }

bool CFrameWnd::IsCommandChecked(UINT id) {
  const CCmdUI ui = RunUpdate(*this, id);
  return ui.m_checkChanged && ui.m_check != 0;
}

// Asks for the state afresh instead of relying on the last idle pass, so a command disabled since
// then is not run. The idle request afterwards lets menus and buttons follow what the command
// changed.
BOOL CFrameWnd::ExecuteCommand(UINT id) {
  if (!IsCommandEnabled(id)) return FALSE;
  const BOOL handled = OnCmdMsg(id, CN_COMMAND);
  UiHost().RequestIdle();
  return handled;
}

BOOL CFrameWnd::TranslateAccelerator(UINT key, UINT modifiers) {
  // Modifiers must match exactly: Ctrl+Shift+S does not trigger an entry for Ctrl+S. Other flag
  // bits of the entry are masked out before comparing.
  const UINT wanted = modifiers & (FCONTROL | FSHIFT | FALT);
  for (const ACCEL& accel : m_accel) {
    if (accel.key != key || static_cast<UINT>(accel.fVirt & (FCONTROL | FSHIFT | FALT)) != wanted) continue;
    ExecuteCommand(accel.cmd);
    // A matching key counts as used up even when its command is disabled, so it does not go on to
    // the focused control.
    return TRUE;
  }
  return FALSE;
}

BOOL CFrameWnd::PreTranslateMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_KEYDOWN) return FALSE;
  // For this call lParam carries the modifier flags (FCONTROL, FSHIFT, FALT), not the usual repeat
  // count and scan code.
  return TranslateAccelerator(static_cast<UINT>(wParam), static_cast<UINT>(lParam));
}

void CFrameWnd::SetMessageText(const char* text) {
  // Prompts go to pane 0, so that pane should be the one kept for messages. Without a status bar
  // the text is dropped.
  if (CStatusBar* bar = GetStatusBar()) bar->SetPaneText(0, text);
}

void CFrameWnd::SetMessageText(UINT id) {
  CString text;
  GetMessageString(id, text);
  SetMessageText(text);
}

CWnd* CFrameWnd::GetMessageBar() const { return GetDlgItem(AFX_IDW_STATUS_BAR); }

void CFrameWnd::GetMessageString(UINT id, CString& message) const { message = PromptPart(id, false); }

CString CFrameWnd::GetToolTipText(UINT id) const { return PromptPart(id, true); }

// Id 0 means that no entry is selected any more, which brings back the idle text.
void CFrameWnd::OnMenuSelect(UINT id) { SetMessageText(id == 0 ? AFX_IDS_IDLEMESSAGE : id); }

void CFrameWnd::ShowControlBar(CControlBar* bar, BOOL show, BOOL /*delay*/) {
  if (!bar || !bar->GetSafeHwnd()) return;
  bar->ShowWindow(show ? SW_SHOW : SW_HIDE);
  // Hidden bars take no space in the layout, so the view grows or shrinks as soon as a bar is
  // switched.
  RecalcLayout();
}

// Finds the bar by type and window, not by visibility. A hidden bar is therefore still found,
// which is what lets the view command show it again.
CStatusBar* CFrameWnd::GetStatusBar() const {
  for (CControlBar* bar : m_bars) {
    if (auto* status = dynamic_cast<CStatusBar*>(bar); status && status->GetSafeHwnd()) return status;
  }
  return nullptr;
}

CToolBar* CFrameWnd::GetToolBar() const {
  for (CControlBar* bar : m_bars) {
    if (auto* tool = dynamic_cast<CToolBar*>(bar); tool && tool->GetSafeHwnd()) return tool;
  }
  return nullptr;
}

// Takes strips off the client area in list order, status bars from the bottom and other bars from
// the top, and gives the view the rest. With a client height of 600, a tool bar of 29 and a status
// bar of 20, the view covers 29 to 580. Call it after a change to a bar's height or visibility or
// to the active view.
void CFrameWnd::RecalcLayout() {
  if (!m_node) return;
  CRect client;
  GetClientRect(&client);
  for (CControlBar* bar : m_bars) {
    // The bar's own flag: the frame itself may not be shown yet.
    if (!bar->GetSafeHwnd() || !bar->GetSafeHwnd()->visible) continue;
    const int height = bar->GetBarHeight();
    if (dynamic_cast<CStatusBar*>(bar)) {
      bar->MoveWindow(CRect(client.left, client.bottom - height, client.right, client.bottom));
      client.bottom -= height;
    } else {
      bar->MoveWindow(CRect(client.left, client.top, client.right, client.top + height));
      client.top += height;
    }
  }
  if (m_activeView && m_activeView->GetSafeHwnd()) m_activeView->MoveWindow(client);
}

void CFrameWnd::OnClose() {
  // Read before the window is destroyed, so the decision to quit does not depend on what
  // destruction does to the main window record.
  const bool isMain = AfxGetMainWnd() == this;
  DestroyWindow();
  if (!isMain) return;
  PostQuitMessage(0);
  UiHost().QuitApplication(0);
}

void CFrameWnd::OnDropFiles(const std::vector<CString>& paths) {
  if (m_activeView) m_activeView->OnDropFiles(paths);
}

namespace {
bool IsShown(const CControlBar* bar) { return bar && bar->GetSafeHwnd() && bar->GetSafeHwnd()->visible; }
}  // namespace

void CFrameWnd::OnViewToolBar() {
  if (CToolBar* bar = GetToolBar()) ShowControlBar(bar, !IsShown(bar));
}

void CFrameWnd::OnViewStatusBar() {
  if (CStatusBar* bar = GetStatusBar()) ShowControlBar(bar, !IsShown(bar));
}

void CFrameWnd::OnUpdateViewToolBar(CCmdUI* ui) {
  CToolBar* bar = GetToolBar();
  ui->Enable(bar != nullptr);
  // IsShown accepts null, so without a bar the entry is both disabled and unchecked.
  ui->SetCheck(IsShown(bar) ? 1 : 0);
}

void CFrameWnd::OnUpdateViewStatusBar(CCmdUI* ui) {
  CStatusBar* bar = GetStatusBar();
  ui->Enable(bar != nullptr);
  ui->SetCheck(IsShown(bar) ? 1 : 0);
}

// ---- single-document template ------------------------------------------------------

CSingleDocTemplate::CSingleDocTemplate(UINT resourceId, std::function<CDocument*()> makeDocument,
                                       std::function<CFrameWnd*()> makeFrame, std::function<CView*()> makeView)
    : m_resourceId(resourceId),
      m_makeDocument(std::move(makeDocument)),
      m_makeFrame(std::move(makeFrame)),
      m_makeView(std::move(makeView)) {}

CSingleDocTemplate::~CSingleDocTemplate() {
  // The view goes first, while the document it unregisters from and the frame around it still
  // exist. The frame follows, and the document goes last.
  m_view.reset();
  m_frame.reset();
  m_document.reset();
}

CDocument* CSingleDocTemplate::OpenDocumentFile(const char* path) {
  if (path && *path) return nullptr;  // the documents of this layer have no files
  // A later call reuses the existing objects: the document is reset and the view starts over, with
  // no second frame.
  if (m_document) {
    if (!m_document->OnNewDocument()) return nullptr;
    if (m_view) m_view->OnInitialUpdate();
    return m_document.get();
  }
  m_document.reset(m_makeDocument());
  m_frame.reset(m_makeFrame());
  // The view needs the frame's window as parent, so the frame is loaded before the view is made. A
  // failure here or at the view releases what was built, and the next call starts from nothing.
  if (!m_document || !m_frame || !m_frame->LoadFrame(m_resourceId)) {
    m_frame.reset();
    m_document.reset();
    return nullptr;
  }
  m_view.reset(m_makeView());
  if (!m_view || !m_view->CreateView(m_frame.get(), m_document.get())) {
    m_view.reset();
    m_frame.reset();
    m_document.reset();
    return nullptr;
  }
  m_frame->SetActiveView(m_view.get());
  if (CAppTarget* app = AfxGetAppTarget(); app && !app->m_pMainWnd) app->m_pMainWnd = m_frame.get();
  if (!m_document->OnNewDocument()) return nullptr;
  // Comes after OnNewDocument so that the view's first update sees the prepared document.
  m_view->OnInitialUpdate();
  return m_document.get();
}
