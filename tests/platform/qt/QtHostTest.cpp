// The Qt host under the offscreen platform: a sample dialog, the progress
// window and a frame with its list view shown as real widgets, kept in step
// with the layer both ways. Screenshots go to tests/screenshots in the
// build tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "glimmerdex/commands/ProgressWnd.h"
#include "platform/base/StringTable.h"
#include "platform/files/NativeName.h"
#include "platform/qt/QtHost.h"
#include "tests/support/QtProbe.h"
#include "platform/ui/App.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/PropertySheet.h"
#include "tests/support/TestSupport.h"
#include "utilora/PxDirDlg.h"

namespace {
// Widget texts are UTF-8 whatever the execution character set.
std::string U8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// The path climbs out of the temporary directory to its sibling: "dialog.png" becomes
// GX_TEST_TMP_DIR/../screenshots/dialog.png. Nothing here creates that folder.
std::string ShotPath(const char* name) { return std::string(GX_TEST_TMP_DIR) + "/../screenshots/" + name; }

// Guards the expectations on the font family, so a machine without this font skips just those and
// still runs the rest of each test.
bool HaveIpaFont() { return QtProbe::HasFontFamily("IPAPGothic"); }

// Gives each test a host and a configuration folder of its own, so nothing a test leaves there can
// reach the next one.
class QtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The order matters: the application comes first, then the variable that points configuration
    // at the scratch folder, and the host last, so that it already sees both when it is
    // constructed.
    QtProbe::EnsureApplication();
    setenv("XDG_CONFIG_HOME", m_config.Path().c_str(), 1);
    m_host = std::make_unique<CQtHost>();
  }
  void TearDown() override {
    // The host goes while XDG_CONFIG_HOME still names the scratch folder. The folder itself is a
    // member and outlives this call.
    m_host.reset();
    unsetenv("XDG_CONFIG_HOME");
  }
  // Gives the layer's handle that the QtProbe calls take. The item is dereferenced unchecked, so
  // the id must exist in the parent and the parent's window must have been created.
  static WndNode* Node(CWnd& parent, UINT id) { return parent.GetDlgItem(id)->GetSafeHwnd(); }

  ScratchDir m_config;
  std::unique_ptr<CQtHost> m_host;
};

// Order and WS_GROUP carry meaning here. The radio group starts at 1026 and ends before 1022, the
// next control with WS_GROUP, so 1026 counts as 0 and 1027 as 1. The spin button 1023 takes the
// control just before it, the edit 1022, as its buddy through UDS_AUTOBUDDY.
const DialogTemplate kSample = {
    4400, "画像の拡大縮小", 177, 120, "ＭＳ Ｐゴシック", 9,
    {
        {IDC_STATIC, WndKind::GroupBox, "新しいサイズ", 7, 7, 163, 62, 0},
        {1026, WndKind::RadioButton, "サイズで指定(&S)", 14, 19, 70, 10, WS_TABSTOP | WS_GROUP},
        {IDC_STATIC, WndKind::Static, "幅(&W)：", 90, 20, 28, 8, 0},
        {1030, WndKind::Edit, "", 120, 18, 40, 12},
        {1027, WndKind::RadioButton, "倍率で指定(&R)", 14, 36, 70, 10},
        {1022, WndKind::Edit, "", 90, 35, 30, 12, WS_TABSTOP | WS_GROUP},
        {1023, WndKind::UpDown, "", 120, 35, 10, 12, UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ARROWKEYS},
        {1020, WndKind::CheckBox, "幅と高さの比率を保つ(&A)", 14, 52, 120, 10},
        {IDC_STATIC, WndKind::Static, "補間法(&M)：", 7, 76, 40, 8, 0},
        {1025, WndKind::ComboBox, "", 50, 74, 120, 80, WS_TABSTOP, {"DIrov 最近傍法", "整数倍の拡大 零次ホールド法", "縮小"}},
        {IDOK, WndKind::PushButton, "実行(&O)", 62, 98, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
        {IDCANCEL, WndKind::PushButton, "中止(&C)", 120, 98, 50, 14},
    }};

class CSampleDlg : public CDialog {
 public:
  // Mapped in the constructor, before any window exists, so changes made while the dialog is being
  // filled may be counted too. The test therefore compares against a count taken just before its
  // own change.
  CSampleDlg() : CDialog(kSample) { MapChange(1030, &CSampleDlg::OnWidth); }
  // These values are what the exchange puts into the controls at the start. An m_method of 2 picks
  // the third entry of the combo box, and an m_mode of 0 checks the first radio button, 1026.
  int m_width = 640;
  int m_keep = 0;
  int m_method = 2;
  int m_mode = 0;
  UINT m_ratio = 1;
  int m_widthChanges = 0;

 protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    // Set after the base call. It bounds what the arrow keys can reach in the buddy edit to 1
    // through 50, and the ratios the tests start from, 1 and 5, lie inside it.
    GetDlgItemAs<CSpinButtonCtrl>(1023)->SetRange(1, 50);
    return TRUE;
  }
  // One routine serves both directions: members to controls when the dialog opens, controls to
  // members on OK. The range check must directly follow the transfer of m_width, because it judges
  // the value just moved: 0 is refused, while 1 and 9999 pass.
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Radio(dx, 1026, m_mode);
    DDX_Text(dx, 1030, m_width);
    DDV_MinMaxInt(dx, m_width, 1, 9999);
    DDX_Text(dx, 1022, m_ratio);
    DDX_Check(dx, 1020, m_keep);
    DDX_CBIndex(dx, 1025, m_method);
  }

 private:
  void OnWidth() { ++m_widthChanges; }
};

