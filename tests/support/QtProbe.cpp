/*
 * Lets tests drive and read the Qt widgets that stand behind WndNode handles. A probe given a node
 * asks the current CQtHost for its widget, casts it to the Qt class it needs, and answers with an
 * empty or neutral value when either step fails. Message boxes and choosers have no node here, so
 * they are found by searching the visible top-level widgets. Input travels two ways: PostClick and
 * PostKey queue events that run only when the event loop next turns, while the other actions take
 * effect before they return. A QApplication has to exist first, and work against a modal dialog
 * has to be queued with Later before the dialog opens.
 */
#include "tests/support/QtProbe.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWindow>
#include <QAbstractProxyModel>
#include <QAbstractScrollArea>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QListView>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QScrollBar>
#include <QScreen>
#include <QSlider>
#include <QTabBar>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <QTreeView>
#include <QTreeWidget>
#include <cstdlib>

#include "platform/qt/QtHost.h"
#include "platform/qt/QtSupport.h"
#include "platform/qt/QtWidgets.h"
#include "platform/ui/UiHost.h"

// Qt's own first step for a key from the keyboard: the focus may claim it
// (ShortcutOverride), else the shortcuts are tried; true when one took it.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text, bool autorep, ushort count);

namespace {
// Null for a null node and also when the current UI host is not a CQtHost, so under another host
// the node probes answer as if the widget did not exist.
QWidget* WidgetOf(const WndNode* node) {
  auto* host = dynamic_cast<CQtHost*>(GetUiHost());
  return host && node ? host->WidgetOf(node) : nullptr;
}

std::string Utf8(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Letters and digits have the same code on both sides ('A' is 0x41 in each), so they pass through
// unchanged; the other keys need the table. 0 means the key has no mapping: PostKey refuses it,
// while Key and KeyInFolderChooser send it on as key 0.
int QtKey(UINT key) {
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return static_cast<int>(key);
  switch (key) {
    case VK_ESCAPE:
      return Qt::Key_Escape;
    case VK_RETURN:
      return Qt::Key_Return;
    case VK_INSERT:
      return Qt::Key_Insert;
    case VK_DELETE:
      return Qt::Key_Delete;
    case VK_UP:
      return Qt::Key_Up;
    case VK_DOWN:
      return Qt::Key_Down;
    case VK_LEFT:
      return Qt::Key_Left;
    case VK_RIGHT:
      return Qt::Key_Right;
    case VK_HOME:
      return Qt::Key_Home;
    case VK_END:
      return Qt::Key_End;
    case VK_TAB:
      return Qt::Key_Tab;
    case VK_PRIOR:
      return Qt::Key_PageUp;
    case VK_NEXT:
      return Qt::Key_PageDown;
    case VK_SPACE:
      return Qt::Key_Space;
    default:
      return 0;
  }
}

QTreeWidget* Tree(const WndNode* node) { return qobject_cast<QTreeWidget*>(WidgetOf(node)); }
}  // namespace

namespace QtProbe {

// Safe to call repeatedly: an application that already exists is kept. The one made here is never
// deleted and so lives until the process ends.
void EnsureApplication() {
  if (QApplication::instance()) return;
  // Has to be set before the QApplication is constructed, because the constructor loads the
  // platform plugin. A value already in the environment wins, which is how a run on a real display
  // gets the "xcb" branch of PictureOf.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // QApplication keeps references to argc and argv for its whole life, so these are static; locals
  // would dangle once this function returned.
  static int argc = 1;
  static char name[] = "glimmerdex";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

// Qt's pending events run first and the host's Flush second, so Flush comes after whatever the
// event handlers did.
void ProcessEvents() {
  QApplication::processEvents();
  if (auto* host = dynamic_cast<CQtHost*>(GetUiHost())) host->Flush();
}

// A zero timer fires on the next turn of whichever event loop is running, including the nested
// loop of a modal dialog. A test can therefore queue its probe and then make the call that blocks
// in the dialog. qApp is the timer's context object, so EnsureApplication must have run.
void Later(std::function<void()> fn) { QTimer::singleShot(0, qApp, std::move(fn)); }

namespace {
// The picture of a top-level widget: on a real display the screen where it
// lies with the window manager's frame around it, once the window manager
// has drawn it; else the widget as it paints itself.
QPixmap PictureOf(QWidget* widget) {
  // Only a top-level window on X11 has a frame worth photographing; child widgets and other
  // platforms, such as offscreen, are painted into a pixmap instead.
  if (QGuiApplication::platformName() != QStringLiteral("xcb") || !widget->isWindow()) return widget->grab();
  // A window not yet mapped and framed by the window manager is waited
  // for; one on the screen is not (the events waiting meanwhile stay
  // where they are), it is only painted now.
  QWindow* window = widget->windowHandle();
  if (!(window && window->isExposed())) {
    widget->raise();
    widget->activateWindow();
    // The wait is bounded: at most 200 rounds of up to 10 ms of events plus 5 ms of sleep, about 3
    // seconds, after which the picture is taken anyway.
    for (int i = 0; i < 200 && !(window && window->isExposed()); ++i) {
      QApplication::processEvents(QEventLoop::AllEvents, 10);
      QThread::msleep(5);
    }
    // Being exposed does not yet mean that the frame has been drawn, so another 20 rounds, at
    // least 200 ms in all, give the window manager time for it.
    for (int i = 0; i < 20; ++i) {
      QApplication::processEvents(QEventLoop::AllEvents, 10);
      QThread::msleep(10);
    }
  }
  // repaint() paints at once instead of queueing a paint event, so the picture shows the current
  // state without running other waiting events.
  widget->repaint();
  QScreen* screen = widget->screen();
  if (!screen) return widget->grab();
  const QRect frame = widget->frameGeometry();
  // Window id 0 stands for the whole screen. The frame's rectangle is cut out of it, which brings
  // in the title bar and borders that widget->grab() would lack.
  return screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
}
}  // namespace

bool HasWidget(const WndNode* node) { return WidgetOf(node) != nullptr; }

// Queues a left click on the middle of the widget and returns before it is delivered. The events
// go to the native window, not to the widget, so Qt itself picks the widget under the point, and
// one lying on top would get the click. False means nothing was queued: there is no widget, no
// native window, or it is not visible.
bool PostClick(const WndNode* node) {
  QWidget* widget = WidgetOf(node);
  QWindow* window = widget ? widget->window()->windowHandle() : nullptr;
  if (!window || !widget->isVisible()) return false;
  // The window needs the point in its own coordinates. An 80 x 24 widget at (10, 40) in its window
  // has its centre at (39, 11), which becomes (49, 51).
  const QPointF local = widget->mapTo(widget->window(), widget->rect().center());
  const QPointF global = widget->mapToGlobal(widget->rect().center());
  QCoreApplication::postEvent(window, new QMouseEvent(QEvent::MouseButtonPress, local, local, global, Qt::LeftButton,
                                                      Qt::LeftButton, Qt::NoModifier));
  // The buttons argument is the state after the event, so it still holds the left button in the
  // press and is empty in the release. postEvent takes ownership of both events.
  QCoreApplication::postEvent(window, new QMouseEvent(QEvent::MouseButtonRelease, local, local, global,
                                                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
  return true;
}

// The node only selects the window: Qt passes the key to whatever has the focus there. Unlike Key,
// this makes no shortcut attempt, and the events carry no text, so a posted letter types no
// character.
bool PostKey(const WndNode* node, UINT key) {
  QWidget* widget = WidgetOf(node);
  QWindow* window = widget ? widget->window()->windowHandle() : nullptr;
  if (!window || !widget->isVisible() || QtKey(key) == 0) return false;
  QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, QtKey(key), Qt::NoModifier));
  QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyRelease, QtKey(key), Qt::NoModifier));
  return true;
}

std::vector<std::string> ShownWindowTitles() {
  std::vector<std::string> titles;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->isVisible()) titles.push_back(Utf8(top->windowTitle()));
  }
  return titles;
}

