// A dialog driven through its control ids: data exchange both ways, the
// range and number refusals, notifications (also for texts the program
// sets), radio groups, up-down buddies, keys.
#include <gtest/gtest.h>

#include "platform/headless/HeadlessHost.h"
#include "platform/ui/Dialog.h"
#include "tests/support/TestSupport.h"

namespace {
constexpr UINT kWidth = 1030;
constexpr UINT kHeight = 1031;
constexpr UINT kBySize = 1026;
constexpr UINT kByRatio = 1027;
constexpr UINT kNumerator = 1022;
constexpr UINT kSpin = 1023;
constexpr UINT kKeep = 1020;
constexpr UINT kMethod = 1025;
constexpr UINT kName = 1040;

// The group opened at kBySize runs up to kNumerator, the next control with WS_GROUP, and so takes
// in kByRatio. The up-down comes straight after kNumerator because UDS_AUTOBUDDY pairs it with the
// control before it.
const DialogTemplate kSample = {
    4100, "サンプル", 180, 120, "ＭＳ Ｐゴシック", 9,
    {
        {kBySize, WndKind::RadioButton, "サイズで指定(&S)", 7, 7, 80, 10, WS_TABSTOP | WS_GROUP},
        {kWidth, WndKind::Edit, "", 90, 7, 40, 12},
        {kHeight, WndKind::Edit, "", 90, 22, 40, 12},
        {kByRatio, WndKind::RadioButton, "倍率で指定(&R)", 7, 40, 80, 10},
        {kNumerator, WndKind::Edit, "", 90, 40, 30, 12, WS_TABSTOP | WS_GROUP},
        {kSpin, WndKind::UpDown, "", 120, 40, 10, 12, UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ARROWKEYS},
        {kKeep, WndKind::CheckBox, "比率を保つ(&A)", 7, 58, 100, 10},
        {kMethod, WndKind::ComboBox, "", 7, 72, 100, 60, WS_TABSTOP, {"最近傍", "線形", "縮小"}},
        {kName, WndKind::Edit, "", 7, 88, 100, 12},
        {IDOK, WndKind::PushButton, "OK", 70, 102, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
        {IDCANCEL, WndKind::PushButton, "ｷｬﾝｾﾙ", 124, 102, 50, 14},
    }};

class CSampleDlg : public CDialog {
 public:
  // The handlers are mapped before the window is created, so the width handler already hears the
  // first load of the members.
  CSampleDlg() : CDialog(kSample) {
    MapChange(kWidth, &CSampleDlg::OnChangeWidth);
    MapClicked(kByRatio, &CSampleDlg::OnRatio);
    MapSelChange(kMethod, &CSampleDlg::OnMethod);
  }
  int m_width = 640;
  int m_height = 480;
  UINT m_numerator = 1;
  int m_mode = 0;
  int m_keep = 0;
  int m_method = 2;
  CString m_name = "cat";
  int m_widthChanges = 0;
  int m_methodChanges = 0;
  // The texts of the width edit in the order of its changes, which lets a test check the sequence
  // and not just the count.
  std::vector<CString> m_widthSeen;

 protected:
  // The base class loads the members into the controls first; the range then keeps later steps of
  // the up-down between 1 and 50.
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    GetDlgItemAs<CSpinButtonCtrl>(kSpin)->SetRange(1, 50);
    return TRUE;
  }
  // The order decides what a refusal leaves behind. An item is stored first and checked second,
  // and a refusal stops the exchange: a bad width is already in its member, while the height and
  // what follows keep their old values.
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Radio(dx, kBySize, m_mode);
    DDX_Text(dx, kWidth, m_width);
    DDV_MinMaxInt(dx, m_width, 1, 9999);
    DDX_Text(dx, kHeight, m_height);
    DDV_MinMaxInt(dx, m_height, 1, 9999);
    DDX_Text(dx, kNumerator, m_numerator);
    DDV_MinMaxUInt(dx, m_numerator, 1, 50);
    DDX_Check(dx, kKeep, m_keep);
    DDX_CBIndex(dx, kMethod, m_method);
    DDX_Text(dx, kName, m_name);
  }

