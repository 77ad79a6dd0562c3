// The small dialogs with which the drawing effects ask for their values:
// an opacity A (resource 2000), a point (2003), a colour (2004) and a
// colour with an optional opacity (2005). Preset the public members, run
// DoModal and read them back after IDOK.
//
// A, red, green and blue lie in 0 to 255; each has an edit and a slider
// that follow each other. The colour dialogs show the colour in a swatch
// and can take it from the platform's colour chooser.
#pragma once

#include "pixora/core/PixoraApi.h"
#include "platform/ui/Dialog.h"

class PIXORA_API CPxInputADlg : public CDialog {
 public:
  enum { IDD = 2000 };
  static constexpr UINT kIdSliderA = 1008;
  static constexpr UINT kIdEditA = 1010;

  explicit CPxInputADlg(CWnd* parent = nullptr);

  CSliderCtrl m_sliderA;
  UINT m_a = 0;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  // An A of 0 has no effect: the user is asked whether to go on.
  void OnOK() override;

 private:
  void OnChangeA();
  void OnScrollA();
};

class PIXORA_API CPxInputPointDlg : public CDialog {
 public:
  enum { IDD = 2003 };
  static constexpr UINT kIdEditX = 1013;
  static constexpr UINT kIdEditY = 1014;

  explicit CPxInputPointDlg(CWnd* parent = nullptr);

  // When not empty, the caption while the dialog is open.
  CString m_prompt;
  int m_x = 0;
  int m_y = 0;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
};

class PIXORA_API CPxInputRgbDlg : public CDialog {
 public:
  enum { IDD = 2004 };
  static constexpr UINT kIdSliderRed = 1002;
  static constexpr UINT kIdSliderGreen = 1003;
  static constexpr UINT kIdSliderBlue = 1004;
  static constexpr UINT kIdEditRed = 1005;
  static constexpr UINT kIdEditGreen = 1006;
  static constexpr UINT kIdEditBlue = 1007;
  static constexpr UINT kIdFromWindows = 1009;
  static constexpr UINT kIdSwatch = 1011;

  explicit CPxInputRgbDlg(CWnd* parent = nullptr);

  CEdit m_swatch;
  CSliderCtrl m_sliderRed;
  CSliderCtrl m_sliderBlue;
  CSliderCtrl m_sliderGreen;
  UINT m_blue = 0;
  UINT m_green = 0;
  UINT m_red = 0;

 protected:
  // The colour dialog with A (template 2005) builds on this one.
  CPxInputRgbDlg(UINT templateId, CWnd* parent);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

 private:
  void OnChangeRed() { FollowEdit(0); }
  void OnChangeGreen() { FollowEdit(1); }
  void OnChangeBlue() { FollowEdit(2); }
  void OnScrollRed() { FollowSlider(0); }
  void OnScrollGreen() { FollowSlider(1); }
  void OnScrollBlue() { FollowSlider(2); }
  void OnFromWindows();

  // Channel 0 red, 1 green, 2 blue.
  UINT& Value(int channel);
  void FollowEdit(int channel);
  void FollowSlider(int channel);
  void ShowSwatch();
};

class PIXORA_API CPxInputRgbaDlg : public CPxInputRgbDlg {
 public:
  enum { IDD = 2005 };
  static constexpr UINT kIdSliderA = 1008;
  static constexpr UINT kIdEditA = 1010;
  static constexpr UINT kIdEnableA = 1012;

  explicit CPxInputRgbaDlg(CWnd* parent = nullptr);

  CSliderCtrl m_sliderA;
  UINT m_a = 0;
  // A is used (and its slider and edit enabled) only while this is set.
  bool m_enableA = false;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  // With A enabled, an A of 0 has no effect: the user is asked.
  void OnOK() override;

 private:
  void OnChangeA();
  void OnScrollA();
  void OnClickEnableA();
  void EnableA();
};