// The window test comes first, so a dialog or frame answers with its title whatever its class.
// Button texts keep their '&' mnemonic marks. A widget of none of these kinds gives the same empty
// string as a missing one.
std::string Text(const WndNode* node) {
  QWidget* widget = WidgetOf(node);
  if (!widget) return std::string();
  if (widget->isWindow()) return Utf8(widget->windowTitle());
  if (auto* label = qobject_cast<QLabel*>(widget)) return Utf8(label->text());
  if (auto* line = qobject_cast<QLineEdit*>(widget)) return Utf8(line->text());
  if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) return Utf8(plain->toPlainText());
  if (auto* group = qobject_cast<QGroupBox*>(widget)) return Utf8(group->title());
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return Utf8(button->text());
  if (auto* combo = qobject_cast<QComboBox*>(widget)) return Utf8(combo->currentText());
  return std::string();
}

// Qt reports the effective state, so this is also false for a widget whose parent is disabled;
// IsVisible likewise is false while an ancestor is hidden.
bool IsEnabled(const WndNode* node) {
  QWidget* widget = WidgetOf(node);
  return widget && widget->isEnabled();
}

bool IsVisible(const WndNode* node) {
  QWidget* widget = WidgetOf(node);
  return widget && widget->isVisible();
}

bool HasFocus(const WndNode* node) {
  QWidget* widget = WidgetOf(node);
  return widget && widget->hasFocus();
}

