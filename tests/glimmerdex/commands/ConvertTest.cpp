// Batch format conversion: its dialog driven by control id (what it shows,
// its enabling rules, what it takes over and when, its refusals) and its
// runs over real pictures (names, formats, palettes, cropping and its
// failures, the modification time, deleting the sources and the texts of
// a failed deletion, a result under the source's own name, cancelling).
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "glimmerdex/commands/BatchCommands.h"
#include "glimmerdex/commands/ConvertDlg.h"
#include "glimmerdex/engine/ImageFile.h"
#include "platform/files/FileSystem.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UserInput.h"
#include "tests/glimmerdex/commands/BatchFixture.h"
#include "tests/support/LetterSupport.h"
#include "tests/support/OrientationFixture.h"

namespace {
using Dlg = CConvertDlg;
using Format = CConvertDlgPageFormatEx;
using Rect = CConvertDlgPageRect;

const char kNoFolder[] = "保存するディレクトリが指定されていません。";
const char kCancelled[] = "フォーマット変換が中止されました。";
const char kCropRefused[] = "切り出し範囲が画像に適していません。";
const char kCropFailed[] = "画像の切り出しに失敗しました。";
const char kReadFailed[] = "画像の読み出しに失敗しました。\nこのファイルの処理を中止します。";
const char kWriteFailed[] = "画像の書き込みに失敗しました。\nこのファイルの処理を中止します。";
// What the desktop run adds to the box of a failed row.
const char kStopOrGoOn[] = "\n\n［キャンセル］で変換を中止します。［OK］で次のファイルに進みます。";

class ConvertTest : public BatchTest {
 protected:
  INT_PTR RunDialog(std::function<void(CWindowDriver&)> script) {
    return RunBatchDialog(m_command, m_dialog, std::move(script));
  }
  ConvertSettings& S() { return m_command.Settings(); }
  // Converts into folder out with the format.
  void ConvertInto(const std::string& out, int format) {
    S().folder = CString(out.c_str());
    S().format = format;
    m_command.Convert(&m_list);
  }

