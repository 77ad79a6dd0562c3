// The layer's state shown on the widgets: each kind of change has its
// function here; Apply picks it. Signals of the widget are blocked while it
// changes, so the layer never hears its own change back.
#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSlider>
#include <QTextDocument>
#include <algorithm>
#include <functional>

#include "platform/qt/QtWidgets.h"
#include "platform/ui/Controls.h"

using namespace QtSupport;

// Brings one node's widget fully up to date by running the state changes through Apply; children
// are not visited, and Focus, Activate, Redraw and Order are left out as they are requests, not
// state. The order matters: Font precedes Geometry because a combo box's height limit is its size
// hint, which depends on the font, and Visible comes last so that the widget appears already
// filled and placed.
void CQtHost::Impl::ApplyAll(WndNode* node) {
  for (UiChange change : {UiChange::Font, UiChange::Geometry, UiChange::Text, UiChange::Items, UiChange::Selection,
                          UiChange::Check, UiChange::Range, UiChange::Colours, UiChange::List, UiChange::Bar,
                          UiChange::Menu, UiChange::Enabled, UiChange::Cursor, UiChange::Visible}) {
    Apply(node, change);
  }
}

// Direct children only. Going through Apply also moves the Tab stop of each radio group to the
// button now checked.
void CQtHost::Impl::ApplyChecks(WndNode* parent) {
  for (auto& child : parent->children) Apply(child.get(), UiChange::Check);
}

void CQtHost::Impl::ApplyGeometry(WndNode* node) {
  QWidget* widget = Widget(node);
  if (!widget) return;
  const CRect& r = node->rect;
  if (node->IsTopLevel()) {
    const CSize client = node->ClientSize();
    // Three cases for a top-level node: embedded in a Qt window, a frame, or any other window. The
    // sizes are kept at 1 or more, so an empty node still gives a valid window.
    if (!widget->isWindow()) {
      // A panel placed inside a window of Qt's own (a file dialog's extra
      // panel): its size is the layer's, its place the layout's.
      widget->setFixedSize(std::max(1, client.cx), std::max(1, client.cy));
      return;
    }
    // A frame widget takes the node's whole rectangle, not the client size used below.
    if (dynamic_cast<CFrameWidget*>(widget)) {
      widget->setGeometry(r.left, r.top, std::max(1, r.Width()), std::max(1, r.Height()));
      return;
    }
    // Qt's setGeometry excludes the window's border and title, so the position is moved in by the
    // node's frame: left 100 with frame.left 4 puts the widget at 104.
    widget->setGeometry(r.left + node->frame.left, r.top + node->frame.top, std::max(1, client.cx),
                        std::max(1, client.cy));
    if (node->kind == WndKind::Dialog) widget->setFixedSize(std::max(1, client.cx), std::max(1, client.cy));
    return;
  }
  if (node->kind == WndKind::StatusBar) {
    // Only the height is taken from the node; a height of 0 leaves the bar's own. The panes are
    // placed again in either case.
    if (r.Height() > 0) widget->setFixedHeight(r.Height());
    PlacePanes(node);
    return;
  }
  if (node->kind == WndKind::ToolBar) return;
  // A child directly inside a frame fills its Qt parent; the node's own rectangle is ignored.
  if (node->parent && dynamic_cast<CFrameWidget*>(Widget(node->parent))) {
    widget->setGeometry(widget->parentWidget()->rect());
    return;
  }
  int height = r.Height();
  // The layer's height may include the dropped list, so it is cut to the closed box: 200 with a
  // size hint of 24 gives 24, while 18 stays 18.
  if (node->kind == WndKind::ComboBox) height = std::min(height, widget->sizeHint().height());
  widget->setGeometry(r.left, r.top, std::max(0, r.Width()), std::max(0, height));
  if (auto* tabs = dynamic_cast<CTabWidget*>(widget)) {
    tabs->strip = host->TabStripHeight(node->EffectiveFont());
    tabs->resize(tabs->size());
  }
}

