/*
 * Describes the about box as a dialog template registered as a resource, which the constructor
 * selects by passing IDD to the base class. The icon is the one owner-drawn item, so its painting
 * falls to OnDrawItem.
 */
#include "glimmerdex/desktop/AboutDlg.h"

#include "glimmerdex/desktop/GxPictures.h"
#include "platform/ui/Dc.h"

namespace {
const DialogTemplate kAboutDlg = {
    CAboutDlg::IDD,
    "Glimmerdexのﾊﾞｰｼﾞｮﾝ情報",
    235,
    57,
    "ＭＳ Ｐゴシック",
    9,
    {
        {CAboutDlg::kIdIcon, WndKind::OwnerDraw, "", 11, 17, 21, 21, 0},
        {IDC_STATIC, WndKind::Static, "Glimmerdex Version 0.91", 40, 10, 119, 8, SS_NOPREFIX},
        {IDOK, WndKind::PushButton, "OK", 178, 7, 50, 14, WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON},
    }};
PX_REGISTER_RESOURCE(kAboutDlg)
}  // namespace

CAboutDlg::CAboutDlg(CWnd* parent) : CDialog(IDD, parent) {}

CAboutDlg::~CAboutDlg() = default;

// The icon sits in the middle of its frame.
void CAboutDlg::OnDrawItem(UINT id, CDC* dc, const CRect& rect) {
  if (id != kIdIcon || !dc) return;
  // Half the spare room goes on each side: in a frame 8 pixels wider than the icon, it starts 4
  // in.
  DrawGxProgramIcon(*dc, rect.left + (rect.Width() - kGxIconSize) / 2, rect.top + (rect.Height() - kGxIconSize) / 2);
}
