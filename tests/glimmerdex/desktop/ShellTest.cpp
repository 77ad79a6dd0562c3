// The application shell: start-up, the main window's menu, toolbar, status
// bar and keys, the help command and the two about boxes.
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "glimmerdex/desktop/GxDoc.h"
#include "glimmerdex/desktop/GxHelp.h"
#include "glimmerdex/desktop/AboutDlg.h"
#include "glimmerdex/desktop/GxPictures.h"
#include "glimmerdex/engine/ImageFile.h"
#include "glimmerdex/desktop/GxResource.h"
#include "pixora/dialogs/PxAboutPixoraDlg.h"
#include "platform/files/NativeName.h"
#include "platform/ui/App.h"
#include "platform/ui/Dc.h"
#include "platform/ui/UserInput.h"
#include "tests/glimmerdex/desktop/AppFixture.h"

namespace {
using namespace GxId;

// A text function of a library that the program loads, called by name so
// that the test reads the same library the about box read.
CString LibraryText(const char* function) {
  using TextFunction = const char* (*)();
  auto fn = reinterpret_cast<TextFunction>(::dlsym(RTLD_DEFAULT, function));
  return fn ? CString(fn()) : CString();
}

// The working directory changed for one test.
class CurrentDirectory {
 public:
  explicit CurrentDirectory(const std::string& path) : m_previous(std::filesystem::current_path()) {
    std::filesystem::current_path(path);
  }
  ~CurrentDirectory() { std::filesystem::current_path(m_previous); }

