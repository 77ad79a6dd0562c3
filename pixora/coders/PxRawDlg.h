// The RAW coder's open dialog (resource 5003) and save dialog (resource
// 5004). Both show the class-wide settings of the RAW coder and store them
// back on OK; the caption names the file.
#pragma once

#include "pixora/core/PixoraApi.h"
#include "platform/ui/Dialog.h"

// Edits a private copy of the open settings, taken when the object is constructed rather than when
// it is shown, so a later change to the coder's statics does not appear in it.
class PIXORA_API CPxPictCoderRawOpenDlg : public CDialog {
 public:
  enum { IDD = 5003 };
  static constexpr UINT kIdWidth = 5003;
  static constexpr UINT kIdHeight = 5004;
  // First button of the channel group, from which the exchange counts. The ids of the group do not
  // follow the order of the values.
  static constexpr UINT kIdGray = 5005;
  static constexpr UINT kIdRgb = 5021;
  static constexpr UINT kIdBgr = 5023;
  static constexpr UINT kIdCmy = 5020;
  static constexpr UINT kIdCmyk = 5022;
  static constexpr UINT kIdPlanar = 5024;
  static constexpr UINT kIdInterleaved = 5025;
  static constexpr UINT kIdUpsideDown = 5026;
  static constexpr UINT kIdHeaderSize = 5027;

  explicit CPxPictCoderRawOpenDlg(const CString& title, CWnd* parent = nullptr);

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

 private:
  void OnClickGray();
  void OnClickColor();
  // Switches the planar and interleaved buttons together.
  void EnableArrangement(BOOL enable);

  CString m_title;
  int m_width;
  int m_height;
  int m_channelType;
  int m_arrangement;
  // 0 or 1, held as an int for the check box exchange.
  int m_upsideDown;
  int m_headerSize;
};

class PIXORA_API CPxPictCoderRawSaveDlg : public CDialog {
 public:
  enum { IDD = 5004 };
  // The ids differ from those of the open dialog, where gray is 5005, so each class must use its
  // own constants.
  static constexpr UINT kIdGray = 5019;
  static constexpr UINT kIdRgb = 5006;
  static constexpr UINT kIdBgr = 5007;
  static constexpr UINT kIdCmy = 5008;
  static constexpr UINT kIdCmyk = 5009;
  static constexpr UINT kIdPlanar = 5011;
  static constexpr UINT kIdInterleaved = 5012;
  static constexpr UINT kIdUpsideDown = 5010;

  explicit CPxPictCoderRawSaveDlg(const CString& title, CWnd* parent = nullptr);

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

 private:
  void OnClickGray();
  void OnClickColor();
  void EnableArrangement(BOOL enable);

  CString m_title;
  int m_channelType;
  int m_arrangement;
  int m_upsideDown;
};