TEST_F(QtTest, SampleDialogIsDrawnAndKeptInStepBothWays) {
  CSampleDlg dlg;
  bool ran = false;
  // DoModal does not return until the dialog ends, so the whole conversation with the widgets is
  // queued beforehand and runs inside the modal loop. It must end by closing the dialog, or
  // DoModal would wait on. The flag proves that it ran at all.
  QtProbe::Later([&] {
    ran = true;
    QtProbe::ProcessEvents();
    EXPECT_EQ(QtProbe::Text(dlg.GetSafeHwnd()), U8(u8"画像の拡大縮小"));
    WndNode* width = Node(dlg, 1030);
    EXPECT_EQ(QtProbe::Text(width), "640");
    // The program's text reaches the widget, with its change notification.
    const int before = dlg.m_widthChanges;
    dlg.SetDlgItemText(1030, "320");
    EXPECT_EQ(QtProbe::Text(width), "320");
    EXPECT_EQ(dlg.m_widthChanges, before + 1);
    // The user's typing and clicks reach the layer.
    QtProbe::Type(width, "800");
    EXPECT_EQ(dlg.GetDlgItemText(1030), "800");
    QtProbe::Click(Node(dlg, 1020));
    EXPECT_EQ(dlg.IsDlgButtonChecked(1020), 1u);
    QtProbe::Click(Node(dlg, 1027));
    EXPECT_TRUE(QtProbe::IsChecked(Node(dlg, 1027)));
    EXPECT_FALSE(QtProbe::IsChecked(Node(dlg, 1026)));
    QtProbe::Click(Node(dlg, 1027));  // clicking a checked radio button keeps it checked
    EXPECT_TRUE(QtProbe::IsChecked(Node(dlg, 1027)));
    EXPECT_EQ(QtProbe::Text(Node(dlg, 1025)), U8(u8"縮小"));
    EXPECT_EQ(QtProbe::Text(Node(dlg, IDOK)), U8(u8"実行(&O)"));
    dlg.GetDlgItem(1025)->EnableWindow(FALSE);
    EXPECT_FALSE(QtProbe::IsEnabled(Node(dlg, 1025)));
    dlg.GetDlgItem(1025)->EnableWindow(TRUE);
    // Japanese texts are drawn in the mapped CJK font.
    if (HaveIpaFont()) {
      EXPECT_EQ(QtProbe::FontFamily(Node(dlg, IDOK)), "IPAPGothic");
    }
    EXPECT_TRUE(QtProbe::SaveScreenshot(dlg.GetSafeHwnd(), ShotPath("dialog.png")));
    QtProbe::Click(Node(dlg, IDOK));
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_TRUE(ran);
  // OK carries the controls back into the members: 800 was typed over the 320 set by the program,
  // the box went from 0 to 1, and 1027 is the second button of its group, hence mode 1.
  EXPECT_EQ(dlg.m_width, 800);
  EXPECT_EQ(dlg.m_keep, 1);
  EXPECT_EQ(dlg.m_mode, 1);
}

TEST_F(QtTest, ArrowKeysSpinTheBuddyAndEscapeCancels) {
  CSampleDlg dlg;
  dlg.m_ratio = 5;
  QtProbe::Later([&] {
    WndNode* ratio = Node(dlg, 1022);
    // The key goes to the edit, not to the spin button. UDS_ARROWKEYS lets the arrows of the buddy
    // step the value, and UDS_SETBUDDYINT writes the result back as text, so 5 becomes 6.
    QtProbe::Key(ratio, VK_UP);
    EXPECT_EQ(QtProbe::Text(ratio), "6");
    QtProbe::Key(ratio, VK_ESCAPE);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  // Cancel leaves the members as they were: the edit showed 6, yet m_ratio is still 5.
  EXPECT_EQ(dlg.m_ratio, 5u);
}

TEST_F(QtTest, RangeRefusalShowsABoxAndKeepsTheDialogOpen) {
  CSampleDlg dlg;
  int boxes = 0;
  QtProbe::Later([&] {
    QtProbe::Type(Node(dlg, 1030), "0");
    // The range message is modal: accept it once it shows.
    QtProbe::Later([&] { boxes += QtProbe::AcceptOpenBoxes(); });
    // This click returns only after the range box has been closed, so the step that accepts the
    // box has to be queued before it.
    QtProbe::Click(Node(dlg, IDOK));
    // A result of -1 means that the dialog has not been ended: the refused 0 stopped OK from
    // closing it.
    EXPECT_EQ(dlg.GetModalResult(), -1);
    // Cancel works although the edit still holds the refused 0, since it does not go through the
    // range check.
    QtProbe::Click(Node(dlg, IDCANCEL));
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(boxes, 1);
}

TEST_F(QtTest, ProgressWindowShowsItsTextAndCancelsFromItsButton) {
  CWnd main;
  ASSERT_TRUE(main.CreateEx(0, nullptr, "Glimmerdex", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(50, 50, 650, 450),
                            nullptr, 0));
  AfxSetMainWnd(&main);
  {
    // The inner block ends the life of the progress window before the main window is looked at
    // again, which is how the test sees the main window enabled afterwards.
    CProgressWnd progress(&main, "縮小画像を作成中...");
    ASSERT_TRUE(progress.BeginModal("縮小画像を作成中...", FALSE));
    // With a range of 0 to 3 and a step of 1, the single StepIt below brings the bar to 1. The
    // caption then shows 1 of 3 as a whole percentage, 33.
    progress.SetRange(0, 3, 1);
    progress.SetLayout(1, 300);
    progress.SetText("%d / %d  %s", 1, 3, "猫の写真.bmp");
    progress.StepIt();
    progress.PumpMessages(TRUE);
    QtProbe::ProcessEvents();
    EXPECT_EQ(QtProbe::Text(progress.GetSafeHwnd()), U8(u8"縮小画像を作成中... [33%]"));
    EXPECT_FALSE(QtProbe::IsEnabled(main.GetSafeHwnd()));
    WndNode* text = Node(progress, CProgressWnd::kIdText);
    EXPECT_EQ(QtProbe::Text(text), U8(u8"1 / 3  猫の写真.bmp"));
    EXPECT_EQ(QtProbe::Value(Node(progress, CProgressWnd::kIdBar)), 1);
    if (HaveIpaFont()) {
      EXPECT_EQ(QtProbe::FontFamily(text), "IPAPGothic");
    }
    EXPECT_TRUE(QtProbe::SaveScreenshot(progress.GetSafeHwnd(), ShotPath("progress.png")));
    QtProbe::Click(Node(progress, CProgressWnd::kIdCancel));
    // The cancel state is read after the queue has been pumped, as a running job would do between
    // two of its steps.
    progress.PumpMessages(TRUE);
    EXPECT_TRUE(progress.IsCancelled());
    // The window says the run is ending, its button greyed, until the run
    // closes it.
    ASSERT_TRUE(progress.GetSafeHwnd());
    EXPECT_TRUE(QtProbe::IsVisible(progress.GetSafeHwnd()));
    EXPECT_EQ(QtProbe::Text(text), U8(u8"終了処理中です。お待ちください。"));
    EXPECT_FALSE(QtProbe::IsEnabled(Node(progress, CProgressWnd::kIdCancel)));
    EXPECT_TRUE(QtProbe::SaveScreenshot(progress.GetSafeHwnd(), ShotPath("progress-stopping.png")));
  }
  EXPECT_TRUE(QtProbe::IsEnabled(main.GetSafeHwnd()));
  // The main window is a local of this test, so the global pointer to it is cleared before it goes
  // out of scope.
  AfxSetMainWnd(nullptr);
}

TEST_F(QtTest, EscapeWhilePumpingCancelsTheRun) {
  CProgressWnd progress(nullptr, "Progress");
  progress.BeginModal();
  progress.SetRange(0, 10, 1);
  WndNode* window = progress.GetSafeHwnd();
  // Queued before the loop starts, so the key arrives during the first PumpMessages. The handle is
  // captured by value.
  QtProbe::Later([window] { QtProbe::Key(window, VK_ESCAPE); });
  int steps = 0;
  // The first pass steps and pumps, which delivers Escape. The counter then becomes 1, and the
  // condition sees the cancel and stops. A count of 10 would mean that the key never got through.
  for (; steps < 10 && !progress.IsCancelled(); ++steps) {
    progress.StepIt();
    progress.PumpMessages(TRUE);
  }
  EXPECT_TRUE(progress.IsCancelled());
  EXPECT_EQ(steps, 1);
}

// A frame with a menu, a status bar and the list view.
constexpr UINT kFrame = 4410;
// The title string, the menu and the key table share the id kFrame, the one id the test hands to
// CSingleDocTemplate. In the command entries, the text before the line break is the status bar
// prompt and the text after it the short tip.
const StringTableEntry kStrings[] = {
    {kFrame, "Glimmerdex\n\nGlimdx"},
    {32773, "ファイルをリストに追加\nファイルを追加"},
    {32774, "ファイルをリストから削除\n削除"},
    {AFX_IDS_IDLEMESSAGE, "ﾚﾃﾞｨ"},
    {ID_INDICATOR_CAPS, "CAP"},
};
PX_REGISTER_STRING_TABLE(kStrings)
const MenuTemplate kMenu = {kFrame,
                            {{"編集(&E)", 0, {{"ファイルを追加(&A)\tIns", 32773}, {"ファイルを削除(&D)\tDel", 32774}}},
                             {"表示(&V)", 0, {{"ｽﾃｰﾀｽ ﾊﾞｰ(&S)", ID_VIEW_STATUS_BAR}}}}};
PX_REGISTER_RESOURCE(kMenu)
const AccelTemplate kKeys = {kFrame, {{FVIRTKEY, VK_INSERT, 32773}, {FVIRTKEY, VK_DELETE, 32774}}};
PX_REGISTER_RESOURCE(kKeys)

class CView : public CListView {
 public:
  // The menu and the key table send the same two command ids, so either way ends in these
  // handlers. The update handler decides whether removal is available at that moment.
  CView() {
    MapCommand(32773, &CView::OnAdd);
    MapCommand(32774, &CView::OnRemove);
    MapUpdateUI(32774, &CView::OnUpdateRemove);
  }
  BOOL PreCreateWindow(CREATESTRUCT& cs) override {
    // The style must be set before the window is created, so that the list starts in report view,
    // where columns and cells exist.
    cs.style |= LVS_REPORT;
    return TRUE;
  }
  void OnInitialUpdate() override {
    CListCtrl& list = GetListCtrl();
    // Lets the method run again on the same view without inserting the two columns a second time.
    if (list.GetColumnCount()) return;
    list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    list.InsertColumn(0, "File Name", LVCFMT_LEFT, 150);
    list.InsertColumn(1, "Properties", LVCFMT_LEFT, 120);
  }

 private:
  void OnAdd() {
    // An index of -1 appends. The count is read before the insertion, so the first row is named
    // 猫.bmp and later ones 犬.png, which lets the test tell which row was removed.
    const int row = GetListCtrl().InsertItem(-1, GetListCtrl().GetItemCount() ? "犬.png" : "猫.bmp");
    GetListCtrl().SetItemText(row, 1, "640 x 480 24bit");
  }
  void OnRemove() {
    // Each search starts over from -1 because a deletion shifts the rows below it. With rows 1 and
    // 2 selected, deleting 1 turns the old 2 into 1, and the next search finds it. The loop ends
    // when no selected row is left.
    for (int r; (r = GetListCtrl().GetNextItem(-1, LVNI_SELECTED)) >= 0;) GetListCtrl().DeleteItem(r);
  }
  // This state holds for the accelerator as well as for the menu item: with nothing selected, the
  // Delete key removes no row.
  void OnUpdateRemove(CCmdUI* ui) { ui->Enable(GetListCtrl().GetSelectedCount() > 0); }
};

class CMain : public CFrameWnd {
 protected:
  BOOL OnCreate() override {
    static const UINT panes[] = {ID_SEPARATOR, ID_INDICATOR_CAPS};
    // The panes are set only once the bar exists, and a failure of either step makes OnCreate
    // report failure. The separator comes first, as the pane for messages.
    return m_status.Create(this) && m_status.SetIndicators(panes, 2);
  }
  CStatusBar m_status;
};

TEST_F(QtTest, FrameShowsMenuAndReportViewAndTakesAccelerators) {
  // The template calls the three functions to make its document, frame and view. Opening with a
  // null name below asks for a new, empty document.
  CSingleDocTemplate docs(kFrame, [] { return new CDocument; }, [] { return new CMain; }, [] { return new CView; });
  ASSERT_NE(docs.OpenDocumentFile(nullptr), nullptr);
  CFrameWnd* frame = docs.GetFrame();
  frame->ShowWindow(SW_SHOW);
  EXPECT_EQ(QtProbe::MenuCount(frame->GetSafeHwnd()), 2);
  WndNode* list = docs.GetView()->GetSafeHwnd();
  QtProbe::Key(list, VK_INSERT);
  QtProbe::Key(list, VK_INSERT);
  QtProbe::ProcessEvents();
  ASSERT_EQ(QtProbe::RowCount(list), 2);
  EXPECT_EQ(QtProbe::Cell(list, 0, 0), U8(u8"猫.bmp"));
  EXPECT_EQ(QtProbe::Heading(list, 1), "Properties");
  // Delete is disabled until a row is selected in the widget.
  QtProbe::Key(list, VK_DELETE);
  QtProbe::ProcessEvents();
  EXPECT_EQ(QtProbe::RowCount(list), 2);
  QtProbe::SelectRow(list, 1);
  auto& view = static_cast<CListView&>(*docs.GetView());
  EXPECT_EQ(view.GetListCtrl().GetNextItem(-1, LVNI_SELECTED), 1);
  // Moves the selection made in row 1 to row 0. The Delete below must therefore remove 猫.bmp alone
  // and leave 犬.png as the only row.
  QtProbe::SelectRow(list, 0);
  QtProbe::Resize(frame->GetSafeHwnd(), 480, 260);
  QtProbe::ProcessEvents();
  EXPECT_TRUE(QtProbe::SaveScreenshot(frame->GetSafeHwnd(), ShotPath("frame.png")));
  QtProbe::Key(list, VK_DELETE);
  QtProbe::ProcessEvents();
  ASSERT_EQ(QtProbe::RowCount(list), 1);
  EXPECT_EQ(QtProbe::Cell(list, 0, 0), U8(u8"犬.png"));
}
}  // namespace

// A property sheet: tabs over pages, switching through the tab strip.
const DialogTemplate kPageA = {4420, "縮小画像", 180, 80, "ＭＳ Ｐゴシック", 9,
                               {{IDC_STATIC, WndKind::Static, "横(&R) ：", 10, 12, 30, 8, 0},
                                {1019, WndKind::Edit, "", 45, 10, 40, 12}},
                               WS_CHILD};
// Used with a plain CPropertyPage in both sheet tests, so its check box takes part in no exchange.
const DialogTemplate kPageB = {4421, "ファイル", 180, 80, "ＭＳ Ｐゴシック", 9,
                               {{1051, WndKind::CheckBox, "元ファイルもコピーする(&C)", 10, 10, 120, 10}}, WS_CHILD};

class CPageA : public CPropertyPage {
 public:
  CPageA() : CPropertyPage(kPageA) {}
  int m_columns = 4;

 protected:
  // Runs when the user tries to leave the page as well as on OK. A value outside 1 to 999 is
  // refused, and the sheet stays on this page.
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Text(dx, 1019, m_columns);
    DDV_MinMaxInt(dx, m_columns, 1, 999);
  }
};

TEST_F(QtTest, PropertySheetShowsTabsAndRefusesToLeaveABadPage) {
  CPageA a;
  CPropertyPage b(kPageB);
  CPropertySheet sheet("カタログの作成");
  sheet.AddPage(&a);
  sheet.AddPage(&b);
  // Leaves the sheet without an Apply button.
  sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
  int boxes = 0;
  QtProbe::Later([&] {
    QtProbe::ProcessEvents();
    WndNode* tabs = sheet.GetTabControl()->GetSafeHwnd();
    EXPECT_EQ(QtProbe::TabCount(tabs), 2);
    EXPECT_TRUE(QtProbe::SaveScreenshot(sheet.GetSafeHwnd(), ShotPath("sheet.png")));
    QtProbe::Type(a.GetDlgItem(1019)->GetSafeHwnd(), "0");
    // While the range message is up, the strip still marks the page left.
    QtProbe::Later([&] {
      EXPECT_EQ(QtProbe::CurrentTab(tabs), 0);
      boxes += QtProbe::AcceptOpenBoxes();
    });
    // Asks page a for its data, which still holds 0. The call does not come back until the range
    // box is closed, which the step queued above takes care of.
    QtProbe::SelectTab(tabs, 1);
    QtProbe::ProcessEvents();
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    // The widget has its own idea of the current tab, so it is checked beside the layer's index:
    // after a refusal both must stand at 0.
    EXPECT_EQ(QtProbe::CurrentTab(tabs), 0);
    QtProbe::Type(a.GetDlgItem(1019)->GetSafeHwnd(), "6");
    QtProbe::SelectTab(tabs, 1);
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    EXPECT_TRUE(QtProbe::IsVisible(b.GetSafeHwnd()));
    EXPECT_FALSE(QtProbe::IsVisible(a.GetSafeHwnd()));
    QtProbe::Click(sheet.GetDlgItem(IDOK)->GetSafeHwnd());
  });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(boxes, 1);
  // OK was pressed with page b in front, and the 6 typed into page a still arrives in its member.
  EXPECT_EQ(a.m_columns, 6);
}

// A group of radio buttons is one stop of Tab (its checked button); the
// arrows move and select inside it, and Ctrl with Tab or PageDown turns the
// pages of a sheet, under Qt as in the layer.
const DialogTemplate kRadioPage = {
    4402, "形式", 160, 80, "ＭＳ Ｐゴシック", 9,
    {
        {1000, WndKind::Edit, "", 7, 7, 40, 12, WS_TABSTOP | WS_GROUP},
        {1001, WndKind::RadioButton, "BMP(&B)", 7, 22, 60, 10, WS_TABSTOP | WS_GROUP},
        {1002, WndKind::RadioButton, "PNG(&P)", 7, 34, 60, 10},
        {1003, WndKind::RadioButton, "JPEG(&J)", 7, 46, 60, 10},
        {1004, WndKind::Edit, "", 7, 60, 40, 12, WS_TABSTOP | WS_GROUP},
    },
    WS_CHILD};

class CRadioPage : public CPropertyPage {
 public:
  CRadioPage() : CPropertyPage(kRadioPage) {}
  // Counted from 0 within the group that starts at 1001, so 1 means that 1002 is checked when the
  // page opens.
  int m_format = 1;

 protected:
  void DoDataExchange(CDataExchange* dx) override { DDX_Radio(dx, 1001, m_format); }
};

TEST_F(QtTest, RadioGroupIsOneTabStopWithArrowsInsideAndControlKeysTurnPages) {
  CRadioPage a;
  CPropertyPage b(kPageB);
  CPropertySheet sheet("カタログの作成");
  sheet.AddPage(&a);
  sheet.AddPage(&b);
  sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
  QtProbe::Later([&] {
    QtProbe::ProcessEvents();
    // Under Qt a widget has the focus only while its window is the active one, so the focus checks
    // below depend on this.
    EXPECT_TRUE(QtProbe::Activate(sheet.GetSafeHwnd()));
    a.GetDlgItem(1000)->SetFocus();
    QtProbe::ProcessEvents();
    QtProbe::Key(Node(a, 1000), VK_TAB);
    EXPECT_TRUE(QtProbe::HasFocus(Node(a, 1002))) << "the checked button is the group's stop";
    QtProbe::Key(Node(a, 1002), VK_TAB);
    EXPECT_TRUE(QtProbe::HasFocus(Node(a, 1004)));
    QtProbe::Key(Node(a, 1004), VK_TAB, FSHIFT);
    EXPECT_TRUE(QtProbe::HasFocus(Node(a, 1002)));
    // Down moves both the check and the focus from 1002 to 1003. From there one Shift+Tab reaches
    // 1000, passing 1002 and 1001.
    QtProbe::Key(Node(a, 1002), VK_DOWN);
    QtProbe::ProcessEvents();
    EXPECT_TRUE(QtProbe::IsChecked(Node(a, 1003)));
    EXPECT_FALSE(QtProbe::IsChecked(Node(a, 1002)));
    EXPECT_TRUE(QtProbe::HasFocus(Node(a, 1003)));
    QtProbe::Key(Node(a, 1003), VK_TAB, FSHIFT);
    EXPECT_TRUE(QtProbe::HasFocus(Node(a, 1000))) << "the group is passed as one stop backwards too";
    QtProbe::Key(Node(a, 1000), VK_TAB, FCONTROL);
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    // VK_NEXT is Page Down. From the second and last page it goes round to the first, hence index
    // 0. The key is sent to the tab control because page a is hidden at this point.
    QtProbe::Key(sheet.GetTabControl()->GetSafeHwnd(), VK_NEXT, FCONTROL);
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    QtProbe::Click(sheet.GetDlgItem(IDOK)->GetSafeHwnd());
  });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(a.m_format, 2);
}

// The letters of labels and buttons follow the layer's rules under Qt too:
// a letter a label and a button share moves the focus, and Qt's own
// shortcut for the button's letter does not click it.
const DialogTemplate kLetters = {
    4401, "デザイン", 160, 60, "ＭＳ Ｐゴシック", 9,
    {
        {IDC_STATIC, WndKind::Static, "外枠の太さ(&O)：", 7, 9, 60, 8, 0},
        {1060, WndKind::Edit, "", 70, 7, 40, 12},
        {1061, WndKind::CheckBox, "表で配置(&K)", 7, 24, 80, 10},
        {2000, WndKind::PushButton, "設定読込(&O)", 7, 40, 60, 14},
        {IDCANCEL, WndKind::PushButton, "ｷｬﾝｾﾙ", 100, 40, 50, 14},
    }};

class CLettersDlg : public CDialog {
 public:
  // Counts the clicks on 2000. The test expects none, since its letter O is shared with a label
  // and may only move the focus.
  CLettersDlg() : CDialog(kLetters) { MapClicked(2000, &CLettersDlg::OnLoad); }
  int m_loads = 0;

 private:
  void OnLoad() { ++m_loads; }
};

TEST_F(QtTest, LettersMoveTheFocusOrClickAsTheLayerSays) {
  CLettersDlg dlg;
  QtProbe::Later([&] {
    QtProbe::ProcessEvents();
    EXPECT_TRUE(QtProbe::Activate(dlg.GetSafeHwnd()));
    WndNode* check = Node(dlg, 1061);
    QtProbe::Key(check, 'K', FALT);
    EXPECT_TRUE(QtProbe::IsChecked(check));
    // The search for O starts after the focused control, so it finds the button 2000 first. The
    // next Alt+O goes round to the label at the top, which passes the focus to the edit behind it,
    // 1060.
    QtProbe::Key(check, 'O', FALT);
    EXPECT_TRUE(QtProbe::HasFocus(Node(dlg, 2000)));
    QtProbe::Key(Node(dlg, 2000), 'O', FALT);
    EXPECT_TRUE(QtProbe::HasFocus(Node(dlg, 1060)));
    EXPECT_EQ(dlg.m_loads, 0);
    // The letter alone on a button (no typing there) is a letter too.
    QtProbe::Key(Node(dlg, 1060), 'K', FALT);
    // The third toggle of this box: the first Alt+K checked it, the Alt+K sent from the edit
    // cleared it, and this one checks it again.
    QtProbe::Key(check, 'K');
    EXPECT_TRUE(QtProbe::IsChecked(check));
    EXPECT_TRUE(QtProbe::SaveScreenshot(dlg.GetSafeHwnd(), ShotPath("letters.png")));
    QtProbe::Key(check, VK_ESCAPE);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(dlg.m_loads, 0);
}

// Qt's own windows speak Japanese (its translation is loaded with the
// host), and a filter whose text already names its patterns names them once.
TEST_F(QtTest, QtsOwnWindowsAreInJapaneseAndFiltersNameTheirPatternsOnce) {
  std::vector<std::string> buttons;
  QtProbe::Later([&] {
    // Read before the box is accepted, because its buttons are gone afterwards.
    buttons = QtProbe::OpenBoxButtons();
    QtProbe::AcceptOpenBoxes();
  });
  AfxMessageBox("続けますか？", MB_YESNO | MB_ICONQUESTION);
  // Sorted so that the comparison does not depend on the order in which the buttons are laid out.
  std::sort(buttons.begin(), buttons.end());
  EXPECT_EQ(buttons, (std::vector<std::string>{U8(u8"いいえ(&N)"), U8(u8"はい(&Y)")}));

  std::vector<std::string> filters;
  std::vector<std::string> buttonTexts;
  // The filter is a list of pairs, a text and its patterns, separated by bars and closed by two.
  // The patterns in the text give way to Qt's form: *.jpg;*.jpeg shows as (*.jpg *.jpeg), and *.*
  // as a single *, which also matches names without a dot.
  CFileDialog chooser(TRUE, "gxs", nullptr, OFN_HIDEREADONLY,
                      "Glimmerdex Style Files(*.gxs)|*.gxs|JPEG (*.jpg,*.jpeg)|*.jpg;*.jpeg|All Files (*.*)|*.*||");
  QtProbe::Later([&] {
    filters = QtProbe::FileChooserFilters();
    EXPECT_TRUE(QtProbe::SaveFileChooserScreenshot(ShotPath("file_chooser.png")));
    QtProbe::CancelFileChooser();
  });
  EXPECT_EQ(chooser.DoModal(), IDCANCEL);
  EXPECT_EQ(filters, (std::vector<std::string>{"Glimmerdex Style Files (*.gxs)", "JPEG (*.jpg *.jpeg)", "All Files (*)"}));
}

// The folder chooser opens at the folder it is given, expanded to it and
// selected, under the caption it is given; Return (OK) with no choice
// gives that folder; the path field takes a typed folder, not a file.
TEST_F(QtTest, FolderChooserOpensAtItsFolderAndOkGivesIt) {
  ScratchDir dir;
  // Two levels down, so the chooser has to expand the folder a before it can show b as selected.
  const std::string deep = dir.Path() + "/a/b";
  ASSERT_EQ(std::system(("mkdir -p " + deep).c_str()), 0);
  WriteBytes(dir.Path() + "/a/file.txt", {'x'});
  QtProbe::FolderChooserLook opened;
  QtProbe::Later([&] {
    opened = QtProbe::LookAtFolderChooser();
    EXPECT_TRUE(QtProbe::SaveFolderChooserScreenshot(ShotPath("folder_chooser.png")));
    QtProbe::KeyInFolderChooser(VK_RETURN);
  });
  CPxDirDlg dlg;
  // The member works both ways: it names the folder to open at and, after DoBrowse returns 1,
  // holds the folder chosen.
  dlg.m_strFolder = CString(deep.c_str());
  ASSERT_EQ(dlg.DoBrowse(), 1);
  EXPECT_EQ(dlg.m_strFolder, CString(deep.c_str()));
  EXPECT_EQ(opened.caption, U8(u8"フォルダを選択してください"));
  EXPECT_EQ(opened.field, deep);
  EXPECT_EQ(opened.selected, deep);
  EXPECT_TRUE(opened.home);

  // Typed: a file is refused (the chooser stays), a folder is taken.
  bool stayedOpen = false;
  QtProbe::Later([&] {
    QtProbe::TypeInFolderChooser(dir.Path() + "/a/file.txt");
    QtProbe::KeyInFolderChooser(VK_RETURN);
    // A caption that is not empty shows that a chooser is still open after Return was pressed on
    // the file.
    stayedOpen = !QtProbe::LookAtFolderChooser().caption.empty();
    QtProbe::TypeInFolderChooser(dir.Path() + "/a");
    // The selection follows the typed path already before Return is pressed.
    EXPECT_EQ(QtProbe::LookAtFolderChooser().selected, dir.Path() + "/a");
    QtProbe::KeyInFolderChooser(VK_RETURN);
  });
  ASSERT_EQ(dlg.DoBrowse(), 1);
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(dlg.m_strFolder, CString((dir.Path() + "/a").c_str()));
}

// A name Shift-JIS cannot hold, carried in its native form, shows in a box
// as it is named.
TEST_F(QtTest, BoxesShowNamesShiftJisCannotHoldAsNamed) {
  std::vector<std::string> texts;
  QtProbe::Later([&] {
    texts = QtProbe::OpenBoxTexts();
    QtProbe::AcceptOpenBoxes();
  });
  // The three bytes are one Korean syllable in UTF-8, for which Shift-JIS has no code.
  // FromNativeName puts the name into a form that can be joined with ordinary program text, and
  // the box must show the same bytes again.
  AfxMessageBox(FromNativeName("\xED\x95\x9C.jpg") + " を追加できません。");
  EXPECT_EQ(texts, std::vector<std::string>{"\xED\x95\x9C.jpg " + U8(u8"を追加できません。")});
}

// A control too narrow for its text, or outside its window, is reported as
// cut off; whole ones are not.
const DialogTemplate kNarrow = {
    4402, "狭い", 120, 40, "ＭＳ Ｐゴシック", 9,
    {
        {IDC_STATIC, WndKind::Static, "入る", 7, 7, 40, 8, SS_LEFTNOWORDWRAP},
        {1070, WndKind::PushButton, "とても長いボタンの文字列(&L)", 7, 20, 30, 14},
        {1071, WndKind::CheckBox, "はみ出す", 100, 20, 60, 10},
    }};

// The check box starts at 100 and is 60 wide, so it would end at 160 in a dialog 120 wide. The
// button lies inside the dialog, but its 30 units are too few for its text. The label fits and
// must not be listed, hence two entries, expected in template order.
TEST_F(QtTest, ControlsCutOffAreFound) {
  CDialog dlg(kNarrow);
  std::vector<std::string> clipped;
  QtProbe::Later([&] {
    QtProbe::ProcessEvents();
    clipped = QtProbe::ClippedControls(dlg.GetSafeHwnd());
    QtProbe::Key(dlg.GetSafeHwnd(), VK_ESCAPE);
  });
  dlg.DoModal();
  ASSERT_EQ(clipped.size(), 2u);
  EXPECT_NE(clipped[0].find(U8(u8"とても長いボタンの文字列")), std::string::npos) << clipped[0];
  EXPECT_NE(clipped[1].find("sticks out"), std::string::npos) << clipped[1];
}

// Fontconfig keeps its caches until the process ends; they are not leaks
// of this program.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
