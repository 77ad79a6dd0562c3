/*
 * Converts text, colours and pixels from the window layer's forms to Qt's, and links widgets to
 * nodes through a dynamic property. Tag stores the node's address as an integer, and NodeOfObject
 * climbs the parents to read it back. The property does not own the node, so a tag must not be
 * looked up after its node is freed.
 */
#include "platform/qt/QtSupport.h"

#include <QGuiApplication>
#include <QMimeData>
#include <QThread>
#include <QUrl>
#include <QVariant>
#include <QWidget>

#include "platform/ui/Dc.h"

namespace QtSupport {

QString CrLfToLf(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }
QString LfToCrLf(QString text) {
  // Existing pairs are folded first; otherwise "a\r\nb" would become "a\r\r\nb".
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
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

// Also true while no application object exists.
bool OffGuiThread() { return !qApp || QThread::currentThread() != qApp->thread(); }

bool CanRaise() { return QGuiApplication::platformName() != QStringLiteral("offscreen"); }

void Tag(QWidget* widget, WndNode* node) {
  widget->setProperty(kNodeProperty, QVariant::fromValue(reinterpret_cast<quintptr>(node)));
}

WndNode* NodeOfObject(QObject* object) {
  for (QObject* o = object; o; o = o->parent()) {
    const QVariant v = o->property(kNodeProperty);
    // A tag holding null is still valid, so it ends the climb with null.
    if (v.isValid()) return reinterpret_cast<WndNode*>(v.value<quintptr>());
    // The climb stops at a window, so an untagged dialog gives null, not its parent's node.
    if (o->isWidgetType() && static_cast<QWidget*>(o)->isWindow()) break;
  }
  return nullptr;
}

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

}  // namespace QtSupport
