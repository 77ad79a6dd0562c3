/*
 * Lets the user pick a size or a ratio and a method, then hands the answers to the dispatching
 * Zoom. Zoom(src) fills in the current size as text, runs the dialog and, after OK, passes its
 * seven values on. While the dialog is open, each edit of a size field rewrites the ratio, and
 * each edit of a ratio field rewrites both sizes. Two flags and the enabled state of the fields
 * stop these writes from setting each other off in a circle. OnOK tidies the ratio and stores the
 * two switches, and DestroyWindow reads the remaining values while the controls still exist.
 */
#include "pixora/zoom/PxPictEffectZoomDlg.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "pixora/zoom/PxPictEffectZoom.h"

namespace {

// IDC_BY_SIZE and IDC_BY_RATIO must stay next to each other, because CheckRadioButton treats them
// as the first and last of a range.
enum : UINT {
  IDC_KEEP_ASPECT = 1020,
  IDC_DENOMINATOR = 1021,
  IDC_NUMERATOR = 1022,
  IDC_NUMERATOR_SPIN = 1023,
  IDC_DENOMINATOR_SPIN = 1024,
  IDC_METHOD = 1025,
  IDC_BY_SIZE = 1026,
  IDC_BY_RATIO = 1027,
  IDC_CURRENT_WIDTH = 1028,
  IDC_CURRENT_HEIGHT = 1029,
  IDC_WIDTH = 1030,
  IDC_HEIGHT = 1031,
};

// UDS_AUTOBUDDY ties a spin button to the control just before it, so each spin entry must directly
// follow its edit field in the template. UDS_SETBUDDYINT makes the arrows write the number into
// that field.
constexpr DWORD kSpinStyle = WS_TABSTOP | UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS;

// The order of the combo box entries is the method number itself, since the selected index goes to
// Zoom unchanged. The ratio fields start disabled to match the initial choice of a new size.
const DialogTemplate kZoomDlg = {
    CPxPictEffectZoomDlg::IDD,
    "画像の拡大縮小",
    177,
    229,
    "ＭＳ Ｐゴシック",
    9,
    {
        {IDC_STATIC, WndKind::GroupBox, "現在のサイズ", 7, 7, 163, 30, 0},
        {IDC_STATIC, WndKind::Static, "幅：", 16, 20, 20, 8, 0},
        {IDC_CURRENT_WIDTH, WndKind::Static, "現在の幅", 38, 20, 40, 8, 0},
        {IDC_STATIC, WndKind::Static, "高さ；", 88, 20, 24, 8, 0},
        {IDC_CURRENT_HEIGHT, WndKind::Static, "現在の高さ", 114, 20, 40, 8, 0},
        {IDC_STATIC, WndKind::GroupBox, "新しいサイズ", 7, 42, 163, 128, 0},
        {IDC_BY_SIZE, WndKind::RadioButton, "サイズで指定(&S)", 14, 54, 100, 10, WS_TABSTOP | WS_GROUP},
        {IDC_BY_RATIO, WndKind::RadioButton, "倍率で指定(&R)", 14, 104, 100, 10, 0},
        {IDC_STATIC, WndKind::Static, "幅(&W)：", 26, 70, 34, 8, WS_GROUP},
        {IDC_WIDTH, WndKind::Edit, "", 62, 68, 50, 12, WS_TABSTOP | ES_NUMBER},
        {IDC_STATIC, WndKind::Static, "高さ(&H)：", 26, 86, 34, 8, 0},
        {IDC_HEIGHT, WndKind::Edit, "", 62, 84, 50, 12, WS_TABSTOP | ES_NUMBER},
        {IDC_NUMERATOR, WndKind::Edit, "", 26, 120, 32, 12, WS_TABSTOP | ES_NUMBER | WS_DISABLED},
        {IDC_NUMERATOR_SPIN, WndKind::UpDown, "", 58, 120, 10, 12, kSpinStyle | WS_DISABLED},
        {IDC_STATIC, WndKind::Static, "／", 72, 122, 8, 8, 0},
        {IDC_DENOMINATOR, WndKind::Edit, "", 84, 120, 32, 12, WS_TABSTOP | ES_NUMBER | WS_DISABLED},
        {IDC_DENOMINATOR_SPIN, WndKind::UpDown, "", 116, 120, 10, 12, kSpinStyle | WS_DISABLED},
        {IDC_STATIC, WndKind::Static, "倍", 130, 122, 12, 8, 0},
        {IDC_KEEP_ASPECT, WndKind::CheckBox, "幅と高さの比率を保つ(&A)", 14, 146, 130, 10},
        {IDC_STATIC, WndKind::Static, "補間法(&M)：", 7, 178, 60, 8, 0},
        {IDC_METHOD,
         WndKind::ComboBox,
         "",
         7,
         189,
         163,
         150,
         WS_TABSTOP,
         {"DIrov 最近傍法", "DIrov 線形補間", "DIrov ３次元補間", "整数倍の拡大 零次ホールド法",
          "整数倍の拡大 直線補間法", "整数倍の拡大 ｷｭｰﾋﾞｯｸｺﾝﾎﾞﾘｭｰｼｮﾝ", "整数倍の拡大 B-ｽﾌﾟﾗｲﾝ",
          "整数分の１に縮小 ダウンサンプリング法", "整数分の１に縮小 平均操作法", "有利数倍の拡大 ０次ホールド法",
          "有利数倍の拡大 線形補間法", "有利数倍の拡大 ｷｭｰﾋﾞｯｸｺﾝﾎﾞﾘｭｰｼｮﾝ", "有利数倍の拡大 B-ｽﾌﾟﾗｲﾝ",
          "有利数倍の縮小 平均操作＋利得調節", "有利数倍の縮小 直線補間法", "有利数倍の縮小 零次ホールド＋平均操作法",
          "縮小"}},
        {IDOK, WndKind::PushButton, "実行(&O)", 30, 208, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
        {IDCANCEL, WndKind::PushButton, "中止(&C)", 97, 208, 50, 14},
    }};
PX_REGISTER_RESOURCE(kZoomDlg)

constexpr int kLastMethod = 16;
// These limits are given to the spin buttons; a typed ratio is read by ToInt and not compared with
// them.
constexpr int kSpinLow = 1;
constexpr int kSpinHigh = 50;

// A plain decimal conversion: 0 for a text that is not a number, held
// within int.
int ToInt(const CString& text) {
  errno = 0;
  char* end = nullptr;
  // strtol stops at the first character that is no digit, so "12a" gives 12, and holds an overlong
  // number at the limit of long. The tests below matter where long is wider than int.
  const long value = std::strtol(text.GetString(), &end, 10);
  if (end == text.GetString()) return 0;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

// Takes long long so that a scaled size can be shown before it is held within int.
CString FormatNumber(long long value) {
  CString text;
  text.Format("%lld", value);
  return text;
}

// Reduces a / b by the dialog's shorter list of factors.
void ReduceForDisplay(int& a, int& b) {
  // Both values must be nonzero, or the remainder below divides by zero; WriteRatio sees to that.
  if (a == b) {
    a = b = 1;
    return;
  }
  // References, so the division changes a or b itself whichever is larger: 640 / 320 becomes 2 / 1
  // and 320 / 640 becomes 1 / 2.
  int& larger = a > b ? a : b;
  int& smaller = a > b ? b : a;
  if (larger % smaller == 0) {
    larger /= smaller;
    smaller = 1;
  }
  // 480 / 640 loses the factor 2 five times and 5 once, giving 3 / 4. A common factor above 37
  // stays: 82 / 123 is left as it is.
  for (const int factor : {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37}) {
    while (a % factor == 0 && b % factor == 0) {
      a /= factor;
      b /= factor;
    }
  }
}

}  // namespace

// Width and height have handlers of their own because the changed one leads the other, while both
// ratio fields share one handler that reads them together.
CPxPictEffectZoomDlg::CPxPictEffectZoomDlg(CWnd* parent) : CDialog(IDD, parent) {
  MapClicked(IDC_BY_RATIO, &CPxPictEffectZoomDlg::OnClickByRatio);
  MapClicked(IDC_BY_SIZE, &CPxPictEffectZoomDlg::OnClickBySize);
  MapClicked(IDC_KEEP_ASPECT, &CPxPictEffectZoomDlg::OnClickKeepAspect);
  MapChange(IDC_WIDTH, &CPxPictEffectZoomDlg::OnChangeWidth);
  MapChange(IDC_HEIGHT, &CPxPictEffectZoomDlg::OnChangeHeight);
  MapChange(IDC_NUMERATOR, &CPxPictEffectZoomDlg::OnChangeRatio);
  MapChange(IDC_DENOMINATOR, &CPxPictEffectZoomDlg::OnChangeRatio);
}

CPxPictEffectZoomDlg::~CPxPictEffectZoomDlg() = default;

// Just the two labels with the current size are exchanged here; the editable fields are written
// and read by hand.
void CPxPictEffectZoomDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, IDC_CURRENT_WIDTH, m_strCurrentWidth);
  DDX_Text(dx, IDC_CURRENT_HEIGHT, m_strCurrentHeight);
}

