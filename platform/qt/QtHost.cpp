#include "platform/qt/QtHost.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "platform/files/FileException.h"
#include "platform/files/NativeName.h"
#include "platform/qt/QtThreadWindows.h"
#include "platform/ui/App.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Frame.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/UiCore.h"
#include "platform/ui/UserInput.h"

// ---- text and keys -------------------------------------------------------------

QString CQtHost::ToQt(const CString& text) {
  std::string utf8;
  if (Cp932ToUtf8(text.Str(), utf8)) return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  return QString::fromLatin1(text.GetString());
}

bool CQtHost::FromQt(const QString& text, CString& out) {
  const QByteArray utf8 = text.toUtf8();
  std::string cp932;
  if (!Utf8ToCp932(std::string(utf8.constData(), static_cast<size_t>(utf8.size())), cp932)) return false;
  out = CString(cp932);
  return true;
}

namespace {
using Host = CQtHost;

// Labels show "&x" as x (the mnemonic) and "&&" as "&".
QString WithoutPrefix(const QString& text) {
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

QString CrLfToLf(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }
QString LfToCrLf(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
}

UINT KeyOf(int key) {
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) return static_cast<UINT>(key);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return VK_F1 + static_cast<UINT>(key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Escape:
      return VK_ESCAPE;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return VK_RETURN;
    case Qt::Key_Insert:
      return VK_INSERT;
    case Qt::Key_Delete:
      return VK_DELETE;
    case Qt::Key_Up:
      return VK_UP;
    case Qt::Key_Down:
      return VK_DOWN;
    case Qt::Key_Left:
      return VK_LEFT;
    case Qt::Key_Right:
      return VK_RIGHT;
    case Qt::Key_Home:
      return VK_HOME;
    case Qt::Key_End:
      return VK_END;
    case Qt::Key_PageUp:
      return VK_PRIOR;
    case Qt::Key_PageDown:
      return VK_NEXT;
    case Qt::Key_Tab:
      return VK_TAB;
    case Qt::Key_Backspace:
      return VK_BACK;
    case Qt::Key_Space:
      return VK_SPACE;
    default:
      return 0;
  }
}

UINT ModifiersOf(Qt::KeyboardModifiers m) {
  UINT out = 0;
  if (m & Qt::ControlModifier) out |= FCONTROL;
  if (m & Qt::ShiftModifier) out |= FSHIFT;
  if (m & Qt::AltModifier) out |= FALT;
  return out;
}

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

QImage ImageOf(const CDC& dc) {
  QImage image(dc.Width(), dc.Height(), QImage::Format_RGB32);
  for (int y = 0; y < dc.Height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    const DWORD* row = dc.Pixels() + static_cast<size_t>(y) * static_cast<size_t>(dc.Width());
    for (int x = 0; x < dc.Width(); ++x) line[x] = 0xFF000000u | row[x];
  }
  return image;
}

const char kNodeProperty[] = "gxNode";

// The offscreen platform keeps no stacking order (and says so on every try).
bool CanRaise() { return QGuiApplication::platformName() != QStringLiteral("offscreen"); }

void Tag(QWidget* widget, WndNode* node) {
  widget->setProperty(kNodeProperty, QVariant::fromValue(reinterpret_cast<quintptr>(node)));
}

// The node of the nearest tagged widget at or above object.
WndNode* NodeOfObject(QObject* object) {
  for (QObject* o = object; o; o = o->parent()) {
    const QVariant v = o->property(kNodeProperty);
    if (v.isValid()) return reinterpret_cast<WndNode*>(v.value<quintptr>());
    if (o->isWidgetType() && static_cast<QWidget*>(o)->isWindow()) break;
  }
  return nullptr;
}
}  // namespace

// ---- the host's state ----------------------------------------------------------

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

  bool Alive(const WndNode* node) const { return UiCore::IsLive(node) && widgets.count(node) != 0; }
  QWidget* Widget(const WndNode* node) const {
    auto it = widgets.find(node);
    return it == widgets.end() ? nullptr : it->second.data();
  }
  QWidget* Create(WndNode* node);
  QWidget* CreateChild(WndNode* node, QWidget* parent);
  void Apply(WndNode* node, UiChange change);
  void ApplyAll(WndNode* node);
  void ApplyGeometry(WndNode* node);
  void ApplyChecks(WndNode* parent);
  void ScheduleList(WndNode* node);
  void RebuildList(WndNode* node);
  void UpdateFrameMenu(WndNode* node);
  void UpdateFrameBars(WndNode* node);
  void PlacePanes(WndNode* statusBar);
  void ScheduleErase(WndNode* statusBar);
  void Forget(WndNode* node);
  bool OnKey(QObject* target, QKeyEvent* event);
  void Idle();
};

namespace {
// A window or dialog of the layer (top-level or a page): paints its
// class background and OnPaint, reports closing and moves.
class CNodeWidget : public QWidget {
 public:
  CNodeWidget(CQtHost::Impl* impl, WndNode* node, QWidget* parent) : QWidget(parent), m_impl(impl), m_node(node) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!m_impl->Alive(m_node) || !m_node->hasBackground) return;
    CDC dc(width(), height(), m_node->background);
    AfxCallGuarded([&] {
      m_node->wnd->OnEraseBkgnd(&dc);
      m_node->wnd->OnPaint(&dc);
    });
    QPainter painter(this);
    painter.drawImage(0, 0, ImageOf(dc));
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
    CDC dc(width(), height(), GetSysColor(COLOR_BTNFACE));
    AfxCallGuarded([&] { m_node->parent->wnd->OnDrawItem(m_node->id, &dc, CRect(0, 0, width(), height())); });
    QPainter painter(this);
    painter.drawImage(0, 0, ImageOf(dc));
  }

 private:
  CQtHost::Impl* m_impl;
  WndNode* m_node;
};

std::vector<std::string> LocalFiles(const QMimeData* data) {
  std::vector<std::string> paths;
  if (!data || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) continue;
    const QByteArray utf8 = url.toLocalFile().toUtf8();
    paths.emplace_back(utf8.constData(), static_cast<size_t>(utf8.size()));
  }
  return paths;
}

// The report view of a list control; takes dropped files when its node
// accepts them.
class CReportWidget : public QTreeWidget {
 public:
  CReportWidget(CQtHost::Impl* impl, WndNode* node, QWidget* parent) : QTreeWidget(parent), m_impl(impl), m_node(node) {}

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override { Accept(event); }
  void dragMoveEvent(QDragMoveEvent* event) override { Accept(event); }
  void dropEvent(QDropEvent* event) override {
    if (!m_impl->Alive(m_node)) return;
    const std::vector<std::string> files = LocalFiles(event->mimeData());
    if (files.empty()) return;
    event->acceptProposedAction();
    UserInput::DropFiles(m_node, files);
  }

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
  void dropEvent(QDropEvent* event) override {
    if (!m_impl->Alive(m_node)) return;
    const std::vector<std::string> files = LocalFiles(event->mimeData());
    if (files.empty()) return;
    event->acceptProposedAction();
    UserInput::DropFiles(m_node, files);
  }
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

class CKeyFilter : public QObject {
 public:
  explicit CKeyFilter(CQtHost::Impl* impl) : m_impl(impl) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    return m_impl->OnKey(watched, static_cast<QKeyEvent*>(event));
  }

