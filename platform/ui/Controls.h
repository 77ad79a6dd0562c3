// The control classes. A control of a dialog template gets an object of
// its class, so GetDlgItemAs<CSliderCtrl>(id) works; a member bound with
// DDX_Control is another handle on the same control. Controls made at run
// time use Create (rect in the parent's client coordinates).
#pragma once

#include "platform/ui/Wnd.h"

class PX_DLL_EXPORT CStatic : public CWnd {
 public:
  BOOL Create(const char* text, DWORD style, const CRect& rect, CWnd* parent, UINT id = 0xFFFF);
};

class PX_DLL_EXPORT CButton : public CWnd {
 public:
  // kind: PushButton, CheckBox, RadioButton or GroupBox.
  BOOL Create(const char* text, DWORD style, const CRect& rect, CWnd* parent, UINT id,
              WndKind kind = WndKind::PushButton);
  int GetCheck() const;
  void SetCheck(int check);
};

class PX_DLL_EXPORT CEdit : public CWnd {
 public:
  BOOL Create(DWORD style, const CRect& rect, CWnd* parent, UINT id);
  void SetReadOnly(BOOL readOnly = TRUE);
  // Selection is kept for the host; -1 as end means the end of the text.
  void SetSel(int start, int end, BOOL noScroll = FALSE);
  void GetSel(int& start, int& end) const;
  // Replaces the selection (all of it when nothing is kept) with text.
  void ReplaceSel(const char* text);

 private:
  int m_selStart = 0;
  int m_selEnd = 0;
};

constexpr int CB_ERR = -1;
constexpr int LB_ERR = -1;

// Shared by the drop-down list and the list box.
class PX_DLL_EXPORT CListChoice : public CWnd {
 public:
  int AddString(const char* text);
  int InsertString(int index, const char* text);
  int DeleteString(int index);
  void ResetContent();
  int GetCount() const;
  int GetCurSel() const;
  // Returns the index, or CB_ERR (and no selection) when it is out of range.
  int SetCurSel(int index);
  int FindStringExact(int startAfter, const char* text) const;
  int SelectString(int startAfter, const char* text);
  int SetItemData(int index, DWORD_PTR data);
  DWORD_PTR GetItemData(int index) const;
  CString GetItemText(int index) const;
};

class PX_DLL_EXPORT CComboBox : public CListChoice {
 public:
  BOOL Create(DWORD style, const CRect& rect, CWnd* parent, UINT id);
  void GetLBText(int index, CString& text) const { text = GetItemText(index); }
  int GetLBTextLen(int index) const { return GetItemText(index).GetLength(); }
};

class PX_DLL_EXPORT CListBox : public CListChoice {
 public:
  BOOL Create(DWORD style, const CRect& rect, CWnd* parent, UINT id);
  void GetText(int index, CString& text) const { text = GetItemText(index); }
};

// Spin buttons. Without SetRange the range is 0 to 32767 and the up arrow
// raises the number. With UDS_SETBUDDYINT the position is written into the
// buddy (no thousands separators, so the buddy always holds a plain number).
class PX_DLL_EXPORT CSpinButtonCtrl : public CWnd {
 public:
  BOOL Create(DWORD style, const CRect& rect, CWnd* parent, UINT id);
  void SetRange(int lower, int upper);
  void SetRange32(int lower, int upper) { SetRange(lower, upper); }
  void GetRange(int& lower, int& upper) const;
  int SetPos(int pos);
  // The buddy's number when it holds one, else the last position.
  int GetPos() const;
  CWnd* SetBuddy(CWnd* buddy);
  CWnd* GetBuddy() const;
};

class PX_DLL_EXPORT CSliderCtrl : public CWnd {
 public:
  BOOL Create(DWORD style, const CRect& rect, CWnd* parent, UINT id);
  void SetRange(int minimum, int maximum, BOOL redraw = FALSE);
  void SetRangeMin(int minimum, BOOL redraw = FALSE);
  void SetRangeMax(int maximum, BOOL redraw = FALSE);
  void GetRange(int& minimum, int& maximum) const;
  int GetRangeMin() const;
  int GetRangeMax() const;
  // Clamped to the range; sends no notification.
  void SetPos(int pos);
  int GetPos() const;
  void SetTicFreq(int frequency);
  void SetPageSize(int size);
  int m_ticFreq = 0;
  int m_pageSize = 0;
};

// The colour a progress bar draws with when none is set.
constexpr COLORREF CLR_DEFAULT = 0xFF000000;

// A progress bar. Its bar and background colours are the node's text and
// background colours (either may be CLR_DEFAULT, the host's own). Its
// range, step and position may also be set from a thread other than the
// window's: the values are stored at once and the window's thread is asked
// to repaint the bar; such a call never waits for that thread. (In a
// program that starts no user-interface thread there is one queue, and the
// change goes to the host at once: the Qt host hands it to its GUI thread.)
// Everything else is for the window's own thread.
class PX_DLL_EXPORT CProgressCtrl : public CWnd {
 public:
  BOOL Create(DWORD style, const CRect& rect, CWnd* parent, UINT id);
  void SetRange(short lower, short upper) { SetRange32(lower, upper); }
  void SetRange32(int lower, int upper);
  void GetRange(int& lower, int& upper) const;
  // Clamped to the range; returns the previous position.
  int SetPos(int pos);
  int GetPos() const;
  int OffsetPos(int delta);
  int SetStep(int step);
  // Advances by the step; past the upper end it starts again from the lower.
  int StepIt();
  // Each returns the colour set before (CLR_DEFAULT without a window).
  COLORREF SetBarColor(COLORREF colour);
  COLORREF SetBkColor(COLORREF colour);
  COLORREF GetBarColor() const;
  COLORREF GetBkColor() const;

 private:
  void SetBarColours(COLORREF bar, COLORREF background);
};

// The tab strip of a property sheet.
class PX_DLL_EXPORT CTabCtrl : public CWnd {
 public:
  BOOL Create(DWORD style, const CRect& rect, CWnd* parent, UINT id);
  int GetItemCount() const;
  int GetCurSel() const;
  int SetCurSel(int index);
  int InsertItem(int index, const char* text);
  CString GetItemText(int index) const;
  // The area below the strip where pages go, in the control's client
  // coordinates (with adjustDisplay false, the reverse computation).
  void AdjustRect(BOOL larger, CRect* rect) const;
  // Height of the strip of tabs, from the host's font.
  int GetStripHeight() const;
};
