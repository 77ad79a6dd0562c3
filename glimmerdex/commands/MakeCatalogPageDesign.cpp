/*
 * Builds the wizard's design tab and keeps it in step with the CatalogSettings record.
 * DoDataExchange moves the edits and check boxes in both directions, but only loads the three
 * lists; WriteChoiceLists carries their selections back. A list's entry number is what the record
 * stores, so the order in FillChoiceLists gives the stored numbers their meaning, and the lists
 * must be filled before an index can be selected in them. UpdateEnabling greys the controls that
 * the selected design does not use, without changing the record.
 */
#include "glimmerdex/commands/MakeCatalogPageDesign.h"

#include "glimmerdex/commands/SettingChecks.h"
#include "glimmerdex/engine/CatalogSettings.h"

namespace {
using Page = CMakeCatalogPageDesign;
// Positions in the design list and at the same time the values of designType: "Table" is the
// second entry, so kTable is 1. Reordering the entries in FillChoiceLists means changing these
// constants, and it changes what a stored number selects.
constexpr int kSimple = 0;
constexpr int kTable = 1;
constexpr int kModern = 2;

// Labels that grey together with their fields have ids of their own, because UpdateEnabling must
// address them; the design list's label stays IDC_STATIC.
const DialogTemplate kDesignPage = {
    Page::IDD,
    "デザイン, TABLE",
    260,
    200,
    "ＭＳ Ｐゴシック",
    9,
    {
        {IDC_STATIC, WndKind::Static, "デザインのタイプ(&T)：", 7, 9, 80, 8, 0},
        {Page::kIdDesignType, WndKind::ListBox, "", 90, 7, 80, 28, WS_TABSTOP | WS_VSCROLL},
        {Page::kIdCaptionSourceLabel, WndKind::Static, "キャプション(&N)：", 176, 9, 77, 8, 0},
        {Page::kIdCaptionSource, WndKind::ComboBox, "", 176, 20, 77, 40, WS_TABSTOP | WS_VSCROLL},
        {Page::kIdTableGroup, WndKind::GroupBox, "<TABLE>", 7, 38, 160, 144, 0},
        {Page::kIdViewSizeLabel, WndKind::Static, "閲覧用画像の長辺(&V)：", 176, 42, 77, 8, 0},
        {Page::kIdViewSize, WndKind::Edit, "", 176, 53, 40, 12, WS_TABSTOP | ES_AUTOHSCROLL},
        {Page::kIdViewSizeUnit, WndKind::Static, "ピクセル", 219, 55, 34, 8, 0},
        {Page::kIdBorderLabel, WndKind::Static, "外枠の太さ(&O)：", 16, 54, 70, 8, 0},
        {Page::kIdBorder, WndKind::Edit, "", 90, 52, 40, 12, WS_TABSTOP | ES_AUTOHSCROLL},
        {Page::kIdCellSpacingLabel, WndKind::Static, "内枠の太さ(&I)：", 16, 70, 70, 8, 0},
        {Page::kIdCellSpacing, WndKind::Edit, "", 90, 68, 40, 12, WS_TABSTOP | ES_AUTOHSCROLL},
        {Page::kIdCellPaddingLabel, WndKind::Static, "セルの余白(&C)：", 16, 86, 70, 8, 0},
        {Page::kIdCellPadding, WndKind::Edit, "", 90, 84, 40, 12, WS_TABSTOP | ES_AUTOHSCROLL},
        {Page::kIdTableColourLabel, WndKind::Static, "背景色(&H)：", 16, 102, 70, 8, 0},
        {Page::kIdTableColour, WndKind::Edit, "", 90, 100, 60, 12, WS_TABSTOP | ES_AUTOHSCROLL},
        {Page::kIdTableAlignLabel, WndKind::Static, "テーブルの位置(&T)：", 16, 118, 70, 8, 0},
        {Page::kIdTableAlign, WndKind::ComboBox, "", 90, 116, 60, 60, WS_TABSTOP | WS_VSCROLL},
        {Page::kIdCaptionLabel, WndKind::Static, "セルに追加する文字列：", 16, 138, 100, 8, 0},
        {Page::kIdCaptionFileName, WndKind::CheckBox, "ファイル名(&F)", 28, 152, 80, 10},
        {Page::kIdCaptionImageSize, WndKind::CheckBox, "画像サイズ(&S)", 28, 166, 80, 10},
        {Page::kIdAlbums, WndKind::CheckBox, "フォルダをアルバムにする(&A)", 7, 186, 160, 10},
    }};
PX_REGISTER_RESOURCE(kDesignPage)
}  // namespace

