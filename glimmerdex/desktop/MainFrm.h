// The main window: the frame with the program's menu, key table, toolbar
// and status bar around the file list view, and the help command.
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

 private:
  void OnHelp();

  CStatusBar m_wndStatusBar;
  CToolBar m_wndToolBar;
};
