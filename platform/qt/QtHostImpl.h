// The Qt host's own state, shared by its files: the widget of each node,
// the running modal loops, and the work waiting for the event loop. Each
// file of the host does one part of it:
//   QtCreate.cpp     a widget for a node, one function per kind of node
//   QtApply.cpp      a change of the layer's state shown on the widget
//   QtLists.cpp      report views rebuilt from the list data
//   QtFrameBars.cpp  the frame's menu, toolbar and status-bar panes
//   QtKeys.cpp       keys the layer handles itself (accelerators, dialogs)
//   QtBoxes.cpp      message boxes
//   QtChoosers.cpp   file, folder and colour choosers
//   QtHost.cpp       the host itself: loops, idle work, fonts and metrics
//   QtThreadWindows.cpp  windows of other threads (QtThreadWindows.h)
#pragma once

#include <QPointer>
#include <QTranslator>
#include <QWidget>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/qt/QtHost.h"
#include "platform/ui/UiCore.h"

class CWnd;
class QEventLoop;
class QKeyEvent;
class QTimer;

struct CQtHost::Impl {
  CQtHost* host = nullptr;
  std::map<const WndNode*, QPointer<QWidget>> widgets;
  struct Loop {
    CWnd* window;
    QEventLoop* loop;
    bool ended;
  };
  std::vector<Loop> loops;
  QTimer* idle = nullptr;
  QObject* keyFilter = nullptr;
  std::set<WndNode*> dirtyLists;
  std::set<WndNode*> pendingErase;
  WndNode* selectingFrom = nullptr;
  bool flushPending = false;
  bool inApplication = false;
  int busy = 0;
  std::unique_ptr<QTranslator> translator;

  bool Alive(const WndNode* node) const { return UiCore::IsLive(node) && widgets.count(node) != 0; }
  QWidget* Widget(const WndNode* node) const {
    auto it = widgets.find(node);
    return it == widgets.end() ? nullptr : it->second.data();
  }
  // QtCreate.cpp
  QWidget* Create(WndNode* node);
  QWidget* CreateChild(WndNode* node, QWidget* parent);
  // QtApply.cpp
  void Apply(WndNode* node, UiChange change);
  void ApplyAll(WndNode* node);
  void ApplyGeometry(WndNode* node);
  void ApplyChecks(WndNode* parent);
  void ApplyRadioTabStop(WndNode* radio);
  void ApplyTabOrder(WndNode* top);
  // QtLists.cpp
  void ScheduleList(WndNode* node);
  void RebuildList(WndNode* node);
  // QtFrameBars.cpp
  void UpdateFrameMenu(WndNode* node);
  void UpdateFrameBars(WndNode* node);
  void PlacePanes(WndNode* statusBar);
  void ScheduleErase(WndNode* statusBar);
  // QtKeys.cpp: the application-wide filter that hands keys to OnKey,
  // which is true for a key the layer takes (and gives it to the layer
  // when deliverNow).
  QObject* NewKeyFilter();
  bool OnKey(QObject* target, QKeyEvent* event, bool deliverNow);
  // QtHost.cpp
  void LoadToolkitTranslation();
  void Forget(WndNode* node);
  void Idle();
};
