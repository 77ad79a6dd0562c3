// Dialogs: a template (data) plus a class deriving CDialog.
//
// ---- How to write a dialog -------------------------------------------
// In the dialog's .cpp file (Shift-JIS literals live there, never in a
// header), write its template and register it:
//
//   namespace {
//   const DialogTemplate kZoomDlg = {
//       2002, "画像の拡大縮小", 177, 229, "ＭＳ Ｐゴシック", 9,
//       {
//           {IDC_STATIC, WndKind::GroupBox, "新しいサイズ", 7, 40, 163, 120, 0},
//           {1026, WndKind::RadioButton, "サイズで指定(&S)", 14, 52, 80, 10,
//            WS_TABSTOP | WS_GROUP},                 // first of its group
//           {1030, WndKind::Edit, "", 60, 66, 40, 12},
//           {1027, WndKind::RadioButton, "倍率で指定(&R)", 14, 84, 80, 10},
//           {1022, WndKind::Edit, "", 20, 98, 30, 12, WS_TABSTOP | WS_GROUP},  // ends the group
//           {1023, WndKind::UpDown, "", 50, 98, 10, 12,
//            UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS},  // spins 1022
//           {1025, WndKind::ComboBox, "", 60, 180, 100, 120},
//           {IDOK, WndKind::PushButton, "実行(&O)", 30, 208, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
//           {IDCANCEL, WndKind::PushButton, "中止(&C)", 97, 208, 50, 14},
//       }};
//   PX_REGISTER_RESOURCE(kZoomDlg)
//   }  // namespace
//
// Rectangles are dialog units (x, y, cx, cy), converted to pixels from the
// dialog font's metrics by the host. Radio buttons between two controls
// with WS_GROUP are one group (DDX_Radio counts them in template order).
// Every template control starts visible; WS_DISABLED starts it disabled.
// WndKind (WndNode.h) lists the kinds; DialogItem.items fills a list.
//
// The class registers its handlers in the constructor and overrides what
// it needs:
//
//   class CZoomDlg : public CDialog {
//    public:
//     explicit CZoomDlg(CWnd* parent = nullptr) : CDialog(2002, parent) {
//       MapClicked(1027, &CZoomDlg::OnClickRatio);
//       MapChange(1030, &CZoomDlg::OnChangeWidth);   // also fires on SetWindowText
//       MapSelChange(1025, &CZoomDlg::OnSelectMethod);
//       MapScroll(1008, &CZoomDlg::OnSlider);         // slider moved by the user
//     }
//     int m_width = 0;
//    protected:
//     BOOL OnInitDialog() override {
//       CDialog::OnInitDialog();                      // runs DoDataExchange(load)
//       GetDlgItemAs<CSpinButtonCtrl>(1023)->SetRange(1, 50);
//       return TRUE;
//     }
//     void DoDataExchange(CDataExchange* dx) override {
//       DDX_Text(dx, 1030, m_width);
//       DDV_MinMaxInt(dx, m_width, 1, 9999);          // right after its DDX_Text
//     }
//     void OnOK() override { ...; CDialog::OnOK(); }  // OnOK = UpdateData(TRUE) + EndDialog(IDOK)
//    private:
//     void OnClickRatio();
//     void OnChangeWidth();
//     ...
//   };
//
//   CZoomDlg dlg(this); dlg.m_width = 640;
//   if (dlg.DoModal() == IDOK) use(dlg.m_width);
//
// Controls by id from a handler: GetDlgItem(id)->EnableWindow(FALSE),
// SetDlgItemText(id, text), GetDlgItemText(id), CheckDlgButton(id, 1),
// IsDlgButtonChecked(id), GetDlgItemAs<CComboBox>(id)->SetCurSel(3).
// A failed DDV check shows the range message, puts the focus back on the
// control and stops the exchange (UpdateData returns FALSE); text that is
// not a number shows the number message and keeps the member.
// A handler that throws a CString ends the handler; the text is shown in a
// box with the application title.
//
// ---- How a test drives it (headless) ----------------------------------
//   CHeadlessHost host;                        // installs itself
//   host.QueueDialog([](CWindowDriver& d) {    // runs while DoModal waits
//     EXPECT_EQ(d.Text(1030), "640");
//     d.Click(1027);                           // radio, check box or button
//     d.Type(1030, "320");                     // user typing: EN_CHANGE
//     d.Select(1025, 3);                       // CBN_SELCHANGE
//     d.Ok();                                  // presses IDOK; refused checks keep it open
//   });
//   CZoomDlg dlg; EXPECT_EQ(dlg.DoModal(), IDOK);
//   EXPECT_EQ(host.Boxes().size(), 0u);        // messages shown, if any
// Property sheets: d.SelectTab(i), d.Page() drives the active page (see
// PropertySheet.h). Frames: host.SendCommand(frame, id), host.PressKey
// (frame, VK_DELETE, FCONTROL) (see Frame.h and HeadlessHost.h).
#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resource.h"
#include "platform/ui/Wnd.h"

class CDialog;

// The state of one data exchange: the direction and the control being
// exchanged (for the focus after a failed check).
class PX_DLL_EXPORT CDataExchange {
 public:
  CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}
  // The control id of the dialog; throws a text when it is missing.
  WndNode* PrepareCtrl(UINT id);
  WndNode* PrepareEditCtrl(UINT id);
  // Puts the focus on the last control and ends the exchange
  // (throws CUserException; the message was already shown).
  [[noreturn]] void Fail();

  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;
  UINT m_idLastControl = 0;
  bool m_bEditLastControl = false;
};

