/*
 * Builds the wizard's thumbnail tab: the grid of a page, the size by box or by ratio, and the file
 * format. DoDataExchange moves each value between its control and the CatalogSettings record and
 * follows each number with its check. UpdateEnabling looks only at the radio buttons and greys the
 * fields that the checked ones leave unused; clicks on those buttons lead to it through the
 * constructor's mappings. The order of the controls in the template matters, since both the radio
 * groups and the spins depend on it.
 */
#include "glimmerdex/commands/MakeCatalogPageMagnify.h"

#include "glimmerdex/commands/SettingChecks.h"
#include "glimmerdex/engine/CatalogSettings.h"

namespace {
using Page = CMakeCatalogPageMagnify;
// UDS_AUTOBUDDY attaches a spin to the control just before it, and UDS_SETBUDDYINT lets it write
// its number there. Each spin in the template must therefore come directly after its edit; a
// control put between them would become the buddy instead.
constexpr DWORD kSpinStyle = UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS;

// WS_GROUP opens a radio group that runs to the next control with that style. The static texts
// after "倍率で指定" and after "JPEG" carry it to close their groups, so the size buttons and the
// format buttons do not uncheck each other.
const DialogTemplate kMagnifyPage = {
    Page::IDD,
    "縮小画像",
    260,
    200,
    "ＭＳ Ｐゴシック",
    9,
    {
        {IDC_STATIC, WndKind::GroupBox, "１ページの縮小画像の数", 7, 4, 246, 32, 0},
        {IDC_STATIC, WndKind::Static, "横(&R) ：", 16, 19, 30, 8, 0},
        {Page::kIdColumns, WndKind::Edit, "", 48, 17, 40, 12, WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL},
        {IDC_STATIC, WndKind::Static, "縦(&C) ：", 110, 19, 30, 8, 0},
        {Page::kIdRows, WndKind::Edit, "", 142, 17, 40, 12, WS_TABSTOP | ES_AUTOHSCROLL},

        {IDC_STATIC, WndKind::GroupBox, "縮小率", 7, 42, 246, 92, 0},
        {Page::kIdBySize, WndKind::RadioButton, "サイズで指定(&S)", 16, 56, 90, 10, WS_TABSTOP | WS_GROUP},
        {Page::kIdByRatio, WndKind::RadioButton, "倍率で指定(&B)", 130, 56, 90, 10},
        {IDC_STATIC, WndKind::Static, "幅(&W)：", 28, 75, 30, 8, WS_GROUP},
        {Page::kIdWidth, WndKind::Edit, "", 60, 73, 40, 12, WS_TABSTOP | ES_AUTOHSCROLL},
        {IDC_STATIC, WndKind::Static, "高さ(&H)：", 28, 91, 30, 8, 0},
        {Page::kIdHeight, WndKind::Edit, "", 60, 89, 40, 12, WS_TABSTOP | ES_AUTOHSCROLL},
        {Page::kIdKeepAspect, WndKind::CheckBox, "幅と高さの比率を保つ(&K)", 28, 110, 110, 10},
        {Page::kIdNumerator, WndKind::Edit, "", 142, 73, 30, 12, WS_TABSTOP | ES_AUTOHSCROLL},
        {Page::kIdNumeratorSpin, WndKind::UpDown, "", 172, 73, 10, 12, kSpinStyle},
        {IDC_STATIC, WndKind::Static, "／", 184, 75, 8, 8, 0},
        {Page::kIdDenominator, WndKind::Edit, "", 194, 73, 30, 12, WS_TABSTOP | ES_AUTOHSCROLL},
        {Page::kIdDenominatorSpin, WndKind::UpDown, "", 224, 73, 10, 12, kSpinStyle},
        {IDC_STATIC, WndKind::Static, "倍", 238, 75, 10, 8, 0},

        {IDC_STATIC, WndKind::GroupBox, "縮小画像のフォーマット", 7, 140, 246, 54, 0},
        {Page::kIdBmp, WndKind::RadioButton, "BMP(&B)", 16, 154, 50, 10, WS_TABSTOP | WS_GROUP},
        {Page::kIdPng, WndKind::RadioButton, "PNG(&P)", 70, 154, 50, 10},
        {Page::kIdJpeg, WndKind::RadioButton, "JPEG(&J)", 124, 154, 50, 10},
        {IDC_STATIC, WndKind::Static, "圧縮率(&C)：", 124, 174, 44, 8, WS_GROUP},
        {Page::kIdQuality, WndKind::Edit, "", 170, 172, 36, 12, WS_TABSTOP | ES_AUTOHSCROLL},
        {Page::kIdQualitySpin, WndKind::UpDown, "", 206, 172, 10, 12, kSpinStyle},
        {Page::kIdAutoOrient, WndKind::CheckBox, "画像の向き(Exif)に合わせる(&E)", 16, 168, 104, 10, WS_TABSTOP | WS_GROUP},
        {Page::kIdColourProfile, WndKind::CheckBox, "色プロファイルに合わせる(&L)", 16, 181, 104, 10, WS_TABSTOP},
    }};
PX_REGISTER_RESOURCE(kMagnifyPage)
}  // namespace

