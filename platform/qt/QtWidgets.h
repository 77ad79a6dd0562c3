// The widget classes of the Qt host: the windows, dialogs and pages of
// the layer, owner-drawn frames, report views, the frame window with its
// client area and status bar, spin arrows and tab strips. Each reports
// what the user does through UserInput.h.
#pragma once

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMimeData>
#include <QPainter>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/qt/QtHostImpl.h"
#include "platform/qt/QtSupport.h"
#include "platform/ui/Dc.h"
#include "platform/ui/UserInput.h"

// Hands the local files of a drop to the node.
inline void DeliverDroppedFiles(CQtHost::Impl& impl, WndNode* node, QDropEvent* event) {
  if (!impl.Alive(node)) return;
  const std::vector<std::string> files = QtSupport::LocalFiles(event->mimeData());
  if (files.empty()) return;
  event->acceptProposedAction();
  UserInput::DropFiles(node, files);
}

// Paints widget with what draw puts on a surface of the layer the size of
// the widget, started in colour.
inline void PaintLayerSurface(QWidget* widget, COLORREF colour, const std::function<void(CDC&)>& draw) {
  CDC dc(widget->width(), widget->height(), colour);
  AfxCallGuarded([&] { draw(dc); });
  QPainter painter(widget);
  painter.drawImage(0, 0, QtSupport::ImageOf(dc));
}

// A window or dialog of the layer (top-level or a page): paints its
// class background and OnPaint, reports closing and moves.
class CNodeWidget : public QWidget {
 public:
  CNodeWidget(CQtHost::Impl* impl, WndNode* node, QWidget* parent) : QWidget(parent), m_impl(impl), m_node(node) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!m_impl->Alive(m_node) || !m_node->hasBackground) return;
    PaintLayerSurface(this, m_node->background, [this](CDC& dc) {
      m_node->wnd->OnEraseBkgnd(&dc);
      m_node->wnd->OnPaint(&dc);
    });
  }
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    if (m_impl->Alive(m_node)) UserInput::Close(m_node);
  }
  void moveEvent(QMoveEvent*) override { Report(); }
  void resizeEvent(QResizeEvent*) override { Report(); }

 private:
  void Report() {
    if (!isWindow() || !m_impl->Alive(m_node)) return;
    const QRect g = geometry();
    UserInput::HostGeometry(m_node, CRect(g.left() - m_node->frame.left, g.top() - m_node->frame.top,
                                          g.right() + 1 + m_node->frame.right, g.bottom() + 1 + m_node->frame.bottom));
  }
  CQtHost::Impl* m_impl;
  WndNode* m_node;
};

// An owner-drawn frame: its parent paints it through OnDrawItem.
class COwnerDrawWidget : public QWidget {
 public:
  COwnerDrawWidget(CQtHost::Impl* impl, WndNode* node, QWidget* parent) : QWidget(parent), m_impl(impl), m_node(node) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!m_impl->Alive(m_node) || !m_node->parent) return;
    PaintLayerSurface(this, GetSysColor(COLOR_BTNFACE), [this](CDC& dc) {
      m_node->parent->wnd->OnDrawItem(m_node->id, &dc, CRect(0, 0, width(), height()));
    });
  }

 private:
  CQtHost::Impl* m_impl;
  WndNode* m_node;
};

// The report view of a list control; takes dropped files when its node
// accepts them.
class CReportWidget : public QTreeWidget {
 public:
  CReportWidget(CQtHost::Impl* impl, WndNode* node, QWidget* parent) : QTreeWidget(parent), m_impl(impl), m_node(node) {}

  // The icon form: a grid that covers the report while the list shows its
  // icons (QtLists.cpp makes it when first needed), and the icons made of
  // the layer's pictures, kept while a row holds the picture.
  QListWidget* iconGrid = nullptr;
  std::map<const ListIcon*, std::pair<std::weak_ptr<const ListIcon>, QIcon>> icons;

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QTreeWidget::resizeEvent(event);
    if (iconGrid) iconGrid->setGeometry(rect());
  }
  void dragEnterEvent(QDragEnterEvent* event) override { Accept(event); }
  void dragMoveEvent(QDragMoveEvent* event) override { Accept(event); }
  void dropEvent(QDropEvent* event) override { DeliverDroppedFiles(*m_impl, m_node, event); }

 private:
  template <class E>
  void Accept(E* event) {
    if (event->mimeData()->hasUrls() && (m_node->exStyle & WS_EX_ACCEPTFILES)) {
      event->acceptProposedAction();
    } else {
      event->ignore();
    }
  }
  CQtHost::Impl* m_impl;
  WndNode* m_node;
};

// The client area of a frame: the view fills it.
class CCentralWidget : public QWidget {
 public:
  CCentralWidget(CQtHost::Impl* impl, WndNode* frame, QWidget* parent) : QWidget(parent), m_impl(impl), m_frame(frame) {}

