/*
 * Shows several page dialogs in turn under one tab strip, as a modal window with its own buttons
 * or as a child of another dialog. Both DoModal and Create build the window through
 * CreateSheetWindow, which fails for a sheet without pages, so at least one AddPage call must come
 * first. Page windows are made late: ShowPage asks CreatePage for the window, then hides the
 * others and records the index in m_active. Tab clicks arrive in OnNotify, keys in
 * PreTranslateMessage and buttons in OnCommand, and each asks the active page's OnKillActive
 * before the page is left. EndDialog only stores the result and stops the loop; DoModal destroys
 * the windows afterwards.
 */
#include "platform/ui/PropertySheet.h"

#include <algorithm>

#include "platform/ui/Mnemonics.h"
#include "platform/ui/UiCore.h"
#include "platform/ui/UiHost.h"

// ---- CPropertyPage ------------------------------------------------------------

PX_IMPLEMENT_RUNTIME_CLASS(CPropertyPage)

CPropertyPage::CPropertyPage(UINT templateId, UINT captionId) : CDialog(templateId), m_captionId(captionId) {}

CPropertyPage::CPropertyPage(const DialogTemplate& dialogTemplate, UINT captionId)
    : CDialog(dialogTemplate), m_captionId(captionId) {}

CPropertyPage::~CPropertyPage() = default;

// The first showing after the window is made skips the reload; later showings copy the members
// back into the controls, so changes another page made to them become visible.
BOOL CPropertyPage::OnSetActive() {
  if (m_firstSetActive) {
    m_firstSetActive = false;
    return TRUE;
  }
  UpdateData(FALSE);
  return TRUE;
}

BOOL CPropertyPage::PreTranslateMessage(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/) { return FALSE; }

BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

// Reports success whatever OnOK does, so a page that wants to keep the sheet open must override
// OnApply itself.
BOOL CPropertyPage::OnApply() {
  OnOK();
  return TRUE;
}

// A page does not close anything itself; the sheet decides.
void CPropertyPage::OnOK() {}
void CPropertyPage::OnCancel() {}
void CPropertyPage::OnReset() { OnCancel(); }

// A text from SetTabText wins, then the string resource, then the template caption. The result is
// read when the tab is inserted, so a later SetTabText leaves an existing tab as it is.
CString CPropertyPage::GetTabText() const {
  if (!m_tabText.IsEmpty()) return m_tabText;
  CString text;
  if (m_captionId && text.LoadString(m_captionId)) return text;
  const DialogTemplate* dialogTemplate = GetTemplate();
  return dialogTemplate && dialogTemplate->caption ? CString(dialogTemplate->caption) : CString();
}

// ---- CPropertySheet -------------------------------------------------------------

PX_IMPLEMENT_RUNTIME_CLASS(CPropertySheet)

CPropertySheet::CPropertySheet(const char* caption, CWnd* parent, UINT selectPage)
    : m_caption(caption), m_pParentWnd(parent), m_active(static_cast<int>(selectPage)) {}

CPropertySheet::~CPropertySheet() {
  if (GetSafeHwnd()) CPropertySheet::DestroyWindow();
}

// Only the pointer is kept and the sheet never deletes the page, so the object must outlive its
// place in m_pages. Before the window exists there is no tab control; CreateSheetWindow then
// inserts the tabs for all pages added so far.
void CPropertySheet::AddPage(CPropertyPage* page) {
  if (!page) return;
  page->m_sheet = this;
  m_pages.push_back(page);
  if (CTabCtrl* tab = GetTabControl()) {
    tab->InsertItem(-1, page->GetTabText());
  }
}

void CPropertySheet::RemovePage(int index) {
  if (index < 0 || index >= GetPageCount()) return;
  CPropertyPage* page = m_pages[static_cast<size_t>(index)];
  if (page->GetSafeHwnd()) page->DestroyWindow();
  page->m_sheet = nullptr;
  m_pages.erase(m_pages.begin() + index);
  if (m_active >= GetPageCount()) m_active = std::max(0, GetPageCount() - 1);
}

