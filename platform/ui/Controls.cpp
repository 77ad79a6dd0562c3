/*
 * Implements the controls as handles on a shared window node: text, items, selection, range and
 * position are read from and written to m_node, so two objects bound to one control see the same
 * values. Setters store the value first and then report the kind of change to UiCore. The progress
 * bar reports through BarChanged instead, because its setters may run on a thread other than the
 * window's. The edit selection and the slider's tick and page sizes are the exception: they stay
 * in the C++ object.
 */
#include "platform/ui/Controls.h"

#include <algorithm>

#include "platform/ui/UiQueue.h"
#include "platform/ui/UiCore.h"
#include "platform/ui/UiHost.h"

namespace {
// Reversed limits are put in order first, so a range given as 100 to 0 works: Clamp(150, 100, 0)
// gives 100.
int Clamp(int value, int low, int high) {
  if (low > high) std::swap(low, high);
  return std::max(low, std::min(value, high));
}

// A bar of another thread's window: its values are stored at once and its
// thread is asked to repaint it; nothing here waits for that thread.
void BarChanged(WndNode* node, bool changed) {
  // A node without a thread is handled like one of the current thread: the change is reported
  // directly, and an unchanged value causes no report.
  if (!node->thread || node->thread->IsCurrent()) {
    if (changed) UiCore::Changed(node, UiChange::Range);
    return;
  }
  // The owning thread's side is told even when the value did not change; the flag goes along so
  // that it can tell the two cases apart.
  node->thread->Side()->BarMoved(node, changed);
}
}  // namespace

BOOL CStatic::Create(const char* text, DWORD style, const CRect& rect, CWnd* parent, UINT id) {
  // WS_CHILD is added here and in the other Create methods, so callers need not pass it.
  return CreateNode(WndKind::Static, id, style | WS_CHILD, 0, CString(text), rect, parent) ? TRUE : FALSE;
}

BOOL CButton::Create(const char* text, DWORD style, const CRect& rect, CWnd* parent, UINT id, WndKind kind) {
  return CreateNode(kind, id, style | WS_CHILD, 0, CString(text), rect, parent) ? TRUE : FALSE;
}

int CButton::GetCheck() const { return m_node ? m_node->check : 0; }

void CButton::SetCheck(int check) {
  // Setting the state it already has reports nothing.
  if (!m_node || m_node->check == check) return;
  m_node->check = check;
  UiCore::Changed(m_node, UiChange::Check);
}

BOOL CEdit::Create(DWORD style, const CRect& rect, CWnd* parent, UINT id) {
  return CreateNode(WndKind::Edit, id, style | WS_CHILD, 0, CString(), rect, parent) ? TRUE : FALSE;
}

// ModifyStyle takes the bits to remove first and the bits to add second, so exactly one of the two
// arguments holds ES_READONLY.
void CEdit::SetReadOnly(BOOL readOnly) { ModifyStyle(readOnly ? 0 : ES_READONLY, readOnly ? ES_READONLY : 0); }

// Limits both ends to the current text, so (0, -1) selects everything and (2, 99) on five
// characters gives 2 to 5. The ends are not put in order. They belong to this object, so another
// handle on the same control keeps its own pair.
void CEdit::SetSel(int start, int end, BOOL /*noScroll*/) {
  const int length = GetWindowTextLength();
  m_selStart = start < 0 ? 0 : std::min(start, length);
  m_selEnd = end < 0 ? length : std::min(end, length);
  UiCore::Changed(m_node, UiChange::Focus);
}

void CEdit::GetSel(int& start, int& end) const {
  start = m_selStart;
  end = m_selEnd;
}