// Accepts any node in the window, since the widget's top-level window is what gets activated.
// Activation is a request to the window system that is answered through events, so up to 100
// rounds are run until Qt reports the window as active.
bool Activate(const WndNode* window) {
  QWidget* widget = WidgetOf(window);
  if (!widget) return false;
  widget = widget->window();
  widget->raise();
  widget->activateWindow();
  for (int i = 0; i < 100 && QApplication::activeWindow() != widget; ++i) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  // A window manager that keeps the focus from a program nobody has typed
  // into yet: Qt is told itself, as a click into the window would.
  if (QApplication::activeWindow() != widget) QApplication::setActiveWindow(widget);
  return QApplication::activeWindow() == widget;
}

bool IsChecked(const WndNode* node) {
  auto* button = qobject_cast<QAbstractButton*>(WidgetOf(node));
  return button && button->isChecked();
}

// 0 is both a possible position and the answer for a node that is neither a progress bar nor a
// slider.
int Value(const WndNode* node) {
  QWidget* widget = WidgetOf(node);
  if (auto* bar = qobject_cast<QProgressBar*>(widget)) return bar->value();
  if (auto* slider = qobject_cast<QSlider*>(widget)) return slider->value();
  return 0;
}

// QFontInfo names the font actually in use after matching, which can differ from the family the
// widget's font asks for.
std::string FontFamily(const WndNode* node) {
  QWidget* widget = WidgetOf(node);
  return widget ? Utf8(QFontInfo(widget->font()).family()) : std::string();
}

bool HasFontFamily(const char* family) { return QFontDatabase::families().contains(QString::fromUtf8(family)); }

// click() runs the button's handlers before it returns and does nothing on a disabled button. If a
// handler opens a modal dialog, this call does not return until the dialog closes.
void Click(const WndNode* node) {
  if (auto* button = qobject_cast<QAbstractButton*>(WidgetOf(node))) button->click();
}

// Replaces the content of an edit field: everything is selected first, so the first character
// overwrites it. With an empty text no key is sent, and the old content stays, merely selected.
// The events go straight to the widget, whether or not it has the focus.
void Type(const WndNode* node, const std::string& text) {
  QWidget* widget = WidgetOf(node);
  if (!widget) return;
  if (auto* line = qobject_cast<QLineEdit*>(widget)) line->selectAll();
  if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) plain->selectAll();
  for (QChar c : FromUtf8(text)) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
  }
}

