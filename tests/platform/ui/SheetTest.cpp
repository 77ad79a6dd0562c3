// Property sheets: tabs, leaving a page refused by its checks, OK and
// Cancel over the created pages, buttons added and moved, and a sheet
// inside a dialog.
#include <gtest/gtest.h>

#include "platform/headless/HeadlessHost.h"
#include "platform/ui/PropertySheet.h"
#include "tests/support/TestSupport.h"

namespace {
// WS_GROUP on 1043 opens the radio group and on 1046 ends it, so the group is exactly 1043 to
// 1045. Arrow keys and DDX_Radio both rely on these marks and on the order of the entries.
const DialogTemplate kPageA = {
    4201, "縮小画像", 200, 100, "ＭＳ Ｐゴシック", 9,
    {
        {1019, WndKind::Edit, "", 10, 10, 40, 12},
        {1043, WndKind::RadioButton, "BMP(&B)", 10, 30, 40, 10, WS_TABSTOP | WS_GROUP},
        {1044, WndKind::RadioButton, "PNG(&P)", 10, 42, 40, 10},
        {1045, WndKind::RadioButton, "JPEG(&J)", 10, 54, 40, 10},
        {1046, WndKind::Edit, "", 60, 54, 30, 12, WS_TABSTOP | WS_GROUP},
    },
    WS_CHILD};
const DialogTemplate kPageB = {
    4202, "ファイル", 180, 120, "ＭＳ Ｐゴシック", 9, {{1040, WndKind::Edit, "", 10, 10, 100, 12}}, WS_CHILD};

// The pages hold references to one record, so it must outlive them and shows at once what a page
// has taken over. Format counts radio buttons from 0: 2 is the third, JPEG.
struct Record {
  int columns = 4;
  int format = 2;
  int quality = 90;
  CString title = "catalog";
};

// The quality field is usable only while JPEG is chosen. That state is worked out when the page is
// made and again at each click in the radio group.
class CPageA : public CPropertyPage {
 public:
  explicit CPageA(Record& r) : CPropertyPage(kPageA), m_r(r) {
    // All three buttons are mapped, since choosing BMP or PNG has to disable the field just as
    // JPEG enables it.
    for (UINT id : {1043u, 1044u, 1045u}) MapClicked(id, &CPageA::OnFormat);
  }
  int m_activations = 0;

 protected:
  BOOL OnInitDialog() override {
    // The base class fills the controls from the record first; EnableQuality reads the radio
    // buttons and would otherwise find none checked.
    CPropertyPage::OnInitDialog();
    EnableQuality();
    return TRUE;
  }
  BOOL OnSetActive() override {
    ++m_activations;
    // The base call reloads the controls from the record, which is how a value changed while
    // another page was showing appears on return.
    return CPropertyPage::OnSetActive();
  }
  // Each range check directly follows its transfer because it tests the member just filled, and a
  // failure is tied to that control: a refused column count puts the focus on 1019.
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Text(dx, 1019, m_r.columns);
    DDV_MinMaxInt(dx, m_r.columns, 1, 999);
    // The first button's id stands for the whole group: 1043 gives 0, 1044 gives 1 and 1045 gives
    // 2.
    DDX_Radio(dx, 1043, m_r.format);
    DDX_Text(dx, 1046, m_r.quality);
    DDV_MinMaxInt(dx, m_r.quality, 1, 100);
  }

 private:
  void OnFormat() { EnableQuality(); }
  void EnableQuality() { GetDlgItem(1046)->EnableWindow(IsDlgButtonChecked(1045)); }
  Record& m_r;
};

class CPageB : public CPropertyPage {
 public:
  explicit CPageB(Record& r) : CPropertyPage(kPageB), m_r(r) {}

 protected:
  void DoDataExchange(CDataExchange* dx) override { DDX_Text(dx, 1040, m_r.title); }

 private:
  Record& m_r;
};

class CSheet : public CPropertySheet {
 public:
  // The pages are members, so they exist before they are added and live as long as the sheet. The
  // flag must be set before the sheet is shown, as the buttons are made then.
  explicit CSheet(Record& r) : CPropertySheet("カタログの作成"), m_a(r), m_b(r) {
    AddPage(&m_a);
    AddPage(&m_b);
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    MapClicked(2000, &CSheet::OnLoad);
  }
  CPageA m_a;
  CPageB m_b;
  int m_loads = 0;
  CRect m_okBefore, m_cancelBefore, m_helpBefore;

