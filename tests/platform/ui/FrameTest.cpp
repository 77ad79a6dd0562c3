// The frame: menu and toolbar from resources, commands routed view then
// application, update-UI enabling, accelerators, status-bar prompts, the
// bars' show and hide commands; the list view with its report list.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/base/StringTable.h"
#include "platform/files/NativeName.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/ui/App.h"
#include "platform/ui/UserInput.h"
#include "tests/support/TestSupport.h"

namespace {
// Native names are UTF-8 whatever the execution character set.
std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// This one id names the title string, menu, accelerator table, toolbar and document template, so a
// frame made from the template finds all its resources by it. Changing it in one place only breaks
// that link.
constexpr UINT kFrame = 4300;
constexpr UINT kAdd = 32773;
constexpr UINT kRemove = 32774;
constexpr UINT kRemoveAll = 32772;
constexpr UINT kAbout = 32796;
constexpr UINT kCatalog = 32804;

// An entry holds the status-bar prompt before the line break and the tooltip after it: for kAdd,
// MenuSelect shows the first part and GetToolTipText returns the second. The frame's own entry
// instead starts with the window title.
const StringTableEntry kStrings[] = {
    {kFrame, "Sample\n\nSample"},
    {kAdd, "ファイルをリストに追加\nファイルを追加"},
    {kRemove, "ファイルをリストから削除\n削除"},
    {AFX_IDS_IDLEMESSAGE, "ﾚﾃﾞｨ"},
    {ID_INDICATOR_CAPS, "CAP"},
};
PX_REGISTER_STRING_TABLE(kStrings)

const MenuTemplate kMenu = {kFrame,
                            {{"編集(&E)", 0,
                              {{"ファイルを追加(&A)\tIns", kAdd},
                               {"ファイルを削除(&D)\tDel", kRemove},
                               {"全て削除\tCtrl+Del", kRemoveAll},
                               {nullptr, 0},
                               {"カタログを作成(&C)\tCtrl+H", kCatalog}}},
                             {"表示(&V)", 0, {{"ﾂｰﾙ ﾊﾞｰ(&T)", ID_VIEW_TOOLBAR}, {"ｽﾃｰﾀｽ ﾊﾞｰ(&S)", ID_VIEW_STATUS_BAR}}},
                             {"ﾍﾙﾌﾟ(&H)", 0, {{"バージョン情報", kAbout}, {"未実装", 40000}}}}};
PX_REGISTER_RESOURCE(kMenu)
const AccelTemplate kKeys = {kFrame,
                             {{FVIRTKEY | FCONTROL, 'C', kCatalog},
                              {FVIRTKEY | FCONTROL, 'O', kAdd},
                              {FVIRTKEY, VK_INSERT, kAdd},
                              {FVIRTKEY, VK_DELETE, kRemove},
                              {FVIRTKEY | FCONTROL, VK_DELETE, kRemoveAll}}};
PX_REGISTER_RESOURCE(kKeys)
const ToolbarTemplate kToolbar = {kFrame, {kAdd, kRemove, ID_SEPARATOR, kCatalog}, BarBitmap{std::vector<DWORD>(48 * 15), 48, 15}};
PX_REGISTER_RESOURCE(kToolbar)

class CSampleView : public CListView {
 public:
  // Mapping a command is enough to enable it, so kAdd has no update handler. The others depend on
  // the list's contents and are paired with one; kRemoveAll and kCatalog share the same rule.
  CSampleView() {
    MapCommand(kAdd, &CSampleView::OnAdd);
    MapCommand(kRemove, &CSampleView::OnRemove);
    MapUpdateUI(kRemove, &CSampleView::OnUpdateRemove);
    MapCommand(kRemoveAll, &CSampleView::OnRemoveAll);
    MapUpdateUI(kRemoveAll, &CSampleView::OnUpdateNotEmpty);
    MapCommand(kCatalog, &CSampleView::OnCatalog);
    MapUpdateUI(kCatalog, &CSampleView::OnUpdateNotEmpty);
    MapNotifyReflect(LVN_COLUMNCLICK, &CSampleView::OnColumnClick);
    MapNotifyReflect(NM_DBLCLK, &CSampleView::OnDoubleClick);
    MapNotifyReflect(NM_RETURN, &CSampleView::OnReturn);
  }
  // The report styles must be in place before the window exists, so they are added to the creation
  // data here. The columns inserted later show only in report form.
  BOOL PreCreateWindow(CREATESTRUCT& cs) override {
    cs.style |= LVS_REPORT | LVS_SHOWSELALWAYS;
    return TRUE;
  }
  // This runs again for each new document while the view and its list stay the same. The column
  // check therefore lets only the first run set the list up; without it a second run would leave
  // four columns.
  void OnInitialUpdate() override {
    ++m_initialUpdates;
    CListCtrl& list = GetListCtrl();
    if (list.GetColumnCount() > 0) return;
    list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    list.InsertColumn(0, "File Name", LVCFMT_LEFT, 150);
    list.InsertColumn(1, "Format", LVCFMT_LEFT, 50);
  }
  // Index -1 appends, so the rows keep the order in which the paths were dropped.
  void OnDropFiles(const std::vector<CString>& paths) override {
    for (const CString& p : paths) GetListCtrl().InsertItem(-1, p);
  }
  int m_adds = 0, m_catalogs = 0, m_columnClicked = -1, m_opened = -1, m_initialUpdates = 0;

