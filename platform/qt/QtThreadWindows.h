// Windows of other threads under the Qt host. Qt makes and draws widgets
// on its GUI thread only, so the windows a user-interface thread makes are
// made and drawn by the GUI thread on that thread's behalf:
//
// - A change of such a window (made, text, position, shown, gone...) is
//   queued here and the GUI thread is woken; the thread never waits for it.
//   The GUI thread applies the changes while it holds the owner thread's
//   window lock (the owner lets go of it whenever it waits for messages),
//   so it never reads a window half changed.
// - Qt events for those widgets (input, paint, timers) are delivered under
//   the same lock; what the user does is handed to the owner thread's queue
//   (UserInput.h), where the window's own code runs.
// - When the GUI thread itself works without pumping (it started the
//   thread and then only moves a bar or reads a flag), that work calls
//   Serve, at most every 50 ms: the thread's pending changes are applied
//   and only the events of that thread's windows are handled (creation,
//   paint, their buttons, Escape). Events of every other window wait: input
//   and window events are kept and given to them once the event loop runs
//   again, paints are dropped and asked for again, the host's idle work is
//   put off.
// - Boxes, choosers and the busy cursor asked for on another thread are not
//   shown there (the box answers its default button and is written to
//   standard error); a modal dialog of another thread runs that thread's
//   own message loop (the thread library's, CUiThreadHooks).
//
// Only the window layer's seam (platform/ui/UiQueue.h) is used here, never
// the thread library: the desktop host must not need that library. In a
// program that starts no user-interface thread every window is the GUI
// thread's, and what comes here from another thread is a change of one of
// them, applied on the GUI thread.
#pragma once

#include <QEvent>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "platform/ui/UiDefs.h"
#include "platform/ui/WndNode.h"

class CQtHost;
class CWnd;
class CUiQueue;
class QPointingDevice;

class CQtThreadWindows : public QObject {
 public:
  // idle: the host's idle timer, whose ticks wait while a thread is served.
  CQtThreadWindows(CQtHost& host, QObject* idle);
  ~CQtThreadWindows() override;

  // True while the GUI thread handles one thread's windows only; the
  // host's own idle work waits for AfterServe then.
  bool Serving() const { return m_serving != nullptr; }
  // Runs fn once the serving is over (at once when there is none).
  void AfterServe(std::function<void()> fn);

  // From the host's NodeChanged: true when the change is queued for the
  // GUI thread (it came from another thread); false when the host applies
  // it now (on the GUI thread, with earlier queued changes of the node's
  // thread applied first).
  bool Divert(WndNode& node, UiChange change);
  // See the top of the file; force serves now and waits for the lock.
  void Serve(CUiQueue& queue, bool force);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Entry {
    WndNode* node;
    UiChange change;
    std::vector<WndNode*> subtree;  // Destroying: the nodes that go
  };
  struct Pending {
    std::shared_ptr<CUiQueue> queue;
    std::vector<Entry> entries;
    bool wakePosted = false;
  };
  struct MouseValues {
    QEvent::Type type;
    QPointF position, scenePosition, globalPosition;
    Qt::MouseButton button;
    Qt::MouseButtons buttons;
    Qt::KeyboardModifiers modifiers;
    const QPointingDevice* device;
  };
  // An event of another window kept while a thread is served.
  struct Deferred {
    QPointer<QObject> receiver;
    std::unique_ptr<QEvent> event;
    std::unique_ptr<MouseValues> mouse;
  };

  void Process(CUiQueue* queue);
  // With the queue's window lock held.
  void ApplyPending(CUiQueue* queue);
  bool Holds(const CUiQueue* queue) const { return m_held.count(queue) != 0; }
  // The queue's window lock is taken only when it has one: without
  // user-interface threads no other thread holds the GUI thread's.
  void Lock(CUiQueue* queue);
  bool TryLock(CUiQueue* queue);
  void Unlock(CUiQueue* queue);
  // The thread of the window that receiver belongs to, when it is a
  // window of another thread; null otherwise.
  CUiQueue* OwnerOf(QObject* receiver) const;
  bool IsWindowObject(QObject* receiver) const;
  bool Gate(QObject* watched, QEvent* event);
  static Deferred Keep(QObject* receiver, const QEvent* event);
  void Replay();
  void GiveDeferred();

  CQtHost& m_host;
  QObject* m_idle;
  std::mutex m_mutex;  // m_pending (filled by other threads)
  std::map<CUiQueue*, Pending> m_pending;

  // The GUI thread's own state.
  std::map<QWidget*, std::shared_ptr<CUiQueue>> m_windows;
  // The queues whose window locks this thread holds, with the lock taken
  // (none for a queue without side).
  std::map<const CUiQueue*, std::mutex*> m_held;
  std::map<const CUiQueue*, std::chrono::steady_clock::time_point> m_lastServe;
  CUiQueue* m_serving = nullptr;
  std::vector<Deferred> m_deferred;
  bool m_replayPosted = false;
  std::vector<QPointer<QWidget>> m_unpainted;
  std::vector<std::function<void()>> m_afterServe;
  bool m_resending = false;
};
