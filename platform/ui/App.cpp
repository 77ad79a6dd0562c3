/*
 * Keeps the running application and the busy-cursor depth as process-wide state, and passes run,
 * quit, cursor and shell-open requests to the UI host. Constructing the application publishes it
 * for AfxGetApp and maps the New and Exit commands. Settings calls go to the one shared profile,
 * not to the object itself.
 */
#include "platform/ui/App.h"

#include "platform/ui/UiHost.h"

namespace {
CWinApp* g_app = nullptr;
int g_waitDepth = 0;
}  // namespace

// ---- CWinApp ------------------------------------------------------------------

CWinApp::CWinApp(const char* appName) {
  g_app = this;
  // The title is set before it is read back, so m_pszAppName follows the given name; a null or
  // empty name leaves the current title in use.
  if (appName && *appName) AfxSetAppTitle(appName);
  m_pszAppName = AfxGetAppTitle();
  MapCommand(ID_FILE_NEW, &CWinApp::OnFileNew);
  MapCommand(ID_APP_EXIT, &CWinApp::OnAppExit);
}

CWinApp::~CWinApp() {
  // The templates go first, while AfxGetApp still returns this object.
  m_templates.clear();
  if (g_app == this) g_app = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }
int CWinApp::ExitInstance() { return 0; }
int CWinApp::Run() { return UiHost().RunApplication(*this); }

BOOL CWinApp::OnIdle(long /*count*/) {
  if (auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd); frame && frame->GetSafeHwnd()) frame->OnIdleUpdateCmdUI();
  return FALSE;
}

void CWinApp::SetRegistryKey(const char* company) {
  m_pszRegistryKey = company;
  AfxSetProfileCompany(company);
}

UINT CWinApp::GetProfileInt(const char* section, const char* entry, int defaultValue) {
  return AfxGetProfile().GetInt(section, entry, defaultValue);
}

BOOL CWinApp::WriteProfileInt(const char* section, const char* entry, int value) {
  return AfxGetProfile().WriteInt(section, entry, value);
}

CString CWinApp::GetProfileString(const char* section, const char* entry, const char* defaultValue) {
  return AfxGetProfile().GetString(section, entry, defaultValue);
}

BOOL CWinApp::WriteProfileString(const char* section, const char* entry, const char* value) {
  return AfxGetProfile().WriteString(section, entry, value);
}

void CWinApp::AddDocTemplate(CSingleDocTemplate* docTemplate) { m_templates.emplace_back(docTemplate); }

CSingleDocTemplate* CWinApp::GetDocTemplate() const { return m_templates.empty() ? nullptr : m_templates.front().get(); }

void CWinApp::OnFileNew() {
  if (CSingleDocTemplate* docTemplate = GetDocTemplate()) {
    docTemplate->OpenDocumentFile(nullptr);
    // Fills in the main window only when opening the document has left it unset.
    if (!m_pMainWnd) m_pMainWnd = docTemplate->GetFrame();
  }
}

void CWinApp::OnAppExit() {
  if (m_pMainWnd && m_pMainWnd->GetSafeHwnd()) {
    // A live window gets WM_CLOSE and its own handling takes over; the host is told to quit
    // directly only without one.
    m_pMainWnd->SendMessage(WM_CLOSE);
    return;
  }
  UiHost().QuitApplication(0);
}

CWinApp* AfxGetApp() { return g_app; }

// ---- busy cursor ----------------------------------------------------------------

CWaitCursor::CWaitCursor() { AfxBeginWaitCursor(); }
CWaitCursor::~CWaitCursor() { AfxEndWaitCursor(); }
void CWaitCursor::Restore() { UiHost().SetBusyCursor(g_waitDepth > 0); }

void AfxBeginWaitCursor() {
  // Only the outermost begin reaches the host: after two begins, the first end brings the depth to
  // 1 and the cursor stays busy.
  if (g_waitDepth++ == 0) UiHost().SetBusyCursor(true);
}

void AfxEndWaitCursor() {
  // An unmatched end is ignored, so the depth can't go negative.
  if (g_waitDepth == 0) return;
  if (--g_waitDepth == 0) UiHost().SetBusyCursor(false);
}

int AfxWaitCursorDepth() { return g_waitDepth; }

// ---- shell open -------------------------------------------------------------------

BOOL AfxShellOpen(const CString& path) { return UiHost().ShellOpen(path) ? TRUE : FALSE; }
