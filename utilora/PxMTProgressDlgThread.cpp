/*
 * Runs a progress dialog in its own thread and lets another thread drive it through UseDialog.
 * Start creates the thread, InitInstance makes the dialog and publishes it through m_dialogReady,
 * and OnTimer turns the quit flag into the end of the message loop. On the way out ReleaseDialog
 * withdraws the dialog and waits for the user count to reach zero before the dialog is deleted.
 */
#include "utilora/PxMTProgressDlgThread.h"

#include <thread>

PX_IMPLEMENT_DYNCREATE(CPxMTProgressDlgThread)

CPxMTProgressDlgThread::CPxMTProgressDlgThread() {
  m_bAutoDelete = FALSE;
  // The timer has no window, so its WM_TIMER arrives as a thread message.
  MapThreadMessage(WM_TIMER, &CPxMTProgressDlgThread::OnTimer);
}

CPxMTProgressDlgThread::~CPxMTProgressDlgThread() {
  EndAndWait();
  DestroyDialog();
}

// ---- the working side ----------------------------------------------------------------

template <class F>
bool CPxMTProgressDlgThread::UseDialog(F fn) {
  // Paired with ReleaseDialog: either this sees the dialog going, or the
  // dialog's thread waits until this is out.
  m_dialogUsers.fetch_add(1);
  // The count must rise before this read. The other way round, ReleaseDialog could see zero users
  // and let the dialog be deleted between the read and fn.
  const bool ready = m_dialogReady.load();
  if (ready) fn(*m_pDialog);
  m_dialogUsers.fetch_sub(1);
  return ready;
}

void CPxMTProgressDlgThread::SetSource(const char* caption, const char* message) {
  m_pSource = std::make_unique<CPxMTProgressDlgSource>(
      CPxMTProgressDlgSource{CString(caption ? caption : ""), CString(message ? message : "")});
}

BOOL CPxMTProgressDlgThread::Start(const char* caption, const char* message) {
  if (GetQueue()) return FALSE;
  SetSource(caption, message);
  if (!CreateThread() || !WaitUntilRunning()) return FALSE;
  // Where this thread draws every window, the dialog appears now.
  AfxServeThreadWindows(*this, true);
  return TRUE;
}

void CPxMTProgressDlgThread::SetRange(int lower, int upper) {
  UseDialog([&](CPxMTProgressDlgDialog& dialog) { dialog.m_progress.SetRange32(lower, upper); });
}

int CPxMTProgressDlgThread::SetPos(int pos) {
  int previous = 0;
  UseDialog([&](CPxMTProgressDlgDialog& dialog) { previous = dialog.m_progress.SetPos(pos); });
  return previous;
}

int CPxMTProgressDlgThread::StepIt() {
  int previous = 0;
  UseDialog([&](CPxMTProgressDlgDialog& dialog) { previous = dialog.m_progress.StepIt(); });
  return previous;
}

BOOL CPxMTProgressDlgThread::IsCancelled() {
  int cancel = 0;
  if (!UseDialog([&](CPxMTProgressDlgDialog& dialog) { cancel = dialog.m_cancel.load(); })) {
    // With the dialog gone, the answer is the flag that ReleaseDialog kept.
    cancel = m_cancelAtEnd.load();
  }
  AfxServeThreadWindows(*this);
  return cancel != 0 ? TRUE : FALSE;
}

// ---- the dialog's thread ----------------------------------------------------------------

BOOL CPxMTProgressDlgThread::InitInstance() {
  auto dialog = std::make_unique<CPxMTProgressDlgDialog>(m_pSource.get(), this);
  if (!dialog->CreateModeless(nullptr)) return FALSE;
  m_pDialog = dialog.release();
  // Set only after m_pDialog, which UseDialog dereferences as soon as it sees true.
  m_dialogReady.store(true);
  m_nTimer = ::SetTimer(nullptr, 0, kPollMs);
  return m_nTimer != 0 ? TRUE : FALSE;
}

void CPxMTProgressDlgThread::OnTimer(WPARAM id, LPARAM) {
  if (id == m_nTimer && m_quit.load() != 0) PostQuitMessage(0);
}

int CPxMTProgressDlgThread::ExitInstance() {
  if (m_nTimer) ::KillTimer(nullptr, m_nTimer);
  m_nTimer = 0;
  DestroyDialog();
  return CWinThread::ExitInstance();
}

void CPxMTProgressDlgThread::DestroyDialog() {
  if (!m_pDialog) return;
  m_pDialog->DestroyWindow();
  ReleaseDialog(m_pDialog->m_cancel.load());  // when it had no window to destroy
  delete m_pDialog;
  m_pDialog = nullptr;
}

void CPxMTProgressDlgThread::ReleaseDialog(int cancel) {
  // A second call, as when DestroyDialog follows OnDestroy, ends here and leaves the first stored
  // flag in place.
  if (!m_dialogReady.load()) return;
  m_cancelAtEnd.store(cancel);
  // Cleared after m_cancelAtEnd is stored, so a caller turned away by UseDialog already finds the
  // final value there.
  m_dialogReady.store(false);
  // The working side is in the dialog for a few instructions at most.
  while (m_dialogUsers.load() != 0) std::this_thread::yield();
}
