// The wizard's design page: a simple sequence of thumbnails or a table,
// and the table's frames, colour, alignment and captions, and whether the
// modern design's captions are the file names or the photos' titles,
// whether its folders are albums, and the long side of its viewers'
// web-sized views.
#pragma once

#include "glimmerdex/commands/MakeCatalogPage.h"

class CMakeCatalogPageDesign : public CMakeCatalogPage {
 public:
  static constexpr UINT IDD = 148;
  static constexpr UINT kIdDesignType = 1042;
  static constexpr UINT kIdTableGroup = 1091;
  static constexpr UINT kIdBorder = 1060;
  static constexpr UINT kIdCellSpacing = 1061;
  static constexpr UINT kIdCellPadding = 1062;
  static constexpr UINT kIdTableColour = 1063;
  static constexpr UINT kIdTableAlign = 1066;
  static constexpr UINT kIdCaptionFileName = 1064;
  static constexpr UINT kIdCaptionImageSize = 1065;
  static constexpr UINT kIdBorderLabel = 1093;
  static constexpr UINT kIdCellSpacingLabel = 1095;
  static constexpr UINT kIdCellPaddingLabel = 1097;
  static constexpr UINT kIdTableColourLabel = 1099;
  static constexpr UINT kIdTableAlignLabel = 1101;
  static constexpr UINT kIdCaptionLabel = 1103;
  static constexpr UINT kIdCaptionSourceLabel = 1180;
  static constexpr UINT kIdCaptionSource = 1181;
  static constexpr UINT kIdAlbums = 1182;
  static constexpr UINT kIdViewSizeLabel = 1183;
  static constexpr UINT kIdViewSize = 1184;
  static constexpr UINT kIdViewSizeUnit = 1185;

  CMakeCatalogPageDesign();

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void FillChoiceLists() override;
  // Stores the two list selections, which DoDataExchange leaves out when saving.
  void WriteChoiceLists() override;
  void UpdateEnabling() override;
};