void Key(const WndNode* node, UINT key, UINT modifiers) {
  QWidget* widget = WidgetOf(node);
  if (!widget) return;
  Qt::KeyboardModifiers qtModifiers;
  if (modifiers & FCONTROL) qtModifiers |= Qt::ControlModifier;
  if (modifiers & FSHIFT) qtModifiers |= Qt::ShiftModifier;
  if (modifiers & FALT) qtModifiers |= Qt::AltModifier;
  // The text sent along decides what an edit field would insert: 'A' without Shift gives "a" ('A'
  // - 'A' + 'a'), '7' gives "7", and a letter with Shift or a named key gives none.
  const int qtKey = QtKey(key);
  // As a key from the keyboard: the shortcuts may take it first.
  const QString text = key >= 'A' && key <= 'Z' && !(modifiers & FSHIFT) ? QString(QChar(key - 'A' + 'a'))
                       : key >= '0' && key <= '9'                          ? QString(QChar(key))
                                                                           : QString();
  // A key taken by a shortcut ends here; sent on to the widget as well, it would act twice.
  if (qt_sendShortcutOverrideEvent(widget, 0, qtKey, qtModifiers, text, false, 1)) return;
  QKeyEvent press(QEvent::KeyPress, qtKey, qtModifiers, text);
  QApplication::sendEvent(widget, &press);
}

void Resize(const WndNode* window, int width, int height) {
  if (QWidget* widget = WidgetOf(window)) widget->resize(width, height);
}

// Closes every visible QDialog, not only message boxes, and returns how many. Visibility is tested
// as each one's turn comes, so a dialog that vanished with an earlier one is not counted. An
// exec() waiting on a dialog returns only after control has gone back to it.
int AcceptOpenBoxes() {
  int count = 0;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* dialog = qobject_cast<QDialog*>(widget);
    if (!dialog || !dialog->isVisible()) continue;
    dialog->accept();
    ++count;
  }
  return count;
}

// With several boxes open their buttons run together in one list, with nothing marking where one
// box ends.
std::vector<std::string> OpenBoxButtons() {
  std::vector<std::string> texts;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(widget);
    if (!box || !box->isVisible()) continue;
    for (QAbstractButton* button : box->buttons()) texts.push_back(Utf8(button->text()));
  }
  return texts;
}

namespace {
QMessageBox* OpenBox() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(widget);
    if (box && box->isVisible()) return box;
  }
  return nullptr;
}
}  // namespace

// The empty string covers three cases: no open box, a box without a parent, and an owner with an
// empty title.
std::string OpenBoxOwnerTitle() {
  QMessageBox* box = OpenBox();
  QWidget* owner = box ? box->parentWidget() : nullptr;
  return owner ? Utf8(owner->window()->windowTitle()) : std::string();
}

// Two conditions keep a box in front: its native window must be transient for the owner's window,
// and if the owner stays on top the box must carry that flag too, since a plain window would
// otherwise sit below it. Without a box or an owner the answer is false.
bool OpenBoxAboveItsOwner() {
  QMessageBox* box = OpenBox();
  QWidget* owner = box ? box->parentWidget() : nullptr;
  if (!owner) return false;
  QWindow* window = box->windowHandle();
  const bool transient = window && window->transientParent() == owner->window()->windowHandle();
  const bool ownerOnTop = owner->window()->windowFlags() & Qt::WindowStaysOnTopHint;
  return transient && (!ownerOnTop || (box->windowFlags() & Qt::WindowStaysOnTopHint));
}

bool ShowsHorizontalScrollBar(const WndNode* list) {
  QTreeWidget* tree = Tree(list);
  return tree && tree->horizontalScrollBar()->isVisible();
}

std::vector<std::string> OpenBoxTexts() {
  std::vector<std::string> texts;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(widget);
    if (box && box->isVisible()) texts.push_back(Utf8(box->text()));
  }
  return texts;
}