// Replaces the kept range and leaves an empty selection behind the new text: "abcdef" with 2 to 4
// replaced by "X" becomes "abXef", with both ends at 3.
void CEdit::ReplaceSel(const char* text) {
  CString current = GetWindowText();
  const int length = current.GetLength();
  // The text may have become shorter since SetSel, so the ends are limited again. An end before
  // the start counts as an empty range at the start, which makes this a plain insertion.
  const int start = std::min(m_selStart, length);
  const int end = std::max(start, std::min(m_selEnd, length));
  const CString inserted(text);
  SetWindowText(current.Left(start) + inserted + current.Mid(end));
  m_selStart = m_selEnd = start + inserted.GetLength();
}

// ---- drop-down list and list box -------------------------------------------

int CListChoice::AddString(const char* text) { return InsertString(-1, text); }

int CListChoice::InsertString(int index, const char* text) {
  if (!m_node) return CB_ERR;
  auto& items = m_node->items;
  const int count = static_cast<int>(items.size());
  // An index out of range appends; AddString relies on this by passing -1.
  if (index < 0 || index > count) index = count;
  items.insert(items.begin() + index, CString(text));
  // itemData runs parallel to items, one entry for each, so every insertion or removal must touch
  // both.
  m_node->itemData.insert(m_node->itemData.begin() + index, 0);
  // Keeps the same item selected when it moves down: with item 2 selected, inserting at 1 makes it
  // 3. No selection (-1) is below any index and stays.
  if (m_node->curSel >= index) ++m_node->curSel;
  UiCore::Changed(m_node, UiChange::Items);
  return index;
}

int CListChoice::DeleteString(int index) {
  if (!m_node || index < 0 || index >= GetCount()) return CB_ERR;
  m_node->items.erase(m_node->items.begin() + index);
  m_node->itemData.erase(m_node->itemData.begin() + index);
  if (m_node->curSel == index) {
    // Deleting the selected item leaves nothing selected; no neighbour takes its place.
    m_node->curSel = -1;
  } else if (m_node->curSel > index) {
    --m_node->curSel;
  }
  UiCore::Changed(m_node, UiChange::Items);
  return GetCount();
}

void CListChoice::ResetContent() {
  if (!m_node) return;
  m_node->items.clear();
  m_node->itemData.clear();
  m_node->curSel = -1;
  UiCore::Changed(m_node, UiChange::Items);
}

int CListChoice::GetCount() const { return m_node ? static_cast<int>(m_node->items.size()) : 0; }

int CListChoice::GetCurSel() const { return m_node ? m_node->curSel : CB_ERR; }

// An invalid index clears the selection. Passing -1 on purpose therefore also returns CB_ERR,
// though the clearing worked.
int CListChoice::SetCurSel(int index) {
  if (!m_node) return CB_ERR;
  const bool valid = index >= 0 && index < GetCount();
  const int selection = valid ? index : -1;
  if (m_node->curSel != selection) {
    m_node->curSel = selection;
    UiCore::Changed(m_node, UiChange::Selection);
  }
  return valid ? index : CB_ERR;
}

// Searches without regard to case, from the item after startAfter, wrapping round and testing
// startAfter itself last. With three items, -1 visits 0, 1, 2 and 1 visits 2, 0, 1. An empty list
// or a missing node gives a count of 0, so the loop never divides by it or touches the node.
int CListChoice::FindStringExact(int startAfter, const char* text) const {
  const int count = GetCount();
  for (int k = 1; k <= count; ++k) {
    const int i = (startAfter + k + count) % count;
    if (m_node->items[static_cast<size_t>(i)].CompareNoCase(text) == 0) return i;
  }
  return CB_ERR;
}

// Same circular order as FindStringExact, but the text need only match the beginning of an item:
// "ab" selects "Abc". Without a match the selection stays as it was.
int CListChoice::SelectString(int startAfter, const char* text) {
  const int count = GetCount();
  const CString wanted(text);
  for (int k = 1; k <= count; ++k) {
    const int i = (startAfter + k + count) % count;
    const CString& item = m_node->items[static_cast<size_t>(i)];
    if (item.Left(wanted.GetLength()).CompareNoCase(wanted) == 0) return SetCurSel(i);
  }
  return CB_ERR;
}