 private:
  std::filesystem::path m_previous;
};

using ShellTest = AppTest;

TEST_F(ShellTest, StartUpShowsTheMainWindowOnAnEmptyDocument) {
  EXPECT_EQ(m_frame->GetWindowText(), "Glimmerdex");
  EXPECT_TRUE(m_frame->IsWindowVisible());
  EXPECT_EQ(AfxGetAppTitle(), "Glimmerdex");
  EXPECT_EQ(AfxGetMainWnd(), m_frame);
  EXPECT_NE(dynamic_cast<CGxDoc*>(m_frame->GetActiveDocument()), nullptr);
  EXPECT_FALSE(m_frame->GetActiveDocument()->IsModified());
  EXPECT_EQ(m_view->GetEntryCount(), 0);
  // The profile lives under the company's name.
  EXPECT_EQ(m_app.m_pszRegistryKey, "Tessaly Soft");
  const CString profile = AfxGetProfile().GetPath();
  if (!profile.IsEmpty()) {
    EXPECT_GE(profile.Find("/Tessaly Soft/Glimmerdex"), 0) << ToUtf8ForTest(profile);
  }
}

TEST_F(ShellTest, MenuBarHoldsTheCommandsInOrder) {
  const struct {
    const char* title;
    std::vector<UINT> ids;  // 0: a separator
  } menus[] = {
      {"ﾌｧｲﾙ(&F)", {kShowFile, 0, kOpenList, kSaveList, 0, ID_APP_EXIT}},
      {"編集(&E)", {kAddFiles, kAddFolder, kRemoveSelected, kRemoveAll, 0, kMoveUp, kMoveDown}},
      {"機能(&K)", {kBatchConvert, kBatchReduce, kMakeCatalog}},
      {"表示(&V)", {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, 0, kSortByDateTaken, 0, kReportView, kThumbnailView}},
      {"ﾍﾙﾌﾟ(&H)", {ID_HELP, ID_APP_ABOUT, kAboutPixora}},
  };
  const std::vector<MenuEntry>& bar = m_frame->GetMenuEntries();
  ASSERT_EQ(bar.size(), std::size(menus));
  for (size_t i = 0; i < bar.size(); ++i) {
    EXPECT_EQ(bar[i].text, menus[i].title);
    std::vector<UINT> ids;
    for (const MenuEntry& entry : bar[i].popup) ids.push_back(entry.separator ? 0 : entry.id);
    EXPECT_EQ(ids, menus[i].ids) << i;
  }
  EXPECT_EQ(m_frame->FindMenuEntry(kMakeCatalog)->text, "カタログを作成(&C)\tCtrl+C");
}

// The key a menu entry shows after its tab is one its command is bound to.
TEST_F(ShellTest, EveryMenuKeyTextIsTheCommandsAccelerator) {
  const std::map<CString, UINT> keys = {{"Ins", VK_INSERT}, {"Del", VK_DELETE}, {"↑", VK_UP}, {"↓", VK_DOWN}};
  auto parse = [&](CString text, UINT& key, UINT& modifiers) {
    modifiers = 0;
    if (text.Left(5) == "Ctrl+") {
      modifiers = FCONTROL;
      text = text.Mid(5);
    }
    if (text.Left(6) == "Shift+") {
      modifiers |= FSHIFT;
      text = text.Mid(6);
    }
    auto named = keys.find(text);
    key = named != keys.end() ? named->second : (text.GetLength() == 1 ? static_cast<UINT>(text[0]) : 0);
    return key != 0;
  };
  int shown = 0;
  std::function<void(const std::vector<MenuEntry>&)> check = [&](const std::vector<MenuEntry>& entries) {
    for (const MenuEntry& entry : entries) {
      check(entry.popup);
      const int tab = entry.text.Find('\t');
      if (tab < 0) continue;
      ++shown;
      UINT key = 0;
      UINT modifiers = 0;
      ASSERT_TRUE(parse(entry.text.Mid(tab + 1), key, modifiers)) << ToUtf8ForTest(entry.text);
      const auto& table = m_frame->GetAccelerators();
      const bool bound = std::any_of(table.begin(), table.end(), [&](const ACCEL& a) {
        return a.cmd == entry.id && a.key == key && static_cast<UINT>(a.fVirt & (FCONTROL | FSHIFT | FALT)) == modifiers;
      });
      EXPECT_TRUE(bound) << ToUtf8ForTest(entry.text);
    }
  };
  check(m_frame->GetMenuEntries());
  EXPECT_EQ(shown, 11);
}

TEST_F(ShellTest, ToolbarButtonsHaveTheirOwnPicturesAndTips) {
  const UINT order[] = {kAddFiles,     kAddFolder,   kRemoveSelected, kRemoveAll,   ID_SEPARATOR,
                        kMoveUp,       kMoveDown,    ID_SEPARATOR,    kBatchConvert, kBatchReduce,
                        kMakeCatalog,  ID_SEPARATOR, ID_APP_ABOUT};
  CToolBar& bar = m_frame->ToolBar();
  ASSERT_EQ(bar.GetCount(), static_cast<int>(std::size(order)));
  const BarBitmap& strip = *bar.GetSafeHwnd()->barBitmap;
  EXPECT_EQ(strip.button, CSize(16, 15));
  EXPECT_EQ(strip.height, 15);
  EXPECT_EQ(strip.width, 16 * GxToolbarImageCount());

  std::set<std::vector<DWORD>> pictures;
  int images = 0;
  for (int i = 0; i < bar.GetCount(); ++i) {
    EXPECT_EQ(bar.GetItemID(i), order[i]) << i;
    if (order[i] == ID_SEPARATOR) continue;
    ASSERT_EQ(bar.GetButton(i).image, images++);
    EXPECT_FALSE(m_frame->GetToolTipText(order[i]).IsEmpty()) << order[i];
    // Each button's picture: not blank, and unlike every other one.
    std::vector<DWORD> picture;
    for (int y = 0; y < 15; ++y) {
      for (int x = 0; x < 16; ++x) picture.push_back(strip.pixels[static_cast<size_t>(y * strip.width + bar.GetButton(i).image * 16 + x)]);
    }
    EXPECT_TRUE(std::any_of(picture.begin(), picture.end(), [&](DWORD p) { return p != strip.keyColour; })) << i;
    EXPECT_TRUE(pictures.insert(picture).second) << "button " << i << " repeats a picture";
  }
  EXPECT_EQ(images, GxToolbarImageCount());
  EXPECT_EQ(m_frame->GetToolTipText(kMakeCatalog), "カタログ作成");
  EXPECT_EQ(m_frame->GetToolTipText(kBatchConvert), "一括フォーマット変換");
}

TEST_F(ShellTest, StatusBarShowsReadyThePromptsAndTheFourIndicators) {
  CStatusBar& bar = m_frame->StatusBar();
  const UINT panes[] = {ID_SEPARATOR, ID_INDICATOR_KANA, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
  const char* texts[] = {"ﾚﾃﾞｨ", "ｶﾅ", "CAP", "NUM", "SCRL"};
  ASSERT_EQ(bar.GetCount(), 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(bar.GetItemID(i), panes[i]);
    EXPECT_EQ(bar.GetPaneText(i), texts[i]) << i;
  }
  EXPECT_EQ(bar.GetDlgCtrlID(), 59393u);

  const struct {
    UINT id;
    const char* prompt;
  } prompts[] = {
      {kAddFiles, "ファイルをリストに追加"},
      {kBatchConvert, "リスト内ののファイルフォーマットを変換する"},
      {ID_FILE_NEW, "新規にﾌｧｲﾙを作成"},
      {ID_VIEW_STATUS_BAR, "ｽﾃｰﾀｽ ﾊﾞｰの 表示/非表示"},
  };
  for (const auto& p : prompts) {
    UserInput::MenuSelect(m_frame->GetSafeHwnd(), p.id);
    EXPECT_EQ(bar.GetPaneText(0), p.prompt);
  }
  UserInput::MenuSelect(m_frame->GetSafeHwnd(), 0);
  EXPECT_EQ(bar.GetPaneText(0), "ﾚﾃﾞｨ");
}

TEST_F(ShellTest, KeysSendTheirCommands) {
  const CString path = m_dir.File("a.png");
  WritePicture(m_host, path, 2, 2);
  m_view->AddFile(path, -1);

  // Ctrl+C is the catalog command: its wizard opens (and is cancelled).
  ASSERT_TRUE(m_host.PressKey(*m_frame, 'C', FCONTROL));
  ASSERT_EQ(m_host.Dialogs().size(), 1u);
  EXPECT_EQ(m_host.Dialogs()[0].caption, "カタログの作成");
  // Ctrl+H is bound to nothing.
  m_host.PressKey(*m_frame, 'H', FCONTROL);
  EXPECT_EQ(m_host.Dialogs().size(), 1u);

  // Ctrl+N renews the document; the list keeps its rows.
  ASSERT_TRUE(m_host.PressKey(*m_frame, 'N', FCONTROL));
  EXPECT_EQ(m_view->GetEntryCount(), 1);

  // F1 is the help command: the manual is opened, or its absence said.
  const size_t before = m_host.Boxes().size() + m_host.ShellOpens().size();
  ASSERT_TRUE(m_host.PressKey(*m_frame, VK_F1));
  EXPECT_EQ(m_host.Boxes().size() + m_host.ShellOpens().size(), before + 1);
}

// A manual installed beside the running (test) program while the object
// lives: the folders it makes are removed again.
class InstalledManual {
 public:
  InstalledManual() : m_path(InstalledHelpManual(RunningProgramFolder())) {
    std::filesystem::path folder = std::filesystem::path(m_path).parent_path();
    for (; !std::filesystem::exists(folder); folder = folder.parent_path()) m_made.push_back(folder);
    std::filesystem::create_directories(std::filesystem::path(m_path).parent_path());
    WriteText(FromNativeName(m_path), "<html></html>");
  }
  ~InstalledManual() {
    std::filesystem::remove(m_path);
    for (const std::filesystem::path& folder : m_made) std::filesystem::remove(folder);
  }
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
  std::vector<std::filesystem::path> m_made;
};

// A desktop where nothing can open a page.
class CNoOpenerHost : public CHeadlessHost {
 public:
  bool ShellOpen(const CString& /*path*/) override { return false; }
};

// The boxes and opened paths of the help command under host.
template <class Host>
std::pair<std::vector<CString>, std::vector<CString>> RunHelp() {
  Host host;
  CGxApp app;
  EXPECT_TRUE(app.InitInstance());
  EXPECT_TRUE(host.SendCommand(*app.m_pMainWnd, ID_HELP));
  std::vector<CString> boxes;
  for (const RecordedBox& box : host.Boxes()) boxes.push_back(box.text);
  return {boxes, host.ShellOpens()};
}

// One test, as every case depends on the one place beside the program (the
// build tree's program shares it: both are folders of the build tree).
TEST(ShellHelp, TheManualBesideTheProgramIsOpenedAndItsAbsenceSaid) {
  // None beside the test program; one in the working directory is not taken.
  ScratchDir dir;
  CurrentDirectory inScratch(dir.Path());
  WriteText(dir.File("index.html"), "<html></html>");
  WriteText(dir.File("Glimmerdex.chm"), "help");
  const CString expected = FromNativeName(InstalledHelpManual(RunningProgramFolder()));
  auto [boxes, opened] = RunHelp<CHeadlessHost>();
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(boxes, std::vector<CString>{"Glimmerdex のヘルプが見つかりません。\n" + expected});
  // The build tree's program, with nothing installed beside it, reads the
  // manual of the source tree.
  EXPECT_EQ(FindHelpManual(GX_BUILD_PROGRAM_FOLDER), GX_BUILD_HELP);
  EXPECT_TRUE(std::filesystem::is_regular_file(GX_BUILD_HELP));

  const InstalledManual manual;
  std::tie(boxes, opened) = RunHelp<CHeadlessHost>();
  EXPECT_EQ(opened, std::vector<CString>{expected});
  EXPECT_TRUE(boxes.empty());

  std::tie(boxes, opened) = RunHelp<CNoOpenerHost>();
  EXPECT_EQ(boxes, std::vector<CString>{"Glimmerdex のヘルプを開けませんでした。\n" + expected});
}

TEST_F(ShellTest, HelpManualIsTheOneInstalledUnderTheProgramsPrefix) {
  // An installed tree: the programs' folder and the documentation folder
  // the build names relative to it.
  const std::string bin = m_dir.Path() + "/prefix/bin";
  const std::string installed = InstalledHelpManual(bin);
  EXPECT_EQ(installed.rfind(m_dir.Path() + "/prefix/", 0), 0u) << installed;
  std::filesystem::create_directories(bin);
  EXPECT_EQ(FindHelpManual(bin), "");  // not installed yet
  std::filesystem::create_directories(std::filesystem::path(installed).parent_path());
  std::filesystem::create_directory(installed);  // a folder of that name is no manual
  EXPECT_EQ(FindHelpManual(bin), "");
  std::filesystem::remove(installed);
  WriteText(FromNativeName(installed), "<html></html>");
  EXPECT_EQ(FindHelpManual(bin), installed);
  EXPECT_EQ(FindHelpManual(m_dir.Path()), "");
  EXPECT_EQ(FindHelpManual(""), "");
}

// The program's command line: files and folders, relative or absolute, go
// on the list at start in the order given, as a drop puts them; a missing
// one is reported as a drop reports it.
TEST(ShellStart, StartPathsAreListedInOrderAsADropListsThem) {
  CHeadlessHost host;
  ScratchDir dir;
  MakeFolder(dir.File("album"));
  WritePicture(host, dir.File("album/in.png"), 2, 2);
  WritePicture(host, dir.File("b.bmp"), 2, 2);
  WritePicture(host, dir.File("a.pgm"), 2, 2);
  WriteText(dir.File("notes.txt"), "x");
  host.ClearBoxes();

  CGxApp app;
  {
    CurrentDirectory inScratch(dir.Path());
    app.SetStartPaths({"b.bmp", dir.Path() + "/album/", "./notes.txt", dir.Path() + "/missing", "a.pgm"});
    ASSERT_TRUE(app.InitInstance());
  }
  auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd);
  ASSERT_NE(frame, nullptr);
  auto* view = dynamic_cast<CGxFileListView*>(frame->GetActiveView());
  ASSERT_NE(view, nullptr);
  std::vector<CString> paths;
  for (int row = 0; row < view->GetEntryCount(); ++row) paths.push_back(view->GetEntry(row)->path);
  EXPECT_EQ(paths, (std::vector<CString>{dir.File("b.bmp"), dir.File("album/in.png"), dir.File("a.pgm")}));
  ASSERT_EQ(host.Boxes().size(), 1u);
  EXPECT_EQ(host.Boxes()[0].text, "指定されたフォルダ " + dir.File("missing") + " は見つかりませんでした。");
  // The list the program was opened with is the user's own: quitting asks nothing.
  EXPECT_FALSE(view->IsListChanged());
  host.SendCommand(*frame, ID_APP_EXIT);
  EXPECT_EQ(host.Boxes().size(), 1u);
}

TEST_F(ShellTest, AboutBoxShowsTheProgramsVersionAndIcon) {
  m_host.QueueDialog([](CWindowDriver& d) {
    EXPECT_EQ(d.Caption(), "Glimmerdexのﾊﾞｰｼﾞｮﾝ情報");
    EXPECT_TRUE(d.Has(CAboutDlg::kIdIcon));
    bool versionShown = false;
    for (CWnd* child : d.Window().GetChildren()) versionShown |= child->GetWindowText() == "Glimmerdex Version 0.91";
    EXPECT_TRUE(versionShown);
    d.Ok();
  });
  ASSERT_TRUE(m_host.SendCommand(*m_frame, ID_APP_ABOUT));
  ASSERT_EQ(m_host.Dialogs().size(), 1u);
  EXPECT_EQ(m_host.Dialogs()[0].id, 100u);
  EXPECT_EQ(m_host.Dialogs()[0].result, IDOK);

  // The program's icon is painted into its frame, centred: its rounded
  // corners leave the frame as it was, its blue tile covers the rest.
  CAboutDlg about;
  CDC dc(40, 40, RGB(1, 2, 3));
  about.OnDrawItem(CAboutDlg::kIdIcon, &dc, CRect(0, 0, 40, 40));
  for (const CPoint at : {CPoint(0, 0), CPoint(3, 3), CPoint(4, 4), CPoint(35, 35), CPoint(39, 39)}) {
    EXPECT_EQ(dc.GetPixel(at.x, at.y), RGB(1, 2, 3)) << at.x << "," << at.y;
  }
  for (const CPoint at : {CPoint(4 + 3, 4 + 16), CPoint(4 + 16, 4 + 2), CPoint(4 + 28, 4 + 16)}) {
    const COLORREF tile = dc.GetPixel(at.x, at.y);
    EXPECT_GT(GetBValue(tile), GetRValue(tile) + 60) << at.x << "," << at.y;
    EXPECT_GT(GetBValue(tile), GetGValue(tile) + 60) << at.x << "," << at.y;
  }
}

// The icon the program is built with: a PNG file for each size the
// desktop's icon folders take, of that size.
TEST(ProgramIcon, EverySizeIsAPngOfItsSize) {
  std::vector<int> sizes;
  for (const GxIconImage& image : GxProgramIconImages()) {
    sizes.push_back(image.size);
    ASSERT_GT(image.bytes, 24u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.png) + 1, 3), "PNG");
    auto word = [&](size_t at) {
      return image.png[at] << 24 | image.png[at + 1] << 16 | image.png[at + 2] << 8 | image.png[at + 3];
    };
    EXPECT_EQ(word(16), image.size);  // IHDR width
    EXPECT_EQ(word(20), image.size);  // and height
    EXPECT_EQ(GxProgramIconPng(image.size).data(), image.png);
  }
  EXPECT_EQ(sizes, (std::vector<int>{16, 22, 24, 32, 48, 64, 128, 256}));
  EXPECT_TRUE(GxProgramIconPng(31).empty());
}

