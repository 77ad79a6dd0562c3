// The seam between the toolkit-neutral UI layer and the toolkit that shows
// it. Exactly one host is installed at a time; without one, boxes are
// written to standard error and answered with their default button,
// dialogs and choosers are cancelled at once, and metrics are fixed.
#pragma once

#include <vector>

#include "platform/base/CString.h"
#include "platform/base/Geometry.h"
#include "platform/ui/UiDefs.h"
#include "platform/ui/WndNode.h"

class CWnd;
class CFileDialog;
class CUiQueue;
class CWinApp;
struct FileChooserRequest;
struct FileChooserResult;
struct FolderChooserRequest;

class PX_DLL_EXPORT CUiHost {
 public:
  virtual ~CUiHost();
  virtual int MessageBox(const CString& text, const CString& caption, UINT flags) = 0;

  // ---- windows ---------------------------------------------------------
  // A node was made, changed or is going (see UiChange). Created comes for
  // every node, parents before children; Destroying for the root of the
  // subtree that goes (its children go with it).
  virtual void NodeChanged(WndNode& node, UiChange change);
  // Runs a modal loop for window until EndModalLoop(window). A host that
  // cannot wait (no toolkit) returns at once; the caller then cancels.
  virtual void RunModalLoop(CWnd& window);
  virtual void EndModalLoop(CWnd& window);
  // Delivers the input waiting in the toolkit (see MessageLoop.h).
  virtual void CollectEvents();
  // Runs the application until QuitApplication; returns its exit code.
  virtual int RunApplication(CWinApp& app);
  virtual void QuitApplication(int exitCode);
  // The layer would like an idle pass (update-UI) soon.
  virtual void RequestIdle();
  // The calling thread works without pumping and has just touched a
  // window of queue's thread (see AfxServeThreadWindows). A host whose
  // toolkit draws every window on one thread, when that is the calling
  // thread, handles the own events of those windows now, at most every
  // 50 ms unless force. The default does nothing.
  virtual void ServeThreadWindows(CUiQueue& queue, bool force);

  // ---- choosers --------------------------------------------------------
  // False when cancelled. The dialog object is there for its events.
  virtual bool ChooseFiles(CFileDialog& dialog, const FileChooserRequest& request, FileChooserResult& result);
  virtual bool ChooseFolder(const FolderChooserRequest& request, CString& folder);
  virtual bool ChooseColour(COLORREF& colour);

  // ---- desktop ---------------------------------------------------------
  virtual void SetBusyCursor(bool busy);
  // Opens a file with its associated program; the default spawns xdg-open.
  virtual bool ShellOpen(const CString& path);
  // The toolkit that shows the windows, as an about box names it: its name
  // and version, then its notice, lines ended by CR LF ("" for none).
  virtual CString ToolkitNotice();

  // ---- metrics ---------------------------------------------------------
  // Average character width and line height of font, in pixels (the base
  // of dialog units: x * cx / 4, y * cy / 8).
  virtual CSize DialogBaseUnits(const CFont& font);
  // Width of the widest line and height of all lines of text ('\n' splits).
  virtual CSize MeasureText(const CFont& font, const CString& text);
  // The font of message boxes (the progress window's text).
  virtual CFont MessageFont();
  virtual int SystemMetric(int index);
  virtual COLORREF SysColour(int index);
  // The work area of the screen.
  virtual CRect ScreenRect();
  // Height of the strip of a tab control.
  virtual int TabStripHeight(const CFont& font);
};

// Installs host (not owned; null restores the fallback). Returns the
// previous host.
PX_DLL_EXPORT CUiHost* SetUiHost(CUiHost* host);
PX_DLL_EXPORT CUiHost* GetUiHost();
// The installed host, or the fallback.
PX_DLL_EXPORT CUiHost& UiHost();

// The button a box answers when nobody chooses: OK, or Yes, or Retry.
PX_DLL_EXPORT int DefaultBoxAnswer(UINT flags);