namespace {
void ApplyText(WndNode* node, QWidget* widget) {
  const QString text = CQtHost::ToQt(node->text);
  if (node->IsTopLevel()) {
    widget->setWindowTitle(text);
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    label->setText(text);  // "&x" underlined, "&&" one '&' (see MakeStatic)
  } else if (auto* line = qobject_cast<QLineEdit*>(widget)) {
    // Setting the same text again would still move the cursor and clear the undo history, so equal
    // text is left alone.
    if (line->text() != text) line->setText(text);
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
    // The document is an object with signals of its own, which the blocker in Apply does not
    // cover.
    const QSignalBlocker inner(plain->document());
    // Qt returns line breaks as LF, so the layer's CR LF text is converted before comparing;
    // otherwise text of several lines would always seem changed.
    if (plain->toPlainText() != CrLfToLf(text)) plain->setPlainText(CrLfToLf(text));
  } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
    group->setTitle(text);
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    button->setText(text);
  }
}

void ApplyVisible(WndNode* node, QWidget* widget) {
  if (node->IsTopLevel() && node->visible) {
    widget->show();
    // A window marked to show without activating is not raised either.
    if (!widget->testAttribute(Qt::WA_ShowWithoutActivating) && CanRaise()) widget->raise();
  } else {
    widget->setVisible(node->visible);
  }
}

void ApplyCheck(WndNode* node, QWidget* widget) {
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    // Any state other than BST_CHECKED shows as unchecked; plain push buttons are passed over.
    if (button->isCheckable()) button->setChecked(node->check == BST_CHECKED);
  }
}

// The entries (when items changed) and the current one of a drop-down
// list, list box or tab strip.
void ApplyItems(WndNode* node, QWidget* widget, bool itemsChanged) {
  if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    if (itemsChanged) {
      combo->clear();
      for (const CString& item : node->items) combo->addItem(CQtHost::ToQt(item));
    }
    // Set after the refill, since clear() loses the current entry. An index of -1 leaves nothing
    // selected.
    combo->setCurrentIndex(node->curSel);
  } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
    if (itemsChanged) {
      list->clear();
      for (const CString& item : node->items) list->addItem(CQtHost::ToQt(item));
    }
    list->setCurrentRow(node->curSel);
  } else if (auto* tabs = dynamic_cast<CTabWidget*>(widget)) {
    // The strip is a separate object inside the tab widget, so it needs its own blocker.
    const QSignalBlocker inner(tabs->bar);
    if (itemsChanged) {
      while (tabs->bar->count() > 0) tabs->bar->removeTab(0);
      for (const CString& item : node->items) tabs->bar->addTab(CQtHost::ToQt(item));
    }
    // Unlike the two lists above, a negative index leaves the current tab as it is.
    if (node->curSel >= 0) tabs->bar->setCurrentIndex(node->curSel);
  }
}

void ApplyRange(WndNode* node, QWidget* widget) {
  if (auto* slider = qobject_cast<QSlider*>(widget)) {
    // Ends given in reverse are swapped: 100 and 0 become 0 to 100. The range goes first because
    // setValue clamps to the range in force.
    slider->setRange(std::min(node->rangeMin, node->rangeMax), std::max(node->rangeMin, node->rangeMax));
    slider->setValue(node->pos);
  } else if (auto* bar = qobject_cast<QProgressBar*>(widget)) {
    // Reversed ends are not swapped here: 100 and 0 become 100 to 100. The range must come before
    // the value, as a progress bar ignores a value outside it.
    bar->setRange(node->rangeMin, std::max(node->rangeMin, node->rangeMax));
    bar->setValue(node->pos);
  }
}

void ApplyColours(WndNode* node, QWidget* widget) {
  if (auto* bar = qobject_cast<QProgressBar*>(widget)) {
    // Bar and background; CLR_DEFAULT keeps the style's own colour.
    QPalette palette;
    // Starting from an empty palette means a colour no longer set falls back to the style's.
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
    // Without colours of its own a child lets its parent's background show through; only a
    // top-level window fills its own.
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
}

void ApplyRedraw(WndNode* node, QWidget* widget) {
  // A tree's acceptance of dropped files is refreshed here from the extended style, so a change of
  // that style needs a Redraw to take effect.
  if (auto* tree = qobject_cast<QTreeWidget*>(widget)) tree->setAcceptDrops(node->exStyle & WS_EX_ACCEPTFILES);
  widget->update();
}

void ApplyActivate(QWidget* widget) {
  if (CanRaise()) widget->window()->raise();
  widget->window()->activateWindow();
}

void ApplyCursor(WndNode* node, QWidget* widget) {
  // Other shapes leave the cursor unchanged; Arrow removes the widget's own cursor, so it takes
  // its parent's again.
  if (node->cursor == CursorShape::AppStarting) widget->setCursor(Qt::BusyCursor);
  if (node->cursor == CursorShape::Wait) widget->setCursor(Qt::WaitCursor);
  if (node->cursor == CursorShape::Arrow) widget->unsetCursor();
}
}  // namespace

