/*
 * Lets the user pick one of two layouts for writing a 16-colour PCX picture. The choice starts
 * from the PCX coder's static member and returns there on OK, so it is preset when the dialog next
 * opens; cancelling leaves it unchanged.
 */
#include "pixora/coders/PxPcxSaveDlg.h"

#include "pixora/coders/PxPictCoderPcx.h"

namespace {
const DialogTemplate kPcxSaveDlg = {
    CPxPictCoderPcxSaveDlg::IDD,
    "PCX 16色画像 オプション",
    170,
    84,
    "ＭＳ Ｐゴシック",
    9,
    {
        {CPxPictCoderPcxSaveDlg::kIdSimple, WndKind::RadioButton, "Simple Pixel フォーマット\n(4 Planes, 1 Bits/Pixel)",
         14, 8, 140, 20, WS_TABSTOP | WS_GROUP},
        {CPxPictCoderPcxSaveDlg::kIdPacked, WndKind::RadioButton, "Packed Pixel フォーマット\n(1 Planes, 4 Bits/Pixel)",
         14, 34, 140, 20},
        {IDOK, WndKind::PushButton, "OK", 30, 62, 50, 14, WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON},
        {IDCANCEL, WndKind::PushButton, "ｷｬﾝｾﾙ", 90, 62, 50, 14},
    }};
PX_REGISTER_RESOURCE(kPcxSaveDlg)
}  // namespace

CPxPictCoderPcxSaveDlg::CPxPictCoderPcxSaveDlg(CWnd* parent)
    : CDialog(IDD, parent),
      m_choice(CPxPictCoderPcx::m_nSaveLayout == CPxPictCoderPcx::LayoutSimple ? 0 : 1) {}

// The exchange is given the group's first button and counts from there, so swapping the two
// buttons in the template would swap the layouts.
void CPxPictCoderPcxSaveDlg::DoDataExchange(CDataExchange* dx) { DDX_Radio(dx, kIdSimple, m_choice); }

void CPxPictCoderPcxSaveDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  CPxPictCoderPcx::m_nSaveLayout = m_choice == 0 ? CPxPictCoderPcx::LayoutSimple : CPxPictCoderPcx::LayoutPacked;
  EndDialog(IDOK);
}
