// The catalog wizard, driven as a user would by control id: what each page
// shows of the record, its enabling rules, the exchange order and ranges,
// the browse buttons, the file page's refusal, the load and save buttons.
#include "glimmerdex/commands/MakeCatalogSheet.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>

#include "glimmerdex/engine/CatalogSettings.h"
#include "glimmerdex/engine/GxStyleFile.h"
#include "platform/files/FileSystem.h"
#include "platform/ui/MessageBox.h"
#include "tests/support/LetterSupport.h"
#include "tests/support/RunFixture.h"

namespace {
using Magnify = CMakeCatalogPageMagnify;
using Title = CMakeCatalogPageTitle;
using Design = CMakeCatalogPageDesign;
using Body = CMakeCatalogPageBody;
using File = CMakeCatalogPageFile;

// Runs the real sheet modally with a scripted user and then reads the record behind it. A test may
// first set m_settings and queue the answers of choosers, then hands RunSheet a script that drives
// the open sheet and closes it with Ok or Cancel. The sheet works on m_settings itself, so the
// expectations can look at the record both inside the script and after it. gtest builds a new
// fixture for each test, so a test starts from the default record, while several runs within one
// test build on what the earlier ones left.
class CatalogWizardTest : public RunTest {
 protected:
  // Runs the sheet over m_settings with the script; returns its result.
  INT_PTR RunSheet(std::function<void(CWindowDriver&)> script, int firstPage = 0) {
    // Queued before DoModal because that call does not return until the sheet is closed, and it is
    // the script that closes it. A script must therefore end in an Ok that is accepted or in a
    // Cancel.
    m_host.QueueDialog(std::move(script));
    CMakeCatalogSheet sheet("カタログの作成", nullptr, firstPage);
    // The sheet gets a pointer, not a copy, so what a page takes over is in m_settings at once and
    // stays there after Cancel.
    sheet.SetSettings(&m_settings);
    return sheet.DoModal();
  }
  // Dereferences the control without a test, so the id must exist on the sheet; for a control that
  // may be absent, ask Has first.
  CRect RectOf(CWindowDriver& sheet, UINT id) { return sheet.Control(id)->rect; }

