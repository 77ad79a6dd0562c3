// Small pieces the files of the Qt host share: text forms, colours, the
// picture of a layer's device context, and the tag that ties a widget to
// its node.
#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <string>
#include <vector>

#include "platform/ui/UiDefs.h"
#include "platform/ui/WndNode.h"

class CDC;
class QMimeData;
class QObject;
class QWidget;

namespace QtSupport {

QString CrLfToLf(QString text);
QString LfToCrLf(QString text);
QColor ToQColor(COLORREF c);
QImage ImageOf(const CDC& dc);
// True on a thread other than Qt's GUI thread, which alone may touch
// widgets: a worker's or a user-interface thread's call (QtThreadWindows.h).
bool OffGuiThread();
// The offscreen platform keeps no stacking order (and says so on every try).
bool CanRaise();
// The property that holds a widget's node.
extern const char kNodeProperty[];
void Tag(QWidget* widget, WndNode* node);
// The node of the nearest tagged widget at or above object.
WndNode* NodeOfObject(QObject* object);
// The local files among dropped data, as native UTF-8 paths.
std::vector<std::string> LocalFiles(const QMimeData* data);

}  // namespace QtSupport
