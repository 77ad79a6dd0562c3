#include "glimmerdex/desktop/MainFrm.h"

#include "glimmerdex/desktop/GxFileListView.h"
#include "glimmerdex/desktop/GxHelp.h"
#include "glimmerdex/desktop/GxPictures.h"
#include "glimmerdex/desktop/GxResource.h"
#include "platform/base/StringTable.h"
#include "platform/files/FileException.h"
#include "platform/files/NativeName.h"
#include "platform/ui/App.h"

namespace {
using namespace GxId;

const MenuTemplate kMenu = {
    kMainFrame,
    {
        {"ﾌｧｲﾙ(&F)",
         0,
         {{"ファイルを表示(&V)", kShowFile},
          {nullptr, 0},
          {"リストを開く(&O)...\tCtrl+Shift+O", kOpenList},
          {"リストを保存(&S)...\tCtrl+S", kSaveList},
          {nullptr, 0},
          {"ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)", ID_APP_EXIT}}},
        {"編集(&E)",
         0,
         {{"ファイルを追加(&A)\tIns", kAddFiles},
          {"フォルダごと追加(&F)\tCtrl+Ins", kAddFolder},
          {"ファイルを削除(&D)\tDel", kRemoveSelected},
          {"全て削除\tCtrl+Del", kRemoveAll},
          {nullptr, 0},
          {"上に移動(&U)\tCtrl+↑", kMoveUp},
          {"下に移動(&D)\tCtrl+↓", kMoveDown}}},
        {"機能(&K)",
         0,
         {{"一括フォーマット変換(&F)\tCtrl+F", kBatchConvert},
          {"一括縮小(&M)\tCtrl+M", kBatchReduce},
          // The key table binds Ctrl+C to this command, and the text says so.
          {"カタログを作成(&C)\tCtrl+C", kMakeCatalog}}},
        {"表示(&V)",
         0,
         {{"ﾂｰﾙ ﾊﾞｰ(&T)", ID_VIEW_TOOLBAR},
          {"ｽﾃｰﾀｽ ﾊﾞｰ(&S)", ID_VIEW_STATUS_BAR},
          {nullptr, 0},
          {"撮影日時順に並べ替え(&D)", kSortByDateTaken},
          {nullptr, 0},
          // The list's two forms, one of them checked.
          {"一覧(&L)", kReportView},
          {"縮小画像(&I)", kThumbnailView}}},
        {"ﾍﾙﾌﾟ(&H)",
         0,
         {{"Glimmerdex のヘルプ(&H)", ID_HELP},
          {"Glimmerdex のﾊﾞｰｼﾞｮﾝ情報(&A)...", ID_APP_ABOUT},
          {"Pixora.DLLのバージョン情報", kAboutPixora}}},
    }};
PX_REGISTER_RESOURCE(kMenu)

const AccelTemplate kKeys = {kMainFrame,
                             {
                                 {FVIRTKEY | FCONTROL, 'C', kMakeCatalog},
                                 {FVIRTKEY | FCONTROL, 'F', kBatchConvert},
                                 {FVIRTKEY | FCONTROL, 'M', kBatchReduce},
                                 {FVIRTKEY | FCONTROL, 'N', ID_FILE_NEW},
                                 {FVIRTKEY | FCONTROL, 'O', kAddFiles},
                                 {FVIRTKEY, VK_DELETE, kRemoveSelected},
                                 {FVIRTKEY | FCONTROL, VK_DELETE, kRemoveAll},
                                 {FVIRTKEY | FCONTROL, VK_DOWN, kMoveDown},
                                 {FVIRTKEY, VK_INSERT, kAddFiles},
                                 {FVIRTKEY | FCONTROL, VK_INSERT, kAddFolder},
                                 {FVIRTKEY | FCONTROL, VK_UP, kMoveUp},
                                 // Beyond the original key table: the list as a file, and the manual.
                                 {FVIRTKEY | FCONTROL, 'S', kSaveList},
                                 {FVIRTKEY | FCONTROL | FSHIFT, 'O', kOpenList},
                                 {FVIRTKEY, VK_F1, ID_HELP},
                             }};
PX_REGISTER_RESOURCE(kKeys)

// The status-bar prompt, a line break, the tool tip.
const StringTableEntry kPrompts[] = {
    {kRemoveAll, "リストを全て削除する\n全て削除"},
    {kAddFiles, "ファイルをリストに追加\nファイルを追加"},
    {kRemoveSelected, "ファイルをリストから削除\n削除"},
    {kMoveUp, "選択されたファイルを上に移動させる\n上に移動"},
    {kMoveDown, "選択されたファイルを下に移動させる\n下に移動"},
    {kAddFolder, "フォルダごとリストに追加\nフォルダごと追加"},
    {kShowFile, "選択しているファイルを表示する\n表示"},
    {kOpenList, "保存したリストを開く\nリストを開く"},
    {kSaveList, "リストをファイルに保存する\nリストを保存"},
    {kBatchConvert, "リスト内ののファイルフォーマットを変換する\n一括フォーマット変換"},
    {kBatchReduce, "リスト内のファイルを縮小する\n一括縮小"},
    {kMakeCatalog, "リスト内のファイルのカタログを作成する\nカタログ作成"},
    {kSortByDateTaken, "リストを写真の撮影日時の順に並べ替える（日時のないものは最後）\n撮影日時順に並べ替え"},
    {ID_FILE_NEW, "新規にﾌｧｲﾙを作成\n新規ﾌｧｲﾙ"},
    {ID_APP_EXIT, "ｱﾌﾟﾘｹｰｼｮﾝを終了する\n終了"},
    {ID_VIEW_TOOLBAR, "ﾂｰﾙ ﾊﾞｰの 表示/非表示\nﾂｰﾙ ﾊﾞｰの表示切り替え"},
    {ID_VIEW_STATUS_BAR, "ｽﾃｰﾀｽ ﾊﾞｰの 表示/非表示\nｽﾃｰﾀｽ ﾊﾞｰの表示切り替え"},
    {kReportView, "リストを一覧で表示する\n一覧"},
    {kThumbnailView, "リストを縮小画像で表示する\n縮小画像"},
    // The help menu's commands, so that every toolbar button has its tip.
    {ID_APP_ABOUT, "ﾌﾟﾛｸﾞﾗﾑの情報とﾊﾞｰｼﾞｮﾝを表示\nﾊﾞｰｼﾞｮﾝ情報"},
    {ID_HELP, "ﾍﾙﾌﾟを表示\nﾍﾙﾌﾟ"},
    {kAboutPixora, "Pixora.DLLのﾊﾞｰｼﾞｮﾝ情報を表示\nPixora.DLLのﾊﾞｰｼﾞｮﾝ情報"},
    {ID_INDICATOR_CAPS, "CAP"},
    {ID_INDICATOR_NUM, "NUM"},
    {ID_INDICATOR_SCRL, "SCRL"},
    {ID_INDICATOR_KANA, "ｶﾅ"},
};
PX_REGISTER_STRING_TABLE(kPrompts)

// The button pictures are drawn at run time, so the toolbar resource is
// made on first use rather than at load time.
const ToolbarTemplate& ToolbarResource() {
  static const ToolbarTemplate toolbar = {kMainFrame,
                                          {kAddFiles, kAddFolder, kRemoveSelected, kRemoveAll, ID_SEPARATOR, kMoveUp,
                                           kMoveDown, ID_SEPARATOR, kBatchConvert, kBatchReduce, kMakeCatalog,
                                           ID_SEPARATOR, ID_APP_ABOUT},
                                          GxToolbarBitmap()};
  return toolbar;
}

// A native name as a box shows it; one that Shift-JIS cannot hold is shown
// as the file layer's message about it.
CString ShownName(const std::string& native) {
  try {
    return FromNativeName(native);
  } catch (const CFileException& e) {
    return e.GetMessageText();
  }
}

const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_KANA, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
}  // namespace

