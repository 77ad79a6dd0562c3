#include "glimmerdex/commands/MessageBoxes.h"
#include "glimmerdex/engine/GxStyleFile.h"

#include <filesystem>
#include <string>

#include "glimmerdex/engine/CatalogSettings.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/ui/MessageBox.h"
#include "platform/files/NativeName.h"
#include "tests/support/TestSupport.h"

namespace {
// The file a record at its defaults gives, with the save folder fixed.
const char kDefaultStyle[] =
    "Glimmerdex Style File\r\n"
    "Version=0.92\r\n"
    "[BODY]\r\n"
    "文字色=\r\n"
    "リンク色=\r\n"
    "参照済みリンク色=\r\n"
    "クリック時リンク色=\r\n"
    "背景色=\r\n"
    "背景画像=\r\n"
    "\r\n"
    "[Pager]\r\n"
    "種類=0\r\n"
    "位置=1\r\n"
    "画像枠の太さ=0\r\n"
    "画像の上下=0\r\n"
    "最初のページ（リンクあり）=Top\r\n"
    "最初のページ（リンクなし）=\r\n"
    "次のページ（リンクあり）=Next\r\n"
    "次のページ（リンクなし）=\r\n"
    "前のページ（リンクあり）=Pre\r\n"
    "前のページ（リンクなし）=\r\n"
    "\r\n"
    "[Design]\r\n"
    "デザインタイプ=1\r\n"
    "\r\n"
    "[TABLE]\r\n"
    "外枠の太さ=0\r\n"
    "内枠の太さ=0\r\n"
    "セルの余白=0\r\n"
    "位置=1\r\n"
    "背景色=\r\n"
    "追加する文字列：ファイル名=1\r\n"
    "追加する文字列：画像サイズ=0\r\n"
    "\r\n"
    "[File]\r\n"
    "ファイル名に追加する文字列=@\r\n"
    "ファイル名に追加する文字列の位置=1\r\n"
    "元ファイルもコピー=0\r\n"
    "元ファイルを削除する=0\r\n"
    "保存ディレクトリ=/home/u/Documents/Glimmerdex/\r\n"
    "HTMLファイルタイトル=index\r\n"
    "\r\n"
    "[Magnify]\r\n"
    "1ページ当たりの数横=5\r\n"
    "1ページ当たりの数縦=5\r\n"
    "指定方法=1\r\n"
    "縮小画像幅=130\r\n"
    "縮小画像高=90\r\n"
    "割合分子=1\r\n"
    "割合分母=5\r\n"
    "幅高さの比率を保つ=0\r\n"
    "フォーマット=2\r\n"
    "圧縮率=90\r\n"
    "\r\n"
    "[TITLE]\r\n"
    "タイトル=\r\n"
    "タイトルの位置=1\r\n"
    "\r\n"
    "[HEAD]\r\n"
    "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; CHARSET=x-sjis\">\r\n"
    "[/HEAD]\r\n"
    "\r\n";

// The two lines a text needs before its first section; 0.92 is also the lowest version the reader
// accepts. Tests add their sections behind it.
const char kHeader[] = "Glimmerdex Style File\r\nVersion=0.92\r\n";

// A record in which every member differs from its default, and every text
// and wide number from every other, so that a value read into the wrong
// member shows. Each number is within the range its setting takes.
CatalogSettings DistinctRecord() {
  CatalogSettings s;
  CString* texts[] = {&s.textColor,   &s.linkColor,    &s.visitedLinkColor,     &s.activeLinkColor,
                      &s.backgroundColor, &s.backgroundImage, &s.firstLinked, &s.firstUnlinked,
                      &s.nextLinked,  &s.nextUnlinked, &s.prevLinked,           &s.prevUnlinked,
                      &s.tableBackgroundColor, &s.addedText, &s.htmlFileTitle, &s.saveDirectory,
                      &s.pageTitle};
  int i = 0;
  for (CString* text : texts) {
    text->Format("text %d = 表 #%d", i, i);
    ++i;
  }
  s.pagerKind = 2;
  s.pagerAlign = 2;
  s.pagerBelow = 1;
  s.designType = 2;
  s.tableAlign = 0;
  s.captionFileName = 0;
  s.captionImageSize = 1;
  s.copySource = 1;
  s.deleteSource = 1;
  s.addedTextAtEnd = 0;
  s.sizeMode = 0;
  s.keepAspect = 1;
  s.thumbFormat = 1;
  s.titleAlign = 2;
  s.autoOrient = 1;
  s.pagerImageBorder = 998;
  s.tableBorder = 4000000001u;
  s.tableCellSpacing = 4000000002u;
  s.tableCellPadding = 4000000003u;
  s.columnsPerPage = 997;
  s.rowsPerPage = 996;
  s.thumbWidth = 9998;
  s.thumbHeight = 9997;
  s.ratioNumerator = 9996;
  s.ratioDenominator = 9995;
  s.quality = 99;
  s.headText = "<META A>\r\n  <META B>";
  return s;
}

class StyleFileTest : public ::testing::Test {
 protected:
  StyleFileTest() { style.SetSettings(&settings); }

