// User-interface threads: a thread with its own message queue, its own
// timers and its own windows. Messages to a window are handled on the
// thread that made it; input a host reports for it from another thread is
// handed over to that thread (UserInput.h).
//
//   class CMyThread : public CWinThread {
//    public:
//     PX_DECLARE_DYNCREATE()
//     CMyThread() { MapThreadMessage(WM_TIMER, &CMyThread::OnTimer); }
//     BOOL InitInstance() override {               // on the new thread
//       m_dlg.CreateModeless();                    // its windows are the thread's
//       m_timer = ::SetTimer(nullptr, 0, 700);     // a thread timer
//       return TRUE;                               // FALSE: ExitInstance, then the end
//     }
//     int ExitInstance() override { ::KillTimer(nullptr, m_timer); m_dlg.DestroyWindow(); return CWinThread::ExitInstance(); }
//    private:
//     void OnTimer(WPARAM, LPARAM) { if (m_done) PostQuitMessage(0); }
//   };
//   PX_IMPLEMENT_DYNCREATE(CMyThread)   // in the .cpp
//
//   auto* thread = static_cast<CMyThread*>(AfxBeginThread(PX_RUNTIME_CLASS(CMyThread), 0, 0, CREATE_SUSPENDED));
//   thread->m_bAutoDelete = FALSE;                 // the starter keeps the object
//   thread->ResumeThread();
//   thread->PostThreadMessage(WM_QUIT, 0, 0);      // or PostQuitMessage on the thread
//   thread->WaitForEnd();                          // then delete it
//
// A thread that ends with windows left destroys them; an auto-deleting
// thread deletes its object on the thread before that.
//
// This is the thread library (platform/threads, its own shared library): a
// program that never starts a thread here runs its windows on the main
// thread's one queue, and none of this is set up (ThreadQueue.h).
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/ui/MessageLoop.h"

class CUiQueue;
class CUiThreadQueue;

constexpr DWORD CREATE_SUSPENDED = 0x00000004;
constexpr DWORD INFINITE = 0xFFFFFFFF;

class PX_DLL_EXPORT CWinThread : public CCmdTarget {
 public:
  CWinThread();
  ~CWinThread() override;
  PX_DECLARE_RUNTIME_CLASS()

  // Starts the thread (with CREATE_SUSPENDED it waits for ResumeThread).
  // Its queue exists when this returns, so messages can be posted at once.
  // stackSize is left to the system.
  BOOL CreateThread(DWORD createFlags = 0, UINT stackSize = 0);
  // Lets a suspended thread start; the previous suspend count (1, or 0
  // when it was running), or (DWORD)-1 without thread.
  DWORD ResumeThread();
  BOOL PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // Runs task on the thread when its loop gets to it; false when the
  // thread has ended.
  BOOL PostTask(std::function<void()> task);

  // On the thread: set up (FALSE ends the thread after ExitInstance); the
  // message loop (until WM_QUIT, then ExitInstance); clean up, returning
  // the thread's exit code (the default: the WM_QUIT code).
  virtual BOOL InitInstance();
  virtual int Run();
  virtual int ExitInstance();
  // A message before it is dispatched; TRUE when taken. Thread messages
  // (no window) reach the handlers of MapThreadMessage when this leaves
  // them.
  virtual BOOL PreTranslateMessage(MSG* msg);
  // Idle work while the queue is empty; TRUE for another call.
  virtual BOOL OnIdle(long count);
  // Waits for one message and dispatches it; FALSE on WM_QUIT.
  virtual BOOL PumpMessage();
  // Runs the handler of a thread message; FALSE when there is none.
  BOOL DispatchThreadMessage(const MSG& msg);
  // Deletes the object when m_bAutoDelete is set (at the thread's end).
  virtual void Delete();

  // From another thread: waits until InitInstance has returned; TRUE when
  // it succeeded and the thread is running. FALSE on timeout or failure.
  BOOL WaitUntilRunning(DWORD timeoutMs = INFINITE);
  // Waits for the thread's end (not for an auto-deleting object, which may
  // be gone by then); TRUE when it ended in time.
  BOOL WaitForEnd(DWORD timeoutMs = INFINITE);
  bool HasEnded() const;
  int GetExitCode() const { return m_exitCode.load(); }
  // The thread's queue (null before CreateThread).
  CUiQueue* GetQueue() const { return m_queue.get(); }

  CWnd* m_pMainWnd = nullptr;
  BOOL m_bAutoDelete = TRUE;
  DWORD m_nThreadID = 0;

 protected:
  template <class T>
  void MapThreadMessage(UINT message, void (T::*fn)(WPARAM, LPARAM)) {
    T* self = static_cast<T*>(this);
    m_threadMessages.push_back({message, [self, fn](WPARAM w, LPARAM l) { (self->*fn)(w, l); }});
  }
  // Ends the thread and waits for it (a thread that never started does not
  // start). The destructor does it too, but a derived class whose thread
  // uses its members calls it first in its own destructor.
  void EndAndWait();
  // The message being handled.
  MSG m_msgCur;

 private:
  friend void AfxEndThread(UINT exitCode, BOOL deleteThread);
  struct Shared;
  static void Main(CWinThread* self, std::shared_ptr<Shared> shared, std::shared_ptr<CUiQueue> queue);

  struct ThreadMessage {
    UINT message;
    std::function<void(WPARAM, LPARAM)> fn;
  };
  std::vector<ThreadMessage> m_threadMessages;
  std::shared_ptr<CUiQueue> m_queue;
  CUiThreadQueue* m_side = nullptr;  // m_queue's
  std::shared_ptr<Shared> m_shared;
  std::thread m_thread;
  std::atomic<int> m_exitCode{0};
  // Set on the thread by AfxEndThread.
  bool m_endRequested = false;
  bool m_deleteOnEnd = true;
};

// Makes an object of runtimeClass (a CWinThread with PX_DECLARE_DYNCREATE)
// and starts it; null when it cannot be made or started. The priority is
// left to the system.
PX_DLL_EXPORT CWinThread* AfxBeginThread(const CRuntimeClass* runtimeClass, int priority = 0, UINT stackSize = 0,
                                         DWORD createFlags = 0);
// The calling thread's CWinThread, or null on another thread.
PX_DLL_EXPORT CWinThread* AfxGetThread();
// Ends the calling user-interface thread once its current message is
// done, without ExitInstance; its object is deleted when deleteThread and
// m_bAutoDelete are both set. Nothing happens on another thread.
PX_DLL_EXPORT void AfxEndThread(UINT exitCode, BOOL deleteThread = TRUE);
// A message for the thread with that number (CWinThread::m_nThreadID).
PX_DLL_EXPORT BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
// Waits for the calling thread's next message; FALSE when it is WM_QUIT.
PX_DLL_EXPORT BOOL GetMessage(MSG* msg);

// The calling thread works without pumping and has just touched a window
// of thread (moved its bar, read its flag). Where one thread of the
// toolkit draws every window and that is the calling thread, the host
// handles the own events of thread's windows now, at most every 50 ms
// (force: now). Elsewhere nothing happens.
PX_DLL_EXPORT void AfxServeThreadWindows(const CWinThread& thread, bool force = false);
