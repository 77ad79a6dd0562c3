#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pixora/coders/PxStoredOrientation.h"
#include "tests/support/PictTestSupport.h"

namespace {

void Put(Bytes& out, std::uint64_t value, int count, bool little) {
  for (int i = 0; i < count; ++i) {
    const int shift = 8 * (little ? i : count - 1 - i);
    out.push_back(static_cast<unsigned char>(value >> shift));
  }
}

struct Entry {
  std::uint16_t tag;
  std::uint16_t type;
  std::uint32_t count;
  std::uint32_t value;  // SHORT values sit in the first two bytes
};

// A classic TIFF structure whose first directory holds entries, placed
// after a gap of padding bytes.
Bytes TiffStructure(bool little, const std::vector<Entry>& entries, std::uint32_t gap = 0) {
  Bytes out;
  out.push_back(little ? 'I' : 'M');
  out.push_back(little ? 'I' : 'M');
  Put(out, 42, 2, little);
  Put(out, 8 + gap, 4, little);
  out.resize(out.size() + gap, 0xEE);
  Put(out, entries.size(), 2, little);
  for (const Entry& e : entries) {
    Put(out, e.tag, 2, little);
    Put(out, e.type, 2, little);
    Put(out, e.count, 4, little);
    if (e.type == 3) {
      Put(out, e.value, 2, little);
      Put(out, 0, 2, little);
    } else {
      Put(out, e.value, 4, little);
    }
  }
  Put(out, 0, 4, little);  // no next directory
  return out;
}

Bytes Segment(unsigned char marker, const Bytes& data) {
  Bytes out{0xFF, marker};
  Put(out, data.size() + 2, 2, false);
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

// SOI, a JFIF APP0, the EXIF APP1 around tiff, then the start of a scan.
Bytes JpegWithExif(const Bytes& tiff) {
  Bytes out{0xFF, 0xD8};
  const Bytes jfif = Segment(0xE0, BytesOf(std::string("JFIF\0\1\1\0\0\1\0\1\0\0", 14)));
  out.insert(out.end(), jfif.begin(), jfif.end());
  Bytes exif = BytesOf(std::string("Exif\0\0", 6));
  exif.insert(exif.end(), tiff.begin(), tiff.end());
  const Bytes app1 = Segment(0xE1, exif);
  out.insert(out.end(), app1.begin(), app1.end());
  const Bytes sos = Segment(0xDA, Bytes(10, 0));
  out.insert(out.end(), sos.begin(), sos.end());
  out.insert(out.end(), {0x12, 0x34, 0xFF, 0xD9});
  return out;
}

const std::vector<Entry> kCameraEntries(int orientation) {
  return {{271, 2, 6, 0x100}, {272, 2, 8, 0x200}, {274, 3, 1, static_cast<std::uint32_t>(orientation)},
          {282, 5, 1, 0x300}};
}

}  // namespace

TEST(StoredOrientation, ReadFromJpegExifAndTiffInBothByteOrders) {
  ScratchDir dir;
  for (const bool little : {true, false}) {
    for (int orientation = 1; orientation <= 8; ++orientation) {
      SCOPED_TRACE(testing::Message() << (little ? "II" : "MM") << " " << orientation);
      const Bytes tiff = TiffStructure(little, kCameraEntries(orientation), 6);
      EXPECT_EQ(ReadStoredOrientation(WriteFixture(dir, "photo.jpg", JpegWithExif(tiff))), orientation);
      EXPECT_EQ(ReadStoredOrientation(WriteFixture(dir, "scan.tif", tiff)), orientation);
    }
  }
}

// A RIFF chunk: its name, its size and its data, padded to an even size.
Bytes Chunk(const char* name, const Bytes& data) {
  Bytes out(name, name + 4);
  Put(out, data.size(), 4, true);
  out.insert(out.end(), data.begin(), data.end());
  if (data.size() % 2 != 0) out.push_back(0);
  return out;
}

// A WebP file's chunks as ReadStoredOrientation walks them: VP8X, the
// picture's chunk (an odd size, so padded), then the EXIF chunk around tiff.
Bytes WebpWithExif(const Bytes& tiff, bool exifStart) {
  Bytes chunks = Chunk("VP8X", Bytes{0x08, 0, 0, 0, 3, 0, 0, 2, 0, 0});
  const Bytes picture = Chunk("VP8L", Bytes(13, 0x2F));
  chunks.insert(chunks.end(), picture.begin(), picture.end());
  Bytes exif = exifStart ? BytesOf(std::string("Exif\0\0", 6)) : Bytes();
  exif.insert(exif.end(), tiff.begin(), tiff.end());
  const Bytes exifChunk = Chunk("EXIF", exif);
  chunks.insert(chunks.end(), exifChunk.begin(), exifChunk.end());
  Bytes out = BytesOf("RIFF");
  Put(out, chunks.size() + 4, 4, true);
  out.insert(out.end(), {'W', 'E', 'B', 'P'});
  out.insert(out.end(), chunks.begin(), chunks.end());
  return out;
}

// WebP's EXIF chunk holds the TIFF structure itself; some writers start it
// as a JPEG segment starts. A cut file or a chunk that claims more than the
// file holds reads as upright.
TEST(StoredOrientation, ReadFromTheExifChunkOfWebp) {
  ScratchDir dir;
  for (const bool little : {true, false}) {
    for (const bool exifStart : {false, true}) {
      const Bytes file = WebpWithExif(TiffStructure(little, kCameraEntries(6), 1), exifStart);
      EXPECT_EQ(ReadStoredOrientation(WriteFixture(dir, "photo.webp", file)), 6) << little << exifStart;
      for (size_t length = 0; length < file.size(); ++length) {
        const Bytes cut(file.begin(), file.begin() + static_cast<long>(length));
        const int value = ReadStoredOrientation(WriteFixture(dir, "cut.webp", cut));
        EXPECT_TRUE(value == 1 || value == 6) << length;
      }
    }
  }
  // The EXIF chunk's size (after the form, VP8X and the padded VP8L chunk)
  // made far larger than the file.
  Bytes claims = WebpWithExif(TiffStructure(true, kCameraEntries(6)), false);
  const size_t exifSize = 12 + (8 + 10) + (8 + 14) + 4;
  ASSERT_EQ(claims[exifSize - 4], 'E');
  claims[exifSize + 3] = 0x7F;
  EXPECT_EQ(ReadStoredOrientation(WriteFixture(dir, "claims.webp", claims)), 1);
}

TEST(StoredOrientation, BigTiffDirectory) {
  Bytes big{'I', 'I'};
  Put(big, 43, 2, true);
  Put(big, 8, 2, true);
  Put(big, 0, 2, true);
  Put(big, 16, 8, true);
  Put(big, 1, 8, true);  // one entry of 20 bytes
  Put(big, 274, 2, true);
  Put(big, 3, 2, true);
  Put(big, 1, 8, true);
  Put(big, 6, 2, true);
  Put(big, 0, 6, true);
  Put(big, 0, 8, true);
  ScratchDir dir;
  EXPECT_EQ(ReadStoredOrientation(WriteFixture(dir, "big.tif", big)), 6);
}

// Anything but a valid tag reads as upright, and no damage reaches
// outside the data.
TEST(StoredOrientation, MissingOrDamagedTagsReadAsUpright) {
  const Bytes good = TiffStructure(true, kCameraEntries(6));
  struct Case {
    const char* what;
    Bytes file;
  };
  std::vector<Case> cases = {
      {"no orientation entry", JpegWithExif(TiffStructure(true, {{271, 2, 6, 0x100}}))},
      {"value outside 1..8", JpegWithExif(TiffStructure(true, kCameraEntries(9)))},
      {"value 0", JpegWithExif(TiffStructure(true, kCameraEntries(0)))},
      {"count of two", JpegWithExif(TiffStructure(true, {{274, 3, 2, 6}}))},
      {"ASCII type", JpegWithExif(TiffStructure(true, {{274, 2, 1, 6}}))},
      {"no EXIF segment", Bytes{0xFF, 0xD8, 0xFF, 0xDA, 0, 4, 0, 0, 0xFF, 0xD9}},
      {"PNG", Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}},
      {"three bytes", Bytes{0xFF, 0xD8, 0xFF}},
  };
  // The directory offset far past the data, and an entry count far larger
  // than the entries written.
  Bytes farOffset = good;
  farOffset[4] = 0xF0;
  farOffset[7] = 0x7F;
  cases.push_back({"directory outside the block", JpegWithExif(farOffset)});
  Bytes manyEntries = TiffStructure(true, {{271, 2, 6, 0x100}});
  manyEntries[8] = 0xFF;
  manyEntries[9] = 0xFF;
  cases.push_back({"entry count beyond the data", JpegWithExif(manyEntries)});
  // An EXIF segment whose length runs past the end of the file.
  Bytes cut = JpegWithExif(good);
  cut.resize(30);
  cases.push_back({"segment cut short", cut});
  // The tag after the scan does not count: it is image data there.
  Bytes afterScan{0xFF, 0xD8, 0xFF, 0xDA, 0, 2};
  const Bytes late = JpegWithExif(good);
  afterScan.insert(afterScan.end(), late.begin() + 2, late.end());
  cases.push_back({"EXIF after the start of scan", afterScan});

  ScratchDir dir;
  for (const Case& c : cases) {
    EXPECT_EQ(ReadStoredOrientation(WriteFixture(dir, "x.jpg", c.file)), 1) << c.what;
  }
  // Every truncation of a valid file reads without reaching outside it.
  const Bytes whole = JpegWithExif(good);
  for (size_t length = 0; length < whole.size(); ++length) {
    const int value = ReadStoredOrientation(WriteFixture(dir, "cut.jpg", Bytes(whole.begin(), whole.begin() + length)));
    EXPECT_TRUE(value == 1 || value == 6) << length;
  }
}