 protected:
  BOOL OnInitDialog() override {
    // The tab control and the standard buttons exist only after the base call, and everything
    // below looks them up.
    CPropertySheet::OnInitDialog();
    GetDlgItem(IDOK)->GetWindowRect(&m_okBefore);
    GetDlgItem(IDCANCEL)->GetWindowRect(&m_cancelBefore);
    GetDlgItem(IDHELP)->GetWindowRect(&m_helpBefore);
    CRect tab;
    GetTabControl()->GetWindowRect(&tab);
    // The new button starts at the tab control's left edge and takes OK's size and height on the
    // sheet. Positions are read in screen coordinates, so they are converted before use in the
    // sheet.
    CRect load(tab.left, m_okBefore.top, tab.left + m_okBefore.Width(), m_okBefore.bottom);
    ScreenToClient(&load);
    m_load.Create("設定読込(&O)", WS_CHILD | WS_VISIBLE | WS_TABSTOP, load, this, 2000);
    // OK moves to Cancel's place and Cancel to Help's. Both use copies of positions saved before
    // any move, and the saved rectangles stay in screen coordinates for later comparison.
    CRect r = m_cancelBefore;
    ScreenToClient(&r);
    GetDlgItem(IDOK)->MoveWindow(r);
    r = m_helpBefore;
    ScreenToClient(&r);
    GetDlgItem(IDCANCEL)->MoveWindow(r);
    // Cancel now covers Help's place, so Help is hidden.
    GetDlgItem(IDHELP)->ShowWindow(SW_HIDE);
    return TRUE;
  }

 private:
  void OnLoad() { ++m_loads; }
  CButton m_load;
};

TEST(Sheet, TabsPagesAndOkTakeTheValuesOver) {
  CHeadlessHost host;
  Record record;
  CSheet sheet(record);
  host.QueueDialog([&](CWindowDriver& d) {
    EXPECT_EQ(d.Caption(), "カタログの作成");
    EXPECT_EQ(d.Items(AFX_IDC_TAB_CONTROL), (std::vector<CString>{"縮小画像", "ファイル"}));
    EXPECT_FALSE(d.Has(ID_APPLY_NOW));
    EXPECT_FALSE(sheet.m_b.GetSafeHwnd());  // made when first shown
    CWindowDriver page = d.Page();
    EXPECT_EQ(page.Text(1019), "4");
    EXPECT_EQ(page.Check(1045), BST_CHECKED);
    EXPECT_TRUE(page.IsEnabled(1046));
    // Choosing PNG makes the format 1 and disables the quality field, though the new format
    // reaches the record only when the page is left.
    page.Click(1044);
    EXPECT_FALSE(page.IsEnabled(1046));
    page.Type(1019, "6");
    EXPECT_TRUE(d.SelectTab(1));
    EXPECT_EQ(record.columns, 6);  // taken over on leaving
    // The driver for the page is fetched anew, since the earlier one belongs to the first page.
    d.Page().Type(1040, "旅行");
    d.Click(2000);
    d.Ok();
  });
  ASSERT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(record.format, 1);
  EXPECT_EQ(record.title, "旅行");
  EXPECT_EQ(sheet.m_loads, 1);
}

TEST(Sheet, LeavingAPageIsRefusedWhenItsChecksFail) {
  CHeadlessHost host;
  Record record;
  CSheet sheet(record);
  host.QueueDialog([&](CWindowDriver& d) {
    d.Page().Type(1019, "0");
    EXPECT_FALSE(d.SelectTab(1));
    EXPECT_EQ(d.ActiveTab(), 0);
    EXPECT_EQ(d.Selection(AFX_IDC_TAB_CONTROL), 0);
    EXPECT_EQ(d.FocusId(), 1019u);
    d.Ok();  // refused the same way: the sheet stays open
    // A result of -1 means that the sheet is still running.
    EXPECT_EQ(sheet.GetModalResult(), -1);
    d.Page().Type(1019, "3");
    d.Ok();
  });
  ASSERT_EQ(sheet.DoModal(), IDOK);
  // One box comes from the refused tab change and one from the refused OK.
  ASSERT_EQ(host.Boxes().size(), 2u);
  EXPECT_EQ(host.Boxes()[0].text, "1 から 999 までの整数を入力してください。");
  EXPECT_EQ(record.columns, 3);
}

