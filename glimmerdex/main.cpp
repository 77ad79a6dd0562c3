// The desktop program: the Qt application, the host that shows the
// program's windows as Qt widgets, and the application object.
#include <QApplication>

#include "glimmerdex/desktop/GxApp.h"
#include "platform/qt/QtHost.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  // The program's version block: file and product version 0.9.2.0.
  QApplication::setApplicationName(QStringLiteral("Glimmerdex"));
  QApplication::setApplicationVersion(QStringLiteral("0.9.2.0"));
  CQtHost host;
  // The program takes no options of its own: it always starts on a new,
  // empty list.
  CGxApp app;
  if (!app.InitInstance()) return 1;
  const int exitCode = app.Run();
  app.ExitInstance();
  return exitCode;
}