PX_DLL_EXPORT void DDX_Text(CDataExchange* dx, UINT id, int& value);
PX_DLL_EXPORT void DDX_Text(CDataExchange* dx, UINT id, UINT& value);
PX_DLL_EXPORT void DDX_Text(CDataExchange* dx, UINT id, long& value);
PX_DLL_EXPORT void DDX_Text(CDataExchange* dx, UINT id, CString& value);
PX_DLL_EXPORT void DDX_Check(CDataExchange* dx, UINT id, int& value);
// Index of the checked button of the group that starts at firstId, -1 for none.
PX_DLL_EXPORT void DDX_Radio(CDataExchange* dx, UINT firstId, int& value);
PX_DLL_EXPORT void DDX_CBIndex(CDataExchange* dx, UINT id, int& index);
PX_DLL_EXPORT void DDX_LBIndex(CDataExchange* dx, UINT id, int& index);
PX_DLL_EXPORT void DDX_CBString(CDataExchange* dx, UINT id, CString& text);
PX_DLL_EXPORT void DDX_Slider(CDataExchange* dx, UINT id, int& pos);
// Binds a member control object to the control id (on the first exchange).
PX_DLL_EXPORT void DDX_Control(CDataExchange* dx, UINT id, CWnd& control);

// Range checks; they act only when saving and follow the DDX_Text of the
// same value.
PX_DLL_EXPORT void DDV_MinMaxInt(CDataExchange* dx, int value, int minimum, int maximum);
PX_DLL_EXPORT void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT minimum, UINT maximum);
PX_DLL_EXPORT void DDV_MinMaxLong(CDataExchange* dx, long value, long minimum, long maximum);

// The texts of the two exchange messages (shown with the application title
// and the exclamation icon): the number message, and the range message
// formatted with the two ends.
PX_DLL_EXPORT CString DdxNumberMessage();
PX_DLL_EXPORT CString DdxRangeMessage(long long minimum, long long maximum);

// Converts dialog units of font into pixels (the host's font metrics).
PX_DLL_EXPORT CRect DialogUnitsToPixels(const CFont& font, const CRect& units);

class PX_DLL_EXPORT CDialog : public CWnd {
 public:
  // A dialog of the registered template templateId.
  explicit CDialog(UINT templateId, CWnd* parent = nullptr);
  // A dialog of a template held by the caller (it must outlive the dialog).
  explicit CDialog(const DialogTemplate& dialogTemplate, CWnd* parent = nullptr);
  ~CDialog() override;
  PX_DECLARE_RUNTIME_CLASS()

  // Creates the window, runs OnInitDialog, shows it and waits (the host's
  // modal loop) until EndDialog; the owner is disabled meanwhile. Returns
  // the EndDialog result, or -1 when the template is missing.
  virtual INT_PTR DoModal();
  // Creates the dialog without waiting (modeless); false without template.
  BOOL CreateModeless(CWnd* parent = nullptr);
  void EndDialog(int result);
  bool IsModalRunning() const { return m_inModalLoop; }
  // The result EndDialog set, or -1 while running.
  int GetModalResult() const { return m_modalResult; }

  // Exchanges data with the controls; false when a check failed.
  BOOL UpdateData(BOOL saveAndValidate = TRUE);
  void GotoDlgCtrl(CWnd* control);
  void NextDlgCtrl();
  // Dialog units of this dialog's font to pixels.
  void MapDialogRect(CRect* rect) const;
  UINT GetDefID() const;
  void SetDefID(UINT id);
  UINT GetTemplateId() const { return m_templateId; }
  const DialogTemplate* GetTemplate() const;

  // Called once the controls exist; the default loads the data
  // (UpdateData(FALSE)). Return TRUE to let the focus go to the first control.
  virtual BOOL OnInitDialog();
  virtual void DoDataExchange(CDataExchange* dx);
  // IDOK: UpdateData(TRUE), then EndDialog(IDOK) when it succeeded.
  virtual void OnOK();
  // IDCANCEL (also Escape and the close box): EndDialog(IDCANCEL).
  virtual void OnCancel();

  BOOL OnCommand(UINT id, UINT code) override;
  BOOL PreTranslateMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnClose() override;

 protected:
  // Builds the window and controls from the template under parent (a
  // child dialog, as a property page, when child is true).
  BOOL CreateFromTemplate(const DialogTemplate& dialogTemplate, CWnd* parent, bool child);
  CWnd* m_pParentWnd = nullptr;

 private:
  friend class CPropertySheet;
  void PlaceTopLevel(CWnd* owner);

  UINT m_templateId = 0;
  const DialogTemplate* m_template = nullptr;
  int m_modalResult = -1;
  bool m_inModalLoop = false;
  UINT m_defId = IDOK;
};

// Builds the child controls of a template into window (dialog units of
// font to pixels). Used by CDialog and by property pages.
PX_DLL_EXPORT void BuildTemplateControls(CWnd& window, const DialogTemplate& dialogTemplate, const CFont& font);
// The font of a template (its face and size, or the message font).
PX_DLL_EXPORT CFont TemplateFont(const DialogTemplate& dialogTemplate);
