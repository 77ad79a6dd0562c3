/*
 * Lays out the batch conversion dialog and ties its two pages to the caller's conversion settings.
 * Both pages hold a reference to the same record, so data exchange writes the choices straight
 * into it and the record must outlive the dialog. Each page's UpdateEnabling matches its controls
 * to the buttons as they stand: the format page switches the palette boxes, the cropping page its
 * four edge edits.
 */
#include "glimmerdex/commands/ConvertDlg.h"

#include "glimmerdex/commands/SettingChecks.h"

namespace {
using Dlg = CConvertDlg;
using Format = CConvertDlgPageFormatEx;
using Rect = CConvertDlgPageRect;
// The edges start disabled, which fits a clear crop box; UpdateEnabling switches them on when it
// is ticked.
constexpr DWORD kCropEdit = WS_TABSTOP | WS_DISABLED | ES_AUTOHSCROLL;

// Filled by position: ten ids, then six texts. An entry moved here lands on another control.
const BatchDlgControls kControls = {
    Dlg::kIdFrame,
    Dlg::kIdFolder,
    Dlg::kIdBrowse,
    Dlg::kIdSameFolder,
    Dlg::kIdAtStart,
    Dlg::kIdAtEnd,
    Dlg::kIdAffix,
    Dlg::kIdKeepTime,
    Dlg::kIdDeleteSource,
    Dlg::kIdAutoOrient,
    "保存するディレクトリ(&D)：",
    "参照(&R)",
    "同じディレクトリに保存(&S)",
    "ファイル名に文字を付加する(&A)",
    "更新日時を保つ(&U)",
    "元ファイルを削除する(&M)",
};
const DialogTemplate kConvertDlg = MakeBatchDlgTemplate(Dlg::IDD, "一括変換", kControls);
PX_REGISTER_RESOURCE(kConvertDlg)

const CBatchFormatPage::Ids kFormatIds = {Format::kIdBmp, Format::kIdPng, Format::kIdJpeg, Format::kIdQuality,
                                          Format::kIdQualitySpin};
const DialogTemplate kFormatPage = CBatchFormatPage::MakeTemplate(
    Format::IDD, kFormatIds,
    {
        {Format::kIdIndex8, WndKind::CheckBox, "Try to convert Index 8bpp", 14, 50, 120, 10,
         WS_TABSTOP | WS_GROUP | WS_DISABLED},
        {Format::kIdIndex4, WndKind::CheckBox, "Try to convert Index 4bpp", 14, 64, 120, 10,
         WS_TABSTOP | WS_DISABLED},
    });
PX_REGISTER_RESOURCE(kFormatPage)

const DialogTemplate kRectPage = {
    Rect::IDD,
    "切り出し",
    kBatchPageWidth,
    kBatchPageHeight,
    "ＭＳ Ｐゴシック",
    9,
    {
        {Rect::kIdCrop, WndKind::CheckBox, "画像の切り出しを有効にする(&E)", 7, 4, 150, 10},
        {IDC_STATIC, WndKind::GroupBox, "画像の切り出し", 7, 18, 230, 72, 0},
        {IDC_STATIC, WndKind::Static, "Ｔｏｐ(&T)：", 56, 33, 52, 8, SS_RIGHT},
        {Rect::kIdTop, WndKind::Edit, "", 110, 31, 32, 12, kCropEdit},
        {IDC_STATIC, WndKind::Static, "Ｌｅｆｔ(&L)：", 14, 51, 54, 8, SS_RIGHT},
        {Rect::kIdLeft, WndKind::Edit, "", 70, 49, 32, 12, kCropEdit},
        {Rect::kIdRight, WndKind::Edit, "", 150, 49, 32, 12, kCropEdit},
        {IDC_STATIC, WndKind::Static, "：Ｒｉｇｈｔ(&R)", 184, 51, 52, 8, 0},
        {Rect::kIdBottom, WndKind::Edit, "", 110, 69, 32, 12, kCropEdit},
        {IDC_STATIC, WndKind::Static, "：Ｂｏｔｔｏｍ(&B)", 144, 71, 64, 8, 0},
    },
    WS_CHILD};
PX_REGISTER_RESOURCE(kRectPage)
}  // namespace

// ---- the pages ----------------------------------------------------------------------

CConvertDlgPageFormatEx::CConvertDlgPageFormatEx(ConvertSettings& settings)
    : CBatchFormatPage(IDD, kFormatIds, settings.format, settings.quality), m_settings(settings) {}

void CConvertDlgPageFormatEx::DoDataExchange(CDataExchange* dx) {
  CBatchFormatPage::DoDataExchange(dx);
  // Both ticks are exchanged whatever the format, so the record can hold them as set even while
  // JPEG has their boxes disabled.
  DDX_Check(dx, kIdIndex8, m_settings.tryIndex8);
  DDX_Check(dx, kIdIndex4, m_settings.tryIndex4);
}

// JPEG holds no palette: its boxes are off for it.
void CConvertDlgPageFormatEx::UpdateEnabling() {
  CBatchFormatPage::UpdateEnabling();
  EnableControls({kIdIndex8, kIdIndex4}, JpegChecked() ? FALSE : TRUE);
}

CConvertDlgPageRect::CConvertDlgPageRect(ConvertSettings& settings) : CBatchPage(IDD), m_settings(settings) {
  // A click changes only the enabling; crop itself reaches the record with the next data exchange.
  MapClicked(kIdCrop, &CConvertDlgPageRect::UpdateEnabling);
}

void CConvertDlgPageRect::DoDataExchange(CDataExchange* dx) {
  ConvertSettings& s = m_settings;
  DDX_Check(dx, kIdCrop, s.crop);
  // Each edge is exchanged first and checked second, because the check is given the record's
  // member and needs the number just read. The crop box is not consulted: the edges go through the
  // same calls with cropping off.
  DDX_Text(dx, kIdTop, s.cropTop);
  DDV_Setting(dx, s, &ConvertSettings::cropTop);
  DDX_Text(dx, kIdLeft, s.cropLeft);
  DDV_Setting(dx, s, &ConvertSettings::cropLeft);
  DDX_Text(dx, kIdRight, s.cropRight);
  DDV_Setting(dx, s, &ConvertSettings::cropRight);
  DDX_Text(dx, kIdBottom, s.cropBottom);
  DDV_Setting(dx, s, &ConvertSettings::cropBottom);
}

void CConvertDlgPageRect::UpdateEnabling() {
  // Asks the box itself and not the record, which may still hold the state from before the click.
  EnableControls({kIdTop, kIdLeft, kIdRight, kIdBottom}, IsDlgButtonChecked(kIdCrop) == BST_CHECKED ? TRUE : FALSE);
}

// ---- the dialog -------------------------------------------------------------------------

CConvertDlg::CConvertDlg(CWnd* parent, ConvertSettings& settings)
    : CBatchDlg(IDD, kControls, settings, parent), m_format(settings), m_rect(settings) {
  // The order of these calls must match enum Tab: format 0, cropping 1. The pages are members
  // passed by address, so they last as long as the sheet.
  AddPage(&m_format);
  AddPage(&m_rect);
}

CConvertDlg::~CConvertDlg() = default;