CPropertyPage* CPropertySheet::GetPage(int index) const {
  if (index < 0 || index >= GetPageCount()) return nullptr;
  return m_pages[static_cast<size_t>(index)];
}

int CPropertySheet::GetPageIndex(const CPropertyPage* page) const {
  for (size_t i = 0; i < m_pages.size(); ++i) {
    if (m_pages[i] == page) return static_cast<int>(i);
  }
  return -1;
}

CPropertyPage* CPropertySheet::GetActivePage() const { return GetPage(m_active); }

CTabCtrl* CPropertySheet::GetTabControl() const { return GetDlgItemAs<CTabCtrl>(AFX_IDC_TAB_CONTROL); }

// Width and height are maximised separately, each page measured in its own template's font: pages
// of 200x100 and 150x120 pixels give 200x120.
CSize CPropertySheet::PagePixelSize() const {
  CSize size;
  for (CPropertyPage* page : m_pages) {
    const DialogTemplate* dialogTemplate = page->GetTemplate();
    if (!dialogTemplate) continue;
    const CRect r =
        DialogUnitsToPixels(TemplateFont(*dialogTemplate), CRect(0, 0, dialogTemplate->cx, dialogTemplate->cy));
    size.cx = std::max(size.cx, r.Width());
    size.cy = std::max(size.cy, r.Height());
  }
  return size;
}

BOOL CPropertySheet::CreateSheetWindow(CWnd* parent, DWORD style, DWORD exStyle, bool child) {
  if (GetSafeHwnd() || m_pages.empty()) return FALSE;
  const DialogTemplate* first = m_pages.front()->GetTemplate();
  if (!first) return FALSE;
  // Every page is checked before any window is made, so a missing template cannot leave a
  // half-built sheet.
  for (CPropertyPage* page : m_pages) {
    if (!page->GetTemplate()) return FALSE;
  }
  m_child = child;
  const CFont font = TemplateFont(*first);
  const CSize page = PagePixelSize();
  const CRect margin = DialogUnitsToPixels(font, CRect(0, 0, 7, 7));
  const int mx = child ? 0 : margin.Width();
  const int my = child ? 0 : margin.Height();
  const int strip = UiHost().TabStripHeight(font);
  constexpr int kBorder = 4;  // as CTabCtrl::AdjustRect
  // The tab control is laid out around the page area. For a child sheet with 200x100 pages and a
  // strip 20 high, tabRect is (0, 0, 208, 128) and m_pageRect (4, 24, 204, 124), exactly one page
  // in size.
  const CRect tabRect(mx, my, mx + page.cx + 2 * kBorder, my + strip + page.cy + 2 * kBorder);
  m_pageRect = CRect(tabRect.left + kBorder, tabRect.top + strip + kBorder, tabRect.right - kBorder,
                     tabRect.bottom - kBorder);

  const CRect button = DialogUnitsToPixels(font, CRect(0, 0, 50, 14));
  // The width separates neighbouring buttons, the height separates the tabs from the button row.
  const CRect gap = DialogUnitsToPixels(font, CRect(0, 0, 4, 7));
  int clientHeight = tabRect.bottom + my;
  if (!child) clientHeight = tabRect.bottom + gap.Height() + button.Height() + my;
  const int clientWidth = tabRect.right + mx;
  const CRect frame = UiCore::FrameFor(style, exStyle);
  const CRect rect(0, 0, clientWidth + frame.left + frame.right, clientHeight + frame.top + frame.bottom);
  // Made hidden even when the style asks for WS_VISIBLE; DoModal and Create show it once the tabs,
  // buttons and first page are in place.
  WndNode* node = CreateNode(WndKind::Dialog, 0, style & ~WS_VISIBLE, exStyle, m_caption, rect, parent);
  if (!node) return FALSE;
  node->font = font;
  if (!child) CenterWindow(parent);

  UiCore::NewNode(WndKind::TabCtrl, AFX_IDC_TAB_CONTROL, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, CString(), tabRect,
                  node, nullptr);
  for (CPropertyPage* p : m_pages) GetTabControl()->InsertItem(-1, p->GetTabText());

  if (!child) {
    struct StandardButton {
      UINT id;
      const char* text;
      bool shown;
    };
    const StandardButton buttons[] = {
        {IDOK, "OK", true},
        {IDCANCEL, "キャンセル", true},
        {ID_APPLY_NOW, "適用(&A)", (m_psh.dwFlags & PSH_NOAPPLYNOW) == 0},
        {IDHELP, "ヘルプ", true},
    };
    int count = 0;
    for (const auto& b : buttons) count += b.shown ? 1 : 0;
    // Counting the shown buttons first lets the row end flush with the tabs. With three buttons 75
    // wide, gaps of 6 and a right edge at 400, x starts at 163 and the last button ends at 400.
    int x = tabRect.right - count * button.Width() - (count - 1) * gap.Width();
    const int y = tabRect.bottom + gap.Height();
    for (const auto& b : buttons) {
      if (!b.shown) continue;
      DWORD buttonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
      if (b.id == static_cast<UINT>(IDOK)) buttonStyle |= BS_DEFPUSHBUTTON;
      if (b.id == ID_APPLY_NOW || (b.id == IDHELP && !(m_psh.dwFlags & PSH_HASHELP))) buttonStyle |= WS_DISABLED;
      UiCore::NewNode(WndKind::PushButton, b.id, buttonStyle, 0, CString(b.text),
                      CRect(x, y, x + button.Width(), y + button.Height()), node, nullptr);
      x += button.Width() + gap.Width();
    }
  }
  // The constructor and SetActivePage may have set the start page before the window existed; an
  // index out of range falls back to the first page.
  if (m_active < 0 || m_active >= GetPageCount()) m_active = 0;
  ShowPage(m_active);
  // Page handlers have run by now and may have destroyed the sheet, so the handle is tested again,
  // and once more after OnInitDialog.
  if (!GetSafeHwnd()) return FALSE;
  OnInitDialog();
  return GetSafeHwnd() ? TRUE : FALSE;
}

