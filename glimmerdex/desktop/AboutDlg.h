// The program's about box (dialog 100): the program icon, the name and
// version, and OK.
#pragma once

#include "platform/ui/Dialog.h"

class CAboutDlg : public CDialog {
 public:
  enum { IDD = 100 };
  // The frame the program icon is painted in.
  static constexpr UINT kIdIcon = 1000;

  explicit CAboutDlg(CWnd* parent = nullptr);
  ~CAboutDlg() override;

  void OnDrawItem(UINT id, CDC* dc, const CRect& rect) override;
};
