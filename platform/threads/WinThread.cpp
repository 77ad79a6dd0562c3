/*
 * Runs a CWinThread object on its own std::thread and lets others start it, post to it and wait
 * for it. CreateThread makes the queue and the shared state; Main then waits until the object is
 * launched and resumed, runs InitInstance and the message loop, and cleans up. Main keeps its own
 * references to the queue and the shared state, because an auto-deleting object goes before the
 * thread is through. WM_QUIT ends the loop by way of ExitInstance, AfxEndThread without it.
 */
#include "platform/threads/WinThread.h"

#include <system_error>

#include "platform/threads/ThreadQueue.h"
#include "platform/ui/UiCore.h"
#include "platform/ui/UiHost.h"

// What the starter and the thread both see; it outlives an auto-deleting
// object.
struct CWinThread::Shared {
  // Guards the flags below once the thread exists; waiters sleep on changed and test them again.
  std::mutex mutex;
  std::condition_variable changed;
  bool launched = false;  // the object knows its thread
  // Also set by EndAndWait, to let a suspended thread through to its exit.
  bool resumed = false;
  bool abandoned = false;  // the object went before the thread could start
  bool initDone = false;
  bool running = false;
  bool ended = false;
};

PX_IMPLEMENT_RUNTIME_CLASS(CWinThread)

CWinThread::CWinThread() = default;

CWinThread::~CWinThread() {
  // A std::thread destroyed while joinable terminates the program, so it is detached or joined
  // first.
  if (!m_thread.joinable()) return;
  if (m_thread.get_id() == std::this_thread::get_id()) {
    // Deleted by its own thread at the end (auto-delete).
    m_thread.detach();
    return;
  }
  EndAndWait();
}

void CWinThread::EndAndWait() {
  if (!m_thread.joinable() || m_thread.get_id() == std::this_thread::get_id()) return;
  {
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    if (!m_shared->resumed) {
      // Never started: it must not run on an object that is going.
      m_shared->abandoned = true;
      m_shared->resumed = true;
      m_shared->changed.notify_all();
    }
  }
  // The mutex is free again by now: HasEnded takes it, and the thread needs it to finish before
  // the join can return.
  if (!HasEnded()) PostThreadMessage(WM_QUIT, 0, 0);
  m_thread.join();
}

BOOL CWinThread::CreateThread(DWORD createFlags, UINT /*stackSize*/) {
  // One start per object: the queue stays after the thread's end, so a second call fails.
  if (m_queue) return FALSE;
  m_queue = CUiThreadQueue::Make();
  m_side = CUiThreadQueue::Of(*m_queue);
  m_nThreadID = m_side->ThreadId();
  m_shared = std::make_shared<Shared>();
  m_shared->resumed = (createFlags & CREATE_SUSPENDED) == 0;
  try {
    m_thread = std::thread(&CWinThread::Main, this, m_shared, m_queue);
  } catch (const std::system_error&) {
    // Undoes the setup, so the object is as it was and CreateThread can be tried again.
    m_side->MarkEnded();
    m_side = nullptr;
    m_queue.reset();
    m_shared.reset();
    m_nThreadID = 0;
    return FALSE;
  }
  // Only now may the thread run (and an auto-deleting one delete this).
  std::lock_guard<std::mutex> lock(m_shared->mutex);
  m_shared->launched = true;
  m_shared->changed.notify_all();
  return TRUE;
}

DWORD CWinThread::ResumeThread() {
  if (!m_shared) return static_cast<DWORD>(-1);
  std::lock_guard<std::mutex> lock(m_shared->mutex);
  if (m_shared->resumed) return 0;
  m_shared->resumed = true;
  m_shared->changed.notify_all();
  return 1;
}

