// The PCX save dialog for 16-colour pictures (resource 5005): four planes
// of one bit ("simple") or one plane of four bits ("packed"), stored in the
// PCX coder's class-wide layout on OK.
#pragma once

#include "pixora/core/PixoraApi.h"
#include "platform/ui/Dialog.h"

class PIXORA_API CPxPictCoderPcxSaveDlg : public CDialog {
 public:
  enum { IDD = 5005 };
  static constexpr UINT kIdSimple = 5032;
  static constexpr UINT kIdPacked = 5031;

  explicit CPxPictCoderPcxSaveDlg(CWnd* parent = nullptr);

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

 private:
  int m_choice = 0;  // 0 simple, 1 packed: the buttons' order
};
