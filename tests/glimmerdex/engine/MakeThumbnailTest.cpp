// The thumbnail maker: names, the output folder's question, the reduce and
// write road over real pictures, the per-file failures, the modification
// time, and copying and deleting the sources (never a file onto itself,
// never a source that is the only copy or the run's result).
#include "glimmerdex/engine/MakeThumbnail.h"
#include "glimmerdex/commands/MessageBoxes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "glimmerdex/engine/ImageFile.h"
#include "glimmerdex/engine/ImageFileList.h"
#include "glimmerdex/engine/ThumbnailRun.h"
#include "pixora/image/PxImage.h"
#include "platform/files/FileSystem.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageLoop.h"
#include "platform/files/NativeName.h"
#include "tests/support/HeifFixture.h"
#include "tests/support/JpegFixture.h"
#include "tests/support/PictTestSupport.h"
#include "tests/support/OrientationFixture.h"
#include "tests/support/RunFixture.h"

namespace {
const char kReadFailed[] = "画像の読み出しに失敗しました。\nこのファイルの処理を中止します。";
const char kWriteFailed[] = "画像の書き込みに失敗しました。\nこのファイルの処理を中止します。";

// The maker's rows one after the other, as a front end runs them with one
// worker; the host's events are collected where the run asks for a stop.
class CQuietObserver : public CThumbnailRunObserver {
 public:
  void RowStarted(int, int, const CString&) override {}
  MessageAnswer ShowMessage(const RunMessage& message) override { return ShowMessageBox(message); }
  const CMessageCapture& LibraryMessages() const override { return LibraryBoxes(); }
  bool StopRequested() override {
    AfxCollectEvents();
    return false;
  }
};

void Make(CMakeThumbnail& maker, CImageFileList& list) {
  CQuietObserver observer;
  MakeThumbnails(maker, list, observer, ThumbnailRunOptions());
}

class MakeThumbnailTest : public RunTest {
 protected:
  // The catalog's defaults: one fifth, JPEG, "@" after the title.
  void SetUpLikeTheCatalog(const std::string& out) {
    m_maker.zoom = ByRatio(1, 5);
    m_maker.SetFormat(2);
    m_maker.quality = 90;
    m_maker.addAtStart = 0;
    m_maker.SetAddedText("@");
    m_maker.SetOutputDirectory(CString(out.c_str()), BoxMessages());
  }
  void Add(const CString& path) { ASSERT_TRUE(m_list.AddFile(path)) << ToUtf8ForTest(path); }