BOOL CPxPictEffectZoomDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetDlgItemText(IDC_WIDTH, m_strCurrentWidth);
  SetDlgItemText(IDC_HEIGHT, m_strCurrentHeight);
  // The ratio fields are still disabled at this point, so a change notification from these writes
  // ends in OnChangeRatio without touching the sizes.
  SetDlgItemText(IDC_NUMERATOR, "1");
  SetDlgItemText(IDC_DENOMINATOR, "1");
  GetDlgItemAs<CSpinButtonCtrl>(IDC_NUMERATOR_SPIN)->SetRange(kSpinLow, kSpinHigh);
  GetDlgItemAs<CSpinButtonCtrl>(IDC_DENOMINATOR_SPIN)->SetRange(kSpinLow, kSpinHigh);

  CheckRadioButton(IDC_BY_SIZE, IDC_BY_RATIO, IDC_BY_SIZE);
  EnableRatioFields(FALSE);
  GetDlgItem(IDC_WIDTH)->EnableWindow(TRUE);
  GetDlgItem(IDC_HEIGHT)->EnableWindow(TRUE);
  GetDlgItem(IDC_KEEP_ASPECT)->EnableWindow(TRUE);
  CheckDlgButton(IDC_KEEP_ASPECT, 0);

  GetDlgItemAs<CComboBox>(IDC_METHOD)->SetCurSel(kLastMethod);
  return TRUE;
}

