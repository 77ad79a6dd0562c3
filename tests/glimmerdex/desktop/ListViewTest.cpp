// The file list view driven as the user drives it: commands by id and by
// key, the file and folder choosers, drops, clicks on headings and rows.
// The pictures are real files written by the library's coders.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>

#include "glimmerdex/engine/ImageFile.h"
#include "glimmerdex/desktop/GxResource.h"
#include "pixora/coders/PxFormatTable.h"
#include "platform/files/FileException.h"
#include "platform/files/FileSystem.h"
#include "platform/files/NativeName.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/UserInput.h"
#include "tests/glimmerdex/desktop/AppFixture.h"
#include "tests/support/JpegFixture.h"
#include "tests/support/MetadataFixture.h"

namespace {
using namespace GxId;

// The tail of the refusal message. The tests expect each box to read as the refused file's full
// path followed directly by this text, with no separator between them.
const char kNotAnImage[] = " は対応画像ではなく、追加できません。";

// Reads the cells the list control shows, not the view's entries, so that a test comparing the two
// notices a row whose texts have parted from its entry.
std::vector<CString> RowTexts(CListCtrl& list, int row) {
  std::vector<CString> texts;
  for (int column = 0; column < CGxFileListView::kColumnCount; ++column) texts.push_back(list.GetItemText(row, column));
  return texts;
}

// Adds to AppTest what the sorting tests share with those for adding and moving: a click on a
// heading sets a sort state, and the states read afterwards tell whether the next action kept or
// reset it.
class ListViewTest : public AppTest {
 protected:
  // Carries no separator at its end. The tests add "/" themselves, both for the text of the path
  // column and to build names below the folder.
  CString Dir() const { return CString(m_dir.Path().c_str()); }
  // One state for each column, in column order: 2 is not sorted, 1 ascending, 0 descending. A
  // first click on a heading takes its column from 2 to 1, a second from 1 to 0.
  std::vector<int> SortStates() const {
    std::vector<int> states;
    for (int column = 0; column < CGxFileListView::kColumnCount; ++column) states.push_back(m_view->GetSortState(column));
    return states;
  }
  // Five rows r0 .. r4 of widths 2 .. 6.
  void AddFiveRows() {
    // The widths differ so that the properties texts differ too, "(2,3) 24 " for r0 and "(3,3) 24
    // " for r1. The moving tests rely on this to notice a row that shows another entry's text.
    int width = 2;
    for (const char* name : {"r0.bmp", "r1.bmp", "r2.bmp", "r3.bmp", "r4.bmp"}) AddPicture(name, width++, 3);
  }
  // ASSERT_TRUE returns from the function it stands in, so this helper has to stay void, and a
  // failure here ends the helper while the calling test runs on.
  void ClickHeading(int column) { ASSERT_TRUE(UserInput::ListColumnClick(List().GetSafeHwnd(), column)); }
};

// ---- set-up -----------------------------------------------------------------------------

TEST_F(ListViewTest, ColumnsAndStyleOfTheList) {
  const char* headings[] = {"File Name", "File Path", "Properties", "Format"};
  CRect client;
  m_view->GetClientRect(&client);
  // The path column takes what the fixed ones leave: 150 + 100 + 50 = 300, hence the client width
  // less 300.
  const int widths[] = {150, client.Width() - 300, 100, 50};
  ASSERT_EQ(List().GetColumnCount(), 4);
  for (int column = 0; column < 4; ++column) {
    EXPECT_EQ(List().GetColumnHeading(column), headings[column]);
    EXPECT_EQ(List().GetColumnWidth(column), widths[column]) << column;
    EXPECT_EQ(List().GetColumnFormat(column), LVCFMT_LEFT);
  }
  EXPECT_TRUE(List().GetExtendedStyle() & LVS_EX_FULLROWSELECT);
  EXPECT_TRUE(m_view->GetStyle() & LVS_REPORT);
  // Without LVS_SINGLESEL the list lets several rows be selected at once, which the tests for
  // removing, moving and opening depend on.
  EXPECT_FALSE(m_view->GetStyle() & LVS_SINGLESEL);
  EXPECT_TRUE(m_view->GetExStyle() & WS_EX_ACCEPTFILES);
  EXPECT_EQ(SortStates(), (std::vector<int>{2, 2, 2, 2}));

  // A new document keeps the columns and the rows.
  AddPicture("a.bmp");
  ASSERT_TRUE(m_host.PressKey(*m_frame, 'N', FCONTROL));
  EXPECT_EQ(List().GetColumnCount(), 4);
  EXPECT_EQ(m_view->GetEntryCount(), 1);
}

// A narrower window narrows the path column, then the name column, so that
// the properties and the format stay in sight and no horizontal scroll bar
// is needed; a wider one gives the room back.
TEST_F(ListViewTest, ColumnsGiveWayWhenTheWindowNarrows) {
  // What a window's width loses to its two edges and a vertical scroll bar. It is asked of the
  // system rather than written as a number, so the expected widths follow the platform's metrics.
  const int margin = 2 * GetSystemMetrics(SM_CXEDGE) + GetSystemMetrics(SM_CXVSCROLL);
  // At 1000 the path gets all but the margin and the other columns' 300. At 400 that would leave
  // it 100 - margin, so it stops at 100 and the name shrinks to what remains after 100 + 100 + 50.
  // At 250 nothing would remain for the name, so it stops at 60. The 800 case comes last to show
  // both columns growing back from their smallest widths.
  const struct {
    int width;
    int name, path;
  } cases[] = {
      {1000, 150, 1000 - margin - 300},
      {400, 400 - margin - 250, 100},
      {250, 60, 100},
      {800, 150, 800 - margin - 300},
  };
  for (const auto& c : cases) {
    m_view->MoveWindow(0, 0, c.width, 300);
    EXPECT_EQ(List().GetColumnWidth(0), c.name) << c.width;
    EXPECT_EQ(List().GetColumnWidth(1), c.path) << c.width;
    EXPECT_EQ(List().GetColumnWidth(2), 100);
    EXPECT_EQ(List().GetColumnWidth(3), 50);
  }
}

// ---- adding files --------------------------------------------------------------------------

TEST_F(ListViewTest, EveryAcceptedFormatGetsItsRowTexts) {
  const struct {
    const char* name;
    int width, height, bits;
    const char* format;
  } cases[] = {
      {"pic.bmp", 7, 5, 24, "BMP"},   {"pic.png", 8, 3, 24, "PNG"},   {"Cat.JPG", 9, 4, 24, "JPEG"},
      {"photo.jpeg", 6, 6, 24, "JPEG"}, {"mono.pbm", 10, 2, 1, "PBM"}, {"grey.pgm", 3, 9, 8, "PGM"},
      {"rgb.ppm", 5, 5, 24, "PPM"},   {"scan.tif", 4, 7, 24, "TIFF"}, {"paint.pcx", 11, 3, 24, "PCX"},
  };
  std::vector<CString> paths;
  for (const auto& c : cases) {
    paths.push_back(m_dir.File(c.name));
    WritePicture(m_host, paths.back(), c.width, c.height);
  }
  m_host.ClearBoxes();
  m_host.QueueFiles(paths);
  ASSERT_TRUE(m_host.SendCommand(*m_frame, kAddFiles));

  EXPECT_TRUE(m_host.Boxes().empty());
  ASSERT_EQ(m_view->GetEntryCount(), 9);
  for (int row = 0; row < 9; ++row) {
    const auto& c = cases[row];
    CString properties;
    properties.Format("(%d,%d) %d ", c.width, c.height, c.bits);
    EXPECT_EQ(RowTexts(List(), row), (std::vector<CString>{c.name, Dir() + "/", properties, c.format})) << c.name;
    EXPECT_EQ(m_view->GetEntry(row)->path, paths[static_cast<size_t>(row)]);
  }

  // The chooser was an open dialog for several files with the list's filter.
  ASSERT_EQ(m_host.FileRequests().size(), 1u);
  const FileChooserRequest& request = m_host.FileRequests()[0];
  EXPECT_TRUE(request.open);
  EXPECT_TRUE(request.multiple);
  EXPECT_TRUE(request.flags & OFN_HIDEREADONLY);
  // The list's own entries first, then those of the formats it leaves
  // out (GIF and WebP among them), then all files; every extension of
  // the table is among all supported files.
  const std::vector<CString> own = {"All Supported Files", "BMP (*.bmp)", "PNG (*.png)", "JPEG (*.jpg,*.jpeg,*.jif)",
                                    "PNM (*.pnm)",         "PBM (*.pbm)", "PGM (*.pgm)", "PPM (*.ppm)",
                                    "TIFF (*.tif)",        "PCX (*.pcx)"};
  std::vector<CString> labels;
  for (const FileFilter& entry : request.filters) labels.push_back(entry.description);
  ASSERT_GT(labels.size(), own.size() + 1);
  EXPECT_EQ(std::vector<CString>(labels.begin(), labels.begin() + static_cast<long>(own.size())), own);
  EXPECT_EQ(labels.back(), "All Files (*.*)");
  const std::vector<CString> added(labels.begin() + static_cast<long>(own.size()), labels.end() - 1);
  EXPECT_NE(std::find(added.begin(), added.end(), "GIF (*.gif)"), added.end());
  for (const char* label : {"WebP (*.webp)", "HEIF (*.heic,*.heif,*.hif)", "AVIF (*.avif)", "JPEG XL (*.jxl)"}) {
    EXPECT_NE(std::find(added.begin(), added.end(), label), added.end()) << label;
  }
  const std::vector<CString>& supported = request.filters[0].patterns;
  EXPECT_EQ(supported[0], "*.bmp");
  for (const PxFormatRow& row : PxFormatRows()) {
    for (const char* ext : row.extensions) {
      if (ext) {
        EXPECT_NE(std::find(supported.begin(), supported.end(), CString("*.") + ext), supported.end()) << ext;
      }
    }
  }
}

TEST_F(ListViewTest, UnusableChosenFilesAreRefusedOneByOne) {
  const CString good = m_dir.File("ok.bmp");
  WritePicture(m_host, good, 2, 2);
  const CString gif = m_dir.File("anim.gif");
  WritePicture(m_host, gif, 2, 2);
  const CString tiff = m_dir.File("scan.tiff");
  WritePicture(m_host, tiff, 2, 2);
  const CString raw = m_dir.File("camera.raw");  // holds no header: never opened
  // The bytes of camera.raw, and of the file without an extension below, are a valid bitmap. Their
  // refusal can therefore come from the name alone and not from the content.
  std::filesystem::copy_file(m_dir.Path() + "/ok.bmp", m_dir.Path() + "/camera.raw");
  const CString noExtension = m_dir.File("picture");
  std::filesystem::copy_file(m_dir.Path() + "/ok.bmp", m_dir.Path() + "/picture");
  const CString fake = m_dir.File("fake.png");
  WriteText(fake, "not a picture");
  const CString missing = m_dir.File("missing.bmp");
  m_host.ClearBoxes();
  const size_t dialogsBefore = m_host.Dialogs().size();

  // The usable files stand between and before the refused ones, so the test also shows that a
  // refusal does not stop the rest of the choice from being added.
  m_host.QueueFiles({gif, tiff, raw, good, noExtension, fake, missing});
  ASSERT_TRUE(m_host.SendCommand(*m_frame, kAddFiles));

  EXPECT_EQ(Names(), (std::vector<CString>{"anim.gif", "scan.tiff", "ok.bmp"}));
  // Each refused file has a box of its own, in the order of the choice.
  EXPECT_EQ(ProgramBoxes(), (std::vector<CString>{raw + kNotAnImage, noExtension + kNotAnImage, fake + kNotAnImage,
                                                  missing + kNotAnImage}));
  // Files that were opened and could not be read also had the library's box.
  int libraryBoxes = 0;
  // Each comparison counts as 0 or 1, so the sum is the number of boxes with the library's
  // caption.
  for (const RecordedBox& box : m_host.Boxes()) libraryBoxes += box.caption == "Pixora Error";
  // The two belong to fake.png and missing.bmp. The files camera.raw and picture were refused by
  // their names, before any reading.
  EXPECT_EQ(libraryBoxes, 2);
  EXPECT_EQ(m_host.Dialogs().size(), dialogsBefore);  // the raw reader's dialog never came
}

TEST_F(ListViewTest, SameFileTwiceGivesTwoRowsAndCancelAddsNothing) {
  const CString path = m_dir.File("twice.png");
  WritePicture(m_host, path, 3, 3);
  m_host.QueueFiles({path, path});
  ASSERT_TRUE(m_host.SendCommand(*m_frame, kAddFiles));
  EXPECT_EQ(Names(), (std::vector<CString>{"twice.png", "twice.png"}));
  // Each row needs an entry of its own even for the same file: entries are freed with their rows,
  // so a shared one would be deleted twice.
  EXPECT_NE(m_view->GetEntry(0), m_view->GetEntry(1));

  m_host.QueueFiles({});  // cancelled
  ASSERT_TRUE(m_host.SendCommand(*m_frame, kAddFiles));
  EXPECT_EQ(m_view->GetEntryCount(), 2);
}

TEST_F(ListViewTest, InsertAndCtrlOOpenTheChooserCtrlInsertTheFolderChooser) {
  const CString path = m_dir.File("k.bmp");
  WritePicture(m_host, path, 2, 2);
  // Each opening of the chooser uses up one queued answer, hence one for Insert and one for
  // Ctrl+O.
  m_host.QueueFiles({path});
  m_host.QueueFiles({path});
  ASSERT_TRUE(m_host.PressKey(*m_view, VK_INSERT));
  ASSERT_TRUE(m_host.PressKey(*m_view, 'O', FCONTROL));
  EXPECT_EQ(m_host.FileRequests().size(), 2u);
  EXPECT_EQ(m_view->GetEntryCount(), 2);

  m_host.QueueFolder(Dir());
  ASSERT_TRUE(m_host.PressKey(*m_view, VK_INSERT, FCONTROL));
  EXPECT_EQ(m_host.FolderRequests().size(), 1u);
  // The folder holds k.bmp alone, so the scan adds one row to the two from the chooser.
  EXPECT_EQ(m_view->GetEntryCount(), 3);
}

// ---- folders -----------------------------------------------------------------------------

std::vector<CString> EntryPaths(CGxFileListView& view) {
  // Full paths rather than names, since the folder tests place files of the same name, such as
  // b.png, in different folders.
  std::vector<CString> paths;
  for (int row = 0; row < view.GetEntryCount(); ++row) paths.push_back(view.GetEntry(row)->path);
  return paths;
}

TEST_F(ListViewTest, FolderScanTakesEveryImageOnceInNameOrder) {
  const CString root = m_dir.File("pics");
  MakeFolder(root + "/sub/deeper");
  MakeFolder(root + "/empty");
  WritePicture(m_host, root + "/z.jpg", 2, 2);
  WritePicture(m_host, root + "/a.bmp", 2, 2);
  WritePicture(m_host, root + "/B.tif", 2, 2);
  WritePicture(m_host, root + "/sub/b.png", 2, 2);
  WritePicture(m_host, root + "/sub/deeper/c.pgm", 2, 2);
  WritePicture(m_host, root + "/sub/deeper/d.gif", 2, 2);
  WriteText(root + "/sub/deeper/e.raw", "pixels only: not taken");
  WriteText(root + "/notes.txt", "text");
  // Links back up the tree: followed, they would never end.
  std::filesystem::create_directory_symlink(ToNativeName(root), ToNativeName(root + "/loop"));
  // This link leads to a folder above it that is not the root of the scan, so comparing links with
  // the starting folder alone would not end the loop.
  std::filesystem::create_directory_symlink(ToNativeName(root + "/sub"), ToNativeName(root + "/sub/deeper/up"));
  m_host.ClearBoxes();

  // Puts the name column into state 1 while the list is still empty. The folder command has to
  // leave it at 1, whereas the file chooser and a drop set every column back to 2.
  ClickHeading(0);
  m_host.QueueFolder(root);
  ASSERT_TRUE(m_host.SendCommand(*m_frame, kAddFolder));

  // Names in order without regard to case, each sub-folder's images where
  // the sub-folder stands, the looping links not followed.
  const std::vector<CString> expected = {root + "/a.bmp",          root + "/B.tif",
                                         root + "/sub/b.png",      root + "/sub/deeper/c.pgm",
                                         root + "/sub/deeper/d.gif", root + "/z.jpg"};
  // An order that minded case would put B.tif before a.bmp, as capitals have the lower codes. The
  // folder sub falls between B.tif and z.jpg, so its three images stand there and not after the
  // root's own files.
  EXPECT_EQ(EntryPaths(*m_view), expected);
  EXPECT_TRUE(m_host.Boxes().empty());
  // Adding a folder keeps the sort states.
  EXPECT_EQ(SortStates(), (std::vector<int>{1, 2, 2, 2}));

  // A trailing separator names the same folder.
  m_view->AddPath(root + "/");
  // The second scan appends all six paths again, because a path already on the list is not held
  // back. The paths also have to come out without a doubled separator.
  std::vector<CString> twice = expected;
  twice.insert(twice.end(), expected.begin(), expected.end());
  EXPECT_EQ(EntryPaths(*m_view), twice);
}

// A folder that holds a catalog gives its pictures, not the catalog's own
// thumbnails and copies, in it or below it.
TEST_F(ListViewTest, FolderScanPassesOverTheFilesOfACatalogInIt) {
  const CString root = m_dir.File("pics");
  MakeFolder(root + "/sub");
  for (const char* name : {"/a.bmp", "/a@.jpeg", "/b.png", "/sub/b.png", "/sub/c.jpg", "/sub/c@.jpeg"}) {
    WritePicture(m_host, root + name, 2, 2);
  }
  // Lines of a run cut short: each claims its file (newer than the start);
  // the copy while its source is there.
  const CString claim = "\tstarted=1000000000.000000000";
  ULONGLONG device = 0;
  ULONGLONG inode = 0;
  ASSERT_TRUE(GetFileIdentity(root + "/sub/b.png", device, inode));
  const CString from = ("\tfrom=" + std::to_string(device) + "," + std::to_string(inode) + ",").c_str();
  WriteText(root + "/glimmerdex-catalog.txt",
            "Glimmerdex Catalog Files\r\nVersion=1\r\nthumbnail\ta@.jpeg" + claim + "\r\ncopy\tb.png" + from + root +
                "/sub/b.png" + claim + "\r\nthumbnail\tsub/c@.jpeg" + claim + "\r\npage\tindex1.html" + claim + "\r\n");
  m_host.ClearBoxes();
  m_host.QueueFolder(root);
  ASSERT_TRUE(m_host.SendCommand(*m_frame, kAddFolder));
  EXPECT_EQ(EntryPaths(*m_view), (std::vector<CString>{root + "/a.bmp", root + "/sub/b.png", root + "/sub/c.jpg"}));
  EXPECT_TRUE(m_host.Boxes().empty());
}

TEST_F(ListViewTest, MissingFolderIsReportedAndAddsNothing) {
  m_view->AddPath(Dir() + "/nowhere/");
  // The message names the folder without the separator it was given with.
  EXPECT_EQ(ProgramBoxes(), std::vector<CString>{"指定されたフォルダ " + Dir() + "/nowhere は見つかりませんでした。"});
  EXPECT_EQ(m_view->GetEntryCount(), 0);
  m_view->AddPath("");
  // An empty path is ignored without a message: the one box is still that of the missing folder.
  EXPECT_EQ(m_host.Boxes().size(), 1u);
}

TEST_F(ListViewTest, UnreadableSubFolderIsNamedInABox) {
  // A folder whose path passes the system's limit cannot be read, by the
  // superuser too.
  const CString root = m_dir.File("pics");
  MakeFolder(root);
  WritePicture(m_host, root + "/y.bmp", 2, 2);
  const TooLongPath deep(ToNativeName(root));
  deep.WriteFile(deep.Levels(), "x.bmp", ReadBytes(ToNativeName(root + "/y.bmp")));
  m_host.ClearBoxes();
  m_view->AddPath(root);
  EXPECT_EQ(Names(), std::vector<CString>{"y.bmp"});
  ASSERT_EQ(m_host.Boxes().size(), 1u);
  const CString& text = m_host.Boxes()[0].text;
  EXPECT_NE(text.Find(CString(deep.LevelPath(deep.FirstTooLong()).c_str()) + ": パスが長すぎるため読み出せません。"), -1)
      << text;
}

// Every name a folder holds is listed and reaches its file, those
// Shift-JIS cannot hold and a byte that is no UTF-8 among them; a file
// whose name merely reads like a marked character is an ordinary file.
TEST_F(ListViewTest, EveryNameOfAFolderIsListedAsTheFileSystemSpellsIt) {
  const CString root = m_dir.File("pics");
  MakeFolder(root);
  WritePicture(m_host, root + "/猫.bmp", 2, 2);
  WritePicture(m_host, root + "/<U+D55C>.bmp", 2, 2);
  // Native names are UTF-8: an emoji, Hangul, a byte that is not UTF-8 at
  // all, and a folder named 猫 with a combining accent.
  const std::string native = ToNativeName(root);
  const std::string cat = ToNativeName(root + "/猫.bmp");
  std::filesystem::copy_file(cat, native + "/\xF0\x9F\x98\x80.bmp");
  std::filesystem::copy_file(cat, native + "/\xED\x95\x9C.bmp");
  std::filesystem::copy_file(cat, native + "/bad\xFF.bmp");
  std::filesystem::create_directory(native + "/\xE7\x8C\xAB\xCC\x81");
  std::filesystem::copy_file(cat, native + "/\xE7\x8C\xAB\xCC\x81/caf\xC3\xA9.bmp");
  m_host.ClearBoxes();

  m_view->AddPath(root);

  std::set<std::string> listed;
  for (const CString& path : EntryPaths(*m_view)) {
    listed.insert(ToNativeName(path));
    EXPECT_TRUE(IsRegularFile(path)) << ToUtf8ForTest(path);
  }
  const std::set<std::string> expected = {
      native + "/\xE7\x8C\xAB.bmp",      native + "/<U+D55C>.bmp", native + "/\xF0\x9F\x98\x80.bmp",
      native + "/\xED\x95\x9C.bmp",      native + "/bad\xFF.bmp",
      native + "/\xE7\x8C\xAB\xCC\x81/caf\xC3\xA9.bmp"};
  EXPECT_EQ(listed, expected);
  // The list shows the real characters.
  std::set<std::string> shown;
  for (int row = 0; row < List().GetItemCount(); ++row) {
    std::string text;
    ASSERT_TRUE(DisplayTextToUtf8(List().GetItemText(row, 0), text));
    shown.insert(text);
  }
  EXPECT_EQ(shown.count("\xED\x95\x9C.bmp"), 1u);
  EXPECT_EQ(shown.count("\xF0\x9F\x98\x80.bmp"), 1u);
  EXPECT_EQ(shown.count("caf\xC3\xA9.bmp"), 1u);
  EXPECT_TRUE(m_host.Boxes().empty());
}

TEST_F(ListViewTest, PathsLongerThanTheOldLimitAreKeptWhole) {
  CString folder = Dir();
  // Three levels add 3 * 121 = 363 characters, enough to pass the check for 360 below, while each
  // single name stays short enough for the file system.
  for (int level = 0; level < 3; ++level) folder += "/" + CString('d', 120);
  MakeFolder(folder);
  const CString path = folder + "/long.png";
  WritePicture(m_host, path, 2, 2);
  ASSERT_GT(path.GetLength(), 360);
  m_view->AddPath(Dir());
  ASSERT_EQ(m_view->GetEntryCount(), 1);
  EXPECT_EQ(m_view->GetEntry(0)->path, path);
  EXPECT_EQ(List().GetItemText(0, 1), folder + "/");
}

TEST_F(ListViewTest, DroppedFilesAndFoldersAreAddedAndResetTheSortStates) {
  const CString folder = m_dir.File("drop");
  MakeFolder(folder);
  WritePicture(m_host, folder + "/in.png", 2, 2);
  const CString single = m_dir.File("single.bmp");
  WritePicture(m_host, single, 2, 2);
  const CString text = m_dir.File("readme.txt");
  WriteText(text, "x");
  m_host.ClearBoxes();
  ClickHeading(2);

  ASSERT_TRUE(UserInput::DropFiles(m_view->GetSafeHwnd(), std::vector<CString>{single, text, folder}));

  // The folder's picture comes where the folder stood in the drop, after single.bmp. The text file
  // is left out without a box, unlike an unusable file from the chooser.
  EXPECT_EQ(Names(), (std::vector<CString>{"single.bmp", "in.png"}));
  EXPECT_TRUE(m_host.Boxes().empty());  // unusable dropped files are skipped silently
  EXPECT_EQ(SortStates(), (std::vector<int>{2, 2, 2, 2}));
}

// ---- removing and enabling --------------------------------------------------------------------

TEST_F(ListViewTest, CommandsAreEnabledByTheListsState) {
  // The two move commands are kept out of these groups because a selection alone does not enable
  // them: it also matters which rows are selected, as MovesFollowTheSelectionRules checks.
  const UINT always[] = {kAddFiles, kAddFolder};
  const UINT withRows[] = {kRemoveAll, kMakeCatalog};
  const UINT withSelection[] = {kRemoveSelected, kShowFile};
  for (UINT id : always) EXPECT_TRUE(Enabled(id)) << id;
  for (UINT id : withRows) EXPECT_FALSE(Enabled(id)) << id;
  for (UINT id : withSelection) EXPECT_FALSE(Enabled(id)) << id;
  EXPECT_FALSE(Enabled(kMoveUp));
  EXPECT_FALSE(Enabled(kMoveDown));

  AddFiveRows();
  for (UINT id : withRows) EXPECT_TRUE(Enabled(id)) << id;
  for (UINT id : withSelection) EXPECT_FALSE(Enabled(id)) << id;
  Select({2});
  for (UINT id : withSelection) EXPECT_TRUE(Enabled(id)) << id;
  // The toolbar follows on idle.
  m_frame->OnIdleUpdateCmdUI();
  CToolBar& bar = m_frame->ToolBar();
  EXPECT_TRUE(bar.GetButton(bar.CommandToIndex(kMakeCatalog)).enabled);
  EXPECT_TRUE(bar.GetButton(bar.CommandToIndex(kRemoveSelected)).enabled);

  // Removing every row leaves the catalog command disabled again.
  ASSERT_TRUE(m_host.PressKey(*m_view, VK_DELETE, FCONTROL));
  EXPECT_EQ(m_view->GetEntryCount(), 0);
  for (UINT id : withRows) EXPECT_FALSE(Enabled(id)) << id;
  // The toolbar takes over the commands' states in the idle pass, so another pass has to run
  // before the button is read again.
  m_frame->OnIdleUpdateCmdUI();
  EXPECT_FALSE(bar.GetButton(bar.CommandToIndex(kMakeCatalog)).enabled);
}

TEST_F(ListViewTest, DeleteRemovesTheSelectedRows) {
  AddFiveRows();
  // The rows are chosen so that shifting numbers matter. Going upwards with the old numbers,
  // removing 1 would turn r4 into row 3; removing 3 would then take r4, and r3 would be left over.
  Select({1, 3, 4});
  ASSERT_TRUE(m_host.PressKey(*m_view, VK_DELETE));
  EXPECT_EQ(Names(), (std::vector<CString>{"r0.bmp", "r2.bmp"}));
  EXPECT_TRUE(Selected().empty());
  EXPECT_FALSE(Enabled(kRemoveSelected));
}

// ---- moving ---------------------------------------------------------------------------------

TEST_F(ListViewTest, MovesFollowTheSelectionRules) {
  // Selected rows move one place, except those already packed against the end they move to. With
  // {0, 3} and Up, r0 stays and r3 passes r2, giving {0, 2}. The command is disabled when no
  // selected row can move. After a move the focus is on the first selected row for Up and on the
  // last for Down; without one it stays on the first row selected.
  const struct {
    UINT key;  // VK_UP or VK_DOWN with Ctrl
    std::vector<int> selected;
    bool enabled;
    std::vector<const char*> order;
    std::vector<int> selectedAfter;
    int focusAfter;
  } cases[] = {
      {VK_UP, {0, 1}, false, {"r0", "r1", "r2", "r3", "r4"}, {0, 1}, 0},
      {VK_UP, {0, 3}, true, {"r0", "r1", "r3", "r2", "r4"}, {0, 2}, 0},
      {VK_UP, {2, 3}, true, {"r0", "r2", "r3", "r1", "r4"}, {1, 2}, 1},
      {VK_UP, {1, 3, 4}, true, {"r1", "r0", "r3", "r4", "r2"}, {0, 2, 3}, 0},
      {VK_UP, {}, false, {"r0", "r1", "r2", "r3", "r4"}, {}, -1},
      {VK_DOWN, {3, 4}, false, {"r0", "r1", "r2", "r3", "r4"}, {3, 4}, 3},
      {VK_DOWN, {0, 3}, true, {"r1", "r0", "r2", "r4", "r3"}, {1, 4}, 4},
      {VK_DOWN, {1, 4}, true, {"r0", "r2", "r1", "r3", "r4"}, {2, 4}, 4},
      {VK_DOWN, {2}, true, {"r0", "r1", "r3", "r2", "r4"}, {3}, 3},
      {VK_DOWN, {}, false, {"r0", "r1", "r2", "r3", "r4"}, {}, -1},
  };
  AddFiveRows();
  std::vector<CString> paths;
  // The paths are copied out here because each case removes all rows, and the entries go with
  // them.
  for (int row = 0; row < 5; ++row) paths.push_back(m_view->GetEntry(row)->path);
  for (const auto& c : cases) {
    // Every case starts again from r0 .. r4 in order, whatever the case before did to the list.
    m_host.SendCommand(*m_frame, kRemoveAll);
    for (const CString& path : paths) m_view->AddFile(path, -1);
    std::vector<CString> order;
    for (const char* name : c.order) order.push_back(CString(name) + ".bmp");
    Select(c.selected);
    const UINT command = c.key == VK_UP ? kMoveUp : kMoveDown;
    EXPECT_EQ(Enabled(command), c.enabled) << c.selected.size();
    ClickHeading(1);  // all rows share the folder: the order stays
    // Read back because a click gives 1 or 0 depending on the state before it. The check below
    // needs a value other than 2, to tell a reset from a state left alone.
    const int sortState = m_view->GetSortState(1);

    // The result is not asserted, as the command is disabled in four of the ten cases.
    m_host.PressKey(*m_view, c.key, FCONTROL);

    EXPECT_EQ(Names(), order);
    EXPECT_EQ(Selected(), c.selectedAfter);
    EXPECT_EQ(List().GetNextItem(-1, LVNI_FOCUSED), c.focusAfter);
    // A move that ran resets the sort states.
    EXPECT_EQ(m_view->GetSortState(1), c.enabled ? 2 : sortState);
    // Each row shows its own entry.
    for (int row = 0; row < 5; ++row) EXPECT_EQ(List().GetItemText(row, 2), m_view->GetEntry(row)->propertiesText);
    for (int row = 0; row < 5; ++row) EXPECT_EQ(List().GetItemText(row, 0), m_view->GetEntry(row)->fileName);
  }
}

TEST_F(ListViewTest, MovesScrollTheMovedRowsIntoView) {
  const CString path = m_dir.File("same.bmp");
  WritePicture(m_host, path, 2, 2);
  for (int i = 0; i < 60; ++i) m_view->AddFile(path, -1);
  const int perPage = List().GetCountPerPage();
  ASSERT_GT(perPage, 0);
  // Fewer than 40 rows fit, so with the list scrolled to its top row 40 lies below the last row
  // shown, and the move down has to scroll to it.
  ASSERT_LT(perPage, 40);

  ASSERT_TRUE(UserInput::ListScrolled(List().GetSafeHwnd(), 50));
  Select({40});
  ASSERT_TRUE(m_host.SendCommand(*m_frame, kMoveUp));
  EXPECT_EQ(Selected(), std::vector<int>{39});
  // The row above the moved one is shown.
  EXPECT_LE(List().GetTopIndex(), 38);
  // The rows shown run from the top index to top + perPage - 1, so this and the check before it
  // together say that row 38 is in view. The last two checks say the same of row 40.
  EXPECT_GE(List().GetTopIndex() + perPage, 39);

  ASSERT_TRUE(UserInput::ListScrolled(List().GetSafeHwnd(), 0));
  ASSERT_TRUE(m_host.SendCommand(*m_frame, kMoveDown));
  EXPECT_EQ(Selected(), std::vector<int>{40});
  EXPECT_LE(List().GetTopIndex(), 40);
  EXPECT_GT(List().GetTopIndex() + perPage, 40);
}

// ---- sorting -----------------------------------------------------------------------------------

TEST_F(ListViewTest, PropertiesSortByWidthThenHeightThenBits) {
  AddPicture("w10h5.bmp", 10, 5);
  // The same size as w10h5.bmp but 8 bits a pixel instead of 24, so the bit depth alone decides
  // between the two.
  const CString grey = m_dir.File("w10h5.pgm");
  WritePicture(m_host, grey, 10, 5);
  m_view->AddFile(grey, -1);
  AddPicture("w10h3.bmp", 10, 3);
  AddPicture("w4h20.bmp", 4, 20);

  ClickHeading(2);
  // The numbers are compared, not the cell texts: as text, "(10,3)" would come before "(4,20)".
  // Width decides first, so the height of 20 does not hold w4h20.bmp back.
  EXPECT_EQ(Names(), (std::vector<CString>{"w4h20.bmp", "w10h3.bmp", "w10h5.pgm", "w10h5.bmp"}));
  EXPECT_EQ(SortStates(), (std::vector<int>{2, 2, 1, 2}));
  ClickHeading(2);
  EXPECT_EQ(Names(), (std::vector<CString>{"w10h5.bmp", "w10h5.pgm", "w10h3.bmp", "w4h20.bmp"}));
  EXPECT_EQ(SortStates(), (std::vector<int>{2, 2, 0, 2}));
  // Another column starts ascending; the others keep their states.
  ClickHeading(0);
  EXPECT_EQ(SortStates(), (std::vector<int>{1, 2, 0, 2}));
}

TEST_F(ListViewTest, NamesSortWithoutRegardToCaseCharacterByCharacter) {
  // ヂ is 83 61 and ア is 83 41: folding the trail byte would make them equal.
  for (const char* name : {"ヂ.bmp", "b.bmp", "ア.bmp", "C.bmp", "a.BMP"}) AddPicture(name);
  ClickHeading(0);
  // ヂ was added before ア, and a sort leaves equal rows in their earlier order, so a comparison
  // that took the two for equal would show ヂ first here.
  EXPECT_EQ(Names(), (std::vector<CString>{"a.BMP", "b.bmp", "C.bmp", "ア.bmp", "ヂ.bmp"}));
  ClickHeading(0);
  EXPECT_EQ(Names(), (std::vector<CString>{"ヂ.bmp", "ア.bmp", "C.bmp", "b.bmp", "a.BMP"}));
}

TEST_F(ListViewTest, FoldersAndFormatsSortByTheirTexts) {
  MakeFolder(m_dir.File("Beta"));
  MakeFolder(m_dir.File("alpha"));
  for (const char* name : {"Beta/x.png", "alpha/y.tif", "Beta/z.bmp", "alpha/w.jpg"}) {
    WritePicture(m_host, m_dir.File(name), 2, 2);
    m_view->AddFile(m_dir.File(name), -1);
  }
  ClickHeading(1);
  // Without regard to case alpha comes before Beta, though the capital has the lower code. Rows of
  // one folder keep the order they were added in, y before w and x before z.
  EXPECT_EQ(Names(), (std::vector<CString>{"y.tif", "w.jpg", "x.png", "z.bmp"}));
  ClickHeading(3);
  EXPECT_EQ(Names(), (std::vector<CString>{"z.bmp", "w.jpg", "x.png", "y.tif"}));
}

TEST_F(ListViewTest, AddingThroughTheChooserResetsTheSortStates) {
  AddPicture("b.bmp");
  AddPicture("a.bmp");
  ClickHeading(0);
  ASSERT_EQ(m_view->GetSortState(0), 1);
  // The file is on the list already and goes on a second time, so the result below has two rows
  // named b.bmp.
  m_host.QueueFiles({m_dir.File("b.bmp")});
  ASSERT_TRUE(m_host.SendCommand(*m_frame, kAddFiles));
  EXPECT_EQ(SortStates(), (std::vector<int>{2, 2, 2, 2}));
  ClickHeading(0);  // ascending again, not descending
  EXPECT_EQ(Names(), (std::vector<CString>{"a.bmp", "b.bmp", "b.bmp"}));
}

// ---- opening files -------------------------------------------------------------------------------

TEST_F(ListViewTest, ShowFileOpensTheSelectedRowsFromTheTop) {
  AddFiveRows();
  // With no row selected the command is disabled, and sending it reports false.
  EXPECT_FALSE(m_host.SendCommand(*m_frame, kShowFile));
  // Row 3 is named first, so that the order of opening below, r0 before r3, shows that it follows
  // the rows and not the order of selection.
  Select({3, 0}, 3);
  ASSERT_TRUE(m_host.SendCommand(*m_frame, kShowFile));
  EXPECT_EQ(m_host.ShellOpens(), (std::vector<CString>{m_dir.File("r0.bmp"), m_dir.File("r3.bmp")}));
}

TEST_F(ListViewTest, DoubleClickAndEnterOpenOneRow) {
  AddFiveRows();
  CRect row;
  ASSERT_TRUE(List().GetItemRect(1, &row));
  // Only the height of the click counts: far right of the columns still hits row 1.
  UserInput::ListDoubleClick(List().GetSafeHwnd(), CPoint(2000, row.top + 1));
  EXPECT_EQ(m_host.ShellOpens(), std::vector<CString>{m_dir.File("r1.bmp")});
  UserInput::ListDoubleClick(List().GetSafeHwnd(), CPoint(5, row.top + 20 * row.Height()));
  EXPECT_EQ(m_host.ShellOpens().size(), 1u);  // below the last row

  m_host.PressKey(*m_view, VK_RETURN);  // no row has the focus
  EXPECT_EQ(m_host.ShellOpens().size(), 1u);
  // Select gives the row the focus as well, and the focus is what Enter goes by.
  Select({4});
  m_host.PressKey(*m_view, VK_RETURN);
  EXPECT_EQ(m_host.ShellOpens().back(), m_dir.File("r4.bmp"));
}

// ---- lifetime ---------------------------------------------------------------------------------------

TEST_F(ListViewTest, ClosingTheWindowDestroysTheEntries) {
  AddFiveRows();
  // Each entry owns its thumbnail's entry; both go with the row.
  m_view->GetEntry(0)->SetThumbnail(new CImageFile(m_dir.File("r1.bmp")));
  m_host.QueueAnswer(IDYES);  // the changed list may go
  ASSERT_TRUE(m_host.SendCommand(*m_frame, ID_APP_EXIT));
  EXPECT_FALSE(m_frame->GetSafeHwnd());
  // The sanitizer build reports a leak or a second deletion here if the
  // rows were not freed exactly once.
}

// ---- the list as a file ------------------------------------------------------------------

const char kDiscard[] = "リストを破棄しますか？";

TEST_F(ListViewTest, QuittingAsksOnlyWhenTheChangedListHasRows) {
  AddFiveRows();
  m_host.ClearBoxes();
  m_host.QueueAnswer(IDNO);
  ASSERT_TRUE(m_host.SendCommand(*m_frame, ID_APP_EXIT));
  EXPECT_EQ(ProgramBoxes(), std::vector<CString>{kDiscard});
  ASSERT_TRUE(m_frame->GetSafeHwnd()) << "No keeps the window and its list";
  EXPECT_EQ(m_view->GetEntryCount(), 5);

  // Saved, the list is safe: quitting asks nothing.
  const CString saved = m_dir.File("five.gxl");
  m_host.QueueFiles({saved});
  ASSERT_TRUE(m_host.PressKey(*m_view, 'S', FCONTROL));
  m_host.ClearBoxes();
  ASSERT_TRUE(m_host.SendCommand(*m_frame, ID_APP_EXIT));
  EXPECT_TRUE(ProgramBoxes().empty());
  EXPECT_FALSE(m_frame->GetSafeHwnd());
}

TEST_F(ListViewTest, EmptiedListAndUnchangedListCloseWithoutAQuestion) {
  AddFiveRows();
  ASSERT_TRUE(m_host.SendCommand(*m_view, kRemoveAll));
  m_host.ClearBoxes();
  ASSERT_TRUE(m_host.SendCommand(*m_frame, ID_APP_EXIT));
  EXPECT_TRUE(ProgramBoxes().empty());
  EXPECT_FALSE(m_frame->GetSafeHwnd());
}

TEST_F(ListViewTest, SavedListOpensAgainInItsOrderAndReportsWhatIsGone) {
  AddFiveRows();
  ClickHeading(2);
  ClickHeading(2);  // widths descending: r4 .. r0
  const std::vector<CString> order = EntryPaths(*m_view);
  EXPECT_TRUE(Enabled(kSaveList));
  const CString saved = m_dir.File("list.gxl");
  m_host.QueueFiles({saved});
  ASSERT_TRUE(m_host.SendCommand(*m_view, kSaveList));
  EXPECT_TRUE(PathExists(saved));

  // A row added after the save is a change: opening asks before it drops it.
  AddPicture("extra.bmp");
  ASSERT_EQ(::unlink(ToNativeName(m_dir.File("r2.bmp")).c_str()), 0);
  m_host.ClearBoxes();
  m_host.QueueAnswer(IDYES);
  m_host.QueueFiles({saved});
  ASSERT_TRUE(m_host.PressKey(*m_view, 'O', FCONTROL | FSHIFT));
  std::vector<CString> expected = order;
  expected.erase(std::find(expected.begin(), expected.end(), m_dir.File("r2.bmp")));
  EXPECT_EQ(EntryPaths(*m_view), expected);
  const std::vector<CString> boxes = ProgramBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], kDiscard);
  EXPECT_GE(boxes[1].Find(m_dir.File("r2.bmp")), 0) << ToUtf8ForTest(boxes[1]);
  EXPECT_EQ(SortStates(), std::vector<int>(CGxFileListView::kColumnCount, CGxFileListView::NotSorted));
  EXPECT_FALSE(m_view->IsListChanged());

  // No keeps the list as it is.
  AddPicture("extra2.bmp");
  m_host.QueueAnswer(IDNO);
  ASSERT_TRUE(m_host.SendCommand(*m_view, kOpenList));
  EXPECT_EQ(m_view->GetEntryCount(), static_cast<int>(expected.size()) + 1);
}

