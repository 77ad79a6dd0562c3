#include "glimmerdex/commands/MessageBoxes.h"
#include "glimmerdex/engine/MakeHtml.h"

#include <sys/stat.h>

#include <cstring>

#include <filesystem>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "glimmerdex/engine/CatalogSettings.h"
#include "glimmerdex/engine/HtmlText.h"
#include "glimmerdex/engine/ImageFile.h"
#include "glimmerdex/engine/ImageFileList.h"
#include "glimmerdex/engine/RunNames.h"
#include "pixora/coders/PxFormatTable.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/ui/MessageBox.h"
#include "platform/files/NativeName.h"
#include "tests/support/PictTestSupport.h"
#include "tests/support/RunFixture.h"
#include "tests/support/TestSupport.h"
#include "tests/support/HeifFixture.h"
#include "tests/support/JxlFixture.h"
#include "tests/support/PageAccessibility.h"
#include "tests/support/WebpFixture.h"

namespace {
// An entry as the thumbnail maker leaves it, built without touching the
// disk: a path without extension is never opened, and the writer reads
// only the path, the file name, the size and the thumbnail. The picture
// lies in folder.
std::unique_ptr<CImageFile> MakeEntry(const std::string& folder, const std::string& name, int width, int height,
                                      const std::string& thumbName, int thumbWidth, int thumbHeight) {
  auto entry = std::make_unique<CImageFile>(CString());
  entry->path = CString((folder + "/" + name).c_str());
  entry->fileName = CString(name.c_str());
  entry->size = CSize(width, height);
  if (!thumbName.empty()) {
    auto thumb = new CImageFile(CString());
    thumb->fileName = CString(thumbName.c_str());
    thumb->size = CSize(thumbWidth, thumbHeight);
    entry->SetThumbnail(thumb);
  }
  return entry;
}

const char kHeadStart[] =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2 Final//EN\">\r\n"
    "<HTML>\r\n"
    "<HEAD>\r\n";
const char kGenerator[] = "\t<META NAME=\"GENERATOR\" CONTENT=\"Glimmerdex - Web Image Catalog Maker\">\r\n";
const char kDefaultHead[] = "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; CHARSET=x-sjis\">\r\n";
const char kEnd[] = "</BODY>\r\n</HTML>\r\n";

class MakeHtmlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.saveDirectory = CString(dir.Path().c_str()) + "/";
    // The GIF writer's option dialog takes its settings as they come.
    host.OnDialog(5010, [](CWindowDriver& dialog) { dialog.Ok(); });
  }

  void Add(const std::string& name, int width, int height, const std::string& thumb, int tw, int th) {
    list.Append(MakeEntry(dir.Path(), name, width, height, thumb, tw, th));
  }
  // Images p0.jpg, p1.jpg, ... of 50 x 40 with thumbnails p0@.jpeg of 10 x 8.
  void AddNumbered(int count) {
    for (int i = 0; i < count; ++i) {
      const std::string stem = "p" + std::to_string(i);
      Add(stem + ".jpg", 50, 40, stem + "@.jpeg", 10, 8);
    }
  }
  // Returns the pictures that were asked for but left out.
  int Run() {
    CMakeHtml html(BoxMessages());
    html.Prepare(&settings);
    html.Make(&list);
    return html.FailedCopies();
  }
  std::string Page(const std::string& name) const {
    const std::string path = dir.Path() + "/" + name;
    EXPECT_TRUE(std::filesystem::exists(path)) << path;
    const auto bytes = ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
  }
  // The text between the first occurrence of start and the following end
  // (both included).
  static std::string Between(const std::string& text, const std::string& start, const std::string& end) {
    const size_t a = text.find(start);
    if (a == std::string::npos) return std::string();
    const size_t b = text.find(end, a + start.size());
    return b == std::string::npos ? std::string() : text.substr(a, b + end.size() - a);
  }
  static std::string Pager(const std::string& page) { return Between(page, "<P CLASS=\"Pager\"", "</P>\r\n"); }

  ScratchDir dir;
  CHeadlessHost host;
  CatalogSettings settings;
  CImageFileList list;
};

std::string Cell(const std::string& source, const std::string& thumb, int w, int h) {
  return "\t<TD><A HREF=\"" + source + "\"><IMG SRC=\"" + thumb + "\" WIDTH=" + std::to_string(w) +
         " HEIGHT=" + std::to_string(h) + " ALT=\"" + thumb + "\"><BR>" + source + "</A></TD>\r\n";
}

TEST_F(MakeHtmlTest, DefaultRecordWritesOnePageWithACentredTable) {
  Add("a.jpg", 640, 480, "a@.jpeg", 128, 96);
  Add("b.png", 100, 50, "b@.jpeg", 20, 10);
  Add("c.bmp", 10, 5, "c@.jpeg", 2, 1);
  Run();
  const std::string expected = std::string(kHeadStart) + "\t<TITLE></TITLE>\r\n" + kGenerator + kDefaultHead +
                               "</HEAD>\r\n"
                               "<BODY>\r\n\r\n"
                               "<H2 CLASS=\"Title\" ALIGN=\"center\"></H2>\r\n"
                               "<P CLASS=\"Catalog\">\r\n"
                               "<TABLE ALIGN=\"center\">\r\n"
                               "<TR ALIGN=\"center\">\r\n" +
                               Cell("a.jpg", "a@.jpeg", 128, 96) + Cell("b.png", "b@.jpeg", 20, 10) +
                               Cell("c.bmp", "c@.jpeg", 2, 1) +
                               "</TR>\r\n"
                               "</TABLE>\r\n"
                               "</P>\r\n\r\n" +
                               kEnd;
  EXPECT_EQ(Page("index1.html"), expected);
  EXPECT_TRUE(host.Boxes().empty());
}

TEST_F(MakeHtmlTest, TwentySixImagesGiveTwoPagesWithMarksAndTextPager) {
  AddNumbered(26);
  settings.pageTitle = "Cats";
  Run();
  const std::string first = Page("index1.html");
  EXPECT_NE(first.find("\t<TITLE>Cats (1/2)</TITLE>\r\n"), std::string::npos);
  EXPECT_NE(first.find("p24@.jpeg"), std::string::npos);
  EXPECT_EQ(first.find("p25@.jpeg"), std::string::npos);
  EXPECT_EQ(Pager(first),
            "<P CLASS=\"Pager\" ALIGN=\"center\">\r\nTop , <A HREF=\"index2.html\">Next</A> , Pre\r\n\r\n</P>\r\n");

  const std::string expected = std::string(kHeadStart) + "\t<TITLE>Cats (2/2)</TITLE>\r\n" + kGenerator +
                               kDefaultHead +
                               "</HEAD>\r\n"
                               "<BODY>\r\n\r\n"
                               "<H2 CLASS=\"Title\" ALIGN=\"center\">Cats (2/2)</H2>\r\n"
                               "<P CLASS=\"Pager\" ALIGN=\"center\">\r\n"
                               "<A HREF=\"index1.html\">Top</A> , Next , <A HREF=\"index1.html\">Pre</A>\r\n"
                               "\r\n</P>\r\n\r\n"
                               "<P CLASS=\"Catalog\">\r\n"
                               "<TABLE ALIGN=\"center\">\r\n"
                               "<TR ALIGN=\"center\">\r\n" +
                               Cell("p25.jpg", "p25@.jpeg", 10, 8) +
                               "</TR>\r\n"
                               "</TABLE>\r\n"
                               "</P>\r\n\r\n" +
                               kEnd;
  EXPECT_EQ(Page("index2.html"), expected);
  EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/index3.html"));
}