int CListChoice::SetItemData(int index, DWORD_PTR data) {
  if (!m_node || index < 0 || index >= GetCount()) return CB_ERR;
  m_node->itemData[static_cast<size_t>(index)] = data;
  return 0;
}

DWORD_PTR CListChoice::GetItemData(int index) const {
  // The failure value is all bits set, so an item whose data is -1 looks the same as a bad index.
  if (!m_node || index < 0 || index >= GetCount()) return static_cast<DWORD_PTR>(-1);
  return m_node->itemData[static_cast<size_t>(index)];
}

CString CListChoice::GetItemText(int index) const {
  if (!m_node || index < 0 || index >= GetCount()) return CString();
  return m_node->items[static_cast<size_t>(index)];
}

BOOL CComboBox::Create(DWORD style, const CRect& rect, CWnd* parent, UINT id) {
  return CreateNode(WndKind::ComboBox, id, style | WS_CHILD, 0, CString(), rect, parent) ? TRUE : FALSE;
}

BOOL CListBox::Create(DWORD style, const CRect& rect, CWnd* parent, UINT id) {
  return CreateNode(WndKind::ListBox, id, style | WS_CHILD, 0, CString(), rect, parent) ? TRUE : FALSE;
}

// ---- up-down -----------------------------------------------------------------

BOOL CSpinButtonCtrl::Create(DWORD style, const CRect& rect, CWnd* parent, UINT id) {
  return CreateNode(WndKind::UpDown, id, style | WS_CHILD, 0, CString(), rect, parent) ? TRUE : FALSE;
}

// Stores the limits only; the position is not moved into the new range until the next SetPos. The
// lower limit may exceed the upper, since Clamp orders them.
void CSpinButtonCtrl::SetRange(int lower, int upper) {
  if (!m_node) return;
  m_node->rangeMin = lower;
  m_node->rangeMax = upper;
  UiCore::Changed(m_node, UiChange::Range);
}

void CSpinButtonCtrl::GetRange(int& lower, int& upper) const {
  lower = m_node ? m_node->rangeMin.load() : 0;
  upper = m_node ? m_node->rangeMax.load() : 0;
}

// Returns the position stored before, which can differ from a number typed into the buddy. The new
// position is stored before UpdateBuddy runs, as that call gets nothing but the node.
int CSpinButtonCtrl::SetPos(int pos) {
  if (!m_node) return 0;
  const int previous = m_node->pos;
  m_node->pos = Clamp(pos, m_node->rangeMin, m_node->rangeMax);
  UiCore::Changed(m_node, UiChange::Range);
  UiCore::UpdateBuddy(m_node);
  return previous;
}

int CSpinButtonCtrl::GetPos() const {
  if (!m_node) return 0;
  long long value = 0;
  // The buddy's text wins because the user may have typed there since the last SetPos. Its number
  // is returned as typed, not limited to the range.
  if (m_node->buddy && UiCore::ParseInt(m_node->buddy->text, value)) return static_cast<int>(value);
  return m_node->pos;
}

CWnd* CSpinButtonCtrl::SetBuddy(CWnd* buddy) {
  if (!m_node) return nullptr;
  CWnd* previous = GetBuddy();
  // Null detaches the buddy. The link is to the buddy's node, not to the object passed in.
  m_node->buddy = buddy ? buddy->GetSafeHwnd() : nullptr;
  return previous;
}

CWnd* CSpinButtonCtrl::GetBuddy() const { return m_node && m_node->buddy ? m_node->buddy->wnd : nullptr; }

// ---- slider ------------------------------------------------------------------

BOOL CSliderCtrl::Create(DWORD style, const CRect& rect, CWnd* parent, UINT id) {
  return CreateNode(WndKind::Slider, id, style | WS_CHILD, 0, CString(), rect, parent) ? TRUE : FALSE;
}