// A group of radio buttons is one stop of the Tab key, as on the desktop:
// its checked button, or its first while none is checked; the arrows move
// inside it (the layer's, QtKeys.cpp).
void CQtHost::Impl::ApplyRadioTabStop(WndNode* radio) {
  const std::vector<WndNode*> group = UiCore::RadioGroup(radio);
  if (group.empty()) return;
  WndNode* stop = group.front();
  for (WndNode* n : group) {
    if (n->check == BST_CHECKED) {
      stop = n;
      break;
    }
  }
  for (WndNode* n : group) {
    // ClickFocus keeps the other buttons reachable by mouse while Tab skips them. With the second
    // of three checked, only the second gets StrongFocus.
    if (QWidget* widget = Widget(n)) widget->setFocusPolicy(n == stop ? Qt::StrongFocus : Qt::ClickFocus);
  }
}

void CQtHost::Impl::Apply(WndNode* node, UiChange change) {
  QWidget* widget = Widget(node);
  if (!widget) return;
  // Covers this widget alone, until Apply returns; helpers that change an inner object with its
  // own signals block that one themselves.
  const QSignalBlocker blocker(widget);
  switch (change) {
    case UiChange::Created:
    case UiChange::Destroying:
      return;
    case UiChange::Text:
      return ApplyText(node, widget);
    case UiChange::Enabled:
      widget->setEnabled(node->enabled);
      return;
    case UiChange::Visible:
      return ApplyVisible(node, widget);
    case UiChange::Check:
      ApplyCheck(node, widget);
      if (node->kind == WndKind::RadioButton) ApplyRadioTabStop(node);
      return;
    case UiChange::Items:
    case UiChange::Selection:
      return ApplyItems(node, widget, change == UiChange::Items);
    case UiChange::Range:
      return ApplyRange(node, widget);
    case UiChange::Geometry:
      return ApplyGeometry(node);
    case UiChange::Font:
      widget->setFont(MapFont(node->EffectiveFont()));
      return;
    case UiChange::Colours:
      return ApplyColours(node, widget);
    case UiChange::List:
      // The change is dropped for the node that selectingFrom points to.
      if (node != selectingFrom) ScheduleList(node);
      return;
    case UiChange::Bar:
      // Bars are laid out by the frame, so the update goes to the parent; a bar without one is
      // ignored.
      if (node->parent) UpdateFrameBars(node->parent);
      return;
    case UiChange::Menu:
      return UpdateFrameMenu(node);
    case UiChange::Focus:
      // Focus is for controls only; a window is brought forward by Activate.
      if (!node->IsTopLevel()) widget->setFocus();
      return;
    case UiChange::Redraw:
      return ApplyRedraw(node, widget);
    case UiChange::Activate:
      return ApplyActivate(widget);
    case UiChange::Cursor:
      return ApplyCursor(node, widget);
    case UiChange::Order:
      return ApplyTabOrder(node->TopLevel());
  }
}

// Qt's Tab key follows the order in which the widgets were made; the
// layer's order of the window's controls (a sheet moved to the place of its
// frame) is told to it again, from the first control to the last.
void CQtHost::Impl::ApplyTabOrder(WndNode* top) {
  QWidget* previous = nullptr;
  // Visits parents before children, linking each focusable widget to the one before. For A, then a
  // NoFocus panel holding B and C, it links A to B and B to C. A child without a widget, or one
  // that is a window itself, is skipped with its whole subtree.
  std::function<void(WndNode*)> chain = [&](WndNode* node) {
    for (auto& child : node->children) {
      QWidget* widget = Widget(child.get());
      if (!widget || widget->isWindow()) continue;
      if (widget->focusPolicy() != Qt::NoFocus) {
        if (previous) QWidget::setTabOrder(previous, widget);
        previous = widget;
      }
      chain(child.get());
    }
  };
  chain(top);
}
