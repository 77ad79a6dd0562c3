/*
 * Connects the window layer to a running Qt application: node changes arrive in NodeChanged, which
 * creates, updates or drops widgets, while timers and event loops carry control back to the layer.
 * The shared state sits in Impl: the node-to-widget map, the running modal loops and the timer
 * that drives idle work. The constructor needs an existing QApplication and makes the host current
 * as its last step; the destructor first hands back to the previous host. The text and font
 * helpers turn the layer's values into Qt's, and the measuring calls build on them.
 */
#include "platform/qt/QtHost.h"

#include <QApplication>
#include <QEventLoop>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLibraryInfo>
#include <QScreen>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QTranslator>
#include <QVariant>
#include <algorithm>
#include <string>

#include "platform/files/NativeName.h"
#include "platform/qt/QtHostImpl.h"
#include "platform/qt/QtThreadWindows.h"
#include "platform/qt/QtSupport.h"
#include "platform/ui/App.h"
#include "platform/ui/Frame.h"
#include "platform/ui/UiQueue.h"

// ---- text ----------------------------------------------------------------------

QString CQtHost::ToQt(const CString& text) {
  std::string utf8;
  // Names Shift-JIS cannot hold come marked in the text (NativeName.h).
  if (DisplayTextToUtf8(text, utf8)) return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  // Latin-1 gives each byte a character of its own, so text that fails the conversion still shows
  // something.
  return QString::fromLatin1(text.GetString());
}

// Goes by way of UTF-8; on failure out keeps its former value.
bool CQtHost::FromQt(const QString& text, CString& out) {
  const QByteArray utf8 = text.toUtf8();
  std::string cp932;
  if (!Utf8ToCp932(std::string(utf8.constData(), static_cast<size_t>(utf8.size())), cp932)) return false;
  out = CString(cp932);
  return true;
}

// ---- the host's own work -------------------------------------------------------

void CQtHost::Impl::Forget(WndNode* node) {
  // The containers are keyed by node address, so an entry left behind could later match a new node
  // at the same address.
  widgets.erase(node);
  dirtyLists.erase(node);
  pendingErase.erase(node);
  for (auto& child : node->children) Forget(child.get());
}

// The program speaks Japanese whatever the user's locale: Qt's own windows
// (file choosers, the buttons of its boxes) too, from Qt's translations
// where they are installed.
void CQtHost::Impl::LoadToolkitTranslation() {
  auto qtTranslator = std::make_unique<QTranslator>();
  if (!qtTranslator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) return;
  // Qt does not own an installed translator, so the member keeps it alive. After a failed load or
  // install the member stays null and the destructor removes nothing.
  if (QCoreApplication::installTranslator(qtTranslator.get())) translator = std::move(qtTranslator);
}

// Runs on the timer's tick and after RequestIdle. With an application object its OnIdle does the
// work; without one the live top-level frames update their command state directly.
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
  m_impl->LoadToolkitTranslation();
  m_impl->keyFilter = m_impl->NewKeyFilter();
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
  // The thread windows were given the idle timer, so they go before it is deleted.
  m_threads.reset();
  if (m_impl->translator) QCoreApplication::removeTranslator(m_impl->translator.get());
  qApp->removeEventFilter(m_impl->keyFilter);
  delete m_impl->keyFilter;
  delete m_impl->idle;
  // Only windows are deleted here, since a child widget goes with its parent. The QPointer is null
  // if deleting one window has already taken another with it.
  for (auto& [node, widget] : m_impl->widgets) {
    if (widget && widget->isWindow()) delete widget.data();
  }
}

QWidget* CQtHost::WidgetOf(const WndNode* node) const { return m_impl->Widget(node); }

// Adding 36, half of 72, rounds the pixel size to the nearest: 9 points give 900 / 72 = 12 pixels,
// 10 points 996 / 72 = 13. A size below 1 counts as 1 point.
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

void CQtHost::NodeChanged(WndNode& node, UiChange change) {
  if (m_threads && m_threads->Divert(node, change)) return;
  if (change == UiChange::Created) {
    m_impl->Create(&node);
    return;
  }
  if (change == UiChange::Destroying) {
    // A modal loop whose window goes away must end here, or RunModalLoop would go on waiting for a
    // window that no longer exists.
    for (auto& loop : m_impl->loops) {
      if (loop.window->GetSafeHwnd() == &node) {
        loop.ended = true;
        loop.loop->quit();
      }
    }
    // Taken before Forget, which erases the map entry.
    QPointer<QWidget> widget = m_impl->Widget(&node);
    m_impl->Forget(&node);
    if (widget) {
      widget->hide();
      widget->setProperty(QtSupport::kNodeProperty, QVariant());
      // Deletion waits for the event loop, because the change may come from inside one of this
      // widget's own signals.
      widget->deleteLater();
    }
    return;
  }
  m_impl->Apply(&node, change);
}