 private:
  void OnAdd() {
    ++m_adds;
    GetListCtrl().InsertItem(-1, "a.bmp");
  }
  // The search restarts from -1 after each deletion because the rows below move up. With rows 1
  // and 2 selected, row 1 goes, the old row 2 becomes row 1, and a search continued after row 1
  // would miss it.
  void OnRemove() {
    for (int row; (row = GetListCtrl().GetNextItem(-1, LVNI_SELECTED)) >= 0;) GetListCtrl().DeleteItem(row);
  }
  void OnRemoveAll() { GetListCtrl().DeleteAllItems(); }
  void OnCatalog() { ++m_catalogs; }
  void OnUpdateRemove(CCmdUI* ui) { ui->Enable(GetListCtrl().GetSelectedCount() > 0); }
  void OnUpdateNotEmpty(CCmdUI* ui) { ui->Enable(GetListCtrl().GetItemCount() > 0); }
  // The notification header is the first member of the larger structure, so the pointer can be
  // cast back. That holds only for the codes this handler is mapped to.
  void OnColumnClick(NMHDR* h, LRESULT*) { m_columnClicked = reinterpret_cast<NMLISTVIEW*>(h)->iSubItem; }
  // A double click below the last row arrives with item -1, which overwrites any earlier row in
  // m_opened.
  void OnDoubleClick(NMHDR* h, LRESULT*) { m_opened = reinterpret_cast<NMITEMACTIVATE*>(h)->iItem; }
  // The return key's notification names no row, so the focused row is asked of the list. The
  // result is -1 when no row has the focus.
  void OnReturn(NMHDR*, LRESULT*) { m_opened = GetListCtrl().GetNextItem(-1, LVNI_FOCUSED); }
};

class CMainFrame : public CFrameWnd {
 public:
  CStatusBar m_status;
  CToolBar m_tools;

 protected:
  // Buttons can be loaded only into an existing toolbar window, hence the order of the two calls.
  // A failure of either bar makes the whole creation report FALSE.
  BOOL OnCreate() override {
    if (!m_tools.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY) ||
        !m_tools.LoadToolBar(kFrame)) {
      return FALSE;
    }
    // The separator makes pane 0 the one for prompts; pane 1 takes its text, "CAP", from the
    // string table entry with the indicator's id.
    static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS};
    return m_status.Create(this) && m_status.SetIndicators(indicators, 2);
  }
};

class CSampleApp : public CWinApp {
 public:
  CSampleApp() : CWinApp("Sample") { MapCommand(kAbout, &CSampleApp::OnAbout); }
  BOOL InitInstance() override {
    // The three functions are only stored here. OnFileNew calls on the template to make document,
    // frame and view, so the template must be added first, and m_pMainWnd tells whether that
    // worked.
    AddDocTemplate(new CSingleDocTemplate(
        kFrame, [] { return new CDocument; }, [] { return new CMainFrame; }, [] { return new CSampleView; }));
    OnFileNew();
    if (!m_pMainWnd) return FALSE;
    m_pMainWnd->ShowWindow(SW_SHOW);
    return TRUE;
  }
  int m_abouts = 0;

 private:
  void OnAbout() { ++m_abouts; }
};

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_app.InitInstance());
    m_frame = dynamic_cast<CMainFrame*>(m_app.m_pMainWnd);
    ASSERT_NE(m_frame, nullptr);
    m_view = dynamic_cast<CSampleView*>(m_frame->GetActiveView());
    ASSERT_NE(m_view, nullptr);
  }
  CListCtrl& List() { return m_view->GetListCtrl(); }
  // Enabled states are brought up to date by the idle pass, so it runs before the entry is read.
  // The pass covers the toolbar too. The id must be in the menu, since the entry is used without a
  // null check.
  bool MenuEnabled(UINT id) {
    m_frame->OnIdleUpdateCmdUI();
    return m_frame->FindMenuEntry(id)->enabled;
  }

  // The host is declared first so that it exists before the application and outlives it. The two
  // pointers below are borrowed from the application's window and are filled by SetUp.
  CHeadlessHost m_host;
  CSampleApp m_app;
  CMainFrame* m_frame = nullptr;
  CSampleView* m_view = nullptr;
};

