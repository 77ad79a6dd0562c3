// The application object: starts the program with its one document, main
// window and list view, and shows the two about boxes.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/App.h"

class CGxApp : public CWinApp {
 public:
  CGxApp();
  ~CGxApp() override;

  BOOL InitInstance() override;
  // Shows the list's pictures made in the background since the last time.
  BOOL OnIdle(long count) override;

  // Files and folders (native names) that start-up puts on the list, in
  // order, as if they were dropped on it: the program's command line.
  void SetStartPaths(std::vector<std::string> nativePaths) { m_startPaths = std::move(nativePaths); }

 private:
  void OnAppAbout();
  void OnAboutPixora();
  void AddStartPaths();

  std::vector<std::string> m_startPaths;
};