 private:
  CQtHost::Impl* m_impl;
};
}  // namespace

// ---- widgets for nodes -------------------------------------------------------------

QWidget* CQtHost::Impl::Create(WndNode* node) {
  if (Widget(node)) return Widget(node);
  QWidget* widget = nullptr;
  if (node->IsTopLevel()) {
    if (dynamic_cast<CFrameWnd*>(node->wnd)) {
      widget = new CFrameWidget(this, node);
    } else {
      widget = new CNodeWidget(this, node, nullptr);
      Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
      if (node->style & WS_SYSMENU) flags |= Qt::WindowCloseButtonHint;
      if (node->exStyle & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
      if (node->kind == WndKind::Dialog) flags |= Qt::Dialog;
      widget->setWindowFlags(flags);
      widget->setAttribute(Qt::WA_ShowWithoutActivating, node->kind != WndKind::Dialog);
    }
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, ToQColor(GetSysColor(COLOR_BTNFACE)));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
  } else {
    QWidget* parent = Widget(node->parent);
    if (!parent) return nullptr;
    if (auto* frame = dynamic_cast<CFrameWidget*>(parent)) {
      if (node->kind == WndKind::ToolBar) {
        frame->tools = frame->addToolBar(QString());
        frame->tools->setMovable(true);
        widget = frame->tools;
      } else if (node->kind == WndKind::StatusBar) {
        frame->status = new CStatusWidget(this, node, frame);
        frame->setStatusBar(frame->status);
        widget = frame->status;
      } else {
        parent = frame->centralWidget();
      }
    }
    if (!widget) widget = CreateChild(node, parent);
  }
  if (!widget) return nullptr;
  Tag(widget, node);
  widgets[node] = widget;
  ApplyAll(node);
  return widget;
}