int RowCount(const WndNode* list) {
  QTreeWidget* tree = Tree(list);
  return tree ? tree->topLevelItemCount() : 0;
}

// The row is checked here because topLevelItem() returns null outside the range; a column that
// does not exist simply gives an empty text from Qt.
std::string Cell(const WndNode* list, int row, int column) {
  QTreeWidget* tree = Tree(list);
  if (!tree || row < 0 || row >= tree->topLevelItemCount()) return std::string();
  return Utf8(tree->topLevelItem(row)->text(column));
}

std::string Heading(const WndNode* list, int column) {
  QTreeWidget* tree = Tree(list);
  return tree ? Utf8(tree->headerItem()->text(column)) : std::string();
}

namespace {
// Null unless the grid is on show, so the icon probes report nothing, and ClickIcon does nothing,
// while the list is in another view.
QListWidget* ShownIconGrid(const WndNode* list) {
  auto* report = dynamic_cast<CReportWidget*>(WidgetOf(list));
  return report && report->iconGrid && report->iconGrid->isVisible() ? report->iconGrid : nullptr;
}
}  // namespace

std::vector<std::string> IconTexts(const WndNode* list) {
  std::vector<std::string> texts;
  if (QListWidget* grid = ShownIconGrid(list)) {
    for (int i = 0; i < grid->count(); ++i) texts.push_back(Utf8(grid->item(i)->text()));
  }
  return texts;
}

std::vector<int> SelectedIcons(const WndNode* list) {
  std::vector<int> rows;
  if (QListWidget* grid = ShownIconGrid(list)) {
    for (int i = 0; i < grid->count(); ++i) {
      if (grid->item(i)->isSelected()) rows.push_back(i);
    }
  }
  return rows;
}

void ClickIcon(const WndNode* list, int row) {
  QListWidget* grid = ShownIconGrid(list);
  if (!grid || row < 0 || row >= grid->count()) return;
  // ClearAndSelect leaves this row as the only selected one. It works through the selection model,
  // so no mouse event is produced.
  grid->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}

void SelectRow(const WndNode* list, int row) {
  QTreeWidget* tree = Tree(list);
  if (!tree || row < 0 || row >= tree->topLevelItemCount()) return;
  // What setCurrentItem does to the selection depends on the tree's selection mode. Clearing
  // before it and selecting explicitly after it leaves just this row selected and current.
  tree->clearSelection();
  tree->setCurrentItem(tree->topLevelItem(row));
  tree->topLevelItem(row)->setSelected(true);
}

namespace {
// Searches below the node's widget, at any depth, so it finds the bar that a QTabWidget keeps as a
// child.
QTabBar* Bar(const WndNode* node) {
  QWidget* widget = WidgetOf(node);
  return widget ? widget->findChild<QTabBar*>() : nullptr;
}
}  // namespace

int TabCount(const WndNode* tabs) {
  QTabBar* bar = Bar(tabs);
  return bar ? bar->count() : 0;
}

// -1 means no tab bar, and is also what Qt answers for a bar without tabs.
int CurrentTab(const WndNode* tabs) {
  QTabBar* bar = Bar(tabs);
  return bar ? bar->currentIndex() : -1;
}

void SelectTab(const WndNode* tabs, int index) {
  if (QTabBar* bar = Bar(tabs)) bar->setCurrentIndex(index);
}

// Counts the entries of the menu bar itself, not the items inside the menus. menuBar() creates an
// empty bar when the window has none, which then counts 0.
int MenuCount(const WndNode* frame) {
  auto* window = qobject_cast<QMainWindow*>(WidgetOf(frame));
  return window ? static_cast<int>(window->menuBar()->actions().size()) : 0;
}

namespace {
QFileDialog* ShowingFileChooser() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* chooser = qobject_cast<QFileDialog*>(widget);
    if (chooser && chooser->isVisible()) return chooser;
  }
  return nullptr;
}
}  // namespace

