/*
 * Builds three constant tables, one for the catalog record and one for each batch record, that tie
 * a pointer to a record's member to its kind, range, spellings, style-file key and command-line
 * option. Each builder lists its rows first; the catalog and reduce builders then add pairs,
 * options that set two numbers and a mode at once. A public accessor keeps each finished table in
 * a function-local static, so the builder runs on first use and later callers read the same
 * object. The two batch tables start from one shared set of rows, so a change there reaches both.
 */
#include "glimmerdex/engine/SettingsSchema.h"

#include <climits>

#include "glimmerdex/engine/BatchSettings.h"
#include "glimmerdex/engine/CatalogSettings.h"
#include "glimmerdex/locale/Translation.h"

namespace {
using K = SettingKind;
using T = ThumbnailEffect;
using C = CatalogSettings;

// Row limits are long long, so the largest unsigned int (4294967295 where that type has 32 bits)
// fits without wrapping. Use this limit for unsigned int members only: SetNumber casts the
// accepted value to the member's type, and an int could not hold the upper half of this range.
constexpr long long kAnyUnsigned = UINT_MAX;
// A word's place in the list, counted from the row's min, is its code: with min 0, left is 0,
// centre is 1 and right is 2. The pager, table and title rows share the list, so a reordering
// changes the code behind each word in all three, and a fourth word needs max raised from 2 to 3
// in each of those rows.
const std::vector<const char*> kAlignments = {"left", "centre", "right"};
// Three entries for the codes 0 to 2: bmp is 0, png is 1, and both jpeg and jpg give 2. The two
// JPEG spellings must stay in one string; as separate entries, jpg would take code 3, which is
// past the rows' max. The catalog's thumbnails and both batch records use these codes.
const std::vector<const char*> kFormats = {"bmp", "png", "jpeg|jpg"};
// Code 0 puts the text at the start of a name and 1 at its end. The catalog's addedTextAtEnd and
// the batch records' affixPosition share the list, so the two words mean the same in each command.
const std::vector<const char*> kStartOrEnd = {"start", "end"};

// The catalog record in the order its style file writes it. The keys are
// the Shift-JIS bytes of the texts beside them.
SettingsSchema<C> MakeCatalogSchema() {
  // Rows and pairs point at members of the record, not at each other's positions, so a row can be
  // moved without touching the pairs. Both members of a pair still need a row in this schema,
  // because the row holds the range that the number is checked against and RowOf throws for a
  // member it can't find.
  SettingsSchema<C> schema;
  // A key is unique only within its section: backgroundColor and tableBackgroundColor have the
  // same key bytes under BODY and TABLE, as pagerAlign and tableAlign do under Pager and TABLE.
  // Key letters and digits that are plain ASCII are escaped too, since a hex escape takes in every
  // hex digit that follows it. Designated initialisers must follow the order of SettingRow's
  // fields, so option comes after key and thumbnails comes last. A numeric row left without a max
  // would have the range 0 to 0. A setting that alters the thumbnails needs its thumbnails field
  // set, as the default is None.
  schema.rows = {
      {.name = "textColor", .member = &C::textColor, .kind = K::Text,
       .section = "BODY", .key = "\x95\xb6\x8e\x9a\x90\x46"},  // 文字色
      {.name = "linkColor", .member = &C::linkColor, .kind = K::Text,
       .section = "BODY", .key = "\x83\x8a\x83\x93\x83\x4e\x90\x46"},  // リンク色
      {.name = "visitedLinkColor", .member = &C::visitedLinkColor, .kind = K::Text,
       .section = "BODY", .key = "\x8e\x51\x8f\xc6\x8d\xcf\x82\xdd\x83\x8a\x83\x93\x83\x4e\x90\x46"},  // 参照済みリンク色
      {.name = "activeLinkColor", .member = &C::activeLinkColor, .kind = K::Text,
       .section = "BODY",  // クリック時リンク色
       .key = "\x83\x4e\x83\x8a\x83\x62\x83\x4e\x8e\x9e\x83\x8a\x83\x93\x83\x4e\x90\x46"},
      {.name = "backgroundColor", .member = &C::backgroundColor, .kind = K::Text,
       .section = "BODY", .key = "\x94\x77\x8c\x69\x90\x46"},  // 背景色
      {.name = "backgroundImage", .member = &C::backgroundImage, .kind = K::Text,
       .section = "BODY", .key = "\x94\x77\x8c\x69\x89\xe6\x91\x9c"},  // 背景画像
      {.name = "pagerKind", .member = &C::pagerKind, .kind = K::Choice, .min = 0, .max = 2,
       .choices = {"text", "images", "numbers"},
       .section = "Pager", .key = "\x8e\xed\x97\xde",  // 種類
       .option = "--pager", .help = TrLater("Pager between the pages")},
      {.name = "pagerAlign", .member = &C::pagerAlign, .kind = K::Choice, .min = 0, .max = 2, .choices = kAlignments,
       .section = "Pager", .key = "\x88\xca\x92\x75"},  // 位置
      {.name = "pagerImageBorder", .member = &C::pagerImageBorder, .kind = K::Number, .min = 0, .max = 999,
       .section = "Pager", .key = "\x89\xe6\x91\x9c\x98\x67\x82\xcc\x91\xbe\x82\xb3"},  // 画像枠の太さ
      {.name = "pagerBelow", .member = &C::pagerBelow, .kind = K::Choice, .min = 0, .max = 1,
       .choices = {"above", "below"},
       .section = "Pager", .key = "\x89\xe6\x91\x9c\x82\xcc\x8f\xe3\x89\xba"},  // 画像の上下
      {.name = "firstLinked", .member = &C::firstLinked, .kind = K::Text,
       .section = "Pager",  // 最初のページ（リンクあり）
       .key = "\x8d\xc5\x8f\x89\x82\xcc\x83\x79\x81\x5b\x83\x57\x81\x69\x83\x8a\x83\x93\x83\x4e\x82\xa0\x82\xe8\x81\x6a"},
      {.name = "firstUnlinked", .member = &C::firstUnlinked, .kind = K::Text,
       .section = "Pager",  // 最初のページ（リンクなし）
       .key = "\x8d\xc5\x8f\x89\x82\xcc\x83\x79\x81\x5b\x83\x57\x81\x69\x83\x8a\x83\x93\x83\x4e\x82\xc8\x82\xb5\x81\x6a"},
      {.name = "nextLinked", .member = &C::nextLinked, .kind = K::Text,
       .section = "Pager",  // 次のページ（リンクあり）
       .key = "\x8e\x9f\x82\xcc\x83\x79\x81\x5b\x83\x57\x81\x69\x83\x8a\x83\x93\x83\x4e\x82\xa0\x82\xe8\x81\x6a"},
      {.name = "nextUnlinked", .member = &C::nextUnlinked, .kind = K::Text,
       .section = "Pager",  // 次のページ（リンクなし）
       .key = "\x8e\x9f\x82\xcc\x83\x79\x81\x5b\x83\x57\x81\x69\x83\x8a\x83\x93\x83\x4e\x82\xc8\x82\xb5\x81\x6a"},
      {.name = "prevLinked", .member = &C::prevLinked, .kind = K::Text,
       .section = "Pager",  // 前のページ（リンクあり）
       .key = "\x91\x4f\x82\xcc\x83\x79\x81\x5b\x83\x57\x81\x69\x83\x8a\x83\x93\x83\x4e\x82\xa0\x82\xe8\x81\x6a"},
      {.name = "prevUnlinked", .member = &C::prevUnlinked, .kind = K::Text,
       .section = "Pager",  // 前のページ（リンクなし）
       .key = "\x91\x4f\x82\xcc\x83\x79\x81\x5b\x83\x57\x81\x69\x83\x8a\x83\x93\x83\x4e\x82\xc8\x82\xb5\x81\x6a"},
      {.name = "designType", .member = &C::designType, .kind = K::Choice, .min = 0, .max = 2,
       .choices = {"simple", "table", "modern"},
       .section = "Design", .key = "\x83\x66\x83\x55\x83\x43\x83\x93\x83\x5e\x83\x43\x83\x76",  // デザインタイプ
       .option = "--design",
       .help = TrLater("Page design: table, simple (HTML 3.2, Shift-JIS) or modern (HTML5, UTF-8, viewer pages)")},
      {.name = "captionSource", .member = &C::captionSource, .kind = K::Choice, .min = 0, .max = 1,
       .choices = {"name", "title"},
       .section = "Design", .key = "\x83\x4c\x83\x83\x83\x76\x83\x56\x83\x87\x83\x93",  // キャプション
       .writtenOnlyWhenChanged = true, .option = "--caption",
       .help = TrLater("Modern design: each picture's caption is its file name, or its title: the first line of the "
                       "UTF-8 text file beside it named after it (photo.jpg.txt), else the photo's XMP or IPTC title, "
                       "else its description, else the file name")},
      {.name = "albums", .member = &C::albums, .kind = K::Flag, .min = 0, .max = 1,
       .section = "Design", .key = "\x83\x41\x83\x8b\x83\x6f\x83\x80",  // アルバム
       .writtenOnlyWhenChanged = true, .option = "--albums",
       .help = TrLater("Modern design: each folder of the list is an album with pages of its own, under a top page "
                       "of albums with a cover each; an album.txt file in a folder gives its title, description "
                       "and cover")},
      {.name = "viewSize", .member = &C::viewSize, .kind = K::Number, .min = 0, .max = 16384,
       .section = "Design", .key = "\x89\x7b\x97\x97\x97\x70\x89\xe6\x91\x9c\x82\xcc\x92\xb7\x95\xd3",  // 閲覧用画像の長辺
       .writtenOnlyWhenChanged = true, .option = "--view-size", .valueName = "N",
       .help = TrLater("Modern design: the long side in pixels of the web-sized copy each viewer shows of a larger "
                       "picture (with one of twice that where the picture has the pixels); 0 shows the picture itself")},
      {.name = "tableBorder", .member = &C::tableBorder, .kind = K::Number, .min = 0, .max = kAnyUnsigned,
       .section = "TABLE", .key = "\x8a\x4f\x98\x67\x82\xcc\x91\xbe\x82\xb3"},  // 外枠の太さ
      {.name = "tableCellSpacing", .member = &C::tableCellSpacing, .kind = K::Number, .min = 0, .max = kAnyUnsigned,
       .section = "TABLE", .key = "\x93\xe0\x98\x67\x82\xcc\x91\xbe\x82\xb3"},  // 内枠の太さ
      {.name = "tableCellPadding", .member = &C::tableCellPadding, .kind = K::Number, .min = 0, .max = kAnyUnsigned,
       .section = "TABLE", .key = "\x83\x5a\x83\x8b\x82\xcc\x97\x5d\x94\x92"},  // セルの余白
      {.name = "tableAlign", .member = &C::tableAlign, .kind = K::Choice, .min = 0, .max = 2, .choices = kAlignments,
       .section = "TABLE", .key = "\x88\xca\x92\x75"},  // 位置
      {.name = "tableBackgroundColor", .member = &C::tableBackgroundColor, .kind = K::Text,
       .section = "TABLE", .key = "\x94\x77\x8c\x69\x90\x46"},  // 背景色
      {.name = "captionFileName", .member = &C::captionFileName, .kind = K::Flag, .min = 0, .max = 1,
       .section = "TABLE",  // 追加する文字列：ファイル名
       .key = "\x92\xc7\x89\xc1\x82\xb7\x82\xe9\x95\xb6\x8e\x9a\x97\xf1\x81\x46\x83\x74\x83\x40\x83\x43\x83\x8b\x96\xbc"},
      {.name = "captionImageSize", .member = &C::captionImageSize, .kind = K::Flag, .min = 0, .max = 1,
       .section = "TABLE",  // 追加する文字列：画像サイズ
       .key = "\x92\xc7\x89\xc1\x82\xb7\x82\xe9\x95\xb6\x8e\x9a\x97\xf1\x81\x46\x89\xe6\x91\x9c\x83\x54\x83\x43\x83\x59"},
      {.name = "addedText", .member = &C::addedText, .kind = K::Text,
       .section = "File",  // ファイル名に追加する文字列
       .key = "\x83\x74\x83\x40\x83\x43\x83\x8b\x96\xbc\x82\xc9\x92\xc7\x89\xc1\x82\xb7\x82\xe9\x95\xb6\x8e\x9a\x97\xf1",
       .option = "--added-text", .help = TrLater("Text added to each thumbnail's name")},
      {.name = "addedTextAtEnd", .member = &C::addedTextAtEnd, .kind = K::Choice, .min = 0, .max = 1,
       .choices = kStartOrEnd,
       .section = "File",  // ファイル名に追加する文字列の位置
       .key = "\x83\x74\x83\x40\x83\x43\x83\x8b\x96\xbc\x82\xc9\x92\xc7\x89\xc1\x82\xb7\x82\xe9\x95\xb6\x8e\x9a\x97\xf1"
              "\x82\xcc\x88\xca\x92\x75",
       .option = "--added-text-at", .help = TrLater("Where the added text goes")},
      {.name = "copySource", .member = &C::copySource, .kind = K::Flag, .min = 0, .max = 1,
       .section = "File", .key = "\x8c\xb3\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xe0\x83\x52\x83\x73\x81\x5b",  // 元ファイルもコピー
       .option = "--copy-sources", .help = TrLater("Copy every picture into the save folder and link the copy"),
       .defaultWords = TrLater("no copies; each page links the picture where it lies")},
      // The command line's --delete-sources is an option of the run: a
      // style file's deletion is used only with it.
      {.name = "deleteSource", .member = &C::deleteSource, .kind = K::Flag, .min = 0, .max = 1,
       .section = "File", .key = "\x8c\xb3\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xf0\x8d\xed\x8f\x9c\x82\xb7\x82\xe9"},  // 元ファイルを削除する
      {.name = "saveDirectory", .member = &C::saveDirectory, .kind = K::Path,
       .section = "File", .key = "\x95\xdb\x91\xb6\x83\x66\x83\x42\x83\x8c\x83\x4e\x83\x67\x83\x8a",  // 保存ディレクトリ
       .option = "-o,--output", .valueName = "DIR", .help = TrLater("Save folder for pages, thumbnails and copies"),
       .defaultWords = TrLater("Glimmerdex/ in the XDG documents folder, such as ~/Documents/Glimmerdex/")},
      {.name = "htmlFileTitle", .member = &C::htmlFileTitle, .kind = K::Text,
       .section = "File", .key = "\x48\x54\x4d\x4c\x83\x74\x83\x40\x83\x43\x83\x8b\x83\x5e\x83\x43\x83\x67\x83\x8b",  // HTMLファイルタイトル
       .option = "--page-name", .valueName = "NAME", .help = TrLater("Base name of the pages")},
      {.name = "sortOrder", .member = &C::sortOrder, .kind = K::Choice, .min = 0, .max = 1, .choices = {"list", "date"},
       .section = "File", .key = "\x95\xc0\x82\xd1\x8f\x87",  // 並び順
       .writtenOnlyWhenChanged = true, .option = "--sort",
       .help = TrLater("Order of the pictures in the catalog: as listed, or by the date each photo was taken (EXIF or "
                       "XMP; then by name, pictures without a date last)")},
      {.name = "columnsPerPage", .member = &C::columnsPerPage, .kind = K::Number, .min = 1, .max = 999,
       .section = "Magnify", .key = "\x31\x83\x79\x81\x5b\x83\x57\x93\x96\x82\xbd\x82\xe8\x82\xcc\x90\x94\x89\xa1",  // 1ページ当たりの数横
       .option = "--columns", .help = TrLater("Thumbnails per row")},
      {.name = "rowsPerPage", .member = &C::rowsPerPage, .kind = K::Number, .min = 1, .max = 999,
       .section = "Magnify", .key = "\x31\x83\x79\x81\x5b\x83\x57\x93\x96\x82\xbd\x82\xe8\x82\xcc\x90\x94\x8f\x63",  // 1ページ当たりの数縦
       .option = "--rows", .help = TrLater("Rows per page")},
      {.name = "sizeMode", .member = &C::sizeMode, .kind = K::Choice, .min = 0, .max = 1, .choices = {"size", "ratio"},
       .section = "Magnify", .key = "\x8e\x77\x92\xe8\x95\xfb\x96\x40",  // 指定方法
       .thumbnails = T::MakerSetting},
      {.name = "thumbWidth", .member = &C::thumbWidth, .kind = K::Number, .min = 1, .max = 9999,
       .section = "Magnify", .key = "\x8f\x6b\x8f\xac\x89\xe6\x91\x9c\x95\x9d",  // 縮小画像幅
       .thumbnails = T::MakerSetting},
      {.name = "thumbHeight", .member = &C::thumbHeight, .kind = K::Number, .min = 1, .max = 9999,
       .section = "Magnify", .key = "\x8f\x6b\x8f\xac\x89\xe6\x91\x9c\x8d\x82",  // 縮小画像高
       .thumbnails = T::MakerSetting},
      {.name = "ratioNumerator", .member = &C::ratioNumerator, .kind = K::Number, .min = 1, .max = 9999,
       .section = "Magnify", .key = "\x8a\x84\x8d\x87\x95\xaa\x8e\x71",  // 割合分子
       .thumbnails = T::MakerSetting},
      {.name = "ratioDenominator", .member = &C::ratioDenominator, .kind = K::Number, .min = 1, .max = 9999,
       .section = "Magnify", .key = "\x8a\x84\x8d\x87\x95\xaa\x95\xea",  // 割合分母
       .thumbnails = T::MakerSetting},
      {.name = "keepAspect", .member = &C::keepAspect, .kind = K::Flag, .min = 0, .max = 1,
       .section = "Magnify", .key = "\x95\x9d\x8d\x82\x82\xb3\x82\xcc\x94\xe4\x97\xa6\x82\xf0\x95\xdb\x82\xc2",  // 幅高さの比率を保つ
       .option = "--keep-aspect", .help = TrLater("Keep the proportions in the box (--size)"),
       .thumbnails = T::MakerSetting},
      {.name = "thumbFormat", .member = &C::thumbFormat, .kind = K::Choice, .min = 0, .max = 2, .choices = kFormats,
       .section = "Magnify", .key = "\x83\x74\x83\x48\x81\x5b\x83\x7d\x83\x62\x83\x67",  // フォーマット
       .option = "--format", .help = TrLater("Thumbnail format"), .thumbnails = T::MakerSetting},
      {.name = "quality", .member = &C::quality, .kind = K::Number, .min = 1, .max = 100,
       .section = "Magnify", .key = "\x88\xb3\x8f\x6b\x97\xa6",  // 圧縮率
       .option = "--quality", .help = TrLater("JPEG quality"), .thumbnails = T::MakerSetting},
      {.name = "autoOrient", .member = &C::autoOrient, .kind = K::Flag, .min = 0, .max = 1,
       .section = "Magnify",  // 画像の向きに合わせる
       .key = "\x89\xe6\x91\x9c\x82\xcc\x8c\xfc\x82\xab\x82\xc9\x8d\x87\x82\xed\x82\xb9\x82\xe9",
       .writtenOnlyWhenChanged = true, .option = "--auto-orient",
       .help = TrLater("Turn each picture to the orientation its file stores (JPEG and WebP EXIF, TIFF, JPEG XL) "
                       "before its thumbnail is made"),
       .thumbnails = T::MakerSetting},
      {.name = "colourProfile", .member = &C::colourProfile, .kind = K::Flag, .min = 0, .max = 1,
       .section = "Magnify",  // 色プロファイルに合わせる
       .key = "\x90\x46\x83\x76\x83\x8d\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xc9\x8d\x87\x82\xed\x82\xb9\x82\xe9",
       .writtenOnlyWhenChanged = true, .option = "--colour-profile",
       .help = TrLater("Turn each thumbnail to sRGB by the colour profile its picture embeds (or its EXIF names); "
               "--no-colour-profile reduces the stored values as they are"),
       .thumbnails = T::MakerSetting},
      {.name = "pageTitle", .member = &C::pageTitle, .kind = K::Text,
       .section = "TITLE", .key = "\x83\x5e\x83\x43\x83\x67\x83\x8b",  // タイトル
       .option = "--title", .help = TrLater("Page title (text in the modern design, HTML as typed in the classic ones)")},
      {.name = "titleAlign", .member = &C::titleAlign, .kind = K::Choice, .min = 0, .max = 2, .choices = kAlignments,
       .section = "TITLE", .key = "\x83\x5e\x83\x43\x83\x67\x83\x8b\x82\xcc\x88\xca\x92\x75"},  // タイトルの位置
  };
  // Each pair also sets sizeMode, which has no option of its own. For example, --size 160x120
  // stores 160 in thumbWidth, 120 in thumbHeight and 0 in sizeMode, while --ratio 1/4 stores 1 and
  // 4 and sets sizeMode to 1. The two modeValue numbers must agree with the order of the sizeMode
  // row's choices, size and then ratio. The members' rows start at 1, so a zero side or a zero
  // denominator is out of range.
  schema.pairs = {
      {.option = "--size", .valueName = "WxH", .separator = 'x', .first = &C::thumbWidth, .second = &C::thumbHeight,
       .mode = &C::sizeMode, .modeValue = 0, .help = TrLater("Thumbnails fitted to a box of WxH pixels instead of the ratio")},
      {.option = "--ratio", .valueName = "N/D", .separator = '/', .first = &C::ratioNumerator,
       .second = &C::ratioDenominator, .mode = &C::sizeMode, .modeValue = 1,
       .help = TrLater("Thumbnails reduced by the ratio N/D")},
  };
  // The rows hold pointers to string literals and to members, not text of their own. Those
  // literals last as long as the program, so the schema can be handed out by value without leaving
  // a pointer behind to anything local.
  return schema;
}

// The lower part of both batch dialogs, then format and quality.
template <class R>
std::vector<SettingRow<R>> BatchOutputRows() {
  // R must have members with all of these names and with types that SettingRow's Member can hold,
  // or the template does not compile for it. None of the rows has a section or key, so these
  // settings are not saved in a style file, and thumbnails stays None. A row describes one setting
  // by itself: that folder is needed unless sameFolder is set appears here only in the help text,
  // and a range check on either row can't enforce it. An option added here appears in both batch
  // commands, so its name must not clash with one that either builder adds.
  return {
      {.name = "folder", .member = &R::folder, .kind = K::Path, .option = "-o,--output", .valueName = "DIR",
       .help = TrLater("Folder for the results (needed unless --same-folder is given)")},
      {.name = "sameFolder", .member = &R::sameFolder, .kind = K::Flag, .min = 0, .max = 1, .option = "--same-folder",
       .help = TrLater("Put each result beside its source instead of into -o DIR")},
      {.name = "affix", .member = &R::affix, .kind = K::Text, .option = "--affix",
       .help = TrLater("Text added to each result's name")},
      {.name = "affixPosition", .member = &R::affixPosition, .kind = K::Choice, .min = 0, .max = 1,
       .choices = kStartOrEnd, .option = "--affix-at", .help = TrLater("Where the affix goes")},
      {.name = "keepTime", .member = &R::keepTime, .kind = K::Flag, .min = 0, .max = 1, .option = "--keep-time",
       .help = TrLater("Give each result its source's modification time")},
      {.name = "deleteSource", .member = &R::deleteSource, .kind = K::Flag, .min = 0, .max = 1,
       .option = "--delete-sources", .help = TrLater("Delete each source once its result is written")},
      {.name = "autoOrient", .member = &R::autoOrient, .kind = K::Flag, .min = 0, .max = 1, .option = "--auto-orient",
       .help = TrLater("Turn each picture to the orientation its file stores (JPEG and WebP EXIF, TIFF, JPEG XL) first")},
      {.name = "colourProfile", .member = &R::colourProfile, .kind = K::Flag, .min = 0, .max = 1,
       .option = "--colour-profile",
       .help = TrLater("Colours by the picture's profile: reductions and BMP results turned to sRGB, PNG and JPEG results "
               "keeping the stored values and the profile; --no-colour-profile leaves values and profiles alone")},
      {.name = "format", .member = &R::format, .kind = K::Choice, .min = 0, .max = 2, .choices = kFormats,
       .option = "--format", .help = TrLater("Format of the results")},
      {.name = "quality", .member = &R::quality, .kind = K::Number, .min = 1, .max = 100, .option = "--quality",
       .help = TrLater("JPEG quality")},
  };
}

// Puts the size and ratio settings after the shared batch rows, then adds the two options that
// fill them. The rows come first only for reading; what matters is that both are in place before
// the schema is returned, since callers get it as const.
SettingsSchema<ReduceSettings> MakeReduceSchema() {
  using R = ReduceSettings;
  SettingsSchema<R> schema;
  // Assignment replaces the whole vector, so this has to come before the insert below; in the
  // other order the reduce rows would be lost.
  schema.rows = BatchOutputRows<R>();
  // Width, height, numerator, denominator and sizeMode have no option because the pairs set them,
  // but their rows are still needed for the ranges. The ratio's limits are narrower than the
  // catalog's: 1000/1 is outside the 1 to 999 allowed here, though the catalog's rows go up to
  // 9999. A denominator of 0 is below the minimum in both.
  schema.rows.insert(
      schema.rows.end(),
      {
          {.name = "sizeMode", .member = &R::sizeMode, .kind = K::Choice, .min = 0, .max = 1,
           .choices = {"size", "ratio"}},
          {.name = "width", .member = &R::width, .kind = K::Number, .min = 1, .max = 9999},
          {.name = "height", .member = &R::height, .kind = K::Number, .min = 1, .max = 9999},
          {.name = "keepAspect", .member = &R::keepAspect, .kind = K::Flag, .min = 0, .max = 1,
           .option = "--keep-aspect", .help = TrLater("Keep the proportions in the box (--size)")},
          {.name = "numerator", .member = &R::numerator, .kind = K::Number, .min = 1, .max = 999},
          {.name = "denominator", .member = &R::denominator, .kind = K::Number, .min = 1, .max = 999},
      });
  // With --size 800x600 the record gets width 800, height 600 and sizeMode 0; with --ratio 1/2 it
  // gets numerator 1, denominator 2 and sizeMode 1. As in the catalog, these mode numbers must
  // match the order of the sizeMode row's choices. The separator is a single char, so it can't be
  // a longer string.
  schema.pairs = {
      {.option = "--size", .valueName = "WxH", .separator = 'x', .first = &R::width, .second = &R::height,
       .mode = &R::sizeMode, .modeValue = 0, .help = TrLater("Fit each picture to a box of WxH pixels")},
      {.option = "--ratio", .valueName = "N/D", .separator = '/', .first = &R::numerator, .second = &R::denominator,
       .mode = &R::sizeMode, .modeValue = 1, .help = TrLater("Resize by the ratio N/D")},
  };
  return schema;
}

// Adds the palette and crop settings to the shared batch rows. The crop flag and its four numbers
// have rows but no option, so code that goes through the rows looking for options passes them
// over.
SettingsSchema<ConvertSettings> MakeConvertSchema() {
  using R = ConvertSettings;
  SettingsSchema<R> schema;
  // The shared rows are assigned first and the convert rows appended after them, since an
  // assignment made later would drop what had been inserted. The name R is local to each builder,
  // so the same spelling stands for a different record here than in the reduce builder.
  schema.rows = BatchOutputRows<R>();
  // The crop rectangle is one option of four numbers, read by the command
  // itself; its rows hold the dialog's ranges.
  schema.rows.insert(
      schema.rows.end(),
      {
          {.name = "tryIndex8", .member = &R::tryIndex8, .kind = K::Flag, .min = 0, .max = 1, .option = "--index8",
           .help = TrLater("BMP and PNG: try an 8-bit palette")},
          {.name = "tryIndex4", .member = &R::tryIndex4, .kind = K::Flag, .min = 0, .max = 1, .option = "--index4",
           .help = TrLater("BMP and PNG: try a 4-bit palette (after --index8)")},
          {.name = "crop", .member = &R::crop, .kind = K::Flag, .min = 0, .max = 1},
          {.name = "cropTop", .member = &R::cropTop, .kind = K::Number, .min = 0, .max = 9999},
          {.name = "cropLeft", .member = &R::cropLeft, .kind = K::Number, .min = 0, .max = 9999},
          {.name = "cropRight", .member = &R::cropRight, .kind = K::Number, .min = 0, .max = 9999},
          {.name = "cropBottom", .member = &R::cropBottom, .kind = K::Number, .min = 0, .max = 9999},
      });
  // The pairs are left empty: no convert option sets two numbers with a mode. A loop over them
  // simply does nothing, so readers need no special case for this record.
  return schema;
}
}  // namespace

