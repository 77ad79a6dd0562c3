// The application object: starts the program with its one document, main
// window and list view, and shows the two about boxes.
#pragma once

#include "platform/ui/App.h"

class CGxApp : public CWinApp {
 public:
  CGxApp();
  ~CGxApp() override;

  BOOL InitInstance() override;

 private:
  void OnAppAbout();
  void OnAboutPixora();
};
