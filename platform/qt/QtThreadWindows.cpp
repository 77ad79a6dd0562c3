#include "platform/qt/QtThreadWindows.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>
#include <algorithm>

#include "platform/qt/QtHost.h"
#include "platform/qt/QtHostImpl.h"
#include "platform/qt/QtSupport.h"
#include "platform/ui/UiCore.h"
#include "platform/ui/UiQueue.h"

namespace {
constexpr auto kServeInterval = std::chrono::milliseconds(50);

void Collect(WndNode* node, std::vector<WndNode*>& out) {
  out.push_back(node);
  for (auto& child : node->children) Collect(child.get(), out);
}

bool Contains(const std::vector<WndNode*>& nodes, const WndNode* node) {
  return std::find(nodes.begin(), nodes.end(), node) != nodes.end();
}

// What the user does with the pointer and the keyboard.
bool IsPointerOrKey(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
      return true;
    default:
      return false;
  }
}

// Input that Qt hands from a widget to its parents: it reaches a widget of
// a window through that window's delivery (already under the lock).
bool Propagates(QEvent::Type type) {
  return IsPointerOrKey(type) || type == QEvent::ToolTip || type == QEvent::WhatsThis ||
         type == QEvent::StatusTip || type == QEvent::NativeGesture || type == QEvent::Gesture ||
         type == QEvent::GestureOverride;
}

// What the user does to another window while one thread is served: kept
// and given to it afterwards (each of these can be copied).
bool IsUserInput(QEvent::Type type) {
  return IsPointerOrKey(type) || type == QEvent::Shortcut || type == QEvent::Close ||
         type == QEvent::InputMethod || type == QEvent::Timer;
}

// What the window system tells another window meanwhile (it came from
// outside, so it can wait and be posted again).
bool IsWindowSystemNews(QEvent::Type type) {
  switch (type) {
    case QEvent::Expose:
    case QEvent::Resize:
    case QEvent::Move:
    case QEvent::WindowStateChange:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::ActivationChange:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::HoverMove:
      return true;
    default:
      return false;
  }
}

bool IsPaint(QEvent::Type type) {
  return type == QEvent::Paint || type == QEvent::UpdateRequest || type == QEvent::UpdateLater;
}
}  // namespace

CQtThreadWindows::CQtThreadWindows(CQtHost& host, QObject* idle) : m_host(host), m_idle(idle) {
  // Installed after the host's key filter, so it sees every event first.
  qApp->installEventFilter(this);
  // A bar of the GUI thread moved by another thread: repainted from the
  // event loop, which does not look at the layer's queue by itself.
  QPointer<QObject> self(this);
  CUiQueue::Current().SetWaker([self] {
    QMetaObject::invokeMethod(
        qApp, [self] {
          CUiQueueSide* side = CUiQueue::Current().Side();
          if (self && side) side->SyncBars(true);
        },
        Qt::QueuedConnection);
  });
}

CQtThreadWindows::~CQtThreadWindows() {
  CUiQueue::Current().SetWaker(nullptr);
  qApp->removeEventFilter(this);
}

void CQtThreadWindows::AfterServe(std::function<void()> fn) {
  if (!Serving()) {
    fn();
    return;
  }
  m_afterServe.push_back(std::move(fn));
}

// ---- changes ------------------------------------------------------------------------------

bool CQtThreadWindows::Divert(WndNode& node, UiChange change) {
  const std::shared_ptr<CUiQueue> owner = node.thread;
  if (!QtSupport::OffGuiThread()) {
    if (!owner || owner->IsCurrent() || Holds(owner.get())) {
      if (change == UiChange::Destroying) {
        if (QWidget* widget = m_host.WidgetOf(&node)) m_windows.erase(widget);
      }
      return false;
    }
    // A window of another thread changed here (its thread has ended, or
    // it was touched from outside): its earlier changes first, and this
    // one under its lock too.
    Lock(owner.get());
    ApplyPending(owner.get());
    if (change == UiChange::Destroying) {
      if (QWidget* widget = m_host.WidgetOf(&node)) m_windows.erase(widget);
    }
    m_host.NodeChanged(node, change);
    Unlock(owner.get());
    return true;
  }
  std::lock_guard<std::mutex> lock(m_mutex);
  Pending& pending = m_pending[owner.get()];
  pending.queue = owner;
  std::vector<Entry>& entries = pending.entries;
  if (change == UiChange::Destroying) {
    // The nodes go once this returns: nothing queued may reach them.
    std::vector<WndNode*> subtree;
    Collect(&node, subtree);
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&](const Entry& e) {
                                   return e.change != UiChange::Destroying && Contains(subtree, e.node);
                                 }),
                  entries.end());
    entries.push_back(Entry{&node, change, std::move(subtree)});
  } else {
    const bool queued = std::any_of(entries.begin(), entries.end(), [&](const Entry& e) {
      return e.node == &node && (e.change == change || e.change == UiChange::Created);
    });
    if (!queued) entries.push_back(Entry{&node, change, {}});
  }
  if (!pending.wakePosted) {
    pending.wakePosted = true;
    QPointer<CQtThreadWindows> self(this);
    QMetaObject::invokeMethod(
        this, [self, owner] {
          if (self) self->Process(owner.get());
        },
        Qt::QueuedConnection);
  }
  return true;
}

