/*
 * Runs the PNM save dialog: the constructor copies the coder's static encode mode into a member,
 * the radio pair shows and edits that copy, and OK writes it back.
 */
#include "pixora/coders/PxPnmSaveDlg.h"

#include "pixora/coders/PxPictCoderPnm.h"

namespace {
const DialogTemplate kPnmSaveDlg = {
    CPxPictCoderPnmSaveDlg::IDD,
    "PNM 保存オプション",
    150,
    82,
    "ＭＳ Ｐゴシック",
    9,
    {
        {IDC_STATIC, WndKind::Static, "エンコードモードを選択して下さい。", 10, 8, 130, 10, 0},
        {CPxPictCoderPnmSaveDlg::kIdAscii, WndKind::RadioButton, "アスキーエンコード", 20, 24, 110, 10,
         WS_TABSTOP | WS_GROUP},
        {CPxPictCoderPnmSaveDlg::kIdBinary, WndKind::RadioButton, "バイナリエンコード", 20, 38, 110, 10},
        {IDOK, WndKind::PushButton, "OK", 20, 60, 50, 14, WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON},
        {IDCANCEL, WndKind::PushButton, "ｷｬﾝｾﾙ", 80, 60, 50, 14},
    }};
PX_REGISTER_RESOURCE(kPnmSaveDlg)
}  // namespace

CPxPictCoderPnmSaveDlg::CPxPictCoderPnmSaveDlg(CWnd* parent)
    : CDialog(IDD, parent), m_mode(CPxPictCoderPnm::m_nEncodeMode) {}

// The result is the position within the radio group that starts at kIdAscii: 0 for ASCII, 1 for
// binary.
void CPxPictCoderPnmSaveDlg::DoDataExchange(CDataExchange* dx) { DDX_Radio(dx, kIdAscii, m_mode); }

void CPxPictCoderPnmSaveDlg::OnOK() {
  // A failed exchange keeps the dialog open and the static mode unchanged.
  if (!UpdateData(TRUE)) return;
  CPxPictCoderPnm::m_nEncodeMode = m_mode;
  EndDialog(IDOK);
}
