/*
 * Lays out and runs the two dialogs that ask how headerless pixel data is arranged, one for
 * opening and one for saving. Each constructor copies the coder's static settings into members,
 * DoDataExchange moves the members to and from the controls, and OnOK copies them back to the
 * statics once the exchange succeeds. Opening and saving use separate statics, so a choice in one
 * dialog does not change the other. In both, the channel choice decides whether the arrangement
 * buttons are enabled.
 */
#include "pixora/coders/PxRawDlg.h"

#include "pixora/coders/PxPictCoderRaw.h"

namespace {
using Open = CPxPictCoderRawOpenDlg;
using Save = CPxPictCoderRawSaveDlg;

// Radio buttons are listed in the order of their values: gray 0, RGB 1,
// BGR 2, CMY 3, CMYK 4 (the last two not offered).
const DialogTemplate kRawOpenDlg = {
    Open::IDD,
    "Raw オプション",
    250,
    176,
    "ＭＳ Ｐゴシック",
    9,
    {
        {IDC_STATIC, WndKind::GroupBox, "画像サイズ（ピクセル）", 7, 7, 236, 30, 0},
        {IDC_STATIC, WndKind::Static, "幅(&W)：", 14, 20, 30, 10, 0},
        {Open::kIdWidth, WndKind::Edit, "", 46, 18, 40, 12},
        {IDC_STATIC, WndKind::Static, "高さ(&H)：", 104, 20, 34, 10, 0},
        {Open::kIdHeight, WndKind::Edit, "", 140, 18, 40, 12},
        {IDC_STATIC, WndKind::GroupBox, "カラーチャンネル", 7, 42, 90, 86, 0},
        {Open::kIdGray, WndKind::RadioButton, "グレートスケール(&G)", 14, 54, 78, 10, WS_TABSTOP | WS_GROUP},
        {Open::kIdRgb, WndKind::RadioButton, "RGB(&R)", 14, 68, 78, 10},
        {Open::kIdBgr, WndKind::RadioButton, "BGR(&B)", 14, 82, 78, 10},
        {Open::kIdCmy, WndKind::RadioButton, "CMY(&C)", 14, 96, 78, 10, WS_TABSTOP | WS_DISABLED},
        {Open::kIdCmyk, WndKind::RadioButton, "CMYK(&K)", 14, 110, 78, 10, WS_TABSTOP | WS_DISABLED},
        {IDC_STATIC, WndKind::GroupBox, "ピクセルの配置", 103, 42, 140, 86, WS_GROUP},
        {Open::kIdPlanar, WndKind::RadioButton, "プレーナ(&P) (RR.. GG.. BB..)", 110, 54, 128, 10,
         WS_TABSTOP | WS_GROUP},
        {Open::kIdInterleaved, WndKind::RadioButton, "インタリーブ(&I) (RGB RGB ...)", 110, 68, 128, 10},
        {Open::kIdUpsideDown, WndKind::CheckBox, "上下反転(&F)", 110, 92, 80, 10, WS_TABSTOP | WS_GROUP},
        {IDC_STATIC, WndKind::Static, "ファイルヘッダのサイズ（バイト）：", 14, 136, 130, 10, 0},
        {Open::kIdHeaderSize, WndKind::Edit, "", 146, 134, 40, 12},
        {IDOK, WndKind::PushButton, "OK", 65, 154, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
        {IDCANCEL, WndKind::PushButton, "ｷｬﾝｾﾙ", 135, 154, 50, 14},
    }};
PX_REGISTER_RESOURCE(kRawOpenDlg)

const DialogTemplate kRawSaveDlg = {
    Save::IDD,
    "Raw 保存オプション",
    250,
    120,
    "ＭＳ Ｐゴシック",
    9,
    {
        {IDC_STATIC, WndKind::GroupBox, "カラーチャンネル", 7, 7, 90, 86, 0},
        {Save::kIdGray, WndKind::RadioButton, "グレートスケール(&G)", 14, 19, 78, 10, WS_TABSTOP | WS_GROUP},
        {Save::kIdRgb, WndKind::RadioButton, "RGB(&R)", 14, 33, 78, 10},
        {Save::kIdBgr, WndKind::RadioButton, "BGR(&B)", 14, 47, 78, 10},
        {Save::kIdCmy, WndKind::RadioButton, "CMY(&C)", 14, 61, 78, 10, WS_TABSTOP | WS_DISABLED},
        {Save::kIdCmyk, WndKind::RadioButton, "CMYK(&K)", 14, 75, 78, 10, WS_TABSTOP | WS_DISABLED},
        {IDC_STATIC, WndKind::GroupBox, "ピクセルの配置", 103, 7, 140, 86, WS_GROUP},
        {Save::kIdPlanar, WndKind::RadioButton, "プレーナ(&P) (RR.. GG.. BB..)", 110, 19, 128, 10,
         WS_TABSTOP | WS_GROUP},
        {Save::kIdInterleaved, WndKind::RadioButton, "インタリーブ(&I) (RGB RGB ...)", 110, 33, 128, 10},
        {Save::kIdUpsideDown, WndKind::CheckBox, "上下反転(&F)", 110, 57, 80, 10, WS_TABSTOP | WS_GROUP},
        {IDOK, WndKind::PushButton, "OK", 65, 100, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
        {IDCANCEL, WndKind::PushButton, "ｷｬﾝｾﾙ", 135, 100, 50, 14},
    }};
PX_REGISTER_RESOURCE(kRawSaveDlg)
}  // namespace

// ---------------------------------------------------------------------------
// Open

CPxPictCoderRawOpenDlg::CPxPictCoderRawOpenDlg(const CString& title, CWnd* parent)
    : CDialog(IDD, parent),
      m_title(title),
      m_width(CPxPictCoderRaw::m_nOpenWidth),
      m_height(CPxPictCoderRaw::m_nOpenHeight),
      m_channelType(CPxPictCoderRaw::m_nOpenChannelType),
      m_arrangement(CPxPictCoderRaw::m_nOpenArrangement),
      m_upsideDown(CPxPictCoderRaw::m_bOpenUpsideDown ? 1 : 0),
      m_headerSize(CPxPictCoderRaw::m_nOpenHeaderSize) {
  // RGB and BGR share a handler because the arrangement matters equally to both. CMY and CMYK need
  // none, since the template disables them and they cannot be clicked.
  MapClicked(kIdGray, &CPxPictCoderRawOpenDlg::OnClickGray);
  MapClicked(kIdRgb, &CPxPictCoderRawOpenDlg::OnClickColor);
  MapClicked(kIdBgr, &CPxPictCoderRawOpenDlg::OnClickColor);
}

BOOL CPxPictCoderRawOpenDlg::OnInitDialog() {
  // The base call goes first because, as in MFC, it fills the controls from the members through
  // DoDataExchange.
  CDialog::OnInitDialog();
  SetWindowText(m_title);
  // The click handlers run only on a click, so the starting state has to be set here. With a
  // stored channel type of 0 (gray) the dialog opens with both arrangement buttons disabled.
  EnableArrangement(m_channelType != CPxPictCoderRaw::ChannelGray);
  return TRUE;
}

// Runs in both directions, filling the controls or reading them. Each range check directly follows
// the transfer of its own field, so that it tests the value just read and a refusal points at that
// field. A width of 0 or 10000 is refused, while a header size of 0 is valid and means the pixels
// start at the first byte.
void CPxPictCoderRawOpenDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kIdWidth, m_width);
  DDV_MinMaxInt(dx, m_width, 1, 9999);
  DDX_Text(dx, kIdHeight, m_height);
  DDV_MinMaxInt(dx, m_height, 1, 9999);
  // The value is the button's position in the template's group, not its id: BGR has id 5023 but is
  // third in the group, so it gives 2. Reordering the template entries, or adding WS_GROUP to one
  // in the middle, would change the stored numbers.
  DDX_Radio(dx, kIdGray, m_channelType);
  // Planar gives 0 and interleaved 1. The check box after them carries WS_GROUP, which ends this
  // group.
  DDX_Radio(dx, kIdPlanar, m_arrangement);
  DDX_Check(dx, kIdUpsideDown, m_upsideDown);
  DDX_Text(dx, kIdHeaderSize, m_headerSize);
  DDV_MinMaxInt(dx, m_headerSize, 0, 9999);
}