void CSliderCtrl::SetRange(int minimum, int maximum, BOOL /*redraw*/) {
  if (!m_node) return;
  m_node->rangeMin = minimum;
  m_node->rangeMax = maximum;
  // Pulls the position into the new range: at 80, a change to 0 to 50 moves it to 50. SetRangeMin
  // and SetRangeMax come through here and so do the same.
  m_node->pos = Clamp(m_node->pos, minimum, maximum);
  UiCore::Changed(m_node, UiChange::Range);
}

void CSliderCtrl::SetRangeMin(int minimum, BOOL redraw) { SetRange(minimum, GetRangeMax(), redraw); }
void CSliderCtrl::SetRangeMax(int maximum, BOOL redraw) { SetRange(GetRangeMin(), maximum, redraw); }

void CSliderCtrl::GetRange(int& minimum, int& maximum) const {
  minimum = GetRangeMin();
  maximum = GetRangeMax();
}

int CSliderCtrl::GetRangeMin() const { return m_node ? m_node->rangeMin.load() : 0; }
int CSliderCtrl::GetRangeMax() const { return m_node ? m_node->rangeMax.load() : 0; }

void CSliderCtrl::SetPos(int pos) {
  if (!m_node) return;
  const int clamped = Clamp(pos, m_node->rangeMin, m_node->rangeMax);
  // Compared after clamping, so pushing further against an end of the range reports nothing.
  if (m_node->pos == clamped) return;
  m_node->pos = clamped;
  UiCore::Changed(m_node, UiChange::Range);
}

int CSliderCtrl::GetPos() const { return m_node ? m_node->pos.load() : 0; }
// Tick and page sizes are only stored in this object; no change is reported.
void CSliderCtrl::SetTicFreq(int frequency) { m_ticFreq = frequency; }
void CSliderCtrl::SetPageSize(int size) { m_pageSize = size; }

// ---- progress bar --------------------------------------------------------------

BOOL CProgressCtrl::Create(DWORD style, const CRect& rect, CWnd* parent, UINT id) {
  return CreateNode(WndKind::Progress, id, style | WS_CHILD, 0, CString(), rect, parent) ? TRUE : FALSE;
}

void CProgressCtrl::SetRange32(int lower, int upper) {
  if (!m_node) return;
  m_node->rangeMin = lower;
  m_node->rangeMax = upper;
  // The limits are stored before the position is clamped to them and before the repaint is asked
  // for.
  m_node->pos = Clamp(m_node->pos, lower, upper);
  BarChanged(m_node, true);
}

void CProgressCtrl::GetRange(int& lower, int& upper) const {
  lower = m_node ? m_node->rangeMin.load() : 0;
  upper = m_node ? m_node->rangeMax.load() : 0;
}

int CProgressCtrl::SetPos(int pos) {
  if (!m_node) return 0;
  const int clamped = Clamp(pos, m_node->rangeMin, m_node->rangeMax);
  // Range, step and position are atomic because other threads may set them. The exchange stores
  // the new position and fetches the old one in a single step, so no other thread's update can
  // fall between the two.
  const int previous = m_node->pos.exchange(clamped);
  BarChanged(m_node, clamped != previous);
  return previous;
}

int CProgressCtrl::GetPos() const { return m_node ? m_node->pos.load() : 0; }
// SetPos limits the sum to the range and returns the position before the move.
int CProgressCtrl::OffsetPos(int delta) { return SetPos(GetPos() + delta); }

// The step has no effect on what is drawn, so no repaint is asked for.
int CProgressCtrl::SetStep(int step) { return m_node ? m_node->step.exchange(step) : 0; }

int CProgressCtrl::StepIt() {
  if (!m_node) return 0;
  const int lower = m_node->rangeMin;
  const int upper = m_node->rangeMax;
  int next = m_node->pos + m_node->step;
  // One past the upper end lands exactly on the lower end, hence the -1. In 0 to 100, position 95
  // with step 10 gives 105 and wraps to 4; position 100 with step 1 wraps to 0.
  if (next > upper) next = lower + (next - upper) - 1;
  // A negative step stops at the lower end instead of wrapping. An overshoot longer than the whole
  // range is still limited by SetPos.
  if (next < lower) next = lower;
  return SetPos(next);
}