QWidget* CQtHost::Impl::CreateChild(WndNode* node, QWidget* parent) {
  switch (node->kind) {
    case WndKind::Window:
    case WndKind::Dialog:
      return new CNodeWidget(this, node, parent);
    case WndKind::Static: {
      auto* label = new QLabel(parent);
      const DWORD kind = node->style & 0x1F;
      label->setWordWrap(kind != SS_LEFTNOWORDWRAP);
      Qt::Alignment align = Qt::AlignTop;
      align |= kind == SS_CENTER ? Qt::AlignHCenter : (kind == SS_RIGHT ? Qt::AlignRight : Qt::AlignLeft);
      label->setAlignment(align);
      label->setTextFormat(Qt::PlainText);
      return label;
    }
    case WndKind::Edit: {
      if (node->style & ES_MULTILINE) {
        auto* edit = new QPlainTextEdit(parent);
        edit->setReadOnly(node->style & ES_READONLY);
        edit->setLineWrapMode((node->style & WS_HSCROLL) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
        // Scroll bars only where the style asks for them.
        edit->setVerticalScrollBarPolicy((node->style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        edit->setHorizontalScrollBarPolicy((node->style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        edit->setTabChangesFocus(true);
        QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [this, node, edit] {
          if (!Alive(node)) return;
          CString text;
          if (!FromQt(LfToCrLf(edit->toPlainText()), text)) {
            QApplication::beep();
            Apply(node, UiChange::Text);
            return;
          }
          if (text != node->text) UserInput::TypeText(node, text);
        });
        return edit;
      }
      auto* edit = new QLineEdit(parent);
      edit->setReadOnly(node->style & ES_READONLY);
      if (node->style & ES_RIGHT) edit->setAlignment(Qt::AlignRight);
      if (node->style & ES_CENTER) edit->setAlignment(Qt::AlignHCenter);
      QObject::connect(edit, &QLineEdit::textEdited, edit, [this, node](const QString& value) {
        if (!Alive(node)) return;
        CString text;
        if (!FromQt(value, text)) {
          // A character Shift-JIS cannot hold is refused, not replaced.
          QApplication::beep();
          Apply(node, UiChange::Text);
          return;
        }
        UserInput::TypeText(node, text);
      });
      return edit;
    }
    case WndKind::PushButton:
    case WndKind::CheckBox:
    case WndKind::RadioButton: {
      QAbstractButton* button = nullptr;
      if (node->kind == WndKind::PushButton) {
        auto* push = new QPushButton(parent);
        push->setAutoDefault(false);
        push->setDefault(node->style & BS_DEFPUSHBUTTON);
        button = push;
      } else if (node->kind == WndKind::CheckBox) {
        button = new QCheckBox(parent);
      } else {
        auto* radio = new QRadioButton(parent);
        radio->setAutoExclusive(false);  // the layer keeps the groups
        button = radio;
      }
      QObject::connect(button, &QAbstractButton::clicked, button, [this, node] {
        if (!Alive(node)) return;
        WndNode* parentNode = node->parent;
        UserInput::Click(node);
        if (Alive(parentNode)) ApplyChecks(parentNode);
      });
      return button;
    }
    case WndKind::GroupBox:
      return new QGroupBox(parent);
    case WndKind::ComboBox: {
      auto* combo = new QComboBox(parent);
      QObject::connect(combo, QOverload<int>::of(&QComboBox::activated), combo, [this, node](int index) {
        if (Alive(node)) UserInput::Select(node, index);
      });
      return combo;
    }
    case WndKind::ListBox: {
      auto* list = new QListWidget(parent);
      QObject::connect(list, &QListWidget::currentRowChanged, list, [this, node](int row) {
        if (Alive(node) && row >= 0) UserInput::Select(node, row);
      });
      return list;
    }
    case WndKind::UpDown:
      return new CUpDownWidget(node, parent);
    case WndKind::Slider: {
      auto* slider = new QSlider((node->style & TBS_VERT) ? Qt::Vertical : Qt::Horizontal, parent);
      if (node->style & TBS_AUTOTICKS) slider->setTickPosition(QSlider::TicksBelow);
      QObject::connect(slider, &QSlider::valueChanged, slider, [this, node](int value) {
        if (Alive(node)) UserInput::MoveSlider(node, value);
      });
      return slider;
    }
    case WndKind::Progress: {
      auto* bar = new QProgressBar(parent);
      bar->setTextVisible(false);
      return bar;
    }
    case WndKind::Picture: {
      auto* frame = new QFrame(parent);
      frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
      return frame;
    }
    case WndKind::OwnerDraw:
      return new COwnerDrawWidget(this, node, parent);
    case WndKind::ListCtrl: {
      auto* tree = new CReportWidget(this, node, parent);
      tree->setRootIsDecorated(false);
      tree->setUniformRowHeights(true);
      tree->setAllColumnsShowFocus(true);
      tree->setSelectionBehavior(QAbstractItemView::SelectRows);
      tree->setSelectionMode((node->style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                                           : QAbstractItemView::ExtendedSelection);
      tree->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
      tree->header()->setSectionsClickable(!(node->style & LVS_NOSORTHEADER));
      tree->header()->setStretchLastSection(false);
      QObject::connect(tree, &QTreeWidget::itemSelectionChanged, tree, [this, node, tree] {
        if (!Alive(node)) return;
        std::vector<int> rows;
        for (const QModelIndex& index : tree->selectionModel()->selectedRows()) rows.push_back(index.row());
        const QModelIndex current = tree->currentIndex();
        // The widget already shows this selection: no rebuild for it,
        // unless a handler changed the rows meanwhile.
        selectingFrom = node;
        UserInput::ListSetSelection(node, rows, current.isValid() ? current.row() : -1);
        selectingFrom = nullptr;
        if (Alive(node) && node->list && static_cast<int>(node->list->rows.size()) != tree->topLevelItemCount()) {
          ScheduleList(node);
        }
      });
      QObject::connect(tree->header(), &QHeaderView::sectionClicked, tree, [this, node](int column) {
        if (Alive(node)) UserInput::ListColumnClick(node, column);
      });
      QObject::connect(tree, &QTreeWidget::itemDoubleClicked, tree, [this, node, tree](QTreeWidgetItem* item, int) {
        if (!Alive(node) || !node->list) return;
        // A point the layer's own hit test maps to the same row.
        const int row = tree->indexOfTopLevelItem(item);
        const ListData& data = *node->list;
        UserInput::ListDoubleClick(node, CPoint(2, data.headerHeight + (row - data.topIndex) * data.rowHeight + 1));
      });
      QObject::connect(tree->verticalScrollBar(), &QScrollBar::valueChanged, tree, [this, node](int value) {
        if (Alive(node)) UserInput::ListScrolled(node, value);
      });
      return tree;
    }
    case WndKind::TabCtrl: {
      auto* tabs = new CTabWidget(parent);
      QObject::connect(tabs->bar, &QTabBar::currentChanged, tabs, [this, node, tabs](int index) {
        if (!Alive(node) || index < 0 || index == node->curSel) return;
        UserInput::Select(node, index);
        // A refused change shows the old tab again, once the bar is done.
        QTimer::singleShot(0, tabs, [this, node] {
          if (Alive(node)) Apply(node, UiChange::Selection);
        });
      });
      return tabs;
    }
    case WndKind::ToolBar:
    case WndKind::StatusBar:
      return new QWidget(parent);
  }
  return nullptr;
}

void CQtHost::Impl::ApplyAll(WndNode* node) {
  for (UiChange change : {UiChange::Font, UiChange::Geometry, UiChange::Text, UiChange::Items, UiChange::Selection,
                          UiChange::Check, UiChange::Range, UiChange::Colours, UiChange::List, UiChange::Bar,
                          UiChange::Menu, UiChange::Enabled, UiChange::Cursor, UiChange::Visible}) {
    Apply(node, change);
  }
}

void CQtHost::Impl::ApplyChecks(WndNode* parent) {
  for (auto& child : parent->children) Apply(child.get(), UiChange::Check);
}

void CQtHost::Impl::ApplyGeometry(WndNode* node) {
  QWidget* widget = Widget(node);
  if (!widget) return;
  const CRect& r = node->rect;
  if (node->IsTopLevel()) {
    const CSize client = node->ClientSize();
    if (!widget->isWindow()) {
      // A panel placed inside a window of Qt's own (a file dialog's extra
      // panel): its size is the layer's, its place the layout's.
      widget->setFixedSize(std::max(1, client.cx), std::max(1, client.cy));
      return;
    }
    if (dynamic_cast<CFrameWidget*>(widget)) {
      widget->setGeometry(r.left, r.top, std::max(1, r.Width()), std::max(1, r.Height()));
      return;
    }
    widget->setGeometry(r.left + node->frame.left, r.top + node->frame.top, std::max(1, client.cx),
                        std::max(1, client.cy));
    if (node->kind == WndKind::Dialog) widget->setFixedSize(std::max(1, client.cx), std::max(1, client.cy));
    return;
  }
  if (node->kind == WndKind::StatusBar) {
    if (r.Height() > 0) widget->setFixedHeight(r.Height());
    PlacePanes(node);
    return;
  }
  if (node->kind == WndKind::ToolBar) return;
  if (node->parent && dynamic_cast<CFrameWidget*>(Widget(node->parent))) {
    widget->setGeometry(widget->parentWidget()->rect());
    return;
  }
  int height = r.Height();
  if (node->kind == WndKind::ComboBox) height = std::min(height, widget->sizeHint().height());
  widget->setGeometry(r.left, r.top, std::max(0, r.Width()), std::max(0, height));
  if (auto* tabs = dynamic_cast<CTabWidget*>(widget)) {
    tabs->strip = host->TabStripHeight(node->EffectiveFont());
    tabs->resize(tabs->size());
  }
}

void CQtHost::Impl::Apply(WndNode* node, UiChange change) {
  QWidget* widget = Widget(node);
  if (!widget) return;
  const QSignalBlocker blocker(widget);
  const QString text = ToQt(node->text);
  switch (change) {
    case UiChange::Created:
    case UiChange::Destroying:
      return;
    case UiChange::Text:
      if (node->IsTopLevel()) {
        widget->setWindowTitle(text);
      } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText((node->style & SS_NOPREFIX) ? text : WithoutPrefix(text));
      } else if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        if (line->text() != text) line->setText(text);
      } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
        const QSignalBlocker inner(plain->document());
        if (plain->toPlainText() != CrLfToLf(text)) plain->setPlainText(CrLfToLf(text));
      } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        group->setTitle(text);
      } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(text);
      }
      return;
    case UiChange::Enabled:
      widget->setEnabled(node->enabled);
      return;
    case UiChange::Visible:
      if (node->IsTopLevel() && node->visible) {
        widget->show();
        if (!widget->testAttribute(Qt::WA_ShowWithoutActivating) && CanRaise()) widget->raise();
      } else {
        widget->setVisible(node->visible);
      }
      return;
    case UiChange::Check:
      if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        if (button->isCheckable()) button->setChecked(node->check == BST_CHECKED);
      }
      return;
    case UiChange::Items:
    case UiChange::Selection:
      if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        if (change == UiChange::Items) {
          combo->clear();
          for (const CString& item : node->items) combo->addItem(ToQt(item));
        }
        combo->setCurrentIndex(node->curSel);
      } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
        if (change == UiChange::Items) {
          list->clear();
          for (const CString& item : node->items) list->addItem(ToQt(item));
        }
        list->setCurrentRow(node->curSel);
      } else if (auto* tabs = dynamic_cast<CTabWidget*>(widget)) {
        const QSignalBlocker inner(tabs->bar);
        if (change == UiChange::Items) {
          while (tabs->bar->count() > 0) tabs->bar->removeTab(0);
          for (const CString& item : node->items) tabs->bar->addTab(ToQt(item));
        }
        if (node->curSel >= 0) tabs->bar->setCurrentIndex(node->curSel);
      }
      return;
    case UiChange::Range:
      if (auto* slider = qobject_cast<QSlider*>(widget)) {
        slider->setRange(std::min(node->rangeMin, node->rangeMax), std::max(node->rangeMin, node->rangeMax));
        slider->setValue(node->pos);
      } else if (auto* bar = qobject_cast<QProgressBar*>(widget)) {
        bar->setRange(node->rangeMin, std::max(node->rangeMin, node->rangeMax));
        bar->setValue(node->pos);
      }
      return;
    case UiChange::Geometry:
      ApplyGeometry(node);
      return;
    case UiChange::Font: {
      const QFont font = MapFont(node->EffectiveFont());
      widget->setFont(font);
      return;
    }
    case UiChange::Colours: {
      if (auto* bar = qobject_cast<QProgressBar*>(widget)) {
        // Bar and background; CLR_DEFAULT keeps the style's own colour.
        QPalette palette;
        if (node->hasColours && node->textColour != CLR_DEFAULT) {
          palette.setColor(QPalette::Highlight, ToQColor(node->textColour));
        }
        if (node->hasColours && node->backColour != CLR_DEFAULT) {
          for (auto role : {QPalette::Base, QPalette::Window}) palette.setColor(role, ToQColor(node->backColour));
        }
        bar->setPalette(palette);
        return;
      }
      if (!node->hasColours) {
        widget->setPalette(QPalette());
        widget->setAutoFillBackground(node->IsTopLevel());
        return;
      }
      QPalette palette = widget->palette();
      for (auto role : {QPalette::Base, QPalette::Window, QPalette::Button}) {
        palette.setColor(role, ToQColor(node->backColour));
      }
      for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText}) {
        palette.setColor(role, ToQColor(node->textColour));
      }
      widget->setPalette(palette);
      widget->setAutoFillBackground(true);
      return;
    }
    case UiChange::List:
      if (node != selectingFrom) ScheduleList(node);
      return;
    case UiChange::Bar:
      if (node->parent) UpdateFrameBars(node->parent);
      return;
    case UiChange::Menu:
      UpdateFrameMenu(node);
      return;
    case UiChange::Focus:
      if (!node->IsTopLevel()) widget->setFocus();
      return;
    case UiChange::Redraw:
      if (auto* tree = qobject_cast<QTreeWidget*>(widget)) tree->setAcceptDrops(node->exStyle & WS_EX_ACCEPTFILES);
      widget->update();
      return;
    case UiChange::Activate:
      if (CanRaise()) widget->window()->raise();
      widget->window()->activateWindow();
      return;
    case UiChange::Cursor:
      if (node->cursor == CursorShape::AppStarting) widget->setCursor(Qt::BusyCursor);
      if (node->cursor == CursorShape::Wait) widget->setCursor(Qt::WaitCursor);
      if (node->cursor == CursorShape::Arrow) widget->unsetCursor();
      return;
  }
}

