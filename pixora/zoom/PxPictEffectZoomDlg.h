// The zoom dialog: a new size or a ratio, whether to keep the proportions,
// and one of the seventeen methods. The size fields and the ratio fields
// follow each other while the user types.
#pragma once

#include "pixora/core/PixoraApi.h"
#include "platform/ui/Dialog.h"

class PIXORA_API CPxPictEffectZoomDlg : public CDialog {
 public:
  enum { IDD = 2002 };

  explicit CPxPictEffectZoomDlg(CWnd* parent = nullptr);
  ~CPxPictEffectZoomDlg() override;

  // The picture's size, set before the dialog opens ("%d").
  CString m_strCurrentWidth;
  CString m_strCurrentHeight;

  // The results, read from the controls when the dialog closes; they mean
  // something only after OK.
  int m_width = 0;
  int m_height = 0;
  int m_numerator = 0;
  int m_denominator = 0;
  int m_method = 0;
  CString m_methodText;
  int m_bySize = 0;
  int m_keepAspect = 0;

  BOOL DestroyWindow() override;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;

 private:
  void OnClickByRatio();
  void OnClickBySize();
  void OnClickKeepAspect();
  void OnChangeWidth();
  void OnChangeHeight();
  void OnChangeRatio();

  // One of the size fields changed: the other follows when proportions are
  // kept, and the ratio shows the change.
  void SizeChanged(UINT changedId, UINT otherId, const CString& changedCurrent, const CString& otherCurrent);
  // The size fields from the ratio fields.
  void SizeFromRatio();
  // Writes a / b, reduced, into the ratio fields.
  void WriteRatio(int a, int b);
  void EnableRatioFields(BOOL enable);

  // Set before the dialog writes a field itself, so that the change
  // notification that follows is not taken for the user's.
  bool m_ignoreSizeChange = false;
  bool m_ignoreRatioChange = false;
};