bool CPropertySheet::CreatePage(int index) {
  CPropertyPage* page = GetPage(index);
  if (!page) return false;
  if (page->GetSafeHwnd()) return true;
  const DialogTemplate* dialogTemplate = page->GetTemplate();
  if (!dialogTemplate || !page->CreateFromTemplate(*dialogTemplate, this, true)) return false;
  page->MoveWindow(m_pageRect, FALSE);
  // Set for every new window, so a page whose window was destroyed and made again also skips the
  // reload on its first showing.
  page->m_firstSetActive = true;
  page->OnInitDialog();
  return page->GetSafeHwnd() != nullptr;
}

// Does not ask the page being left; callers must have had its OnKillActive agree. If the page's
// window cannot be made, the old page stays visible and m_active is unchanged.
void CPropertySheet::ShowPage(int index) {
  if (!CreatePage(index)) return;
  CPropertyPage* page = GetPage(index);
  page->OnSetActive();
  for (CPropertyPage* other : m_pages) {
    if (other != page && other->GetSafeHwnd()) other->ShowWindow(SW_HIDE);
  }
  page->ShowWindow(SW_SHOW);
  m_active = index;
  if (CTabCtrl* tab = GetTabControl()) tab->SetCurSel(index);
}

BOOL CPropertySheet::SetActivePage(int index) {
  if (index < 0 || index >= GetPageCount()) return FALSE;
  if (!GetSafeHwnd()) {
    m_active = index;
    return TRUE;
  }
  // Choosing the page already shown succeeds without running its checks.
  if (index == m_active && GetActivePage()->GetSafeHwnd()) return TRUE;
  CPropertyPage* current = GetActivePage();
  if (current && current->GetSafeHwnd() && !current->OnKillActive()) {
    // Puts the strip's selection back on the page that stays.
    if (CTabCtrl* tab = GetTabControl()) tab->SetCurSel(m_active);
    return FALSE;
  }
  ShowPage(index);
  return TRUE;
}