TEST_F(FrameTest, MenuToolbarAndStatusBarComeFromTheResources) {
  EXPECT_EQ(m_frame->GetWindowText(), "Sample");
  ASSERT_EQ(m_frame->GetMenuEntries().size(), 3u);
  EXPECT_EQ(m_frame->GetMenuEntries()[0].text, "編集(&E)");
  EXPECT_TRUE(m_frame->GetMenuEntries()[0].popup[3].separator);
  ASSERT_EQ(m_frame->m_tools.GetCount(), 4);
  // Button 3 is kCatalog: kAdd has picture 0, kRemove picture 1, the separator none, which leaves
  // picture 2.
  EXPECT_EQ(m_frame->m_tools.GetButton(3).image, 2);  // separators take no picture
  EXPECT_EQ(m_frame->GetToolTipText(kAdd), "ファイルを追加");
  EXPECT_EQ(m_frame->m_status.GetPaneText(1), "CAP");
  // The view fills the client area between the bars.
  CRect client, view;
  m_frame->GetClientRect(&client);
  m_view->GetWindowRect(&view);
  m_frame->ScreenToClient(&view);
  EXPECT_EQ(view.top, m_frame->m_tools.GetBarHeight());
  EXPECT_EQ(view.bottom, client.bottom - m_frame->m_status.GetBarHeight());
}

TEST_F(FrameTest, UpdateUiEnablesCommandsByTheViewsRules) {
  EXPECT_TRUE(MenuEnabled(kAdd));
  EXPECT_FALSE(MenuEnabled(kRemove));
  EXPECT_FALSE(MenuEnabled(kCatalog));
  EXPECT_TRUE(MenuEnabled(kAbout));   // the application's
  EXPECT_FALSE(MenuEnabled(40000));   // nobody handles it
  // No separate update is needed here, as the MenuEnabled calls above have already refreshed the
  // buttons.
  EXPECT_FALSE(m_frame->m_tools.GetButton(3).enabled);
  // The added row makes the item count 1, which enables kCatalog; kRemove stays disabled until a
  // row is selected.
  EXPECT_TRUE(m_host.SendCommand(*m_frame, kAdd));
  EXPECT_TRUE(MenuEnabled(kCatalog));
  EXPECT_TRUE(m_frame->m_tools.GetButton(3).enabled);
  EXPECT_FALSE(MenuEnabled(kRemove));
  List().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_TRUE(MenuEnabled(kRemove));
  EXPECT_FALSE(m_host.SendCommand(*m_frame, 40000));
  EXPECT_TRUE(m_host.SendCommand(*m_frame, kAbout));
  EXPECT_EQ(m_app.m_abouts, 1);
}

TEST_F(FrameTest, AcceleratorsSendOnlyEnabledCommands) {
  // Insert and Ctrl+O both lead to kAdd, giving two adds. The rows they leave are what lets Ctrl+C
  // through next, although the test runs no idle pass in between: the state has to be judged when
  // the key arrives.
  EXPECT_TRUE(m_host.PressKey(*m_view, VK_INSERT));
  EXPECT_TRUE(m_host.PressKey(*m_view, 'O', FCONTROL));
  EXPECT_EQ(m_view->m_adds, 2);
  EXPECT_TRUE(m_host.PressKey(*m_frame, 'C', FCONTROL));
  EXPECT_EQ(m_view->m_catalogs, 1);
  m_host.PressKey(*m_frame, 'H', FCONTROL);  // shown in the menu, bound to nothing
  EXPECT_EQ(m_view->m_catalogs, 1);
  m_host.PressKey(*m_view, VK_DELETE);  // nothing selected: disabled
  EXPECT_EQ(List().GetItemCount(), 2);
  m_host.PressKey(*m_view, VK_DELETE, FCONTROL);
  EXPECT_EQ(List().GetItemCount(), 0);
  m_host.PressKey(*m_frame, 'C', FCONTROL);  // empty list: disabled
  EXPECT_EQ(m_view->m_catalogs, 1);
}

TEST_F(FrameTest, DisabledFrameTakesNoKeysOrCommands) {
  // Only the frame is disabled, not the view that gets the key, so the accelerator must be refused
  // on the frame's account.
  m_frame->EnableWindow(FALSE);
  m_host.PressKey(*m_view, VK_INSERT);
  EXPECT_FALSE(m_host.SendCommand(*m_frame, kAdd));
  EXPECT_EQ(m_view->m_adds, 0);
  m_frame->EnableWindow(TRUE);
}

