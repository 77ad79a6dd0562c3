// What the tests of the batch commands share: a headless host with a main
// window, a private profile folder (the progress window keeps its
// position there), a scratch folder, a list of entries, and pictures
// written by the library's own coders.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "glimmerdex/engine/ImageFileList.h"
#include "platform/base/CString.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/ui/Wnd.h"
#include "tests/support/RunFixture.h"
#include "tests/support/TestSupport.h"

class BatchTest : public ::testing::Test {
 protected:
  // Runs a batch dialog of class Dialog over the command's settings with
  // the script; current points at it while it runs. Returns its result.
  template <class Dialog, class Command>
  INT_PTR RunBatchDialog(Command& command, Dialog*& current, std::function<void(CWindowDriver&)> script) {
    m_host.QueueDialog(std::move(script));
    Dialog dialog(nullptr, command.Settings());
    current = &dialog;
    const INT_PTR result = dialog.DoModal();
    current = nullptr;
    return result;
  }

  void SetUp() override;
  void TearDown() override;

  // A folder under the scratch folder, made when missing.
  std::string Folder(const char* name) const;
  // Writes a width x height 24-bit picture as folder/name with the coder
  // of its extension, and adds it to the list: a colour gradient of more
  // than 256 colours, or six colour stripes. Returns its path.
  CString AddPicture(const std::string& folder, const char* name, int width, int height, bool stripes = false);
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
// Format name, size and bit count read from the file's header
// ("?" and -1 when it is no picture).
struct PictureInfo {
  CString format;
  CSize size{-1, -1};
  int bits = -1;
};
PictureInfo ReadInfo(const CString& path);