// A page that is not in this sheet gives index -1 and so FALSE.
BOOL CPropertySheet::SetActivePage(CPropertyPage* page) { return SetActivePage(GetPageIndex(page)); }

INT_PTR CPropertySheet::DoModal() {
  CWnd* owner = m_pParentWnd ? m_pParentWnd->GetTopLevelParent() : AfxGetMainWnd();
  if (owner && !owner->GetSafeHwnd()) owner = nullptr;
  // An owner that was already disabled is left alone, so it is not enabled by mistake at the end.
  const bool disableOwner = owner && owner->IsWindowEnabled();
  // -1 means "not ended yet". It must be reset before the window is built, because OnInitDialog
  // may already call EndDialog.
  m_modalResult = -1;
  if (!CreateSheetWindow(owner, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, false)) return -1;
  if (disableOwner) owner->EnableWindow(FALSE);
  try {
    // When the sheet was ended during creation, the loop is skipped and that result is returned.
    if (m_modalResult == -1) {
      ShowWindow(SW_SHOW);
      m_inModalLoop = true;
      UiHost().RunModalLoop(*this);
      m_inModalLoop = false;
    }
  } catch (...) {
    m_inModalLoop = false;
    if (disableOwner && owner->GetSafeHwnd()) owner->EnableWindow(TRUE);
    if (GetSafeHwnd()) CPropertySheet::DestroyWindow();
    throw;
  }
  // The loop can stop without EndDialog having been called; this counts as Cancel.
  if (m_modalResult == -1) m_modalResult = IDCANCEL;
  if (GetSafeHwnd()) DestroyWindow();
  if (disableOwner && owner->GetSafeHwnd()) {
    owner->EnableWindow(TRUE);
    owner->SetForegroundWindow();
  }
  return m_modalResult;
}

BOOL CPropertySheet::Create(CWnd* parent, DWORD style, DWORD exStyle) {
  if (!parent || !parent->GetSafeHwnd()) return FALSE;
  if (!CreateSheetWindow(parent, style | WS_CHILD, exStyle, true)) return FALSE;
  if (style & WS_VISIBLE) ShowWindow(SW_SHOW);
  return TRUE;
}

void CPropertySheet::EndDialog(int result) {
  m_modalResult = result;
  if (!GetSafeHwnd()) return;
  ShowWindow(SW_HIDE);
  if (m_inModalLoop) UiHost().EndModalLoop(*this);
}

void CPropertySheet::PressButton(UINT id) { OnCommand(id, BN_CLICKED); }

BOOL CPropertySheet::OnInitDialog() { return TRUE; }

void CPropertySheet::OnOK() {
  CPropertyPage* current = GetActivePage();
  // The active page is validated first, before any page applies its data. Pages never shown have
  // no window and are skipped below.
  if (current && current->GetSafeHwnd() && !current->OnKillActive()) return;
  for (CPropertyPage* page : m_pages) {
    if (!page->GetSafeHwnd()) continue;
    if (!page->OnApply()) {
      // Brings the page that refused to the front and leaves the sheet open. Pages earlier in the
      // order have already been applied.
      SetActivePage(page);
      return;
    }
  }
  EndDialog(IDOK);
}

void CPropertySheet::OnCancel() {
  for (CPropertyPage* page : m_pages) {
    if (page->GetSafeHwnd()) page->OnReset();
  }
  EndDialog(IDCANCEL);
}

BOOL CPropertySheet::OnCommand(UINT id, UINT code) {
  if (CWnd::OnCommand(id, code)) return TRUE;
  // A child sheet leaves OK and Cancel unhandled, since it has no buttons of its own.
  if (code != BN_CLICKED || m_child) return FALSE;
  if (id == static_cast<UINT>(IDOK)) {
    OnOK();
    return TRUE;
  }
  if (id == static_cast<UINT>(IDCANCEL)) {
    OnCancel();
    return TRUE;
  }
  if (id == ID_APPLY_NOW) {
    CPropertyPage* current = GetActivePage();
    // Apply concerns the active page alone, unlike OK, and the sheet stays open either way.
    if (current && current->GetSafeHwnd() && current->OnKillActive()) current->OnApply();
    return TRUE;
  }
  return FALSE;
}

