// Property sheets: a tab strip over pages, each page a dialog template
// (its caption is the tab text) and a class deriving CPropertyPage.
//
//   class CFormatPage : public CPropertyPage {
//    public:
//     CFormatPage() : CPropertyPage(157) { MapClicked(1107, &CFormatPage::OnFormat); }
//     int m_format = 2;
//    protected:
//     void DoDataExchange(CDataExchange* dx) override { DDX_Radio(dx, 1107, m_format); }
//     BOOL OnSetActive() override;   // the page is being shown
//     BOOL OnKillActive() override;  // the page is left: default UpdateData(TRUE)
//   };
//
//   class CMySheet : public CPropertySheet {
//    public:
//     CMySheet() : CPropertySheet("Caption") { AddPage(&m_a); AddPage(&m_b); m_psh.dwFlags |= PSH_NOAPPLYNOW; }
//    protected:
//     BOOL OnInitDialog() override;  // add buttons, move IDOK/IDCANCEL/IDHELP
//   };
//
// A page's window is made when it is first shown; IsWindowCreated() tells
// whether it exists. Leaving a page for another tab calls its OnKillActive
// and is refused when that returns FALSE; then the new page's OnSetActive
// runs (on a page shown again it first reloads the data, UpdateData(FALSE)).
// OK asks the active page's OnKillActive, then every created page's
// OnApply (default OnOK) and closes; Cancel calls every created page's
// OnCancel and closes. The modal sheet has OK, Cancel, Apply (hidden with
// PSH_NOAPPLYNOW) and Help buttons, right-aligned below the tabs.
//
// A sheet as a child of a dialog: in the dialog's OnInitDialog,
//   m_sheet.Create(this, WS_CHILD | WS_VISIBLE | WS_TABSTOP);
//   CRect r; GetDlgItem(1098)->GetWindowRect(&r); ScreenToClient(&r);
//   m_sheet.SetWindowPos(nullptr, r.left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
// It has no buttons; the dialog's OK takes each page over with
// page->UpdateData(TRUE).
//
// Headless: d.SelectTab(1) clicks a tab (refused when the page's checks
// fail); d.Page() is a driver of the active page, d.Ok() the sheet's OK.
#pragma once

#include <vector>

#include "platform/ui/Dialog.h"

constexpr DWORD PSH_NOAPPLYNOW = 0x00000080;
constexpr DWORD PSH_HASHELP = 0x00000200;

class CPropertySheet;

class PX_DLL_EXPORT CPropertyPage : public CDialog {
 public:
  // captionId: a string resource for the tab text (0: the template caption).
  explicit CPropertyPage(UINT templateId, UINT captionId = 0);
  explicit CPropertyPage(const DialogTemplate& dialogTemplate, UINT captionId = 0);
  ~CPropertyPage() override;
  PX_DECLARE_RUNTIME_CLASS()

  // The page is about to be shown; FALSE refuses. The default reloads the
  // data when the page is shown again.
  virtual BOOL OnSetActive();
  // The page is about to be left; FALSE refuses. Default: UpdateData(TRUE).
  virtual BOOL OnKillActive();
  // The sheet's OK, for every created page; FALSE keeps the sheet open.
  virtual BOOL OnApply();
  void OnOK() override;
  void OnCancel() override;
  // Keys go to the sheet (Escape, Return), not to the page.
  BOOL PreTranslateMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The sheet's Cancel (reset) for every created page.
  virtual void OnReset();
  void SetModified(BOOL changed = TRUE) { m_modified = changed != FALSE; }

  CString GetTabText() const;
  void SetTabText(const char* text) { m_tabText = text; }
  CPropertySheet* GetSheet() const { return m_sheet; }

 private:
  friend class CPropertySheet;
  CPropertySheet* m_sheet = nullptr;
  UINT m_captionId = 0;
  CString m_tabText;
  bool m_firstSetActive = true;
  bool m_modified = false;
};

// The keys that turn a sheet's pages, as on the desktop: Ctrl+Tab and
// Ctrl+PageDown the next page, Ctrl+Shift+Tab and Ctrl+PageUp the previous
// one (round from the last to the first). 1, -1, or 0 for another key.
PX_DLL_EXPORT int PageStepOfKey(UINT key, UINT modifiers);

class PX_DLL_EXPORT CPropertySheet : public CWnd {
 public:
  explicit CPropertySheet(const char* caption = "", CWnd* parent = nullptr, UINT selectPage = 0);
  ~CPropertySheet() override;
  PX_DECLARE_RUNTIME_CLASS()

  void AddPage(CPropertyPage* page);
  void RemovePage(int index);
  int GetPageCount() const { return static_cast<int>(m_pages.size()); }
  CPropertyPage* GetPage(int index) const;
  int GetPageIndex(const CPropertyPage* page) const;
  CPropertyPage* GetActivePage() const;
  int GetActiveIndex() const { return m_active; }
  // Leaves the active page (refused when its OnKillActive fails) and shows
  // page index; before the window exists it sets the first page.
  BOOL SetActivePage(int index);
  BOOL SetActivePage(CPropertyPage* page);
  CTabCtrl* GetTabControl() const;
  void SetTitle(const char* caption) { m_caption = caption; }

  // Modal sheet with its buttons; IDOK or IDCANCEL.
  virtual INT_PTR DoModal();
  // Child sheet inside parent (no buttons).
  virtual BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP, DWORD exStyle = 0);
  void EndDialog(int result);
  int GetModalResult() const { return m_modalResult; }
  // Presses OK or Cancel as the user would.
  void PressButton(UINT id);

  // Called once the window, its buttons and the first page exist.
  virtual BOOL OnInitDialog();
  BOOL OnCommand(UINT id, UINT code) override;
  BOOL OnNotify(UINT id, NMHDR* header, LRESULT* result) override;
  BOOL PreTranslateMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnClose() override;
  BOOL DestroyWindow() override;

  struct {
    DWORD dwFlags = 0;
  } m_psh;

 protected:
  // The sheet's OK and Cancel; override to add checks.
  virtual void OnOK();
  virtual void OnCancel();

 private:
  BOOL CreateSheetWindow(CWnd* parent, DWORD style, DWORD exStyle, bool child);
  bool CreatePage(int index);
  void ShowPage(int index);
  CSize PagePixelSize() const;

  std::vector<CPropertyPage*> m_pages;
  CString m_caption;
  CWnd* m_pParentWnd = nullptr;
  int m_active = 0;
  int m_modalResult = -1;
  bool m_inModalLoop = false;
  bool m_child = false;
  CRect m_pageRect;  // where pages go, in the sheet's client coordinates
};