TEST_F(MakeHtmlTest, TwentyFiveImagesGiveOnePageWithoutPagerOrMark) {
  AddNumbered(25);
  settings.pageTitle = "Cats";
  Run();
  const std::string page = Page("index1.html");
  EXPECT_NE(page.find("<TITLE>Cats</TITLE>"), std::string::npos);
  EXPECT_EQ(page.find("Pager"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/index2.html"));
}

TEST_F(MakeHtmlTest, HundredPagesArePaddedWithSpacesAndNumberPagerLinksTheOthers) {
  AddNumbered(100);
  settings.columnsPerPage = 1;
  settings.rowsPerPage = 1;
  settings.pagerKind = 2;
  Run();
  for (const char* name : {"index  1.html", "index  9.html", "index 10.html", "index 99.html", "index100.html"}) {
    EXPECT_TRUE(std::filesystem::exists(dir.Path() + "/" + name)) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/index1.html"));

  std::string items;
  for (int q = 1; q <= 100; ++q) {
    char name[32];
    std::snprintf(name, sizeof name, "index%3d.html", q);
    items += q == 50 ? std::string("50") : "<A HREF=\"" + std::string(name) + "\">" + std::to_string(q) + "</A>";
    items += " ";
  }
  const std::string page = Page("index 50.html");
  EXPECT_EQ(Pager(page), "<P CLASS=\"Pager\" ALIGN=\"center\">\r\n" + items + "\r\n</P>\r\n");
  EXPECT_NE(page.find("p49@.jpeg"), std::string::npos);
}

TEST_F(MakeHtmlTest, TextPagerOnEveryPageOfThree) {
  AddNumbered(3);
  settings.columnsPerPage = 1;
  settings.rowsPerPage = 1;
  settings.pagerAlign = 2;
  Run();
  const std::string open = "<P CLASS=\"Pager\" ALIGN=\"right\">\r\n";
  const std::string close = "\r\n</P>\r\n";
  EXPECT_EQ(Pager(Page("index1.html")), open + "Top , <A HREF=\"index2.html\">Next</A> , Pre\r\n" + close);
  EXPECT_EQ(Pager(Page("index2.html")), open +
                                            "<A HREF=\"index1.html\">Top</A> , <A HREF=\"index3.html\">Next</A> , "
                                            "<A HREF=\"index1.html\">Pre</A>\r\n" +
                                            close);
  EXPECT_EQ(Pager(Page("index3.html")),
            open + "<A HREF=\"index1.html\">Top</A> , Next , <A HREF=\"index2.html\">Pre</A>\r\n" + close);
}

TEST_F(MakeHtmlTest, ImagePagerCopiesItsImagesAndSkipsMissingOnes) {
  ScratchDir images;
  for (const char* name : {"top.gif", "next.gif", "prev.gif", "next-off.gif", "prev-off.gif"}) {
    WriteTestPicture(images.Path(), name, 16, 8);
  }
  AddNumbered(3);
  settings.columnsPerPage = 1;
  settings.rowsPerPage = 1;
  settings.pagerKind = 1;
  settings.pagerAlign = 0;
  settings.pagerImageBorder = 2;
  settings.firstLinked = images.File("top.gif");
  settings.firstUnlinked.Empty();  // page 1 writes no first item
  settings.nextLinked = images.File("next.gif");
  settings.nextUnlinked = images.File("next-off.gif");
  settings.prevLinked = images.File("prev.gif");
  settings.prevUnlinked = images.File("prev-off.gif");
  Run();

  for (const char* name : {"top.gif", "next.gif", "prev.gif", "next-off.gif", "prev-off.gif"}) {
    EXPECT_TRUE(std::filesystem::exists(dir.Path() + "/" + name)) << name;
  }
  const std::string open = "<P CLASS=\"Pager\">\r\n";
  const std::string close = "\r\n</P>\r\n";
  EXPECT_EQ(Pager(Page("index1.html")), open +
                                            "<A HREF=\"index2.html\"><IMG SRC=\"next.gif\" border=2></A>"
                                            "<IMG SRC=\"prev-off.gif\" border=2>\r\n" +
                                            close);
  EXPECT_EQ(Pager(Page("index2.html")), open +
                                            "<A HREF=\"index1.html\"><IMG SRC=\"top.gif\" border=2></A>"
                                            "<A HREF=\"index3.html\"><IMG SRC=\"next.gif\" border=2></A>"
                                            "<A HREF=\"index1.html\"><IMG SRC=\"prev.gif\" border=2></A>\r\n" +
                                            close);
  EXPECT_EQ(Pager(Page("index3.html")), open +
                                            "<A HREF=\"index1.html\"><IMG SRC=\"top.gif\" border=2></A>"
                                            "<IMG SRC=\"next-off.gif\" border=2>"
                                            "<A HREF=\"index2.html\"><IMG SRC=\"prev.gif\" border=2></A>\r\n" +
                                            close);
  EXPECT_TRUE(host.Boxes().empty());
}

TEST_F(MakeHtmlTest, UnknownPagerKindWritesAnEmptyPager) {
  AddNumbered(2);
  settings.columnsPerPage = 1;
  settings.rowsPerPage = 1;
  settings.pagerKind = 7;
  Run();
  EXPECT_EQ(Pager(Page("index1.html")), "<P CLASS=\"Pager\" ALIGN=\"center\">\r\n\r\n</P>\r\n");
}

TEST_F(MakeHtmlTest, SimpleDesignWithColoursBackgroundAndPagerBelow) {
  ScratchDir images;
  WriteTestPicture(images.Path(), "back.png", 8, 8);
  Add("a.jpg", 640, 480, "a@.jpeg", 128, 96);
  Add("b.png", 100, 50, "b@.jpeg", 20, 10);
  Add("c.bmp", 10, 5, "c@.jpeg", 2, 1);
  settings.designType = 0;
  settings.columnsPerPage = 2;
  settings.rowsPerPage = 1;
  settings.pagerBelow = 1;
  settings.titleAlign = 0;
  settings.textColor = "#FF0000";
  settings.visitedLinkColor = "purple";
  settings.backgroundColor = "#FFFFFF";
  settings.backgroundImage = images.File("back.png");
  settings.headText = "<META A>\r\n<META B>\n<META C>";
  settings.pageTitle = "<I>Mine</I>";
  Run();
  const std::string expected = std::string(kHeadStart) + "\t<TITLE><I>Mine</I> (1/2)</TITLE>\r\n" + kGenerator +
                               "<META A>\r\n<META B>\r\n<META C>\r\n"
                               "</HEAD>\r\n"
                               "<BODY TEXT=\"#FF0000\" VLINK=\"purple\" BGCOLOR=\"#FFFFFF\" BACKGROUND=\"back.png\">\r\n"
                               "\r\n"
                               "<H2 CLASS=\"Title\"><I>Mine</I> (1/2)</H2>\r\n"
                               "<P CLASS=\"Catalog\">\r\n"
                               "<A HREF=\"a.jpg\"><IMG SRC=\"a@.jpeg\" WIDTH=128 HEIGHT=96 ALT=\"a@.jpeg\"></A>\r\n"
                               "<A HREF=\"b.png\"><IMG SRC=\"b@.jpeg\" WIDTH=20 HEIGHT=10 ALT=\"b@.jpeg\"></A>\r\n"
                               "</P>\r\n\r\n"
                               "<P CLASS=\"Pager\" ALIGN=\"center\">\r\n"
                               "Top , <A HREF=\"index2.html\">Next</A> , Pre\r\n"
                               "\r\n</P>\r\n\r\n" +
                               kEnd;
  EXPECT_EQ(Page("index1.html"), expected);
  EXPECT_TRUE(std::filesystem::exists(dir.Path() + "/back.png"));
}

TEST_F(MakeHtmlTest, TableAttributesRowsAndSizeCaption) {
  AddNumbered(7);
  settings.columnsPerPage = 3;
  settings.tableBorder = 1;
  settings.tableCellSpacing = 2;
  settings.tableCellPadding = 4294967295u;
  settings.tableBackgroundColor = "#C0C0C0";
  settings.tableAlign = 2;
  settings.captionFileName = 0;
  settings.captionImageSize = 5;  // any value but 0 is on
  Run();
  const std::string page = Page("index1.html");
  const std::string cell = "\t<TD><A HREF=\"p6.jpg\"><IMG SRC=\"p6@.jpeg\" WIDTH=10 HEIGHT=8 ALT=\"p6@.jpeg\">"
                           "<BR>50x40</A></TD>\r\n";
  EXPECT_EQ(Between(page, "<TR ALIGN=\"center\">\r\n\t<TD><A HREF=\"p6.jpg\">", "</TR>\r\n"),
            "<TR ALIGN=\"center\">\r\n" + cell + "</TR>\r\n");
  EXPECT_NE(page.find("<TABLE BORDER=\"1\" CELLSPACING=\"2\" CELLPADDING=\"4294967295\" BGCOLOR=\"#C0C0C0\""
                      " ALIGN=\"right\">\r\n"),
            std::string::npos);
  // Rows of 3, 3 and 1 cells.
  const std::string table = Between(page, "<TABLE", "</TABLE>");
  std::vector<int> cells;
  for (size_t at = table.find("<TR"); at != std::string::npos; at = table.find("<TR", at + 1)) {
    const std::string row = table.substr(at, table.find("</TR>", at) - at);
    int count = 0;
    for (size_t td = row.find("<TD>"); td != std::string::npos; td = row.find("<TD>", td + 1)) ++count;
    cells.push_back(count);
  }
  EXPECT_EQ(cells, (std::vector<int>{3, 3, 1}));
}

TEST_F(MakeHtmlTest, UnknownDesignTypeLeavesTheCatalogEmptyAndTellsOnEveryPage) {
  AddNumbered(2);
  settings.columnsPerPage = 1;
  settings.rowsPerPage = 1;
  settings.designType = 3;  // 0 simple, 1 table, 2 modern
  Run();
  EXPECT_NE(Page("index2.html").find("<P CLASS=\"Catalog\">\r\n</P>\r\n"), std::string::npos);
  ASSERT_EQ(host.Boxes().size(), 2u);
  EXPECT_EQ(host.Boxes()[1].text, CString("知らないデザインタイプです。"));
}

TEST_F(MakeHtmlTest, EntryWithoutThumbnailShowsItsNameAsTheLink) {
  Add("lost.jpg", 640, 480, "", 0, 0);
  settings.captionImageSize = 1;
  Run();
  EXPECT_NE(Page("index1.html").find("\t<TD><A HREF=\"lost.jpg\">lost.jpg<BR>640x480</A></TD>\r\n"),
            std::string::npos);
  settings.designType = 0;
  Run();
  EXPECT_NE(Page("index1.html").find("\r\n<A HREF=\"lost.jpg\">lost.jpg</A>\r\n"), std::string::npos);
}

TEST_F(MakeHtmlTest, NamesFromTheDiskAreEscapedAndTypedTextsAreNot) {
  // A file name that would end the attribute, open a tag, or cut the link
  // at a fragment or a query.
  Add("a&b\"<c>%#?.jpg", 4, 3, "t'<x>#.jpeg", 2, 1);
  ScratchDir images;
  WriteTestPicture(images.Path(), "bg#1&.png", 8, 8);
  settings.backgroundImage = images.File("bg#1&.png");
  settings.pageTitle = "<B>A&amp;B</B>";
  settings.textColor = "\"red\" onload";
  Run();
  const std::string page = Page("index1.html");
  EXPECT_NE(page.find("\t<TD><A HREF=\"a&amp;b&quot;&lt;c&gt;%25%23%3F.jpg\">"
                      "<IMG SRC=\"t'&lt;x&gt;%23.jpeg\" WIDTH=2 HEIGHT=1 ALT=\"t'&lt;x&gt;#.jpeg\">"
                      "<BR>a&amp;b&quot;&lt;c&gt;%#?.jpg</A></TD>\r\n"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("BACKGROUND=\"bg%231&amp;.png\""), std::string::npos);
  EXPECT_NE(page.find("<TITLE><B>A&amp;B</B></TITLE>"), std::string::npos);
  EXPECT_NE(page.find("<BODY TEXT=\"\"red\" onload\""), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(dir.Path() + "/bg#1&.png"));
}

TEST_F(MakeHtmlTest, ShiftJisNamesPassUnchanged) {
  // 表 ends in 0x5C and ソ in 0x5C too: trail bytes are never escaped.
  Add("表ソ.jpg", 4, 3, "表ソ@.jpeg", 2, 1);
  Run();
  EXPECT_NE(Page("index1.html").find(std::string(CString("<A HREF=\"表ソ.jpg\"><IMG SRC=\"表ソ@.jpeg\"").Str())),
            std::string::npos);
}

// A name Shift-JIS cannot hold: the Shift-JIS pages write its characters
// as references in text and its UTF-8 percent-encoded in links, the
// modern pages the characters themselves; a stray byte of a name is
// linked as that byte and shown as U+FFFD. The viewer page's name on disk
// has the real characters.
TEST_F(MakeHtmlTest, NamesShiftJisCannotHoldAreWrittenAsEachDesignWritesThem) {
  const std::string korean = "\xED\x95\x9C" "caf\xC3\xA9\xF0\x9F\x8C\xB8";  // 한café🌸
  Add(FromNativeName(korean + ".jpg").Str(), 4, 3, FromNativeName(korean + "@.jpeg").Str(), 2, 1);
  Add(FromNativeName("x\xE9.jpg").Str(), 4, 3, FromNativeName("x\xE9@.jpeg").Str(), 2, 1);
  const std::string link = "%ED%95%9Ccaf%C3%A9%F0%9F%8C%B8";
  settings.captionFileName = 1;
  for (const int design : {0, 1}) {
    SCOPED_TRACE(design);
    settings.designType = design;
    Run();
    const std::string page = Page("index1.html");
    EXPECT_NE(page.find("<A HREF=\"" + link + ".jpg\"><IMG SRC=\"" + link + "@.jpeg\""), std::string::npos) << page;
    EXPECT_NE(page.find("ALT=\"&#xD55C;caf&#xE9;&#x1F338;@.jpeg\""), std::string::npos) << page;
    EXPECT_NE(page.find("<A HREF=\"x%E9.jpg\"><IMG SRC=\"x%E9@.jpeg\""), std::string::npos) << page;
    EXPECT_NE(page.find("ALT=\"x&#xFFFD;@.jpeg\""), std::string::npos) << page;
    if (design == 1) {  // the table's captions
      EXPECT_NE(page.find("<BR>&#xD55C;caf&#xE9;&#x1F338;.jpg</A>"), std::string::npos) << page;
      EXPECT_NE(page.find("<BR>x&#xFFFD;.jpg</A>"), std::string::npos) << page;
    }
    EXPECT_EQ(page.find('\xFF'), std::string::npos) << "a mark left in the page";
  }
  settings.designType = 2;
  Run();
  const std::string page = Page("index1.html");
  EXPECT_NE(page.find("<img src=\"" + link + "@.jpeg\""), std::string::npos) << page;
  EXPECT_NE(page.find("alt=\"" + korean + ".jpg\""), std::string::npos) << page;
  EXPECT_NE(page.find("<a href=\"view/x%E9@.jpeg.html\">"), std::string::npos) << page;
  EXPECT_NE(page.find("<figcaption>x\xEF\xBF\xBD.jpg</figcaption>"), std::string::npos) << page;
  const std::string viewer = Page("view/" + korean + "@.jpeg.html");
  EXPECT_NE(viewer.find("<figcaption>" + korean + ".jpg</figcaption>"), std::string::npos) << viewer;
  EXPECT_TRUE(std::filesystem::exists(dir.Path() + "/view/x\xE9@.jpeg.html"));
}

// A picture that is not copied is linked where it lies, by its path from
// the save folder; one in the save folder by its bare name.
TEST(RelativeUrlPath, GoesUpToTheSharedFolderThenDownWithEachNameEncoded) {
  struct Case {
    const char* folder;
    const char* file;
    const char* link;
  };
  const Case cases[] = {
      {"/home/u/catalog/", "/home/u/catalog/a.jpg", "a.jpg"},
      {"/home/u/catalog", "/home/u/Pictures/2026/a.jpg", "../Pictures/2026/a.jpg"},
      {"/home/u/Pictures/catalog/", "/home/u/Pictures/a.jpg", "../a.jpg"},
      {"/home/u/Pictures/", "/home/u/Pictures/2026/sub/a.jpg", "2026/sub/a.jpg"},
      {"/data/c", "/home/u/a.jpg", "../../home/u/a.jpg"},
      {"/", "/a.jpg", "a.jpg"},
      {"/home/u/./catalog//x/../", "/home/u//Pictures/./a.jpg", "../Pictures/a.jpg"},
      {"/p/", "/p/100% #1/a?b.jpg", "100%25 %231/a%3Fb.jpg"},
      {"/p/表/", "/p/ソ/表.jpg", "../ソ/表.jpg"},
      {"/p/\xFF" "E9;/", "/p/\xFF" "D55C;/\xFF%E9;\xFF" "1F338;.jpg", "../%ED%95%9C/%E9%F0%9F%8C%B8.jpg"},
      // A folder named like the file is not the file's folder.
      {"/p/a.jpg/", "/p/a.jpg", "../a.jpg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(RelativeUrlPath(c.folder, c.file), c.link);
  }
}

TEST_F(MakeHtmlTest, PicturesThatAreNotCopiedAreLinkedWhereTheyLie) {
  const std::string pictures = dir.Path() + "/Pictures";
  list.Append(MakeEntry(pictures + "/2026 #1", "a&b.jpg", 4, 3, "a&b@.jpeg", 2, 1));
  list.Append(MakeEntry(dir.Path() + "/catalog/below", "c.jpg", 4, 3, "c@.jpeg", 2, 1));
  list.Append(MakeEntry(dir.Path() + "/catalog", "d.jpg", 4, 3, "d@.jpeg", 2, 1));
  settings.saveDirectory = CString(dir.Path().c_str()) + "/catalog";
  for (const int design : {0, 1}) {
    settings.designType = design;
    host.QueueAnswer(IDYES);  // the save folder is made
    Run();
    const std::string page = Page("catalog/index1.html");
    for (const char* link : {"<A HREF=\"../Pictures/2026 %231/a&amp;b.jpg\">", "<A HREF=\"below/c.jpg\">",
                             "<A HREF=\"d.jpg\">"}) {
      EXPECT_NE(page.find(link), std::string::npos) << link << "\n" << page;
    }
  }
  // The modern design's viewer pages lie one folder further down.
  settings.designType = 2;
  Run();
  EXPECT_NE(Page("catalog/view/a&b@.jpeg.html").find("<a href=\"../../Pictures/2026 %231/a&amp;b.jpg\" download>"),
            std::string::npos)
      << Page("catalog/view/a&b@.jpeg.html");
  EXPECT_NE(Page("catalog/view/c@.jpeg.html").find("<a href=\"../below/c.jpg\" download>"), std::string::npos);
}

// Paths given relative to the working folder are linked as the system
// reaches them.
TEST_F(MakeHtmlTest, RelativePathsAreTakenFromTheWorkingFolder) {
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir.Path());
  list.Append(MakeEntry("photos/sub", "a.jpg", 4, 3, "a@.jpeg", 2, 1));
  settings.saveDirectory = "photos/catalog";
  host.QueueAnswer(IDYES);
  Run();
  std::filesystem::current_path(before);
  EXPECT_NE(Page("photos/catalog/index1.html").find("<A HREF=\"../sub/a.jpg\">"), std::string::npos);
}

TEST_F(MakeHtmlTest, ImagesAlreadyInTheSaveFolderAreNeitherCopiedNorAsked) {
  WriteTestPicture(dir.Path(), "back.png", 8, 8);
  WriteTestPicture(dir.Path(), "next.gif", 8, 8);
  const std::vector<unsigned char> back = ReadBytes(dir.Path() + "/back.png");
  const std::vector<unsigned char> next = ReadBytes(dir.Path() + "/next.gif");
  AddNumbered(2);
  settings.columnsPerPage = 1;
  settings.rowsPerPage = 1;
  // Spelled through a different path to the same folder.
  settings.backgroundImage = CString(dir.Path().c_str()) + "/./back.png";
  settings.pagerKind = 1;
  settings.firstLinked.Empty();
  settings.prevLinked.Empty();
  settings.nextLinked = CString(dir.Path().c_str()) + "//next.gif";
  Run();
  EXPECT_TRUE(host.Boxes().empty());
  EXPECT_EQ(ReadBytes(dir.Path() + "/back.png"), back);
  EXPECT_EQ(ReadBytes(dir.Path() + "/next.gif"), next);
  EXPECT_NE(Page("index1.html").find("BACKGROUND=\"back.png\""), std::string::npos);
}

// A WebP picture is read like the other formats and copied.
TEST_F(MakeHtmlTest, WebpBackgroundIsCopied) {
  ScratchDir images;
  const WebpBytes file = EncodeWebpLossless(WebpPattern(9, 7, 3), 9, 7, 3);
  WriteBytes(images.Path() + "/bg.webp", std::vector<unsigned char>(file.begin(), file.end()));
  AddNumbered(2);
  settings.columnsPerPage = 1;
  settings.rowsPerPage = 1;
  settings.backgroundImage = images.File("bg.webp");
  Run();
  EXPECT_TRUE(host.Boxes().empty());
  EXPECT_EQ(ReadBytes(dir.Path() + "/bg.webp"), std::vector<unsigned char>(file.begin(), file.end()));
  EXPECT_NE(Page("index1.html").find("BACKGROUND=\"bg.webp\""), std::string::npos);
}

// HEIC and JPEG XL pictures pass the background and pager checks and are
// copied like the other formats.
TEST_F(MakeHtmlTest, HeifAndJpegXlBackgroundsAreCopied) {
  ScratchDir images;
  const Bytes heic = EncodeHeif(HeifSpec());
  const Bytes jxl = EncodeJxl(JxlSpec());
  WriteBytes(images.Path() + "/bg.heic", heic);
  WriteBytes(images.Path() + "/next.jxl", jxl);
  AddNumbered(2);
  settings.columnsPerPage = 1;
  settings.rowsPerPage = 1;
  settings.backgroundImage = images.File("bg.heic");
  settings.pagerKind = 1;
  for (CString* image : {&settings.firstLinked, &settings.firstUnlinked, &settings.nextUnlinked, &settings.prevLinked,
                         &settings.prevUnlinked}) {
    image->Empty();
  }
  settings.nextLinked = images.File("next.jxl");
  Run();
  EXPECT_TRUE(host.Boxes().empty());
  EXPECT_EQ(ReadBytes(dir.Path() + "/bg.heic"), heic);
  EXPECT_EQ(ReadBytes(dir.Path() + "/next.jxl"), jxl);
  EXPECT_NE(Page("index1.html").find("BACKGROUND=\"bg.heic\""), std::string::npos);
}

// The question is asked only when a file of that name is really there.
TEST_F(MakeHtmlTest, AnotherImageOfTheSameNameIsReplacedOnlyAfterYes) {
  ScratchDir images;
  const std::string save = dir.Path() + "/back.png";
  WriteTestPicture(images.Path(), "back.png", 8, 8);
  const std::vector<unsigned char> fresh = ReadBytes(images.Path() + "/back.png");
  Add("a.jpg", 4, 3, "a@.jpeg", 2, 1);
  settings.backgroundImage = images.File("back.png");

  Run();  // nothing of that name yet: copied without a question
  EXPECT_TRUE(host.Boxes().empty());
  EXPECT_EQ(ReadBytes(save), fresh);

  WriteTestPicture(dir.Path(), "back.png", 4, 4);
  const std::vector<unsigned char> old = ReadBytes(save);
  host.QueueAnswer(IDNO);
  Run();
  ASSERT_EQ(host.Boxes().size(), 1u);
  EXPECT_EQ(host.Boxes()[0].text, CString(save.c_str()) + " : を上書きしてもよろしいですか？");
  EXPECT_EQ(host.Boxes()[0].flags & MB_TYPEMASK, MB_YESNO);
  EXPECT_EQ(ReadBytes(save), old);
  EXPECT_NE(Page("index1.html").find("BACKGROUND=\"back.png\""), std::string::npos);

  host.QueueAnswer(IDYES);
  Run();
  EXPECT_EQ(ReadBytes(save), fresh);
}

// Only a regular file whose header the library reads goes into the save
// folder, which is meant for a web server; anything else is refused with
// one message and the pages go on without it.
TEST_F(MakeHtmlTest, BackgroundAndPagerPicturesAreCopiedOnlyWhenTheyArePictures) {
  ScratchDir images;
  const std::string from = images.Path() + "/";
  WriteBytes(from + "key.png", BytesOf("-----BEGIN OPENSSH PRIVATE KEY-----\n"));
  WriteBytes(from + "id_rsa", BytesOf("-----BEGIN OPENSSH PRIVATE KEY-----\n"));
  WriteBytes(from + "bg.webp", BytesOf(std::string("RIFF\x1A\0\0\0WEBPVP8L\x0D\0\0\0", 20)));
  WriteBytes(from + "webp.png", BytesOf(std::string("RIFF\x1A\0\0\0WEBPVP8L\x0D\0\0\0", 20)));
  WriteBytes(from + "bg.svg", BytesOf("<?xml version=\"1.0\"?><svg xmlns=\"http://www.w3.org/2000/svg\"/>"));
  WriteBytes(from + "layout.raw", std::vector<unsigned char>(48, 7));
  std::filesystem::create_directory(from + "folder.png");
  ASSERT_EQ(::mkfifo((from + "pipe.gif").c_str(), 0600), 0);
  const char* kLeftOut = "\nこの画像はカタログに使いません。";
  // The formats of the table whose files describe themselves, in its order.
  CString kReadable = "読める形式は ";
  const char* separator = "";
  for (const PxFormatRow& row : PxFormatRows()) {
    if (row.headerless) continue;
    kReadable += CString(separator) + row.name;
    separator = ", ";
  }
  kReadable += " です。";
  EXPECT_EQ(kReadable, CString("読める形式は BMP, PNG, JPEG, GIF, PNM, PBM, PGM, PPM, TIFF, PCX, WebP, HEIF, AVIF, JPEG XL です。"));
  struct Case {
    std::string path;
    CString cause;  // empty: the coder's own text, not checked here
  };
  const Case cases[] = {
      {from + "key.png", CString()},
      {from + "id_rsa", CString("この形式の画像は読めません。") + kReadable},
      {from + "bg.webp", CString()},   // damaged: the WebP reader's text
      {from + "webp.png", CString()},  // not a PNG file: the PNG reader's text
      {from + "bg.svg", CString("SVG 形式の画像は読めません。") + kReadable},
      {from + "layout.raw", "RAW の画像はヘッダーを持たないため、背景やページ切り替えには使えません。"},
      {from + "folder.png", "通常のファイルではありません。"},
      {from + "pipe.gif", "通常のファイルではありません。"},
      {"/dev/zero", "通常のファイルではありません。"},
      {from + "gone.png", "ファイルが見つかりません"},
  };
  AddNumbered(2);
  settings.columnsPerPage = 1;
  settings.rowsPerPage = 1;
  for (CString* item : {&settings.firstLinked, &settings.firstUnlinked, &settings.nextLinked, &settings.nextUnlinked,
                        &settings.prevLinked, &settings.prevUnlinked}) {
    item->Empty();
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    host.ClearBoxes();
    const CString path(c.path.c_str());
    settings.backgroundImage = path;
    settings.pagerKind = 0;
    EXPECT_EQ(Run(), 1);
    ASSERT_EQ(host.Boxes().size(), 1u);
    const CString& text = host.Boxes()[0].text;
    EXPECT_EQ(host.Boxes()[0].flags & MB_TYPEMASK, MB_OK);
    if (c.cause.IsEmpty()) {
      EXPECT_TRUE(StartsWith(text, (path + " :\n").GetString())) << ToUtf8ForTest(text);
      EXPECT_EQ(text.Right(static_cast<int>(std::strlen(kLeftOut))), kLeftOut);
    } else {
      EXPECT_EQ(text, path + " :\n" + c.cause + kLeftOut);
    }
    EXPECT_EQ(Page("index1.html").find("BACKGROUND"), std::string::npos);
    int copied = 0;
    for (const auto& item : std::filesystem::directory_iterator(dir.Path())) {
      copied += item.path().extension() != ".html" && item.path().filename() != "glimmerdex-catalog.txt" ? 1 : 0;
    }
    EXPECT_EQ(copied, 0);

    // The same file as an image of the pager.
    host.ClearBoxes();
    settings.backgroundImage.Empty();
    settings.pagerKind = 1;
    settings.nextLinked = path;
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(host.Boxes().size(), 1u);
    EXPECT_EQ(Pager(Page("index1.html")), "<P CLASS=\"Pager\" ALIGN=\"center\">\r\n\r\n</P>\r\n");
    settings.nextLinked.Empty();
  }
}

// A row's copy, and two pager pictures of one name from different folders:
// none replaces another, each link reaches its own file.
TEST_F(MakeHtmlTest, PicturesOfThePagesNeverReplaceAFileOfTheRun) {
  ScratchDir one;
  ScratchDir two;
  WriteTestPicture(one.Path(), "back.png", 8, 8);
  WriteTestPicture(one.Path(), "arrow.gif", 8, 8);
  WriteTestPicture(two.Path(), "arrow.gif", 16, 16);
  const std::string save = dir.Path() + "/";
  WriteTestPicture(dir.Path(), "back.png", 4, 4);  // the row's copy, written by the run
  const std::vector<unsigned char> rowCopy = ReadBytes(save + "back.png");
  Add("back.png", 4, 4, "back@.jpeg", 1, 1);
  Add("b.png", 4, 4, "b@.jpeg", 1, 1);
  settings.columnsPerPage = 1;
  settings.rowsPerPage = 1;
  settings.backgroundImage = one.File("back.png");
  settings.pagerKind = 1;
  for (CString* item : {&settings.firstLinked, &settings.firstUnlinked, &settings.nextUnlinked,
                        &settings.prevUnlinked}) {
    item->Empty();
  }
  settings.nextLinked = one.File("arrow.gif");
  settings.prevLinked = two.File("arrow.gif");
  const std::vector<RunRowNames> names = {
      {CString(save.c_str()) + "back@.jpeg", CString(save.c_str()) + "back.png"},
      {CString(save.c_str()) + "b@.jpeg", CString(save.c_str()) + "b.png"},
  };
  CMakeHtml html(BoxMessages());
  html.Prepare(&settings);
  html.Make(&list, &names);
  EXPECT_TRUE(host.Boxes().empty()) << ToUtf8ForTest(host.Boxes()[0].text);
  EXPECT_EQ(html.backgroundName, "back-2.png");
  EXPECT_EQ(html.nextLinkedName, "arrow.gif");
  EXPECT_EQ(html.prevLinkedName, "arrow-2.gif");
  EXPECT_EQ(ReadBytes(save + "back.png"), rowCopy);
  EXPECT_EQ(ReadBytes(save + "back-2.png"), ReadBytes(one.Path() + "/back.png"));
  EXPECT_EQ(ReadBytes(save + "arrow.gif"), ReadBytes(one.Path() + "/arrow.gif"));
  EXPECT_EQ(ReadBytes(save + "arrow-2.gif"), ReadBytes(two.Path() + "/arrow.gif"));
  const std::string page = Page("index2.html");
  EXPECT_NE(page.find("BACKGROUND=\"back-2.png\""), std::string::npos);
  EXPECT_NE(page.find("<A HREF=\"b.png\"><IMG SRC=\"b@.jpeg\""), std::string::npos);
  EXPECT_NE(page.find("<IMG SRC=\"arrow-2.gif\""), std::string::npos);
}

// A copy that does not fit (the disk is full) is shown with its cause,
// asks nothing, and the pages are written without the picture.
TEST_F(MakeHtmlTest, FailedCopyIsShownWithItsCauseAndThePagesGoOnWithoutIt) {
  ScratchDir images;
  WriteTestPicture(images.Path(), "back.bmp", 200, 100);  // 60 KB
  settings.backgroundImage = images.File("back.bmp");
  Add("a.jpg", 4, 3, "a@.jpeg", 2, 1);
  int failed = 0;
  {
    const ScopedFileSizeLimit full(16 * 1024);
    failed = Run();
  }
  EXPECT_EQ(failed, 1);
  ASSERT_EQ(host.Boxes().size(), 1u);
  EXPECT_EQ(host.Boxes()[0].text,
            CString(dir.Path().c_str()) + "/back.bmp :\nディスクが一杯です。\nこの画像をコピーできませんでした。");
  EXPECT_EQ(Page("index1.html").find("BACKGROUND"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/back.bmp"));
  int files = 0;
  for (const auto& item : std::filesystem::directory_iterator(dir.Path())) files += item.is_regular_file();
  EXPECT_EQ(files, 2);  // the page and the manifest, and no temporary file
}

TEST_F(MakeHtmlTest, PageThatCannotBeWrittenStopsTheRunAndKeepsEarlierPages) {
  AddNumbered(3);
  settings.columnsPerPage = 1;
  settings.rowsPerPage = 1;
  std::filesystem::create_directory(dir.Path() + "/index2.html");
  try {
    Run();
    FAIL() << "no failure thrown";
  } catch (const CString& message) {
    EXPECT_EQ(message, CString(dir.Path().c_str()) + "/index2.htmlファイルを作成できませんでした。");
  }
  EXPECT_FALSE(Page("index1.html").empty());
  EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/index3.html"));
  // No temporary file is left behind.
  int files = 0;
  for (const auto& item : std::filesystem::directory_iterator(dir.Path())) files += item.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST_F(MakeHtmlTest, EmptyListWritesNoPage) {
  Run();
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

// Prepare: the base name, the separator and the refusals.

TEST_F(MakeHtmlTest, PrepareFixesThePageBaseName) {
  const struct {
    const char* given;
    const char* kept;
  } cases[] = {
      {"", "Glimmerdex"},   {"Photos.HTML", "Photos"}, {"Catalog.HTM", "Catalog"},
      {"a.htm.html", "a.htm"}, {"x.Htmly", "xy"},        {"plain", "plain"},
  };
  for (const auto& c : cases) {
    settings.htmlFileTitle = c.given;
    CMakeHtml html(BoxMessages());
    html.Prepare(&settings);
    EXPECT_EQ(settings.htmlFileTitle, CString(c.kept)) << c.given;
  }
  settings.htmlFileTitle = "Catalog.HTM";
  AddNumbered(1);
  Run();
  EXPECT_FALSE(Page("Catalog1.html").empty());
}

TEST_F(MakeHtmlTest, PrepareAddsTheTrailingSeparatorInTheRecord) {
  settings.saveDirectory = CString(dir.Path().c_str());
  CMakeHtml html(BoxMessages());
  html.Prepare(&settings);
  EXPECT_EQ(settings.saveDirectory, CString(dir.Path().c_str()) + "/");
  html.Prepare(&settings);
  EXPECT_EQ(settings.saveDirectory, CString(dir.Path().c_str()) + "/");
}

TEST_F(MakeHtmlTest, PrepareRefusesBeforeAnythingIsMadeOrAsked) {
  const std::string missing = dir.Path() + "/new";
  struct Case {
    const char* what;
    std::string directory;
    unsigned int columns;
    unsigned int rows;
    const char* message;
    const char* pageName = "index";
    const char* addedText = "@";
  };
  const Case cases[] = {
      {"empty folder", "", 5, 5, "保存するディレクトリが設定されていません。"},
      {"zero columns", missing, 0, 5, "1ページ当たりの数（横・縦）に 0 が指定されているため、カタログを作成できません。"},
      {"zero rows", missing, 5, 0, "1ページ当たりの数（横・縦）に 0 が指定されているため、カタログを作成できません。"},
      {"page name leaves the folder", missing, 5, 5, "HTMLファイル名のタイトルにフォルダの区切り文字は使えません。",
       "../index"},
      {"added text leaves the folder", missing, 5, 5, "ファイル名に追加する文字列にフォルダの区切り文字は使えません。",
       "index", "/../x"},
  };
  for (const Case& c : cases) {
    settings.saveDirectory = CString(c.directory.c_str());
    settings.columnsPerPage = c.columns;
    settings.rowsPerPage = c.rows;
    settings.htmlFileTitle = c.pageName;
    settings.addedText = c.addedText;
    CMakeHtml html(BoxMessages());
    try {
      html.Prepare(&settings);
      ADD_FAILURE() << c.what << ": no refusal";
    } catch (const CString& message) {
      EXPECT_EQ(message, CString(c.message)) << c.what;
    }
  }
  EXPECT_TRUE(host.Boxes().empty());
  EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(MakeHtmlTest, PrepareAsksToCreateAMissingFolder) {
  const CString missing = CString(dir.Path().c_str()) + "/new";
  settings.saveDirectory = missing;
  CMakeHtml html(BoxMessages());
  host.QueueAnswer(IDNO);
  try {
    html.Prepare(&settings);
    FAIL() << "no refusal";
  } catch (const CString& message) {
    EXPECT_EQ(message, CString("処理を中止します。"));
  }
  ASSERT_EQ(host.Boxes().size(), 1u);
  EXPECT_EQ(host.Boxes()[0].text,
            "保存するディレクトリに指定されていたディレクトリは存在しません。\n" + missing + " を作成しますか？");
  EXPECT_EQ(host.Boxes()[0].flags & MB_TYPEMASK, MB_YESNO);
  EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/new"));

  host.QueueAnswer(IDYES);
  html.Prepare(&settings);
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path() + "/new"));
  EXPECT_EQ(settings.saveDirectory, missing + "/");

  // The whole path, after the one question.
  settings.saveDirectory = CString(dir.Path().c_str()) + "/no/such";
  host.QueueAnswer(IDYES);
  html.Prepare(&settings);
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path() + "/no/such"));
  EXPECT_EQ(host.Boxes().size(), 3u);
}
}  // namespace

// ---------------------------------------------------------------------------
// The modern design: HTML5 pages in UTF-8 with a grid and viewer pages.

namespace {
std::string Utf8Of(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// The href of the element with the given id on a viewer page, or "" when
// the page has no such link.
std::string LinkWithId(const std::string& page, const std::string& id) {
  const size_t at = page.find("<a id=\"" + id + "\"");
  if (at == std::string::npos) return std::string();
  const size_t href = page.find("href=\"", at);
  return page.substr(href + 6, page.find('"', href + 6) - href - 6);
}
}  // namespace

TEST_F(MakeHtmlTest, ModernDesignWritesHtml5PagesInUtf8WithAGridAndAViewerPerPicture) {
  AddNumbered(6);
  for (int i = 0; i < 6; ++i) list.GetEntry(i)->format = 3;  // JPEG files, which browsers show
  settings.designType = 2;
  settings.columnsPerPage = 2;
  settings.rowsPerPage = 2;
  settings.pageTitle = "猫の写真";
  settings.captionImageSize = 1;
  Run();

  const std::string first = Page("index1.html");
  EXPECT_EQ(first.rfind("<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n", 0), 0u);
  EXPECT_NE(first.find("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"), std::string::npos);
  EXPECT_NE(first.find("<link rel=\"stylesheet\" href=\"index.css\">"), std::string::npos);
  // The Shift-JIS title as UTF-8; the default head text's charset
  // declaration is left out, the pages declare their own.
  EXPECT_NE(first.find("<title>" + Utf8Of(u8"猫の写真") + " (1/2)</title>"), std::string::npos);
  EXPECT_EQ(first.find("x-sjis"), std::string::npos);
  EXPECT_NE(first.find("<main class=\"catalog\" style=\"--columns: 2\">"), std::string::npos);
  EXPECT_NE(first.find("<figure class=\"cell\" id=\"p1\" data-search=\"p0.jpg\"><a href=\"view/p0@.jpeg.html\">"
                       "<img src=\"p0@.jpeg\" style=\"--px: 10\" width=\"10\" height=\"8\" alt=\"p0.jpg\" loading=\"lazy\"></a>"
                       "<figcaption>p0.jpg<br>50x40</figcaption></figure>\n"),
            std::string::npos);
  EXPECT_NE(first.find("id=\"p4\""), std::string::npos);
  EXPECT_EQ(first.find("id=\"p5\""), std::string::npos);
  EXPECT_NE(first.find("<nav class=\"pager\""), std::string::npos);
  EXPECT_NE(Page("index2.html").find("id=\"p5\""), std::string::npos);
  EXPECT_NE(Page("index.css").find("grid-template-columns"), std::string::npos);

  // Previous and next run across the pages; the way back leads to the
  // picture's own page and cell.
  const std::string fourth = Page("view/p3@.jpeg.html");
  EXPECT_EQ(LinkWithId(fourth, "prev"), "p2@.jpeg.html");
  EXPECT_EQ(LinkWithId(fourth, "next"), "p4@.jpeg.html");
  EXPECT_EQ(LinkWithId(fourth, "up"), "../index1.html#p4");
  EXPECT_EQ(LinkWithId(Page("view/p4@.jpeg.html"), "up"), "../index2.html#p5");
  EXPECT_NE(fourth.find("<link rel=\"stylesheet\" href=\"../index.css\">"), std::string::npos);
  // The picture itself, not a link; a download link offers it with its
  // size.
  EXPECT_NE(fourth.find("<figure class=\"picture\"><img src=\"../p3.jpg\" style=\"--px: 50\" width=\"50\" height=\"40\""),
            std::string::npos);
  EXPECT_NE(fourth.find("<p class=\"original\"><a href=\"../p3.jpg\" download>" + Utf8Of(u8"元の画像") + "</a>" +
                        Utf8Of(u8"（50 × 40 ピクセル")),
            std::string::npos);
  EXPECT_NE(fourth.find("addEventListener(\"keydown\""), std::string::npos);
  EXPECT_EQ(LinkWithId(Page("view/p0@.jpeg.html"), "prev"), "");
  EXPECT_EQ(LinkWithId(Page("view/p5@.jpeg.html"), "next"), "");
  EXPECT_TRUE(host.Boxes().empty());
}

TEST_F(MakeHtmlTest, ModernDesignEscapesNamesAndKeepsOtherHeadTexts) {
  Add("a&b \"c\" #1 %.jpg", 30, 20, "a&b \"c\" #1 %@.jpeg", 6, 4);
  Add("broken.png", 0, 0, "", 0, 0);
  Add("scan (1).pcx", 300, 200, "scan (1)@.jpeg", 60, 40);
  Add("photo.webp", 300, 200, "photo@.jpeg", 60, 40);
  list.GetEntry(list.GetEntryCount() - 1)->format = PictFormatWebp;
  Add("phone.avif", 300, 200, "phone@.jpeg", 60, 40);
  list.GetEntry(list.GetEntryCount() - 1)->format = PictFormatAvif;
  Add("phone.heic", 300, 200, "phone-2@.jpeg", 60, 40);
  list.GetEntry(list.GetEntryCount() - 1)->format = PictFormatHeif;
  Add("scan.jxl", 300, 200, "scan@.jpeg", 60, 40);
  list.GetEntry(list.GetEntryCount() - 1)->format = PictFormatJxl;
  settings.designType = 2;
  settings.textColor = "#102030";
  settings.backgroundImage = CString((dir.Path() + "/bg 'x'.png").c_str());
  WriteTestPicture(dir.Path(), "bg 'x'.png", 8, 8);
  settings.headText = "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">\r\n"
                      "<META NAME=\"author\" CONTENT=\"me\">";
  Run();

  const std::string page = Page("index1.html");
  EXPECT_NE(page.find("<a href=\"view/a&amp;b &quot;c&quot; %231 %25@.jpeg.html\"><img src=\"a&amp;b &quot;c&quot; "
                      "%231 %25@.jpeg\" style=\"--px: 6\" width=\"6\" height=\"4\" alt=\"a&amp;b &quot;c&quot; #1 %.jpg\""),
            std::string::npos);
  // No thumbnail: the name links the picture, and there is no viewer.
  EXPECT_NE(page.find("<figure class=\"cell\" id=\"p2\" data-search=\"broken.png\"><a href=\"broken.png\">"
                      "broken.png</a></figure>"),
            std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/view/.html"));
  // In a stylesheet character references mean nothing: quotes and
  // parentheses are percent-encoded instead.
  EXPECT_NE(page.find("body { color: #102030; background-image: url(\"bg%20%27x%27.png\"); }"), std::string::npos);
  EXPECT_EQ(page.find("Shift_JIS"), std::string::npos);
  EXPECT_NE(page.find("<META NAME=\"author\" CONTENT=\"me\">\n</head>"), std::string::npos);

  // A picture that browsers cannot show, of which no view was made, is
  // stood in for by its thumbnail at the picture's size; the download
  // link still leads to the file.
  const std::string viewer = Page("view/scan (1)@.jpeg.html");
  EXPECT_NE(viewer.find("<figure class=\"picture\"><img src=\"../scan (1)@.jpeg\" class=\"stand-in\" "
                        "style=\"width: min(100%, 300px)\" width=\"300\" height=\"200\""),
            std::string::npos);
  EXPECT_NE(viewer.find("<a href=\"../scan (1).pcx\" download>"), std::string::npos);
  EXPECT_EQ(LinkWithId(viewer, "prev"), "a&amp;b &quot;c&quot; %231 %25@.jpeg.html");
  // Browsers show WebP and AVIF pictures themselves; HEIC and JPEG XL
  // are stood in for.
  EXPECT_NE(Page("view/photo@.jpeg.html").find("<img src=\"../photo.webp\" style=\"--px: 300\" width=\"300\""), std::string::npos);
  EXPECT_NE(Page("view/phone@.jpeg.html").find("<img src=\"../phone.avif\" style=\"--px: 300\" width=\"300\""), std::string::npos);
  EXPECT_NE(Page("view/phone-2@.jpeg.html").find("<img src=\"../phone-2@.jpeg\" class=\"stand-in\""),
            std::string::npos);
  EXPECT_NE(Page("view/scan@.jpeg.html").find("<img src=\"../scan@.jpeg\" class=\"stand-in\""), std::string::npos);
  EXPECT_NE(viewer.find("url(\"../bg%20%27x%27.png\")"), std::string::npos);
}

// Names a browser could read as a scheme (javascript:, data:, vbscript:, a
// bare colon) or as a host (a leading \\), and control characters it would
// drop: as links they stay relative paths to their files.
TEST(LinkText, NoLinkCanBeReadAsASchemeOrAHost) {
  struct Case {
    const char* folder;
    const char* file;
    const char* link;
  };
  const Case cases[] = {
      {"/p/", "/p/javascript:top.document.title='x'<!--.jpg", "./javascript:top.document.title='x'<!--.jpg"},
      {"/p/", "/p/data:text,x.jpg", "./data:text,x.jpg"},
      {"/p/", "/p/VBScript:msgbox(1).jpg", "./VBScript:msgbox(1).jpg"},
      {"/p/", "/p/:", "./:"},
      {"/p/", "/p/\\\\host\\share.jpg", "%5C%5Chost%5Cshare.jpg"},
      {"/p/", "/p/a\tb\nc\x7F.jpg", "a%09b%0Ac%7F.jpg"},
      {"/p/", "/p/ a b.jpg ", "%20a b.jpg%20"},
      {"/p/", "/p/javascript:x/a:b.jpg", "./javascript:x/a:b.jpg"},
      {"/p/", "/p/x/javascript:a.jpg", "x/javascript:a.jpg"},
      {"/p/view/", "/p/javascript:a.jpg", "../javascript:a.jpg"},
      // Names without such characters are linked as they always were.
      {"/p/", "/p/a b (1).jpg", "a b (1).jpg"},
      {"/p/", "/p/表ソ.jpg", "表ソ.jpg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(RelativeUrlPath(c.folder, c.file), c.link);
    // A name in the page's own folder.
    const CString name = CString(c.file).Mid(3);
    if (CString(c.folder) == "/p/" && name.Find('/') < 0) EXPECT_EQ(UrlPath(name), c.link);
  }
  EXPECT_EQ(LinkName("javascript:'x'<!--.jpg"), "./javascript:'x'&lt;!--.jpg");
  EXPECT_EQ(RelativeLink("/p/", "/p/data:\"x\".png"), "./data:&quot;x&quot;.png");
}

// Every design, with copies and without, with pictures, thumbnails, viewer
// pages, a background and page names that would otherwise be read as a
// scheme or a host: every link of every page is a relative path that
// reaches its file.
TEST_F(MakeHtmlTest, InEveryDesignEveryLinkIsARelativePathToItsFile) {
  namespace fs = std::filesystem;
  const std::vector<std::string> stems = {"javascript:top.document.title='x'<!--", "data:text,x", "vbscript:msgbox(1)",
                                          "\\\\host\\share", ":"};
  const std::string photos = dir.Path() + "/photos";
  fs::create_directory(photos);
  std::vector<RunRowNames> names;
  for (const std::string& stem : stems) {
    list.Append(MakeEntry(photos, stem + ".jpg", 40, 30, stem + "@.jpeg", 8, 6));
    for (const std::string& path : {photos + "/" + stem + ".jpg", dir.Path() + "/" + stem + ".jpg",
                                    dir.Path() + "/" + stem + "@.jpeg"}) {
      WriteBytes(path, {'x'});
    }
    names.push_back({CString((dir.Path() + "/" + stem + "@.jpeg").c_str()),
                     CString((dir.Path() + "/" + stem + ".jpg").c_str())});
  }
  for (int i = 0; i < list.GetEntryCount(); ++i) list.GetEntry(i)->format = 3;  // JPEG, shown by browsers
  ScratchDir images;
  WriteTestPicture(images.Path(), "data:bg.png", 8, 8);
  settings.backgroundImage = images.File("data:bg.png");
  settings.htmlFileTitle = "javascript:page";
  settings.columnsPerPage = 2;
  settings.rowsPerPage = 1;
  static const std::regex scheme("^[A-Za-z][A-Za-z0-9+.-]*:");
  for (const int design : {0, 1, 2}) {
    for (const bool copied : {true, false}) {
      SCOPED_TRACE("design " + std::to_string(design) + (copied ? ", copies" : ", no copies"));
      settings.designType = design;
      CMakeHtml html(BoxMessages());
      html.Prepare(&settings);
      html.Make(&list, copied ? &names : nullptr);
      int pages = 0;
      int links = 0;
      for (const fs::path& folder : {fs::path(dir.Path()), fs::path(dir.Path()) / "view"}) {
        if (!fs::exists(folder)) continue;
        for (const auto& file : fs::directory_iterator(folder)) {
          if (file.path().extension() != ".html") continue;
          ++pages;
          for (const std::string& link : PageLinks(Page(fs::relative(file.path(), dir.Path())))) {
            SCOPED_TRACE(file.path().string() + ": " + link);
            ++links;
            EXPECT_FALSE(std::regex_search(link, scheme));
            EXPECT_EQ(link.find('\\'), std::string::npos);
            EXPECT_TRUE(fs::exists(folder / PercentDecode(link.substr(0, link.find('#')))));
          }
        }
      }
      EXPECT_GE(pages, design == 2 ? 3 + 5 : 3);
      EXPECT_GE(links, pages * 3);
      fs::remove_all(fs::path(dir.Path()) / "view");
    }
  }
}

// The modern design writes the title and the captions as text, wherever
// they stand; the head text alone is HTML, as typed. The classic designs
// write the title as it stands.
TEST_F(MakeHtmlTest, ModernDesignWritesTitleAndCaptionsAsText) {
  Add("<img src=x onerror=alert(1)>.jpg", 30, 20, "p@.jpeg", 6, 4);
  settings.pageTitle = "<script>document.title='x'</script> & co";
  settings.headText = "<script>var typed = 1;</script>";
  settings.captionFileName = 1;
  settings.designType = 2;
  Run();
  const std::string title = "&lt;script&gt;document.title='x'&lt;/script&gt; &amp; co";
  const std::string name = "&lt;img src=x onerror=alert(1)&gt;.jpg";
  const std::string page = Page("index1.html");
  EXPECT_NE(page.find("<title>" + title + "</title>"), std::string::npos) << page;
  EXPECT_NE(page.find("\">" + title + "</h1>"), std::string::npos) << page;
  EXPECT_NE(page.find("<figcaption>" + name + "</figcaption>"), std::string::npos) << page;
  const std::string viewer = Page("view/p@.jpeg.html");
  EXPECT_NE(viewer.find("<title>" + name + " - " + title + "</title>"), std::string::npos) << viewer;
  EXPECT_NE(viewer.find("<figcaption>" + name + "</figcaption>"), std::string::npos) << viewer;
  for (const std::string& text : {page, viewer}) {
    EXPECT_EQ(text.find("<script>document"), std::string::npos);
    EXPECT_EQ(text.find("<img src=x"), std::string::npos);
    EXPECT_NE(text.find("<script>var typed = 1;</script>\n</head>"), std::string::npos);
  }
  for (const int design : {0, 1}) {
    settings.designType = design;
    Run();
    EXPECT_NE(Page("index1.html").find("<TITLE><script>document.title='x'</script> & co</TITLE>"), std::string::npos);
  }
}

// A folder the run writes into below the save folder must be a real one: a
// symbolic link there (to a folder outside, or to nothing) is refused,
// naming it, and nothing is written through it. A page or the manifest
// that is itself a link is replaced by the new file, its target untouched.
TEST_F(MakeHtmlTest, LinkedFolderInTheSaveFolderIsRefusedAndLinkedFilesAreReplaced) {
  namespace fs = std::filesystem;
  const fs::path save = dir.Path() + "/out";
  const fs::path side = dir.Path() + "/side";
  fs::create_directories(save);
  fs::create_directories(side);
  WriteBytes((side / "keep.html").string(), {'k'});
  settings.saveDirectory = CString(save.c_str());
  settings.designType = 2;
  list.Append(MakeEntry(dir.Path(), "a.jpg", 40, 30, "a@.jpeg", 8, 6));
  for (const fs::path& target : {side, side / "missing"}) {
    SCOPED_TRACE(target.string());
    fs::remove(save / "view");
    fs::create_directory_symlink(target, save / "view");
    CMakeHtml html(BoxMessages());
    try {
      html.Prepare(&settings);
      html.Make(&list);
      ADD_FAILURE() << "no refusal";
    } catch (const CString& message) {
      EXPECT_NE(message.Find(CString((save / "view").c_str())), -1) << message;
      EXPECT_NE(message.Find("シンボリックリンク"), -1) << message;
    }
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(side), fs::directory_iterator()),
              std::vector<fs::path>{side / "keep.html"});
    EXPECT_TRUE(fs::is_symlink(save / "view"));
    EXPECT_FALSE(fs::exists(save / "index1.html"));  // refused before any page is written
  }

  fs::remove(save / "view");
  for (const char* name : {"index1.html", "glimmerdex-catalog.txt"}) {
    fs::create_symlink(side / "keep.html", save / name);
  }
  Run();
  for (const char* name : {"index1.html", "glimmerdex-catalog.txt", "view"}) {
    EXPECT_FALSE(fs::is_symlink(save / name)) << name;
    EXPECT_TRUE(fs::exists(save / name)) << name;
  }
  EXPECT_TRUE(fs::is_regular_file(save / "view" / "a@.jpeg.html"));
  EXPECT_EQ(ReadBytes((side / "keep.html").string()), std::vector<unsigned char>{'k'});
}

// ---------------------------------------------------------------------------
// What the pages keep for readers with a screen reader, a keyboard or low
// vision, and the modern viewer's ways to move.

namespace {
// Every page a run wrote below folder.
std::vector<std::filesystem::path> WrittenPages(const std::string& folder) {
  std::vector<std::filesystem::path> pages;
  for (const auto& file : std::filesystem::recursive_directory_iterator(folder)) {
    if (file.path().extension() == ".html") pages.push_back(file.path());
  }
  return pages;
}

// The classes of a page's html element.
std::vector<std::string> RootClasses(const std::string& page) {
  std::smatch match;
  std::vector<std::string> classes;
  if (!std::regex_search(page, match, std::regex(R"re(<html[^>]*\sclass="([^"]*)")re"))) return classes;
  std::stringstream list(match[1].str());
  for (std::string name; list >> name;) classes.push_back(name);
  return classes;
}
}  // namespace

// Every page of every design and pager kind: image texts (from the caption
// or the name), and in the modern design the language, one main region,
// the pagers and the viewer's links in nav. The classic designs are only
// read: their image pagers have never carried alt texts and are left out.
TEST_F(MakeHtmlTest, EveryPageKeepsTheAccessibilityRules) {
  ScratchDir images;
  for (const char* name : {"top.gif", "next.gif", "prev.gif", "top-off.gif", "next-off.gif", "prev-off.gif"}) {
    WriteTestPicture(images.Path(), name, 16, 8);
  }
  AddNumbered(5);
  for (int i = 0; i < 5; ++i) list.GetEntry(i)->format = 3;  // JPEG
  Add("broken.png", 0, 0, "", 0, 0);
  Add("scan.pcx", 300, 200, "scan@.jpeg", 60, 40);
  WriteBytes(dir.Path() + "/p1.jpg.txt", {'S', 'u', 'n', 's', 'e', 't', '\n'});
  settings.columnsPerPage = 2;
  settings.rowsPerPage = 2;
  settings.captionImageSize = 1;
  const CatalogSettings textPager = settings;
  struct Case {
    int design;
    int pagerKind;  // 0 text, 1 images, 2 numbers
    int captionSource;
  };
  for (const Case& c : {Case{2, 0, 1}, Case{2, 1, 0}, Case{2, 2, 0}, Case{1, 0, 0}, Case{1, 2, 0}, Case{0, 0, 0}}) {
    SCOPED_TRACE("design " + std::to_string(c.design) + ", pager " + std::to_string(c.pagerKind));
    settings.designType = c.design;
    settings.pagerKind = c.pagerKind;
    settings.captionSource = c.captionSource;
    // The image pager's images, else the text pager's words.
    using S = CatalogSettings;
    CString S::*const items[] = {&S::firstLinked, &S::firstUnlinked, &S::nextLinked,
                                 &S::nextUnlinked, &S::prevLinked, &S::prevUnlinked};
    const char* files[] = {"top.gif", "top-off.gif", "next.gif", "next-off.gif", "prev.gif", "prev-off.gif"};
    for (int i = 0; i < 6; ++i) settings.*items[i] = c.pagerKind == 1 ? images.File(files[i]) : textPager.*items[i];
    Run();
    const std::vector<std::filesystem::path> pages = WrittenPages(dir.Path());
    EXPECT_EQ(pages.size(), c.design == 2 ? 2u + 6u : 2u);
    for (const auto& page : pages) {
      SCOPED_TRACE(page.string());
      const std::string text = Page(std::filesystem::relative(page, dir.Path()));
      EXPECT_EQ(AccessibilityFaults(text, c.design != 2), std::vector<std::string>());
    }
    if (c.design == 2 && c.captionSource == 1) {
      // The title stands for the picture where there is one, else the name.
      EXPECT_NE(Page("index1.html").find("alt=\"Sunset\""), std::string::npos);
      EXPECT_NE(Page("view/p1@.jpeg.html").find("alt=\"Sunset\""), std::string::npos);
      EXPECT_NE(Page("view/p0@.jpeg.html").find("alt=\"p0.jpg\""), std::string::npos);
    }
    if (c.pagerKind == 1) {
      EXPECT_NE(Page("index1.html").find("<IMG SRC=\"next.gif\" border=0 alt=\""), std::string::npos);
    }
    std::filesystem::remove_all(dir.Path() + "/view");
  }
}

// The page's colours as a browser takes them from the written style
// sheets: the defaults keep a contrast of 4.5:1 (the focus ring 3:1) in
// the light and the dark scheme, and the dark scheme is a dark one; a
// record's own colours (or background picture) hold in both schemes, with
// the light defaults for the colours it leaves unset.
TEST_F(MakeHtmlTest, ModernColoursKeepTheirContrastInBothSchemesAndTheRecordsOwnInBoth) {
  AddNumbered(2);
  settings.designType = 2;
  Run();
  const std::vector<CssRule> defaults = ParseCss(Page("index.css") + PageStyles(Page("index1.html")));
  ASSERT_TRUE(FocusRingIsVisible(defaults));
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    const PageColours c = ColoursOf(defaults, dark, RootClasses(Page("index1.html")));
    EXPECT_GE(ContrastRatio(c.text, c.background), 4.5) << c.text << " on " << c.background;
    EXPECT_GE(ContrastRatio(c.link, c.background), 4.5) << c.link << " on " << c.background;
    EXPECT_GE(ContrastRatio(c.visited, c.background), 4.5) << c.visited << " on " << c.background;
    EXPECT_GE(ContrastRatio(c.active, c.background), 4.5) << c.active << " on " << c.background;
    EXPECT_GE(ContrastRatio(c.focus, c.background), 3.0) << c.focus << " on " << c.background;
    // The dark scheme's background is darker than its text.
    EXPECT_EQ(ContrastRatio(c.background, "#000") < ContrastRatio(c.text, "#000"), dark);
  }
  const PageColours light = ColoursOf(defaults, false, {});

  struct Case {
    const char* text;
    const char* link;
    bool background;
  };
  WriteTestPicture(dir.Path(), "bg.png", 8, 8);
  for (const Case& own : {Case{"#102030", "#ff0000", false}, Case{"", "", true}}) {
    SCOPED_TRACE(own.text);
    settings.textColor = own.text;
    settings.linkColor = own.link;
    settings.backgroundImage = own.background ? CString((dir.Path() + "/bg.png").c_str()) : CString();
    Run();
    for (const std::string name : {"index1.html", "view/p0@.jpeg.html"}) {
      const std::string page = Page(name);
      const std::vector<CssRule> rules = ParseCss(Page("index.css") + PageStyles(page));
      for (const bool dark : {false, true}) {
        SCOPED_TRACE(name + (dark ? " dark" : " light"));
        const PageColours c = ColoursOf(rules, dark, RootClasses(page));
        EXPECT_EQ(c.text, *own.text ? own.text : light.text);
        EXPECT_EQ(c.link, *own.link ? own.link : light.link);
        EXPECT_EQ(c.background, light.background);
        EXPECT_EQ(c.visited, light.visited);
      }
    }
  }
}

// Each viewer names its neighbours' pictures (as their viewers show them,
// the thumbnail standing in where browsers cannot show the file) for the
// script to load ahead; the full-screen button waits for the script.
TEST_F(MakeHtmlTest, ViewerNamesItsNeighboursPicturesAndHidesTheFullScreenButtonWithoutScript) {
  Add("a.jpg", 50, 40, "a@.jpeg", 10, 8);
  Add("b b.jpg", 50, 40, "b b@.jpeg", 10, 8);
  Add("c.pcx", 50, 40, "c@.jpeg", 10, 8);
  list.GetEntry(0)->format = 3;
  list.GetEntry(1)->format = 3;
  settings.designType = 2;
  Run();
  auto neighbour = [](const std::string& page, const std::string& id) {
    std::smatch match;
    const std::regex link("<a id=\"" + id + "\"[^>]* data-src=\"([^\"]*)\"");
    return std::regex_search(page, match, link) ? match[1].str() : std::string("none");
  };
  const std::string middle = Page("view/b b@.jpeg.html");
  EXPECT_EQ(neighbour(middle, "prev"), "../a.jpg");
  EXPECT_EQ(neighbour(middle, "next"), "../c@.jpeg");
  EXPECT_EQ(neighbour(Page("view/c@.jpeg.html"), "prev"), "../b b.jpg");
  EXPECT_EQ(neighbour(Page("view/a@.jpeg.html"), "prev"), "none");
  EXPECT_NE(middle.find("<button type=\"button\" id=\"full\" hidden>"), std::string::npos);
}
