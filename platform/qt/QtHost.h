// The desktop host: the windows of the layer shown as Qt 6 widgets. A
// dialog template becomes a window of absolutely placed widgets (dialog
// units from the dialog font's metrics), a frame a QMainWindow with menu,
// toolbar and status bar, a list control a report view. Widget state and
// the layer's state are kept in step both ways; user input goes through
// UserInput.h, so no handler's exception ever crosses a Qt callback.
//
// The program makes the QApplication, then the host:
//   QApplication app(argc, argv);
//   CQtHost host;           // installs itself
//   CMyApp theApp; theApp.InitInstance(); return theApp.Run();
// Texts change encoding here only through Cp932ToUtf8 and Utf8ToCp932.
// Tests look at the widgets through tests/support/QtProbe.h, a library of
// the tests alone.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/UiHost.h"

// No Qt header here: a file built with the Shift-JIS literal flag can
// include this one (Qt's headers cannot be built so).
class CQtThreadWindows;
class QFont;
class QString;
class QWidget;

class PX_DLL_EXPORT CQtHost : public CUiHost {
 public:
  CQtHost();
  ~CQtHost() override;
  CQtHost(const CQtHost&) = delete;
  CQtHost& operator=(const CQtHost&) = delete;

  // The widget that shows node, or null.
  QWidget* WidgetOf(const WndNode* node) const;
  // The Qt font for a font of the layer: Japanese faces are mapped to the
  // IPA fonts when they are installed; the size is in points.
  static QFont MapFont(const CFont& font);
  // Text conversion; an unconvertible text gives false.
  static QString ToQt(const CString& text);
  static bool FromQt(const QString& text, CString& out);
  // Makes pending list and layout work happen now (before a screenshot).
  void Flush();
  // Forgets the widgets of nodes that are already gone (a window of
  // another thread, QtThreadWindows.h) and deletes the first one's.
  void DropWidgets(const std::vector<WndNode*>& nodes);
  // Windows of other threads (null before the host is set up).
  CQtThreadWindows* ThreadWindows() const { return m_threads.get(); }

  int MessageBox(const CString& text, const CString& caption, UINT flags) override;
  void NodeChanged(WndNode& node, UiChange change) override;
  void RunModalLoop(CWnd& window) override;
  void EndModalLoop(CWnd& window) override;
  void CollectEvents() override;
  int RunApplication(CWinApp& app) override;
  void QuitApplication(int exitCode) override;
  void RequestIdle() override;
  void ServeThreadWindows(CUiQueue& queue, bool force) override;
  bool ChooseFiles(CFileDialog& dialog, const FileChooserRequest& request, FileChooserResult& result) override;
  bool ChooseFolder(const FolderChooserRequest& request, CString& folder) override;
  bool ChooseColour(COLORREF& colour) override;
  void SetBusyCursor(bool busy) override;
  CString ToolkitNotice() override;
  CSize DialogBaseUnits(const CFont& font) override;
  CSize MeasureText(const CFont& font, const CString& text) override;
  CFont MessageFont() override;
  int SystemMetric(int index) override;
  COLORREF SysColour(int index) override;
  CRect ScreenRect() override;
  int TabStripHeight(const CFont& font) override;

  // Internal: used by the widgets of the host.
  struct Impl;
  Impl& impl() { return *m_impl; }

 private:
  std::unique_ptr<Impl> m_impl;
  std::unique_ptr<CQtThreadWindows> m_threads;
  CUiHost* m_previous = nullptr;
};
