/*
 * Builds the batch reduction dialog and cancels down the ratio entered in it. The dialog and its
 * size page keep references to the caller's one settings record, which must outlive them; data
 * exchange moves values between that record and the controls. The size page offers two ways to
 * give the size and enables only the controls of the chosen one. When the dialog is accepted,
 * ReduceRatio rewrites the two terms in the record.
 */
#include "glimmerdex/commands/MagnifyDlg.h"

#include "glimmerdex/commands/SettingChecks.h"

namespace {
using Dlg = CMagnifyDlg;
using Format = CMagnifyDlgPageFormat;
using Magnify = CMagnifyDlgPageMagnify;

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
    "保存するディレクトリ：",
    "参照",
    "同じディレクトリに保存",
    "ファイル名に文字を付加する",
    "更新日時を保つ",
    "元ファイルを削除する",
};
const DialogTemplate kMagnifyDlg = MakeBatchDlgTemplate(Dlg::IDD, "一括縮小", kControls);
PX_REGISTER_RESOURCE(kMagnifyDlg)

const CBatchFormatPage::Ids kFormatIds = {Format::kIdBmp, Format::kIdPng, Format::kIdJpeg, Format::kIdQuality,
                                          Format::kIdQualitySpin};
const DialogTemplate kFormatPage = CBatchFormatPage::MakeTemplate(Format::IDD, kFormatIds);
PX_REGISTER_RESOURCE(kFormatPage)

const DialogTemplate kMagnifyPage = {
    Magnify::IDD,
    "縮小",
    kBatchPageWidth,
    kBatchPageHeight,
    "ＭＳ Ｐゴシック",
    9,
    {
        {IDC_STATIC, WndKind::GroupBox, "縮小率", 7, 4, 230, 86, 0},
        {Magnify::kIdBySize, WndKind::RadioButton, "サイズで指定(&S)", 16, 18, 90, 10, WS_TABSTOP | WS_GROUP},
        {Magnify::kIdByRatio, WndKind::RadioButton, "倍率で指定(&R)", 130, 18, 90, 10},
        {IDC_STATIC, WndKind::Static, "幅(&W)：", 26, 36, 30, 8, WS_GROUP},
        {Magnify::kIdWidth, WndKind::Edit, "", 58, 34, 40, 12, WS_TABSTOP | ES_AUTOHSCROLL},
        {IDC_STATIC, WndKind::Static, "高さ(&H)：", 26, 52, 30, 8, 0},
        {Magnify::kIdHeight, WndKind::Edit, "", 58, 50, 40, 12, WS_TABSTOP | ES_AUTOHSCROLL},
        {Magnify::kIdKeepAspect, WndKind::CheckBox, "幅と高さの比率を保つ(&A)", 26, 70, 100, 10},
        {Magnify::kIdNumerator, WndKind::Edit, "", 130, 34, 28, 12, WS_TABSTOP | WS_DISABLED | ES_AUTOHSCROLL},
        {Magnify::kIdNumeratorSpin, WndKind::UpDown, "", 158, 34, 10, 12, kBatchSpinStyle | WS_DISABLED},
        {IDC_STATIC, WndKind::Static, "／", 170, 36, 8, 8, 0},
        {Magnify::kIdDenominator, WndKind::Edit, "", 180, 34, 28, 12, WS_TABSTOP | WS_DISABLED | ES_AUTOHSCROLL},
        {Magnify::kIdDenominatorSpin, WndKind::UpDown, "", 208, 34, 10, 12, kBatchSpinStyle | WS_DISABLED},
        {IDC_STATIC, WndKind::Static, "倍", 221, 36, 12, 8, 0},
        {Magnify::kIdColourProfile, WndKind::CheckBox, "色プロファイルに合わせる(&L)", 130, 70, 104, 10, WS_TABSTOP | WS_GROUP},
    },
    WS_CHILD};
PX_REGISTER_RESOURCE(kMagnifyPage)

constexpr int kPrimes[] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37};
}  // namespace

