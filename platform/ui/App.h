// The application object and the process-wide helpers of the window
// layer: busy cursor, opening a file with the program the desktop
// associates with it. The profile (Profile.h) and the default shell open
// (ShellOpen.h) come with it.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/AppTarget.h"
#include "platform/ui/Frame.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Profile.h"
#include "platform/ui/ShellOpen.h"

class PX_DLL_EXPORT CWinApp : public CAppTarget {
 public:
  explicit CWinApp(const char* appName = nullptr);
  ~CWinApp() override;

  virtual BOOL InitInstance();
  virtual int ExitInstance();
  // Runs the host's message loop until the main window is closed.
  virtual int Run();
  // Idle work: update-UI of the main frame. Return TRUE for more idle calls.
  virtual BOOL OnIdle(long count);

  // The company under which the profile lives.
  void SetRegistryKey(const char* company);
  UINT GetProfileInt(const char* section, const char* entry, int defaultValue);
  BOOL WriteProfileInt(const char* section, const char* entry, int value);
  CString GetProfileString(const char* section, const char* entry, const char* defaultValue = "");
  BOOL WriteProfileString(const char* section, const char* entry, const char* value);

  // Takes ownership of the template.
  void AddDocTemplate(CSingleDocTemplate* docTemplate);
  CSingleDocTemplate* GetDocTemplate() const;
  // The New command (ID_FILE_NEW): a new document of the first template.
  void OnFileNew();
  // The Exit command (ID_APP_EXIT): closes the main window.
  void OnAppExit();

  CString m_pszAppName;
  CString m_pszRegistryKey;

 private:
  std::vector<std::unique_ptr<CSingleDocTemplate>> m_templates;
};

PX_DLL_EXPORT CWinApp* AfxGetApp();

// The busy cursor while the object lives (nests).
class PX_DLL_EXPORT CWaitCursor {
 public:
  CWaitCursor();
  ~CWaitCursor();
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;
  void Restore();
};
PX_DLL_EXPORT void AfxBeginWaitCursor();
PX_DLL_EXPORT void AfxEndWaitCursor();
PX_DLL_EXPORT int AfxWaitCursorDepth();

// Opens path with the program the desktop associates with it, through the
// host (by default SpawnShellOpen). True when it was started (the host
// decides; tests record instead).
PX_DLL_EXPORT BOOL AfxShellOpen(const CString& path);
