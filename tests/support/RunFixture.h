// What the tests of the catalog run share: a headless host, a main window,
// a private profile folder (the progress window keeps its position there),
// a scratch folder, and pictures written by the program's own coders.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/CString.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/ui/Wnd.h"
#include "tests/support/TestSupport.h"

class RunTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // WriteTestPicture; the writers' option dialogs take their settings as
  // they come.
  CString MakePicture(const std::string& folder, const char* name, int width, int height);
  // A folder under the scratch folder, made when missing.
  std::string Folder(const char* name) const;

  // The texts of the boxes shown so far.
  std::vector<CString> BoxTexts() const;

  ScratchDir m_config;
  ScratchDir m_scratch;
  CHeadlessHost m_host;
  CWnd m_main;
};

// Writes a width x height picture as folder/name in the format of its
// extension: a colour gradient, grey for .pgm, black and white for .pbm,
// 256 colours for .png, .pcx and .gif. The PNM, PCX and GIF writers ask
// their options in a dialog, which the host must answer. Returns its path.
CString WriteTestPicture(const std::string& folder, const char* name, int width, int height);

bool FileExists(const CString& path);
// Pixel size read from the file's header.
CSize PictureSize(const CString& path);
// Sets a file's modification time (seconds since 1970).
void SetFileTime(const CString& path, long long seconds);
long long FileTime(const CString& path);