void CWinThread::Main(CWinThread* self, std::shared_ptr<Shared> shared, std::shared_ptr<CUiQueue> keep) {
  CUiThreadQueue* queue = CUiThreadQueue::Of(*keep);
  CUiThreadQueue::Install(keep);
  {
    std::unique_lock<std::mutex> lock(shared->mutex);
    shared->changed.wait(lock, [&] { return shared->launched && shared->resumed; });
    if (shared->abandoned) {
      shared->ended = true;
      shared->changed.notify_all();
      queue->MarkEnded();
      return;
    }
  }
  queue->winThread = self;
  // Held from here to the end of the thread, except while Wait sleeps.
  queue->HoldWindowLock();

  BOOL ok = FALSE;
  // ok stays FALSE when the call is cut short, which then counts as a failed InitInstance.
  AfxCallGuarded([&] { ok = self->InitInstance(); });
  {
    std::lock_guard<std::mutex> lock(shared->mutex);
    // Set on failure too, so that WaitUntilRunning wakes; running tells the two apart.
    shared->initDone = true;
    shared->running = ok && !self->m_endRequested;
    shared->changed.notify_all();
  }
  int code = 0;
  // A request to end outranks the result of InitInstance and skips ExitInstance. Otherwise a
  // failed start goes straight to ExitInstance, and a Run that is cut short gives -1.
  if (self->m_endRequested) {
    code = self->m_exitCode.load();
  } else if (!ok) {
    AfxCallGuarded([&] { code = self->ExitInstance(); });
  } else if (!AfxCallGuarded([&] { code = self->Run(); })) {
    code = -1;
  }
  // Stored before Delete, after which self may be gone and must not be used.
  self->m_exitCode.store(code);
  if (self->m_bAutoDelete && self->m_deleteOnEnd) {
    AfxCallGuarded([&] { self->Delete(); });
  }
  // Cleared before the windows go, so their handlers cannot reach a deleted object through
  // AfxGetThread.
  queue->winThread = nullptr;
  // The windows a thread leaves go with it.
  for (WndNode* top : UiCore::TopLevels()) {
    if (UiCore::IsLive(top)) AfxCallGuarded([top] { UiCore::DestroyNode(top); });
  }
  queue->MarkEnded();
  queue->ReleaseWindowLock();
  // Comes last: whoever sees ended finds the windows destroyed and the queue closed.
  std::lock_guard<std::mutex> lock(shared->mutex);
  shared->running = false;
  shared->ended = true;
  shared->changed.notify_all();
}

BOOL CWinThread::PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return m_queue && m_queue->Post(MSG{nullptr, message, wParam, lParam, {}}) ? TRUE : FALSE;
}

BOOL CWinThread::PostTask(std::function<void()> task) {
  return m_side && m_side->PostTask(std::move(task)) ? TRUE : FALSE;
}

BOOL CWinThread::InitInstance() { return FALSE; }

int CWinThread::Run() {
  long idleCount = 0;
  for (;;) {
    MSG next;
    // Calls OnIdle with 0, 1, 2 and so on while the queue is empty and it returns TRUE. The peek
    // leaves the message for PumpMessage, and the count starts at 0 again after each one. The
    // default OnIdle returns FALSE, so it runs once per round.
    while (!m_endRequested && !m_queue->Peek(&next, false) && OnIdle(idleCount++)) {
    }
    if (!PumpMessage()) break;
    idleCount = 0;
  }
  if (m_endRequested) return m_exitCode.load();
  return ExitInstance();
}

// Run leaves the WM_QUIT in m_msgCur, so PostQuitMessage(3) gives 3 here.
int CWinThread::ExitInstance() { return static_cast<int>(m_msgCur.wParam); }

BOOL CWinThread::PreTranslateMessage(MSG* /*msg*/) { return FALSE; }

BOOL CWinThread::OnIdle(long /*count*/) { return FALSE; }

BOOL CWinThread::PumpMessage() {
  if (m_endRequested || !m_side->Wait(&m_msgCur)) return FALSE;
  if (!PreTranslateMessage(&m_msgCur)) ::DispatchMessage(m_msgCur);
  // The handler just run may have called AfxEndThread.
  return m_endRequested ? FALSE : TRUE;
}

BOOL CWinThread::DispatchThreadMessage(const MSG& msg) {
  // The last registration wins, so a derived class can replace a base's.
  for (auto it = m_threadMessages.rbegin(); it != m_threadMessages.rend(); ++it) {
    if (it->message != msg.message) continue;
    auto fn = it->fn;  // the handler may register more
    fn(msg.wParam, msg.lParam);
    return TRUE;
  }
  return FALSE;
}

