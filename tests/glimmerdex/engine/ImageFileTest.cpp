#include "glimmerdex/engine/ImageFile.h"

#include <filesystem>
#include <string>

#include "glimmerdex/engine/ImageFileList.h"
#include "platform/headless/HeadlessHost.h"
#include "tests/support/TestSupport.h"

namespace {
// A 1 x 1 picture of 8 bits per pixel: file header, info header, a
// palette of one colour, one padded row.
const std::vector<unsigned char> kOnePixelBmp = {
    'B', 'M',                // signature
    62, 0, 0, 0,             // file size: 14 + 40 + 4 + 4
    0, 0, 0, 0,              // reserved
    58, 0, 0, 0,             // offset of the pixels
    40, 0, 0, 0,             // info header size
    1, 0, 0, 0,              // width
    1, 0, 0, 0,              // height
    1, 0,                    // planes
    8, 0,                    // bits per pixel
    0, 0, 0, 0,              // no compression
    4, 0, 0, 0,              // image size
    0, 0, 0, 0, 0, 0, 0, 0,  // resolution
    1, 0, 0, 0,              // colours used
    0, 0, 0, 0,              // important colours
    0x10, 0x20, 0x30, 0,     // palette entry 0
    0, 0, 0, 0,              // the row: pixel 0, padding
};

class ImageFileTest : public ::testing::Test {
 protected:
  // A copy of a suite file under a name of the test's choosing.
  CString Copy(const char* suiteFile, const char* name) {
    std::filesystem::copy_file(TestDataDir() + "/" + suiteFile, dir.Path() + "/" + name);
    return dir.File(name);
  }

