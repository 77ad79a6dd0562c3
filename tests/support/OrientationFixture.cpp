/*
 * Puts an EXIF orientation into image bytes already held in memory. For JPEG and WebP, a minimal
 * TIFF block is built in either byte order and wrapped in the container's own segment or chunk,
 * whose lengths keep the container's byte order. For a TIFF file, the existing entry is found and
 * overwritten in place, so no offsets move.
 */
#include "tests/support/OrientationFixture.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {
constexpr std::uint16_t kOrientationTag = 274;

// Appends the low count bytes of value: 274 in two bytes is 12 01 in hex when little, 01 12 when
// big.
void Put(Bytes& out, std::uint32_t value, int count, bool little) {
  for (int i = 0; i < count; ++i) {
    const int shift = 8 * (little ? i : count - 1 - i);
    out.push_back(static_cast<unsigned char>(value >> shift));
  }
}

// The inverse of Put; at() throws if an offset points past the end.
std::uint32_t Get(const Bytes& in, size_t at, int count, bool little) {
  std::uint32_t value = 0;
  for (int i = 0; i < count; ++i) {
    const int shift = 8 * (little ? i : count - 1 - i);
    value |= static_cast<std::uint32_t>(in.at(at + static_cast<size_t>(i))) << shift;
  }
  return value;
}

// A TIFF structure of one directory with one entry: the Orientation tag.
Bytes OrientationTiff(int orientation, bool little) {
  Bytes exif;
  exif.push_back(little ? 'I' : 'M');
  exif.push_back(little ? 'I' : 'M');
  Put(exif, 42, 2, little);
  // The directory starts at offset 8, right after this 8-byte header.
  Put(exif, 8, 4, little);
  Put(exif, 1, 2, little);
  Put(exif, kOrientationTag, 2, little);
  Put(exif, 3, 2, little);  // SHORT
  Put(exif, 1, 4, little);
  // A SHORT fills the first two bytes of the four-byte value field in both byte orders; the
  // padding follows.
  Put(exif, static_cast<std::uint32_t>(orientation), 2, little);
  Put(exif, 0, 2, little);
  Put(exif, 0, 4, little);  // no next directory
  return exif;
}
}  // namespace

Bytes WithExifOrientation(const Bytes& jpeg, int orientation, bool little) {
  Bytes exif = BytesOf(std::string("Exif\0\0", 6));
  const Bytes tiff = OrientationTiff(orientation, little);
  exif.insert(exif.end(), tiff.begin(), tiff.end());

  Bytes out(jpeg.begin(), jpeg.begin() + 2);  // the start of image
  out.push_back(0xFF);
  out.push_back(0xE1);
  // The length counts its own two bytes but not the marker: 6 + 26 + 2 = 34. It is big-endian even
  // when the TIFF block is little.
  Put(out, static_cast<std::uint32_t>(exif.size() + 2), 2, false);
  out.insert(out.end(), exif.begin(), exif.end());
  out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
  return out;
}

Bytes WithWebpExifOrientation(const Bytes& webp, int width, int height, int orientation, bool little,
                              bool exifStart) {
  EXPECT_GE(webp.size(), 20u);
  Bytes exif = exifStart ? BytesOf(std::string("Exif\0\0", 6)) : Bytes();
  const Bytes tiff = OrientationTiff(orientation, little);
  exif.insert(exif.end(), tiff.begin(), tiff.end());

  Bytes out = BytesOf("RIFF");
  Put(out, 0, 4, true);  // the size, set below
  out.insert(out.end(), {'W', 'E', 'B', 'P', 'V', 'P', '8', 'X'});
  // The chunk's payload: four flag bytes and two sizes of three bytes.
  Put(out, 10, 4, true);
  out.insert(out.end(), {0x08, 0, 0, 0});  // flags: EXIF metadata
  // The canvas size is stored minus one, so 16 is written as 15.
  Put(out, static_cast<std::uint32_t>(width - 1), 3, true);
  Put(out, static_cast<std::uint32_t>(height - 1), 3, true);
  out.insert(out.end(), webp.begin() + 12, webp.end());  // the picture's chunk
  out.insert(out.end(), {'E', 'X', 'I', 'F'});
  Put(out, static_cast<std::uint32_t>(exif.size()), 4, true);
  out.insert(out.end(), exif.begin(), exif.end());
  if (exif.size() % 2 != 0) out.push_back(0);
  // The RIFF size leaves out the first 8 bytes, the tag and the size field itself.
  const auto riff = static_cast<std::uint32_t>(out.size() - 8);
  for (int i = 0; i < 4; ++i) out[4 + static_cast<size_t>(i)] = static_cast<unsigned char>(riff >> (8 * i));
  return out;
}

void SetTiffOrientation(Bytes& tiff, int orientation) {
  ASSERT_GE(tiff.size(), 8u);
  const bool little = tiff[0] == 'I';
  const std::uint32_t directory = Get(tiff, 4, 4, little);
  const std::uint32_t entries = Get(tiff, directory, 2, little);
  for (std::uint32_t i = 0; i < entries; ++i) {
    // Entries are 12 bytes each after a two-byte count: with the directory at 8, the first is at
    // 10 and its value at 18.
    const size_t at = directory + 2 + 12 * static_cast<size_t>(i);
    if (Get(tiff, at, 2, little) != kOrientationTag) continue;
    ASSERT_EQ(Get(tiff, at + 2, 2, little), 3u) << "the Orientation entry is not a SHORT";
    Bytes value;
    Put(value, static_cast<std::uint32_t>(orientation), 2, little);
    tiff[at + 8] = value[0];
    tiff[at + 9] = value[1];
    return;
  }
  FAIL() << "the TIFF file has no Orientation entry";
}