void CWinThread::Delete() {
  if (m_bAutoDelete) delete this;
}

BOOL CWinThread::WaitUntilRunning(DWORD timeoutMs) {
  if (!m_shared) return FALSE;
  std::unique_lock<std::mutex> lock(m_shared->mutex);
  // An abandoned thread ends without setting initDone, so ended has to count as well.
  auto ready = [this] { return m_shared->initDone || m_shared->ended; };
  if (timeoutMs == INFINITE) {
    m_shared->changed.wait(lock, ready);
  } else if (!m_shared->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready)) {
    return FALSE;
  }
  // Also FALSE for a caller that comes after the thread's end, even if InitInstance succeeded.
  return m_shared->running ? TRUE : FALSE;
}

BOOL CWinThread::WaitForEnd(DWORD timeoutMs) {
  // Without a thread there is nothing to wait for.
  if (!m_shared) return TRUE;
  // The thread would wait for itself without end.
  if (m_thread.joinable() && m_thread.get_id() == std::this_thread::get_id()) return FALSE;
  {
    std::unique_lock<std::mutex> lock(m_shared->mutex);
    auto ended = [this] { return m_shared->ended; };
    if (timeoutMs == INFINITE) {
      m_shared->changed.wait(lock, ended);
    } else if (!m_shared->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), ended)) {
      return FALSE;
    }
  }
  // Done outside the lock, which Main still holds when it sets ended. Afterwards the destructor
  // finds nothing to join.
  if (m_thread.joinable()) m_thread.join();
  return TRUE;
}

bool CWinThread::HasEnded() const {
  if (!m_shared) return false;
  std::lock_guard<std::mutex> lock(m_shared->mutex);
  return m_shared->ended;
}

// ---- free functions ---------------------------------------------------------------------

CWinThread* AfxBeginThread(const CRuntimeClass* runtimeClass, int /*priority*/, UINT stackSize, DWORD createFlags) {
  if (!runtimeClass) return nullptr;
  CObject* object = runtimeClass->CreateObject();
  auto* thread = dynamic_cast<CWinThread*>(object);
  if (!thread) {
    // The class made something other than a CWinThread, and nobody else holds the object.
    delete object;
    return nullptr;
  }
  if (!thread->CreateThread(createFlags, stackSize)) {
    delete thread;
    return nullptr;
  }
  // Without CREATE_SUSPENDED, a short auto-deleting thread may have deleted the object by now. A
  // caller that needs it starts suspended and clears m_bAutoDelete before ResumeThread.
  return thread;
}

CWinThread* AfxGetThread() {
  // No thread of this library has started: the calling thread is none.
  if (!AfxUiThreadHooks()) return nullptr;
  return CUiThreadQueue::Current().winThread;
}

void AfxEndThread(UINT exitCode, BOOL deleteThread) {
  CWinThread* thread = AfxGetThread();
  if (!thread) return;
  // Set before the quit is posted, so Run returns this exit code and leaves out ExitInstance. A
  // plain bool is enough, as only the thread itself sets and reads it.
  thread->m_endRequested = true;
  thread->m_deleteOnEnd = deleteThread != FALSE;
  thread->m_exitCode.store(static_cast<int>(exitCode));
  // Ends the loops running on the thread, nested ones first.
  PostQuitMessage(static_cast<int>(exitCode));
}

BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
  // The strong pointer keeps the queue alive during the post, even if its thread ends meanwhile.
  const std::shared_ptr<CUiQueue> queue = CUiThreadQueue::Find(threadId);
  return queue && queue->Post(MSG{nullptr, message, wParam, lParam, {}}) ? TRUE : FALSE;
}

BOOL GetMessage(MSG* msg) { return CUiThreadQueue::Current().Wait(msg) ? TRUE : FALSE; }

void AfxServeThreadWindows(const CWinThread& thread, bool force) {
  // A thread that was never started has no queue, and nothing is served.
  if (CUiQueue* queue = thread.GetQueue()) UiHost().ServeThreadWindows(*queue, force);
}