  void Read(const std::string& text) { style.ReadText(text.data(), text.size(), BoxMessages()); }
  // Reads header + body and expects the thrown message.
  CString ReadFailure(const std::string& text) {
    try {
      Read(text);
    } catch (const CString& message) {
      return message;
    }
    ADD_FAILURE() << "nothing thrown for: " << text;
    return CString();
  }
  std::vector<CString> BoxTexts() const {
    std::vector<CString> texts;
    for (const RecordedBox& box : host.Boxes()) texts.push_back(box.text);
    return texts;
  }
  // The record's content as the writer sees it.
  static CString TextOf(const CatalogSettings& record) {
    CatalogSettings copy = record;
    CGxStyleFile writer;
    writer.SetSettings(&copy);
    return writer.FormatText();
  }

  CHeadlessHost host;
  CatalogSettings settings;
  CGxStyleFile style;
};

TEST_F(StyleFileTest, DefaultRecordIsWrittenByteForByte) {
  settings.saveDirectory = "/home/u/Documents/Glimmerdex/";
  ScratchDir dir;
  style.SaveTo(dir.File("a.gxs"));
  const auto bytes = ReadBytes(dir.Path() + "/a.gxs");
  // Compared as whole strings, so a missing CR, a changed order of keys or extra bytes at the end
  // would fail the test.
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), std::string(CString(kDefaultStyle).Str()));
}

TEST_F(StyleFileTest, SaveThenLoadGivesBackTheRecord) {
  const CatalogSettings original = DistinctRecord();
  settings = original;
  ScratchDir dir;
  style.SaveTo(dir.File("round.gxs"));
  // The edit control's CR LF became LF in the record itself.
  EXPECT_EQ(settings.headText, CString("<META A>\n  <META B>"));

  CatalogSettings loaded;
  CGxStyleFile reader;
  reader.SetSettings(&loaded);
  reader.LoadFrom(dir.File("round.gxs"), BoxMessages());
  EXPECT_TRUE(host.Boxes().empty());
  // Line breaks come back as CR LF, with one after the last line.
  EXPECT_EQ(loaded.headText, CString("<META A>\r\n  <META B>\r\n"));
  loaded.headText = original.headText;
  EXPECT_EQ(TextOf(loaded), TextOf(original));
}