void CQtThreadWindows::Process(CUiQueue* queue) {
  if (Holds(queue)) return;
  // The owner holds the lock only while it handles a message: wait for it
  // then, it never waits for this thread meanwhile.
  Lock(queue);
  ApplyPending(queue);
  Unlock(queue);
}

void CQtThreadWindows::ApplyPending(CUiQueue* queue) {
  std::vector<Entry> entries;
  std::shared_ptr<CUiQueue> keep;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_pending.find(queue);
    if (it == m_pending.end()) return;
    entries.swap(it->second.entries);
    it->second.wakePosted = false;
    keep = it->second.queue;
    if (queue->HasEnded()) m_pending.erase(it);
  }
  for (Entry& entry : entries) {
    if (entry.change == UiChange::Destroying) {
      for (WndNode* gone : entry.subtree) {
        if (QWidget* widget = m_host.WidgetOf(gone)) m_windows.erase(widget);
      }
      m_host.DropWidgets(entry.subtree);
      continue;
    }
    if (!UiCore::IsLive(entry.node)) continue;
    m_host.NodeChanged(*entry.node, entry.change);
    if (entry.change == UiChange::Created && entry.node->IsTopLevel()) {
      if (QWidget* widget = m_host.WidgetOf(entry.node)) m_windows[widget] = keep;
    }
  }
}

void CQtThreadWindows::Lock(CUiQueue* queue) {
  CUiQueueSide* side = queue->Side();
  std::mutex* lock = side ? &side->WindowLock() : nullptr;
  if (lock) lock->lock();
  m_held[queue] = lock;
}

bool CQtThreadWindows::TryLock(CUiQueue* queue) {
  CUiQueueSide* side = queue->Side();
  std::mutex* lock = side ? &side->WindowLock() : nullptr;
  if (lock && !lock->try_lock()) return false;
  m_held[queue] = lock;
  return true;
}

void CQtThreadWindows::Unlock(CUiQueue* queue) {
  auto it = m_held.find(queue);
  if (it == m_held.end()) return;
  std::mutex* lock = it->second;
  m_held.erase(it);
  if (lock) lock->unlock();
}

// ---- serving one thread's windows -------------------------------------------------------

void CQtThreadWindows::Serve(CUiQueue& queue, bool force) {
  if (QtSupport::OffGuiThread() || m_serving || Holds(&queue)) return;
  const auto now = std::chrono::steady_clock::now();
  auto last = m_lastServe.find(&queue);
  if (!force && last != m_lastServe.end() && now - last->second < kServeInterval) return;
  m_lastServe[&queue] = now;
  // The working side never waits for the dialog's thread: a thread that is
  // busy just now is served next time.
  if (force) {
    Lock(&queue);
  } else if (!TryLock(&queue)) {
    return;
  }
  ApplyPending(&queue);
  m_serving = &queue;
  // Twice: a window shown by the first pass is exposed and painted by the
  // second.
  for (int pass = 0; pass < 2; ++pass) QCoreApplication::processEvents(QEventLoop::AllEvents);
  m_serving = nullptr;
  Unlock(&queue);
  Replay();
}

CQtThreadWindows::Deferred CQtThreadWindows::Keep(QObject* receiver, const QEvent* event) {
  Deferred kept;
  kept.receiver = receiver;
  if (const auto* mouse = dynamic_cast<const QMouseEvent*>(event)) {
    // A mouse event shares its point with the pointing device until the
    // next one is made: keep its values and make it anew when it is given.
    kept.mouse = std::make_unique<MouseValues>(MouseValues{mouse->type(), mouse->position(), mouse->scenePosition(),
                                                           mouse->globalPosition(), mouse->button(), mouse->buttons(),
                                                           mouse->modifiers(), mouse->pointingDevice()});
  } else {
    kept.event.reset(event->clone());
  }
  return kept;
}