TEST(Sheet, ControlTabAndPageKeysTurnThePagesRoundAfterThePagesChecks) {
  CHeadlessHost host;
  Record record;
  CSheet sheet(record);
  host.QueueDialog([&](CWindowDriver& d) {
    // Each step starts from the page the previous one left. With only two pages, forward and
    // backward both lead to the other page, so these rows check the wrap-around at both ends.
    const struct {
      UINT key;
      UINT modifiers;
      int page;
    } steps[] = {
        {VK_TAB, FCONTROL, 1},           {VK_TAB, FCONTROL, 0},   // round past the last
        {VK_TAB, FCONTROL | FSHIFT, 1},  {VK_NEXT, FCONTROL, 0},  //
        {VK_PRIOR, FCONTROL, 1},         {VK_PRIOR, FCONTROL, 0},
        {VK_TAB, 0, 0},                  {VK_NEXT, 0, 0},         // without Ctrl: not the sheet's
    };
    for (const auto& step : steps) {
      EXPECT_TRUE(d.PressKey(step.key, step.modifiers));
      EXPECT_EQ(d.ActiveTab(), step.page) << step.key << " " << step.modifiers;
      EXPECT_EQ(d.Selection(AFX_IDC_TAB_CONTROL), step.page);
    }
    // A page whose values fail its checks is not left.
    d.Page().Type(1019, "0");
    d.PressKey(VK_NEXT, FCONTROL);
    EXPECT_EQ(d.ActiveTab(), 0);
    d.Page().Type(1019, "7");
    d.PressKey(VK_NEXT, FCONTROL);
    EXPECT_EQ(d.ActiveTab(), 1);
    EXPECT_EQ(record.columns, 7);
    d.Ok();
  });
  ASSERT_EQ(sheet.DoModal(), IDOK);
  // Only the single refused Ctrl+Page Down shows a box; the turns in the table pass the checks.
  ASSERT_EQ(host.Boxes().size(), 1u);
  EXPECT_EQ(host.Boxes()[0].text, "1 から 999 までの整数を入力してください。");
}

TEST(Sheet, ArrowsMoveAndSelectInsideARadioGroupOnly) {
  CHeadlessHost host;
  Record record;
  CSheet sheet(record);
  host.QueueDialog([&](CWindowDriver& d) {
    CWindowDriver page = d.Page();
    // The click also gives the first button the focus, from which the arrows start.
    page.Click(1043);
    EXPECT_TRUE(d.PressKey(VK_DOWN));
    EXPECT_EQ(page.Check(1044), BST_CHECKED);
    EXPECT_EQ(page.Check(1043), BST_UNCHECKED);
    EXPECT_EQ(d.FocusId(), 1044u);
    d.PressKey(VK_RIGHT);
    EXPECT_EQ(page.Check(1045), BST_CHECKED);
    EXPECT_TRUE(page.IsEnabled(1046));  // the click handler ran
    d.PressKey(VK_DOWN);                // round to the first, never to the next group
    EXPECT_EQ(page.Check(1043), BST_CHECKED);
    EXPECT_EQ(d.FocusId(), 1043u);
    EXPECT_FALSE(page.IsEnabled(1046));
    d.PressKey(VK_UP);
    EXPECT_EQ(page.Check(1045), BST_CHECKED);
    // A disabled button is passed over.
    sheet.m_a.GetDlgItem(1044)->EnableWindow(FALSE);
    // Left from 1045 skips the disabled 1044 and reaches 1043; Right skips it again and returns to
    // 1045, hence format 2 at the end.
    d.PressKey(VK_LEFT);
    EXPECT_EQ(page.Check(1043), BST_CHECKED);
    d.PressKey(VK_RIGHT);
    EXPECT_EQ(page.Check(1045), BST_CHECKED);
    d.Ok();
  });
  ASSERT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(record.format, 2);
}

TEST(Sheet, CancelKeepsWhatEarlierPagesTookOver) {
  CHeadlessHost host;
  Record record;
  CSheet sheet(record);
  host.QueueDialog([&](CWindowDriver& d) {
    d.Page().Type(1019, "9");
    d.SelectTab(1);
    d.Page().Type(1040, "never");
    d.Cancel();
  });
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  // The 9 was written when the first page was left, and Cancel does not undo it. The title was
  // typed on the page still showing, so it was never taken over.
  EXPECT_EQ(record.columns, 9);
  EXPECT_EQ(record.title, "catalog");
}

