// The program started under the headless host: the application object,
// its main window and the list view, plus pictures written by the
// library's own coders for the list to read.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "glimmerdex/desktop/GxFileListView.h"
#include "glimmerdex/desktop/GxApp.h"
#include "glimmerdex/desktop/MainFrm.h"
#include "platform/headless/HeadlessHost.h"
#include "tests/support/TestSupport.h"

// Writes a width x height picture to path with the coder its extension
// chooses: 1 bit per pixel for .pbm, 8-bit grey for .pgm, an 8-bit palette
// for .gif, 24-bit colour otherwise. The coders' option dialogs are answered with OK.
void WritePicture(CHeadlessHost& host, const CString& path, int width, int height);
// Writes bytes that are no picture at all.
void WriteText(const CString& path, const char* text);
// Creates a folder (and its parents).
void MakeFolder(const CString& path);

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  CListCtrl& List() { return m_view->GetListCtrl(); }
  // The name column of every row, top to bottom.
  std::vector<CString> Names();
  std::vector<int> Selected();
  // The user selects rows (the first one, or focusRow, gets the focus).
  void Select(const std::vector<int>& rows, int focusRow = -1);
  // Whether the frame's update-UI leaves command id enabled.
  bool Enabled(UINT id) { return m_frame->IsCommandEnabled(id); }
  // The boxes shown with the application title (the program's own).
  std::vector<CString> ProgramBoxes() const;
  // A picture in the scratch folder, written and added through AddFile.
  CString AddPicture(const char* name, int width = 4, int height = 3);

  CHeadlessHost m_host;
  ScratchDir m_dir;
  CGxApp m_app;
  CMainFrame* m_frame = nullptr;
  CGxFileListView* m_view = nullptr;
};
