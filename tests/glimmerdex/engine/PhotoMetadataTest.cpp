// The photos' metadata as the catalog reads it: EXIF, XMP and IPTC from
// photos made in the test, the bounds of what is read, damaged and missing
// metadata, the title captions with their text files, and the order by
// date taken.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "glimmerdex/engine/DateTakenOrder.h"
#include "glimmerdex/engine/HtmlText.h"
#include "glimmerdex/engine/ImageFileList.h"
#include "glimmerdex/engine/PhotoMetadata.h"
#include "tests/support/JpegFixture.h"
#include "tests/support/MetadataFixture.h"
#include "tests/support/PictTestSupport.h"
#include "tests/support/RunFixture.h"
#include "tests/support/WebpFixture.h"

namespace {
// A u8 literal is made of char8_t, which std::string does not take, so its bytes are handed on as
// they are. The text ends at its first zero byte.
std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// The road from memory, with no file behind it. An empty vector goes through as size 0, and its
// data() may then be null.
PhotoMetadata OfBytes(const Bytes& bytes) { return PhotoMetadataOfBytes(bytes.data(), bytes.size()); }

// EXIF with the one date tag and nothing else, so a date in the record can have come from no other
// place.
PhotoTags DatedTags(const char* date) {
  PhotoTags tags;
  tags.exif = {{"Exif.Photo.DateTimeOriginal", date}};
  return tags;
}

// The road from a file on disk: the tags are written into a JPEG, and each field is then compared
// in the form the catalog shows, such as "1/250 s" or "f/2.8".
TEST(PhotoMetadataTest, ReadsTheCameraTheExposureThePositionAndTheTextsFromAFile) {
  ScratchDir dir;
  const CString path = WriteFixture(dir, "photo.jpg", JpegWithMetadata(CameraPhotoTags()));
  const PhotoMetadata m = ReadPhotoMetadata(path);
  EXPECT_EQ(m.dateTaken, CString("2024-05-01 10:20:30"));
  EXPECT_EQ(m.camera, CString("Maker X100"));  // the maker not said twice
  EXPECT_EQ(m.lens, CString("23mm F2"));
  EXPECT_EQ(m.exposureTime, CString("1/250 s"));
  EXPECT_EQ(m.fNumber, CString("f/2.8"));
  EXPECT_EQ(m.iso, CString("200"));
  EXPECT_EQ(m.focalLength, CString("23 mm"));
  ASSERT_TRUE(m.hasPosition);
  // Compared with a tolerance, since degrees worked out from fractions need not be exact in a
  // double.
  EXPECT_NEAR(m.latitude, 35.675, 1e-9);
  EXPECT_NEAR(m.longitude, -139.75, 1e-9);  // west
  EXPECT_EQ(m.title, CString("Harbour at dawn"));
  EXPECT_EQ(m.description, CString("Boats & nets"));
  EXPECT_EQ(m.keywords, (std::vector<CString>{"harbour", "boats"}));
  EXPECT_EQ(m.creator, CString("A. Photographer"));
  EXPECT_EQ(m.rights, CString("CC BY 4.0"));
}

// No XMP is written at all, so each text has to come from its IPTC or EXIF tag.
TEST(PhotoMetadataTest, TakesIptcAndExifTextsWhereXmpHasNone) {
  PhotoTags tags;
  tags.iptc = {{"Iptc.Application2.ObjectName", "Title"},
               {"Iptc.Application2.Keywords", "one"},
               {"Iptc.Application2.Keywords", "two"},
               {"Iptc.Application2.Byline", "By"}};
  // The spaces after "Described" must be gone from the description. The model stands here without
  // a maker, and the camera is then the model alone.
  tags.exif = {{"Exif.Image.ImageDescription", "Described   "}, {"Exif.Image.Copyright", "(c) Someone"},
               {"Exif.Image.Model", "Only Model"}};
  const PhotoMetadata m = OfBytes(JpegWithMetadata(tags));
  EXPECT_EQ(m.title, CString("Title"));
  EXPECT_EQ(m.keywords, (std::vector<CString>{"one", "two"}));
  EXPECT_EQ(m.creator, CString("By"));
  EXPECT_EQ(m.description, CString("Described"));
  EXPECT_EQ(m.rights, CString("(c) Someone"));
  EXPECT_EQ(m.camera, CString("Only Model"));
}

TEST(PhotoMetadataTest, TextsOutsideShiftJisSurviveToThePage) {
  PhotoTags tags;
  // "lang=x-default " names the language of the XMP text and is no part of the title expected
  // below. "A\x01" and "B" are two literals because a hex escape takes every hex digit after it:
  // "\x01B" would be the single character 0x1B.
  tags.xmp = {{"Xmp.dc.title", "lang=x-default " + Utf8(u8"港の朝 \xED\x95\x9C\xEA\xB8\x80")}, {"Xmp.dc.creator", "A\x01" "B"}};
  const PhotoMetadata m = OfBytes(JpegWithMetadata(tags));
  // Compared as UTF-8, the form the text has on the page, so a character lost on the way in or out
  // shows here.
  EXPECT_EQ(Utf8Text(m.title), Utf8(u8"港の朝 \xED\x95\x9C\xEA\xB8\x80"));
  EXPECT_EQ(m.creator, CString("A B"));  // a control character as a space
}

// Dates of zeros, of blanks or with a month 13 give an empty string, not a guess. An XMP offset is
// left off without shifting the clock: 18:05:09+09:00 stays 18:05:09. A date with no time is kept,
// at midnight.
TEST(PhotoMetadataTest, DatesAreNormalisedAndClockLessOnesDropped) {
  const struct {
    PhotoTags tags;
    const char* expected;
  } cases[] = {
      {DatedTags("2024:05:01 10:20:30"), "2024-05-01 10:20:30"},
      {DatedTags("0000:00:00 00:00:00"), ""},
      {DatedTags("    :  :     :  :  "), ""},
      {DatedTags("2024:13:01 10:20:30"), ""},
      {{.xmp = {{"Xmp.exif.DateTimeOriginal", "2023-12-24T18:05:09+09:00"}}}, "2023-12-24 18:05:09"},
      {{.xmp = {{"Xmp.photoshop.DateCreated", "2023-12-24"}}}, "2023-12-24 00:00:00"},
      {{.exif = {{"Exif.Photo.DateTimeDigitized", "2020:01:02 03:04:05"}}}, "2020-01-02 03:04:05"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OfBytes(JpegWithMetadata(c.tags)).dateTaken, CString(c.expected)) << c.expected;
  }
}

// Degrees, minutes and seconds are added up and the reference gives the sign: 33 + 52/60 south is
// -33.8667, and 151 + 12/60 + 36/3600 east is 151.21.
TEST(PhotoMetadataTest, PositionsNeedBothCoordinatesInRange) {
  const struct {
    const char* latRef;
    const char* lat;
    const char* lonRef;
    const char* lon;
    bool has;
    double latitude, longitude;
  } cases[] = {
      {"S", "33/1 52/1 0/1", "E", "151/1 12/1 36/1", true, -33.8666666667, 151.21},
      {"N", "91/1 0/1 0/1", "E", "10/1 0/1 0/1", false, 0, 0},  // beyond the pole
      {"N", "10/0 0/1 0/1", "E", "10/1 0/1 0/1", false, 0, 0},  // no denominator
      {"N", "10/1 0/1 0/1", nullptr, nullptr, false, 0, 0},      // no longitude
  };
  for (const auto& c : cases) {
    PhotoTags tags;
    tags.exif = {{"Exif.GPSInfo.GPSLatitudeRef", c.latRef}, {"Exif.GPSInfo.GPSLatitude", c.lat}};
    // The longitude tags are left out altogether when the case has none; a null pointer must not
    // reach the tag's string.
    if (c.lon) tags.exif.insert(tags.exif.end(), {{"Exif.GPSInfo.GPSLongitudeRef", c.lonRef}, {"Exif.GPSInfo.GPSLongitude", c.lon}});
    const PhotoMetadata m = OfBytes(JpegWithMetadata(tags));
    // The label is the latitude text, which tells the cases apart except for the sound "10/1" one,
    // whose longitude is missing.
    ASSERT_EQ(m.hasPosition, c.has) << c.lat;
    if (c.has) {
      EXPECT_NEAR(m.latitude, c.latitude, 1e-6);
      EXPECT_NEAR(m.longitude, c.longitude, 1e-6);
    }
  }
}

// Having nothing to read is no error: each of these calls must return a record with empty fields
// and must not throw.
TEST(PhotoMetadataTest, PicturesWithoutMetadataAndFilesThatAreNoPhotoGiveEmptyRecords) {
  ScratchDir dir;
  JpegFixture plain;
  const PhotoMetadata none = OfBytes(MakeJpeg(plain));
  EXPECT_TRUE(none.dateTaken.IsEmpty() && none.camera.IsEmpty() && none.title.IsEmpty() && !none.hasPosition);
  EXPECT_TRUE(ReadPhotoMetadata(WriteTestPicture(dir.Path(), "gradient.bmp", 8, 8)).camera.IsEmpty());
  EXPECT_TRUE(ReadPhotoMetadata(dir.File("missing.jpg")).camera.IsEmpty());
  EXPECT_TRUE(ReadPhotoMetadata(CString(dir.Path().c_str())).camera.IsEmpty());  // a folder
  EXPECT_TRUE(OfBytes(Bytes{}).camera.IsEmpty());
}

// Every byte of the EXIF block in turn set to values that break its
// structure (offsets, counts, types): no crash, no hang, whatever is read.
TEST(PhotoMetadataTest, DamagedMetadataBlocksAreReadWithoutFailing) {
  const Bytes photo = JpegWithMetadata(CameraPhotoTags());
  // The six bytes that open the EXIF block in a JPEG; the TIFF structure with its offsets follows
  // them.
  const unsigned char exifMark[] = {'E', 'x', 'i', 'f', 0, 0};
  const auto at = std::search(photo.begin(), photo.end(), std::begin(exifMark), std::end(exifMark));
  // Without the mark the loop below would run over nothing, and at + 40 would point past the end
  // of the photo.
  ASSERT_NE(at, photo.end());
  const size_t start = static_cast<size_t>(at - photo.begin());
  // Covers the 400 bytes from the mark on, the mark itself included, or fewer where the photo ends
  // sooner.
  for (size_t i = start; i < start + 400 && i < photo.size(); ++i) {
    for (const unsigned char value : {0x00, 0xFF, 0x7F}) {
      // A fresh copy for each value, so that one byte only is wrong at a time.
      Bytes damaged = photo;
      damaged[i] = value;
      // The record is not looked at, since damage may leave some fields readable. The test fails
      // by an exception, a crash or a hang.
      OfBytes(damaged);
    }
  }
  // The block cut short: its length says more than the file holds.
  Bytes cut(photo.begin(), at + 40);
  OfBytes(cut);
}

TEST(PhotoMetadataTest, JpegsAreReadUpToTheirPictureDataAndOtherFilesOnlyWhenSmallEnough) {
  // Only the head of a JPEG is given to exiv2: the metadata of a file
  // whose picture data is damaged (or huge) is read all the same.
  Bytes photo = JpegWithMetadata(CameraPhotoTags());
  // The start-of-scan marker, after which a JPEG's compressed picture data comes.
  const unsigned char scan[] = {0xFF, 0xDA};
  const auto sos = std::search(photo.begin(), photo.end(), std::begin(scan), std::end(scan));
  ASSERT_NE(sos, photo.end());
  // Keeps the marker and the two length bytes after it. The real scan has to go before the filler
  // is added, or the picture data would still be whole.
  photo.resize(static_cast<size_t>(sos - photo.begin()) + 4);
  // The filler takes the size past the limit, so the title below shows that the limit does not
  // refuse a JPEG by its whole size.
  photo.resize(kMetadataReadLimit + 4096, 0xAB);
  EXPECT_EQ(OfBytes(photo).title, CString("Harbour at dawn"));

  // A PNG keeps its texts anywhere: it is read whole, and refused whole
  // beyond the limit.
  ScratchDir dir;
  Bytes png = WithMetadata(ReadFixture(WriteTestPicture(dir.Path(), "p.png", 8, 8)), CameraPhotoTags());
  // Read once while small, so that the empty title below can only be due to the size.
  EXPECT_EQ(OfBytes(png).title, CString("Harbour at dawn"));
  png.resize(kMetadataReadLimit + 1, 0);  // after IEND, which ends the file for its readers
  EXPECT_TRUE(OfBytes(png).title.IsEmpty());
}

TEST(PhotoMetadataTest, PngTiffAndWebpFilesGiveTheirMetadata) {
  ScratchDir dir;
  const Bytes webp = EncodeWebpLossy(WebpPattern(16, 8, 3), 16, 8, 80);
  const Bytes pictures[] = {ReadFixture(WriteTestPicture(dir.Path(), "p.png", 8, 8)),
                            ReadFixture(WriteTestPicture(dir.Path(), "p.tif", 8, 8)), webp};
  // Numbers the files in the order of the array: tagged0 is the PNG, tagged1 the TIFF, tagged2 the
  // WebP. The names given have no extension to tell the format by.
  int number = 0;
  for (const Bytes& picture : pictures) {
    const std::string name = "tagged" + std::to_string(number++);
    const CString path = WriteFixture(dir, name.c_str(), WithMetadata(picture, CameraPhotoTags()));
    const PhotoMetadata m = ReadPhotoMetadata(path);
    EXPECT_EQ(m.title, CString("Harbour at dawn")) << name;
    EXPECT_EQ(m.dateTaken, CString("2024-05-01 10:20:30")) << name;
    EXPECT_TRUE(m.hasPosition) << name;
  }
}

TEST(PhotoMetadataTest, TitleCaptionsComeFromTheTextFileThenTheTitleThenTheDescription) {
  ScratchDir dir;
  const CString photo = WriteFixture(dir, "photo.jpg", JpegWithMetadata(CameraPhotoTags()));
  // Not const: the fields are emptied one after another to uncover the next source of the caption.
  // No text file exists yet, as it would come before them all.
  PhotoMetadata m = ReadPhotoMetadata(photo);
  EXPECT_EQ(TitleCaption(photo, m), CString("Harbour at dawn"));
  m.title.Empty();
  EXPECT_EQ(TitleCaption(photo, m), CString("Boats & nets"));
  m.description.Empty();
  EXPECT_TRUE(TitleCaption(photo, m).IsEmpty());

  // The caption is the first line that is not blank, trimmed, without a byte order mark. The mark
  // is a literal of its own because the F of "First" would otherwise be read as part of the last
  // hex escape.
  const struct {
    std::string text;
    std::string expected;
  } sidecars[] = {
      {"\xEF\xBB\xBF" "First line\r\nsecond\n", "First line"},
      {"\n  \r\n  " + Utf8(u8"二行目") + "  \n", Utf8(u8"二行目")},
      {"   \n\n", "Harbour at dawn"},  // a blank file: the photo's title
  };
  for (const auto& s : sidecars) {
    // The text file is named after the whole file name, extension included, and each case writes
    // over the one before.
    WriteBytes(dir.Path() + "/photo.jpg.txt", Bytes(s.text.begin(), s.text.end()));
    // The metadata is read anew because m was emptied above, and the blank file needs the photo's
    // title to fall back on.
    EXPECT_EQ(Utf8Text(TitleCaption(photo, ReadPhotoMetadata(photo))), s.expected);
  }
}

// The photos are added out of order on purpose: same-b before same-a and undated-b before
// undated-a, so sorting by date alone and leaving ties as listed would fail.
TEST(PhotoMetadataTest, DateOrderPutsEarlierPhotosFirstThenNamesThenUndatedOnes) {
  ScratchDir dir;
  CImageFileList list;
  const struct {
    const char* name;
    const char* date;
  } photos[] = {
      {"undated-b.jpg", nullptr}, {"late.jpg", "2024:06:01 00:00:00"}, {"undated-a.jpg", nullptr},
      {"same-b.jpg", "2024:01:01 12:00:00"}, {"same-a.jpg", "2024:01:01 12:00:00"}, {"early.jpg", "2019:03:04 05:06:07"},
  };
  for (const auto& p : photos) {
    // A null date makes a plain JPEG with no metadata, not one with an empty date tag.
    const Bytes bytes = p.date ? JpegWithMetadata(DatedTags(p.date)) : MakeJpeg(JpegFixture{});
    ASSERT_TRUE(list.AddFile(WriteFixture(dir, p.name, bytes)));
  }
  // RowsByDateTaken works out the order and Reorder applies it to the list; the names are read
  // back only after that.
  list.Reorder(RowsByDateTaken(list));
  std::vector<CString> names;
  for (int row = 0; row < list.GetEntryCount(); ++row) names.push_back(list.GetEntry(row)->fileName);
  EXPECT_EQ(names, (std::vector<CString>{"early.jpg", "same-a.jpg", "same-b.jpg", "late.jpg", "undated-a.jpg",
                                         "undated-b.jpg"}));
}
}  // namespace