void CQtHost::Impl::ScheduleList(WndNode* node) {
  dirtyLists.insert(node);
  if (flushPending) return;
  flushPending = true;
  // The idle timer is the host's own object: a flush still pending when the
  // host is destroyed is dropped with it.
  QTimer::singleShot(0, idle, [this] { host->Flush(); });
}

void CQtHost::Impl::RebuildList(WndNode* node) {
  auto* tree = qobject_cast<QTreeWidget*>(Widget(node));
  if (!tree || !node->list) return;
  const QSignalBlocker blocker(tree);
  const QSignalBlocker selection(tree->selectionModel());
  const QSignalBlocker scroll(tree->verticalScrollBar());
  ListData& data = *node->list;
  tree->clear();
  tree->setColumnCount(static_cast<int>(data.columns.size()));
  QStringList headings;
  for (const ListColumn& column : data.columns) headings << ToQt(column.heading);
  tree->setHeaderLabels(headings);
  for (size_t c = 0; c < data.columns.size(); ++c) tree->setColumnWidth(static_cast<int>(c), data.columns[c].width);
  QList<QTreeWidgetItem*> items;
  for (const ListRow& row : data.rows) {
    auto* item = new QTreeWidgetItem;
    for (size_t c = 0; c < data.columns.size(); ++c) {
      item->setText(static_cast<int>(c), c < row.texts.size() ? ToQt(row.texts[c]) : QString());
      const int format = data.columns[c].format;
      const Qt::Alignment align = format == LVCFMT_RIGHT    ? (Qt::AlignRight | Qt::AlignVCenter)
                                  : format == LVCFMT_CENTER ? Qt::Alignment(Qt::AlignCenter)
                                                            : (Qt::AlignLeft | Qt::AlignVCenter);
      item->setTextAlignment(static_cast<int>(c), align);
    }
    items << item;
  }
  tree->addTopLevelItems(items);
  for (int i = 0; i < items.size(); ++i) {
    const UINT state = data.rows[static_cast<size_t>(i)].state;
    if (state & LVIS_SELECTED) items[i]->setSelected(true);
    if (state & LVIS_FOCUSED) tree->setCurrentItem(items[i], 0, QItemSelectionModel::NoUpdate);
  }
  // The layer's hit test and paging use the view's real metrics.
  data.headerHeight = tree->header()->sizeHint().height();
  if (!items.isEmpty()) data.rowHeight = std::max(1, tree->visualItemRect(items.front()).height());
  if (data.topIndex >= 0 && data.topIndex < items.size()) tree->verticalScrollBar()->setValue(data.topIndex);
}

void CQtHost::Flush() {
  if (CQtThreadWindows::OffGuiThread()) return;
  if (m_threads && m_threads->Serving()) {
    m_threads->AfterServe([this] { Flush(); });
    return;
  }
  std::set<WndNode*> lists;
  lists.swap(m_impl->dirtyLists);
  m_impl->flushPending = false;
  for (WndNode* node : lists) {
    if (m_impl->Alive(node)) m_impl->RebuildList(node);
  }
}