  CBatchConvertCommand m_command;
  CConvertDlg* m_dialog = nullptr;  // while RunDialog runs
};

// A letter the dialog and its current page share (the orientation box's
// with the crop box's, 参照 with ：Ｒｉｇｈｔ) only moves the focus.
TEST_F(ConvertTest, EverySharedLetterOfEitherPageOnlyMovesTheFocus) {
  std::vector<std::vector<char>> pressed;
  RunDialog([&](CWindowDriver& d) {
    for (int tab : {Dlg::TabFormat, Dlg::TabRect}) {
      if (tab != d.ActiveTab()) ASSERT_TRUE(d.SelectTab(tab));
      pressed.push_back(ExpectSharedLettersOnlyMoveFocus(m_host, d));
    }
    d.Cancel();
  });
  ASSERT_EQ(pressed.size(), 2u);
  EXPECT_EQ(pressed[1], (std::vector<char>{'E', 'R'}));
}

TEST_F(ConvertTest, DialogShowsTheDefaultsAndFollowsItsButtons) {
  const INT_PTR result = RunDialog([this](CWindowDriver& d) {
    EXPECT_EQ(d.Caption(), "一括変換");
    EXPECT_EQ(CWindowDriver(m_dialog->Sheet()).Items(AFX_IDC_TAB_CONTROL),
              (std::vector<CString>{"Format", "切り出し"}));
    EXPECT_EQ(d.Text(Dlg::kIdFolder), "");
    EXPECT_EQ(d.Check(Dlg::kIdAtStart), BST_CHECKED);
    for (UINT id : {Dlg::kIdSameFolder, Dlg::kIdKeepTime, Dlg::kIdDeleteSource}) {
      EXPECT_EQ(d.Check(id), BST_UNCHECKED) << id;
    }

    CWindowDriver format = d.Page();
    EXPECT_EQ(format.Check(Format::kIdJpeg), BST_CHECKED);
    EXPECT_EQ(format.Text(Format::kIdQuality), "90");
    EXPECT_TRUE(format.IsEnabled(Format::kIdQuality));
    EXPECT_FALSE(format.IsEnabled(Format::kIdIndex8));
    EXPECT_FALSE(format.IsEnabled(Format::kIdIndex4));
    for (UINT id : {Format::kIdBmp, Format::kIdPng}) {
      format.Click(id);
      EXPECT_TRUE(format.IsEnabled(Format::kIdIndex8)) << id;
      EXPECT_TRUE(format.IsEnabled(Format::kIdIndex4)) << id;
      EXPECT_FALSE(format.IsEnabled(Format::kIdQuality)) << id;
      EXPECT_FALSE(format.IsEnabled(Format::kIdQualitySpin)) << id;
    }
    format.Click(Format::kIdJpeg);
    EXPECT_FALSE(format.IsEnabled(Format::kIdIndex8));
    EXPECT_TRUE(format.IsEnabled(Format::kIdQualitySpin));

    ASSERT_TRUE(d.SelectTab(Dlg::TabRect));
    CWindowDriver rect = d.Page();
    const UINT edges[] = {Rect::kIdTop, Rect::kIdLeft, Rect::kIdRight, Rect::kIdBottom};
    EXPECT_EQ(rect.Check(Rect::kIdCrop), BST_UNCHECKED);
    for (UINT id : edges) {
      EXPECT_FALSE(rect.IsEnabled(id)) << id;
      EXPECT_EQ(rect.Text(id), "0") << id;
    }
    rect.Click(Rect::kIdCrop);
    for (UINT id : edges) EXPECT_TRUE(rect.IsEnabled(id)) << id;
    rect.Click(Rect::kIdCrop);
    EXPECT_FALSE(rect.IsEnabled(Rect::kIdBottom));

    d.Click(Dlg::kIdSameFolder);
    EXPECT_FALSE(d.IsEnabled(Dlg::kIdFolder));
    EXPECT_FALSE(d.IsEnabled(Dlg::kIdBrowse));
    d.Cancel();
  });
  EXPECT_EQ(result, IDCANCEL);
}

// The folder chooser opens at the folder typed so far; OK there without a
// choice keeps it.
TEST_F(ConvertTest, BrowseOpensAtTheTypedFolder) {
  const CString typed(Folder("typed").c_str());
  m_host.QueueFolderOk();
  RunDialog([&](CWindowDriver& d) {
    d.Type(Dlg::kIdFolder, typed);
    d.Click(Dlg::kIdBrowse);
    EXPECT_EQ(d.Text(Dlg::kIdFolder), typed);
    d.Cancel();
  });
  ASSERT_EQ(m_host.FolderRequests().size(), 1u);
  EXPECT_EQ(m_host.FolderRequests()[0].start, typed);
}

// Only a format click (its page) and the browse button (the dialog) take
// values over; the same-folder and cropping boxes only enable.
TEST_F(ConvertTest, CancelKeepsWhatTheClicksTookOver) {
  const CString chosen(Folder("chosen").c_str());
  m_host.QueueFolder(chosen);
  RunDialog([](CWindowDriver& d) {
    d.Page().Click(Format::kIdPng);
    d.Page().Click(Format::kIdIndex8);
    d.Page().Click(Format::kIdJpeg);
    d.Type(Dlg::kIdAffix, "_a");
    d.Click(Dlg::kIdBrowse);
    d.Type(Dlg::kIdAffix, "_lost");
    d.Click(Dlg::kIdSameFolder);
    d.SelectTab(Dlg::TabRect);
    d.Page().Click(Rect::kIdCrop);
    d.Page().Type(Rect::kIdTop, "5");
    d.Cancel();
  });
  EXPECT_EQ(S().format, 2);
  EXPECT_EQ(S().tryIndex8, 1);
  EXPECT_EQ(S().folder, chosen);
  EXPECT_EQ(S().affix, "_a");
  EXPECT_EQ(S().sameFolder, 0);
  EXPECT_EQ(S().crop, 0);
  EXPECT_EQ(S().cropTop, 0u);
}

TEST_F(ConvertTest, OkRefusesBadValuesAndAMissingFolder) {
  const INT_PTR result = RunDialog([this](CWindowDriver& d) {
    d.Ok();
    EXPECT_EQ(m_host.Boxes().back().text, kNoFolder);
    EXPECT_EQ(m_host.Boxes().back().flags & MB_ICONMASK, MB_ICONEXCLAMATION);
    d.Type(Dlg::kIdFolder, "/not/checked/here");
    d.Page().Type(Format::kIdQuality, "0");
    d.Ok();
    EXPECT_EQ(m_host.Boxes().back().text, DdxRangeMessage(1, 100));
    d.Page().Type(Format::kIdQuality, "1");
    d.SelectTab(Dlg::TabRect);
    d.Page().Click(Rect::kIdCrop);
    d.Page().Type(Rect::kIdRight, "10000");
    d.Ok();
    EXPECT_EQ(m_host.Boxes().back().text, DdxRangeMessage(0, 9999));
    d.Page().Type(Rect::kIdRight, "9999");
    d.Ok();
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(m_host.Boxes().size(), 3u);
  EXPECT_EQ(S().quality, 1);
  EXPECT_EQ(S().crop, 1);
  EXPECT_EQ(S().cropRight, 9999u);
  EXPECT_EQ(S().folder, "/not/checked/here");
}

// ---- the run ----------------------------------------------------------------------------

TEST_F(ConvertTest, NamesFollowTheAffixAndTheFormatFollowsTheExtension) {
  struct Case {
    int format;
    int affixPosition;
    const char* affix;
    const char* expected;
    const char* formatName;
  };
  const Case cases[] = {
      {2, 1, "_s", "cat_s.jpeg", "JPEG"},
      {0, 0, "_s", "_scat.bmp", "BMP"},
      {1, 1, "", "cat.png", "PNG"},
  };
  const std::string src = Folder("src");
  const CString source = AddPicture(src, "cat.png", 24, 18);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    ScratchDir out;
    S().affixPosition = c.affixPosition;
    S().affix = c.affix;
    ConvertInto(out.Path(), c.format);
    const PictureInfo info = ReadInfo(Path(out.Path(), c.expected));
    EXPECT_EQ(info.format, c.formatName);
    EXPECT_EQ(info.size, CSize(24, 18));
    EXPECT_EQ(info.bits, 24);
    EXPECT_EQ(ListFolder(CString(out.Path().c_str())).size(), 1u);
  }
  EXPECT_TRUE(m_host.Boxes().empty());
  EXPECT_TRUE(FileExists(source));
  EXPECT_EQ(m_list.GetEntry(0)->thumbnail, nullptr);  // the list is not changed
  EXPECT_FALSE(m_host.IsBusy());
  EXPECT_TRUE(m_main.IsWindowEnabled());
}

// The palette boxes act only for BMP and PNG, 8 bits before 4; a picture
// of too many colours for a palette is written as it is, after the
// effect's own message.
TEST_F(ConvertTest, PaletteBoxesReduceBmpAndPngOnly) {
  struct Case {
    bool stripes;
    int format;
    int index8, index4;
    const char* result;
    int bits;
    const char* effectMessage;
  };
  const Case cases[] = {
      {true, 1, 1, 0, "grad.png", 8, nullptr},
      {true, 0, 0, 1, "grad.bmp", 4, nullptr},
      {true, 1, 1, 1, "grad.png", 4, nullptr},
      {true, 1, 0, 0, "grad.png", 24, nullptr},
      {true, 2, 1, 1, "grad.jpeg", 24, nullptr},  // still ticked from PNG: nothing happens
      {false, 1, 1, 0, "grad.png", 24, "Effect:256色より多く色が使われています。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result + std::to_string(c.index8) + std::to_string(c.index4) + (c.stripes ? " stripes" : ""));
    ScratchDir scratch;
    m_list.RemoveAll();
    m_host.ClearBoxes();
    AddPicture(scratch.Path(), "grad.bmp", 40, 30, c.stripes);
    S().tryIndex8 = c.index8;
    S().tryIndex4 = c.index4;
    ConvertInto(scratch.Path(), c.format);
    EXPECT_EQ(ReadInfo(Path(scratch.Path(), c.result)).bits, c.bits);
    if (c.effectMessage) {
      ASSERT_EQ(m_host.Boxes().size(), 1u);
      EXPECT_EQ(m_host.Boxes()[0].caption, "Pixora Error");
      EXPECT_NE(m_host.Boxes()[0].text.Find(c.effectMessage), -1) << ToUtf8ForTest(m_host.Boxes()[0].text);
    } else {
      EXPECT_TRUE(m_host.Boxes().empty()) << ToUtf8ForTest(m_host.Boxes()[0].text);
    }
  }
}

TEST_F(ConvertTest, CropCutsTheRectangle) {
  AddPicture(Folder("src"), "a.bmp", 20, 15);
  const std::string out = Folder("out");
  S().crop = 1;
  S().cropLeft = 12;  // reversed edges are put in order
  S().cropRight = 2;
  S().cropTop = 1;
  S().cropBottom = 9;
  ConvertInto(out, 1);
  EXPECT_EQ(ReadInfo(Path(out, "a.png")).size, CSize(10, 8));
  S().cropRight = 100;  // beyond the edge: cut at the edge
  S().cropBottom = 100;
  ConvertInto(out, 1);
  EXPECT_EQ(ReadInfo(Path(out, "a.png")).size, CSize(8, 14));
  EXPECT_TRUE(m_host.Boxes().empty());
}

// Every file shows the cropping's message and the run's, and is written
// whole.
TEST_F(ConvertTest, CropOfAllZerosFailsForEachFileAndWritesItWhole) {
  const std::string src = Folder("src");
  AddPicture(src, "a.bmp", 20, 15);
  AddPicture(src, "b.bmp", 16, 16);
  const std::string out = Folder("out");
  S().crop = 1;
  ConvertInto(out, 0);
  EXPECT_EQ(BoxTexts(), (std::vector<CString>{kCropRefused, kCropFailed, kCropRefused, kCropFailed}));
  EXPECT_EQ(m_host.Boxes()[1].flags & MB_ICONMASK, MB_ICONEXCLAMATION);
  EXPECT_EQ(ReadInfo(Path(out, "a.bmp")).size, CSize(20, 15));
  EXPECT_EQ(ReadInfo(Path(out, "b.bmp")).size, CSize(16, 16));
}

TEST_F(ConvertTest, BesideTheSourceAJpgBecomesAJpeg) {
  const std::string src = Folder("src");
  const CString photo = AddPicture(src, "photo.jpg", 30, 20);
  S().sameFolder = 1;
  ConvertInto("", 2);
  EXPECT_EQ(ReadInfo(Path(src, "photo.jpeg")).format, "JPEG");
  EXPECT_TRUE(FileExists(photo));
  EXPECT_TRUE(m_host.Boxes().empty());
}

// Beside the source, no affix, the source's own format: the result
// replaces the source through a temporary file and is not deleted as the
// source.
TEST_F(ConvertTest, ResultUnderTheSourcesOwnNameIsKept) {
  const std::string src = Folder("src");
  const CString source = AddPicture(src, "pic.png", 30, 20, true);
  S().sameFolder = 1;
  S().deleteSource = 1;
  S().tryIndex8 = 1;
  ConvertInto("", 1);
  EXPECT_TRUE(m_host.Boxes().empty());
  EXPECT_EQ(ReadInfo(source).bits, 8);
  EXPECT_EQ(ListFolder(CString(src.c_str())).size(), 1u);
}

// a.png converted to JPEG beside itself would land on the listed a.jpeg,
// and a.bmp from another folder into the same name: a.jpeg is converted in
// place, the others get numbered names, and every source is deleted only
// after its own result was written.
TEST_F(ConvertTest, ClashingResultsGetNumberedNamesAndEachSourceItsOwnResult) {
  const std::string src = Folder("src");
  const std::string other = Folder("other");
  AddPicture(src, "a.png", 30, 20);
  const CString jpeg = AddPicture(src, "a.jpeg", 50, 10);
  AddPicture(other, "a.bmp", 40, 40);
  S().folder = CString(src.c_str());
  S().deleteSource = 1;
  ConvertInto(src, 2);
  EXPECT_TRUE(m_host.Boxes().empty()) << ToUtf8ForTest(BoxTexts()[0]);
  EXPECT_EQ(ReadInfo(jpeg).size, CSize(50, 10));
  EXPECT_EQ(ReadInfo(Path(src, "a-2.jpeg")).size, CSize(30, 20));
  EXPECT_EQ(ReadInfo(Path(src, "a-3.jpeg")).size, CSize(40, 40));
  EXPECT_FALSE(FileExists(Path(src, "a.png")));
  EXPECT_FALSE(FileExists(Path(other, "a.bmp")));
  EXPECT_EQ(ListFolder(CString(src.c_str())).size(), 3u);
}

TEST_F(ConvertTest, KeepsTheTimeToTheSecondAndDeletesTheSource) {
  const std::string src = Folder("src");
  const std::string out = Folder("out");
  const CString source = AddPicture(src, "old.bmp", 20, 20);
  const long long past = 1000000007;
  SetFileTime(source, past);
  ConvertInto(out, 1);
  EXPECT_NE(FileTime(Path(out, "old.png")), past);
  S().keepTime = 1;
  S().deleteSource = 1;
  ConvertInto(out, 1);
  EXPECT_EQ(FileTime(Path(out, "old.png")), past);
  EXPECT_FALSE(FileExists(source));
  EXPECT_TRUE(m_host.Boxes().empty());
}

// The cropping's box comes between reading and deleting: there the source
// is taken away or replaced by something that cannot be deleted.
TEST_F(ConvertTest, FailedDeletionNamesTheSourceAndItsReason) {
  struct Case {
    const char* what;
    std::function<void(const std::string& source)> spoil;
    const char* reason;
    bool needsNonRoot;
  };
  const Case cases[] = {
      {"gone", [](const std::string& s) { std::filesystem::remove(s); }, ";\n元ファイルが見つからず削除できませんでした。",
       false},
      {"a folder now",
       [](const std::string& s) {
         std::filesystem::remove(s);
         std::filesystem::create_directories(s + "/inside");
       },
       ";\n元ファイルが削除できませんでした。", false},
      {"read-only folder",
       [](const std::string& s) { ::chmod(std::filesystem::path(s).parent_path().c_str(), 0555); },
       ";\n元ファイルが読みとり専用で削除できませんでした。", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsNonRoot && ::geteuid() == 0) continue;  // root deletes in any folder
    m_list.RemoveAll();
    m_host.ClearBoxes();
    ScratchDir scratch;
    const std::string src = scratch.Path() + "/src";
    std::filesystem::create_directories(src);
    const CString source = AddPicture(src, "cat.bmp", 10, 10);
    const std::string native = src + "/cat.bmp";
    m_host.SetObserver([&](const RecordedBox& box) {
      if (box.text == kCropRefused) c.spoil(native);
    });
    S().crop = 1;
    S().deleteSource = 1;
    ConvertInto(scratch.Path(), 1);
    m_host.SetObserver(nullptr);
    ::chmod(src.c_str(), 0755);
    ASSERT_EQ(m_host.Boxes().size(), 3u);
    EXPECT_EQ(m_host.Boxes()[2].text, source + c.reason);
    EXPECT_EQ(m_host.Boxes()[2].flags & MB_ICONMASK, MB_ICONEXCLAMATION);
    EXPECT_TRUE(FileExists(Path(scratch.Path(), "cat.png")));
  }
}

// A row that cannot be read or written shows the library's box with the
// cause, then its own, where OK goes on with the next file and Cancel stops
// the run.
TEST_F(ConvertTest, FilesThatFailAreShownAndTheUserChoosesToGoOnOrStop) {
  const std::string src = Folder("src");
  const std::string out = Folder("out");
  const CString broken = AddPicture(src, "broken.bmp", 10, 10);
  AddPicture(src, "good.bmp", 10, 10);
  AddPicture(src, "blocked.bmp", 10, 10);
  AddPicture(src, "last.bmp", 10, 10);
  WriteBytes(ToUtf8ForTest(broken), {'B', 'M', 0, 0});
  std::filesystem::create_directory(out + "/blocked.png");  // the result's name is taken by a folder
  S().deleteSource = 1;
  m_host.QueueAnswer(IDOK);      // the library's box for broken.bmp
  m_host.QueueAnswer(IDOK);      // go on after it
  m_host.QueueAnswer(IDOK);      // the library's box for blocked.bmp
  m_host.QueueAnswer(IDCANCEL);  // stop
  ConvertInto(out, 1);
  const std::vector<CString> texts = BoxTexts();
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_EQ(m_host.Boxes()[0].caption, "Pixora Error");
  EXPECT_EQ(texts[1], kReadFailed + CString(kStopOrGoOn));
  EXPECT_EQ(m_host.Boxes()[1].flags & MB_TYPEMASK, MB_OKCANCEL);
  EXPECT_EQ(m_host.Boxes()[2].caption, "Pixora Error");
  EXPECT_EQ(texts[3], kWriteFailed + CString(kStopOrGoOn));
  EXPECT_EQ(m_host.Boxes()[3].flags & MB_ICONMASK, MB_ICONEXCLAMATION);
  EXPECT_EQ(texts[4], kCancelled);
  EXPECT_TRUE(FileExists(Path(out, "good.png")));
  // last.png may have been written ahead by a worker and kept; its source
  // stays, as nothing is deleted after the stop.
  EXPECT_TRUE(FileExists(m_list.GetEntry(2)->path));  // not deleted after a failed write
  EXPECT_TRUE(FileExists(m_list.GetEntry(3)->path));
}

// A missing target folder is asked about once, before the first file; Yes
// makes it and every file is written, No writes nothing.
TEST_F(ConvertTest, AMissingFolderIsAskedAboutOnceBeforeTheRun) {
  const std::string src = Folder("src");
  for (int i = 0; i < 22; ++i) AddPicture(src, ("p" + std::to_string(i) + ".bmp").c_str(), 6, 6);
  const std::string missing = m_scratch.Path() + "/new";
  m_host.QueueAnswer(IDNO);
  ConvertInto(missing, 1);
  ASSERT_EQ(m_host.Boxes().size(), 2u);  // the question, then why nothing was done
  EXPECT_EQ(m_host.Boxes()[0].flags & MB_TYPEMASK, MB_YESNO);
  EXPECT_FALSE(std::filesystem::exists(missing));

  m_host.ClearBoxes();
  m_host.QueueAnswer(IDYES);
  ConvertInto(missing, 1);
  ASSERT_EQ(m_host.Boxes().size(), 1u);
  EXPECT_EQ(m_host.Boxes()[0].flags & MB_TYPEMASK, MB_YESNO);
  EXPECT_EQ(ListFolder(CString(missing.c_str())).size(), 22u);
}

TEST_F(ConvertTest, CancelIsShownOnceAndKeepsWhatWasWritten) {
  const std::string src = Folder("src");
  const std::string out = Folder("out");
  for (const char* name : {"a.bmp", "b.bmp", "c.bmp"}) AddPicture(src, name, 12, 12);
  m_command.SetJobs(1);  // a pump before each file, after its read and before its write
  m_host.AtPump(4, [this] { m_host.PostKey(*CWnd::GetFocus(), VK_ESCAPE); });  // before the second file
  ConvertInto(out, 2);
  EXPECT_EQ(BoxTexts(), std::vector<CString>{kCancelled});
  EXPECT_EQ(m_host.Boxes()[0].flags & MB_ICONMASK, MB_ICONEXCLAMATION);
  EXPECT_EQ(ListFolder(CString(out.c_str())).size(), 1u);
  EXPECT_TRUE(FileExists(Path(out, "a.jpeg")));
  EXPECT_FALSE(m_host.IsBusy());
  EXPECT_TRUE(m_main.IsWindowEnabled());
}

TEST_F(ConvertTest, CommandRunsWithTheDialogsValues) {
  const std::string src = Folder("src");
  const std::string out = Folder("out");
  AddPicture(src, "dog.bmp", 30, 20);
  m_host.QueueDialog([&out](CWindowDriver& d) {
    d.Type(Dlg::kIdFolder, out.c_str());
    d.Type(Dlg::kIdAffix, "x_");
    d.Page().Click(Format::kIdPng);
    d.SelectTab(Dlg::TabRect);
    d.Page().Click(Rect::kIdCrop);
    d.Page().Type(Rect::kIdRight, "10");
    d.Page().Type(Rect::kIdBottom, "5");
    d.Ok();
  });
  m_command.Run(nullptr, &m_list);
  EXPECT_EQ(ReadInfo(Path(out, "x_dog.png")).size, CSize(10, 5));
  EXPECT_TRUE(m_host.Boxes().empty());
  EXPECT_GE(m_host.BusyStarts(), 1);
}
// The picture is turned before it is cut: the rectangle is one of the
// upright picture.
TEST_F(ConvertTest, OrientationBoxTurnsEachPictureBeforeItIsCut) {
  const std::string src = Folder("src");
  const std::string out = Folder("out");
  const CString photo = AddPicture(src, "phone.jpg", 40, 20);
  WriteFixture(m_scratch, "src/phone.jpg", WithExifOrientation(ReadFixture(photo), 8));
  m_host.QueueDialog([&out](CWindowDriver& d) {
    EXPECT_EQ(d.Check(Dlg::kIdAutoOrient), BST_UNCHECKED);
    d.Type(Dlg::kIdFolder, out.c_str());
    d.Click(Dlg::kIdAutoOrient);
    d.Page().Click(Format::kIdPng);
    d.SelectTab(Dlg::TabRect);
    d.Page().Click(Rect::kIdCrop);
    d.Page().Type(Rect::kIdRight, "20");
    d.Page().Type(Rect::kIdBottom, "30");
    d.Ok();
  });
  m_command.Run(nullptr, &m_list);
  EXPECT_EQ(S().autoOrient, 1);
  EXPECT_EQ(ReadInfo(Path(out, "phone.png")).size, CSize(20, 30));
  EXPECT_TRUE(m_host.Boxes().empty());
}
}  // namespace