COLORREF CProgressCtrl::GetBarColor() const { return m_node && m_node->hasColours ? m_node->textColour : CLR_DEFAULT; }
COLORREF CProgressCtrl::GetBkColor() const { return m_node && m_node->hasColours ? m_node->backColour : CLR_DEFAULT; }

COLORREF CProgressCtrl::SetBarColor(COLORREF colour) {
  const COLORREF previous = GetBarColor();
  // Both colours are set as a pair, so the current background is passed back unchanged.
  SetBarColours(colour, GetBkColor());
  return previous;
}

COLORREF CProgressCtrl::SetBkColor(COLORREF colour) {
  const COLORREF previous = GetBkColor();
  SetBarColours(GetBarColor(), colour);
  return previous;
}

void CProgressCtrl::SetBarColours(COLORREF bar, COLORREF background) {
  // With neither colour chosen the node's colours are cleared, not stored as two CLR_DEFAULT
  // values. With just one chosen, the other is stored as CLR_DEFAULT.
  if (bar == CLR_DEFAULT && background == CLR_DEFAULT) {
    ClearColours();
  } else {
    SetColours(bar, background);
  }
}

// ---- tab strip -------------------------------------------------------------------

BOOL CTabCtrl::Create(DWORD style, const CRect& rect, CWnd* parent, UINT id) {
  return CreateNode(WndKind::TabCtrl, id, style | WS_CHILD, 0, CString(), rect, parent) ? TRUE : FALSE;
}

int CTabCtrl::GetItemCount() const { return m_node ? static_cast<int>(m_node->items.size()) : 0; }
int CTabCtrl::GetCurSel() const { return m_node ? m_node->curSel : -1; }

int CTabCtrl::SetCurSel(int index) {
  // Unlike the lists, a bad index leaves the selection alone. The result is the previous tab, so
  // -1 can also mean that none was selected before.
  if (!m_node || index < 0 || index >= GetItemCount()) return -1;
  const int previous = m_node->curSel;
  if (previous != index) {
    m_node->curSel = index;
    UiCore::Changed(m_node, UiChange::Selection);
  }
  return previous;
}

int CTabCtrl::InsertItem(int index, const char* text) {
  if (!m_node) return -1;
  auto& items = m_node->items;
  if (index < 0 || index > static_cast<int>(items.size())) index = static_cast<int>(items.size());
  items.insert(items.begin() + index, CString(text));
  // Tabs keep the same parallel itemData as the lists.
  m_node->itemData.insert(m_node->itemData.begin() + index, 0);
  UiCore::Changed(m_node, UiChange::Items);
  return index;
}

CString CTabCtrl::GetItemText(int index) const {
  if (!m_node || index < 0 || index >= GetItemCount()) return CString();
  return m_node->items[static_cast<size_t>(index)];
}

// Asks the host on each call, so the height follows the control's current font.
int CTabCtrl::GetStripHeight() const { return UiHost().TabStripHeight(GetFontInfo()); }

// With larger FALSE, shrinks the control's area to the page area; with TRUE, grows a page area to
// the control that would hold it. For a strip 20 high, (0, 0, 200, 100) becomes (4, 24, 196, 96),
// and TRUE turns that back. rect is changed in place and must not be null.
void CTabCtrl::AdjustRect(BOOL larger, CRect* rect) const {
  // The pages sit inside the frame below the strip, with a small border.
  const int strip = GetStripHeight();
  constexpr int kBorder = 4;
  if (larger) {
    rect->left -= kBorder;
    rect->right += kBorder;
    rect->top -= strip + kBorder;
    rect->bottom += kBorder;
    return;
  }
  rect->left += kBorder;
  rect->right -= kBorder;
  rect->top += strip + kBorder;
  rect->bottom -= kBorder;
}