void CQtHost::RunModalLoop(CWnd& window) {
  if (QtSupport::OffGuiThread()) {
    // A dialog of a user-interface thread runs that thread's own loop.
    if (CUiThreadHooks* threads = AfxUiThreadHooks()) threads->RunModalLoop(window);
    return;
  }
  QWidget* widget = m_impl->Widget(window.GetSafeHwnd());
  if (!widget) return;
  // Set before show, since Qt applies the modality when a window is shown.
  widget->setWindowModality(Qt::ApplicationModal);
  if (!widget->isVisible()) widget->show();
  QEventLoop loop;
  m_impl->loops.push_back({&window, &loop, false});
  // An index, not a reference: a nested modal loop can grow the vector and move its entries.
  // Nested loops remove their own entry before this exec returns, so the index still names this
  // one.
  const size_t index = m_impl->loops.size() - 1;
  if (!m_impl->loops[index].ended) loop.exec(QEventLoop::DialogExec);
  m_impl->loops.erase(m_impl->loops.begin() + static_cast<std::ptrdiff_t>(index));
}

void CQtHost::EndModalLoop(CWnd& window) {
  if (QtSupport::OffGuiThread()) {
    if (CUiThreadHooks* threads = AfxUiThreadHooks()) threads->EndModalLoop(window);
    return;
  }
  // Only asks the loop to stop; the entry stays until RunModalLoop removes it. If another loop is
  // nested inside, the outer exec returns after the inner one has finished.
  for (auto& loop : m_impl->loops) {
    if (loop.window == &window) {
      loop.ended = true;
      loop.loop->quit();
    }
  }
}

void CQtHost::CollectEvents() {
  if (QtSupport::OffGuiThread()) return;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  // Lists marked by the events just handled are rebuilt before the caller goes on.
  Flush();
}

int CQtHost::RunApplication(CWinApp& /*app*/) {
  m_impl->inApplication = true;
  const int code = QApplication::exec();
  m_impl->inApplication = false;
  return code;
}

void CQtHost::QuitApplication(int exitCode) {
  if (QtSupport::OffGuiThread()) {
    // Called again on the GUI thread, where inApplication may be read.
    QMetaObject::invokeMethod(qApp, [this, exitCode] { QuitApplication(exitCode); }, Qt::QueuedConnection);
    return;
  }
  // Exit also ends nested event loops of the thread, so it is held back unless RunApplication is
  // running.
  if (m_impl->inApplication) QCoreApplication::exit(exitCode);
}

void CQtHost::RequestIdle() {
  QTimer::singleShot(0, m_impl->idle, [this] { m_impl->Idle(); });
}

void CQtHost::SetBusyCursor(bool busy) {
  if (QtSupport::OffGuiThread()) return;
  // Qt stacks override cursors. The count lets nested busy calls pair up and ignores a surplus
  // false, so the host pops no more cursors than it pushed.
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
  // The average width of the 52 letters, rounded: 338 pixels give 338 / 26 = 13, then 14 / 2 = 7.
  return CSize((alphabet / 26 + 1) / 2, metrics.height());
}

CSize CQtHost::MeasureText(const CFont& font, const CString& text) {
  const QFontMetrics metrics(MapFont(font));
  // Empty text still counts as one line, and a trailing line break adds another, so the height is
  // never zero lines.
  const QStringList lines = QtSupport::CrLfToLf(ToQt(text)).split(u'\n');
  int width = 0;
  for (const QString& line : lines) width = std::max(width, metrics.horizontalAdvance(line));
  return CSize(width, static_cast<int>(lines.size()) * metrics.height());
}

CFont CQtHost::MessageFont() {
  CString face;
  // The result can be ignored: MapFont treats an empty face like this one.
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
    case SM_CXVSCROLL:
      return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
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
  // QRect's right and bottom name the last pixel inside, while CRect's lie one past it: a width of
  // 1024 from 0 has right() 1023 and gives 1024.
  return CRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
}

int CQtHost::TabStripHeight(const CFont& font) {
  if (QtSupport::OffGuiThread()) return CUiHost::TabStripHeight(font);
  // The bar is never shown; one tab is enough for its size hint to give the strip's height.
  QTabBar bar;
  bar.setFont(MapFont(font));
  bar.addTab(QStringLiteral("X"));
  return bar.sizeHint().height();
}

