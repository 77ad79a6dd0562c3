/*
 * Shows a run's progress in a small topmost window with a text line, a bar and a cancel button.
 * The constructor creates it; BeginModal disables the main window but starts no message loop, so
 * the code doing the work must call PumpMessages regularly for the window to react. Cancel only
 * sets a flag and changes the display, and the caller has to look at the flag and stop.
 * DestroyWindow gives the main window back. Methods that need the window do nothing useful without
 * one and return early, so a failed creation does not end the run.
 */
#include "glimmerdex/commands/ProgressWnd.h"

#include <cstdarg>

#include "platform/base/Mbcs.h"
#include "platform/ui/App.h"
#include "platform/ui/Dc.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/UiHost.h"

namespace {
constexpr int kInitialWidth = 390;
constexpr int kInitialHeight = 130;
// The longest text line in bytes, not characters.
constexpr int kMaxText = 511;

// The first count bytes of text, never ending inside a double-byte character.
CString CutAtCharacter(const CString& text, int count) {
  if (text.GetLength() <= count) return text;
  const char* s = text.GetString();
  int end = 0;
  while (end < count) {
    const int length = MbcsCharLength(s, end, text.GetLength());
    // A character that would pass the limit is left out whole. With 256 double-byte characters and
    // a limit of 511, end stops at 510.
    if (end + length > count) break;
    end += length;
  }
  return text.Left(end);
}
}  // namespace

CProgressWnd::CProgressWnd(CWnd* parent, const char* title, BOOL smooth) {
  if (title) m_title = title;
  MapClicked(kIdCancel, &CProgressWnd::OnCancelClicked);
  CreateProgress(parent, m_title, smooth);
}

CProgressWnd::~CProgressWnd() {
  // The window goes first, because its controls still use m_font. This also enables the main
  // window again when a run is left by an exception.
  CProgressWnd::DestroyWindow();
  m_font.DeleteObject();
}

BOOL CProgressWnd::CreateProgress(CWnd* parent, const char* title, BOOL smooth) {
  if (GetSafeHwnd()) return TRUE;
  if (title) m_title = title;
  CWnd* owner = parent ? parent : AfxGetMainWnd();
  // An owner whose window does not exist yet cannot own this one.
  if (owner && !owner->GetSafeHwnd()) owner = nullptr;
  m_font = UiHost().MessageFont();
  const CRect rect(0, 0, kInitialWidth, kInitialHeight);
  if (!CreateEx(WS_EX_TOPMOST | WS_EX_DLGMODALFRAME, nullptr, m_title, WS_POPUP | WS_CAPTION, rect, owner, 0)) {
    return FALSE;
  }
  SetClassCursor(CursorShape::AppStarting);
  SetClassBackground(GetSysColor(COLOR_BTNFACE));
  SetFont(&m_font);
  // A placeholder size; SetLayout gives the three controls their real places.
  const CRect small(0, 0, 10, 10);
  if (!m_text.Create("", WS_CHILD | WS_VISIBLE | SS_NOPREFIX | SS_LEFTNOWORDWRAP, small, this, kIdText) ||
      !m_bar.Create(WS_CHILD | WS_VISIBLE | (smooth ? PBS_SMOOTH : 0), small, this, kIdBar) ||
      !m_cancelButton.Create(m_cancelText, WS_CHILD | WS_VISIBLE | WS_TABSTOP, small, this, kIdCancel)) {
    // The base class's version is enough here: the window was never shown, so there is no position
    // worth saving.
    CWnd::DestroyWindow();
    return FALSE;
  }
  m_cancelButton.SetFont(&m_font);
  m_text.SetFont(&m_font);
  // Only possible once all three controls exist, and needed before centring, since it changes the
  // window's size but keeps its top-left corner.
  SetLayout(m_textLines, kInitialWidth);
  if (m_rememberPosition) {
    RestorePosition();
  } else {
    CenterWindow();
  }
  if (!IsWindowVisible()) {
    // Shown without taking the activation. The redraw paints it at once, as the caller may work
    // for a while before it pumps messages.
    ShowWindow(SW_SHOWNA);
    RedrawWindow();
  }
  return TRUE;
}

