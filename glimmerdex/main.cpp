// The desktop program: the Qt application, the host that shows the
// program's windows as Qt widgets, and the application object.
#include <CLI/CLI.hpp>

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QTimer>

#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "glimmerdex/options/BashCompletion.h"
#include "glimmerdex/options/GxVersion.h"
#include "glimmerdex/options/OptionHelp.h"
#include "glimmerdex/locale/Translation.h"
#include "glimmerdex/desktop/GxApp.h"
#include "glimmerdex/desktop/GxFileListView.h"
#include "glimmerdex/desktop/GxHelp.h"
#include "glimmerdex/desktop/GxPictures.h"
#include "glimmerdex/engine/ImageFile.h"
#include "platform/files/NativeName.h"
#include "platform/qt/QtHost.h"

#if !defined(GX_VERSION) || !defined(GX_DESKTOP_ID)
#error "the version and the desktop entry's name come from the build"
#endif

namespace {
struct StartOptions {
  std::vector<std::string> paths;
  bool quitAfterStart = false;
};

void DefineOptions(CLI::App& parser, StartOptions& options) {
  std::string version = GxVersionText("glimmerdex", std::string("Qt ") + qVersion());
  version.pop_back();  // the parser ends the text with its own line break
  parser.set_version_flag("--version", version, Tr("Print the version and the libraries' versions and exit"));
  parser.add_option("PATH", options.paths, Tr("Picture files and folders to put on the list, in this order"));
  // For the install checks: start to the main window, print what it holds
  // and close it.
  parser.add_flag("--quit-after-start", options.quitAfterStart)->group("");
}

// --help, --version and the completion are answered before the window
// system is asked for, so that they work without a display.
bool AnswersWithoutWindow(int argc, char* argv[], CLI::App& parser, int& status) {
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "--") == 0) return false;
    if (std::strcmp(arg, "--bash-completion") == 0) {
      std::cout << BashCompletionScript(parser, "glimmerdex");
      status = 0;
      return true;
    }
    if (std::strcmp(arg, "-h") == 0 || std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "--version") == 0) {
      try {
        parser.parse(std::vector<std::string>{arg});
      } catch (const CLI::ParseError& e) {
        status = parser.exit(e);
      }
      return true;
    }
  }
  return false;
}

// The program's own icon, in every size the build rendered, for its
// windows wherever it runs (the desktop's icon theme may not hold it).
QIcon ProgramIcon() {
  QIcon icon;
  for (const GxIconImage& image : GxProgramIconImages()) {
    QPixmap pixmap;
    if (pixmap.loadFromData(image.png, static_cast<uint>(image.bytes), "PNG")) icon.addPixmap(pixmap);
  }
  return icon;
}

// What the main window shows after start: its caption, each row's path,
// the help manual found for this program and the sizes of the windows'
// icon.
void PrintStart(CGxApp& app) {
  auto* frame = dynamic_cast<CFrameWnd*>(app.m_pMainWnd);
  auto* view = frame ? dynamic_cast<CGxFileListView*>(frame->GetActiveView()) : nullptr;
  if (!view) return;
  std::cout << ToNativeName(frame->GetWindowText()) << "\n";
  for (int row = 0; row < view->GetEntryCount(); ++row) std::cout << ToNativeName(view->GetEntry(row)->path) << "\n";
  std::cout << "help: " << FindHelpManual(RunningProgramFolder()) << "\n";
  std::cout << "icon:";
  for (const QSize& size : QApplication::windowIcon().availableSizes()) std::cout << " " << size.width();
  std::cout << std::endl;
}
}  // namespace

int main(int argc, char* argv[]) {
  // The options' help follows the user's locale; the windows are Japanese
  // whatever it is.
  UseMessageCatalogs();
  CLI::App parser{Tr("Make web catalogs of pictures, and convert and reduce them in batches: the desktop program."),
                  "glimmerdex"};
  UseManualPageHelp(parser);
  StartOptions options;
  DefineOptions(parser, options);
  int status = 0;
  if (AnswersWithoutWindow(argc, argv, parser, status)) return status;

  QApplication application(argc, argv);  // takes Qt's own options out of argv
  QApplication::setApplicationName(QStringLiteral("Glimmerdex"));
  QApplication::setApplicationVersion(QStringLiteral(GX_VERSION));
  QGuiApplication::setDesktopFileName(QStringLiteral(GX_DESKTOP_ID));
  QApplication::setWindowIcon(ProgramIcon());
  try {
    parser.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return parser.exit(e) == 0 ? 0 : 2;
  }

  CQtHost host;
  CGxApp app;
  app.SetStartPaths(options.paths);
  if (!app.InitInstance()) return 1;
  if (options.quitAfterStart) {
    QTimer::singleShot(0, [&app] {
      PrintStart(app);
      app.OnAppExit();
    });
  }
  const int exitCode = app.Run();
  app.ExitInstance();
  return exitCode;
}