  CMakeThumbnail m_maker;
  CImageFileList m_list;
};

TEST_F(MakeThumbnailTest, NameIsFolderTitleAddedTextAndExtension) {
  struct Case {
    int addAtStart;
    const char* added;
    const char* extension;
    int sameDirectory;
    const char* output;
    const char* source;
    const char* expected;
  };
  const Case cases[] = {
      {1, "th_", ".jpeg", 0, "/out/", "/src/cat.jpg", "/out/th_cat.jpeg"},
      {0, "th_", ".jpeg", 0, "/out/", "/src/cat.jpg", "/out/catth_.jpeg"},
      {2, "@", ".jpeg", 0, "/out", "/src/cat.jpg", "/out/cat@.jpeg"},  // separator added; 2 counts as after
      {0, "", ".png", 1, "/out/", "/src/cat.png", "/src/cat.png"},     // beside the source: the source's own name
      {1, "", ".bmp", 0, "/out/表", "/src/a.b.pcx", "/out/表/a.b.bmp"},  // 表 ends in 0x5C, not a separator
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    CMakeThumbnail maker;
    maker.addAtStart = c.addAtStart;
    maker.SetAddedText(c.added);
    maker.extension = c.extension;
    maker.sameDirectory = c.sameDirectory;
    maker.outputDirectory = c.output;
    EXPECT_EQ(maker.ThumbnailPath(CImageFile(c.source)), c.expected);
  }
}

TEST_F(MakeThumbnailTest, FormatSetter) {
  const struct {
    int format;
    const char* extension;
  } formats[] = {{0, ".bmp"}, {1, ".png"}, {2, ".jpeg"}, {3, ".jpeg"}, {-1, ".jpeg"}};
  CMakeThumbnail maker;
  for (const auto& f : formats) {
    maker.SetFormat(f.format);
    EXPECT_EQ(maker.extension, f.extension) << f.format;
  }
}

TEST_F(MakeThumbnailTest, OutputFolderIsCreatedOnlyAfterYes) {
  const std::string existing = Folder("existing");
  struct Case {
    std::string dir;
    int answer;       // 0: no question expected
    const char* thrown;  // null: stored
  };
  const Case cases[] = {
      {existing, 0, nullptr},
      {m_scratch.Path() + "/new", IDYES, nullptr},
      {m_scratch.Path() + "/refused", IDNO, "処理を中止します。"},
      {m_scratch.Path() + "/no/parent", IDYES, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dir);
    m_host.ClearBoxes();
    if (c.answer) m_host.QueueAnswer(c.answer);
    CMakeThumbnail maker;
    maker.outputDirectory = "before";
    const CString dir(c.dir.c_str());
    if (c.thrown) {
      try {
        maker.SetOutputDirectory(dir, BoxMessages());
        ADD_FAILURE() << "no throw";
      } catch (const CString& text) {
        EXPECT_EQ(text, c.thrown);
      }
      EXPECT_EQ(maker.outputDirectory, "before");
      EXPECT_FALSE(IsDirectory(dir));
    } else {
      maker.SetOutputDirectory(dir, BoxMessages());
      EXPECT_EQ(maker.outputDirectory, dir);
      EXPECT_TRUE(IsDirectory(dir));
    }
    ASSERT_EQ(m_host.Boxes().size(), c.answer ? 1u : 0u);
    if (c.answer) {
      EXPECT_EQ(m_host.Boxes()[0].text,
                "保存するディレクトリに指定されていたディレクトリは存在しません。\n" + dir + " を作成しますか？");
      EXPECT_EQ(m_host.Boxes()[0].flags & MB_TYPEMASK, MB_YESNO);
    }
  }
  CMakeThumbnail maker;
  maker.outputDirectory = "kept";
  maker.SetOutputDirectory("", BoxMessages());
  EXPECT_EQ(maker.outputDirectory, "kept");
}

// Every format the list accepts, through the whole road.
// The thumbnail entries come from the pictures as written, and say what
// reading their files says, in every thumbnail format and from sources of
// every depth (1-bit, grey, colour).
TEST_F(MakeThumbnailTest, EveryFormatBecomesAReducedThumbnailInListOrder) {
  const std::string src = Folder("src");
  const char* names[] = {"a.bmp", "b.png", "c.jpg", "d.jpeg", "e.ppm", "f.pgm", "g.pbm", "h.tif", "i.pcx"};
  for (const char* name : names) Add(MakePicture(src, name, 160, 120));
  const struct {
    int format;
    const char* extension;
    const char* name;
  } formats[] = {{2, ".jpeg", "JPEG"}, {1, ".png", "PNG"}, {0, ".bmp", "BMP"}};
  for (const auto& format : formats) {
    SCOPED_TRACE(format.name);
    const std::string out = Folder(format.name);
    SetUpLikeTheCatalog(out);
    m_maker.SetFormat(format.format);
    Make(m_maker, m_list);

    EXPECT_TRUE(m_host.Boxes().empty()) << ToUtf8ForTest(m_host.Boxes()[0].text);
    for (int row = 0; row < m_list.GetEntryCount(); ++row) {
      const CImageFile& entry = *m_list.GetEntry(row);
      SCOPED_TRACE(ToUtf8ForTest(entry.fileName));
      ASSERT_NE(entry.thumbnail, nullptr);
      EXPECT_EQ(entry.thumbnail->path, CString(out.c_str()) + "/" + entry.fileTitle + "@" + format.extension);
      EXPECT_EQ(entry.thumbnail->formatName, format.name);
      EXPECT_EQ(entry.thumbnail->size, CSize(32, 24));
      const CImageFile read(entry.thumbnail->path);
      EXPECT_EQ(entry.thumbnail->bitCount, read.bitCount);
      EXPECT_EQ(entry.thumbnail->propertiesText, read.propertiesText);
      EXPECT_EQ(entry.thumbnail->format, read.format);
      EXPECT_TRUE(FileExists(entry.path));  // neither copied nor deleted
      EXPECT_FALSE(FileExists(CString(out.c_str()) + "/" + entry.fileName));
    }
  }
  EXPECT_TRUE(m_main.IsWindowEnabled());
}

TEST_F(MakeThumbnailTest, SizeByBoxKeepsProportionsWhenAsked) {
  const std::string src = Folder("src");
  Add(MakePicture(src, "wide.bmp", 400, 100));
  SetUpLikeTheCatalog(Folder("out"));
  m_maker.SetFormat(1);
  m_maker.zoom = ByBox(130, 90, false);
  Make(m_maker, m_list);
  EXPECT_EQ(m_list.GetEntry(0)->thumbnail->size, CSize(130, 90));
  m_maker.zoom.keepAspect = true;
  Make(m_maker, m_list);
  EXPECT_EQ(m_list.GetEntry(0)->thumbnail->size, CSize(130, 32));
  EXPECT_EQ(m_list.GetEntry(0)->thumbnail->formatName, "PNG");
}

TEST_F(MakeThumbnailTest, FileThatCannotBeReadIsShownAndSkipped) {
  const std::string src = Folder("src");
  const std::string out = Folder("out");
  Add(MakePicture(src, "first.bmp", 50, 50));
  const CString broken = MakePicture(src, "broken.png", 50, 50);
  Add(broken);
  Add(MakePicture(src, "last.bmp", 50, 50));
  Add(MakePicture(src, "gone.bmp", 50, 50));
  SetUpLikeTheCatalog(out);
  Make(m_maker, m_list);
  // Now spoil one file and remove another; their earlier thumbnails stay
  // recorded.
  WriteBytes(ToUtf8ForTest(broken), {0x89, 'P', 'N', 'G', 0, 0});
  ASSERT_EQ(m_list.GetEntryCount(), 4);
  ASSERT_EQ(DeleteFileAt(m_list.GetEntry(3)->path), 0) << ToUtf8ForTest(m_list.GetEntry(3)->path);
  CImageFile* earlier = m_list.GetEntry(1)->thumbnail;
  m_host.ClearBoxes();
  Make(m_maker, m_list);

  const std::vector<CString> texts = BoxTexts();
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(m_host.Boxes()[0].caption, "Pixora Error");
  EXPECT_EQ(texts[1], kReadFailed);
  EXPECT_EQ(m_host.Boxes()[2].caption, "Pixora Error");
  EXPECT_EQ(texts[3], kReadFailed);
  EXPECT_EQ(m_list.GetEntry(1)->thumbnail, earlier);
  EXPECT_NE(m_list.GetEntry(2)->thumbnail, nullptr);
}

// A picture that cannot be reduced fails its row as an unreadable one does:
// the library's box names the file and the cause, then the row's own box;
// the rows after it are made.
TEST_F(MakeThumbnailTest, PictureThatCannotBeReducedFailsOnlyItsRow) {
  const struct {
    const char* what;
    const char* name;
    int width;
    int height;
    PxZoomRequest zoom;
    const char* cause;
  } cases[] = {
      {"smaller than the ratio", "tiny.bmp", 2, 2, ByRatio(1, 5), "サイズが０の画像は作成できません。"},
      {"proportions that leave no width", "thread.bmp", 1, 1000, ByBox(130, 90, true),
       "サイズが０の画像は作成できません。"},
      {"indexed and too wide to convert", "wide.pbm", 90000, 2, ByRatio(1, 5),
       "画像の幅が大きすぎます。１行が 262,140 バイトを超える画像は作成できません。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string src = Folder(c.what);
    CImageFileList list;
    const CString bad = MakePicture(src, c.name, c.width, c.height);
    ASSERT_TRUE(list.AddFile(bad));
    ASSERT_TRUE(list.AddFile(MakePicture(src, "after.bmp", 50, 50)));
    CMakeThumbnail maker;
    maker.zoom = c.zoom;
    maker.SetFormat(2);
    maker.outputDirectory = CString(src.c_str());
    m_host.ClearBoxes();
    Make(maker, list);

    ASSERT_EQ(m_host.Boxes().size(), 2u);
    EXPECT_EQ(m_host.Boxes()[0].caption, "Pixora Error");
    EXPECT_EQ(m_host.Boxes()[0].text, bad + "\n" + c.cause);
    EXPECT_EQ(m_host.Boxes()[1].text, "画像の縮小に失敗しました。\nこのファイルの処理を中止します。");
    EXPECT_EQ(list.GetEntry(0)->thumbnail, nullptr);
    EXPECT_FALSE(FileExists(CString(src.c_str()) + "/" + list.GetEntry(0)->fileTitle + ".jpeg"));
    ASSERT_NE(list.GetEntry(1)->thumbnail, nullptr);
    EXPECT_TRUE(FileExists(list.GetEntry(1)->thumbnail->path));
  }
}

// The need of a row, from its header alone. Reduced while it is read: the
// reduced picture, four rows of the source's width at 32 bits, what the
// reader holds beside them, and the picture as delivered where the reader
// cannot give its rows in order. Read whole, for a reduction that cannot be
// made while reading: the picture, what the reader holds, the 24-bit copy
// of a picture of another depth and the reduced picture. Both beside what
// every read and write holds whatever the size. The header bomb is never
// decoded here.
TEST_F(MakeThumbnailTest, MemoryNeedComesFromTheHeader) {
  const std::string src = Folder("src");
  // What every read and write holds whatever the size, and the JPEG
  // decompressor's rows of a picture 40 wide (padded to 48): 17 rows of
  // three components and a converted row.
  constexpr unsigned long long kFixed = 1ull << 20;
  constexpr unsigned long long kRows40 = 48 * 3 * 17 + 4 * 48;
  auto jpeg = [&](const char* name, const JpegFixture& fixture) {
    const CString path = FromNativeName(src + "/" + name);
    WriteBytes(src + "/" + name, MakeJpeg(fixture));
    return path;
  };
  const struct {
    const char* what;
    CString path;
    PxZoomRequest zoom;
    unsigned long long need;
  } cases[] = {
      // Three components of 2000 x 2000 blocks of 128 bytes, 3200 x 3200 x
      // 3 reduced and four rows of 64000 bytes: 1.6 GB.
      {"header bomb", jpeg("bomb.jpg", {16, 16, 3, true, false, 16000, 16000}), ByRatio(1, 5),
       1536000000ull + 30720000ull + 4 * 64000 + (16000 * 3 * 17 + 4 * 16000) + kFixed},
      {"baseline JPEG", jpeg("plain.jpg", {40, 30, 3, false, false}), ByRatio(1, 5), 24 * 6 + 4 * 160 + kRows40 + kFixed},
      {"256 colours, by a box", MakePicture(src, "palette.png", 100, 50), ByBox(30, 20, false), 92 * 20 + 4 * 400 + kFixed},
      // The RGBA interface's raster of one strip, here the whole picture,
      // and the library's decoded strip.
      {"RGB TIFF", MakePicture(src, "rgb.tif", 40, 30), ByRatio(1, 5),
       40 * 30 * 4 + 40 * 30 * 3 + 24 * 6 + 4 * 160 + kFixed},
      {"too small for the ratio: read whole", jpeg("small.jpg", {40, 30, 3, false, false}), ByRatio(1, 50),
       120 * 30 + kRows40 + kFixed},
      {"not a picture", [&] {
         WriteBytes(src + "/junk.bmp", {'B', 'M', 0});
         return FromNativeName(src + "/junk.bmp");
       }(), ByRatio(1, 5), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    m_maker.zoom = c.zoom;
    EXPECT_EQ(m_maker.MemoryNeed(CImageFile(c.path)), c.need);
  }

  // libheif holds the decoded picture whole, three planes in three copies
  // and the interleaved one, and the file's data, beside the reduction.
  HeifSpec heic;
  heic.width = 40;
  heic.height = 30;
  const HeifBytes heicFile = EncodeHeif(heic);
  WriteBytes(src + "/phone.heic", heicFile);
  m_maker.zoom = ByRatio(1, 5);
  EXPECT_EQ(m_maker.MemoryNeed(CImageFile(FromNativeName(src + "/phone.heic"))),
            40 * 30 * 12 + heicFile.size() + 24 * 6 + 4 * 160 + kFixed);

  // A turn that swaps width and height is made on the whole picture, read
  // whole and held twice; the other turns are made as the rows are
  // reduced, unless the picture is read whole anyway; a picture that
  // stores none is not turned, and reduced as read.
  const Bytes plain = MakeJpeg({40, 30, 3, false, false});
  const CString transposed = jpeg("turned6.jpg", {40, 30, 3, false, false});
  WriteBytes(ToNativeName(transposed), WithExifOrientation(plain, 6));
  const CString halfTurn = jpeg("turned3.jpg", {40, 30, 3, false, false});
  WriteBytes(ToNativeName(halfTurn), WithExifOrientation(plain, 3));
  m_maker.zoom = ByRatio(1, 5);
  m_maker.autoOrient = 1;
  EXPECT_EQ(m_maker.MemoryNeed(CImageFile(transposed)), 2 * 120 * 30 + 24 * 6 + kRows40 + kFixed);
  EXPECT_EQ(m_maker.MemoryNeed(CImageFile(halfTurn)), 24 * 6 + 4 * 160 + kRows40 + kFixed);
  EXPECT_EQ(m_maker.MemoryNeed(CImageFile(cases[1].path)), 24 * 6 + 4 * 160 + kRows40 + kFixed);
  m_maker.zoom = ByRatio(1, 50);
  EXPECT_EQ(m_maker.MemoryNeed(CImageFile(halfTurn)), 2 * 120 * 30 + kRows40 + kFixed);
}

// An interlaced picture is held as delivered while it is read, and reduced
// at its end: 32 x 32 x 3 bytes beside the 6 x 6 reduced picture and the
// rows.
TEST_F(MakeThumbnailTest, MemoryNeedOfAPictureReadInAnyOrder) {
  GX_REQUIRE_TESTDATA();
  m_maker.zoom = ByRatio(1, 5);
  const CString interlaced((TestDataDir() + "/pngsuite/basi2c08.png").c_str());
  EXPECT_EQ(m_maker.MemoryNeed(CImageFile(interlaced)), 96u * 32 + 20 * 6 + 4 * 128 + (1u << 20));
}

// Without a known extension every write fails; nothing is then copied or
// deleted, and the earlier thumbnail entry stays.
TEST_F(MakeThumbnailTest, FailedWriteLeavesSourceAndEntryAlone) {
  const std::string src = Folder("src");
  const std::string out = Folder("out");
  Add(MakePicture(src, "a.bmp", 40, 30));
  Add(MakePicture(src, "b.bmp", 40, 30));
  CImageFile* earlier = new CImageFile(m_list.GetEntry(0)->path);
  m_list.GetEntry(0)->SetThumbnail(earlier);
  m_maker.zoom = ByRatio(1, 2);
  m_maker.SetOutputDirectory(CString(out.c_str()), BoxMessages());
  m_maker.copySource = 1;
  m_maker.deleteSource = 1;
  Make(m_maker, m_list);

  int writeFailures = 0;
  for (const CString& text : BoxTexts()) writeFailures += text == kWriteFailed ? 1 : 0;
  EXPECT_EQ(writeFailures, 2);
  EXPECT_EQ(m_list.GetEntry(0)->thumbnail, earlier);
  EXPECT_EQ(m_list.GetEntry(1)->thumbnail, nullptr);
  EXPECT_TRUE(FileExists(m_list.GetEntry(0)->path));
  EXPECT_TRUE(FileExists(m_list.GetEntry(1)->path));
  EXPECT_TRUE(ListFolder(CString(out.c_str())).empty());
}

TEST_F(MakeThumbnailTest, EmptyListWritesNothing) {
  const std::string out = Folder("out");
  SetUpLikeTheCatalog(out);
  Make(m_maker, m_list);
  EXPECT_TRUE(ListFolder(CString(out.c_str())).empty());
  EXPECT_TRUE(m_host.Boxes().empty());
  EXPECT_TRUE(m_main.IsWindowEnabled());
}

TEST_F(MakeThumbnailTest, ModificationTimeIsTheSourcesOnlyWhenAsked) {
  const std::string src = Folder("src");
  const std::string out = Folder("out");
  Add(MakePicture(src, "old.bmp", 40, 40));
  const long long past = 978307200;  // 2001-01-01
  SetFileTime(m_list.GetEntry(0)->path, past);
  SetUpLikeTheCatalog(out);
  Make(m_maker, m_list);
  EXPECT_NE(FileTime(m_list.GetEntry(0)->thumbnail->path), past);
  m_maker.keepTimestamp = 1;
  Make(m_maker, m_list);
  EXPECT_EQ(FileTime(m_list.GetEntry(0)->thumbnail->path), past);
}

// Where each source ends up, by the copy and delete choices and by where
// the source lies. Inside the save folder a copy would land on the source
// itself, and deleting would leave the page's link without its file.
TEST_F(MakeThumbnailTest, CopyAndDeleteNeverLoseTheSource) {
  struct Case {
    const char* what;
    bool inSaveFolder;
    int copy;
    int remove;
    bool sourceStays;
    bool copyInSaveFolder;
  };
  const Case cases[] = {
      {"copy and delete move the file", false, 1, 1, false, true},
      {"copy only", false, 1, 0, true, true},
      {"delete only", false, 0, 1, false, false},
      {"copy in the save folder is skipped", true, 1, 0, true, true},
      {"copy and delete in the save folder keep it", true, 1, 1, true, true},
      {"copy must be exactly 1", false, 2, 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir scratch;
    const std::string out = scratch.Path() + "/out";
    const std::string src = c.inSaveFolder ? out : scratch.Path() + "/src";
    std::filesystem::create_directories(out);
    std::filesystem::create_directories(src);
    CImageFileList list;
    ASSERT_TRUE(list.AddFile(MakePicture(src, "cat.jpg", 60, 40)));
    const std::vector<unsigned char> original = ReadBytes(ToUtf8ForTest(list.GetEntry(0)->path));
    CMakeThumbnail maker;
    maker.zoom = ByRatio(1, 2);
    maker.SetFormat(1);
    maker.SetAddedText("_t");
    maker.addAtStart = 0;
    maker.SetOutputDirectory(CString(out.c_str()), BoxMessages());
    maker.copySource = c.copy;
    maker.deleteSource = c.remove;
    Make(maker, list);

    const CString source = list.GetEntry(0)->path;
    const CString copy = CString(out.c_str()) + "/cat.jpg";
    EXPECT_EQ(FileExists(source), c.sourceStays);
    EXPECT_EQ(FileExists(copy), c.copyInSaveFolder);
    if (FileExists(copy)) {
      EXPECT_EQ(ReadBytes(ToUtf8ForTest(copy)), original);
    }
    EXPECT_TRUE(FileExists(CString(out.c_str()) + "/cat_t.png"));
    EXPECT_TRUE(m_host.Boxes().empty());
  }
}

// A copy that does not fit (the disk is full) is shown with its cause; the
// source it was to replace is kept, and the thumbnail stays.
TEST_F(MakeThumbnailTest, FailedCopyIsShownWithItsCauseAndKeepsTheSource) {
  const std::string src = Folder("src");
  const std::string out = Folder("out");
  Add(MakePicture(src, "big.bmp", 200, 100));  // 60 KB
  const std::vector<unsigned char> original = ReadBytes(ToUtf8ForTest(m_list.GetEntry(0)->path));
  SetUpLikeTheCatalog(out);
  m_maker.copySource = 1;
  m_maker.deleteSource = 1;
  {
    const ScopedFileSizeLimit full(16 * 1024);
    Make(m_maker, m_list);
  }
  ASSERT_EQ(m_host.Boxes().size(), 1u);
  EXPECT_EQ(m_host.Boxes()[0].text,
            CString(out.c_str()) + "/big.bmp :\nディスクが一杯です。\n元ファイルをコピーできませんでした。");
  EXPECT_EQ(ReadBytes(ToUtf8ForTest(m_list.GetEntry(0)->path)), original);
  ASSERT_NE(m_list.GetEntry(0)->thumbnail, nullptr);
  EXPECT_EQ(ListFolder(CString(out.c_str())).size(), 1u);  // the thumbnail, and no temporary file
}

// A thumbnail written under the source's own name replaces the source;
// deleting "the source" then would delete the thumbnail just written.
TEST_F(MakeThumbnailTest, ThumbnailThatReplacedItsSourceIsNotDeleted) {
  const std::string src = Folder("src");
  Add(MakePicture(src, "cat.png", 80, 60));
  m_maker.zoom = ByRatio(1, 4);
  m_maker.SetFormat(1);
  m_maker.sameDirectory = 1;
  m_maker.deleteSource = 1;
  Make(m_maker, m_list);
  const CImageFile& entry = *m_list.GetEntry(0);
  ASSERT_NE(entry.thumbnail, nullptr);
  EXPECT_EQ(entry.thumbnail->path, entry.path);
  EXPECT_EQ(PictureSize(entry.path), CSize(20, 15));
  EXPECT_TRUE(m_host.Boxes().empty());
}

// A thumbnail whose name is that of another listed picture would replace
// the user's file: it gets the next free number instead, the other picture
// gets its own thumbnail, and each source is deleted after its own
// thumbnail was written.
TEST_F(MakeThumbnailTest, ThumbnailOnAnotherListedPictureGetsTheNextName) {
  const std::string src = Folder("src");
  const std::string out = Folder("out");
  Add(MakePicture(src, "cat.bmp", 40, 40));
  const CString other = MakePicture(out, "cat@.jpeg", 60, 20);  // the name the first thumbnail would get
  Add(other);
  SetUpLikeTheCatalog(out);
  m_maker.deleteSource = 1;
  Make(m_maker, m_list);
  EXPECT_TRUE(m_host.Boxes().empty());
  ASSERT_NE(m_list.GetEntry(0)->thumbnail, nullptr);
  EXPECT_EQ(m_list.GetEntry(0)->thumbnail->path, CString(out.c_str()) + "/cat-2@.jpeg");
  EXPECT_EQ(PictureSize(m_list.GetEntry(0)->thumbnail->path), CSize(8, 8));
  ASSERT_NE(m_list.GetEntry(1)->thumbnail, nullptr);
  EXPECT_EQ(m_list.GetEntry(1)->thumbnail->path, CString(out.c_str()) + "/cat@@.jpeg");
  EXPECT_EQ(PictureSize(m_list.GetEntry(1)->thumbnail->path), CSize(12, 4));
  EXPECT_FALSE(FileExists(m_list.GetEntry(0)->path));
  EXPECT_FALSE(FileExists(other));
}

// The names are settled before the first row, so a source that vanishes
// during the run never lets another row take its name; and a deletion
// happens only when the row's own result is there.
TEST_F(MakeThumbnailTest, SourceIsDeletedOnlyWhenItsOwnResultExists) {
  const std::string src = Folder("src");
  Add(MakePicture(src, "cat.bmp", 40, 40));
  SetUpLikeTheCatalog(Folder("out"));
  m_maker.deleteSource = 1;
  m_maker.BeginRun(&m_list);
  CImageFile& entry = *m_list.GetEntry(0);
  const RunRowNames names = m_maker.Names()[0];
  CPxImage image;
  ASSERT_TRUE(m_maker.ReduceAndWrite(image, entry, names.result, [] {}, BoxMessages()));
  ASSERT_EQ(DeleteFileAt(names.result), 0);  // the result is gone before the row is finished
  m_maker.Finish(entry, names, BoxMessages());
  EXPECT_TRUE(FileExists(entry.path));
  ASSERT_FALSE(m_host.Boxes().empty());  // the thumbnail's header, then the kept source
  EXPECT_EQ(BoxTexts().back(),
            entry.path + ";\n書き込んだファイルが見つからないため、元ファイルを削除しませんでした。");
}

TEST_F(MakeThumbnailTest, SourceThatCannotBeDeletedIsShown) {
  const std::string src = Folder("src");
  Add(MakePicture(src, "cat.bmp", 40, 40));
  SetUpLikeTheCatalog(Folder("out"));
  m_maker.deleteSource = 1;
  // Gone between the reduction and the deletion: the second pump of the
  // row, after it was read and reduced.
  m_host.AtPump(2, [this] { DeleteFileAt(m_list.GetEntry(0)->path); });
  Make(m_maker, m_list);
  ASSERT_EQ(m_host.Boxes().size(), 1u);
  EXPECT_EQ(m_host.Boxes()[0].text, m_list.GetEntry(0)->path + ";\n元ファイルが見つからず削除できませんでした。");
  EXPECT_NE(m_list.GetEntry(0)->thumbnail, nullptr);
}
}  // namespace