// OnChangeRatio tests whether the numerator field is enabled, so this also switches whether ratio
// edits drive the sizes.
void CPxPictEffectZoomDlg::EnableRatioFields(BOOL enable) {
  for (const UINT id : {IDC_NUMERATOR, IDC_NUMERATOR_SPIN, IDC_DENOMINATOR, IDC_DENOMINATOR_SPIN}) {
    GetDlgItem(id)->EnableWindow(enable);
  }
}

// A zero on either side, as from an empty field, leaves the ratio fields unchanged.
void CPxPictEffectZoomDlg::WriteRatio(int a, int b) {
  if (a == 0 || b == 0) return;
  ReduceForDisplay(a, b);
  m_ignoreRatioChange = true;
  SetDlgItemText(IDC_NUMERATOR, FormatNumber(a));
  // Set a second time because the notification of the first write has already cleared it in
  // OnChangeRatio.
  m_ignoreRatioChange = true;
  SetDlgItemText(IDC_DENOMINATOR, FormatNumber(b));
  // A field that took no notice of its change leaves no flag behind.
  m_ignoreRatioChange = false;
}

void CPxPictEffectZoomDlg::SizeChanged(UINT changedId, UINT otherId, const CString& changedCurrent,
                                       const CString& otherCurrent) {
  // In ratio mode the size fields are disabled, so what SizeFromRatio writes into them does not
  // come back as a new ratio.
  if (!GetDlgItem(changedId)->IsWindowEnabled()) return;
  const int value = ToInt(GetDlgItemText(changedId));
  const int current = ToInt(changedCurrent);
  const int other = ToInt(otherCurrent);
  if (current == 0 || other == 0) return;
  // Without kept proportions the ratio describes just the side that was changed last.
  if (!IsDlgButtonChecked(IDC_KEEP_ASPECT)) {
    WriteRatio(value, current);
    return;
  }
  // The write to the other field below re-enters this method through that field's handler; the
  // flag ends the nested call before it writes back.
  if (m_ignoreSizeChange) {
    m_ignoreSizeChange = false;
    return;
  }
  m_ignoreSizeChange = true;
  // With a current size of 640 x 480, a width of 320 gives 320 / 640 * 480 = 240, and the ratio
  // then becomes 1 / 2. Fractions are cut off. An empty field counts as 0 and sets the other to 0.
  SetDlgItemText(otherId, FormatNumber(static_cast<long long>(static_cast<double>(value) / current * other)));
  m_ignoreSizeChange = false;
  WriteRatio(value, current);
}

void CPxPictEffectZoomDlg::OnChangeWidth() {
  SizeChanged(IDC_WIDTH, IDC_HEIGHT, m_strCurrentWidth, m_strCurrentHeight);
}

void CPxPictEffectZoomDlg::OnChangeHeight() {
  SizeChanged(IDC_HEIGHT, IDC_WIDTH, m_strCurrentHeight, m_strCurrentWidth);
}

void CPxPictEffectZoomDlg::OnChangeRatio() {
  if (m_ignoreRatioChange) {
    m_ignoreRatioChange = false;
    return;
  }
  if (!GetDlgItem(IDC_NUMERATOR)->IsWindowEnabled()) return;
  SizeFromRatio();
}