// Returns the one catalog schema by const reference. Its vectors do not change after they are
// built, so a reference to a row, such as the one RowOf returns, stays good while the program
// runs.
const SettingsSchema<CatalogSettings>& CatalogSettingsSchema() {
  // The language has this built once even when several threads make the first call together; the
  // others wait. If building throws, the static stays unset and the next call tries again. The
  // builder copies the shared choice lists, which are filled during this file's own static
  // initialisation, so an initialiser in another file must not make the first call: it could copy
  // the lists while they are still empty.
  static const SettingsSchema<CatalogSettings> schema = MakeCatalogSchema();
  return schema;
}

const SettingsSchema<ReduceSettings>& ReduceSettingsSchema() {
  // Built separately from the catalog's schema, on its own first call. The shared batch rows are
  // copied into it, so it has no link to the convert schema once both exist.
  static const SettingsSchema<ReduceSettings> schema = MakeReduceSchema();
  return schema;
}

const SettingsSchema<ConvertSettings>& ConvertSettingsSchema() {
  // The builder reads the same shared choice lists as the other two, so the first call here must
  // also wait until this file's static initialisation is done.
  static const SettingsSchema<ConvertSettings> schema = MakeConvertSchema();
  return schema;
}

// Gives the catalog's part of the fingerprint without the caller having to name the schema. The
// template of the same name takes two arguments, so the call inside reaches that one and does not
// recurse.
std::string RecordedThumbnailSettings(const CatalogSettings& settings) {
  // The template compares each row marked Recorded with a default-constructed CatalogSettings.
  // Such a row with default 0 and value 3 would add a space, its name, a colon and 3. The rows
  // that affect thumbnails here are marked MakerSetting, which the template skips, so with the
  // present rows the result is an empty string. NumberOf gives 0 for a text member on both sides,
  // so marking a text row Recorded would add nothing.
  return RecordedThumbnailSettings(CatalogSettingsSchema(), settings);
}
