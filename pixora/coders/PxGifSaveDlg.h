// The GIF save dialog (resource 5010): interlacing and an optional
// transparent colour index, exchanged with the coder's save options.
#pragma once

#include "pixora/coders/PxPictCoderGif.h"
#include "pixora/core/PixoraApi.h"
#include "platform/ui/Dialog.h"

class PIXORA_API CPxPictCoderGifSaveDlg : public CDialog {
 public:
  enum { IDD = 5010 };
  static constexpr UINT kIdInterlace = 5033;
  static constexpr UINT kIdTransparent = 5036;
  static constexpr UINT kIdIndex = 5035;
  static constexpr UINT kIdIndexSpin = 5034;

  // options is updated on OK; bitCount sets the spin control's range.
  CPxPictCoderGifSaveDlg(PxGifSaveOptions& options, int bitCount, CWnd* parent = nullptr);

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

 private:
  void OnClickTransparent();
  void EnableIndex(BOOL enable);

  PxGifSaveOptions& m_options;
  int m_bitCount;
  int m_interlace = 0;
  int m_transparent = 0;
  int m_index = 0;
};