  ScratchDir dir;
  CHeadlessHost host;
};

TEST_F(ImageFileTest, EntriesOfReadableImagesCarryTheirHeader) {
  GX_REQUIRE_TESTDATA();
  const struct {
    const char* suiteFile;
    const char* name;
    int format;
    const char* formatName;
    int width;
    int height;
  } cases[] = {
      {"bmpsuite/html/rgb24.jpg", "Cat.JPG", 3, "JPEG", 127, 64},
      {"bmpsuite/g/rgb24.bmp", "photo.bmp", 1, "BMP", 127, 64},
      {"bmpsuite/g/pal8.bmp", "pal.Bmp", 1, "BMP", 127, 64},
      {"pngsuite/basn2c08.png", "colour.png", 2, "PNG", 32, 32},
      {"tiff-libtiff-tests/rgb-3c-8b.tiff", "rgb.tif", 9, "TIFF", 157, 151},
      {"tiff-libtiff-tests/minisblack-1c-8b.pgm", "grey.pgm", 7, "PGM", 157, 151},
      {"tiff-libtiff-tests/rgb-3c-8b.ppm", "rgb.ppm", 8, "PPM", 157, 151},
      {"tiff-libtiff-tests/miniswhite-1c-1b.pbm", "mono.pbm", 6, "PBM", 157, 151},
      {"giflib-pics/porsche.gif", "car.gif", 4, "GIF", 320, 200},
      {"tiff-libtiff-tests/rgb-3c-8b.ppm", "rgb.pnm", 5, "PNM", 157, 151},
      {"bmpsuite/g/rgb24.bmp", "photo.DIB", 1, "BMP", 127, 64},
      {"bmpsuite/html/rgb24.jpg", "cat.jif", 3, "JPEG", 127, 64},
      {"tiff-libtiff-tests/rgb-3c-8b.tiff", "rgb.tiff", 9, "TIFF", 157, 151},
  };
  for (const auto& c : cases) {
    const CString path = Copy(c.suiteFile, c.name);
    const CImageFile entry(path);
    EXPECT_EQ(entry.format, c.format) << c.name;
    EXPECT_EQ(entry.formatName, CString(c.formatName)) << c.name;
    EXPECT_EQ(entry.size, CSize(c.width, c.height)) << c.name;
    EXPECT_GT(entry.bitCount, 0) << c.name;
    CString properties;
    properties.Format("(%d,%d) %d ", c.width, c.height, entry.bitCount);
    EXPECT_EQ(entry.propertiesText, properties) << c.name;
    EXPECT_EQ(entry.path, path);
    EXPECT_EQ(entry.directory, CString(dir.Path().c_str()) + "/");
    EXPECT_EQ(entry.thumbnail, nullptr);
  }
  EXPECT_TRUE(host.Boxes().empty());

  const CImageFile cat(dir.File("Cat.JPG"));
  EXPECT_EQ(cat.fileName, CString("Cat.JPG"));
  EXPECT_EQ(cat.extension, CString("JPG"));
  EXPECT_EQ(cat.fileTitle, CString("Cat"));
  EXPECT_EQ(CImageFile(dir.File("photo.bmp")).propertiesText, CString("(127,64) 24 "));
  EXPECT_EQ(CImageFile(dir.File("pal.Bmp")).propertiesText, CString("(127,64) 8 "));
}

TEST_F(ImageFileTest, OnePixelPictureOfEightBits) {
  WriteBytes(dir.Path() + "/dot.bmp", kOnePixelBmp);
  const CImageFile entry(dir.File("dot.bmp"));
  EXPECT_EQ(entry.propertiesText, CString("(1,1) 8 "));
  EXPECT_EQ(entry.bitCount, 8);
}

TEST_F(ImageFileTest, OtherExtensionsAreRefusedWithoutOpeningTheFile) {
  // None of these files exists: opening one would show the library's box.
  // A raw file holds no header: its reader would ask for the layout.
  for (const char* name : {"a.raw", "a.RAW", "a.txt", "a.tif.txt", "README", "a."}) {
    const CImageFile entry(dir.File(name));
    EXPECT_EQ(entry.format, 0) << name;
    EXPECT_EQ(entry.propertiesText, CString("?")) << name;
    EXPECT_EQ(entry.formatName, CString("?")) << name;
    EXPECT_EQ(entry.size, CSize(0, 0)) << name;
    EXPECT_EQ(entry.bitCount, 0) << name;
  }
  EXPECT_TRUE(host.Boxes().empty());
}

TEST_F(ImageFileTest, UnreadableFileIsNotUsableAndTheLibraryTells) {
  WriteBytes(dir.Path() + "/fake.png", {'n', 'o', 't', ' ', 'p', 'n', 'g'});
  const CImageFile entry(dir.File("fake.png"));
  EXPECT_EQ(entry.format, 0);
  EXPECT_EQ(entry.formatName, CString("?"));
  EXPECT_EQ(host.Boxes().size(), 1u);
}

// Counts its destructions, to see the entry destroy its thumbnails.
struct CountedEntry : CImageFile {
  explicit CountedEntry(int& destroyed) : CImageFile(CString()), m_destroyed(destroyed) {}
  ~CountedEntry() override { ++m_destroyed; }
  int& m_destroyed;
};

TEST(ImageFileOwnership, AnEntryOwnsItsLatestThumbnail) {
  int destroyed = 0;
  {
    CImageFile entry{CString()};
    entry.SetThumbnail(new CountedEntry(destroyed));
    entry.SetThumbnail(new CountedEntry(destroyed));
    EXPECT_EQ(destroyed, 1);
  }
  EXPECT_EQ(destroyed, 2);
}

TEST_F(ImageFileTest, ListKeepsOnlyUsableEntriesInOrder) {
  WriteBytes(dir.Path() + "/a.bmp", kOnePixelBmp);
  WriteBytes(dir.Path() + "/b.bmp", kOnePixelBmp);
  CImageFileList list;
  EXPECT_TRUE(list.AddFile(dir.File("a.bmp")));
  EXPECT_FALSE(list.AddFile(dir.File("a.raw")));
  EXPECT_TRUE(list.AddFile(dir.File("b.bmp"), 0));
  EXPECT_TRUE(list.AddFile(dir.File("a.bmp")));  // the same file twice gives two rows
  ASSERT_EQ(list.GetEntryCount(), 3);
  EXPECT_EQ(list.GetEntry(0)->fileName, CString("b.bmp"));
  EXPECT_EQ(list.GetEntry(1)->fileName, CString("a.bmp"));
  EXPECT_EQ(list.GetEntry(2)->fileName, CString("a.bmp"));
  list.RemoveAll();
  EXPECT_EQ(list.GetEntryCount(), 0);
}
}  // namespace