TEST_F(ListViewTest, ListThatCannotBeReadOrWrittenIsSaidAndChangesNothing) {
  AddFiveRows();
  m_host.ClearBoxes();
  m_host.QueueFiles({m_dir.File("no-such-folder/list.gxl")});
  ASSERT_TRUE(m_host.SendCommand(*m_view, kSaveList));
  std::vector<CString> boxes = ProgramBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_GE(boxes[0].Find("ファイルを作成できませんでした。"), 0) << ToUtf8ForTest(boxes[0]);
  EXPECT_TRUE(m_view->IsListChanged());

  m_host.ClearBoxes();
  m_host.QueueAnswer(IDYES);
  m_host.QueueFiles({m_dir.File("missing.gxl")});
  ASSERT_TRUE(m_host.SendCommand(*m_view, kOpenList));
  boxes = ProgramBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_GE(boxes[1].Find("ファイルを開けませんでした。"), 0) << ToUtf8ForTest(boxes[1]);
  EXPECT_EQ(m_view->GetEntryCount(), 5);
}
TEST_F(ListViewTest, ViewMenuSortsTheListByDateTakenWithUndatedPicturesLast) {
  EXPECT_FALSE(Enabled(kSortByDateTaken));
  const struct {
    const char* name;
    const char* date;
  } photos[] = {{"undated.jpg", nullptr}, {"2024.jpg", "2024:06:01 08:00:00"}, {"b-2019.jpg", "2019:01:01 00:00:00"},
                {"a-2019.jpg", "2019:01:01 00:00:00"}};
  for (const auto& p : photos) {
    PhotoTags tags;
    if (p.date) tags.exif = {{"Exif.Photo.DateTimeOriginal", p.date}};
    WriteBytes(m_dir.Path() + "/" + p.name, JpegWithMetadata(tags));
    ASSERT_TRUE(m_view->AddFile(m_dir.File(p.name), -1));
  }
  AddPicture("bitmap.bmp");  // no metadata at all
  ClickHeading(0);
  m_view->SetListUnchanged();
  Select({0});

  ASSERT_TRUE(Enabled(kSortByDateTaken));
  ASSERT_TRUE(m_host.SendCommand(*m_frame, kSortByDateTaken));
  EXPECT_EQ(Names(), (std::vector<CString>{"a-2019.jpg", "b-2019.jpg", "2024.jpg", "bitmap.bmp", "undated.jpg"}));
  // The catalog reads the rows in that order; the headings' sorts start over.
  EXPECT_EQ(m_view->GetEntry(2)->fileName, CString("2024.jpg"));
  EXPECT_EQ(SortStates(), (std::vector<int>(4, CGxFileListView::NotSorted)));
  EXPECT_TRUE(m_view->IsListChanged());
  EXPECT_EQ(Selected(), std::vector<int>{2});  // the selection moves with its row ("2024.jpg", first by name)
}
}  // namespace
