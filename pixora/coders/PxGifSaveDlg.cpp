/*
 * Shows the GIF save options and carries the caller's choices through the dialog. The constructor
 * copies the options into members, the data exchange moves these to and from the controls, and
 * only OK writes them back through the reference, so cancelling leaves the caller's options as
 * they were. The index field and its spin control are usable only while the transparency box is
 * ticked. The options object must outlive the dialog.
 */
#include "pixora/coders/PxGifSaveDlg.h"

namespace {
const DialogTemplate kGifSaveDlg = {
    CPxPictCoderGifSaveDlg::IDD,
    "GIF 保存オプション",
    160,
    110,
    "ＭＳ Ｐゴシック",
    9,
    {
        {CPxPictCoderGifSaveDlg::kIdInterlace, WndKind::CheckBox, "インタレース(&I)", 12, 8, 120, 10},
        {IDC_STATIC, WndKind::GroupBox, "透明色", 7, 24, 146, 56, 0},
        {CPxPictCoderGifSaveDlg::kIdTransparent, WndKind::CheckBox, "透明色を設定する(&T)", 14, 38, 120, 10},
        {IDC_STATIC, WndKind::Static, "透明色インデックス", 14, 58, 70, 10, 0},
        {CPxPictCoderGifSaveDlg::kIdIndex, WndKind::Edit, "", 88, 56, 40, 12, WS_TABSTOP | WS_DISABLED},
        {CPxPictCoderGifSaveDlg::kIdIndexSpin, WndKind::UpDown, "", 128, 56, 10, 12,
         WS_DISABLED | UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS},
        {IDOK, WndKind::PushButton, "OK", 24, 88, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
        {IDCANCEL, WndKind::PushButton, "ｷｬﾝｾﾙ", 86, 88, 50, 14},
    }};
PX_REGISTER_RESOURCE(kGifSaveDlg)
}  // namespace

CPxPictCoderGifSaveDlg::CPxPictCoderGifSaveDlg(PxGifSaveOptions& options, int bitCount, CWnd* parent)
    : CDialog(IDD, parent),
      m_options(options),
      m_bitCount(bitCount),
      m_interlace(options.interlace ? 1 : 0),
      m_transparent(options.transparent ? 1 : 0),
      m_index(options.transparentIndex) {
  MapClicked(kIdTransparent, &CPxPictCoderGifSaveDlg::OnClickTransparent);
}

BOOL CPxPictCoderGifSaveDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (CSpinButtonCtrl* spin = GetDlgItemAs<CSpinButtonCtrl>(kIdIndexSpin)) {
    // The highest index is 2^bitCount - 1: 4 bits give 0 to 15, 8 bits give 0 to 255.
    spin->SetRange(0, (1 << m_bitCount) - 1);
    spin->SetPos(m_index);
  }
  // The index controls start disabled; a choice kept from an earlier save
  // that turned transparency on shows them enabled.
  EnableIndex(m_transparent);
  return TRUE;
}

void CPxPictCoderGifSaveDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Check(dx, kIdInterlace, m_interlace);
  DDX_Check(dx, kIdTransparent, m_transparent);
  DDX_Text(dx, kIdIndex, m_index);
  DDV_MinMaxInt(dx, m_index, 0, 255);
}

void CPxPictCoderGifSaveDlg::OnClickTransparent() {
  // Brings the box's new state into m_transparent, which the next line then follows.
  UpdateData(TRUE);
  EnableIndex(m_transparent);
}

void CPxPictCoderGifSaveDlg::EnableIndex(BOOL enable) {
  GetDlgItem(kIdIndex)->EnableWindow(enable);
  GetDlgItem(kIdIndexSpin)->EnableWindow(enable);
}

void CPxPictCoderGifSaveDlg::OnOK() {
  // When a field is rejected the dialog stays open and the options are not touched; they are
  // written only after the whole exchange has succeeded.
  if (!UpdateData(TRUE)) return;
  m_options.interlace = m_interlace ? TRUE : FALSE;
  m_options.transparent = m_transparent ? TRUE : FALSE;
  m_options.transparentIndex = m_index;
  EndDialog(IDOK);
}