void CQtHost::Impl::UpdateFrameMenu(WndNode* node) {
  auto* frame = dynamic_cast<CFrameWidget*>(Widget(node));
  auto* wnd = dynamic_cast<CFrameWnd*>(node->wnd);
  if (!frame || !wnd) return;
  std::vector<const MenuEntry*> commands;
  std::function<void(const std::vector<MenuEntry>&)> collect = [&](const std::vector<MenuEntry>& entries) {
    for (const MenuEntry& e : entries) {
      if (!e.popup.empty()) collect(e.popup);
      else if (!e.separator) commands.push_back(&e);
    }
  };
  collect(wnd->GetMenuEntries());
  if (commands.size() != frame->menuActions.size()) {
    frame->menuBar()->clear();
    frame->menuActions.clear();
    std::function<void(QMenu*, const std::vector<MenuEntry>&)> build = [&](QMenu* menu,
                                                                         const std::vector<MenuEntry>& entries) {
      for (const MenuEntry& e : entries) {
        if (e.separator) {
          menu->addSeparator();
        } else if (!e.popup.empty()) {
          build(menu->addMenu(ToQt(e.text)), e.popup);
        } else {
          QAction* action = menu->addAction(ToQt(e.text));
          const UINT id = e.id;
          QObject::connect(action, &QAction::triggered, action, [this, node, id] {
            if (Alive(node)) UserInput::Command(node, id);
          });
          QObject::connect(action, &QAction::hovered, action, [this, node, id] {
            if (Alive(node)) UserInput::MenuSelect(node, id);
          });
          frame->menuActions.emplace_back(id, action);
        }
      }
      QObject::connect(menu, &QMenu::aboutToShow, menu, [this, node, wnd] {
        if (Alive(node)) AfxCallGuarded([wnd] { wnd->OnIdleUpdateCmdUI(); });
      });
      QObject::connect(menu, &QMenu::aboutToHide, menu, [this, node] {
        if (Alive(node)) UserInput::MenuSelect(node, 0);
      });
    };
    for (const MenuEntry& top : wnd->GetMenuEntries()) {
      QMenu* menu = frame->menuBar()->addMenu(ToQt(top.text));
      build(menu, top.popup);
    }
  }
  for (size_t i = 0; i < commands.size() && i < frame->menuActions.size(); ++i) {
    QAction* action = frame->menuActions[i].second;
    action->setEnabled(commands[i]->enabled);
    action->setCheckable(commands[i]->checked || action->isCheckable());
    action->setChecked(commands[i]->checked);
    if (action->text() != ToQt(commands[i]->text)) action->setText(ToQt(commands[i]->text));
  }
}

void CQtHost::Impl::UpdateFrameBars(WndNode* frameNode) {
  auto* frame = dynamic_cast<CFrameWidget*>(Widget(frameNode));
  auto* wnd = dynamic_cast<CFrameWnd*>(frameNode->wnd);
  if (!frame || !wnd) return;
  for (auto& child : frameNode->children) {
    WndNode* bar = child.get();
    if (bar->kind == WndKind::ToolBar && frame->tools) {
      if (frame->toolActions.size() != bar->bar.size()) {
        frame->tools->clear();
        frame->toolActions.clear();
        const BarBitmap* strip = bar->barBitmap.get();
        for (const BarItem& item : bar->bar) {
          if (item.id == ID_SEPARATOR) {
            frame->toolActions.emplace_back(0, frame->tools->addSeparator());
            continue;
          }
          QAction* action = frame->tools->addAction(ToQt(wnd->GetToolTipText(item.id)));
          if (strip && item.image >= 0 && strip->width > 0) {
            QImage image(strip->button.cx, strip->button.cy, QImage::Format_ARGB32);
            for (int y = 0; y < strip->button.cy; ++y) {
              for (int x = 0; x < strip->button.cx; ++x) {
                const int sx = item.image * strip->button.cx + x;
                const DWORD p = sx < strip->width && y < strip->height
                                    ? strip->pixels[static_cast<size_t>(y) * strip->width + sx]
                                    : strip->keyColour;
                image.setPixel(x, y, p == strip->keyColour ? 0u : (0xFF000000u | p));
              }
            }
            action->setIcon(QIcon(QPixmap::fromImage(image)));
          }
          action->setToolTip(ToQt(wnd->GetToolTipText(item.id)));
          const UINT id = item.id;
          QObject::connect(action, &QAction::triggered, action, [this, frameNode, id] {
            if (Alive(frameNode)) UserInput::Command(frameNode, id);
          });
          QObject::connect(action, &QAction::hovered, action, [this, frameNode, id] {
            if (Alive(frameNode)) UserInput::MenuSelect(frameNode, id);
          });
          frame->toolActions.emplace_back(id, action);
        }
      }
      for (size_t i = 0; i < bar->bar.size() && i < frame->toolActions.size(); ++i) {
        QAction* action = frame->toolActions[i].second;
        action->setEnabled(bar->bar[i].enabled);
        if (bar->bar[i].checked) action->setCheckable(true);
        action->setChecked(bar->bar[i].checked);
      }
    }
    if (bar->kind == WndKind::StatusBar && frame->status) {
      while (frame->panes.size() < bar->bar.size()) {
        // Placed by PlacePanes, under the controls that sit on the bar.
        auto* label = new QLabel(frame->status);
        label->setObjectName(QStringLiteral("pane%1").arg(frame->panes.size()));
        label->setFont(MapFont(bar->EffectiveFont()));
        if (!frame->panes.empty()) {
          label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
          label->setAlignment(Qt::AlignCenter);
        }
        label->lower();
        label->show();
        frame->panes.push_back(label);
      }
      for (size_t i = 0; i < frame->panes.size(); ++i) {
        frame->panes[i]->setVisible(i < bar->bar.size());
        if (i >= bar->bar.size()) continue;
        frame->panes[i]->setText(ToQt(bar->bar[i].text));
        frame->panes[i]->setEnabled(bar->bar[i].enabled);
      }
      // New texts repaint only the panes: the controls on the bar are not
      // asked to erase (a progress bar there would put its text back).
      PlacePanes(bar);
    }
  }
}

void CQtHost::Impl::PlacePanes(WndNode* statusBar) {
  auto* frame = statusBar->parent ? dynamic_cast<CFrameWidget*>(Widget(statusBar->parent)) : nullptr;
  auto* wnd = dynamic_cast<CStatusBar*>(statusBar->wnd);
  if (!frame || !wnd || Widget(statusBar) != frame->status) return;
  for (size_t i = 0; i < frame->panes.size() && i < statusBar->bar.size(); ++i) {
    CRect r;
    wnd->GetItemRect(static_cast<int>(i), &r);
    frame->panes[i]->setGeometry(r.left, r.top, std::max(0, r.Width()), std::max(0, r.Height()));
  }
}