BOOL CPropertySheet::OnNotify(UINT id, NMHDR* header, LRESULT* result) {
  if (CWnd::OnNotify(id, header, result)) return TRUE;
  if (id != AFX_IDC_TAB_CONTROL) return FALSE;
  if (header->code == TCN_SELCHANGING) {
    CPropertyPage* current = GetActivePage();
    // m_active still names the old page here, as only ShowPage moves it. TRUE in *result refuses
    // the change.
    const bool refuse = current && current->GetSafeHwnd() && !current->OnKillActive();
    *result = refuse ? TRUE : FALSE;
    return TRUE;
  }
  if (header->code == TCN_SELCHANGE) {
    const CTabCtrl* tab = GetTabControl();
    // The old page already agreed during TCN_SELCHANGING, so ShowPage is called directly;
    // SetActivePage would run its checks a second time.
    if (tab) ShowPage(tab->GetCurSel());
    return TRUE;
  }
  return FALSE;
}

int PageStepOfKey(UINT key, UINT modifiers) {
  if (!(modifiers & FCONTROL) || (modifiers & FALT)) return 0;
  if (key == VK_TAB) return (modifiers & FSHIFT) ? -1 : 1;
  if (key == VK_NEXT) return 1;
  if (key == VK_PRIOR) return -1;
  return 0;
}

// The low bits of lParam are read as modifier flags here. Mnemonics come first, then page turning,
// Escape and Return; a child sheet takes none of them.
BOOL CPropertySheet::PreTranslateMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_child || message != WM_KEYDOWN || !GetSafeHwnd()) return FALSE;
  const UINT key = static_cast<UINT>(wParam);
  if (Mnemonics::HandleKey(GetSafeHwnd(), key, static_cast<UINT>(lParam))) return TRUE;
  if (const int step = PageStepOfKey(key, static_cast<UINT>(lParam))) {
    // The page that is left checks its values first, as a click on a tab does.
    const int count = GetPageCount();
    // Adding count before the second remainder keeps the index from going negative: with 3 pages,
    // stepping -1 from page 0 gives (-1 + 3) % 3 = 2.
    if (count > 1) SetActivePage(((m_active + step) % count + count) % count);
    return TRUE;
  }
  if (key == VK_ESCAPE) {
    OnCommand(IDCANCEL, BN_CLICKED);
    return TRUE;
  }
  if (key != VK_RETURN) return FALSE;
  WndNode* focus = GetSafeHwnd()->focus;
  // Return must reach such an edit control as a line break instead of pressing OK.
  if (focus && focus->kind == WndKind::Edit && (focus->style & ES_MULTILINE) && (focus->style & ES_WANTRETURN)) {
    return FALSE;
  }
  UINT target = IDOK;
  if (focus && focus->kind == WndKind::PushButton) {
    // A button of a page sends its own command to its page.
    if (focus->parent != GetSafeHwnd()) {
      UiCore::SendCommand(focus, BN_CLICKED);
      return TRUE;
    }
    // With the focus on one of the sheet's own buttons, Return presses that button; anywhere else
    // it means OK.
    target = focus->id;
  }
  OnCommand(target, BN_CLICKED);
  return TRUE;
}

void CPropertySheet::OnClose() { OnCommand(IDCANCEL, BN_CLICKED); }

// Page windows go before the sheet's own. The page objects stay in m_pages, so the sheet can be
// created again.
BOOL CPropertySheet::DestroyWindow() {
  if (!GetSafeHwnd()) return FALSE;
  for (CPropertyPage* page : m_pages) {
    if (page->GetSafeHwnd()) page->DestroyWindow();
  }
  return CWnd::DestroyWindow();
}
