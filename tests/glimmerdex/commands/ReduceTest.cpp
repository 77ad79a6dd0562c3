// Batch reduction: its dialog driven by control id (what it shows, its
// enabling rules, what it takes over and when, its refusals, the reduced
// ratio) and its runs over real pictures (sizes, names, formats, the
// folder question, the modification time, deleting the sources).
#include <gtest/gtest.h>

#include <functional>

#include "glimmerdex/commands/BatchCommands.h"
#include "glimmerdex/commands/MagnifyDlg.h"
#include "glimmerdex/engine/ImageFile.h"
#include "platform/files/FileSystem.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UserInput.h"
#include "tests/glimmerdex/commands/BatchFixture.h"
#include "tests/support/ColourFixture.h"
#include "tests/support/LetterSupport.h"
#include "tests/support/OrientationFixture.h"

namespace {
using Dlg = CMagnifyDlg;
using Format = CMagnifyDlgPageFormat;
using Magnify = CMagnifyDlgPageMagnify;

const char kNoFolder[] = "保存するディレクトリが指定されていません。";
const char kCancelled[] = "縮小画像の作成が中止されました。";

// Each test has a command of its own, whose settings last from one dialog or run to the next
// within the test. Several tests rely on this to check what a later opening shows.
class ReduceTest : public BatchTest {
 protected:
  // Opens the dialog, lets the script drive it and returns the dialog's result. Each script ends
  // with Ok or Cancel, which closes the dialog. A failed ASSERT in a script leaves the script
  // alone, not the test.
  INT_PTR RunDialog(std::function<void(CWindowDriver&)> script) {
    return RunBatchDialog(m_command, m_dialog, std::move(script));
  }
  // A reference, so a test can prepare the settings before a dialog or a run as well as read them
  // afterwards.
  ReduceSettings& S() { return m_command.Settings(); }