// With a single channel, planar and interleaved describe the same byte order, so the choice has no
// effect.
void CPxPictCoderRawOpenDlg::OnClickGray() { EnableArrangement(FALSE); }

void CPxPictCoderRawOpenDlg::OnClickColor() { EnableArrangement(TRUE); }

// Disabling leaves the checked button as it is, so switching from RGB to gray and back brings the
// earlier arrangement back.
void CPxPictCoderRawOpenDlg::EnableArrangement(BOOL enable) {
  GetDlgItem(kIdPlanar)->EnableWindow(enable);
  GetDlgItem(kIdInterleaved)->EnableWindow(enable);
}

void CPxPictCoderRawOpenDlg::OnOK() {
  // When a field fails to parse or is out of range, the dialog stays open and none of the statics
  // has been touched, so the settings change together or not at all.
  if (!UpdateData(TRUE)) return;
  CPxPictCoderRaw::m_nOpenWidth = m_width;
  CPxPictCoderRaw::m_nOpenHeight = m_height;
  CPxPictCoderRaw::m_nOpenChannelType = m_channelType;
  CPxPictCoderRaw::m_nOpenArrangement = m_arrangement;
  // The check box is exchanged as an int, and the static takes only TRUE or FALSE.
  CPxPictCoderRaw::m_bOpenUpsideDown = m_upsideDown ? TRUE : FALSE;
  CPxPictCoderRaw::m_nOpenHeaderSize = m_headerSize;
  EndDialog(IDOK);
}

