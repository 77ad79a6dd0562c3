// The graphics library's about box (dialog 2001): its version and the list
// of the libraries it uses for the file formats, each with the version this
// build runs with and the notice the library asks to be shown with it.
#pragma once

#include "pixora/core/PixoraApi.h"
#include "platform/ui/Dialog.h"

class PIXORA_API CPxAboutPixoraDlg : public CDialog {
 public:
  enum { IDD = 2001 };
  static constexpr UINT kIdLibraries = 1001;

  // parent may be null.
  explicit CPxAboutPixoraDlg(CWnd* parent);
  ~CPxAboutPixoraDlg() override;

  // The text of the list: one entry per library, lines ended by CR LF,
  // versions read from the libraries at run time.
  static CString LibraryList();

 protected:
  BOOL OnInitDialog() override;
};
