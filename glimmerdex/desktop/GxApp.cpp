#include "glimmerdex/desktop/GxApp.h"

#include "glimmerdex/desktop/GxDoc.h"
#include "glimmerdex/desktop/GxFileListView.h"
#include "glimmerdex/desktop/AboutDlg.h"
#include "glimmerdex/desktop/GxResource.h"
#include "glimmerdex/desktop/MainFrm.h"
#include "pixora/dialogs/PxAboutPixoraDlg.h"
#include "platform/base/StringTable.h"
#include "platform/ui/UserInput.h"

#include <filesystem>

namespace {
// The document template's string: window title, no default document name,
// the new-file name, no filter or extension, the file type and its name.
const StringTableEntry kAppStrings[] = {
    {GxId::kMainFrame, "Glimmerdex\n\nGlimdx\n\n\nGlimmerdex.Document\nGlimdx Document"},
    {AFX_IDS_APP_TITLE, "Glimmerdex"},
    {AFX_IDS_IDLEMESSAGE, "ﾚﾃﾞｨ"},
};
PX_REGISTER_STRING_TABLE(kAppStrings)

const char kCompany[] = "Tessaly Soft";

CString AppTitle() {
  CString title;
  title.LoadString(AFX_IDS_APP_TITLE);
  return title;
}
}  // namespace

CGxApp::CGxApp() : CWinApp(AppTitle()) {
  MapCommand(ID_APP_ABOUT, &CGxApp::OnAppAbout);
  MapCommand(GxId::kAboutPixora, &CGxApp::OnAboutPixora);
}

CGxApp::~CGxApp() = default;

// The original platform's three-dimensional controls and standard profile
// settings (a recent-file list) have no counterpart here: controls always
// look that way, and no list of recent files is kept.
BOOL CGxApp::InitInstance() {
  SetRegistryKey(kCompany);
  AddDocTemplate(new CSingleDocTemplate(
      GxId::kMainFrame, [] { return new CGxDoc; }, [] { return new CMainFrame; },
      [] { return new CGxFileListView; }));

  // The shell command of an empty command line: a new, empty document.
  OnFileNew();
  if (!GetDocTemplate()->GetDocument() || !m_pMainWnd) return FALSE;

  m_pMainWnd->ShowWindow(SW_SHOWNORMAL);
  m_pMainWnd->UpdateWindow();
  m_pMainWnd->SetWindowText(AppTitle());
  AddStartPaths();
  return TRUE;
}

// A drop names absolute paths; so do the names given at start, taken from
// the working directory of the start.
void CGxApp::AddStartPaths() {
  if (m_startPaths.empty()) return;
  std::vector<std::string> paths;
  for (const std::string& path : m_startPaths) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    paths.push_back(error ? path : absolute.lexically_normal().string());
  }
  auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd);
  if (!frame || !frame->GetActiveView()) return;
  UserInput::DropFiles(frame->GetActiveView()->GetSafeHwnd(), paths);
  // The pictures the program was opened with are the list the user asked
  // for, as a saved list opened is: quitting asks nothing until it changes.
  if (auto* list = dynamic_cast<CGxFileListView*>(frame->GetActiveView())) list->SetListUnchanged();
}

void CGxApp::OnAppAbout() {
  CAboutDlg dialog(m_pMainWnd);
  dialog.DoModal();
}

void CGxApp::OnAboutPixora() {
  CPxAboutPixoraDlg dialog(nullptr);
  dialog.DoModal();
}

BOOL CGxApp::OnIdle(long count) {
  auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd);
  if (frame && frame->GetSafeHwnd()) {
    if (auto* list = dynamic_cast<CGxFileListView*>(frame->GetActiveView())) list->TakeFinishedIcons();
  }
  return CWinApp::OnIdle(count);
}
