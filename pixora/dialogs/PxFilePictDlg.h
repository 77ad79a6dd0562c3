// The file dialog with a preview panel (template 5007 beside the file
// list): the selected picture drawn to fit the frame 5001, with its width,
// height, number of colours and file size below it, and a check box that
// turns the preview on and off (kept for the next opening).
//
//   CPxFilePictDlg dlg(TRUE);
//   if (dlg.DoModal() == IDOK) image.ReadFile(dlg.GetPathName());
#pragma once

#include "pixora/core/PixoraApi.h"
#include "pixora/image/PxImage.h"
#include "utilora/PxFileDlg.h"

class PIXORA_API CPxFilePictDlg : public CPxFileDlg {
 public:
  enum { IDD = 5007 };
  static constexpr UINT kIdPreview = 5001;
  static constexpr UINT kIdWidth = 5002;
  static constexpr UINT kIdHeight = 5003;
  static constexpr UINT kIdColors = 5004;
  static constexpr UINT kIdSize = 5005;
  static constexpr UINT kIdShowPreview = 5006;

  // The arguments of CPxFileDlg, passed on; the dialog then shows the
  // preview panel and handles its events.
  CPxFilePictDlg(int open, const char* defExt = nullptr, const char* fileName = nullptr,
                 unsigned long flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const char* filter = nullptr,
                 CWnd* parent = nullptr);
  ~CPxFilePictDlg() override;
  PX_DECLARE_RUNTIME_CLASS()

  // Whether the preview box is ticked; shared by every dialog of the
  // process and kept from one opening to the next.
  static int m_bShowPreview;
  // The picture being previewed.
  static CPxImage m_Image;

  // Where a picture of that size is drawn in frame: it fills the frame's
  // height (a picture at least as high as wide) or its width, keeps its
  // proportions and is centred in the other direction.
  static CRect PreviewRect(const CRect& frame, CSize picture);

  void OnInitDone() override;
  void OnFileNameChange() override;
  BOOL OnFileNameOK() override;
  void OnDrawItem(UINT id, CDC* dc, const CRect& rect) override;

 private:
  void OnClickShowPreview();
  void ShowPictureInfo();
  void EmptyInfo();
};