// The list of the graphics library's about box, as the user sees it.
CString PixoraLibraryList(CHeadlessHost& host, CFrameWnd& frame) {
  CString text;
  host.QueueDialog([&text](CWindowDriver& d) {
    EXPECT_EQ(d.Caption(), "Pixora.DLLのバージョン情報");
    text = d.Text(CPxAboutPixoraDlg::kIdLibraries);
    d.Ok();
  });
  EXPECT_TRUE(host.SendCommand(frame, kAboutPixora));
  EXPECT_EQ(host.Dialogs().back().id, 2001u);
  return text;
}

TEST_F(ShellTest, PixoraAboutBoxListsTheLibrariesThisBuildRuns) {
  const CString text = PixoraLibraryList(m_host, *m_frame);

  // The entries in their order, each followed by an empty line.
  const char* entries[] = {
      "・JPEGファイルを読み書きするためにJpeg libraryを使用しています。\r\n\r\n",
      "・PNGファイルのデータ圧縮・解凍にzlibを使用しています。\r\n\r\n",
      "・PNGファイルを読み書きするためにlibpngを使用しています。\r\n\r\n",
      "・TIFFファイルを読み書きするためにlibtiffを使用しています。\r\n\r\n",
  };
  int at = -1;
  for (const char* entry : entries) {
    const int found = text.Find(entry);
    EXPECT_GT(found, at) << entry;
    at = found;
  }
  EXPECT_EQ(text.Find("・"), 0);
  // Every line ends with CR LF.
  for (int i = 0; i < text.GetLength(); ++i) {
    if (text[i] != '\n') continue;
    EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << i;
  }
  EXPECT_EQ(text.Right(2), "\r\n");

  // The versions are those of the libraries loaded in this process.
  const CString zlib = LibraryText("zlibVersion");
  ASSERT_FALSE(zlib.IsEmpty());
  EXPECT_GE(text.Find("  version " + zlib + "\r\n"), 0);
  using PngText = const char* (*)(void*);
  auto pngVersion = reinterpret_cast<PngText>(::dlsym(RTLD_DEFAULT, "png_get_libpng_ver"));
  ASSERT_NE(pngVersion, nullptr);
  EXPECT_GE(text.Find(CString("  libpng version ") + pngVersion(nullptr)), 0);
  const CString tiff = LibraryText("TIFFGetVersion");
  ASSERT_FALSE(tiff.IsEmpty());
  EXPECT_GE(text.Find("  " + tiff.Left(tiff.Find('\n')) + "\r\n"), 0);
  EXPECT_GE(text.Find("  libjpeg-turbo version "), 0);
  EXPECT_GE(text.Find("Independent JPEG Group"), 0);
  EXPECT_GE(text.Find("permission notice appear in all copies"), 0);
  // Without a toolkit of its own, the headless host adds no entry.
  EXPECT_LT(text.Find("ツールキット"), 0);
}

// A host that names a toolkit, as the desktop host does.
class CToolkitHost : public CHeadlessHost {
 public:
  CString ToolkitNotice() override { return "Sample Toolkit 1.2\r\nSample notice."; }
};

TEST(PixoraAboutBox, TheHostsToolkitIsListedLast) {
  CToolkitHost host;
  const CString text = CPxAboutPixoraDlg::LibraryList();
  const int entry = text.Find("・画面の表示に以下のツールキットを使用しています。\r\n\r\n");
  ASSERT_GT(entry, text.Find("・TIFF"));
  const CString expected = "\r\n  Sample Toolkit 1.2\r\n  Sample notice.\r\n";
  EXPECT_EQ(text.Right(expected.GetLength()), expected);
}
}  // namespace