void CQtThreadWindows::Replay() {
  std::vector<QPointer<QWidget>> unpainted;
  unpainted.swap(m_unpainted);
  for (QPointer<QWidget>& widget : unpainted) {
    if (widget) widget->update();
  }
  std::vector<std::function<void()>> after;
  after.swap(m_afterServe);
  for (auto& fn : after) fn();
  if (m_deferred.empty() || m_replayPosted) return;
  m_replayPosted = true;
  QMetaObject::invokeMethod(this, [this] { GiveDeferred(); }, Qt::QueuedConnection);
}

void CQtThreadWindows::GiveDeferred() {
  // The kept events go to their windows once the event loop runs again
  // outside a serving, in the order they came.
  if (m_serving) {
    QMetaObject::invokeMethod(this, [this] { GiveDeferred(); }, Qt::QueuedConnection);
    return;
  }
  m_replayPosted = false;
  std::vector<Deferred> deferred;
  deferred.swap(m_deferred);
  for (Deferred& kept : deferred) {
    if (!kept.receiver) continue;
    if (kept.mouse) {
      const MouseValues& m = *kept.mouse;
      QMouseEvent event(m.type, m.position, m.scenePosition, m.globalPosition, m.button, m.buttons, m.modifiers,
                        m.device);
      QCoreApplication::sendEvent(kept.receiver, &event);
    } else {
      QCoreApplication::sendEvent(kept.receiver, kept.event.get());
    }
  }
}

// ---- events -------------------------------------------------------------------------------

CUiQueue* CQtThreadWindows::OwnerOf(QObject* receiver) const {
  if (m_windows.empty() || !receiver) return nullptr;
  if (receiver->isWidgetType()) {
    auto it = m_windows.find(static_cast<QWidget*>(receiver)->window());
    return it == m_windows.end() ? nullptr : it->second.get();
  }
  if (receiver->isWindowType()) {
    for (const auto& [widget, queue] : m_windows) {
      if (widget->windowHandle() == receiver) return queue.get();
    }
  }
  return nullptr;
}

bool CQtThreadWindows::IsWindowObject(QObject* receiver) const {
  return receiver && (receiver->isWidgetType() || receiver->isWindowType());
}

bool CQtThreadWindows::Gate(QObject* watched, QEvent* event) {
  if (OwnerOf(watched) == m_serving) return false;
  const QEvent::Type type = event->type();
  // The host's idle work waits: a dropped tick comes again.
  if (watched == m_idle) return type == QEvent::Timer;
  if (!IsWindowObject(watched)) return false;
  // Another window.
  if (IsPaint(type)) {
    QWidget* widget = nullptr;
    if (watched->isWidgetType()) {
      widget = static_cast<QWidget*>(watched);
    } else {
      for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->windowHandle() == watched) widget = top;
      }
    }
    if (widget) m_unpainted.emplace_back(widget);
    return true;
  }
  if (IsUserInput(type) || (event->spontaneous() && IsWindowSystemNews(type))) {
    m_deferred.push_back(Keep(watched, event));
    return true;
  }
  return false;
}

bool CQtThreadWindows::eventFilter(QObject* watched, QEvent* event) {
  if (m_serving && Gate(watched, event)) return true;
  CUiQueue* owner = OwnerOf(watched);
  if (!owner || Holds(owner)) return false;
  // A widget of another thread's window: delivered while that thread
  // holds still. Input comes through the window and is taken there.
  if (!watched->isWindowType() && Propagates(event->type())) return false;
  Lock(owner);
  QCoreApplication::sendEvent(watched, event);
  Unlock(owner);
  return true;
}

// ---- the host's side ---------------------------------------------------------------------

void CQtHost::DropWidgets(const std::vector<WndNode*>& nodes) {
  if (nodes.empty()) return;
  QPointer<QWidget> widget = m_impl->Widget(nodes.front());
  for (WndNode* node : nodes) {
    m_impl->widgets.erase(node);
    m_impl->dirtyLists.erase(node);
    m_impl->pendingErase.erase(node);
  }
  if (widget) {
    widget->hide();
    widget->setProperty(QtSupport::kNodeProperty, QVariant());
    widget->deleteLater();
  }
}

void CQtHost::ServeThreadWindows(CUiQueue& queue, bool force) {
  if (m_threads) m_threads->Serve(queue, force);
}
