// The main window: the frame with the program's menu, key table, toolbar
// and status bar around the file list view, and the help command. Closing
// it asks first when the list was changed and not saved.
#pragma once

#include "platform/ui/Frame.h"

class CMainFrame : public CFrameWnd {
 public:
  CMainFrame();
  ~CMainFrame() override;

  CStatusBar& StatusBar() { return m_wndStatusBar; }
  CToolBar& ToolBar() { return m_wndToolBar; }

 protected:
  BOOL OnCreate() override;
  // A changed list is dropped only when the user agrees.
  void OnClose() override;

 private:
  void OnHelp();

  CStatusBar m_wndStatusBar;
  CToolBar m_wndToolBar;
};
