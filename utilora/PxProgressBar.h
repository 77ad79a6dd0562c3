// A progress bar in the first pane of the main window's status bar, right
// of a short text. It follows the pane when the status bar is repainted or
// resized (the background-erase request lays it out again). A program
// whose main window is not a frame with a status bar gets 0 from every
// operation and no bar.
//
//   CPxProgressBar bar("変換中", 50, count, 1);  // half of the room right of the text
//   for (...) { ...; bar.StepIt(); }
//   // going out of scope hides it and shows the idle text again
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Geometry.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Frame.h"
#include "utilora/UtiloraApi.h"

class UTILORA_API CPxProgressBar : public CProgressCtrl {
 public:
  CPxProgressBar();
  // Create(text, size, max, smooth) at once.
  CPxProgressBar(const char* text, int size, int max, int smooth);
  ~CPxProgressBar() override;
  CPxProgressBar(const CPxProgressBar&) = delete;
  CPxProgressBar& operator=(const CPxProgressBar&) = delete;

  // Puts the bar (control id 1; PBS_SMOOTH when smooth is nonzero) into the
  // status bar with the range 0 .. max and the step 1, shows it and lays it
  // out: text in the first pane, the bar size percent of the room right of
  // it. 0 when there is no status bar. A second Create makes the bar anew.
  int Create(const char* text, int size, int max, int smooth);
  // Store the value and lay out again; the layout's result.
  int SetText(const char* text);
  int SetSize(int size);
  // 1, or 0 without a bar.
  int SetRange(int lower, int upper, int step);
  // Each shows the bar first and returns the previous position (the
  // previous step for SetStep), or 0 without a bar.
  int SetPos(int pos);
  int OffsetPos(int delta);
  int SetStep(int step);
  int StepIt();
  // The colour set before; CLR_DEFAULT (0xFF000000) without a bar.
  unsigned long SetBarColour(unsigned long colour);
  unsigned long SetBkColour(unsigned long colour);
  // Shows the bar and lays it out.
  void Visible();
  // Hides the bar and puts the program's idle text (string
  // AFX_IDS_IDLEMESSAGE) into the status bar.
  void UnVisible();

  // Lays the bar out, then erases as a progress bar does.
  BOOL OnEraseBkgnd(CDC* dc) override;

 protected:
  // The main window's message bar when the main window is a frame and the
  // bar a status bar; else null.
  CStatusBar* GetStatusBar();
  // Places the bar; 1 when it is placed (moved only when the place
  // changed), 0 without bar, frame, status bar or first pane.
  int Resize();

 private:
  void ShowBar();

  CString m_text;
  int m_size = 0;
  CRect m_lastRect;
};