CMakeCatalogPageMagnify::CMakeCatalogPageMagnify() : CMakeCatalogPage(IDD) {
  // These buttons decide which fields are usable. The remaining check boxes are not mapped,
  // because no other control depends on them.
  for (UINT id : {kIdBySize, kIdByRatio, kIdBmp, kIdPng, kIdJpeg}) {
    MapClicked(id, &CMakeCatalogPageMagnify::UpdateEnabling);
  }
}

void CMakeCatalogPageMagnify::DoDataExchange(CDataExchange* dx) {
  if (!m_settings) return;
  CatalogSettings& s = *m_settings;
  DDX_Text(dx, kIdColumns, s.columnsPerPage);
  // As with MFC's DDV calls, a check belongs to the exchange just before it, so the two lines must
  // stay together and in this order.
  DDV_Setting(dx, s, &CatalogSettings::columnsPerPage);
  DDX_Text(dx, kIdRows, s.rowsPerPage);
  DDV_Setting(dx, s, &CatalogSettings::rowsPerPage);
  // Given the first button of the group, this exchanges the position of the checked one: 0 for
  // kIdBySize, 1 for kIdByRatio. The format below works alike, with BMP 0, PNG 1 and JPEG 2, so
  // the template's button order fixes the stored numbers.
  DDX_Radio(dx, kIdBySize, s.sizeMode);
  DDX_Text(dx, kIdWidth, s.thumbWidth);
  DDV_Setting(dx, s, &CatalogSettings::thumbWidth);
  DDX_Text(dx, kIdHeight, s.thumbHeight);
  DDV_Setting(dx, s, &CatalogSettings::thumbHeight);
  DDX_Text(dx, kIdNumerator, s.ratioNumerator);
  DDV_Setting(dx, s, &CatalogSettings::ratioNumerator);
  DDX_Text(dx, kIdDenominator, s.ratioDenominator);
  DDV_Setting(dx, s, &CatalogSettings::ratioDenominator);
  DDX_Check(dx, kIdKeepAspect, s.keepAspect);
  DDX_Radio(dx, kIdBmp, s.thumbFormat);
  DDX_Text(dx, kIdQuality, s.quality);
  DDV_Setting(dx, s, &CatalogSettings::quality);
  DDX_Check(dx, kIdAutoOrient, s.autoOrient);
  DDX_Check(dx, kIdColourProfile, s.colourProfile);
}

// Read from the controls, so that it follows the user's clicks before
// anything is taken over. A spin follows the edit it steps.
void CMakeCatalogPageMagnify::UpdateEnabling() {
  // If neither size button is checked this is false, and the ratio fields are the usable ones.
  const BOOL bySize = IsDlgButtonChecked(kIdBySize) == BST_CHECKED;
  EnableControls({kIdWidth, kIdHeight, kIdKeepAspect}, bySize);
  EnableControls({kIdNumerator, kIdNumeratorSpin, kIdDenominator, kIdDenominatorSpin}, !bySize);
  EnableControls({kIdQuality, kIdQualitySpin}, IsDlgButtonChecked(kIdJpeg) == BST_CHECKED);
}