  CBatchReduceCommand m_command;
  CMagnifyDlg* m_dialog = nullptr;  // while RunDialog runs
};

// The dialog's own texts give it no letters; the orientation box, ours,
// has one that neither page uses, and Alt with it checks the box.
TEST_F(ReduceTest, OnlyTheOrientationBoxOfTheDialogHasALetter) {
  RunDialog([this](CWindowDriver& d) {
    for (int tab : {Dlg::TabFormat, Dlg::TabMagnify}) {
      // The tab already shown is not selected again.
      if (tab != d.ActiveTab()) ASSERT_TRUE(d.SelectTab(tab));
      std::vector<char> ownLetters;
      for (const auto& [letter, holders] : LetterHolders(d.Node())) {
        for (WndNode* holder : holders) {
          // Letters may be held by controls of the page as well; the parent tells the dialog's own
          // controls from those.
          if (holder->parent == d.Node()) ownLetters.push_back(letter);
        }
        if (letter == 'E') EXPECT_EQ(holders, std::vector<WndNode*>{d.Control(Dlg::kIdAutoOrient)}) << tab;
      }
      EXPECT_EQ(ownLetters, std::vector<char>{'E'});
    }
    d.PressKey('E', FALT);
    EXPECT_EQ(d.Check(Dlg::kIdAutoOrient), BST_CHECKED);
    d.Cancel();
  });
}

TEST_F(ReduceTest, DialogShowsTheDefaultsAndFollowsItsButtons) {
  const INT_PTR result = RunDialog([this](CWindowDriver& d) {
    EXPECT_EQ(d.Caption(), "一括縮小");
    EXPECT_EQ(CWindowDriver(m_dialog->Sheet()).Items(AFX_IDC_TAB_CONTROL), (std::vector<CString>{"Format", "縮小"}));
    EXPECT_EQ(d.Text(Dlg::kIdFolder), "");
    EXPECT_TRUE(d.IsEnabled(Dlg::kIdFolder));
    EXPECT_TRUE(d.IsEnabled(Dlg::kIdBrowse));
    EXPECT_EQ(d.Check(Dlg::kIdSameFolder), BST_UNCHECKED);
    EXPECT_EQ(d.Check(Dlg::kIdAtEnd), BST_CHECKED);
    EXPECT_EQ(d.Check(Dlg::kIdKeepTime), BST_UNCHECKED);
    EXPECT_EQ(d.Check(Dlg::kIdDeleteSource), BST_UNCHECKED);

    // This driver belongs to the page now shown. After a change of tab, d.Page() has to be called
    // again to reach the other page.
    CWindowDriver format = d.Page();
    EXPECT_EQ(format.Check(Format::kIdJpeg), BST_CHECKED);
    EXPECT_EQ(format.Text(Format::kIdQuality), "90");
    EXPECT_TRUE(format.IsEnabled(Format::kIdQuality));
    // Quality applies to JPEG here, so choosing PNG disables the edit and its spin button, and
    // going back to JPEG enables them.
    format.Click(Format::kIdPng);
    EXPECT_FALSE(format.IsEnabled(Format::kIdQuality));
    EXPECT_FALSE(format.IsEnabled(Format::kIdQualitySpin));
    format.Click(Format::kIdJpeg);
    EXPECT_TRUE(format.IsEnabled(Format::kIdQualitySpin));

    ASSERT_TRUE(d.SelectTab(Dlg::TabMagnify));
    CWindowDriver size = d.Page();
    EXPECT_EQ(size.Check(Magnify::kIdByRatio), BST_CHECKED);
    EXPECT_EQ(size.Text(Magnify::kIdWidth), "80");
    EXPECT_EQ(size.Text(Magnify::kIdHeight), "60");
    EXPECT_EQ(size.Text(Magnify::kIdNumerator), "1");
    EXPECT_EQ(size.Text(Magnify::kIdDenominator), "5");
    // The ratio is the chosen mode at first, so the fields for the size are disabled and those for
    // the ratio enabled. The click on the size button below swaps the two groups.
    for (UINT id : {Magnify::kIdWidth, Magnify::kIdHeight, Magnify::kIdKeepAspect}) EXPECT_FALSE(size.IsEnabled(id));
    for (UINT id : {Magnify::kIdNumerator, Magnify::kIdNumeratorSpin, Magnify::kIdDenominator}) {
      EXPECT_TRUE(size.IsEnabled(id));
    }
    size.Click(Magnify::kIdBySize);
    EXPECT_TRUE(size.IsEnabled(Magnify::kIdKeepAspect));
    EXPECT_FALSE(size.IsEnabled(Magnify::kIdDenominatorSpin));

    d.Click(Dlg::kIdSameFolder);
    EXPECT_FALSE(d.IsEnabled(Dlg::kIdFolder));
    EXPECT_FALSE(d.IsEnabled(Dlg::kIdBrowse));
    d.Click(Dlg::kIdSameFolder);
    EXPECT_TRUE(d.IsEnabled(Dlg::kIdFolder));
    d.Cancel();
  });
  EXPECT_EQ(result, IDCANCEL);
}

// A format or mode click takes its page over, the same-folder box the
// dialog; what was only typed is lost with Cancel.
TEST_F(ReduceTest, CancelKeepsWhatTheClicksTookOver) {
  RunDialog([](CWindowDriver& d) {
    // Typed before the format click, so that click takes the 70 over together with the format.
    d.Page().Type(Format::kIdQuality, "70");
    d.Page().Click(Format::kIdBmp);
    d.SelectTab(Dlg::TabMagnify);
    d.Page().Click(Magnify::kIdBySize);
    d.Page().Type(Magnify::kIdWidth, "44");
    // The mode was already by size; this second click is there to take over the width of 44 typed
    // since the first.
    d.Page().Click(Magnify::kIdBySize);
    d.Page().Type(Magnify::kIdHeight, "33");  // typed after the last click: lost
    // The affix is typed before the same-folder click and is kept; the folder is typed after it
    // and stays empty in the settings.
    d.Type(Dlg::kIdAffix, "_r");
    d.Click(Dlg::kIdSameFolder);
    d.Type(Dlg::kIdFolder, "/never");
    d.Cancel();
  });
  // Format 0 is BMP and size mode 0 is the size in pixels, as the table of the run test below also
  // shows.
  EXPECT_EQ(S().format, 0);
  EXPECT_EQ(S().quality, 70);
  EXPECT_EQ(S().sizeMode, 0);
  EXPECT_EQ(S().width, 44);
  EXPECT_EQ(S().height, 60);
  EXPECT_EQ(S().affix, "_r");
  EXPECT_EQ(S().sameFolder, 1);
  EXPECT_EQ(S().folder, "");

  // The next opening shows them.
  RunDialog([](CWindowDriver& d) {
    EXPECT_EQ(d.Check(Dlg::kIdSameFolder), BST_CHECKED);
    EXPECT_FALSE(d.IsEnabled(Dlg::kIdFolder));
    EXPECT_FALSE(d.Page().IsEnabled(Format::kIdQuality));
    d.Cancel();
  });
}

TEST_F(ReduceTest, OkRefusesBadValuesAndAMissingFolder) {
  const INT_PTR result = RunDialog([this](CWindowDriver& d) {
    // The folder is still empty and the same-folder box clear, so OK is refused, the dialog stays
    // open and the focus goes to the field to fill in.
    d.Ok();  // no folder
    EXPECT_EQ(m_host.Boxes().back().text, kNoFolder);
    EXPECT_EQ(m_host.Boxes().back().flags & MB_ICONMASK, MB_ICONEXCLAMATION);
    EXPECT_EQ(d.FocusId(), Dlg::kIdFolder);
    d.Type(Dlg::kIdFolder, m_scratch.Path().c_str());

    d.Page().Type(Format::kIdQuality, "101");
    d.Ok();
    EXPECT_EQ(m_host.Boxes().back().text, DdxRangeMessage(1, 100));
    d.Page().Type(Format::kIdQuality, "100");

    d.SelectTab(Dlg::TabMagnify);
    d.Page().Type(Magnify::kIdDenominator, "1000");
    // Leaving a page checks its values: 1000 is above the limit of 999, so the tab does not change
    // and the page stays open for the correction.
    EXPECT_FALSE(d.SelectTab(Dlg::TabFormat));
    d.Page().Type(Magnify::kIdDenominator, "999");
    d.Ok();
  });
  EXPECT_EQ(result, IDOK);
  // One box for each refusal: the missing folder, the quality of 101 and the denominator of 1000.
  // The corrected values are the upper limits themselves, 100 and 999, and are accepted.
  ASSERT_EQ(m_host.Boxes().size(), 3u);
  EXPECT_EQ(m_host.Boxes()[2].text, DdxRangeMessage(1, 999));
  EXPECT_EQ(S().quality, 100);
  EXPECT_EQ(S().denominator, 999);
}

// A value refused by a click's take-over stays in the settings after
// Cancel; OK checks its page even when that page was not opened again.
TEST_F(ReduceTest, OkChecksThePageThatWasNotShown) {
  // With the results beside the sources no folder is needed, so OK gets as far as checking the
  // pages.
  S().sameFolder = 1;
  RunDialog([](CWindowDriver& d) {
    d.SelectTab(Dlg::TabMagnify);
    d.Page().Click(Magnify::kIdBySize);
    d.Page().Type(Magnify::kIdWidth, "10000");
    d.Page().Click(Magnify::kIdByRatio);  // refused: the range message
    d.Cancel();
  });
  // The refused click still left its mode, 1 for the ratio, and the width of 10000 in the
  // settings, and Cancel does not take them back.
  EXPECT_EQ(S().sizeMode, 1);
  EXPECT_EQ(S().width, 10000);
  m_host.ClearBoxes();
  const INT_PTR result = RunDialog([this](CWindowDriver& d) {
    EXPECT_EQ(d.ActiveTab(), Dlg::TabFormat);
    // The format page is shown and valid, but the width of 10000 kept from the first dialog is on
    // the other page. OK reports it and brings that page to the front.
    d.Ok();
    ASSERT_EQ(m_host.Boxes().size(), 1u);
    EXPECT_EQ(m_host.Boxes()[0].text, DdxRangeMessage(1, 9999));
    EXPECT_EQ(d.ActiveTab(), Dlg::TabMagnify);
    // The width is disabled while the ratio is chosen, so the mode has to change before a new
    // width can be typed. The click's own check gives the second box counted below.
    d.Page().Click(Magnify::kIdBySize);  // refused again, but the edit is enabled now
    d.Page().Type(Magnify::kIdWidth, "120");
    d.Ok();
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(m_host.Boxes().size(), 2u);
  EXPECT_EQ(S().sizeMode, 0);
  EXPECT_EQ(S().width, 120);
}

TEST_F(ReduceTest, SameFolderNeedsNoTargetFolder) {
  EXPECT_EQ(RunDialog([](CWindowDriver& d) {
              d.Click(Dlg::kIdSameFolder);
              d.Ok();
            }),
            IDOK);
  EXPECT_TRUE(m_host.Boxes().empty());
}

TEST_F(ReduceTest, OkStoresTheRatioReduced) {
  // The expected values fix which common factors are taken out: 2 from 6/4, 10 from 10/10, 3 from
  // 3/12 and 37 from both 999/37 and 74/111. 82/123 stays as typed, although both numbers divide
  // by 41, and 2/999 has nothing in common.
  const struct {
    const char* numerator;
    const char* denominator;
    int a, b;
  } cases[] = {{"6", "4", 3, 2}, {"10", "10", 1, 1}, {"3", "12", 1, 4}, {"82", "123", 82, 123},
               {"999", "37", 27, 1}, {"74", "111", 2, 3}, {"2", "999", 2, 999}};
  S().sameFolder = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.numerator) + "/" + c.denominator);
    const INT_PTR result = RunDialog([&c](CWindowDriver& d) {
      d.SelectTab(Dlg::TabMagnify);
      d.Page().Type(Magnify::kIdNumerator, c.numerator);
      d.Page().Type(Magnify::kIdDenominator, c.denominator);
      d.Ok();
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_EQ(S().numerator, c.a);
    EXPECT_EQ(S().denominator, c.b);
  }
  // Shown reduced the next time.
  RunDialog([](CWindowDriver& d) {
    d.SelectTab(Dlg::TabMagnify);
    // The settings still hold the last case, 2/999.
    EXPECT_EQ(d.Page().Text(Magnify::kIdNumerator), "2");
    d.Cancel();
  });
}

TEST_F(ReduceTest, BrowseReplacesTheFolderAndKeepsWhatWasTyped) {
  const CString chosen(Folder("chosen").c_str());
  // The host gives the queued answers in order, one for each click on the browse button; the empty
  // one stands for a cancelled chooser.
  m_host.QueueFolder(chosen);
  m_host.QueueFolder("");  // cancelled: nothing changes
  RunDialog([&chosen](CWindowDriver& d) {
    d.Type(Dlg::kIdAffix, "s_");
    d.Type(Dlg::kIdFolder, "/typed");
    d.Click(Dlg::kIdBrowse);
    EXPECT_EQ(d.Text(Dlg::kIdFolder), chosen);
    EXPECT_EQ(d.Text(Dlg::kIdAffix), "s_");
    d.Click(Dlg::kIdBrowse);
    EXPECT_EQ(d.Text(Dlg::kIdFolder), chosen);
    d.Cancel();
  });
  // The folder chosen and the affix typed before it survive Cancel, so the browse button takes the
  // dialog's values over just as the same-folder box does.
  EXPECT_EQ(S().folder, chosen);
  EXPECT_EQ(S().affix, "s_");
  ASSERT_EQ(m_host.FolderRequests().size(), 2u);
}

// ---- the run ------------------------------------------------------------------------------

TEST_F(ReduceTest, RunReducesByRatioOrBySizeAndNamesByAffixAndFormat) {
  // One row of settings, source and expected result. Format is 0 for BMP, 1 for PNG and 2 for
  // JPEG; size mode 0 uses width and height, 1 the ratio; affix position 0 puts the affix before
  // the name, 1 after it.
  struct Case {
    const char* what;
    int format, sizeMode, width, height, keepAspect, numerator, denominator, affixPosition;
    const char* affix;
    const char* source;
    int sourceWidth, sourceHeight;
    const char* expectedName;
    const char* expectedFormat;
    CSize expectedSize;
  };
  // 100 x 75 at 1/5 gives 20 x 15. 320 x 180 in a box of 160 x 120 is limited by its width, a
  // factor of one half, and gives 160 x 90; without the proportion the box is filled exactly. 10 x
  // 6 at 3/2 grows to 15 x 9. In a.b.png just the last extension is replaced.
  const Case cases[] = {
      {"one fifth, affix after", 1, 1, 80, 60, 0, 1, 5, 1, "_m", "dog.bmp", 100, 75, "dog_m.png", "PNG", {20, 15}},
      {"box kept in proportion", 2, 0, 160, 120, 1, 1, 5, 0, "s_", "cat.jpg", 320, 180, "s_cat.jpeg", "JPEG", {160, 90}},
      {"box filled", 0, 0, 30, 40, 0, 1, 5, 1, "", "a.b.png", 64, 48, "a.b.bmp", "BMP", {30, 40}},
      {"ratio above one enlarges", 1, 1, 80, 60, 0, 3, 2, 0, "x", "tiny.tif", 10, 6, "xtiny.png", "PNG", {15, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The scratch folder of the previous case is gone with its pictures, so their entries must
    // leave the list before the next run.
    m_list.RemoveAll();
    ScratchDir scratch;
    const std::string out = scratch.Path() + "/out";
    AddPicture(scratch.Path(), c.source, c.sourceWidth, c.sourceHeight);
    ReduceSettings& s = S();
    s.folder = CString(out.c_str());
    s.format = c.format;
    s.sizeMode = c.sizeMode;
    s.width = c.width;
    s.height = c.height;
    s.keepAspect = c.keepAspect;
    s.numerator = c.numerator;
    s.denominator = c.denominator;
    s.affixPosition = c.affixPosition;
    s.affix = c.affix;
    m_host.QueueAnswer(IDYES);  // the folder does not exist yet
    m_command.Reduce(&m_list);

    const CString result = Path(out, c.expectedName);
    const PictureInfo info = ReadInfo(result);
    EXPECT_EQ(info.format, c.expectedFormat);
    EXPECT_EQ(info.size, c.expectedSize);
    // The run hangs the reduced picture on its source's entry as the thumbnail. The test for null
    // turns a run that produced nothing into a failed comparison instead of a crash.
    EXPECT_EQ(m_list.GetEntry(0)->thumbnail ? m_list.GetEntry(0)->thumbnail->path : CString(), result);
    EXPECT_TRUE(FileExists(m_list.GetEntry(0)->path));
    EXPECT_EQ(ListFolder(CString(out.c_str())).size(), 1u);
    ASSERT_EQ(m_host.Boxes().size(), 1u);  // the question only
    m_host.ClearBoxes();
  }
  EXPECT_FALSE(m_host.IsBusy());
  EXPECT_TRUE(m_main.IsWindowEnabled());
}

// The folder is asked for also when the results go beside the sources.
TEST_F(ReduceTest, MissingFolderIsOfferedForCreationEvenBesideTheSources) {
  const std::string src = Folder("src");
  AddPicture(src, "cat.bmp", 50, 50);
  const CString missing = CString(m_scratch.Path().c_str()) + "/made";
  S().folder = missing;
  S().sameFolder = 1;
  S().format = 1;
  m_host.QueueAnswer(IDYES);
  m_command.Reduce(&m_list);
  ASSERT_EQ(m_host.Boxes().size(), 1u);
  EXPECT_EQ(m_host.Boxes()[0].text,
            "保存するディレクトリに指定されていたディレクトリは存在しません。\n" + missing + " を作成しますか？");
  EXPECT_EQ(m_host.Boxes()[0].flags & MB_TYPEMASK, MB_YESNO);
  EXPECT_TRUE(IsDirectory(missing));
  // The folder is created after the Yes but stays empty: with the same-folder setting the result
  // goes beside its source.
  EXPECT_TRUE(ListFolder(missing).empty());
  EXPECT_TRUE(FileExists(Path(src, "cat.png")));
}

TEST_F(ReduceTest, RefusedOrFailedFolderEndsTheRunWithAWarning) {
  const std::string src = Folder("src");
  AddPicture(src, "cat.bmp", 50, 50);
  WriteBytes(m_scratch.Path() + "/notes.txt", {'n'});
  const CString scratch(m_scratch.Path().c_str());
  // The first folder could be created, so the user is asked, and the No is followed by the
  // warning: two boxes. The second has a plain file in its path and can never be created, so there
  // is no question, just the warning.
  const struct {
    const char* folder;
    bool asked;
    CString message;
  } cases[] = {{"/refused", true, "処理を中止します。"},
               {"/notes.txt/sub", false,
                "保存するディレクトリに指定されていた " + scratch + "/notes.txt/sub は作成できません。\n" + scratch +
                    "/notes.txt はファイルで、ディレクトリではありません。"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    m_host.ClearBoxes();
    S().folder = scratch + c.folder;
    if (c.asked) m_host.QueueAnswer(IDNO);
    m_command.Reduce(&m_list);
    ASSERT_EQ(m_host.Boxes().size(), c.asked ? 2u : 1u);
    EXPECT_EQ(m_host.Boxes().back().text, c.message);
    EXPECT_EQ(m_host.Boxes().back().flags & MB_ICONMASK, MB_ICONEXCLAMATION);
    EXPECT_FALSE(IsDirectory(S().folder));
    // No thumbnail on the entry shows that the run ended before the picture was reduced.
    EXPECT_EQ(m_list.GetEntry(0)->thumbnail, nullptr);
    EXPECT_FALSE(m_host.IsBusy());
  }
}

TEST_F(ReduceTest, KeepsTheTimeAndDeletesTheSourcesWhenAsked) {
  const std::string src = Folder("src");
  const std::string out = Folder("out");
  const CString kept = AddPicture(src, "old.bmp", 40, 40);
  const CString gone = AddPicture(src, "gone.bmp", 40, 40);
  const long long past = 978307201;  // 2001-01-01 00:00:01
  SetFileTime(kept, past);
  S().folder = CString(out.c_str());
  S().keepTime = 1;
  S().deleteSource = 1;
  // The second source vanishes before its turn to be deleted (one worker:
  // two pumps a file, before it and after its reduction).
  m_command.SetJobs(1);
  // Pumps 1 and 2 belong to old.bmp, 3 and 4 to gone.bmp. At the fourth, gone.bmp is already
  // reduced, so its loss shows in the deletion of the sources and not as a picture that cannot be
  // read.
  m_host.AtPump(4, [&] { DeleteFileAt(gone); });
  m_command.Reduce(&m_list);
  EXPECT_EQ(FileTime(Path(out, "old.jpeg")), past);
  EXPECT_FALSE(FileExists(kept));
  ASSERT_EQ(m_host.Boxes().size(), 1u);
  EXPECT_EQ(m_host.Boxes()[0].text, gone + ";\n元ファイルが見つからず削除できませんでした。");
}

// Beside the source, without affix, in the source's own format: the
// reduced picture replaces the source and is not deleted as the source.
TEST_F(ReduceTest, ResultUnderTheSourcesOwnNameIsKept) {
  const std::string src = Folder("src");
  // The extension has to be .jpeg, the one the default format writes. A source named cat.jpg would
  // get a second file beside it instead of being replaced.
  const CString source = AddPicture(src, "cat.jpeg", 80, 60);
  S().sameFolder = 1;
  S().affix = "";
  S().deleteSource = 1;
  m_command.Reduce(&m_list);
  EXPECT_TRUE(m_host.Boxes().empty());
  // 80 x 60 at the default 1/5 is 16 x 12, so the file under the source's name is the reduced
  // picture.
  EXPECT_EQ(ReadInfo(source).size, CSize(16, 12));
  EXPECT_EQ(ListFolder(CString(src.c_str())).size(), 1u);
}

TEST_F(ReduceTest, CancelEndsTheRunWithOneWarning) {
  const std::string src = Folder("src");
  const std::string out = Folder("out");
  for (const char* name : {"a.bmp", "b.bmp", "c.bmp"}) AddPicture(src, name, 30, 30);
  S().folder = CString(out.c_str());
  m_command.SetJobs(1);  // two pumps a file
  // The focus is looked up inside the callback, because the run's progress window, which is to
  // receive the key, does not exist yet when the callback is set.
  m_host.AtPump(3, [this] { m_host.PostKey(*CWnd::GetFocus(), VK_ESCAPE); });  // before the second file
  m_command.Reduce(&m_list);
  ASSERT_EQ(m_host.Boxes().size(), 1u);
  EXPECT_EQ(m_host.Boxes()[0].text, kCancelled);
  EXPECT_EQ(m_host.Boxes()[0].flags & MB_ICONMASK, MB_ICONEXCLAMATION);
  // a.bmp was finished by the first two pumps and its result stays; b.bmp and c.bmp were not
  // written.
  EXPECT_EQ(ListFolder(CString(out.c_str())).size(), 1u);
  EXPECT_FALSE(m_host.IsBusy());
  EXPECT_TRUE(m_main.IsWindowEnabled());
}

// The whole command: the dialog, then the run with what it took over.
TEST_F(ReduceTest, CommandRunsWithTheDialogsValues) {
  const std::string src = Folder("src");
  const std::string out = Folder("out");
  AddPicture(src, "dog.bmp", 100, 50);
  m_host.QueueDialog([&out](CWindowDriver& d) {
    d.Type(Dlg::kIdFolder, out.c_str());
    d.Type(Dlg::kIdAffix, "_half");
    d.Page().Click(Format::kIdPng);
    d.SelectTab(Dlg::TabMagnify);
    // 4/8 is stored as 1/2, which makes 50 x 25 of the 100 x 50 picture.
    d.Page().Type(Magnify::kIdNumerator, "4");
    d.Page().Type(Magnify::kIdDenominator, "8");
    d.Ok();
  });
  m_command.Run(nullptr, &m_list);
  EXPECT_EQ(ReadInfo(Path(out, "dog_half.png")).size, CSize(50, 25));
  EXPECT_EQ(S().numerator, 1);
  EXPECT_EQ(S().denominator, 2);
  EXPECT_TRUE(m_host.Boxes().empty());
  EXPECT_GE(m_host.BusyStarts(), 1);

  m_host.QueueDialog([](CWindowDriver& d) { d.Cancel(); });
  m_command.Run(nullptr, &m_list);
  EXPECT_EQ(ListFolder(CString(out.c_str())).size(), 1u);
}
// The box turns each picture to its stored orientation before it is
// reduced; clear, the file's rows are taken as they are.
TEST_F(ReduceTest, OrientationBoxTurnsEachPictureFirst) {
  const std::string src = Folder("src");
  const std::string out = Folder("out");
  const CString photo = AddPicture(src, "phone.jpg", 40, 20);
  // The list already has its entry; the file is then written again under the same name with
  // orientation 6, which in Exif asks for a quarter turn to show the picture upright.
  WriteFixture(m_scratch, "src/phone.jpg", WithExifOrientation(ReadFixture(photo), 6));
  S().folder = CString(out.c_str());
  // The box is clear at first, so the first click checks it. The second dialog opens with the
  // setting of the first run, and the same click clears it.
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on);
    m_host.QueueDialog([on](CWindowDriver& d) {
      EXPECT_EQ(d.Check(Dlg::kIdAutoOrient), on ? BST_UNCHECKED : BST_CHECKED);
      d.Click(Dlg::kIdAutoOrient);
      d.Ok();
    });
    m_command.Run(nullptr, &m_list);
    EXPECT_EQ(S().autoOrient, on ? 1 : 0);
    // Turned first, 40 x 20 becomes 20 x 40 and at 1/5 gives 4 x 8; taken as stored it gives 8 x
    // 4. The second run writes over the first result without asking.
    EXPECT_EQ(ReadInfo(Path(out, "phone.jpeg")).size, on ? CSize(4, 8) : CSize(8, 4));
    EXPECT_TRUE(m_host.Boxes().empty());
  }
}

// The box (on by default) turns each picture's colours to sRGB by its
// profile; clear, the stored values are reduced as they are.
TEST_F(ReduceTest, ColourProfileBoxTurnsColoursToSrgb) {
  const std::string src = Folder("src");
  const std::string out = Folder("out");
  const CString photo = AddPicture(src, "adobe.jpg", 40, 20);
  // The picture is replaced by one with an embedded profile other than sRGB; without that the two
  // runs would have no colours to tell them apart.
  WriteFixture(m_scratch, "src/adobe.jpg", EncodeJpeg(PhotoLikeBgr(40, 20), 40, 20, 95, AdobeRgbProfileBytes()));
  S().folder = CString(out.c_str());
  // PNG is lossless, so the reduced colours reach the file unchanged and the two files can be
  // compared byte by byte.
  S().format = 1;
  // Holds the file of the first pass, written with the box clear, for the second pass to compare
  // with.
  Bytes managed;
  // The reverse order of the orientation test: this box is checked by default, so the first click
  // clears it and the second checks it again.
  for (const bool on : {false, true}) {
    SCOPED_TRACE(on);
    m_host.QueueDialog([on](CWindowDriver& d) {
      d.SelectTab(Dlg::TabMagnify);
      EXPECT_EQ(d.Page().Text(Magnify::kIdColourProfile), "色プロファイルに合わせる(&L)");
      EXPECT_EQ(d.Page().Check(Magnify::kIdColourProfile), on ? BST_UNCHECKED : BST_CHECKED);
      d.Page().Click(Magnify::kIdColourProfile);
      d.Ok();
    });
    m_command.Run(nullptr, &m_list);
    EXPECT_EQ(S().colourProfile, on ? 1 : 0);
    const Bytes written = ReadFixture(Path(out, "adobe.png"));
    if (on) {
      // This shows that the box changes the output; the converted colours themselves are not
      // compared with expected values.
      EXPECT_NE(written, managed);
    } else {
      managed = written;
    }
    EXPECT_TRUE(m_host.Boxes().empty());
  }
}
}  // namespace