// Once the current work is done, as a repaint of the resized bar would: the
// erase request to each shown control on it (a progress bar lays itself
// out there).
void CQtHost::Impl::ScheduleErase(WndNode* statusBar) {
  if (!pendingErase.insert(statusBar).second) return;
  QTimer::singleShot(0, idle, [this, statusBar] {
    pendingErase.erase(statusBar);
    if (host->ThreadWindows() && host->ThreadWindows()->Serving()) {
      host->ThreadWindows()->AfterServe([this, statusBar] { ScheduleErase(statusBar); });
      return;
    }
    if (!Alive(statusBar)) return;
    std::vector<WndNode*> controls;
    for (auto& child : statusBar->children) controls.push_back(child.get());
    for (WndNode* control : controls) {
      if (!Alive(control) || !control->visible) continue;
      CDC dc(std::max(0, control->rect.Width()), std::max(0, control->rect.Height()), GetSysColor(COLOR_BTNFACE));
      AfxCallGuarded([&] { control->wnd->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(&dc)); });
    }
  });
}

void CQtHost::Impl::Forget(WndNode* node) {
  widgets.erase(node);
  dirtyLists.erase(node);
  pendingErase.erase(node);
  for (auto& child : node->children) Forget(child.get());
}

bool CQtHost::Impl::OnKey(QObject* target, QKeyEvent* event) {
  WndNode* node = NodeOfObject(target);
  if (!node || !UiCore::IsLive(node)) return false;
  const UINT key = KeyOf(event->key());
  if (key == 0) return false;
  const UINT modifiers = ModifiersOf(event->modifiers());
  WndNode* top = node->TopLevel();
  // Keys in a file dialog's extra panel are the file dialog's own.
  if (dynamic_cast<CFileDialog*>(top->wnd)) return false;
  auto deliver = [&] {
    UserInput::HostFocus(node);
    if (AfxIsPumping()) {
      UserInput::PostKey(node, key, modifiers);  // the running loop looks at it
    } else {
      UserInput::PressKey(node, key, modifiers);
    }
    return true;
  };
  if (auto* frame = dynamic_cast<CFrameWnd*>(top->wnd)) {
    for (const ACCEL& accel : frame->GetAccelerators()) {
      if (accel.key == key && static_cast<UINT>(accel.fVirt & (FCONTROL | FSHIFT | FALT)) == modifiers) return deliver();
    }
    if (node->kind == WndKind::ListCtrl && key == VK_RETURN) return deliver();
    return false;
  }
  // Up and down in the buddy of an up-down control spin it.
  if ((key == VK_UP || key == VK_DOWN) && node->kind == WndKind::Edit && node->parent) {
    for (auto& sibling : node->parent->children) {
      if (sibling->kind == WndKind::UpDown && sibling->buddy == node && (sibling->style & UDS_ARROWKEYS)) {
        UserInput::Spin(sibling.get(), key == VK_UP ? 1 : -1);
        return true;
      }
    }
  }
  if (key == VK_ESCAPE) return deliver();
  if (key == VK_RETURN) {
    if (node->kind == WndKind::Edit && (node->style & ES_MULTILINE) && (node->style & ES_WANTRETURN)) return false;
    return deliver();
  }
  return false;
}

void CQtHost::Impl::Idle() {
  if (host->ThreadWindows() && host->ThreadWindows()->Serving()) return;  // no idle while the work runs
  if (CWinApp* app = AfxGetApp()) {
    AfxCallGuarded([app] { app->OnIdle(0); });
    return;
  }
  for (WndNode* top : UiCore::TopLevels()) {
    auto* frame = dynamic_cast<CFrameWnd*>(top->wnd);
    if (frame && Alive(top)) AfxCallGuarded([frame] { frame->OnIdleUpdateCmdUI(); });
  }
}

// ---- CQtHost -------------------------------------------------------------------------

CQtHost::CQtHost() : m_impl(std::make_unique<Impl>()) {
  m_impl->host = this;
  m_impl->keyFilter = new CKeyFilter(m_impl.get());
  qApp->installEventFilter(m_impl->keyFilter);
  m_impl->idle = new QTimer;
  m_impl->idle->setInterval(100);
  QObject::connect(m_impl->idle, &QTimer::timeout, m_impl->idle, [this] { m_impl->Idle(); });
  m_impl->idle->start();
  m_threads = std::make_unique<CQtThreadWindows>(*this, m_impl->idle);
  m_previous = SetUiHost(this);
}

CQtHost::~CQtHost() {
  if (GetUiHost() == this) SetUiHost(m_previous);
  m_threads.reset();
  qApp->removeEventFilter(m_impl->keyFilter);
  delete m_impl->keyFilter;
  delete m_impl->idle;
  for (auto& [node, widget] : m_impl->widgets) {
    if (widget && widget->isWindow()) delete widget.data();
  }
}

QWidget* CQtHost::WidgetOf(const WndNode* node) const { return m_impl->Widget(node); }

QFont CQtHost::MapFont(const CFont& font) {
  QString face = ToQt(font.GetFaceName());
  const QString proportional = QString::fromUtf16(u"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF");  // MS P Gothic
  const QString fixed = QString::fromUtf16(u"\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF");                 // MS Gothic
  const QStringList families = QFontDatabase::families();
  if (face.isEmpty() || face == proportional || face == QStringLiteral("MS UI Gothic") ||
      face == QStringLiteral("MS Shell Dlg")) {
    if (families.contains(QStringLiteral("IPAPGothic"))) face = QStringLiteral("IPAPGothic");
  } else if (face == fixed && families.contains(QStringLiteral("IPAGothic"))) {
    face = QStringLiteral("IPAGothic");
  }
  QFont qfont(face);
  // Points at the original platform's 96 pixels an inch.
  qfont.setPixelSize(std::max(1, (std::max(1, font.GetPointSize()) * 96 + 36) / 72));
  qfont.setBold(font.bold);
  return qfont;
}

int CQtHost::MessageBox(const CString& text, const CString& caption, UINT flags) {
  if (CQtThreadWindows::OffGuiThread()) return ConsoleMessageBox(text, caption, flags);
  QMessageBox box;
  box.setWindowTitle(ToQt(caption));
  box.setText(ToQt(text));
  box.setFont(MapFont(MessageFont()));
  switch (flags & MB_ICONMASK) {
    case MB_ICONHAND:
      box.setIcon(QMessageBox::Critical);
      break;
    case MB_ICONQUESTION:
      box.setIcon(QMessageBox::Question);
      break;
    case MB_ICONEXCLAMATION:
      box.setIcon(QMessageBox::Warning);
      break;
    case MB_ICONASTERISK:
      box.setIcon(QMessageBox::Information);
      break;
    default:
      break;
  }
  struct Choice {
    QMessageBox::StandardButton button;
    int answer;
  };
  std::vector<Choice> choices;
  switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
      choices = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
      break;
    case MB_YESNO:
      choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
      break;
    case MB_YESNOCANCEL:
      choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
      break;
    case MB_RETRYCANCEL:
      choices = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
      break;
    case MB_ABORTRETRYIGNORE:
      choices = {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
      break;
    default:
      choices = {{QMessageBox::Ok, IDOK}};
      break;
  }
  QMessageBox::StandardButtons buttons;
  for (const Choice& c : choices) buttons |= c.button;
  box.setStandardButtons(buttons);
  const size_t defaultIndex = (flags & MB_DEFBUTTON2) && choices.size() > 1 ? 1 : 0;
  box.setDefaultButton(choices[defaultIndex].button);
  const int pressed = box.exec();
  for (const Choice& c : choices) {
    if (pressed == c.button) return c.answer;
  }
  // The close box answers Cancel where there is one, else the default.
  for (const Choice& c : choices) {
    if (c.answer == IDCANCEL) return IDCANCEL;
  }
  return DefaultBoxAnswer(flags);
}

