// The wizard's thumbnail page: thumbnails per page, size by box or ratio,
// the thumbnail format and the JPEG quality, and whether the pictures are
// turned to their stored orientation.
#pragma once

#include "glimmerdex/commands/MakeCatalogPage.h"

class CMakeCatalogPageMagnify : public CMakeCatalogPage {
 public:
  static constexpr UINT IDD = 151;
  static constexpr UINT kIdColumns = 1019;
  static constexpr UINT kIdRows = 1004;
  static constexpr UINT kIdBySize = 1009;
  static constexpr UINT kIdByRatio = 1010;
  static constexpr UINT kIdWidth = 1007;
  static constexpr UINT kIdHeight = 1008;
  static constexpr UINT kIdNumerator = 1011;
  static constexpr UINT kIdNumeratorSpin = 1012;
  static constexpr UINT kIdDenominator = 1013;
  static constexpr UINT kIdDenominatorSpin = 1014;
  static constexpr UINT kIdKeepAspect = 1016;
  static constexpr UINT kIdBmp = 1043;
  static constexpr UINT kIdPng = 1044;
  static constexpr UINT kIdJpeg = 1045;
  static constexpr UINT kIdQuality = 1046;
  static constexpr UINT kIdQualitySpin = 1047;
  static constexpr UINT kIdAutoOrient = 1120;
  static constexpr UINT kIdColourProfile = 1123;

  CMakeCatalogPageMagnify();

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void UpdateEnabling() override;
};