// Works in place on both terms. Example: 84 / 126 fits neither shortcut; 2 gives 42 / 63, 3 gives
// 14 / 21 and 7 gives 2 / 3.
void ReduceRatio(int& numerator, int& denominator) {
  int& a = numerator;
  int& b = denominator;
  // A term below 1 leaves both as they are and keeps a zero divisor out of the remainders below.
  if (a < 1 || b < 1) return;
  if (a == b) {
    a = b = 1;
  } else if (a < b && b % a == 0) {
    // The larger term is divided before the smaller becomes 1, since the division needs its old
    // value: 5 / 20 gives 1 / 4. This also cancels factors beyond the prime table, as in 41 / 82,
    // which becomes 1 / 2.
    b /= a;
    a = 1;
  } else if (a > b && a % b == 0) {
    a /= b;
    b = 1;
  }
  // After a shortcut one term is 1, so no prime divides both and the loop changes nothing.
  // Otherwise only factors made of the listed primes go: 82 / 123 stays, its common factor being
  // 41.
  for (int p : kPrimes) {
    // Repeats for powers of one prime: 8 / 12 becomes 4 / 6 and then 2 / 3.
    while (a % p == 0 && b % p == 0) {
      a /= p;
      b /= p;
    }
  }
}

// ---- the pages ----------------------------------------------------------------------

CMagnifyDlgPageFormat::CMagnifyDlgPageFormat(ReduceSettings& settings)
    : CBatchFormatPage(IDD, kFormatIds, settings.format, settings.quality) {}

CMagnifyDlgPageMagnify::CMagnifyDlgPageMagnify(ReduceSettings& settings) : CBatchPage(IDD), m_settings(settings) {
  for (UINT id : {kIdBySize, kIdByRatio}) MapClicked(id, &CMagnifyDlgPageMagnify::TakeOverAndUpdate);
}

BOOL CMagnifyDlgPageMagnify::OnInitDialog() {
  CBatchPage::OnInitDialog();
  // Starting at 1 keeps the arrows from stepping a term to zero. Typed numbers are checked
  // separately, by DDV_Setting in DoDataExchange.
  SetSpinRange(kIdNumeratorSpin, 1, 999);
  SetSpinRange(kIdDenominatorSpin, 1, 999);
  return TRUE;
}

void CMagnifyDlgPageMagnify::DoDataExchange(CDataExchange* dx) {
  ReduceSettings& s = m_settings;
  // Stores the index within the radio group that begins at this button: 0 by size, 1 by ratio. The
  // template must keep the two buttons adjacent and in this order.
  DDX_Radio(dx, kIdBySize, s.sizeMode);
  DDX_Text(dx, kIdWidth, s.width);
  DDV_Setting(dx, s, &ReduceSettings::width);
  DDX_Text(dx, kIdHeight, s.height);
  DDV_Setting(dx, s, &ReduceSettings::height);
  DDX_Check(dx, kIdKeepAspect, s.keepAspect);
  DDX_Text(dx, kIdNumerator, s.numerator);
  DDV_Setting(dx, s, &ReduceSettings::numerator);
  DDX_Text(dx, kIdDenominator, s.denominator);
  DDV_Setting(dx, s, &ReduceSettings::denominator);
  DDX_Check(dx, kIdColourProfile, s.colourProfile);
}

// By size: width, height and keep proportions; by ratio: the two terms.
// A spin follows the edit it steps.
void CMagnifyDlgPageMagnify::UpdateEnabling() {
  // Taken from the button and not from sizeMode, so the result does not depend on whether the
  // record is already up to date.
  const BOOL bySize = IsDlgButtonChecked(kIdBySize) == BST_CHECKED ? TRUE : FALSE;
  EnableControls({kIdWidth, kIdHeight, kIdKeepAspect}, bySize);
  EnableControls({kIdNumerator, kIdNumeratorSpin, kIdDenominator, kIdDenominatorSpin}, !bySize);
}

// ---- the dialog -------------------------------------------------------------------------

CMagnifyDlg::CMagnifyDlg(CWnd* parent, ReduceSettings& settings)
    : CBatchDlg(IDD, kControls, settings, parent), m_settings(settings), m_format(settings), m_magnify(settings) {
  TakeOverOnSameFolder(true);
  // The order of these calls must match enum Tab: format 0, size 1.
  AddPage(&m_format);
  AddPage(&m_magnify);
}

CMagnifyDlg::~CMagnifyDlg() = default;

// Does not look at the size mode: a ratio entered before switching to a size is cancelled down
// too. With 50 / 100 entered, the record ends up with 1 / 2.
void CMagnifyDlg::OnAccepted() { ReduceRatio(m_settings.numerator, m_settings.denominator); }