void CQtHost::NodeChanged(WndNode& node, UiChange change) {
  if (m_threads && m_threads->Divert(node, change)) return;
  if (change == UiChange::Created) {
    m_impl->Create(&node);
    return;
  }
  if (change == UiChange::Destroying) {
    for (auto& loop : m_impl->loops) {
      if (loop.window->GetSafeHwnd() == &node) {
        loop.ended = true;
        loop.loop->quit();
      }
    }
    QPointer<QWidget> widget = m_impl->Widget(&node);
    m_impl->Forget(&node);
    if (widget) {
      widget->hide();
      widget->setProperty(kNodeProperty, QVariant());
      widget->deleteLater();
    }
    return;
  }
  m_impl->Apply(&node, change);
}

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
    widget->setProperty(kNodeProperty, QVariant());
    widget->deleteLater();
  }
}

void CQtHost::ServeThreadWindows(CUiThreadQueue& queue, bool force) {
  if (m_threads) m_threads->Serve(queue, force);
}

void CQtHost::RunModalLoop(CWnd& window) {
  if (CQtThreadWindows::OffGuiThread()) return CQtThreadWindows::RunModalLoopOffGui(window);
  QWidget* widget = m_impl->Widget(window.GetSafeHwnd());
  if (!widget) return;
  widget->setWindowModality(Qt::ApplicationModal);
  if (!widget->isVisible()) widget->show();
  QEventLoop loop;
  m_impl->loops.push_back({&window, &loop, false});
  const size_t index = m_impl->loops.size() - 1;
  if (!m_impl->loops[index].ended) loop.exec(QEventLoop::DialogExec);
  m_impl->loops.erase(m_impl->loops.begin() + static_cast<std::ptrdiff_t>(index));
}

void CQtHost::EndModalLoop(CWnd& window) {
  if (CQtThreadWindows::OffGuiThread()) return CQtThreadWindows::EndModalLoopOffGui(window);
  for (auto& loop : m_impl->loops) {
    if (loop.window == &window) {
      loop.ended = true;
      loop.loop->quit();
    }
  }
}

void CQtHost::CollectEvents() {
  if (CQtThreadWindows::OffGuiThread()) return;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  Flush();
}

int CQtHost::RunApplication(CWinApp& /*app*/) {
  m_impl->inApplication = true;
  const int code = QApplication::exec();
  m_impl->inApplication = false;
  return code;
}

void CQtHost::QuitApplication(int exitCode) {
  if (CQtThreadWindows::OffGuiThread()) {
    QMetaObject::invokeMethod(qApp, [this, exitCode] { QuitApplication(exitCode); }, Qt::QueuedConnection);
    return;
  }
  if (m_impl->inApplication) QCoreApplication::exit(exitCode);
}

void CQtHost::RequestIdle() {
  QTimer::singleShot(0, m_impl->idle, [this] { m_impl->Idle(); });
}

namespace {
QStringList NameFilters(const std::vector<FileFilter>& filters) {
  QStringList out;
  for (const FileFilter& filter : filters) {
    QStringList patterns;
    for (const CString& p : filter.patterns) {
      const QString pattern = CQtHost::ToQt(p);
      patterns << (pattern == QStringLiteral("*.*") ? QStringLiteral("*") : pattern);
    }
    out << CQtHost::ToQt(filter.description) + QStringLiteral(" (") + patterns.join(u' ') + QStringLiteral(")");
  }
  return out;
}

// The chosen native names in Shift-JIS; a name it cannot hold is reported
// and left out.
std::vector<CString> ToLayerPaths(const QStringList& names) {
  std::vector<CString> out;
  for (const QString& name : names) {
    const QByteArray utf8 = name.toUtf8();
    try {
      out.push_back(FromNativeName(std::string(utf8.constData(), static_cast<size_t>(utf8.size()))));
    } catch (const CFileException& e) {
      AfxMessageBox(e.GetMessageText(), MB_OK | MB_ICONEXCLAMATION);
    }
  }
  return out;
}
}  // namespace

namespace {
// A file dialog that lets the layer's dialog object see the selection and
// refuse a name (the events of CFileDialog).
// With an extra panel, the dialog is Qt's own (not the desktop's) so that
// the panel can sit beside the file list; the panel is lent to it for the
// time it is shown.
class CLayerFileDialog : public QFileDialog {
 public:
  CLayerFileDialog(CFileDialog& dialog, QWidget* panel) : m_dialog(dialog), m_panel(panel) {
    QObject::connect(this, &QFileDialog::currentChanged, this, [this](const QString& path) {
      const std::vector<CString> names = ToLayerPaths({path});
      m_dialog.SetCurrentSelection(names.empty() ? CString() : names.front());
      // A selection made before the dialog is ready (the initial name) is
      // reported once it is.
      m_selectionPending = !m_ready;
      if (m_ready) AfxCallGuarded([this] { m_dialog.OnFileNameChange(); });
    });
    if (!m_panel) return;
    setOption(QFileDialog::DontUseNativeDialog);
    auto* grid = qobject_cast<QGridLayout*>(layout());
    m_panel->setParent(this, Qt::Widget);
    if (grid) {
      grid->addWidget(m_panel, 0, grid->columnCount(), grid->rowCount(), 1, Qt::AlignTop);
    } else {
      layout()->addWidget(m_panel);
    }
    if (WndNode* node = m_dialog.GetSafeHwnd()) {
      const CSize client = node->ClientSize();
      m_panel->setFixedSize(std::max(1, client.cx), std::max(1, client.cy));
    }
    // The file list keeps the room it had before the panel came.
    resize(width() + m_panel->width(), std::max(height(), m_panel->height()));
    m_dialog.ShowWindow(SW_SHOW);
  }
  ~CLayerFileDialog() override {
    // The panel goes back to the layer, which destroys it with its node.
    if (!m_panel) return;
    m_panel->hide();
    if (layout()) layout()->removeWidget(m_panel);
    m_panel->setParent(nullptr);
  }
  CLayerFileDialog(const CLayerFileDialog&) = delete;
  CLayerFileDialog& operator=(const CLayerFileDialog&) = delete;