 protected:
  void resizeEvent(QResizeEvent*) override {
    if (!m_impl->Alive(m_frame)) return;
    const QPoint origin = mapTo(window(), QPoint(0, 0));
    for (auto& child : m_frame->children) {
      if (child->kind == WndKind::ToolBar || child->kind == WndKind::StatusBar) continue;
      QWidget* widget = m_impl->Widget(child.get());
      if (!widget) continue;
      widget->setGeometry(rect());
      UserInput::HostGeometry(child.get(),
                              CRect(origin.x(), origin.y(), origin.x() + width(), origin.y() + height()));
    }
  }

 private:
  CQtHost::Impl* m_impl;
  WndNode* m_frame;
};

class CFrameWidget : public QMainWindow {
 public:
  CFrameWidget(CQtHost::Impl* impl, WndNode* node) : m_impl(impl), m_node(node) {
    setCentralWidget(new CCentralWidget(impl, node, this));
    setAcceptDrops(true);
  }
  std::vector<std::pair<UINT, QAction*>> menuActions;
  std::vector<std::pair<UINT, QAction*>> toolActions;
  QToolBar* tools = nullptr;
  QStatusBar* status = nullptr;
  std::vector<QLabel*> panes;

 protected:
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    if (m_impl->Alive(m_node)) UserInput::Close(m_node);
  }
  // The frame takes files only when it asks for them itself; over the
  // view, the view's own widget decides.
  void dragEnterEvent(QDragEnterEvent* event) override {
    if (event->mimeData()->hasUrls() && m_impl->Alive(m_node) && (m_node->exStyle & WS_EX_ACCEPTFILES)) {
      event->acceptProposedAction();
    } else {
      event->ignore();
    }
  }
  void dropEvent(QDropEvent* event) override { DeliverDroppedFiles(*m_impl, m_node, event); }
  void resizeEvent(QResizeEvent* event) override {
    QMainWindow::resizeEvent(event);
    if (!m_impl->Alive(m_node)) return;
    const QRect g = geometry();
    UserInput::HostGeometry(m_node, CRect(g.left(), g.top(), g.right() + 1, g.bottom() + 1));
  }

 private:
  CQtHost::Impl* m_impl;
  WndNode* m_node;
};

// The status bar: its panes are labels at the places the layer gives them
// (CStatusBar::GetItemRect), its height is the layer's; a resize is
// reported to the layer, and the controls on the bar get the erase
// request a repaint of the bar gives them.
class CStatusWidget : public QStatusBar {
 public:
  CStatusWidget(CQtHost::Impl* impl, WndNode* node, QWidget* parent) : QStatusBar(parent), m_impl(impl), m_node(node) {
    setSizeGripEnabled(false);
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QStatusBar::resizeEvent(event);
    if (!m_impl->Alive(m_node)) return;
    const QRect g = geometry();
    UserInput::HostGeometry(m_node, CRect(g.left(), g.top(), g.right() + 1, g.bottom() + 1));
    m_impl->PlacePanes(m_node);
    m_impl->ScheduleErase(m_node);
  }

 private:
  CQtHost::Impl* m_impl;
  WndNode* m_node;
};

// Spin arrows: up raises the buddy's number.
class CUpDownWidget : public QWidget {
 public:
  CUpDownWidget(WndNode* node, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    up = new QToolButton(this);
    up->setArrowType(Qt::UpArrow);
    down = new QToolButton(this);
    down->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {up, down}) {
      b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
      b->setAutoRepeat(true);
      // The arrows are no stop of the Tab key: the buddy's arrow keys spin.
      b->setFocusPolicy(Qt::NoFocus);
      layout->addWidget(b);
    }
    QObject::connect(up, &QToolButton::clicked, this, [node] { UserInput::Spin(node, 1); });
    QObject::connect(down, &QToolButton::clicked, this, [node] { UserInput::Spin(node, -1); });
  }
  QToolButton* up;
  QToolButton* down;
};

// A tab strip over a framed panel; pages lie on top of the panel.
class CTabWidget : public QWidget {
 public:
  explicit CTabWidget(QWidget* parent) : QWidget(parent) {
    panel = new QFrame(this);
    panel->setFrameShape(QFrame::StyledPanel);
    bar = new QTabBar(this);
    bar->setDrawBase(false);
    // The strip takes the focus for the control: the layer's focus on the
    // tab control and Tab's stop on it are the bar's.
    setFocusProxy(bar);
  }
  QTabBar* bar;
  QFrame* panel;
  int strip = 20;

 protected:
  void resizeEvent(QResizeEvent*) override {
    bar->setGeometry(0, 0, width(), strip);
    panel->setGeometry(0, strip - 1, width(), height() - strip + 1);
  }
};