// Moves the showing file chooser to the file's folder and makes the file current in its list,
// without accepting the dialog. False means no chooser, or that the file did not turn up within
// 200 rounds of up to 10 ms, about 2 seconds.
bool SelectInFileChooser(const std::string& path) {
  QFileDialog* chooser = ShowingFileChooser();
  if (!chooser) return false;
  const QFileInfo file(FromUtf8(path));
  chooser->setDirectory(file.absolutePath());
  // The list fills in the background; the file can be selected once it is in.
  auto* model = chooser->findChild<QFileSystemModel*>();
  // "listView" and the file system model are internal parts of Qt's own file dialog; without
  // either of them the loop below runs out and the result is false.
  auto* list = chooser->findChild<QListView*>(QStringLiteral("listView"));
  for (int tries = 0; tries < 200; ++tries) {
    if (model && list) {
      const QModelIndex index = model->index(file.absoluteFilePath());
      if (index.isValid()) {
        QModelIndex shown = index;
        // The list may show the model through a sorting or filtering proxy. An index belongs to
        // the model that made it, so it has to be translated before the list can use it.
        if (auto* proxy = qobject_cast<QAbstractProxyModel*>(list->model())) shown = proxy->mapFromSource(index);
        list->setCurrentIndex(shown);
        QApplication::processEvents();
        return true;
      }
    }
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return false;
}

std::vector<std::string> FileChooserFilters() {
  std::vector<std::string> filters;
  if (QFileDialog* chooser = ShowingFileChooser()) {
    for (const QString& filter : chooser->nameFilters()) filters.push_back(Utf8(filter));
  }
  return filters;
}

bool CancelFileChooser() {
  QFileDialog* chooser = ShowingFileChooser();
  if (chooser) chooser->reject();
  return chooser != nullptr;
}

namespace {
// Recognised by object name. The chooser's code must keep the names "gxFolderChooser", "path" and
// "home", or the probes below find nothing.
QDialog* ShowingFolderChooser() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* dialog = qobject_cast<QDialog*>(widget);
    if (dialog && dialog->isVisible() && dialog->objectName() == QStringLiteral("gxFolderChooser")) return dialog;
  }
  return nullptr;
}

// Lets the background reading of the folders catch up.
void LetFoldersLoad() {
  // A round ends early once no events are pending, so this is a grace period of at most about 200
  // ms; nothing checks that the reading is complete.
  for (int i = 0; i < 20; ++i) QApplication::processEvents(QEventLoop::AllEvents, 10);
}
}  // namespace

// Without a showing chooser the returned look is left as constructed. The folders are given time
// to load before anything is read, because the tree's current entry depends on them.
FolderChooserLook LookAtFolderChooser() {
  FolderChooserLook look;
  QDialog* chooser = ShowingFolderChooser();
  if (!chooser) return look;
  LetFoldersLoad();
  look.caption = Utf8(chooser->windowTitle());
  if (auto* field = chooser->findChild<QLineEdit*>(QStringLiteral("path"))) look.field = Utf8(field->text());
  if (auto* tree = chooser->findChild<QTreeView*>()) {
    // The cast needs the tree to use the file system model directly; behind a proxy it would give
    // null and the selected path would stay unset.
    auto* model = qobject_cast<QFileSystemModel*>(tree->model());
    if (model && tree->currentIndex().isValid()) look.selected = Utf8(model->filePath(tree->currentIndex()));
  }
  look.home = chooser->findChild<QPushButton*>(QStringLiteral("home")) != nullptr;
  return look;
}

bool TypeInFolderChooser(const std::string& text) {
  QDialog* chooser = ShowingFolderChooser();
  auto* field = chooser ? chooser->findChild<QLineEdit*>(QStringLiteral("path")) : nullptr;
  if (!field) return false;
  field->setFocus();
  field->selectAll();
  // insert() replaces the selected text and counts as an edit, where setText() would not emit
  // textEdited. An empty text clears the field.
  field->insert(FromUtf8(text));
  LetFoldersLoad();
  return true;
}