TEST(Sheet, ReturningToAPageReloadsItAndButtonsCanBeMoved) {
  CHeadlessHost host;
  Record record;
  CSheet sheet(record);
  host.QueueDialog([&](CWindowDriver& d) {
    d.SelectTab(1);
    // The change must come after leaving the first page, which writes its own 4 into the record.
    record.columns = 12;  // changed elsewhere meanwhile (a style file load)
    d.SelectTab(0);
    EXPECT_EQ(d.Page().Text(1019), "12");
    // One activation comes from the first showing, the second from the return.
    EXPECT_EQ(sheet.m_a.m_activations, 2);
    CRect ok, cancel;
    sheet.GetDlgItem(IDOK)->GetWindowRect(&ok);
    sheet.GetDlgItem(IDCANCEL)->GetWindowRect(&cancel);
    EXPECT_EQ(ok, sheet.m_cancelBefore);
    EXPECT_EQ(cancel, sheet.m_helpBefore);
    EXPECT_FALSE(d.IsVisible(IDHELP));
    EXPECT_TRUE(sheet.m_okBefore.left < sheet.m_cancelBefore.left);
    d.Cancel();
  });
  sheet.DoModal();
}

// A dialog holding a sheet as a child, as the batch dialogs do.
const DialogTemplate kHostDlg = {
    4203, "一括変換", 260, 200, "ＭＳ Ｐゴシック", 9,
    {
        {1098, WndKind::Picture, "", 7, 7, 246, 150, 0},
        {1099, WndKind::Edit, "", 7, 162, 150, 12},
        {IDOK, WndKind::PushButton, "OK", 150, 180, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
        {IDCANCEL, WndKind::PushButton, "ｷｬﾝｾﾙ", 203, 180, 50, 14},
    }};

// The dialog owns both the pages and the sheet that refers to them. The sheet is declared last, so
// it is destroyed before its pages.
class CHostDlg : public CDialog {
 public:
  explicit CHostDlg(Record& r) : CDialog(kHostDlg), m_a(r), m_b(r) {
    m_sheet.AddPage(&m_a);
    m_sheet.AddPage(&m_b);
  }
  CPageA m_a;
  CPageB m_b;
  CPropertySheet m_sheet;

 protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    // The child sheet needs the dialog's window as parent, so it is created here and not in the
    // constructor. It then goes to the top left corner of the picture control, keeping its own
    // size.
    m_sheet.Create(this, WS_CHILD | WS_VISIBLE | WS_TABSTOP);
    CRect frame;
    GetDlgItem(1098)->GetWindowRect(&frame);
    ScreenToClient(&frame);
    m_sheet.SetWindowPos(nullptr, frame.left, frame.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    return TRUE;
  }
  // The sheet has no OK of its own, so the dialog collects the pages. A page never shown has no
  // window and is skipped, leaving its part of the record as it was. The first refusal returns
  // before the base call, which keeps the dialog open.
  void OnOK() override {
    for (CPropertyPage* page : {static_cast<CPropertyPage*>(&m_a), static_cast<CPropertyPage*>(&m_b)}) {
      if (page->GetSafeHwnd() && !page->UpdateData(TRUE)) return;
    }
    CDialog::OnOK();
  }
};

TEST(Sheet, ChildSheetInsideADialogHasNoButtonsAndFollowsTheDialogsOk) {
  CHeadlessHost host;
  Record record;
  CHostDlg dlg(record);
  host.QueueDialog([&](CWindowDriver& d) {
    EXPECT_FALSE(CWindowDriver(dlg.m_sheet).Has(IDOK));
    CRect sheet, frame;
    dlg.m_sheet.GetWindowRect(&sheet);
    dlg.GetDlgItem(1098)->GetWindowRect(&frame);
    EXPECT_EQ(sheet.TopLeft(), frame.TopLeft());
    // JPEG is the default format, so the quality field is enabled, and 101 is just over its limit
    // of 100.
    d.Page().Type(1046, "101");
    d.Ok();  // the page refuses the quality; the dialog stays
    EXPECT_EQ(dlg.GetModalResult(), -1);
    d.Page().Type(1046, "75");
    d.SelectTab(1);
    d.Page().Type(1040, "x");
    // Leaving the first page has already stored 75; Return now runs OnOK, which takes the title
    // from the second page.
    d.PressKey(VK_RETURN);  // the dialog's default button, not the sheet's
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(record.quality, 75);
  EXPECT_EQ(record.title, "x");
}
}  // namespace
