// The letters of labels and buttons: a label's letter moves the focus to
// the control after it, a letter of one button alone clicks it, a letter
// several controls share only moves the focus along them; Alt with the
// letter, or the letter alone where the focus takes no typing.
#include <gtest/gtest.h>

#include "platform/headless/HeadlessHost.h"
#include "platform/ui/Mnemonics.h"
#include "platform/ui/PropertySheet.h"
#include "tests/support/TestSupport.h"

namespace {
constexpr UINT kFolder = 1099;
constexpr UINT kAffix = 1104;
constexpr UINT kKeep = 1105;
constexpr UINT kDelete = 1106;
constexpr UINT kBrowse = 1100;
constexpr UINT kHidden = 1107;
constexpr UINT kOff = 1108;

const DialogTemplate kSample = {
    4600, "一括変換", 200, 120, "ＭＳ Ｐゴシック", 9,
    {
        {IDC_STATIC, WndKind::Static, "保存するディレクトリ(&D)：", 7, 7, 90, 8, 0},
        {kFolder, WndKind::Edit, "", 7, 17, 130, 12},
        {kBrowse, WndKind::PushButton, "参照(&R)", 140, 17, 40, 14},
        {IDC_STATIC, WndKind::GroupBox, "ファイル名に文字を付加する(&A)", 7, 34, 180, 26, 0},
        {kAffix, WndKind::Edit, "", 14, 44, 60, 12},
        {kKeep, WndKind::CheckBox, "更新日時を保つ(&U)", 7, 64, 90, 10},
        {kDelete, WndKind::CheckBox, "元ファイルを削除(&D)", 100, 64, 90, 10},
        {kHidden, WndKind::CheckBox, "隠れた(&H)", 7, 76, 90, 10},
        {kOff, WndKind::CheckBox, "使えない(&N)", 100, 76, 90, 10, WS_DISABLED},
        {IDOK, WndKind::PushButton, "OK", 70, 100, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
        {IDCANCEL, WndKind::PushButton, "ｷｬﾝｾﾙ", 124, 100, 50, 14},
    }};

class CSampleDlg : public CDialog {
 public:
  CSampleDlg() : CDialog(kSample) { MapClicked(kBrowse, &CSampleDlg::OnBrowse); }
  int m_browses = 0;

 protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    GetDlgItem(kHidden)->ShowWindow(SW_HIDE);
    GetDlgItem(kAffix)->SetFocus();
    return FALSE;
  }

 private:
  void OnBrowse() { ++m_browses; }
};

TEST(Mnemonics, TheLetterIsTheCharacterAfterASingleAmpersand) {
  const struct {
    const char* text;
    char letter;
  } cases[] = {
      {"保存ディレクトリ(&D)：", 'D'}, {"横(&r)", 'R'},  {"&1 番目", '1'},  {"A&&B", 0},
      {"A&&B(&C)", 'C'},              {"(&ア)", 0},     {"末尾&", 0},       {"なし", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(Mnemonics::LetterOf(c.text), c.letter) << c.text;
}

TEST(Mnemonics, ALabelsLetterMovesTheFocusToTheControlAfterIt) {
  CHeadlessHost host;
  CSampleDlg dlg;
  host.QueueDialog([](CWindowDriver& d) {
    EXPECT_EQ(d.FocusId(), kAffix);
    // "D" belongs to the label and to a check box: the focus moves along
    // them in tab order from where it is, from the top again after the
    // last; nothing is clicked.
    d.PressKey('D', FALT);
    EXPECT_EQ(d.FocusId(), kDelete);
    d.PressKey('D', FALT);
    EXPECT_EQ(d.FocusId(), kFolder);
    d.PressKey('D', FALT);
    EXPECT_EQ(d.FocusId(), kDelete);
    EXPECT_EQ(d.Check(kDelete), BST_UNCHECKED);
    // A group box's letter leads to the control inside it.
    d.PressKey('A', FALT);
    EXPECT_EQ(d.FocusId(), kAffix);
    d.Cancel();
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(dlg.m_browses, 0);
}

TEST(Mnemonics, ALetterOfOneButtonAloneClicksIt) {
  CHeadlessHost host;
  CSampleDlg dlg;
  host.QueueDialog([](CWindowDriver& d) {
    d.PressKey('U', FALT);
    EXPECT_EQ(d.Check(kKeep), BST_CHECKED);
    EXPECT_EQ(d.FocusId(), kKeep);
    // The letter alone works where the focus takes no typing (a check box)...
    d.PressKey('U');
    EXPECT_EQ(d.Check(kKeep), BST_UNCHECKED);
    d.PressKey('R');
    EXPECT_EQ(d.FocusId(), kBrowse);
    // ... not in an edit, where it is typing.
    d.PressKey('A', FALT);
    d.PressKey('U');
    EXPECT_EQ(d.Check(kKeep), BST_UNCHECKED);
    // Hidden and disabled controls have no letter; Ctrl with a letter is
    // not one.
    d.PressKey('H', FALT);
    d.PressKey('N', FALT);
    EXPECT_EQ(d.Check(kHidden), BST_UNCHECKED);
    EXPECT_EQ(d.Check(kOff), BST_UNCHECKED);
    EXPECT_EQ(d.FocusId(), kAffix);
    d.PressKey('U', FCONTROL);
    EXPECT_EQ(d.Check(kKeep), BST_UNCHECKED);
    d.Cancel();
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(dlg.m_browses, 1);
}

// A sheet whose own button shares its letter with a label of the first page.
const DialogTemplate kDesignPage = {
    4601, "デザイン", 200, 80, "ＭＳ Ｐゴシック", 9,
    {
        {IDC_STATIC, WndKind::Static, "外枠の太さ(&O)：", 10, 10, 60, 8, 0},
        {1050, WndKind::Edit, "", 80, 8, 30, 12},
        {1051, WndKind::CheckBox, "表で配置(&T)", 10, 30, 60, 10},
    },
    WS_CHILD};
const DialogTemplate kTitlePage = {
    4602, "タイトル", 200, 80, "ＭＳ Ｐゴシック", 9, {{1060, WndKind::Edit, "", 10, 10, 100, 12}}, WS_CHILD};

class CStyleSheet : public CPropertySheet {
 public:
  CStyleSheet() : CPropertySheet("カタログの作成"), m_design(kDesignPage), m_title(kTitlePage) {
    AddPage(&m_design);
    AddPage(&m_title);
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    MapClicked(2000, &CStyleSheet::OnLoad);
  }
  int m_loads = 0;

 protected:
  BOOL OnInitDialog() override {
    CPropertySheet::OnInitDialog();
    CRect ok;
    GetDlgItem(IDOK)->GetWindowRect(&ok);
    ScreenToClient(&ok);
    m_load.Create("設定読込(&O)", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(5, ok.top, 80, ok.bottom), this, 2000);
    return TRUE;
  }

 private:
  void OnLoad() { ++m_loads; }
  CPropertyPage m_design;
  CPropertyPage m_title;
  CButton m_load;
};

TEST(Mnemonics, TheSheetsButtonsCountWithTheCurrentPage) {
  CHeadlessHost host;
  CStyleSheet sheet;
  host.QueueDialog([&](CWindowDriver& d) {
    // On the design page "O" is the label's and the sheet button's: the
    // focus moves between them and the style file is not loaded.
    d.PressKey('O', FALT);
    EXPECT_EQ(d.FocusId(), 1050u);
    d.PressKey('O', FALT);
    EXPECT_EQ(d.FocusId(), 2000u);
    EXPECT_EQ(sheet.m_loads, 0);
    // A letter of the page alone works from the sheet.
    d.PressKey('T', FALT);
    EXPECT_EQ(d.Page().Check(1051), BST_CHECKED);
    // On the title page the button holds "O" alone and is clicked.
    ASSERT_TRUE(d.SelectTab(1));
    d.PressKey('O', FALT);
    EXPECT_EQ(sheet.m_loads, 1);
    d.Cancel();
  });
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}
}  // namespace
