// The PNM save dialog (resource 5000): ASCII or binary encoding, bound to
// the class-wide encode mode of the PNM coder.
#pragma once

#include "pixora/core/PixoraApi.h"
#include "platform/ui/Dialog.h"

class PIXORA_API CPxPictCoderPnmSaveDlg : public CDialog {
 public:
  enum { IDD = 5000 };
  static constexpr UINT kIdAscii = 5000;
  static constexpr UINT kIdBinary = 5001;

  explicit CPxPictCoderPnmSaveDlg(CWnd* parent = nullptr);

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  // Stores the choice in the coder's encode mode; Cancel leaves it alone.
  void OnOK() override;

 private:
  int m_mode = 0;
};
