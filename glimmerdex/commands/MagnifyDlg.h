// The batch reduction dialog: a sheet with the format page and the size
// page above the target folder, the affix, keeping the modification time
// and deleting the sources. It edits the program's reduction settings; OK
// stores the ratio in its reduced form.
//
//   CMagnifyDlg dialog(parent, settings);
//   if (dialog.DoModal() == IDOK) ...;  // settings hold the choices
#pragma once

#include "glimmerdex/commands/BatchDlg.h"
#include "glimmerdex/engine/BatchSettings.h"

// Cancels the common factors of a ratio: equal terms give 1 / 1, a term
// dividing the other gives 1 / n or n / 1, then each prime up to 37 is
// divided out of both while it divides both. Both terms are at least 1.
void ReduceRatio(int& numerator, int& denominator);

class CMagnifyDlgPageFormat : public CBatchFormatPage {
 public:
  static constexpr UINT IDD = 153;
  static constexpr UINT kIdBmp = 1020;
  static constexpr UINT kIdPng = 1021;
  static constexpr UINT kIdJpeg = 1022;
  static constexpr UINT kIdQualitySpin = 1023;
  static constexpr UINT kIdQuality = 1024;

  explicit CMagnifyDlgPageFormat(ReduceSettings& settings);
};

class CMagnifyDlgPageMagnify : public CBatchPage {
 public:
  static constexpr UINT IDD = 155;
  static constexpr UINT kIdBySize = 1029;
  static constexpr UINT kIdByRatio = 1030;
  static constexpr UINT kIdWidth = 1031;
  static constexpr UINT kIdHeight = 1032;
  static constexpr UINT kIdNumerator = 1033;
  static constexpr UINT kIdNumeratorSpin = 1034;
  static constexpr UINT kIdDenominator = 1035;
  static constexpr UINT kIdDenominatorSpin = 1036;
  static constexpr UINT kIdKeepAspect = 1037;
  static constexpr UINT kIdColourProfile = 1038;

  explicit CMagnifyDlgPageMagnify(ReduceSettings& settings);

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void UpdateEnabling() override;

 private:
  ReduceSettings& m_settings;
};

class CMagnifyDlg : public CBatchDlg {
 public:
  static constexpr UINT IDD = 156;
  static constexpr UINT kIdFrame = 1000;
  static constexpr UINT kIdFolder = 1001;
  static constexpr UINT kIdBrowse = 1003;
  static constexpr UINT kIdAffix = 1008;
  static constexpr UINT kIdDeleteSource = 1027;
  static constexpr UINT kIdSameFolder = 2007;
  static constexpr UINT kIdAtStart = 2010;
  static constexpr UINT kIdAtEnd = 2011;
  static constexpr UINT kIdKeepTime = 2013;
  static constexpr UINT kIdAutoOrient = 1121;
  // The order of the tabs.
  enum Tab { TabFormat = 0, TabMagnify };

  CMagnifyDlg(CWnd* parent, ReduceSettings& settings);
  ~CMagnifyDlg() override;

 protected:
  void OnAccepted() override;

 private:
  ReduceSettings& m_settings;
  CMagnifyDlgPageFormat m_format;
  CMagnifyDlgPageMagnify m_magnify;
};