CMainFrame::CMainFrame() { MapCommand(ID_HELP, &CMainFrame::OnHelp); }

CMainFrame::~CMainFrame() = default;

BOOL CMainFrame::OnCreate() {
  if (!CFrameWnd::OnCreate()) return FALSE;
  const DWORD barStyle =
      WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC;
  if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT, barStyle) || !m_wndToolBar.LoadToolBar(ToolbarResource())) {
    return FALSE;
  }
  if (!m_wndStatusBar.Create(this) ||
      !m_wndStatusBar.SetIndicators(kIndicators, static_cast<int>(sizeof kIndicators / sizeof kIndicators[0]))) {
    return FALSE;
  }
  SetMessageText(AFX_IDS_IDLEMESSAGE);
  m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
  EnableDocking(CBRS_ALIGN_ANY);
  DockControlBar(&m_wndToolBar);
  return TRUE;
}

void CMainFrame::OnClose() {
  auto* list = dynamic_cast<CGxFileListView*>(GetActiveView());
  if (list && !list->MayDiscardList()) return;
  CFrameWnd::OnClose();
}

// The manual is looked up beside the program, never in the working
// directory (which a reduction run may have changed); the desktop's
// browser shows it. A missing manual, or one that cannot be shown, is said.
void CMainFrame::OnHelp() {
  const std::string folder = RunningProgramFolder();
  const std::string manual = FindHelpManual(folder);
  if (manual.empty()) {
    AfxMessageBox("Glimmerdex のヘルプが見つかりません。\n" + ShownName(InstalledHelpManual(folder)),
                  MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  BOOL opened = FALSE;
  try {
    opened = AfxShellOpen(FromNativeName(manual));
  } catch (const CFileException&) {
  }
  if (!opened) AfxMessageBox("Glimmerdex のヘルプを開けませんでした。\n" + ShownName(manual), MB_OK | MB_ICONEXCLAMATION);
}
