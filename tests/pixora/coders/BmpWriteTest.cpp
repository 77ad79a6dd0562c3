/*
 * Writes small pictures with the BMP coder into a scratch folder and checks the resulting bytes,
 * or reads them back and compares the two pictures. The byte tests depend on fixed offsets: a
 * 14-byte file header, a 40-byte info header, then masks or a palette, then rows padded to four
 * bytes. The last two tests cover writes that throw, where an existing file must survive and no
 * stray file may remain. A picture is created and filled first, then written, and only after Write
 * returns is the file loaded.
 */
#include <cstring>
#include <filesystem>

#include "pixora/coders/PxPictCoderBmp.h"
#include "platform/files/FileException.h"
#include "tests/pixora/coders/BmpFixture.h"
#include "tests/support/TestSupport.h"

namespace {
// Joins four bytes, lowest first, so 36 04 00 00 gives 0x436, which is 1078. The top byte is
// widened to DWORD before the shift, because shifting an int by 24 could reach its sign bit. The
// caller must make sure that at + 3 lies inside the vector.
DWORD Le32At(const std::vector<unsigned char>& bytes, size_t at) {
  return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (static_cast<DWORD>(bytes[at + 3]) << 24);
}

// Fills every byte of every row, padding included, with a pattern.
void FillRows(CPxPict& pict) {
  // The row step of 31 makes neighbouring rows differ, so swapped rows show up: row 0 starts 1, 8,
  // 15 and row 1 starts 32, 39, 46.
  for (int y = 0; y < pict.GetSize().cy; ++y) {
    for (DWORD i = 0; i < pict.GetLineSize(); ++i) pict.GetLineArray()[y][i] = static_cast<unsigned char>(y * 31 + i * 7 + 1);
  }
}

// Writes pict as path.bmp in dir and returns the file's bytes.
std::vector<unsigned char> WriteAndLoad(const ScratchDir& dir, CPxPict& pict) {
  CPxPictCoderBmp coder;
  coder.Write(dir.File("out.bmp"), &pict);
  return ReadBytes(dir.Path() + "/out.bmp");
}

// Encodes the whole picture, then fails as a full disk would at the close.
class FailingBmpCoder : public CPxPictCoderBmp {
 protected:
  void Encode() override {
    // The base runs first, so the throw comes after the picture has been encoded but before Write
    // can finish.
    CPxPictCoderBmp::Encode();
    throw CString("disk full");
  }
};
}  // namespace

TEST(BmpWrite, GrayPictureGetsAFullPaletteAndAPositiveHeight) {
  ScratchDir dir;
  CPxPict pict;
  pict.Create(3, -2, 8, PictTypeGray);
  pict.GetLineArray()[0][0] = 10;  // top row
  pict.GetLineArray()[1][0] = 20;  // bottom row
  const std::vector<unsigned char> bytes = WriteAndLoad(dir, pict);
  ASSERT_EQ(bytes.size(), 14u + 40 + 1024 + 8);
  EXPECT_EQ(bytes[0], 'B');
  EXPECT_EQ(bytes[1], 'M');
  EXPECT_EQ(Le32At(bytes, 2), bytes.size());   // file size
  EXPECT_EQ(Le32At(bytes, 10), 14u + 40 + 1024);  // pixel-data offset
  EXPECT_EQ(Le32At(bytes, 14), 40u);
  EXPECT_EQ(Le32At(bytes, 22), 2u);  // height, bottom-up
  EXPECT_EQ(Le32At(bytes, 34), 8u);  // image size
  // The palette starts at 54 with four bytes per entry, so entry 200 begins at 854.
  EXPECT_EQ(bytes[54 + 4 * 200], 200);  // palette entry 200 of the ramp
  // 1078 is the pixel offset 14 + 40 + 1024, and the next row follows four bytes later.
  EXPECT_EQ(bytes[1078], 20);           // bottom row first
  EXPECT_EQ(bytes[1082], 10);
  EXPECT_EQ(pict.GetBmInfo()->bmiHeader.biHeight, -2);  // the picture is not changed
}

TEST(BmpWrite, HeaderBlockFollowsTheLayout) {
  struct Case {
    const char* name;
    int bitCount;
    const DWORD* masks;
    DWORD offset;
    DWORD compression;
  } cases[] = {
      {"16 bits with masks", 16, StdRGB555Mask, 14 + 52, BI_BITFIELDS},
      {"16 bits default", 16, nullptr, 14 + 40, BI_RGB},
      {"32 bits with masks", 32, StdRGB888Mask, 14 + 52, BI_BITFIELDS},
      {"24 bits", 24, nullptr, 14 + 40, BI_RGB},
      {"4 bits", 4, nullptr, 14 + 40 + 64, BI_RGB},
      {"1 bit", 1, nullptr, 14 + 40 + 8, BI_RGB},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    CPxPict pict;
    // Passing masks adds three DWORDs after the header, 40 + 12 = 52, and switches the compression
    // field. Without them, 4 bits need 16 palette entries of four bytes and 1 bit needs two.
    pict.Create(5, 3, c.bitCount, PictTypeNone, nullptr, c.masks);
    const std::vector<unsigned char> bytes = WriteAndLoad(dir, pict);
    EXPECT_EQ(Le32At(bytes, 10), c.offset);
    EXPECT_EQ(Le32At(bytes, 30), c.compression);
    // At 24 bits a row is 15 bytes padded to 16, so the file is 54 + 48 = 102 bytes.
    EXPECT_EQ(bytes.size(), c.offset + pict.GetLineSize() * 3);
    if (c.masks) {
      EXPECT_EQ(Le32At(bytes, 54), c.masks[0]);
    }
  }
}