  CatalogSettings m_settings;
};

TEST_F(CatalogWizardTest, OpensOnTheThumbnailPageWithTheDefaults) {
  const INT_PTR result = RunSheet([this](CWindowDriver& sheet) {
    EXPECT_EQ(sheet.Caption(), "カタログの作成");
    EXPECT_EQ(sheet.ActiveTab(), CMakeCatalogSheet::TabMagnify);
    CWindowDriver page = sheet.Page();
    // The default record opens by ratio, with the ratio's two fields enabled and those of the
    // fixed size disabled; the click on kIdBySize below swaps the two sets.
    EXPECT_EQ(page.Check(Magnify::kIdByRatio), BST_CHECKED);
    EXPECT_EQ(page.Check(Magnify::kIdBySize), BST_UNCHECKED);
    for (UINT id : {Magnify::kIdWidth, Magnify::kIdHeight, Magnify::kIdKeepAspect}) EXPECT_FALSE(page.IsEnabled(id));
    for (UINT id : {Magnify::kIdNumerator, Magnify::kIdDenominator}) EXPECT_TRUE(page.IsEnabled(id));
    EXPECT_EQ(page.Check(Magnify::kIdJpeg), BST_CHECKED);
    EXPECT_EQ(page.Text(Magnify::kIdQuality), "90");
    EXPECT_TRUE(page.IsEnabled(Magnify::kIdQuality));
    EXPECT_EQ(page.Text(Magnify::kIdColumns), "5");
    EXPECT_EQ(page.Text(Magnify::kIdDenominator), "5");

    page.Click(Magnify::kIdBySize);
    EXPECT_TRUE(page.IsEnabled(Magnify::kIdWidth));
    EXPECT_FALSE(page.IsEnabled(Magnify::kIdNumerator));
    page.Click(Magnify::kIdPng);
    EXPECT_FALSE(page.IsEnabled(Magnify::kIdQuality));
    sheet.Ok();
  });
  EXPECT_EQ(result, IDOK);
  // The radios are stored as numbers: by size is 0, and PNG is 1. Both differ from the state the
  // sheet opened with, so they prove that OK took the clicks over.
  EXPECT_EQ(m_settings.sizeMode, 0);
  EXPECT_EQ(m_settings.thumbFormat, 1);
}

// The page's two boxes of how pictures are read: each shows its member
// and a click turns it round.
TEST_F(CatalogWizardTest, OrientationAndColourProfileBoxesEditTheRecord) {
  // The pointer to member lets one loop set the field before the run and read it back afterwards,
  // so a further box needs just one more row here.
  const struct {
    UINT id;
    const char* text;
    int CatalogSettings::*member;
  } boxes[] = {
      {Magnify::kIdAutoOrient, "画像の向き(Exif)に合わせる(&E)", &CatalogSettings::autoOrient},
      {Magnify::kIdColourProfile, "色プロファイルに合わせる(&L)", &CatalogSettings::colourProfile},
  };
  for (const auto& box : boxes) {
    SCOPED_TRACE(box.text);
    // Both starting values are run so that the click is tested in both directions: 0 shows an
    // empty box and ends as 1, 1 shows a ticked box and ends as 0. Each value gets a sheet of its
    // own, since the record is set before the sheet opens.
    for (const int before : {0, 1}) {
      m_settings.*box.member = before;
      EXPECT_EQ(RunSheet([&box, before](CWindowDriver& sheet) {
                  CWindowDriver page = sheet.Page();
                  EXPECT_EQ(page.Check(box.id), before ? BST_CHECKED : BST_UNCHECKED);
                  EXPECT_EQ(page.Text(box.id), box.text);
                  page.Click(box.id);
                  sheet.Ok();
                }),
                IDOK);
      EXPECT_EQ(m_settings.*box.member, before ? 0 : 1);
    }
  }
}

TEST_F(CatalogWizardTest, LoadAndSaveSitAtTheBottomLeftAndOkTakesCancelsPlace) {
  RunSheet([this](CWindowDriver& sheet) {
    const CRect tab = RectOf(sheet, AFX_IDC_TAB_CONTROL);
    const CRect load = RectOf(sheet, CMakeCatalogSheet::kIdLoad);
    const CRect save = RectOf(sheet, CMakeCatalogSheet::kIdSave);
    const CRect ok = RectOf(sheet, IDOK);
    const CRect cancel = RectOf(sheet, IDCANCEL);
    EXPECT_EQ(sheet.Text(CMakeCatalogSheet::kIdLoad), "設定読込(&O)");
    EXPECT_EQ(sheet.Text(CMakeCatalogSheet::kIdSave), "設定保存(&S)");
    // The places are compared with the tab control and the OK button instead of fixed coordinates,
    // so the test holds for whatever size the sheet takes.
    EXPECT_EQ(load.left, tab.left);
    EXPECT_EQ(load.top, ok.top);
    EXPECT_EQ(load.Size(), ok.Size());
    EXPECT_EQ(save.left, load.right + 5);
    EXPECT_EQ(save.Size(), ok.Size());
    EXPECT_EQ(cancel.right, tab.right);  // where Help was
    EXPECT_LT(ok.right, cancel.left);
    EXPECT_FALSE(sheet.IsVisible(IDHELP));
    // Passes when the Apply button is absent as well as when it is hidden. Has comes first so that
    // IsVisible is asked only about a control that exists.
    EXPECT_FALSE(sheet.Has(ID_APPLY_NOW) && sheet.IsVisible(ID_APPLY_NOW));
    sheet.Cancel();
  });
}

// A number is stored before its range is checked; a failed check keeps
// the page and leaves the fields after it untaken. Text that is no number
// is not stored.
TEST_F(CatalogWizardTest, RangeChecksFollowTheExchangeOrder) {
  RunSheet([this](CWindowDriver& sheet) {
    CWindowDriver page = sheet.Page();
    // 0 lies below the columns' range of 1 to 999. The number is stored, then refused, and the
    // exchange stops there: columnsPerPage becomes 0 while rowsPerPage keeps its 5 although 7 is
    // already typed.
    page.Type(Magnify::kIdColumns, "0");
    page.Type(Magnify::kIdRows, "7");
    EXPECT_FALSE(sheet.SelectTab(CMakeCatalogSheet::TabTitle));
    EXPECT_EQ(sheet.ActiveTab(), CMakeCatalogSheet::TabMagnify);
    EXPECT_EQ(m_settings.columnsPerPage, 0u);
    EXPECT_EQ(m_settings.rowsPerPage, 5u);
    EXPECT_EQ(m_host.Boxes().size(), 1u);
    // The refusal puts the focus back on the field at fault, which also shows that it was the
    // columns and not a later field that stopped the change of page.
    EXPECT_EQ(page.FocusId(), Magnify::kIdColumns);

    // With 999, the top of the range, the columns pass and the exchange gets as far as the rows,
    // which now become 7. It stops at the denominator, where "x" is no number, so the 5 from
    // before stays. That fixes the order as columns, rows, denominator.
    page.Type(Magnify::kIdColumns, "999");
    page.Type(Magnify::kIdDenominator, "x");
    EXPECT_FALSE(sheet.SelectTab(CMakeCatalogSheet::TabTitle));
    EXPECT_EQ(m_settings.rowsPerPage, 7u);
    EXPECT_EQ(m_settings.ratioDenominator, 5u);
    EXPECT_EQ(m_host.Boxes().size(), 2u);

    // One above the top of the range: unlike "x" it can be read as a number, so 10000 lands in the
    // record before the page refuses it.
    page.Type(Magnify::kIdDenominator, "10000");
    EXPECT_FALSE(sheet.SelectTab(CMakeCatalogSheet::TabTitle));
    EXPECT_EQ(m_settings.ratioDenominator, 10000u);
    page.Type(Magnify::kIdDenominator, "9999");
    // The quality is tried from both ends: 101 keeps the page, 1 is the lowest value accepted and
    // lets it go.
    page.Type(Magnify::kIdQuality, "101");
    EXPECT_FALSE(sheet.SelectTab(CMakeCatalogSheet::TabTitle));
    page.Type(Magnify::kIdQuality, "1");
    EXPECT_TRUE(sheet.SelectTab(CMakeCatalogSheet::TabTitle));
    sheet.Cancel();
  });
  // The sheet was cancelled, yet the values of the last successful change of page remain in the
  // record.
  EXPECT_EQ(m_settings.columnsPerPage, 999u);
  EXPECT_EQ(m_settings.ratioDenominator, 9999u);
  EXPECT_EQ(m_settings.quality, 1u);
}

TEST_F(CatalogWizardTest, TitlePageTakesTheAlignmentListAndTheHeadText) {
  RunSheet(
      [](CWindowDriver& sheet) {
        CWindowDriver page = sheet.Page();
        EXPECT_EQ(page.Items(Title::kIdTitleAlign), (std::vector<CString>{"左寄せ", "中寄せ", "右寄せ"}));
        // The list index is what the record holds: 1 is the default, the centred entry, and
        // choosing 2 below stores the right-aligned one.
        EXPECT_EQ(page.Selection(Title::kIdTitleAlign), 1);
        page.Select(Title::kIdTitleAlign, 2);
        page.Type(Title::kIdTitle, "旅の写真");
        // The line break goes in as CR LF and has to come out of the record unchanged, so the head
        // text can hold several lines.
        page.Type(Title::kIdHeadText, "<META a>\r\n<META b>");
        sheet.Ok();
      },
      CMakeCatalogSheet::TabTitle);
  EXPECT_EQ(m_settings.titleAlign, 2);
  EXPECT_EQ(m_settings.pageTitle, "旅の写真");
  EXPECT_EQ(m_settings.headText, "<META a>\r\n<META b>");
}

TEST_F(CatalogWizardTest, SimpleDesignDisablesTheWholeTableGroup) {
  // The labels and the group frame are listed with the fields, because the whole group is to look
  // disabled and not just its edits.
  const UINT group[] = {Design::kIdTableGroup,      Design::kIdBorder,          Design::kIdCellSpacing,
                        Design::kIdCellPadding,     Design::kIdTableColour,     Design::kIdTableAlign,
                        Design::kIdCaptionFileName, Design::kIdCaptionImageSize, Design::kIdBorderLabel,
                        Design::kIdCellSpacingLabel, Design::kIdCellPaddingLabel, Design::kIdTableColourLabel,
                        Design::kIdTableAlignLabel, Design::kIdCaptionLabel};
  RunSheet(
      [&](CWindowDriver& sheet) {
        CWindowDriver page = sheet.Page();
        EXPECT_EQ(page.Items(Design::kIdDesignType), (std::vector<CString>{"Simple", "Table", "Modern"}));
        EXPECT_EQ(page.Selection(Design::kIdDesignType), 1);
        EXPECT_EQ(page.Check(Design::kIdCaptionFileName), BST_CHECKED);
        page.Select(Design::kIdDesignType, 0);
        for (UINT id : group) EXPECT_FALSE(page.IsEnabled(id)) << id;
        page.Select(Design::kIdDesignType, 1);
        for (UINT id : group) EXPECT_TRUE(page.IsEnabled(id)) << id;
        // The modern grid takes the captions alone.
        page.Select(Design::kIdDesignType, 2);
        // The expected state is worked out per control: of the group, the two caption boxes and
        // their label are enabled, and the rest must be disabled.
        for (UINT id : group) {
          const bool caption = id == Design::kIdCaptionFileName || id == Design::kIdCaptionImageSize ||
                               id == Design::kIdCaptionLabel;
          EXPECT_EQ(page.IsEnabled(id), caption) << id;
        }
        page.Select(Design::kIdDesignType, 1);
        // 4000000000 is above 2147483647, the largest signed 32-bit number, so it would not
        // survive a detour through a signed int.
        page.Type(Design::kIdBorder, "4000000000");  // any unsigned number
        page.Type(Design::kIdTableColour, "#FF0000");
        page.Select(Design::kIdTableAlign, 0);
        // Back to the simple design before OK, which disables the fields just filled in. The
        // record must still receive them: a disabled field is exchanged like an enabled one, so
        // changing the design loses no table settings.
        page.Select(Design::kIdDesignType, 0);
        sheet.Ok();
      },
      CMakeCatalogSheet::TabDesign);
  EXPECT_EQ(m_settings.designType, 0);
  EXPECT_EQ(m_settings.tableBorder, 4000000000u);
  EXPECT_EQ(m_settings.tableBackgroundColor, "#FF0000");
  EXPECT_EQ(m_settings.tableAlign, 0);
  EXPECT_TRUE(m_host.Boxes().empty());
}

TEST_F(CatalogWizardTest, TitleCaptionsAndAlbumsAreChosenWithTheModernDesignOnly) {
  RunSheet(
      [&](CWindowDriver& sheet) {
        CWindowDriver page = sheet.Page();
        EXPECT_EQ(page.Items(Design::kIdCaptionSource), (std::vector<CString>{"ファイル名", "タイトル"}));
        EXPECT_EQ(page.Selection(Design::kIdCaptionSource), 0);
        EXPECT_EQ(page.Check(Design::kIdAlbums), BST_UNCHECKED);
        // The order matters: the loop ends on 2, which leaves the modern design chosen. The two
        // controls used after it are enabled for that reason, and designType is expected to be 2
        // without a further selection.
        for (const int design : {0, 1, 2}) {
          page.Select(Design::kIdDesignType, design);
          EXPECT_EQ(page.IsEnabled(Design::kIdCaptionSource), design == 2) << design;
          EXPECT_EQ(page.IsEnabled(Design::kIdCaptionSourceLabel), design == 2) << design;
          EXPECT_EQ(page.IsEnabled(Design::kIdAlbums), design == 2) << design;
        }
        page.Select(Design::kIdCaptionSource, 1);
        page.Click(Design::kIdAlbums);
        sheet.Ok();
      },
      CMakeCatalogSheet::TabDesign);
  EXPECT_EQ(m_settings.captionSource, 1);
  EXPECT_EQ(m_settings.designType, 2);
  EXPECT_EQ(m_settings.albums, 1);
}

// The long side of the viewers' views, edited with the modern design
// only and checked by its row's range.
TEST_F(CatalogWizardTest, ViewSizeIsEditedWithTheModernDesignOnly) {
  RunSheet(
      [&](CWindowDriver& sheet) {
        CWindowDriver page = sheet.Page();
        EXPECT_EQ(page.Text(Design::kIdViewSize), "2048");
        for (const int design : {0, 1, 2}) {
          page.Select(Design::kIdDesignType, design);
          EXPECT_EQ(page.IsEnabled(Design::kIdViewSize), design == 2) << design;
        }
        // The loop above left the modern design chosen, so the field is enabled here. 16385 is too
        // large: OK shows one box and the sheet stays open, which lets the same script type 0 and
        // press OK again. 0 is within the range.
        page.Type(Design::kIdViewSize, "16385");
        sheet.Ok();
        EXPECT_EQ(m_host.Boxes().size(), 1u);
        page.Type(Design::kIdViewSize, "0");
        sheet.Ok();
      },
      CMakeCatalogSheet::TabDesign);
  EXPECT_EQ(m_settings.viewSize, 0u);
}

// The radios count 1077, 1079, 1078: "数字" is the third choice.
TEST_F(CatalogWizardTest, PagerKindEnablesItsFields) {
  const UINT linkedEdits[] = {Body::kIdFirstLinked, Body::kIdNextLinked, Body::kIdPrevLinked};
  // Controls that need the image pager. The linked names are kept apart in linkedEdits because the
  // text pager uses them too.
  const UINT imageOnly[] = {Body::kIdFirstUnlinked,       Body::kIdNextUnlinked,       Body::kIdPrevUnlinked,
                            Body::kIdFirstLinkedBrowse,   Body::kIdNextLinkedBrowse,   Body::kIdPrevLinkedBrowse,
                            Body::kIdFirstUnlinkedBrowse, Body::kIdNextUnlinkedBrowse, Body::kIdPrevUnlinkedBrowse,
                            Body::kIdImageBorder,         Body::kIdLinkedHeading,      Body::kIdUnlinkedHeading};
  RunSheet(
      [&](CWindowDriver& sheet) {
        CWindowDriver page = sheet.Page();
        EXPECT_EQ(page.Text(Body::kIdFirstLinked), "Top");
        for (UINT id : linkedEdits) EXPECT_TRUE(page.IsEnabled(id)) << id;
        // The default is the text pager: the linked names can be edited, and everything that
        // belongs to pictures is disabled.
        for (UINT id : imageOnly) EXPECT_FALSE(page.IsEnabled(id)) << id;

        page.Click(Body::kIdPagerNumber);
        // A click on a pager radio writes the record at once, without leaving the page or pressing
        // OK, so pagerKind can be checked in the middle of the script.
        EXPECT_EQ(m_settings.pagerKind, 2);
        for (UINT id : linkedEdits) EXPECT_FALSE(page.IsEnabled(id)) << id;
        for (UINT id : {Body::kIdFirstUnlinked, Body::kIdNextUnlinked, Body::kIdPrevUnlinked}) {
          EXPECT_FALSE(page.IsEnabled(id)) << id;
        }
        page.Click(Body::kIdPagerImage);
        EXPECT_EQ(m_settings.pagerKind, 1);
        for (UINT id : linkedEdits) EXPECT_TRUE(page.IsEnabled(id)) << id;
        for (UINT id : imageOnly) EXPECT_TRUE(page.IsEnabled(id)) << id;
        EXPECT_TRUE(page.IsEnabled(Body::kIdBackgroundBrowse));

        // 1000 is outside the border's range and holds the sheet on this page. It has to be
        // replaced by a valid number before the OK below can close the sheet.
        page.Type(Body::kIdImageBorder, "1000");
        EXPECT_FALSE(sheet.SelectTab(CMakeCatalogSheet::TabFile));
        page.Type(Body::kIdImageBorder, "0");
        page.Select(Body::kIdPagerBelow, 1);
        page.Select(Body::kIdPagerAlign, 2);
        page.Type(Body::kIdTextColour, "#000000");
        sheet.Ok();
      },
      CMakeCatalogSheet::TabBody);
  EXPECT_EQ(m_settings.pagerKind, 1);
  EXPECT_EQ(m_settings.pagerBelow, 1);
  EXPECT_EQ(m_settings.pagerAlign, 2);
  EXPECT_EQ(m_settings.textColor, "#000000");
}

TEST_F(CatalogWizardTest, BrowseButtonsFillTheirMembers) {
  // Set before the sheet opens, because the browse buttons of the linked and unlinked names are
  // enabled with the image pager and not with the default text pager.
  m_settings.pagerKind = 1;
  struct Button {
    UINT id;
    CString CatalogSettings::*member;
  };
  const Button buttons[] = {
      {Body::kIdBackgroundBrowse, &CatalogSettings::backgroundImage},
      {Body::kIdFirstLinkedBrowse, &CatalogSettings::firstLinked},
      {Body::kIdNextLinkedBrowse, &CatalogSettings::nextLinked},
      {Body::kIdPrevLinkedBrowse, &CatalogSettings::prevLinked},
      {Body::kIdFirstUnlinkedBrowse, &CatalogSettings::firstUnlinked},
      {Body::kIdNextUnlinkedBrowse, &CatalogSettings::nextUnlinked},
      {Body::kIdPrevUnlinkedBrowse, &CatalogSettings::prevUnlinked},
  };
  // One answer is queued per button, in the order in which the script clicks them, so the two
  // loops must run over the same array. Each name carries its button's id, as in
  // /pictures/1102.gif for kIdPrevUnlinkedBrowse, and a button wired to the wrong member shows up
  // as a wrong number.
  for (const Button& b : buttons) m_host.QueueFiles({CString("/pictures/") + std::to_string(b.id).c_str() + ".gif"});
  RunSheet(
      [&](CWindowDriver& sheet) {
        CWindowDriver page = sheet.Page();
        page.Type(Body::kIdLinkColour, "red");  // taken over before the chosen name goes in
        for (const Button& b : buttons) ASSERT_TRUE(page.Click(b.id)) << b.id;
        EXPECT_EQ(page.Text(Body::kIdPrevUnlinked), "/pictures/1102.gif");
        sheet.Cancel();
      },
      CMakeCatalogSheet::TabBody);
  // The sheet was cancelled, so these values can only have come from the browse buttons writing
  // straight into the record.
  for (const Button& b : buttons) {
    EXPECT_EQ(m_settings.*b.member, CString("/pictures/") + std::to_string(b.id).c_str() + ".gif") << b.id;
  }
  // No button belongs to the link colour. It is here because a browse button first takes over the
  // fields of the page; without that step, showing the chosen name would put the old colour back
  // over the typed one.
  EXPECT_EQ(m_settings.linkColor, "red");
  ASSERT_EQ(m_host.FileRequests().size(), 7u);
  const FileChooserRequest& request = m_host.FileRequests()[0];
  EXPECT_TRUE(request.open);
  EXPECT_TRUE(request.filters.empty());
  EXPECT_TRUE(request.defExt.IsEmpty());
  EXPECT_NE(request.flags & OFN_HIDEREADONLY, 0u);
}

TEST_F(CatalogWizardTest, FilePageIsNotLeftWithoutASaveFolder) {
  const std::string chosen = Folder("chosen");
  m_host.QueueFolder(CString(chosen.c_str()));
  const INT_PTR result = RunSheet(
      [&](CWindowDriver& sheet) {
        CWindowDriver page = sheet.Page();
        page.Type(File::kIdSaveDirectory, "");
        // Both ways of leaving the page are tried with the empty folder, the change of tab and
        // then OK. Each is refused with a box of its own, hence the two boxes counted below.
        EXPECT_FALSE(sheet.SelectTab(CMakeCatalogSheet::TabMagnify));
        sheet.Ok();
        // The modal result is still -1 as long as nothing has ended the sheet.
        EXPECT_EQ(dynamic_cast<CPropertySheet&>(sheet.Window()).GetModalResult(), -1);  // still open
        ASSERT_EQ(m_host.Boxes().size(), 2u);
        EXPECT_EQ(m_host.Boxes()[0].text, "保存するディレクトリが設定されていません。");
        EXPECT_EQ(sheet.ActiveTab(), CMakeCatalogSheet::TabFile);

        // These are filled in before the browse button is clicked, so that the checks after it
        // show that putting the chosen folder on the page does not reset the other fields.
        page.Click(File::kIdCopySource);
        page.Click(File::kIdAtStart);
        page.Type(File::kIdAddedText, "th_");
        page.Type(File::kIdHtmlFileTitle, "Photos.html");
        page.Click(File::kIdBrowse);
        EXPECT_EQ(page.Text(File::kIdSaveDirectory), CString(chosen.c_str()));
        EXPECT_EQ(page.Check(File::kIdCopySource), BST_CHECKED);
        sheet.Ok();
      },
      CMakeCatalogSheet::TabFile);
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(m_settings.saveDirectory, CString(chosen.c_str()));
  EXPECT_EQ(m_settings.copySource, 1);
  // The radio for the start is stored as 0 in a member that speaks of the end.
  EXPECT_EQ(m_settings.addedTextAtEnd, 0);
  EXPECT_EQ(m_settings.addedText, "th_");
  EXPECT_EQ(m_settings.htmlFileTitle, "Photos.html");
}

// Only leaving the file page checks it; OK from another page passes an
// empty folder on to the run.
TEST_F(CatalogWizardTest, OkFromAnotherPagePassesAnEmptySaveFolder) {
  m_settings.saveDirectory = "";
  const INT_PTR result = RunSheet([](CWindowDriver& sheet) { sheet.Ok(); });
  EXPECT_EQ(result, IDOK);
  EXPECT_TRUE(m_host.Boxes().empty());
}

TEST_F(CatalogWizardTest, SaveWritesThePagesValuesAndLoadShowsTheFile) {
  const CString style = m_scratch.File("look.gxs");
  m_host.QueueFiles({style});
  RunSheet(
      [&](CWindowDriver& sheet) {
        sheet.Page().Select(Title::kIdTitleAlign, 2);
        // Saved while the title page is still shown. The selection has not been taken over by
        // leaving the page or by OK, so Save itself must fetch the page's values before it writes.
        sheet.Click(CMakeCatalogSheet::kIdSave);
        sheet.Cancel();
      },
      CMakeCatalogSheet::TabTitle);
  ASSERT_TRUE(FileExists(style));
  const std::vector<unsigned char> bytes = ReadBytes(ToUtf8ForTest(style));
  const std::string text(bytes.begin(), bytes.end());
  // The search includes the line end, so that a longer value beginning with 2 would not match.
  EXPECT_NE(text.find(CString("タイトルの位置=2\r\n").Str()), std::string::npos);
  ASSERT_EQ(m_host.FileRequests().size(), 1u);
  EXPECT_FALSE(m_host.FileRequests()[0].open);
  EXPECT_EQ(m_host.FileRequests()[0].defExt, "gxs");
  ASSERT_EQ(m_host.FileRequests()[0].filters.size(), 1u);
  EXPECT_EQ(m_host.FileRequests()[0].filters[0].description, "Glimmerdex Style Files(*.gxs)");

  // A file with the simple design, loaded while the design page is shown.
  CatalogSettings simple;
  // A separate record is written over the same file. m_settings still has the default table
  // design, so the design page opens with its table fields enabled and the load has something
  // visible to change.
  simple.designType = 0;
  simple.pageTitle = "loaded";
  CGxStyleFile writer;
  writer.SetSettings(&simple);
  writer.SaveTo(style);
  m_host.QueueFiles({style});
  RunSheet(
      [&](CWindowDriver& sheet) {
        CWindowDriver page = sheet.Page();
        EXPECT_TRUE(page.IsEnabled(Design::kIdBorder));
        sheet.Click(CMakeCatalogSheet::kIdLoad);
        // The load must do more than fill the record: the page on show has to display the new
        // design and apply its enabling rules again, as no click by the user would trigger them.
        EXPECT_EQ(page.Selection(Design::kIdDesignType), 0);
        EXPECT_FALSE(page.IsEnabled(Design::kIdBorder));
        EXPECT_FALSE(page.IsEnabled(Design::kIdTableGroup));
        sheet.Cancel();
      },
      CMakeCatalogSheet::TabDesign);
  EXPECT_EQ(m_settings.pageTitle, "loaded");
  // The host keeps its requests over both runs: the first is the save, the second the load.
  ASSERT_EQ(m_host.FileRequests().size(), 2u);
  EXPECT_TRUE(m_host.FileRequests()[1].open);
  EXPECT_NE(m_host.FileRequests()[1].flags & OFN_FILEMUSTEXIST, 0u);
}

TEST_F(CatalogWizardTest, LoadFailureIsShownAndTheSheetStaysOpen) {
  const CString notStyle = m_scratch.File("not.gxs");
  // Plain text without the heading line of a style file, so the load is refused before any value
  // is read.
  WriteBytes(ToUtf8ForTest(notStyle), {'h', 'e', 'l', 'l', 'o', '\r', '\n'});
  m_host.QueueFiles({notStyle});
  const INT_PTR result = RunSheet([&](CWindowDriver& sheet) {
    sheet.Click(CMakeCatalogSheet::kIdLoad);
    ASSERT_EQ(m_host.Boxes().size(), 1u);
    EXPECT_EQ(m_host.Boxes()[0].text, "Glimmerdex Style File ではありません。");
    // The page still shows the default, and the OK after it must close the sheet normally: a
    // failed load leaves nothing behind that blocks it.
    EXPECT_EQ(sheet.Page().Text(Magnify::kIdColumns), "5");
    sheet.Ok();
  });
  EXPECT_EQ(result, IDOK);
}

// A number outside its range ends the loading with its place and range;
// the values read before it are in the pages, the one refused is not.
TEST_F(CatalogWizardTest, ValueOutsideItsRangeIsALoadFailureThatKeepsWhatWasRead) {
  const CString style = m_scratch.File("wide.gxs");
  const std::string text = CString("Glimmerdex Style File\r\nVersion=0.92\r\n[Magnify]\r\n1ページ当たりの数縦=7\r\n"
                                   "1ページ当たりの数横=5000\r\n圧縮率=50\r\n")
                               .Str();
  WriteBytes(ToUtf8ForTest(style), std::vector<unsigned char>(text.begin(), text.end()));
  m_host.QueueFiles({style});
  const INT_PTR result = RunSheet([&](CWindowDriver& sheet) {
    sheet.Click(CMakeCatalogSheet::kIdLoad);
    ASSERT_EQ(m_host.Boxes().size(), 1u);
    EXPECT_EQ(m_host.Boxes()[0].text,
              style + " の 5 行目の 1ページ当たりの数横=5000 は範囲 1 - 999 の外なので、読み込みをやめました。");
    // Rows come before the fault and show 7. Columns keep their 5, as the refused number is not
    // stored here, unlike one typed into the page. The quality keeps its 90, since the 50 comes
    // after the line where reading stopped.
    EXPECT_EQ(sheet.Page().Text(Magnify::kIdRows), "7");
    EXPECT_EQ(sheet.Page().Text(Magnify::kIdColumns), "5");
    EXPECT_EQ(sheet.Page().Text(Magnify::kIdQuality), "90");
    sheet.Ok();
  });
  EXPECT_EQ(result, IDOK);
}

// Cancel leaves the values of the pages already left in the record.
TEST_F(CatalogWizardTest, CancelKeepsWhatLeavingAPageTookOver) {
  const INT_PTR result = RunSheet([](CWindowDriver& sheet) {
    sheet.Page().Type(Magnify::kIdColumns, "3");
    // Leaving the thumbnail page takes the 3 over. The title typed next is on a page that is
    // neither left nor confirmed, so Cancel drops it.
    sheet.SelectTab(CMakeCatalogSheet::TabTitle);
    sheet.Page().Type(Title::kIdTitle, "not taken");
    sheet.Cancel();
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(m_settings.columnsPerPage, 3u);
  EXPECT_TRUE(m_settings.pageTitle.IsEmpty());
}
}  // namespace

// The letters of each page with the sheet's own: a label's leads to its
// field, a lone button's clicks it, a shared one (the sheet's 設定読込(&O)
// and 設定保存(&S) count with the page) only moves the focus along them.
TEST_F(CatalogWizardTest, LettersFollowTheDialogRulesOnEveryPage) {
  using Sheet = CMakeCatalogSheet;
  const struct {
    int tab;
    char letter;
    std::set<UINT> focus;  // every control the letter's presses reach
    size_t fileChoosers;
    size_t folderChoosers;
  } cases[] = {
      {Sheet::TabFile, 'D', {File::kIdSaveDirectory}, 0, 0},
      {Sheet::TabFile, 'F', {File::kIdHtmlFileTitle}, 0, 0},
      {Sheet::TabFile, 'A', {File::kIdAtStart}, 0, 0},
      {Sheet::TabFile, 'R', {File::kIdBrowse}, 0, 1},
      {Sheet::TabFile, 'S', {File::kIdAtStart, Sheet::kIdSave}, 0, 0},
      {Sheet::TabDesign, 'O', {Design::kIdBorder, Sheet::kIdLoad}, 0, 0},
      {Sheet::TabDesign, 'S', {Design::kIdCaptionImageSize, Sheet::kIdSave}, 0, 0},
      {Sheet::TabDesign, 'T', {Design::kIdDesignType, Design::kIdTableAlign}, 0, 0},
      {Sheet::TabTitle, 'O', {Sheet::kIdLoad}, 1, 0},
      {Sheet::TabTitle, 'I', {Title::kIdTitleAlign}, 0, 0},
      {Sheet::TabMagnify, 'C', {Magnify::kIdRows, Magnify::kIdQuality}, 0, 0},
      {Sheet::TabMagnify, 'B', {Magnify::kIdByRatio, Magnify::kIdBmp}, 0, 0},
  };
  for (const auto& c : cases) {
    m_host.ClearBoxes();
    // The host's request lists grow over all cases, so the counts from before the run are
    // subtracted afterwards.
    const size_t files = m_host.FileRequests().size();
    const size_t folders = m_host.FolderRequests().size();
    std::set<UINT> reached;
    RunSheet(
        [&](CWindowDriver& sheet) {
          // Twice as many presses as there are expected controls, so that the focus goes round a
          // shared letter's holders two times. For O on the design page that is four presses
          // between the border field and the load button.
          for (size_t press = 0; press < 2 * c.focus.size(); ++press) {
            sheet.PressKey(static_cast<UINT>(c.letter), FALT);
            reached.insert(sheet.FocusId());
          }
          sheet.Cancel();
        },
        c.tab);
    // Compared as whole sets, so a control reached unexpectedly fails the case just as one that
    // was missed.
    EXPECT_EQ(reached, c.focus) << c.tab << " " << c.letter;
    // A lone button is clicked by every press: O on the title page has one holder, hence two
    // presses and two file choosers. For a shared letter the factor in the table is 0, and no
    // chooser may open.
    EXPECT_EQ(m_host.FileRequests().size() - files, c.fileChoosers * 2 * c.focus.size()) << c.tab << " " << c.letter;
    EXPECT_EQ(m_host.FolderRequests().size() - folders, c.folderChoosers * 2 * c.focus.size()) << c.letter;
  }
}

// Every letter two controls of a page share (with the sheet's own buttons)
// only moves the focus: no button of it is pressed, no chooser opens.
TEST_F(CatalogWizardTest, EverySharedLetterOfEveryPageOnlyMovesTheFocus) {
  std::map<int, std::vector<char>> pressed;
  for (int tab = 0; tab < 5; ++tab) {
    RunSheet(
        [&](CWindowDriver& sheet) {
          // The helper finds the shared letters itself and returns those it pressed. They are kept
          // per tab so that the lists checked below can show that it really found some.
          pressed[tab] = ExpectSharedLettersOnlyMoveFocus(m_host, sheet);
          sheet.Cancel();
        },
        tab);
  }
  // The pages' own letters and the sheet's 設定保存(&S) meet on these.
  EXPECT_EQ(pressed[CMakeCatalogSheet::TabMagnify], (std::vector<char>{'B', 'C', 'S'}));
  EXPECT_EQ(pressed[CMakeCatalogSheet::TabFile], (std::vector<char>{'S'}));
}

// The orientation box, which the other texts of its page leave without a
// letter, has one that no other control of the page holds.
TEST_F(CatalogWizardTest, OrientationBoxHasALetterOfItsOwn) {
  RunSheet([&](CWindowDriver& sheet) {
    // Collected from the sheet's node and not the page's, so the sheet's own buttons count as
    // possible holders too.
    const auto holders = LetterHolders(sheet.Node());
    // Must stop the script on failure, because at() below throws for a letter that has no entry.
    ASSERT_TRUE(holders.count('E'));
    EXPECT_EQ(holders.at('E'), std::vector<WndNode*>{sheet.Page().Control(Magnify::kIdAutoOrient)});
    // With a single holder the key does more than move the focus: it clicks the box, which the
    // default record leaves empty.
    sheet.PressKey('E', FALT);
    EXPECT_EQ(sheet.Page().Check(Magnify::kIdAutoOrient), BST_CHECKED);
    sheet.Cancel();
  });
}
