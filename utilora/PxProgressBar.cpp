/*
 * Places a progress control over the first pane of the main window's status bar, right of the text
 * there. Create makes the child window; Resize computes its place from the pane, the text width
 * and the size percentage, and runs again when the text, the size or the visibility changes or the
 * background is erased. m_lastRect remembers the last place, so an unchanged layout moves nothing.
 */
#include "utilora/PxProgressBar.h"

#include <algorithm>
#include <climits>

#include "platform/ui/Dc.h"

CPxProgressBar::CPxProgressBar() = default;

CPxProgressBar::CPxProgressBar(const char* text, int size, int max, int smooth) { Create(text, size, max, smooth); }

CPxProgressBar::~CPxProgressBar() {
  if (GetSafeHwnd()) UnVisible();
}

CStatusBar* CPxProgressBar::GetStatusBar() {
  auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
  if (!frame || !frame->GetSafeHwnd()) return nullptr;
  return dynamic_cast<CStatusBar*>(frame->GetMessageBar());
}

int CPxProgressBar::Create(const char* text, int size, int max, int smooth) {
  CStatusBar* bar = GetStatusBar();
  if (!bar) return 0;
  if (GetSafeHwnd()) DestroyWindow();
  // The new window starts with an empty rectangle. A kept old place could equal the new one and
  // make Resize skip the move.
  m_lastRect = CRect();
  const DWORD style = WS_CHILD | WS_VISIBLE | (smooth ? PBS_SMOOTH : 0);
  if (!CProgressCtrl::Create(style, CRect(), bar, 1)) return 0;
  SetRange32(0, max);
  CProgressCtrl::SetStep(1);
  ShowWindow(SW_SHOW);
  m_text = text ? text : "";
  m_size = size;
  Resize();
  return 1;
}

int CPxProgressBar::SetText(const char* text) {
  m_text = text ? text : "";
  return Resize();
}

int CPxProgressBar::SetSize(int size) {
  m_size = size;
  return Resize();
}

int CPxProgressBar::SetRange(int lower, int upper, int step) {
  if (!GetSafeHwnd()) return 0;
  SetRange32(lower, upper);
  CProgressCtrl::SetStep(step);
  return 1;
}

// A bar shown again is laid out at once, as the erase request that comes
// with showing a window does.
void CPxProgressBar::ShowBar() {
  // ShowWindow returns nonzero when the window was already visible, so only a bar that was hidden
  // is laid out here.
  if (!ShowWindow(SW_SHOW)) Resize();
}

int CPxProgressBar::SetPos(int pos) {
  if (!GetSafeHwnd()) return 0;
  ShowBar();
  return CProgressCtrl::SetPos(pos);
}

int CPxProgressBar::OffsetPos(int delta) {
  if (!GetSafeHwnd()) return 0;
  ShowBar();
  return CProgressCtrl::OffsetPos(delta);
}

int CPxProgressBar::SetStep(int step) {
  if (!GetSafeHwnd()) return 0;
  ShowBar();
  return CProgressCtrl::SetStep(step);
}

int CPxProgressBar::StepIt() {
  if (!GetSafeHwnd()) return 0;
  ShowBar();
  return CProgressCtrl::StepIt();
}

unsigned long CPxProgressBar::SetBarColour(unsigned long colour) {
  if (!GetSafeHwnd()) return CLR_DEFAULT;
  return SetBarColor(static_cast<COLORREF>(colour));
}

unsigned long CPxProgressBar::SetBkColour(unsigned long colour) {
  if (!GetSafeHwnd()) return CLR_DEFAULT;
  return SetBkColor(static_cast<COLORREF>(colour));
}

void CPxProgressBar::Visible() {
  if (!GetSafeHwnd()) return;
  ShowWindow(SW_SHOW);
  Resize();
}

void CPxProgressBar::UnVisible() {
  if (!GetSafeHwnd()) return;
  ShowWindow(SW_HIDE);
  if (CStatusBar* bar = GetStatusBar()) {
    CString idle;
    idle.LoadString(AFX_IDS_IDLEMESSAGE);
    bar->SetPaneText(0, idle);
    bar->UpdateWindow();
  }
}

int CPxProgressBar::Resize() {
  if (!GetSafeHwnd()) return 0;
  CStatusBar* bar = GetStatusBar();
  if (!bar) return 0;
  CRect pane;
  if (!bar->GetItemRect(0, &pane)) return 0;
  // A hidden bar leaves the pane's text alone, so the idle text from UnVisible stays.
  if (IsWindowVisible()) {
    bar->SetPaneText(0, m_text);
    bar->UpdateWindow();
  }
  CDC dc;
  dc.SelectFont(bar->GetFontInfo());
  const int textWidth = dc.GetTextExtent(m_text).cx;
  const int blankWidth = dc.GetTextExtent(" ").cx;
  // Four blanks separate text and bar. A text 60 wide and blanks of 5 give left 80; with
  // pane.right 400 and size 50 the span is 320 * 50 / 100 = 160, so right is 240.
  const int left = textWidth + 4 * blankWidth;
  // In 64 bits: a large size must not overflow.
  const long long span = static_cast<long long>(pane.right - left) * m_size / 100;
  int right = static_cast<int>(std::clamp<long long>(left + span, INT_MIN, INT_MAX));
  // A pane that ends before left gives a negative span; the bar then gets zero width.
  if (right < left) right = left;
  // A tenth of the height stays free above and below, 2 of 20.
  const int d = pane.Height() / 10;
  const CRect place(left, pane.top + d, right, pane.bottom - d);
  // OnEraseBkgnd comes through here too, and a move repaints; returning early keeps an erase from
  // causing another move.
  if (place == m_lastRect) return 1;
  MoveWindow(place, TRUE);
  m_lastRect = place;
  return 1;
}

BOOL CPxProgressBar::OnEraseBkgnd(CDC* dc) {
  Resize();
  return CProgressCtrl::OnEraseBkgnd(dc);
}