CMakeCatalogPageDesign::CMakeCatalogPageDesign() : CMakeCatalogPage(IDD) {
  MapSelChange(kIdDesignType, &CMakeCatalogPageDesign::UpdateEnabling);
}

void CMakeCatalogPageDesign::DoDataExchange(CDataExchange* dx) {
  // Without a record there is nothing to load from or save to, so the exchange does nothing.
  if (!m_settings) return;
  CatalogSettings& s = *m_settings;
  // Loading only; the way back for this list and the two below is WriteChoiceLists.
  if (!dx->m_bSaveAndValidate) DDX_LBIndex(dx, kIdDesignType, s.designType);
  DDX_Text(dx, kIdBorder, s.tableBorder);
  DDX_Text(dx, kIdCellSpacing, s.tableCellSpacing);
  DDX_Text(dx, kIdCellPadding, s.tableCellPadding);
  DDX_Text(dx, kIdTableColour, s.tableBackgroundColor);
  if (!dx->m_bSaveAndValidate) DDX_CBIndex(dx, kIdTableAlign, s.tableAlign);
  if (!dx->m_bSaveAndValidate) DDX_CBIndex(dx, kIdCaptionSource, s.captionSource);
  DDX_Text(dx, kIdViewSize, s.viewSize);
  // The check names no control, so it stands directly after the exchange of the field it checks,
  // as MFC's DDV order asks.
  DDV_Setting(dx, s, &CatalogSettings::viewSize);
  DDX_Check(dx, kIdCaptionFileName, s.captionFileName);
  DDX_Check(dx, kIdCaptionImageSize, s.captionImageSize);
  DDX_Check(dx, kIdAlbums, s.albums);
}

void CMakeCatalogPageDesign::FillChoiceLists() {
  FillList(kIdDesignType, {"Simple", "Table", "Modern"});
  FillList(kIdTableAlign, {"左寄せ", "中寄せ", "右寄せ"});
  FillList(kIdCaptionSource, {"ファイル名", "タイトル"});
}

void CMakeCatalogPageDesign::WriteChoiceLists() {
  m_settings->designType = Selection(kIdDesignType);
  m_settings->tableAlign = Selection(kIdTableAlign);
  m_settings->captionSource = Selection(kIdCaptionSource);
}

// Follows the design list; a list without a selection changes nothing.
void CMakeCatalogPageDesign::UpdateEnabling() {
  // Read from the list and not from designType, which may still hold the earlier choice.
  const int design = Selection(kIdDesignType);
  if (design != kSimple && design != kTable && design != kModern) return;
  // With "Modern" selected (2), this block is greyed, while the captions, the caption source, the
  // view size and the albums box are usable. With "Simple" (0), all four blocks are greyed.
  EnableControls({kIdTableGroup, kIdBorder, kIdCellSpacing, kIdCellPadding, kIdTableColour, kIdTableAlign,
                  kIdBorderLabel, kIdCellSpacingLabel, kIdCellPaddingLabel, kIdTableColourLabel, kIdTableAlignLabel},
                 design == kTable);
  // The modern design's grid cells take the same captions as the table's.
  EnableControls({kIdCaptionFileName, kIdCaptionImageSize, kIdCaptionLabel}, design != kSimple);
  // Titles come from the photos' files, which the modern design reads;
  // its viewers show the web-sized views.
  EnableControls({kIdCaptionSource, kIdCaptionSourceLabel, kIdViewSize, kIdViewSizeLabel, kIdViewSizeUnit},
                 design == kModern);
  // Albums are pages of the modern design alone.
  EnableControls({kIdAlbums}, design == kModern);
}