void CProgressWnd::RestorePosition() {
  const CProfile profile = AfxGetProfile();
  // The default of -1 makes a position that was never saved count as off screen, so the window is
  // centred. An x equal to the screen width is already outside.
  const int x = static_cast<int>(profile.GetInt("Settings", "X", -1));
  const int y = static_cast<int>(profile.GetInt("Settings", "Y", -1));
  const bool offScreen = x < 0 || y < 0 || x >= GetSystemMetrics(SM_CXSCREEN) || y >= GetSystemMetrics(SM_CYSCREEN);
  if (offScreen) {
    CenterWindow();
    return;
  }
  SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void CProgressWnd::SavePosition() {
  CRect rect;
  GetWindowRect(&rect);
  CProfile profile = AfxGetProfile();
  profile.WriteInt("Settings", "X", rect.left);
  profile.WriteInt("Settings", "Y", rect.top);
}

BOOL CProgressWnd::BeginModal(const char* title, BOOL smooth) {
  if (!GetSafeHwnd() && !CreateProgress(AfxGetMainWnd(), title, smooth)) return FALSE;
  CWnd* main = AfxGetMainWnd();
  // The flag m_modal, set below, tells DestroyWindow to undo this. When creation fails the method
  // has already returned, so the main window is not left disabled.
  if (main && main != this && main->GetSafeHwnd()) main->EnableWindow(FALSE);
  EnableWindow(TRUE);
  m_modal = true;
  return TRUE;
}

void CProgressWnd::SetRange(int lower, int upper, int step) {
  if (!GetSafeHwnd()) return;
  m_bar.SetRange32(lower, upper);
  m_upper = upper;
  m_lower = lower;
  m_step = step;
  m_bar.SetStep(step);
}

void CProgressWnd::SetLayout(int lines, int width) {
  if (!GetSafeHwnd()) return;
  // One "M" per line, so 3 lines measure "M\nM\nM". A count below 1 still gives the height of one
  // line.
  CString letters("M");
  for (int i = 1; i < lines; ++i) letters += "\nM";
  const int textHeight = UiHost().MeasureText(m_font, letters).cy;
  const CRect text(10, 10, 10 + width, 10 + textHeight);

  const CSize label = UiHost().MeasureText(m_font, m_cancelText + "  ");
  const int edgeX = GetSystemMetrics(SM_CXEDGE);
  const int edgeY = GetSystemMetrics(SM_CYEDGE);
  const int buttonWidth = label.cx + 4 * edgeX;
  const int buttonHeight = label.cy + 3 * edgeY;
  // The button ends flush with the text's right edge and the bar takes the rest of the row, up to
  // 10 pixels before it. With a width of 300, the text spans 10 to 310 and the client area is 320
  // wide.
  const CRect button(text.right - buttonWidth, text.bottom + 10, text.right, text.bottom + 10 + buttonHeight);
  const CRect bar(text.left, button.top + edgeY, button.left - 10, button.bottom - edgeY);

  // The client area becomes (width + 20) x (text + button + 30); the
  // top-left corner and the frame stay.
  CRect window;
  GetWindowRect(&window);
  const CRect& frame = GetSafeHwnd()->frame;
  const int clientWidth = width + 20;
  const int clientHeight = textHeight + buttonHeight + 30;
  SetWindowPos(nullptr, 0, 0, clientWidth + frame.left + frame.right, clientHeight + frame.top + frame.bottom,
               SWP_NOMOVE | SWP_NOZORDER);
  m_bar.MoveWindow(bar);
  m_cancelButton.MoveWindow(button);
  m_text.MoveWindow(text);
}

void CProgressWnd::SetText(const char* format, ...) {
  // After a cancel the line says that the run is ending.
  if (!GetSafeHwnd() || m_cancelled) return;
  CString text;
  va_list args;
  va_start(args, format);
  text.FormatV(format, args);
  va_end(args);
  m_text.SetWindowText(CutAtCharacter(text, kMaxText));
}

bool CProgressWnd::TextFits(const CString& text) const {
  // Without a text line nothing can be too long, so callers need not shorten their text.
  if (!m_text.GetSafeHwnd()) return true;
  CRect line;
  m_text.GetWindowRect(&line);
  return UiHost().MeasureText(m_font, text).cx <= line.Width();
}

int CProgressWnd::StepIt() {
  if (!GetSafeHwnd()) return m_pos;
  if (!IsWindowVisible()) ShowWindow(SW_SHOWNA);
  return SetPos(m_pos + m_step);
}

int CProgressWnd::SetPos(int pos) {
  if (!GetSafeHwnd()) return m_pos;
  if (!IsWindowVisible()) ShowWindow(SW_SHOWNA);
  m_pos = pos;
  // The product is formed in 64 bits, because a position above about 21 million times 100 would
  // overflow an int. An empty range gives 0 instead of a division by zero.
  const int percent =
      m_lower < m_upper ? static_cast<int>(static_cast<long long>(pos) * 100 / (static_cast<long long>(m_upper) - m_lower))
                        : 0;
  // The title is rewritten only when the percentage changes: in a run of 1000 rows, positions 10
  // to 19 all show 1%.
  if (percent != m_lastPercent) {
    CString caption;
    caption.Format("%s [%d%%]", m_title.GetString(), percent);
    SetWindowText(caption);
    m_lastPercent = percent;
  }
  return m_bar.SetPos(pos);
}

void CProgressWnd::PumpMessages(BOOL cancelOnEscape) {
  if (!GetSafeHwnd()) return;
  CPumpScope pumping;
  if (m_modal && GetFocus() != this) SetFocus();
  AfxCollectEvents();
  MSG msg;
  // Messages are only peeked at here; AfxPumpMessage below removes and dispatches them. Escape is
  // noticed as the WM_CHAR that follows from translating its key press, thus in a later turn of
  // the loop.
  while (!m_cancelled && PeekMessage(&msg, PM_NOREMOVE)) {
    if (cancelOnEscape && msg.message == WM_CHAR && msg.wParam == VK_ESCAPE) Cancel();
    if (m_modal && msg.message == WM_LBUTTONUP && m_cancelButton.GetSafeHwnd()) {
      CRect button;
      m_cancelButton.GetWindowRect(&button);
      // Both the message's point and the button's rectangle are in screen coordinates, so they
      // compare directly.
      if (button.PtInRect(msg.pt)) Cancel();
    }
    // False means that the program is quitting, so the loop must not go on.
    if (!AfxPumpMessage()) break;
  }
  // A cancel is shown before the caller goes on to end its run.
  if (m_cancelled && GetSafeHwnd()) AfxCollectEvents();
}

void CProgressWnd::OnCancelClicked() { Cancel(); }

// The window stays until the run that drives it has ended (its workers
// finish or give up the rows they are making), saying so, with the button
// greyed: a second click has nothing left to do.
void CProgressWnd::Cancel() {
  // One press can arrive twice, from the mouse release seen while pumping and from the button's
  // own click; the second does nothing.
  if (m_cancelled) return;
  m_cancelled = true;
  if (!GetSafeHwnd()) return;
  // Written straight to the control, because SetText drops its text once m_cancelled is set.
  m_text.SetWindowText(kStoppingText);
  m_cancelButton.EnableWindow(FALSE);
  RedrawWindow();
}

BOOL CProgressWnd::DestroyWindow() {
  // The position can only be read while the window still exists.
  if (m_rememberPosition && GetSafeHwnd()) SavePosition();
  const bool hadWindow = GetSafeHwnd() != nullptr;
  if (m_modal) {
    m_modal = false;
    CWnd* main = AfxGetMainWnd();
    // Enabled before this window is destroyed; otherwise Windows would find the main window
    // disabled and could activate another program's window.
    if (main && main != this && main->GetSafeHwnd()) main->EnableWindow(TRUE);
  }
  const BOOL destroyed = CWnd::DestroyWindow();
  // A cancelled run gives the main window back in front.
  CWnd* main = AfxGetMainWnd();
  if (hadWindow && m_cancelled && main && main != this && main->GetSafeHwnd()) main->SetForegroundWindow();
  return destroyed;
}

BOOL CProgressWnd::OnEraseBkgnd(CDC* dc) {
  dc->FillSolidRect(CRect(0, 0, dc->Width(), dc->Height()), GetSysColor(COLOR_BTNFACE));
  // TRUE says that the background is done, so no further erasing follows.
  return TRUE;
}