// The orientation and colour choices came after the format: each key is
// written only when it differs from the earlier behaviour (orientation
// off, colours by profile on), at the end of its section, so that a file
// of the other choices stays as it was.
TEST_F(StyleFileTest, LaterChoicesAreWrittenOnlyWhenTheyDifferFromTheEarlierBehaviour) {
  settings.saveDirectory = "/home/u/Documents/Glimmerdex/";
  ASSERT_EQ(settings.autoOrient, 0);
  ASSERT_EQ(settings.colourProfile, 1);
  EXPECT_EQ(style.FormatText().Str(), CString(kDefaultStyle).Str());
  const struct {
    int CatalogSettings::*member;
    int value;
    const char* line;
  } cases[] = {
      {&CatalogSettings::autoOrient, 1, "画像の向きに合わせる=1\r\n"},
      {&CatalogSettings::colourProfile, 0, "色プロファイルに合わせる=0\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    CatalogSettings changed = settings;
    changed.*c.member = c.value;
    CGxStyleFile writer;
    writer.SetSettings(&changed);
    std::string expected = CString(kDefaultStyle).Str();
    const std::string quality = CString("圧縮率=90\r\n").Str();
    expected.insert(expected.find(quality) + quality.size(), CString(c.line).Str());
    EXPECT_EQ(writer.FormatText().Str(), expected);

    CatalogSettings loaded;
    CGxStyleFile reader;
    reader.SetSettings(&loaded);
    reader.ReadText(expected.data(), expected.size(), BoxMessages());
    EXPECT_EQ(loaded.*c.member, c.value);
  }
  EXPECT_TRUE(host.Boxes().empty());
}

// The title captions, the albums and the date order came later too: each
// key is written only away from its default, after the keys of its section.
TEST_F(StyleFileTest, CaptionAlbumAndOrderKeysAreWrittenOnlyWhenChosen) {
  settings.saveDirectory = "/home/u/Documents/Glimmerdex/";
  settings.captionSource = 1;
  settings.albums = 1;
  settings.sortOrder = 1;
  std::string expected = CString(kDefaultStyle).Str();
  auto insertAfterLineOf = [&](const char* key, const char* line) {
    const size_t at = expected.find(CString(key).Str());
    ASSERT_NE(at, std::string::npos) << key;
    expected.insert(expected.find("\r\n", at) + 2, CString(line).Str());
  };
  insertAfterLineOf("デザインタイプ=", "キャプション=1\r\nアルバム=1\r\n");
  insertAfterLineOf("HTMLファイルタイトル=", "並び順=1\r\n");
  EXPECT_EQ(style.FormatText().Str(), expected);

  CatalogSettings loaded;
  CGxStyleFile reader;
  reader.SetSettings(&loaded);
  reader.ReadText(expected.data(), expected.size(), BoxMessages());
  EXPECT_EQ(loaded.captionSource, 1);
  EXPECT_EQ(loaded.albums, 1);
  EXPECT_EQ(loaded.sortOrder, 1);
  EXPECT_TRUE(host.Boxes().empty());
}

TEST_F(StyleFileTest, SaveReplacesAnEarlierFileAndRefusesAMissingFolder) {
  ScratchDir dir;
  WriteBytes(dir.Path() + "/old.gxs", {'o', 'l', 'd'});
  style.SaveTo(dir.File("old.gxs"));
  // The three old bytes are gone and the file is as long as the formatted text; the content itself
  // is compared in the test of the default record.
  EXPECT_EQ(ReadBytes(dir.Path() + "/old.gxs").size(), std::string(TextOf(settings).Str()).size());

  // The folder "no" does not exist, and SaveTo does not make it: the failure is thrown with the
  // path in front of the text.
  const CString missing = dir.File("no/such.gxs");
  try {
    style.SaveTo(missing);
    FAIL() << "no failure";
  } catch (const CString& message) {
    EXPECT_EQ(message, missing + "ファイルを作成できませんでした。");
  }
}

TEST_F(StyleFileTest, LinesLongerThanTheFormatHoldsAreRefusedBeforeWriting) {
  ScratchDir dir;
  WriteBytes(dir.Path() + "/keep.gxs", {'k'});
  // "タイトル=" is 9 bytes: 2038 more make the longest line that fits.
  settings.pageTitle = CString('x', 2038);
  EXPECT_NO_THROW(style.FormatText());
  // One byte more gives 9 + 2039 = 2048, over the limit of 2047. The line end is not counted.
  settings.pageTitle += "x";
  try {
    style.SaveTo(dir.File("keep.gxs"));
    FAIL() << "no refusal";
  } catch (const CString& message) {
    EXPECT_EQ(message, CString("タイトル の行が2047バイトを超えるため、スタイルファイルに保存できません。"));
  }
  // The earlier file still has its one byte, so the refusal must come before the file is opened
  // for writing; opening first would have emptied it.
  EXPECT_EQ(ReadBytes(dir.Path() + "/keep.gxs"), (std::vector<unsigned char>{'k'}));

  // The title is emptied so that the next refusal can come only from the head text. There the
  // limit holds for each line: "ok" passes, and the 2048 bytes after it are one too many. Head
  // lines have no key, so the message names the section.
  settings.pageTitle.Empty();
  settings.headText = CString("ok\n") + CString('h', 2048);
  try {
    style.FormatText();
    FAIL() << "no refusal";
  } catch (const CString& message) {
    EXPECT_EQ(message, CString("[HEAD] の行が2047バイトを超えるため、スタイルファイルに保存できません。"));
  }
}

// The file stays Shift-JIS: a path with a character Shift-JIS cannot hold
// (carried marked since the folder was chosen) is refused, naming it, and
// nothing is written.
TEST_F(StyleFileTest, PathsShiftJisCannotHoldAreRefusedNamingThem) {
  ScratchDir dir;
  WriteBytes(dir.Path() + "/keep.gxs", {'k'});
  for (const char* native : {"/home/u/caf\xC3\xA9/", "/home/u/x\xE9/"}) {
    settings.saveDirectory = FromNativeName(native);
    try {
      style.SaveTo(dir.File("keep.gxs"));
      ADD_FAILURE() << "no refusal";
    } catch (const CString& message) {
      EXPECT_EQ(message, "保存ディレクトリ=" + settings.saveDirectory +
                             " は Shift-JIS で表せない文字を含むため、スタイルファイルに保存できません。");
    }
  }
  EXPECT_EQ(ReadBytes(dir.Path() + "/keep.gxs"), (std::vector<unsigned char>{'k'}));
  // Nor is such a text read from a file: it would be one the writer
  // refuses.
  settings.saveDirectory = "/kept/";
  const CString marked = "保存ディレクトリ=" + FromNativeName("/home/u/caf\xC3\xA9/");
  Read(CString(std::string(kHeader) + "[File]\r\n" + marked.Str() + "\r\n[HEAD]\r\nok\r\n\xFF" "E9;\r\n[/HEAD]\r\n").Str());
  EXPECT_EQ(BoxTexts(), (std::vector<CString>{
                            marked + " という行には Shift-JIS にないバイト 0xFF があり処理できないので、無視します。",
                            "\xFF" "E9; という行には Shift-JIS にないバイト 0xFF があり処理できないので、無視します。"}));
  EXPECT_EQ(settings.saveDirectory, CString("/kept/"));
  EXPECT_EQ(settings.headText, CString("ok\r\n"));
  EXPECT_NO_THROW(style.FormatText());
}

TEST_F(StyleFileTest, LoadOfAMissingFileIsRefused) {
  ScratchDir dir;
  const CString path = dir.File("none.gxs");
  style.SetSettings(&settings);
  try {
    style.LoadFrom(path, BoxMessages());
    FAIL() << "no failure";
  } catch (const CString& message) {
    EXPECT_EQ(message, path + "ファイルを開けませんでした。");
  }
}

TEST_F(StyleFileTest, HeaderAndVersionAreChecked) {
  // The header and the word Version are compared without case and without the blanks around them.
  // The version counts by the number it starts with: "0.920 beta" passes as 0.92, 0.919999 is just
  // too old, and "abc" gives no number and is refused. "nan" is refused too, although it compares
  // false with any number, so a plain test for less than 0.92 would let it through.
  const struct {
    const char* text;
    const char* message;  // null: accepted
  } cases[] = {
      {"", "Glimmerdex Style File ではありません。"},
      {"Other File\r\nVersion=0.92\r\n", "Glimmerdex Style File ではありません。"},
      {"glimmerdex style file\r\nversion=0.92\r\n", nullptr},
      {"  \r\n Glimmerdex Style File \r\n Version = 1.0\r\n", nullptr},
      {"Glimmerdex Style File\r\nVersion=.95\r\n", nullptr},
      {"Glimmerdex Style File\r\nVersion=0.91\r\n", "スタイルファイルのバージョンは0.92より古く、互換性はありません。"},
      {"Glimmerdex Style File\r\nVersion=0.9\r\n", "スタイルファイルのバージョンは0.92より古く、互換性はありません。"},
      {"Glimmerdex Style File\r\nVersion=0.920 beta\r\n", nullptr},
      {"Glimmerdex Style File\r\nVersion=0.919999\r\n", "スタイルファイルのバージョンは0.92より古く、互換性はありません。"},
      {"Glimmerdex Style File\r\nVersion=abc\r\n", "スタイルファイルのバージョンは0.92より古く、互換性はありません。"},
      {"Glimmerdex Style File\r\nVersion=nan\r\n", "スタイルファイルのバージョンは0.92より古く、互換性はありません。"},
      {"Glimmerdex Style File\r\nVersion=-1\r\n", "スタイルファイルのバージョンは0.92より古く、互換性はありません。"},
      {"Glimmerdex Style File\r\nRelease=0.92\r\n", "スタイルファイルから、バージョンが読みとれませんでした"},
      {"Glimmerdex Style File\r\n", "スタイルファイルから、バージョンが読みとれませんでした"},
  };
  for (const auto& c : cases) {
    // The style file keeps a pointer to this record, so it is tied anew in each round, before the
    // read.
    CatalogSettings record;
    style.SetSettings(&record);
    const std::string text = CString(c.text).Str();
    if (!c.message) {
      EXPECT_NO_THROW(Read(text)) << c.text;
    } else {
      EXPECT_EQ(ReadFailure(text), CString(c.message)) << c.text;
    }
  }
}

TEST_F(StyleFileTest, FilesThatEndEarlyChangeNothingAndShowNothing) {
  // Text of blanks alone is taken quietly, while the fully empty text of the test above is
  // refused. In the last case the colour is complete, but a line without its line end is not used.
  const char* cases[] = {
      " \r\n\t \n",                                      // blanks only
      "Glimmerdex Style File\r\nVersion=0.92\r\n",       // ends after the version line
      "Glimmerdex Style File\r\nVersion=0.92\r\n[BODY",  // ends inside a section name
      "Glimmerdex Style File\r\nVersion=0.92\r\n[BODY]\r\n文字色=#FFFFFF",  // last line without its end
  };
  const CString before = TextOf(settings);
  for (const char* text : cases) {
    Read(CString(text).Str());
    EXPECT_EQ(TextOf(settings), before) << text;
  }
  EXPECT_TRUE(host.Boxes().empty());
}

TEST_F(StyleFileTest, ValuesAreCutFromTheirBlanksAndSectionsDecideTheMember) {
  // 位置 and 背景色 each occur in more than one section, so the current section has to choose the
  // member. The values 2 and 0 both differ from the default 1, which shows that each line reached
  // its own member. Section names may differ in case and have blanks inside the brackets.
  Read(CString(std::string(kHeader) +
               "[ body ]\r\n"
               "  文字色  =   #FFFFFF  \t\r\n"
               "背景画像=a=b.png\r\n"
               "[Pager]\r\n"
               "位置=2\r\n"
               "[table]\r\n"
               "位置=0\r\n"
               "背景色=#C0C0C0\r\n"
               "[TITLE]\r\n"
               "タイトル=\r\n")
           .Str());
  EXPECT_EQ(settings.textColor, CString("#FFFFFF"));
  EXPECT_EQ(settings.backgroundImage, CString("a=b.png"));
  EXPECT_EQ(settings.pagerAlign, 2);
  EXPECT_EQ(settings.tableAlign, 0);
  EXPECT_EQ(settings.tableBackgroundColor, CString("#C0C0C0"));
  EXPECT_TRUE(settings.backgroundColor.IsEmpty());
  EXPECT_TRUE(host.Boxes().empty());
}

TEST_F(StyleFileTest, NumbersAreTakenFromTheStartOfTheValue) {
  const struct {
    const char* value;
    unsigned int number;
  } cases[] = {
      {"12", 12}, {"+7", 7}, {"42px", 42}, {"abc", 0}, {"", 0}, {"4294967295", 4294967295u},
  };
  for (const auto& c : cases) {
    Read(std::string(kHeader) + CString("[TABLE]\r\n外枠の太さ=").Str() + c.value + "\r\n");
    EXPECT_EQ(settings.tableBorder, c.number) << c.value;
  }
}

// A number outside the range its setting takes, or a code outside its
// choices, ends the reading with a message that says where it stands; what
// was read before it stays, nothing after it is read.
TEST_F(StyleFileTest, ValuesOutsideTheirRangeAreRefusedWithTheirPlace) {
  const struct {
    const char* section;
    const char* line;
    const char* range;
  } cases[] = {
      {"Magnify", "1ページ当たりの数横=5000", "1 - 999"},
      {"Magnify", "1ページ当たりの数縦=0", "1 - 999"},
      {"Magnify", "縮小画像幅=10000", "1 - 9999"},
      {"Magnify", "圧縮率=101", "1 - 100"},
      {"Magnify", "フォーマット=-1", "0 - 2"},
      {"Magnify", "画像の向きに合わせる=2", "0 - 1"},
      {"Pager", "画像枠の太さ=1000", "0 - 999"},
      {"Pager", "種類=3", "0 - 2"},
      {"Design", "デザインタイプ=7", "0 - 2"},
      {"TABLE", "外枠の太さ=-3", "0 - 4294967295"},
      {"TABLE", "内枠の太さ=99999999999999999999999", "0 - 4294967295"},
      {"TABLE", "追加する文字列：ファイル名=2", "0 - 1"},
      {"File", "元ファイルもコピー=5", "0 - 1"},
      {"TITLE", "タイトルの位置=3", "0 - 2"},
  };
  ScratchDir dir;
  const CString path = dir.File("range.gxs");
  for (const auto& c : cases) {
    CatalogSettings record;
    style.SetSettings(&record);
    const std::string text = CString(std::string(kHeader) + "[TITLE]\r\nタイトル=before\r\n[" + c.section +
                                     "]\r\n" + c.line + "\r\n[File]\r\nHTMLファイルタイトル=after\r\n")
                                 .Str();
    const std::vector<unsigned char> bytes(text.begin(), text.end());
    WriteBytes(dir.Path() + "/range.gxs", bytes);
    try {
      style.LoadFrom(path, BoxMessages());
      ADD_FAILURE() << "accepted: " << c.line;
    } catch (const CString& message) {
      EXPECT_EQ(message, path + " の 6 行目の " + c.line + " は範囲 " + c.range + " の外なので、読み込みをやめました。");
    }
    EXPECT_EQ(record.pageTitle, CString("before")) << c.line;
    EXPECT_EQ(record.htmlFileTitle, CString("index")) << c.line;
  }
  EXPECT_TRUE(host.Boxes().empty());

  // Each end of a range is in it.
  style.SetSettings(&settings);
  Read(CString(std::string(kHeader) + "[Magnify]\r\n1ページ当たりの数横=999\r\n1ページ当たりの数縦=1\r\n圧縮率=100\r\n"
                                      "[Design]\r\nデザインタイプ=2\r\n")
           .Str());
  EXPECT_EQ(settings.columnsPerPage, 999u);
  EXPECT_EQ(settings.rowsPerPage, 1u);
  EXPECT_EQ(settings.quality, 100u);
  EXPECT_EQ(settings.designType, 2);
}

TEST_F(StyleFileTest, UnusableLinesAreShownAndSkipped) {
  Read(CString(std::string(kHeader) +
               "[Colors]\r\n"
               "文字色=red\r\n"
               "[BODY]\r\n"
               "just some words \r\n"
               "色=blue\r\n"
               "Version=1\r\n"
               "リンク色=green\r\n"
               "[Design]\r\n"
               "位置=2\r\n"
               "[TITLE]\r\n")
           .Str());
  // Five boxes for six unusable lines: the colour under the unknown section is dropped without a
  // box of its own, as its section was already named. 位置 is known elsewhere, but not in [Design].
  EXPECT_EQ(BoxTexts(), (std::vector<CString>{
                            "知らないタグ Colors を見つけました",
                            "just some words という行には = がなく処理できないので、無視します。",
                            "知らない項目 色 です無視します。",
                            "知らない項目 Version です無視します。",
                            "知らない項目 位置 です無視します。",
                        }));
  EXPECT_TRUE(settings.textColor.IsEmpty());
  // The good line after three bad ones is still read.
  EXPECT_EQ(settings.linkColor, CString("green"));
  EXPECT_EQ(settings.pagerAlign, 1);
  EXPECT_EQ(settings.tableAlign, 1);
  // The boxes offer only OK, so no answer can change how the reader goes on.
  for (const RecordedBox& box : host.Boxes()) EXPECT_EQ(box.flags, MB_OK);
}

// The notices go to the reader's sink alone, each as its line is read:
// those before a refusal that ends the reading are there, and no box.
TEST_F(StyleFileTest, NoticesGoToTheReadersSinkAsTheyCome) {
  CKeptMessages notices;
  const std::string text = std::string(kHeader) + "[Colors]\r\n[Magnify]\r\nno equals\r\n1ページ当たりの数横=5000\r\n";
  EXPECT_THROW(style.ReadText(text.data(), text.size(), notices), CString);
  ASSERT_EQ(notices.Messages().size(), 2u);
  EXPECT_EQ(notices.Messages()[0].text, "知らないタグ Colors を見つけました");
  EXPECT_EQ(notices.Messages()[1].text, "no equals という行には = がなく処理できないので、無視します。");
  for (const RunMessage& notice : notices.Messages()) EXPECT_TRUE(notice.caption.IsEmpty());
  EXPECT_TRUE(host.Boxes().empty());
}

TEST_F(StyleFileTest, KeysAreComparedWithCase) {
  Read(CString(std::string(kHeader) + "[File]\r\nhtmlファイルタイトル=x\r\n").Str());
  // Unlike section names and the header, a key in other case is unknown, and the title keeps its
  // default.
  EXPECT_EQ(settings.htmlFileTitle, CString("index"));
  EXPECT_EQ(BoxTexts(), (std::vector<CString>{"知らない項目 htmlファイルタイトル です無視します。"}));
}

TEST_F(StyleFileTest, HeadTextIsReadUpToItsEndLine) {
  Read(std::string(kHeader) + "[HEAD]\r\n\r\n  <META A>\r\n <META B> \n[/HEAD] \r\n[/HEAD]\r\n[TITLE]\r\nタイトル=T\r\n\r\n");
  // The blank line and the blanks before the first text are dropped, and the lone LF is stored as
  // CR LF. "[/HEAD] " with a blank behind it does not end the section; it becomes part of the
  // text, and only the exact line does.
  EXPECT_EQ(settings.headText, CString("<META A>\r\n <META B> \r\n[/HEAD] \r\n"));
  EXPECT_EQ(settings.pageTitle, CString("T"));

  // Without its end line the head text read so far is kept, and nothing
  // after it is read.
  Read(std::string(kHeader) + "[HEAD]\r\n<META C>\r\n");
  // The second read replaces the head text of the first instead of adding to it.
  EXPECT_EQ(settings.headText, CString("<META C>\r\n"));
  EXPECT_TRUE(host.Boxes().empty());
}

TEST_F(StyleFileTest, OverlongLinesAreCutAtTheLimitAndShown) {
  // "タイトル=" is 9 bytes; a line of exactly 2047 bytes plus CR LF fits.
  const std::string key = CString("タイトル=").Str();
  // 2047 - 9 = 2038 bytes of value, the same limit the writer keeps.
  const std::string fits(2047 - key.size(), 'a');
  Read(std::string(kHeader) + "[TITLE]\r\n" + key + fits  + "\r\n");
  EXPECT_EQ(settings.pageTitle.GetLength(), 2038);
  EXPECT_TRUE(host.Boxes().empty());

  // One byte more is cut, and what follows on that line is not taken for a
  // line of its own.
  const std::string table = CString("位置=0").Str();
  Read(std::string(kHeader) + "[TITLE]\r\n" + key + fits + "b" + table  + "\r\n");
  EXPECT_EQ(settings.pageTitle, CString(fits.c_str()));
  // Had the cut-off rest been read as a line, it would have set the alignment to 0 or shown a
  // second box.
  EXPECT_EQ(settings.titleAlign, 1);
  ASSERT_EQ(host.Boxes().size(), 1u);
  EXPECT_EQ(host.Boxes()[0].text,
            CString((key + fits).c_str()) + " という行は2047バイトを超えているので、それより後ろを切り捨てました。");

  // A cut never leaves half a double-byte character.
  const std::string kanji = CString("表").Str();
  // The key and 2037 letters make 2046 bytes, so the limit falls between the two bytes of the
  // kanji. Both are dropped, and the value ends with the last letter.
  Read(std::string(kHeader) + "[TITLE]\r\n" + key + std::string(fits.size() - 1, 'a') + kanji  + "\r\n");
  EXPECT_EQ(settings.pageTitle, CString(std::string(fits.size() - 1, 'a')));
}

// The fuzzer's seeds and kept cases: whatever the reader takes from them
// writes back and reads again to the same record (the head text gains a
// line end by design).
TEST_F(StyleFileTest, FuzzFilesReadBackToTheSameRecord) {
  const std::filesystem::path fuzz = std::filesystem::path(GX_SOURCE_DIR) / "fuzz";
  int files = 0;
  for (const char* folder : {"seeds/style", "regressions/fuzz_style"}) {
    if (!std::filesystem::is_directory(fuzz / folder)) continue;
    for (const auto& item : std::filesystem::directory_iterator(fuzz / folder)) {
      const auto bytes = ReadBytes(item.path().string());
      CatalogSettings first;
      style.SetSettings(&first);
      try {
        style.ReadText(reinterpret_cast<const char*>(bytes.data()), bytes.size(), BoxMessages());
      } catch (const CString&) {
        continue;
      }
      ++files;
      const CString text = style.FormatText();
      host.ClearBoxes();
      CatalogSettings again;
      style.SetSettings(&again);
      style.ReadText(text.GetString(), static_cast<size_t>(text.GetLength()), BoxMessages());
      EXPECT_TRUE(host.Boxes().empty()) << item.path();
      again.headText = first.headText;
      EXPECT_EQ(TextOf(again), text) << item.path();
    }
  }
  EXPECT_GT(files, 0) << "no style files under " << fuzz;
}
}  // namespace
