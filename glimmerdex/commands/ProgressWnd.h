// The progress window of every long run: a small floating window with a
// text line, a progress bar and a Cancel button. The run steps the bar once
// per item, pumps the waiting messages between items so that Cancel and
// Escape are noticed, and tests IsCancelled. A cancel greys the button and
// shows that the run is ending until the run closes the window. In modal
// use it disables the main window until it closes. Its position is kept in the profile
// (section "Settings", entries "X" and "Y").
//
//   CProgressWnd progress(AfxGetMainWnd(), "Progress", FALSE);
//   progress.BeginModal("Progress", FALSE);
//   progress.SetRange(0, n, 1);
//   progress.SetLayout(1, 300);
//   for (...) {
//     progress.SetText("%d / %d  %s", i + 1, n, name);
//     progress.StepIt();
//     progress.PumpMessages(TRUE);
//     if (progress.IsCancelled()) ...;
//   }
#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/Wnd.h"

class CProgressWnd : public CWnd {
 public:
  static constexpr UINT kIdCancel = 10;
  static constexpr UINT kIdText = 11;
  static constexpr UINT kIdBar = 12;
  // The text line from a cancel until the window closes.
  static constexpr const char* kStoppingText = "終了処理中です。お待ちください。";

  // Creates the window at once, owned by parent (null: the main window).
  CProgressWnd(CWnd* parent, const char* title, BOOL smooth = FALSE);
  ~CProgressWnd() override;

  // Creates the window if it is missing, disables the main window and
  // enables this one. FALSE when the window cannot be made.
  BOOL BeginModal(const char* title = "Progress", BOOL smooth = FALSE);
  void SetRange(int lower, int upper, int step = 1);
  // Lays the window out for lines text lines of width pixels.
  void SetLayout(int lines, int width);
  // The text line, formatted printf-style and cut to 511 bytes.
  void SetText(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Whether text fits the text line's width in the window's font.
  bool TextFits(const CString& text) const;
  int StepIt();
  // Moves the bar; the caption shows the percentage. Returns the bar's
  // previous position.
  int SetPos(int pos);
  // Dispatches the waiting messages; Escape (when cancelOnEscape) and the
  // Cancel button cancel. After a cancel the window is redrawn before it
  // returns, so that the stopping text shows while the caller ends.
  void PumpMessages(BOOL cancelOnEscape = TRUE);
  BOOL IsCancelled() const { return m_cancelled ? TRUE : FALSE; }
  BOOL DestroyWindow() override;

  bool IsModal() const { return m_modal; }
  int GetPos() const { return m_pos; }
  const CString& GetTitle() const { return m_title; }
  void SetRememberPosition(bool remember) { m_rememberPosition = remember; }

 protected:
  BOOL OnEraseBkgnd(CDC* dc) override;

 private:
  BOOL CreateProgress(CWnd* parent, const char* title, BOOL smooth);
  void RestorePosition();
  void SavePosition();
  void OnCancelClicked();
  void Cancel();

  bool m_cancelled = false;
  bool m_modal = false;
  bool m_rememberPosition = true;
  int m_pos = 0;
  int m_lastPercent = 0;
  int m_step = 1;
  int m_upper = 100;
  int m_lower = 0;
  int m_textLines = 4;
  CStatic m_text;
  CProgressCtrl m_bar;
  CButton m_cancelButton;
  CString m_title = "Progress";
  CString m_cancelText = " Cancel ";
  CFont m_font;
};