// Goes to the focused widget inside the chooser, or to the dialog itself when none has the focus,
// with shortcuts tried first as in Key. True only says that a chooser was there to receive the
// key, not that the key had an effect.
bool KeyInFolderChooser(UINT key) {
  QDialog* chooser = ShowingFolderChooser();
  if (!chooser) return false;
  QWidget* target = chooser->focusWidget() ? chooser->focusWidget() : chooser;
  const int qtKey = QtKey(key);
  if (qt_sendShortcutOverrideEvent(target, 0, qtKey, Qt::NoModifier, QString(), false, 1)) return true;
  QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
  return true;
}

bool ClickFolderChooserHome() {
  QDialog* chooser = ShowingFolderChooser();
  auto* home = chooser ? chooser->findChild<QPushButton*>(QStringLiteral("home")) : nullptr;
  if (!home) return false;
  home->click();
  LetFoldersLoad();
  return true;
}

// The folders get their time to load before the picture is taken, and missing directories on the
// way to the file are created, since save() does not make them. The result is false when there is
// no chooser or the file cannot be written.
bool SaveFolderChooserScreenshot(const std::string& path) {
  QDialog* chooser = ShowingFolderChooser();
  if (!chooser) return false;
  LetFoldersLoad();
  const QString file = FromUtf8(path);
  QDir().mkpath(QFileInfo(file).absolutePath());
  return PictureOf(chooser).save(file, "PNG");
}

bool SaveOpenBoxScreenshot(const std::string& path) {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(widget);
    if (!box || !box->isVisible()) continue;
    const QString file = FromUtf8(path);
    QDir().mkpath(QFileInfo(file).absolutePath());
    return PictureOf(box).save(file, "PNG");
  }
  return false;
}

bool SaveFileChooserScreenshot(const std::string& path) {
  QFileDialog* chooser = ShowingFileChooser();
  if (!chooser) return false;
  const QString file = FromUtf8(path);
  QDir().mkpath(QFileInfo(file).absolutePath());
  return PictureOf(chooser).save(file, "PNG");
}

namespace {
// CRect's right and bottom lie one past the last pixel, while QRect::right() is the last pixel
// itself. For left 10 and width 80, QRect::right() is 89 and the CRect gets 90.
CRect RectOf(const QRect& r) { return CRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height()); }

// A pane of a status bar: the host names its labels by index.
QLabel* PaneLabel(const WndNode* statusBar, int index) {
  QWidget* widget = WidgetOf(statusBar);
  if (!widget || index < 0) return nullptr;
  // The label's name must be exactly "pane0", "pane1" and so on, and it must be a direct child of
  // the status bar; labels nested deeper are not considered.
  return widget->findChild<QLabel*>(QStringLiteral("pane%1").arg(index), Qt::FindDirectChildrenOnly);
}
}  // namespace

// Relative to the parent widget, or for a top-level window in screen coordinates without its
// frame.
CRect Geometry(const WndNode* node) {
  QWidget* widget = WidgetOf(node);
  return widget ? RectOf(widget->geometry()) : CRect();
}

CRect PaneGeometry(const WndNode* statusBar, int index) {
  QLabel* label = PaneLabel(statusBar, index);
  return label ? RectOf(label->geometry()) : CRect();
}

std::string PaneText(const WndNode* statusBar, int index) {
  QLabel* label = PaneLabel(statusBar, index);
  return label ? Utf8(label->text()) : std::string();
}