 private:
  // Reads the control and not m_width, since the member is not updated until the next exchange.
  void OnChangeWidth() {
    ++m_widthChanges;
    m_widthSeen.push_back(GetDlgItemText(kWidth));
  }
  void OnRatio() { GetDlgItem(kWidth)->EnableWindow(FALSE); }
  void OnMethod() { ++m_methodChanges; }
};

// The script is queued before DoModal and runs while the dialog is open. Selecting a method by
// hand gives one notification; loading entry 2 at the start gave none, so the count is 1.
TEST(Dialog, LoadsMembersIntoControlsAndTakesThemBackOnOk) {
  CHeadlessHost host;
  CSampleDlg dlg;
  host.QueueDialog([&](CWindowDriver& d) {
    EXPECT_EQ(d.Caption(), "サンプル");
    EXPECT_EQ(d.Text(kWidth), "640");
    EXPECT_EQ(d.Text(kHeight), "480");
    EXPECT_EQ(d.Text(kName), "cat");
    EXPECT_EQ(d.Check(kBySize), BST_CHECKED);
    EXPECT_EQ(d.Check(kByRatio), BST_UNCHECKED);
    EXPECT_EQ(d.Selection(kMethod), 2);
    EXPECT_TRUE(d.Type(kWidth, "320"));
    EXPECT_TRUE(d.Type(kName, "犬"));
    EXPECT_TRUE(d.Click(kKeep));
    EXPECT_TRUE(d.Select(kMethod, 0));
    EXPECT_TRUE(d.Ok());
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_width, 320);
  EXPECT_EQ(dlg.m_name, "犬");
  EXPECT_EQ(dlg.m_keep, 1);
  EXPECT_EQ(dlg.m_method, 0);
  EXPECT_EQ(dlg.m_methodChanges, 1);
  EXPECT_TRUE(host.Boxes().empty());
  ASSERT_EQ(host.Dialogs().size(), 1u);
  EXPECT_EQ(host.Dialogs()[0].id, 4100u);
  EXPECT_EQ(host.Dialogs()[0].result, IDOK);
  // The window is gone once DoModal returns, while the members remain readable.
  EXPECT_FALSE(dlg.GetSafeHwnd());
}

TEST(Dialog, ChangeNotificationFiresForProgramTextsAndUserTyping) {
  CHeadlessHost host;
  CSampleDlg dlg;
  host.QueueDialog([&](CWindowDriver& d) {
    // Loading 640 into the empty edit was a change.
    EXPECT_EQ(dlg.m_widthChanges, 1);
    dlg.SetDlgItemText(kWidth, "100");
    d.Type(kWidth, "200");
    d.Cancel();
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(dlg.m_widthSeen, (std::vector<CString>{"640", "100", "200"}));
  EXPECT_EQ(dlg.m_width, 640);  // Cancel takes nothing over
}

// Both edits are changed before the first OK. The width of 10000 is over the limit of 9999 and
// stops that exchange; the height of 7 is taken over by the second OK, after the width has been
// put right.
TEST(Dialog, RangeRefusalShowsMessageFocusesControlAndStopsExchange) {
  CHeadlessHost host;
  CSampleDlg dlg;
  host.QueueDialog([&](CWindowDriver& d) {
    d.Type(kWidth, "10000");
    d.Type(kHeight, "7");
    // True reports that the button was pressed, not that the dialog closed.
    EXPECT_TRUE(d.Ok());
    EXPECT_EQ(dlg.GetModalResult(), -1);  // still open
    EXPECT_EQ(d.FocusId(), kWidth);
    d.Type(kWidth, "9999");
    d.Ok();
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  ASSERT_GE(host.Boxes().size(), 1u);
  EXPECT_EQ(host.Boxes()[0].text, "1 から 9999 までの整数を入力してください。");
  EXPECT_EQ(host.Boxes()[0].flags & MB_ICONMASK, MB_ICONEXCLAMATION);
  EXPECT_EQ(dlg.m_width, 9999);
  EXPECT_EQ(dlg.m_height, 7);
}

TEST(Dialog, RefusedNumberStoresTheNumberButStopsTheLaterControls) {
  CHeadlessHost host;
  CSampleDlg dlg;
  host.QueueDialog([&](CWindowDriver& d) {
    d.Type(kWidth, "0");
    d.Type(kHeight, "55");
    // Calls the exchange directly and not through OK, so its return value can be checked before
    // the dialog is cancelled.
    EXPECT_FALSE(dlg.UpdateData(TRUE));
    d.Cancel();
  });
  dlg.DoModal();
  EXPECT_EQ(dlg.m_width, 0);     // stored, then refused
  EXPECT_EQ(dlg.m_height, 480);  // after the refusal: not taken over
}

// Spaces around a number are accepted. An empty text, a lone sign, letters after the digits and a
// value too large for an int are refused with the number message, and the height stays at 480.
TEST(Dialog, TextThatIsNotANumberKeepsTheMember) {
  struct Case {
    const char* text;
    bool accepted;
    int value;
  };
  const Case cases[] = {{"12", true, 12}, {" 42 ", true, 42}, {"-3", false, 0}, {"", false, 0},
                        {"12a", false, 0}, {"+", false, 0}, {"99999999999", false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CHeadlessHost host;
    CSampleDlg dlg;
    dlg.m_height = 480;
    bool ok = false;
    host.QueueDialog([&](CWindowDriver& d) {
      d.Type(kHeight, c.text);
      ok = dlg.UpdateData(TRUE) != FALSE;
      d.Cancel();
    });
    dlg.DoModal();
    // -3 parses but is out of range: the range message, with -3 stored.
    if (std::string(c.text) == "-3") {
      // This case differs from the others because the conversion succeeds: -3 is stored, and then
      // the check against 1 to 9999 refuses it.
      EXPECT_FALSE(ok);
      EXPECT_EQ(dlg.m_height, -3);
      continue;
    }
    EXPECT_EQ(ok, c.accepted);
    EXPECT_EQ(dlg.m_height, c.accepted ? c.value : 480);
    if (!c.accepted) {
      ASSERT_EQ(host.Boxes().size(), 1u);
      EXPECT_EQ(host.Boxes()[0].text, "整数を入力してください。");
    }
  }
}

// The handler of the second radio button disables the width edit, which serves as proof that the
// click was reported. The member then receives position 1 in the group.
TEST(Dialog, RadioGroupsFollowWsGroupAndClicksNotify) {
  CHeadlessHost host;
  CSampleDlg dlg;
  host.QueueDialog([&](CWindowDriver& d) {
    EXPECT_TRUE(d.Click(kByRatio));
    EXPECT_EQ(d.Check(kBySize), BST_UNCHECKED);
    EXPECT_EQ(d.Check(kByRatio), BST_CHECKED);
    EXPECT_FALSE(d.IsEnabled(kWidth));         // the handler ran
    EXPECT_FALSE(d.Type(kWidth, "5"));         // a disabled edit takes no typing
    d.Ok();
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_mode, 1);
}

TEST(Dialog, UpDownStepsItsBuddyWithinItsRange) {
  CHeadlessHost host;
  CSampleDlg dlg;
  // Starts one below the upper limit of 50. The first step gives 50, the second is held there, and
  // three steps down give 47.
  dlg.m_numerator = 49;
  host.QueueDialog([&](CWindowDriver& d) {
    EXPECT_TRUE(d.Spin(kSpin, 1));
    EXPECT_EQ(d.Text(kNumerator), "50");
    d.Spin(kSpin, 1);
    EXPECT_EQ(d.Text(kNumerator), "50");
    d.Spin(kSpin, -3);
    EXPECT_EQ(d.Text(kNumerator), "47");
    d.Ok();
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_numerator, 47u);
}

// Escape ends with cancel. Return presses the button marked BS_DEFPUSHBUTTON, here OK, so the
// typed 77 goes through the exchange into the member.
TEST(Dialog, EscapeCancelsAndReturnPressesTheDefaultButton) {
  CHeadlessHost host;
  {
    CSampleDlg dlg;
    host.QueueDialog([](CWindowDriver& d) { d.PressKey(VK_ESCAPE); });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  }
  {
    CSampleDlg dlg;
    host.QueueDialog([](CWindowDriver& d) {
      d.Type(kWidth, "77");
      d.PressKey(VK_RETURN);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_width, 77);
  }
}

TEST(Dialog, WithoutScriptTheHeadlessHostCancelsAndDisablesTheOwnerMeanwhile) {
  CHeadlessHost host;
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP | WS_CAPTION, CRect(0, 0, 300, 200), nullptr, 0));
  CSampleDlg dlg;
  // Starts as true, so the test also fails if the hook below does not run.
  bool ownerEnabledDuring = true;
  // The hook looks at the owner but presses nothing, which leaves the host to cancel the dialog by
  // itself.
  host.OnDialog(4100, [&](CWindowDriver&) { ownerEnabledDuring = owner.IsWindowEnabled() != FALSE; });
  // The dialog is given no parent, so the main window serves as its owner and is the one disabled
  // while it runs.
  AfxSetMainWnd(&owner);
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  AfxSetMainWnd(nullptr);
  EXPECT_FALSE(ownerEnabledDuring);
  EXPECT_TRUE(owner.IsWindowEnabled());
}

TEST(Dialog, AHandlerThatThrowsATextShowsItAndTheDialogGoesOn) {
  struct CThrowingDlg : CSampleDlg {
    // Adds a handler to those the base class has mapped. The text it throws is caught by the
    // layer, shown in a box under the program's title, and the script goes on to press OK.
    CThrowingDlg() { MapClicked(kKeep, &CThrowingDlg::Boom); }
    void Boom() { throw CString("失敗しました。"); }
  };
  CHeadlessHost host;
  AfxSetAppTitle("Glimmerdex");
  CThrowingDlg dlg;
  host.QueueDialog([](CWindowDriver& d) {
    d.Click(kKeep);
    d.Ok();
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  ASSERT_EQ(host.Boxes().size(), 1u);
  EXPECT_EQ(host.Boxes()[0].text, "失敗しました。");
  EXPECT_EQ(host.Boxes()[0].caption, "Glimmerdex");
}

// Four horizontal units make one average character width and eight vertical units one character
// height. With 6 x 12 pixels, 180 x 120 units become 270 x 180 pixels.
TEST(Dialog, TemplateUnitsBecomePixelsFromTheFontMetrics) {
  CHeadlessHost host;
  CSampleDlg dlg;
  host.QueueDialog([&](CWindowDriver& d) {
    CRect client;
    dlg.GetClientRect(&client);
    // The headless font metrics give 6 x 12 pixels for 9 points.
    EXPECT_EQ(client.Width(), 180 * 6 / 4);
    EXPECT_EQ(client.Height(), 120 * 12 / 8);
    CRect ok;
    d.Window().GetDlgItem(IDOK)->GetWindowRect(&ok);
    // GetWindowRect gives screen coordinates, so the rectangle is moved into the client area
    // before the comparison. Both scales are 1.5: left 70 gives 105, top 102 gives 153, right 120
    // gives 180 and bottom 116 gives 174.
    dlg.ScreenToClient(&ok);
    EXPECT_EQ(ok, CRect(105, 153, 180, 174));
    d.Cancel();
  });
  dlg.DoModal();
}
}  // namespace
