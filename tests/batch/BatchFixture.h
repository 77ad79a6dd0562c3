// What the tests of the batch commands share: a headless host with a main
// window, a private profile folder (the progress window keeps its
// position there), a scratch folder, a list of entries, and pictures
// written by the library's own coders.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "glimmerdex/list/ImageFileList.h"
#include "platform/base/CString.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/ui/Wnd.h"
#include "tests/support/TestSupport.h"

class BatchTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A folder under the scratch folder, made when missing.
  std::string Folder(const char* name) const;
  // Writes a width x height colour gradient (24 bits, over a thousand
  // colours) as folder/name with the coder of its extension, and adds it
  // to the list. Returns its path.
  CString AddPicture(const std::string& folder, const char* name, int width, int height);
  // The texts of the boxes shown so far.
  std::vector<CString> BoxTexts() const;
  // The boxes whose text is text.
  int CountBoxes(const CString& text) const;

  ScratchDir m_config;
  ScratchDir m_scratch;
  CHeadlessHost m_host;
  CWnd m_main;
  CImageFileList m_list;
};

CString Path(const std::string& folder, const char* name);
bool FileExists(const CString& path);
// Format name, size and bit count read from the file's header
// ("?" and -1 when it is no picture).
struct PictureInfo {
  CString format;
  CSize size{-1, -1};
  int bits = -1;
};
PictureInfo ReadInfo(const CString& path);
long long FileTime(const CString& path);
// Sets a file's modification time (seconds since 1970).
void SetFileTime(const CString& path, long long seconds);