// Returns the colour with red in the lowest byte: R 255, G 128, B 0 gives 0x000080FF. The top byte
// of a real colour is 0, so 0xFFFFFFFF unmistakably means no widget or a point outside the
// picture.
DWORD PixelAt(const WndNode* node, int x, int y) {
  QWidget* widget = WidgetOf(node);
  if (!widget) return 0xFFFFFFFF;
  const QImage image = widget->grab().toImage();
  if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return 0xFFFFFFFF;
  const QRgb p = image.pixel(x, y);
  return static_cast<DWORD>(qRed(p)) | (static_cast<DWORD>(qGreen(p)) << 8) | (static_cast<DWORD>(qBlue(p)) << 16);
}


// Lists the controls below the window that stick out of their parent or are too narrow for their
// text, at most one line for each. A label 'Name' that wants 120 pixels and has 100 gives "label
// 'Name' needs 120 of 100".
std::vector<std::string> ClippedControls(const WndNode* window) {
  std::vector<std::string> clipped;
  QWidget* top = WidgetOf(window);
  if (!top) return clipped;
  for (QWidget* child : top->findChildren<QWidget*>()) {
    // isVisibleTo(top) asks whether the child would show if the window did, so a window that is
    // not on the screen can be checked too.
    if (!child->isVisibleTo(top) || child->isWindow() || !child->parentWidget()) continue;
    // Parts of Qt's own composite widgets lay themselves out.
    if (!child->property(QtSupport::kNodeProperty).isValid()) continue;
    QString what;
    QString text;
    int needed = 0;
    // A label that wraps its words has no single needed width; it leaves what empty and is checked
    // only for sticking out.
    if (auto* label = qobject_cast<QLabel*>(child); label && !label->wordWrap()) {
      what = QStringLiteral("label");
      text = label->text();
      needed = label->sizeHint().width();
    } else if (auto* button = qobject_cast<QAbstractButton*>(child)) {
      what = QStringLiteral("button");
      text = button->text();
      // The '&' of a mnemonic is not drawn, so "&Open" is measured as "Open". For a push button
      // only the text counts, not the padding its style would like around it.
      needed = button->fontMetrics().horizontalAdvance(QString(text).remove(u'&'));
      // The indicator of a check box or radio button comes before the text.
      if (!qobject_cast<QPushButton*>(child)) needed = button->sizeHint().width();
    }
    // The parent's rect() and the child's geometry() are both in the parent's coordinates, so they
    // compare directly.
    const QRect inside = child->parentWidget()->rect();
    if (!inside.contains(child->geometry())) {
      clipped.push_back(Utf8(QStringLiteral("%1 '%2' sticks out of its parent").arg(child->metaObject()->className(), text)));
    } else if (!what.isEmpty() && needed > child->width()) {
      clipped.push_back(Utf8(QStringLiteral("%1 '%2' needs %3 of %4").arg(what, text).arg(needed).arg(child->width())));
    }
  }
  return clipped;
}

bool SaveScreenshot(const WndNode* window, const std::string& path) {
  QWidget* widget = WidgetOf(window);
  if (!widget) return false;
  const QString file = FromUtf8(path);
  QDir().mkpath(QFileInfo(file).absolutePath());
  return PictureOf(widget).save(file, "PNG");
}

// Plays a file drag onto the middle of the widget and reports whether the drop was accepted. The
// enter has to come first: Qt hands the drop to the widget that accepted it.
bool DropFiles(const WndNode* node, const std::vector<std::string>& paths) {
  QWidget* widget = WidgetOf(node);
  if (!widget) return false;
  // A scroll area takes drops through its viewport, as a real drag reaches it.
  if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) widget = area->viewport();
  QMimeData data;
  QList<QUrl> urls;
  for (const std::string& path : paths) urls.append(QUrl::fromLocalFile(FromUtf8(path)));
  data.setUrls(urls);
  const QPoint centre = widget->rect().center();
  QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  // Both events start out refused, so an accepted state afterwards can only come from a handler.
  enter.setAccepted(false);
  QApplication::sendEvent(widget, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(QPointF(centre), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  drop.setAccepted(false);
  QApplication::sendEvent(widget, &drop);
  return drop.isAccepted();
}

}  // namespace QtProbe