// ---------------------------------------------------------------------------
// Save

CPxPictCoderRawSaveDlg::CPxPictCoderRawSaveDlg(const CString& title, CWnd* parent)
    : CDialog(IDD, parent),
      m_title(title),
      m_channelType(CPxPictCoderRaw::m_nSaveChannelType),
      m_arrangement(CPxPictCoderRaw::m_nSaveArrangement),
      m_upsideDown(CPxPictCoderRaw::m_bSaveUpsideDown ? 1 : 0) {
  MapClicked(kIdGray, &CPxPictCoderRawSaveDlg::OnClickGray);
  MapClicked(kIdRgb, &CPxPictCoderRawSaveDlg::OnClickColor);
  MapClicked(kIdBgr, &CPxPictCoderRawSaveDlg::OnClickColor);
}

BOOL CPxPictCoderRawSaveDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(m_title);
  // As in the open dialog, the stored channel type sets the first state of the arrangement
  // buttons.
  EnableArrangement(m_channelType != CPxPictCoderRaw::ChannelGray);
  return TRUE;
}

// There are no size or header fields here, so no range checks are needed. The radio positions
// carry the same numbers as in the open dialog, for example 1 for RGB.
void CPxPictCoderRawSaveDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Radio(dx, kIdGray, m_channelType);
  DDX_Radio(dx, kIdPlanar, m_arrangement);
  DDX_Check(dx, kIdUpsideDown, m_upsideDown);
}

void CPxPictCoderRawSaveDlg::OnClickGray() { EnableArrangement(FALSE); }

void CPxPictCoderRawSaveDlg::OnClickColor() { EnableArrangement(TRUE); }

void CPxPictCoderRawSaveDlg::EnableArrangement(BOOL enable) {
  GetDlgItem(kIdPlanar)->EnableWindow(enable);
  GetDlgItem(kIdInterleaved)->EnableWindow(enable);
}

void CPxPictCoderRawSaveDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  // These statics are the save set, and a cancelled dialog leaves them as they were.
  CPxPictCoderRaw::m_nSaveChannelType = m_channelType;
  CPxPictCoderRaw::m_nSaveArrangement = m_arrangement;
  CPxPictCoderRaw::m_bSaveUpsideDown = m_upsideDown ? TRUE : FALSE;
  EndDialog(IDOK);
}