void CPxPictEffectZoomDlg::SizeFromRatio() {
  const long long n = ToInt(GetDlgItemText(IDC_NUMERATOR));
  const long long d = ToInt(GetDlgItemText(IDC_DENOMINATOR));
  // While a ratio field is empty or zero, the current size is shown, which also avoids the
  // division by zero below.
  if (n == 0 || d == 0) {
    SetDlgItemText(IDC_WIDTH, m_strCurrentWidth);
    SetDlgItemText(IDC_HEIGHT, m_strCurrentHeight);
    return;
  }
  // Multiplied in long long before dividing, with the fraction cut off: 2 / 3 of 100 gives 66, the
  // target size the ratio methods expect.
  SetDlgItemText(IDC_WIDTH, FormatNumber(n * ToInt(m_strCurrentWidth) / d));
  SetDlgItemText(IDC_HEIGHT, FormatNumber(n * ToInt(m_strCurrentHeight) / d));
}

void CPxPictEffectZoomDlg::OnClickByRatio() {
  if (IsDlgButtonChecked(IDC_BY_SIZE)) return;
  EnableRatioFields(TRUE);
  // Must come before SizeFromRatio, whose writes SizeChanged ignores only while these fields are
  // disabled.
  GetDlgItem(IDC_WIDTH)->EnableWindow(FALSE);
  GetDlgItem(IDC_HEIGHT)->EnableWindow(FALSE);
  // One ratio scales both sides, so the box is ticked and locked.
  CheckDlgButton(IDC_KEEP_ASPECT, 1);
  GetDlgItem(IDC_KEEP_ASPECT)->EnableWindow(FALSE);
  SizeFromRatio();
}

// The sizes worked out from the ratio stay in the fields as a starting point, and the tick for
// kept proportions stays too.
void CPxPictEffectZoomDlg::OnClickBySize() {
  if (!IsDlgButtonChecked(IDC_BY_SIZE)) return;
  EnableRatioFields(FALSE);
  GetDlgItem(IDC_WIDTH)->EnableWindow(TRUE);
  GetDlgItem(IDC_HEIGHT)->EnableWindow(TRUE);
  GetDlgItem(IDC_KEEP_ASPECT)->EnableWindow(TRUE);
}

// The width leads: with a current size of 640 x 480 and 320 x 100 entered, ticking the box turns
// the height into 240.
void CPxPictEffectZoomDlg::OnClickKeepAspect() {
  if (IsDlgButtonChecked(IDC_KEEP_ASPECT)) OnChangeWidth();
}

void CPxPictEffectZoomDlg::OnOK() {
  // Reduces a typed ratio such as 4 / 6 to 2 / 3 before DestroyWindow reads the fields.
  WriteRatio(ToInt(GetDlgItemText(IDC_NUMERATOR)), ToInt(GetDlgItemText(IDC_DENOMINATOR)));
  m_bySize = IsDlgButtonChecked(IDC_BY_SIZE) ? 1 : 0;
  m_keepAspect = IsDlgButtonChecked(IDC_KEEP_ASPECT) ? 1 : 0;
  CDialog::OnOK();
}

BOOL CPxPictEffectZoomDlg::DestroyWindow() {
  // The texts must be fetched before the base class destroys the controls. Without a window the
  // members keep their earlier values.
  if (IsWindowCreated()) {
    m_numerator = ToInt(GetDlgItemText(IDC_NUMERATOR));
    m_denominator = ToInt(GetDlgItemText(IDC_DENOMINATOR));
    m_width = ToInt(GetDlgItemText(IDC_WIDTH));
    m_height = ToInt(GetDlgItemText(IDC_HEIGHT));
    CComboBox* methods = GetDlgItemAs<CComboBox>(IDC_METHOD);
    // A negative index means that nothing is selected; the text is then left empty.
    m_method = methods->GetCurSel();
    m_methodText = m_method >= 0 ? methods->GetItemText(m_method) : CString();
  }
  return CDialog::DestroyWindow();
}

CPxPict* CPxPictEffectZoom::Zoom(const CPxPict* src) {
  InPictCheck(src);
  CPxPictEffectZoomDlg dialog;
  // m_width and m_height are read after InPictCheck, which has to come first for them to describe
  // src.
  dialog.m_strCurrentWidth.Format("%d", m_width);
  dialog.m_strCurrentHeight.Format("%d", m_height);
  if (dialog.DoModal() != IDOK) return nullptr;
  return Zoom(src, dialog.m_width, dialog.m_height, dialog.m_numerator, dialog.m_denominator, dialog.m_method,
              dialog.m_bySize, dialog.m_keepAspect);
}