 protected:
  void showEvent(QShowEvent* event) override {
    QFileDialog::showEvent(event);
    if (m_ready) return;
    m_ready = true;
    AfxCallGuarded([this] { m_dialog.OnInitDone(); });
    if (m_selectionPending) AfxCallGuarded([this] { m_dialog.OnFileNameChange(); });
    m_selectionPending = false;
  }
  void accept() override {
    BOOL ok = TRUE;
    AfxCallGuarded([this, &ok] { ok = m_dialog.OnFileNameOK(); });
    if (ok) QFileDialog::accept();
  }

 private:
  CFileDialog& m_dialog;
  QPointer<QWidget> m_panel;
  bool m_ready = false;
  bool m_selectionPending = false;
};
}  // namespace

bool CQtHost::ChooseFiles(CFileDialog& dialog, const FileChooserRequest& request, FileChooserResult& result) {
  if (CQtThreadWindows::OffGuiThread()) return false;
  CLayerFileDialog chooser(dialog, m_impl->Widget(dialog.GetSafeHwnd()));
  chooser.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  if (request.open) {
    chooser.setFileMode(request.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  } else {
    chooser.setFileMode(QFileDialog::AnyFile);
  }
  if (!request.title.IsEmpty()) chooser.setWindowTitle(ToQt(request.title));
  const QStringList filters = NameFilters(request.filters);
  if (!filters.isEmpty()) {
    chooser.setNameFilters(filters);
    if (request.filterIndex >= 0 && request.filterIndex < filters.size()) chooser.selectNameFilter(filters[request.filterIndex]);
  }
  if (!request.initialDir.IsEmpty()) chooser.setDirectory(ToQt(request.initialDir));
  if (!request.fileName.IsEmpty()) chooser.selectFile(ToQt(request.fileName));
  if (!(request.flags & OFN_OVERWRITEPROMPT)) chooser.setOption(QFileDialog::DontConfirmOverwrite);
  if (chooser.exec() != QDialog::Accepted) return false;
  result.paths = ToLayerPaths(chooser.selectedFiles());
  result.filterIndex = std::max<int>(0, static_cast<int>(filters.indexOf(chooser.selectedNameFilter())));
  return !result.paths.empty();
}

bool CQtHost::ChooseFolder(const FolderChooserRequest& request, CString& folder) {
  if (CQtThreadWindows::OffGuiThread()) return false;
  QDialog dialog;
  dialog.setWindowTitle(QStringLiteral(" "));
  dialog.setFont(MapFont(MessageFont()));
  auto* layout = new QVBoxLayout(&dialog);
  auto* label = new QLabel(ToQt(request.title), &dialog);
  label->setWordWrap(true);
  layout->addWidget(label);
  auto* model = new QFileSystemModel(&dialog);
  model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  const QString root = request.root.IsEmpty() ? QStringLiteral("/") : ToQt(request.root);
  model->setRootPath(root);
  auto* tree = new QTreeView(&dialog);
  tree->setModel(model);
  tree->setRootIndex(model->index(root));
  for (int c = 1; c < model->columnCount(); ++c) tree->hideColumn(c);
  tree->setHeaderHidden(true);
  layout->addWidget(tree);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  dialog.resize(360, 420);
  if (dialog.exec() != QDialog::Accepted || !tree->currentIndex().isValid()) return false;
  const std::vector<CString> chosen = ToLayerPaths({model->filePath(tree->currentIndex())});
  if (chosen.empty()) return false;
  folder = chosen.front();
  return true;
}

bool CQtHost::ChooseColour(COLORREF& colour) {
  if (CQtThreadWindows::OffGuiThread()) return false;
  const QColor chosen = QColorDialog::getColor(ToQColor(colour));
  if (!chosen.isValid()) return false;
  colour = RGB(static_cast<BYTE>(chosen.red()), static_cast<BYTE>(chosen.green()), static_cast<BYTE>(chosen.blue()));
  return true;
}

void CQtHost::SetBusyCursor(bool busy) {
  if (CQtThreadWindows::OffGuiThread()) return;
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++m_impl->busy;
  } else if (m_impl->busy > 0) {
    QApplication::restoreOverrideCursor();
    --m_impl->busy;
  }
}

CString CQtHost::ToolkitNotice() {
  CString notice("Qt ");
  notice += qVersion();
  notice += "\r\n  The Qt Toolkit, used under the GNU Lesser General Public License version 3.\r\n";
  return notice;
}

CSize CQtHost::DialogBaseUnits(const CFont& font) {
  const QFontMetrics metrics(MapFont(font));
  const int alphabet = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  return CSize((alphabet / 26 + 1) / 2, metrics.height());
}

CSize CQtHost::MeasureText(const CFont& font, const CString& text) {
  const QFontMetrics metrics(MapFont(font));
  const QStringList lines = CrLfToLf(ToQt(text)).split(u'\n');
  int width = 0;
  for (const QString& line : lines) width = std::max(width, metrics.horizontalAdvance(line));
  return CSize(width, static_cast<int>(lines.size()) * metrics.height());
}

CFont CQtHost::MessageFont() {
  CString face;
  FromQt(QString::fromUtf16(u"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF"), face);
  return CFont(face, 9);
}

int CQtHost::SystemMetric(int index) {
  const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect(0, 0, 1024, 768);
  switch (index) {
    case SM_CXSCREEN:
      return screen.width();
    case SM_CYSCREEN:
      return screen.height();
    // The toolkit draws window frames outside the client area.
    case SM_CYCAPTION:
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return 0;
    default:
      return CUiHost::SystemMetric(index);
  }
}

COLORREF CQtHost::SysColour(int index) {
  const QPalette palette = QApplication::palette();
  QColor colour;
  switch (index) {
    case COLOR_BTNFACE:
      colour = palette.color(QPalette::Button);
      break;
    case COLOR_WINDOW:
      colour = palette.color(QPalette::Base);
      break;
    case COLOR_BTNTEXT:
      colour = palette.color(QPalette::ButtonText);
      break;
    default:
      colour = palette.color(QPalette::Text);
      break;
  }
  return RGB(static_cast<BYTE>(colour.red()), static_cast<BYTE>(colour.green()), static_cast<BYTE>(colour.blue()));
}

CRect CQtHost::ScreenRect() {
  const QRect r = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry() : QRect(0, 0, 1024, 768);
  return CRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
}

int CQtHost::TabStripHeight(const CFont& font) {
  if (CQtThreadWindows::OffGuiThread()) return CUiHost::TabStripHeight(font);
  QTabBar bar;
  bar.setFont(MapFont(font));
  bar.addTab(QStringLiteral("X"));
  return bar.sizeHint().height();
}
