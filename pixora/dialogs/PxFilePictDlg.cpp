/*
 * Adds a preview panel to the file dialog and keeps it in step with the selected file. A change of
 * selection or a tick of the check box leads to OnFileNameChange, which reads the file into the
 * static m_Image, asks for a redraw of the frame and fills or clears the four texts. OnDrawItem
 * then paints from m_Image, so an empty image stands for "nothing to show" throughout.
 */
#include "pixora/dialogs/PxFilePictDlg.h"

#include "platform/files/FileSystem.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Dialog.h"

namespace {
using Dlg = CPxFilePictDlg;

// The panel beside the file list: the preview frame, the four texts under
// it and the check box at the bottom.
const DialogTemplate kFilePictPanel = {
    Dlg::IDD,
    "",
    124,
    172,
    "ＭＳ Ｐゴシック",
    9,
    {
        {Dlg::kIdPreview, WndKind::OwnerDraw, "", 7, 7, 110, 92, 0},
        {Dlg::kIdWidth, WndKind::Static, "", 7, 105, 110, 10, SS_LEFTNOWORDWRAP | SS_NOPREFIX},
        {Dlg::kIdHeight, WndKind::Static, "", 7, 117, 110, 10, SS_LEFTNOWORDWRAP | SS_NOPREFIX},
        {Dlg::kIdColors, WndKind::Static, "", 7, 129, 110, 10, SS_LEFTNOWORDWRAP | SS_NOPREFIX},
        {Dlg::kIdSize, WndKind::Static, "", 7, 141, 110, 10, SS_LEFTNOWORDWRAP | SS_NOPREFIX},
        {Dlg::kIdShowPreview, WndKind::CheckBox, "プレビューを表示する(&V)", 7, 156, 110, 10},
    }};
PX_REGISTER_RESOURCE(kFilePictPanel)

constexpr unsigned long kAddedFlags = OFN_ENABLEHOOK | OFN_ENABLETEMPLATE;

// Bit counts without a case, 32 among them, leave the line blank.
const char* ColorsText(int bitCount) {
  switch (bitCount) {
    case 1:
      return "Colors: 2";
    case 4:
      return "Colors: 16";
    case 8:
      return "Colors: 256";
    case 16:
      return "Colors: 65,536";
    case 24:
      return "Colors: 16 millions";
    default:
      return "";
  }
}
}  // namespace

int CPxFilePictDlg::m_bShowPreview = 1;
CPxImage CPxFilePictDlg::m_Image;

PX_IMPLEMENT_RUNTIME_CLASS(CPxFilePictDlg)

CPxFilePictDlg::CPxFilePictDlg(int open, const char* defExt, const char* fileName, unsigned long flags,
                               const char* filter, CWnd* parent)
    : CPxFileDlg(open, defExt, fileName, flags, filter, parent) {
  // OR-ed in, so that the flags already in m_ofn stay set.
  m_ofn.Flags |= kAddedFlags;
  m_ofn.nTemplateId = IDD;
  MapClicked(kIdShowPreview, &CPxFilePictDlg::OnClickShowPreview);
}

CPxFilePictDlg::~CPxFilePictDlg() = default;

CRect CPxFilePictDlg::PreviewRect(const CRect& frame, CSize picture) {
  const int w = picture.cx;
  const int h = picture.cy;
  // An empty picture gives an empty rectangle, and the divisions below never meet a zero.
  if (w <= 0 || h <= 0) return CRect();
  if (h >= w) {
    const int drawn = static_cast<int>(static_cast<double>(frame.Height()) * w / h);
    const int left = frame.left + (frame.Width() - drawn) / 2;
    return CRect(left, frame.top, left + drawn, frame.bottom);
  }
  // In a frame of 110 by 92 at 0, 0, a picture of 400 by 200 is drawn 110 * 200 / 400 = 55 high
  // from top (92 - 55) / 2 = 18. The product is taken as a double, so large sizes cannot overflow
  // an int.
  const int drawn = static_cast<int>(static_cast<double>(frame.Width()) * h / w);
  const int top = frame.top + (frame.Height() - drawn) / 2;
  return CRect(frame.left, top, frame.right, top + drawn);
}

void CPxFilePictDlg::OnInitDone() {
  m_Image.Empty();
  CheckDlgButton(kIdShowPreview, m_bShowPreview ? BST_CHECKED : BST_UNCHECKED);
}

void CPxFilePictDlg::OnFileNameChange() {
  // Nothing is redrawn here: the panel starts blank, and OnClickShowPreview clears it when the box
  // is unticked.
  if (IsDlgButtonChecked(kIdShowPreview) != BST_CHECKED) {
    m_Image.Empty();
    return;
  }
  const CString path = GetCurrentSelection();
  // A read that fails has shown its message; what it left half read is
  // not shown as the picture.
  if (!CPxImage::CanRead(path) || !m_Image.ReadFile(path)) m_Image.Empty();
  // Redrawn after a failed read too, so that the previous picture does not stay in the frame.
  if (CWnd* frame = GetDlgItem(kIdPreview)) frame->Invalidate();
  if (m_Image.IsEmpty()) {
    EmptyInfo();
  } else {
    ShowPictureInfo();
  }
}

BOOL CPxFilePictDlg::OnFileNameOK() {
  // m_Image is static and would hold its pixels after the dialog has closed.
  m_Image.Empty();
  return TRUE;
}

void CPxFilePictDlg::OnClickShowPreview() {
  m_bShowPreview = IsDlgButtonChecked(kIdShowPreview) == BST_CHECKED ? 1 : 0;
  if (m_bShowPreview) {
    // Ticking the box acts like a new selection: the current file is read at once.
    OnFileNameChange();
    return;
  }
  m_Image.Empty();
  if (CWnd* frame = GetDlgItem(kIdPreview)) frame->Invalidate();
  EmptyInfo();
}

void CPxFilePictDlg::OnDrawItem(UINT id, CDC* dc, const CRect& rect) {
  if (id != kIdPreview || m_Image.IsEmpty()) return;
  const CRect target = PreviewRect(rect, m_Image.GetSize());
  // A very narrow picture can round to a width of 0: 1 by 1000 in a frame 92 high gives 92 * 1 /
  // 1000 = 0, and nothing is drawn.
  if (target.IsRectEmpty()) return;
  m_Image.StrechDraw(dc, target.left, target.top, target.Width(), target.Height(), 0, 0);
}

void CPxFilePictDlg::ShowPictureInfo() {
  const CSize size = m_Image.GetSize();
  CString text;
  text.Format("Width: %d pixels", size.cx);
  SetDlgItemText(kIdWidth, text);
  text.Format("Height: %d pixels", size.cy);
  SetDlgItemText(kIdHeight, text);
  SetDlgItemText(kIdColors, ColorsText(m_Image.GetBitCount()));
  CFileStatus status;
  if (GetFileStatus(GetCurrentSelection(), status)) {
    // Whole units of 1024 bytes, rounded down: 1536 bytes show as 1, and a file under 1024 bytes
    // as 0.
    text.Format("Size: %ld Kb", static_cast<long>(status.m_size / 1024));
  } else {
    text.Empty();
  }
  SetDlgItemText(kIdSize, text);
}

void CPxFilePictDlg::EmptyInfo() {
  for (UINT id : {kIdWidth, kIdHeight, kIdColors, kIdSize}) SetDlgItemText(id, "");
}
