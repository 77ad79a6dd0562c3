// The open/save file dialog with the system's defaults: the image filter,
// the default extension "bmp", the desktop as the first folder, and a
// large buffer for choosing many files at once.
//
//   CPxFileDlg dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, filter);
//   dlg.SetAllowMultiSelect();
//   if (dlg.DoModal() == IDOK) {
//     for (POSITION pos = dlg.GetStartPosition(); pos;) Add(dlg.GetNextPathName(pos));
//   }
#pragma once

#include <memory>

#include "platform/ui/CommonDialogs.h"
#include "utilora/UtiloraApi.h"

class UTILORA_API CPxFileDlg : public CFileDialog {
 public:
  // The size of the multiple-selection buffer.
  static constexpr DWORD FileBufferSize = 0xFFFF;

  // open 1 for an open dialog, 0 for a save dialog; defExt without the dot
  // (null: "bmp"); fileName, filter (bar-separated; null: the image filter)
  // and parent may be null. The flags get Explorer style, file must exist
  // and path must exist on top.
  CPxFileDlg(int open, const char* defExt = nullptr, const char* fileName = nullptr,
             unsigned long flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const char* filter = nullptr,
             CWnd* parent = nullptr);
  ~CPxFileDlg() override;
  PX_DECLARE_RUNTIME_CLASS()

  void SetDir(CString& dir);
  // The first folder and the default extension from path (the name box is
  // not filled); a path without a folder leaves the first folder empty.
  void SetFileName(CString path);
  // Open dialogs only: several files may be chosen (GetNextPathName walks them).
  void SetAllowMultiSelect();

  const CString& GetInitialDir() const { return m_initialDir; }
  const CString& GetDefaultExt() const { return m_defaultExt; }

  // The default image filter, bar-separated.
  static const char* DefaultFilter();
  // The user's desktop folder ("" when it cannot be found or named).
  static CString DesktopFolder();

 private:
  void PointSettings();

  std::unique_ptr<char[]> m_multiSelectBuffer;
  CString m_initialDir;
  CString m_defaultExt;
  int m_open;
};
