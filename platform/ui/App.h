// The application object, the per-user profile, and the process-wide
// helpers of the window layer: busy cursor, opening a file with the
// program the desktop associates with it, message pumping.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/Frame.h"
#include "platform/ui/MessageBox.h"

// The per-user profile: a small settings file
// $XDG_CONFIG_HOME/<company>/<application>.conf (XDG_CONFIG_HOME defaults
// to ~/.config) with [section] groups of key=value lines. Every write
// replaces the file whole (temporary file, then rename).
class PX_DLL_EXPORT CProfile {
 public:
  CProfile(const CString& company, const CString& application);
  // The file's path (Shift-JIS), or "" when no folder can be found.
  CString GetPath() const;
  UINT GetInt(const char* section, const char* entry, int defaultValue) const;
  BOOL WriteInt(const char* section, const char* entry, int value);
  CString GetString(const char* section, const char* entry, const char* defaultValue = "") const;
  BOOL WriteString(const char* section, const char* entry, const char* value);

 private:
  CString m_company;
  CString m_application;
};

// The profile of the running program: the company set by SetRegistryKey
// (default "Tessaly Soft") and the application title.
PX_DLL_EXPORT CProfile AfxGetProfile();

class PX_DLL_EXPORT CWinApp : public CCmdTarget {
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

  CWnd* m_pMainWnd = nullptr;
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

// Opens path with the program the desktop associates with it: xdg-open
// started with an argument list, never through a shell. True when it was
// started (the host decides; tests record instead).
PX_DLL_EXPORT BOOL AfxShellOpen(const CString& path);
// The default way: posix_spawn of xdg-open (found through PATH) with path
// as its one argument; a name starting with '-' is passed as "./name" so
// that it is never read as an option. The child is reaped when it ends.
PX_DLL_EXPORT BOOL SpawnShellOpen(const CString& path);
