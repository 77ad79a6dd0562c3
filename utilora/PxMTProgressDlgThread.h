// A progress display that lives in a user-interface thread of its own, so
// that it stays drawn and answers its 中止 button while the starting thread
// works without pumping messages. The thread shows CPxMTProgressDlgDialog
// and polls a quit flag every 700 ms; the working thread moves the bar,
// reads the cancel flag and sets the quit flag, and never waits for the
// dialog's thread while it does.
//
//   CPxMTProgressDlgThread progress;             // the working side owns it
//   if (!progress.Start("変換", "画像を変換しています")) ...;  // dialog shown
//   progress.SetRange(0, count);
//   for (int i = 0; i < count && !progress.IsCancelled(); ++i) {
//     work(i);
//     progress.SetPos(i + 1);
//   }
//   progress.Quit();                             // the thread ends at its next tick
//   progress.WaitForEnd();                       // (the destructor waits too)
//
// Where the starting thread is the one that draws every window (the Qt
// host's GUI thread), moving the bar and reading the flag also let the
// dialog's own events run, at most every 50 ms.
#pragma once

#include <atomic>
#include <memory>

#include "platform/base/CString.h"
#include "platform/threads/WinThread.h"
#include "utilora/PxMTProgressDlgDialog.h"
#include "utilora/UtiloraApi.h"

// What the dialog shows when it is made: the caption, then the message.
struct UTILORA_API CPxMTProgressDlgSource {
  CString m_caption;
  CString m_message;
};

class UTILORA_API CPxMTProgressDlgThread : public CWinThread {
 public:
  PX_DECLARE_DYNCREATE()
  static constexpr UINT kPollMs = 700;

  // Nothing shown yet; the object is not deleted by its thread (the
  // working side deletes it, after the thread's end or to end it).
  CPxMTProgressDlgThread();
  // Ends the thread if it still runs (at once, not at the next tick), then
  // destroys and deletes a dialog that is still there.
  ~CPxMTProgressDlgThread() override;

  // ---- the working side --------------------------------------------------------
  // The texts of the dialog (copied); takes effect at the start.
  void SetSource(const char* caption, const char* message);
  // SetSource, then starts the thread and waits until its dialog is shown;
  // FALSE when it could not be (or the thread was started before).
  BOOL Start(const char* caption, const char* message);
  // The bar's range and position; each returns what the bar had before
  // (0 once the dialog is gone). They never wait for the dialog's thread.
  void SetRange(int lower, int upper);
  int SetPos(int pos);
  int StepIt();
  // TRUE once the user asked to stop (中止, Escape, the close box).
  BOOL IsCancelled();
  // Asks the thread to end; it does at its next tick, destroying the dialog.
  void Quit() { m_quit.store(1); }

  // ---- the dialog's thread ---------------------------------------------------------
  // Makes the dialog (no parent) from dialog 158 with the source's texts,
  // shows it and starts the 700 ms tick.
  BOOL InitInstance() override;
  // Stops the tick, destroys and deletes the dialog.
  int ExitInstance() override;

  CPxMTProgressDlgDialog* m_pDialog = nullptr;
  std::unique_ptr<CPxMTProgressDlgSource> m_pSource;
  UINT_PTR m_nTimer = 0;
  std::atomic<int> m_quit{0};

 private:
  friend class CPxMTProgressDlgDialog;
  void OnTimer(WPARAM id, LPARAM);
  void DestroyDialog();
  // Called by the dialog as it goes: waits until the working side is out
  // of it, and keeps its cancel flag.
  void ReleaseDialog(int cancel);
  // Runs fn on the dialog when the working side may still use it.
  template <class F>
  bool UseDialog(F fn);

  // True from the dialog's creation until it goes; the working side holds
  // m_dialogUsers while it is in the dialog.
  std::atomic<bool> m_dialogReady{false};
  std::atomic<int> m_dialogUsers{0};
  std::atomic<int> m_cancelAtEnd{0};
};
