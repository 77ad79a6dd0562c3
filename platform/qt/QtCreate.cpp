// A widget for each node of the layer: top-level windows and frame bars
// here in Create, children by their kind, one function each.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>

#include "platform/qt/QtWidgets.h"
#include "platform/ui/Frame.h"
#include "platform/ui/ListCtrl.h"

using namespace QtSupport;

namespace {
using Impl = CQtHost::Impl;

// The low five bits of the style hold one kind, not separate flags, so the kind is compared whole
// after masking. Any kind other than centre or right ends up aligned left.
QWidget* MakeStatic(WndNode* node, QWidget* parent) {
  auto* label = new QLabel(parent);
  const DWORD kind = node->style & 0x1F;
  label->setWordWrap(kind != SS_LEFTNOWORDWRAP);
  Qt::Alignment align = Qt::AlignTop;
  align |= kind == SS_CENTER ? Qt::AlignHCenter : (kind == SS_RIGHT ? Qt::AlignRight : Qt::AlignLeft);
  label->setAlignment(align);
  // Left to itself a label guesses whether its text is rich text, and a caption holding something
  // like "<b>" would lose characters to the markup.
  label->setTextFormat(Qt::PlainText);
  // A label draws its "&x" underlined only with a buddy. The layer moves
  // the focus for the letter (Mnemonics.h), so the label is its own buddy.
  if (!(node->style & SS_NOPREFIX)) label->setBuddy(label);
  return label;
}

// The style picks the wrapping as well as the bars: with WS_HSCROLL lines run on and can be
// scrolled sideways, without it they wrap at the widget's width.
QWidget* MakeMultiLineEdit(Impl& impl, WndNode* node, QWidget* parent) {
  auto* edit = new QPlainTextEdit(parent);
  edit->setReadOnly(node->style & ES_READONLY);
  edit->setLineWrapMode((node->style & WS_HSCROLL) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
  // Scroll bars only where the style asks for them.
  edit->setVerticalScrollBarPolicy((node->style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  edit->setHorizontalScrollBarPolicy((node->style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  // Tab moves on to the next control instead of being typed into the text.
  edit->setTabChangesFocus(true);
  // textChanged also fires when code sets the text, not just on typing. The comparison with
  // node->text at the end stops such an echo from going back to the layer as input.
  QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [&impl, node, edit] {
    if (!impl.Alive(node)) return;
    CString text;
    // Qt separates lines with a bare LF, the layer's text with CR LF, so the text is converted
    // before it is compared or passed on. Text that Shift-JIS cannot hold is dropped with a beep,
    // and Apply puts the node's last text back.
    if (!CQtHost::FromQt(LfToCrLf(edit->toPlainText()), text)) {
      QApplication::beep();
      impl.Apply(node, UiChange::Text);
      return;
    }
    if (text != node->text) UserInput::TypeText(node, text);
  });
  return edit;
}

QWidget* MakeEdit(Impl& impl, WndNode* node, QWidget* parent) {
  if (node->style & ES_MULTILINE) return MakeMultiLineEdit(impl, node, parent);
  auto* edit = new QLineEdit(parent);
  edit->setReadOnly(node->style & ES_READONLY);
  if (node->style & ES_RIGHT) edit->setAlignment(Qt::AlignRight);
  if (node->style & ES_CENTER) edit->setAlignment(Qt::AlignHCenter);
  // textEdited fires for the user's edits but not for setText, so unlike the multi-line edit this
  // handler needs no comparison with node->text, and the Apply below does not call it again.
  QObject::connect(edit, &QLineEdit::textEdited, edit, [&impl, node](const QString& value) {
    if (!impl.Alive(node)) return;
    CString text;
    if (!CQtHost::FromQt(value, text)) {
      // A character Shift-JIS cannot hold is refused, not replaced.
      QApplication::beep();
      impl.Apply(node, UiChange::Text);
      return;
    }
    UserInput::TypeText(node, text);
  });
  return edit;
}

// Push buttons, check boxes and radio buttons: a click goes to the layer,
// which may change the checks of the whole window.
QWidget* MakeButton(Impl& impl, WndNode* node, QWidget* parent) {
  QAbstractButton* button = nullptr;
  if (node->kind == WndKind::PushButton) {
    auto* push = new QPushButton(parent);
    // Auto-default would let a button become the default by taking the focus. Here the default is
    // set from the BS_DEFPUSHBUTTON style.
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
  // clicked is not emitted by setChecked, so checks that ApplyChecks sets do not come back here as
  // new clicks.
  QObject::connect(button, &QAbstractButton::clicked, button, [&impl, node] {
    if (!impl.Alive(node)) return;
    // Read before the click, because a handler may destroy the node, as when a button closes its
    // window. The parent is then tested on its own, since it may be gone too.
    WndNode* parentNode = node->parent;
    UserInput::Click(node);
    if (impl.Alive(parentNode)) impl.ApplyChecks(parentNode);
  });
  return button;
}

QWidget* MakeComboBox(Impl& impl, WndNode* node, QWidget* parent) {
  auto* combo = new QComboBox(parent);
  // activated reports a choice made by the user, even of the item already current, and stays quiet
  // when code changes the index.
  QObject::connect(combo, QOverload<int>::of(&QComboBox::activated), combo, [&impl, node](int index) {
    if (impl.Alive(node)) UserInput::Select(node, index);
  });
  return combo;
}

QWidget* MakeListBox(Impl& impl, WndNode* node, QWidget* parent) {
  auto* list = new QListWidget(parent);
  // The row is -1 when the list has no current item, for example after it is cleared. That is not
  // a choice, so it is not passed on.
  QObject::connect(list, &QListWidget::currentRowChanged, list, [&impl, node](int row) {
    if (impl.Alive(node) && row >= 0) UserInput::Select(node, row);
  });
  return list;
}

QWidget* MakeSlider(Impl& impl, WndNode* node, QWidget* parent) {
  auto* slider = new QSlider((node->style & TBS_VERT) ? Qt::Vertical : Qt::Horizontal, parent);
  if (node->style & TBS_AUTOTICKS) slider->setTickPosition(QSlider::TicksBelow);
  // valueChanged also fires for setValue, so a position set by code reaches MoveSlider as well
  // unless the slider's signals are blocked at the time.
  QObject::connect(slider, &QSlider::valueChanged, slider, [&impl, node](int value) {
    if (impl.Alive(node)) UserInput::MoveSlider(node, value);
  });
  return slider;
}

QWidget* MakeProgress(QWidget* parent) {
  auto* bar = new QProgressBar(parent);
  bar->setTextVisible(false);
  return bar;
}

QWidget* MakePicture(QWidget* parent) {
  auto* frame = new QFrame(parent);
  frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
  return frame;
}

// Builds the report list as a flat tree and links four things to the layer: selection, header
// clicks, double clicks and scrolling. Each handler first asks whether the node is alive, as the
// widget can outlast it for a while.
QWidget* MakeListCtrl(Impl& impl, WndNode* node, QWidget* parent) {
  auto* tree = new CReportWidget(&impl, node, parent);
  tree->setRootIsDecorated(false);
  tree->setUniformRowHeights(true);
  tree->setAllColumnsShowFocus(true);
  tree->setSelectionBehavior(QAbstractItemView::SelectRows);
  tree->setSelectionMode((node->style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                                       : QAbstractItemView::ExtendedSelection);
  // Scrolling by item makes the scroll bar's value a count of rows rather than pixels, and the
  // last handler below passes that value straight to ListScrolled.
  tree->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  tree->header()->setSectionsClickable(!(node->style & LVS_NOSORTHEADER));
  tree->header()->setStretchLastSection(false);
  QObject::connect(tree, &QTreeWidget::itemSelectionChanged, tree, [&impl, node, tree] {
    if (!impl.Alive(node)) return;
    std::vector<int> rows;
    // selectedRows gives one index for each fully selected row, not one for each cell. The current
    // row goes along separately and is -1 if there is none.
    for (const QModelIndex& index : tree->selectionModel()->selectedRows()) rows.push_back(index.row());
    const QModelIndex current = tree->currentIndex();
    // The widget already shows this selection: no rebuild for it,
    // unless a handler changed the rows meanwhile.
    impl.selectingFrom = node;
    UserInput::ListSetSelection(node, rows, current.isValid() ? current.row() : -1);
    // Cleared right after the call, before anything else is looked at, so that later changes to
    // this list are not mistaken for the echo of this selection.
    impl.selectingFrom = nullptr;
    if (impl.Alive(node) && node->list && static_cast<int>(node->list->rows.size()) != tree->topLevelItemCount()) {
      impl.ScheduleList(node);
    }
  });
  QObject::connect(tree->header(), &QHeaderView::sectionClicked, tree, [&impl, node](int column) {
    if (impl.Alive(node)) UserInput::ListColumnClick(node, column);
  });
  QObject::connect(tree, &QTreeWidget::itemDoubleClicked, tree, [&impl, node, tree](QTreeWidgetItem* item, int) {
    if (!impl.Alive(node) || !node->list) return;
    // A point the layer's own hit test maps to the same row.
    const int row = tree->indexOfTopLevelItem(item);
    const ListData& data = *node->list;
    // With a header of 20, rows of 16 and row 3 at the top, row 5 gives y = 20 + 2 * 16 + 1 = 53,
    // the second pixel line of that row.
    UserInput::ListDoubleClick(node, CPoint(2, data.headerHeight + (row - data.topIndex) * data.rowHeight + 1));
  });
  QObject::connect(tree->verticalScrollBar(), &QScrollBar::valueChanged, tree, [&impl, node](int value) {
    if (impl.Alive(node)) UserInput::ListScrolled(node, value);
  });
  return tree;
}

QWidget* MakeTabCtrl(Impl& impl, WndNode* node, QWidget* parent) {
  auto* tabs = new CTabWidget(parent);
  QObject::connect(tabs->bar, &QTabBar::currentChanged, tabs, [&impl, node, tabs](int index) {
    // Index -1 means the bar has no tabs left. An index equal to curSel is the bar catching up
    // with the layer, and passing it on would select the same page again.
    if (!impl.Alive(node) || index < 0 || index == node->curSel) return;
    // The strip keeps showing the page that is current until the layer
    // has taken the change (a page may refuse, with a box, to be left).
    if (node->curSel >= 0) {
      // With page 0 current and tab 2 clicked, the bar goes back to 0, the layer is asked for 2,
      // and the delayed Apply shows whichever page curSel then names. Signals are blocked for the
      // step back, or it would enter this handler again.
      const QSignalBlocker blocker(tabs->bar);
      tabs->bar->setCurrentIndex(node->curSel);
    }
    UserInput::Select(node, index);
    // A refused change shows the old tab again, once the bar is done.
    QTimer::singleShot(0, tabs, [&impl, node] {
      if (impl.Alive(node)) impl.Apply(node, UiChange::Selection);
    });
  });
  return tabs;
}
}  // namespace

// Gives the widget for a node that is not top-level. For a kind without a case the result is null,
// and Create then records nothing for the node.
QWidget* CQtHost::Impl::CreateChild(WndNode* node, QWidget* parent) {
  switch (node->kind) {
    case WndKind::Window:
    case WndKind::Dialog:
      return new CNodeWidget(this, node, parent);
    case WndKind::Static:
      return MakeStatic(node, parent);
    case WndKind::Edit:
      return MakeEdit(*this, node, parent);
    case WndKind::PushButton:
    case WndKind::CheckBox:
    case WndKind::RadioButton:
      return MakeButton(*this, node, parent);
    case WndKind::GroupBox:
      return new QGroupBox(parent);
    case WndKind::ComboBox:
      return MakeComboBox(*this, node, parent);
    case WndKind::ListBox:
      return MakeListBox(*this, node, parent);
    case WndKind::UpDown:
      return new CUpDownWidget(node, parent);
    case WndKind::Slider:
      return MakeSlider(*this, node, parent);
    case WndKind::Progress:
      return MakeProgress(parent);
    case WndKind::Picture:
      return MakePicture(parent);
    case WndKind::OwnerDraw:
      return new COwnerDrawWidget(this, node, parent);
    case WndKind::ListCtrl:
      return MakeListCtrl(*this, node, parent);
    case WndKind::TabCtrl:
      return MakeTabCtrl(*this, node, parent);
    // Bars whose parent is a frame widget are made in Create and do not get here. Under any other
    // parent a bar is a plain widget that holds its children.
    case WndKind::ToolBar:
    case WndKind::StatusBar:
      return new QWidget(parent);
  }
  return nullptr;
}

// A second call for the same node returns the widget it already has. A child needs its parent's
// widget to exist, so parents must be created first; otherwise the result is null.
QWidget* CQtHost::Impl::Create(WndNode* node) {
  if (Widget(node)) return Widget(node);
  QWidget* widget = nullptr;
  if (node->IsTopLevel()) {
    if (dynamic_cast<CFrameWnd*>(node->wnd)) {
      widget = new CFrameWidget(this, node);
    } else {
      widget = new CNodeWidget(this, node, nullptr);
      // CustomizeWindowHint switches off the default title-bar buttons, so the close button
      // appears only if WS_SYSMENU asks for it.
      Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
      if (node->style & WS_SYSMENU) flags |= Qt::WindowCloseButtonHint;
      if (node->exStyle & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
      if (node->kind == WndKind::Dialog) flags |= Qt::Dialog;
      widget->setWindowFlags(flags);
      // Windows other than dialogs come up without taking the focus from the window the user is
      // working in.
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
        // The frame's other children go on the central widget, the area Qt leaves between the
        // bars, and so move with it when a toolbar is docked elsewhere.
        parent = frame->centralWidget();
      }
    }
    if (!widget) widget = CreateChild(node, parent);
  }
  if (!widget) return nullptr;
  Tag(widget, node);
  // Recorded before ApplyAll, which is given the node alone and has to find the widget through it.
  widgets[node] = widget;
  ApplyAll(node);
  return widget;
}