TEST(BmpWrite, RoundTripOfEveryLayout) {
  const DWORD masks565[3] = {0xF800, 0x07E0, 0x001F};
  const DWORD masks101010[3] = {0x3FF00000, 0x000FFC00, 0x000003FF};
  struct Case {
    // Below 32 bits the widths leave padding in each row: nine 1-bit pixels fill two bytes of
    // four, and five 24-bit pixels fill 15 of 16.
    const char* name;
    int width;
    int bitCount;
    EPictType type;
    const DWORD* masks;
  } cases[] = {
      {"1 bit", 9, 1, PictTypeIndex, nullptr},        {"4 bits", 5, 4, PictTypeIndex, nullptr},
      {"8 bits", 3, 8, PictTypeIndex, nullptr},       {"8-bit gray", 5, 8, PictTypeGray, nullptr},
      {"16 bits 555", 3, 16, PictTypeRgb, nullptr},   {"16 bits 565", 3, 16, PictTypeRgb, masks565},
      {"24 bits", 5, 24, PictTypeRgb, nullptr},       {"32 bits", 3, 32, PictTypeRgb, nullptr},
      {"32 bits 10-10-10", 2, 32, PictTypeRgb, masks101010},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    CPxPict pict;
    pict.Create(c.width, 3, c.bitCount, c.type, nullptr, c.masks);
    FillRows(pict);
    // A distinct colour in entry 1 keeps the palette comparison from passing on default entries
    // alone.
    if (c.bitCount <= 8) pict.GetRgbquad()[1] = RGBQUAD{11, 22, 33, 0};
    WriteAndLoad(dir, pict);

    CPxPict back;
    ASSERT_EQ(ReadBmpFile(dir.File("out.bmp"), back), "");
    EXPECT_EQ(back.GetSize(), pict.GetSize());
    EXPECT_EQ(back.GetBitCount(), c.bitCount);
    // A file does not say that a palette is a gray ramp.
    EXPECT_EQ(back.GetPictType(), c.type == PictTypeGray ? PictTypeIndex : c.type);
    // Equal sizes are required before the memcmp, which takes its length from the written picture
    // and covers what follows the 40-byte header.
    ASSERT_EQ(back.GetInfoSize(), pict.GetInfoSize());
    EXPECT_EQ(std::memcmp(back.GetRgbquad(), pict.GetRgbquad(), pict.GetInfoSize() - 40), 0);
    for (int y = 0; y < 3; ++y) {
      EXPECT_EQ(std::memcmp(back.GetLineArray()[y], pict.GetLineArray()[y], pict.GetLineSize()), 0) << "row " << y;
    }
    if (c.masks) {
      EXPECT_EQ(back.GetBitMask()->Green.Mask, c.masks[1]);
    }
  }
}

TEST(BmpWrite, FailedWriteLeavesTheEarlierFileIntact) {
  ScratchDir dir;
  const std::vector<unsigned char> original = {'B', 'M', 'o', 'l', 'd'};
  WriteBytes(dir.Path() + "/keep.bmp", original);
  CPxPict pict;
  pict.Create(4, 4, 24, PictTypeNone);
  FailingBmpCoder coder;
  EXPECT_THROW(coder.Write(dir.File("keep.bmp"), &pict), CString);
  EXPECT_EQ(ReadBytes(dir.Path() + "/keep.bmp"), original);
  // Counts the folder's entries; one means the failed write left no temporary file beside the kept
  // one.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(BmpWrite, RefusalsMakeNoFile) {
  ScratchDir dir;
  CPxPictCoderBmp coder;
  CPxPict empty;
  try {
    coder.Write(dir.File("empty.bmp"), &empty);
    ADD_FAILURE() << "nothing thrown";
  } catch (const CString& text) {
    EXPECT_EQ(text, CString("Coder:画像は空です。"));
  }
  // Checked before the next write, so it speaks for the empty picture alone.
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));

  CPxPict pict;
  pict.Create(1, 1, 24, PictTypeNone);
  EXPECT_THROW(coder.Write(dir.File("missing/folder.bmp"), &pict), CFileException);
}