TEST_F(FrameTest, PromptsGoToTheStatusBarAndTheBarsCanBeHidden) {
  UserInput::MenuSelect(m_frame->GetSafeHwnd(), kAdd);
  EXPECT_EQ(m_frame->m_status.GetPaneText(0), "ファイルをリストに追加");
  // Id 0 stands for no menu entry, which brings back the idle message.
  UserInput::MenuSelect(m_frame->GetSafeHwnd(), 0);
  EXPECT_EQ(m_frame->m_status.GetPaneText(0), "ﾚﾃﾞｨ");
  EXPECT_TRUE(m_frame->IsCommandChecked(ID_VIEW_TOOLBAR));
  // The command toggles: the bar was visible and checked, so one call hides it, clears the check
  // and gives its height to the view, whose top moves to 0.
  m_host.SendCommand(*m_frame, ID_VIEW_TOOLBAR);
  EXPECT_FALSE(m_frame->m_tools.IsWindowVisible());
  EXPECT_FALSE(m_frame->IsCommandChecked(ID_VIEW_TOOLBAR));
  CRect view;
  m_view->GetWindowRect(&view);
  m_frame->ScreenToClient(&view);
  EXPECT_EQ(view.top, 0);
  m_host.SendCommand(*m_frame, ID_VIEW_STATUS_BAR);
  EXPECT_FALSE(m_frame->m_status.IsWindowVisible());
}

TEST_F(FrameTest, NewDocumentRenewsTheViewWithoutAddingColumns) {
  m_host.SendCommand(*m_frame, kAdd);
  // The view pointer stays valid because the same view is reused. Its update count goes from 1 to
  // 2, and the row survives since OnInitialUpdate removes nothing.
  EXPECT_TRUE(m_host.SendCommand(*m_frame, ID_FILE_NEW));
  EXPECT_EQ(m_view->m_initialUpdates, 2);
  EXPECT_EQ(List().GetColumnCount(), 2);
  EXPECT_EQ(List().GetItemCount(), 1);
}

TEST_F(FrameTest, ListNotificationsComeReflectedToTheView) {
  for (const char* name : {"a", "b", "c"}) List().InsertItem(-1, name);
  UserInput::ListColumnClick(List().GetSafeHwnd(), 1);
  EXPECT_EQ(m_view->m_columnClicked, 1);
  CRect row;
  ASSERT_TRUE(List().GetItemRect(1, &row));
  UserInput::ListDoubleClick(List().GetSafeHwnd(), CPoint(3, row.top + 2));
  EXPECT_EQ(m_view->m_opened, 1);
  // Ten row heights below row 1 would be row 11, far past the three rows present.
  UserInput::ListDoubleClick(List().GetSafeHwnd(), CPoint(3, row.top + 10 * row.Height()));
  EXPECT_EQ(m_view->m_opened, -1);  // below the last row
  // The click gives row 2 the focus, which OnReturn then reads.
  UserInput::ListClick(List().GetSafeHwnd(), 2);
  m_host.PressKey(*m_view, VK_RETURN);
  EXPECT_EQ(m_view->m_opened, 2);
}

TEST_F(FrameTest, DroppedFilesReachTheViewThatAcceptsThem) {
  m_view->DragAcceptFiles(TRUE);
  EXPECT_TRUE(UserInput::DropFiles(m_view->GetSafeHwnd(), std::vector<std::string>{Utf8(u8"/tmp/猫.png"), "/tmp/b.bmp"}));
  ASSERT_EQ(List().GetItemCount(), 2);
  EXPECT_EQ(List().GetItemText(0, 0), "/tmp/猫.png");
  // A name Shift-JIS cannot hold arrives as named.
  EXPECT_TRUE(UserInput::DropFiles(m_view->GetSafeHwnd(), std::vector<std::string>{"/tmp/\xF0\x9F\x98\x80.png", "/tmp/c.gif"}));
  ASSERT_EQ(List().GetItemCount(), 4);
  // The text is turned back into a native name before comparing, because the list's text need not
  // hold such a character in the same bytes.
  EXPECT_EQ(ToNativeName(List().GetItemText(2, 0)), "/tmp/\xF0\x9F\x98\x80.png");
  EXPECT_TRUE(m_host.Boxes().empty());
}

TEST_F(FrameTest, ExitClosesTheMainWindow) {
  EXPECT_TRUE(m_host.SendCommand(*m_frame, ID_APP_EXIT));
  // The frame object is still used here, so it must outlive its window; only the handle is gone.
  EXPECT_FALSE(m_frame->GetSafeHwnd());
}
}  // namespace
