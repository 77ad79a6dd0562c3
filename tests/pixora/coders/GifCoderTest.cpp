/*
 * Builds GIF files byte by byte and checks what the GIF coder makes of them, then writes pictures
 * through its save dialog and checks the bytes and the way back. For reading, values go through
 * PlainLzw and CodePacker into LZW sub-blocks, SimpleGif or a test puts the header, table and
 * descriptor before them, and ReadGif hands back the picture, the coder and the error text. For
 * writing, WriteGif queues the dialog's answers before it calls Write, then reads the file with a
 * second coder. Expected offsets follow the GIF layout: 13 bytes of header and screen descriptor,
 * then the colour table.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>

#include "pixora/coders/PxPictCoderGif.h"
#include "pixora/coders/PxGifSaveDlg.h"
#include "platform/headless/HeadlessHost.h"
#include "tests/support/PictTestSupport.h"

namespace {

// LZW data the plain way: a clear code before every second value keeps the
// code size at minCodeSize + 1, so the test states its codes directly.
class CodePacker {
 public:
  // Put uses this width for every code. The packer does not widen codes by itself, so a test that
  // passes the growth point must call PutSized.
  explicit CodePacker(int codeSize) : m_codeSize(codeSize) {}
  void Put(int code) { PutSized(code, m_codeSize); }
  void PutSized(int code, int size) {
    // GIF packs codes from the lowest bit up, so a new code goes above the bits still waiting.
    // With 3-bit codes 4, 1, 1 the bits are 4 + 8 + 64 = 0x4C: one byte leaves and one bit stays.
    m_bits |= static_cast<unsigned long long>(code) << m_count;
    m_count += size;
    while (m_count >= 8) {
      m_bytes.push_back(static_cast<unsigned char>(m_bits & 0xFF));
      m_bits >>= 8;
      m_count -= 8;
    }
  }
  // The packed codes as data sub-blocks of at most blockSize bytes, and
  // the zero-length block.
  Bytes SubBlocks(size_t blockSize = 255) {
    // The last partial byte goes out with zeros in its upper bits. m_bits is not cleared here, so
    // this call ends the packer: no Put may follow it.
    if (m_count > 0) m_bytes.push_back(static_cast<unsigned char>(m_bits & 0xFF));
    m_count = 0;
    Bytes out;
    // The size is stored in one byte, so blockSize must be from 1 to 255. Without any codes the
    // result is the zero-length block alone.
    for (size_t i = 0; i < m_bytes.size(); i += blockSize) {
      const size_t n = std::min(blockSize, m_bytes.size() - i);
      out.push_back(static_cast<unsigned char>(n));
      out.insert(out.end(), m_bytes.begin() + static_cast<long>(i), m_bytes.begin() + static_cast<long>(i + n));
    }
    out.push_back(0);
    return out;
  }

 private:
  int m_codeSize;
  // Bits not yet written as bytes, the next to leave lowest; m_count says how many of them count.
  // Between calls fewer than 8 wait here.
  unsigned long long m_bits = 0;
  int m_count = 0;
  Bytes m_bytes;
};

// Values must be below 2^minCodeSize, or they would read as the clear or end code. For size 2 the
// values 3, 2, 1 become the 3-bit codes 4 3 2 4 1 5. A pair of values after a clear adds one table
// entry, 6, so the next free code is 7 and the width stays at 3. An empty list gives just the end
// code.
Bytes PlainLzw(int minCodeSize, const std::vector<int>& values) {
  const int clear = 1 << minCodeSize;
  CodePacker packer(minCodeSize + 1);
  for (size_t i = 0; i < values.size(); ++i) {
    if (i % 2 == 0) packer.Put(clear);
    packer.Put(values[i]);
  }
  packer.Put(clear + 1);
  Bytes out{static_cast<unsigned char>(minCodeSize)};
  const Bytes blocks = packer.SubBlocks();
  out.insert(out.end(), blocks.begin(), blocks.end());
  return out;
}

void Append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }
// Low byte first, as GIF stores its 16-bit numbers: 300 becomes 0x2C, 0x01.
void AppendWord(Bytes& out, int v) { out.insert(out.end(), {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)}); }

// Entry i of a table is (i, 10 + i, 20 + i).
Bytes ColorTable(int entries) {
  // The sums wrap at 256 in a large table: entry 250 is (250, 4, 14).
  Bytes out;
  for (int i = 0; i < entries; ++i) {
    out.insert(out.end(), {static_cast<unsigned char>(i), static_cast<unsigned char>(10 + i),
                           static_cast<unsigned char>(20 + i)});
  }
  return out;
}

// Signature, screen descriptor and a global table of 2^(sizeField + 1) entries.
Bytes GifStart(int width, int height, int sizeField, bool globalTable = true) {
  Bytes out = BytesOf("GIF89a");
  AppendWord(out, width);
  AppendWord(out, height);
  // 0x80 says that a global table follows, the low three bits give its size, and 0x70 is the
  // colour resolution. A sizeField of 1 gives 0xF1 and four entries.
  out.push_back(static_cast<unsigned char>((globalTable ? 0x80 : 0) | 0x70 | sizeField));
  out.push_back(0);  // background
  out.push_back(0);  // aspect
  if (globalTable) Append(out, ColorTable(1 << (sizeField + 1)));
  return out;
}

// The image sits at 0, 0 of the screen. In packed, 0x80 announces a local table whose size is in
// the low three bits, and 0x40 means interlaced rows; the caller must append that table itself.
Bytes ImageDescriptor(int width, int height, BYTE packed = 0) {
  Bytes out{0x2C};
  AppendWord(out, 0);
  AppendWord(out, 0);
  AppendWord(out, width);
  AppendWord(out, height);
  out.push_back(packed);
  return out;
}

// A whole file: screen, image, LZW data of values, trailer.
Bytes SimpleGif(int width, int height, int sizeField, int minCodeSize, const std::vector<int>& values,
                const Bytes& beforeImage = {}) {
  Bytes out = GifStart(width, height, sizeField);
  Append(out, beforeImage);
  Append(out, ImageDescriptor(width, height));
  Append(out, PlainLzw(minCodeSize, values));
  out.push_back(0x3B);
  return out;
}

// The coder is kept beside the picture so that a test can ask it for the comment, or use it again,
// after the read.
struct GifRead {
  std::unique_ptr<CPxPict> pict = std::make_unique<CPxPict>();
  CPxPictCoderGif coder;
  CString error;
};

// A refusal does not leave as an exception; its text lands in error, which is empty when the read
// succeeded.
std::unique_ptr<GifRead> ReadGif(const Bytes& file) {
  ScratchDir dir;
  auto result = std::make_unique<GifRead>();
  const CString path = WriteFixture(dir, "in.gif", file);
  result->error = ThrownText([&] { result->coder.Read(path, result->pict.get()); });
  return result;
}

TEST(GifRead, BitCountFollowsTheColourTableSize) {
  struct Case {
    int sizeField;
    int bitCount;
    int infoBitCount;
  };
  // A table of 2, 4, 16, 32 or 256 entries needs 1, 2, 4, 5 or 8 bits. Pictures here have 1, 4 or
  // 8, so 2 bits go up to 4 and 5 go up to 8, while ReadInfo reports the table's own number.
  for (const Case c : {Case{0, 1, 1}, Case{1, 4, 2}, Case{3, 4, 4}, Case{4, 8, 5}, Case{7, 8, 8}}) {
    // The minimum code size stays 2 in all cases, which shows that the bit count comes from the
    // table and not from the LZW data.
    const Bytes file = SimpleGif(2, 1, c.sizeField, 2, {1, 0});
    auto r = ReadGif(file);
    ASSERT_EQ(r->error, "") << c.sizeField;
    EXPECT_EQ(r->pict->GetBitCount(), c.bitCount) << c.sizeField;
    EXPECT_EQ(IndexesOf(*r->pict), (std::vector<int>{1, 0}));
    const int entries = 1 << (c.sizeField + 1);
    Bytes expected = ColorTable(entries);
    // For sizeField 1, the 12 bytes of four entries are filled up to the 48 bytes of sixteen.
    expected.resize(3 * (1u << c.bitCount), 0);  // entries beyond the table are black
    EXPECT_EQ(PaletteOf(*r->pict, 1 << c.bitCount), expected) << c.sizeField;

    ScratchDir dir;
    const CString path = WriteFixture(dir, "info.gif", file);
    CPxPictCoderGif coder;
    int bitCount = 0;
    CSize size;
    ASSERT_EQ(ThrownText([&] { coder.ReadInfo(path, &bitCount, &size); }), "");
    EXPECT_EQ(bitCount, c.infoBitCount);
    EXPECT_EQ(size, CSize(2, 1));
  }
}

TEST(GifRead, ExtensionsBeforeTheImage) {
  Bytes comment{0x21, 0xFE, 5, 'H', 'e', 'l', 'l', 'o', 6, ' ', 'a', 0, 'x', 'y', 'z', 0};
  // The flag byte 1 makes index 3 transparent. The first pixel has that index and must still read
  // as 3.
  Bytes control{0x21, 0xF9, 4, 1, 0, 0, 3, 0};
  // Two data sub-blocks, of 11 and 3 bytes: skipping an extension has to go on to the zero-length
  // block, not stop after the first.
  Bytes application{0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0};
  Bytes before = comment;
  Append(before, control);
  Append(before, application);
  auto r = ReadGif(SimpleGif(3, 1, 1, 2, {3, 2, 1}, before));
  ASSERT_EQ(r->error, "");
  EXPECT_EQ(IndexesOf(*r->pict), (std::vector<int>{3, 2, 1}));
  // Sub-blocks are joined; each is text up to its first zero byte.
  EXPECT_EQ(r->coder.GetComment(), "Hello a");

  // Reading only the header leaves the comment as the last read left it.
  ScratchDir dir;
  const CString path = WriteFixture(dir, "c.gif", SimpleGif(3, 1, 1, 2, {3, 2, 1}, before));
  int bitCount = 0;
  CSize size;
  // Twice, because a header read that added to the comment would show up as repeated text.
  for (int i = 0; i < 2; ++i) ASSERT_EQ(ThrownText([&] { r->coder.ReadInfo(path, &bitCount, &size); }), "");
  EXPECT_EQ(r->coder.GetComment(), "Hello a");
}

TEST(GifRead, LocalTableWinsOverTheGlobalOne) {
  Bytes file = GifStart(1, 1, 0);
  // Four local entries against two global ones. The global table would give a 1-bit picture and
  // the colour (0, 10, 20), so both checks below tell the tables apart.
  Append(file, ImageDescriptor(1, 1, 0x80 | 1));
  Bytes local = {200, 201, 202, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  Append(file, local);
  Append(file, PlainLzw(2, {0}));
  file.push_back(0x3B);
  auto r = ReadGif(file);
  ASSERT_EQ(r->error, "");
  EXPECT_EQ(r->pict->GetBitCount(), 4);
  EXPECT_EQ(RgbOf(*r->pict), (Bytes{200, 201, 202}));
}

TEST(GifRead, InterlacedRowsComeInFourPasses) {
  Bytes file = GifStart(1, 10, 3);
  Append(file, ImageDescriptor(1, 10, 0x40));
  Append(file, PlainLzw(4, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  file.push_back(0x3B);
  auto r = ReadGif(file);
  // The passes bring rows 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9. Row 8 is second to come and
  // so holds 1; row 1 is sixth and holds 5.
  ASSERT_EQ(r->error, "");
  // Row y holds the position at which it came in the data.
  EXPECT_EQ(IndexesOf(*r->pict), (std::vector<int>{0, 5, 3, 6, 2, 7, 4, 8, 1, 9}));
}

TEST(GifRead, CodesThatRepeatAndGrowTheTable) {
  // min 2: clear 4, end 5, 3-bit codes until next free reaches 8.
  CodePacker packer(3);
  packer.Put(4);
  packer.Put(1);          // 1
  packer.Put(1);          // 1       table 6 = 1 1
  packer.Put(6);          // 1 1     table 7 = 1 1; next free 8: 4-bit codes follow
  // Code 8 is not in the table yet when it arrives. The decoder has to build it from the previous
  // string, 1 1, and that string's own first value.
  packer.PutSized(8, 4);  // the code being defined: 1 1 1
  packer.PutSized(2, 4);  // 2
  packer.PutSized(5, 4);  // end
  Bytes file = GifStart(8, 1, 1);
  Append(file, ImageDescriptor(8, 1));
  file.push_back(2);
  Append(file, packer.SubBlocks(2));  // tiny sub-blocks: codes run across them
  file.push_back(0x3B);
  auto r = ReadGif(file);
  ASSERT_EQ(r->error, "");
  EXPECT_EQ(IndexesOf(*r->pict), (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 2}));
}

TEST(GifRead, RefusalsNameTheFault) {
  // start is taken by value, so the caller's bytes stay as they were and calls can be nested to
  // append several pieces.
  auto withImage = [](Bytes start, const Bytes& image) {
    Append(start, image);
    return start;
  };
  // Eight entries take 24 bytes; with the last one gone the table ends at 23.
  Bytes shortTable = GifStart(1, 1, 2);
  shortTable.pop_back();
  Bytes badVersion = SimpleGif(1, 1, 0, 2, {0});
  // Offset 4 is the 9 of "GIF89a", so the signature still matches and the version reads "88a".
  badVersion[4] = '8';
  // Minimum code size 2 lets the LZW data carry a 3, so decoding itself succeeds and the value has
  // to be caught when it is stored as a pixel.
  Bytes wideValue = SimpleGif(1, 1, 0, 2, {3});  // a 2-colour picture cannot hold 3
  Bytes beyondTable = GifStart(2, 1, 0);
  {
    Append(beyondTable, ImageDescriptor(2, 1));
    CodePacker packer(3);
    packer.Put(4);
    packer.Put(1);
    // The first value after a clear adds no entry. Code 6 would be accepted as the one being
    // defined; 7 lies one past it.
    packer.Put(7);  // next free is 6
    beyondTable.push_back(2);
    Append(beyondTable, packer.SubBlocks());
  }
  Bytes tableCodeFirst = GifStart(1, 1, 0);
  {
    Append(tableCodeFirst, ImageDescriptor(1, 1));
    CodePacker packer(3);
    packer.Put(4);
    // Code 6 is the next free one, but right after a clear there is no previous string to build it
    // from.
    packer.Put(6);
    tableCodeFirst.push_back(2);
    Append(tableCodeFirst, packer.SubBlocks());
  }
  struct Case {
    const char* name;
    Bytes file;
    const char* error;
  };
  // The cases go roughly in the order a file is read: header, screen, table, blocks, LZW data.
  // Each file is whole up to the part it tests, so that no earlier check answers first, and the
  // texts are compared in full.
  const Case cases[] = {
      {"short header", BytesOf("GIF8"), "GIF:ヘッダを読み込めませんでした。"},
      {"signature", BytesOf("JIF89a0000000"), "GIF:シグネクチャが異なります。"},
      {"version", badVersion, "GIF:知らないバージョンです。"},
      {"short screen", BytesOf("GIF89a\x01"), "GIF:ロジカルスクリーンディスクリプタを読み込めませんでした。"},
      {"short table", shortTable, "GIF:カラーテーブルを読み込めませんでした。"},
      {"trailer only", withImage(GifStart(1, 1, 0), {0x3B}), "GIF:画像が見つかりませんでした。"},
      {"no introducer", GifStart(1, 1, 0), "GIF:ブロックIntroducerを読み込めませんでした。"},
      {"unknown block", withImage(GifStart(1, 1, 0), {0x99}), "GIF:知らないブロックがあります。読み込みを中止します。"},
      {"no label", withImage(GifStart(1, 1, 0), {0x21}), "GIF:拡張ブロックのラベルを読み込めませんでした。"},
      {"comment size", withImage(GifStart(1, 1, 0), {0x21, 0xFE}), "GIF:コメントエクステンションのサイズを読み込めませんでした。"},
      {"comment data", withImage(GifStart(1, 1, 0), {0x21, 0xFE, 4, 'a'}), "GIF:コメントデータを読み込めませんでした。"},
      {"extension size", withImage(GifStart(1, 1, 0), {0x21, 0xF9}), "GIF:サブブロックのサイズを読み込めませんでした。"},
      {"extension data", withImage(GifStart(1, 1, 0), {0x21, 0xF9, 4, 1}), "GIF:サブブロックを読み込めませんでした。"},
      {"short descriptor", withImage(GifStart(1, 1, 0), {0x2C, 0, 0}), "GIF:イメージディスクリプタを読み込めませんでした。"},
      {"no code size", withImage(GifStart(1, 1, 0), ImageDescriptor(1, 1)), "GIF:LZW 最小コードサイズを読み込めませんでした。"},
      {"no colour map", withImage(GifStart(1, 1, 0, false), withImage(ImageDescriptor(1, 1), {2, 0})),
       "GIF:カラーマップが存在しません。"},
      {"code size 12", withImage(GifStart(1, 1, 0), withImage(ImageDescriptor(1, 1), {12, 1, 0, 0})),
       "GIF:LZW 最小コードサイズが異常です。"},
      {"data size", withImage(GifStart(1, 1, 0), withImage(ImageDescriptor(1, 1), {2})),
       "GIF:サブブロックのサイズを読み込めませんでした。"},
      {"data bytes", withImage(GifStart(1, 1, 0), withImage(ImageDescriptor(1, 1), {2, 3, 0x44})),
       "GIF:サブブロックを読み込めませんでした。"},
      {"code beyond the table", beyondTable, "GIF:LZW コードがテーブルの範囲を越えています。"},
      {"table code after clear", tableCodeFirst, "GIF:LZW コードがテーブルの範囲を越えています。"},
      {"value wider than the pixel", wideValue, "GIF:画像データにカラーテーブルを越える色番号があります。"},
      {"zero width", SimpleGif(0, 1, 0, 2, {}), "GIF:サイズが０の画像は作成できません。"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadGif(c.file)->error, c.error) << c.name;
}

TEST(GifRead, DataEndingEarlyLeavesTheRestCleared) {
  // Three values for a 2 x 2 image, then the end code; no trailer either.
  Bytes file = GifStart(2, 2, 1);
  Append(file, ImageDescriptor(2, 2));
  Append(file, PlainLzw(2, {3, 2, 1}));
  // The read succeeds although no trailer follows: the end code is enough to finish the image.
  auto r = ReadGif(file);
  ASSERT_EQ(r->error, "");
  EXPECT_EQ(IndexesOf(*r->pict), (std::vector<int>{3, 2, 1, 0}));
}

TEST(GifRead, DamagedFilesNeverCrash) {
  Bytes comment{0x21, 0xFE, 2, 'h', 'i', 0};
  Bytes interlaced = GifStart(2, 5, 2);
  // Interlaced, with a local table of four entries in place of the global eight. The data has
  // values up to 7, so some lie past the local table; the other file covers plain row order and a
  // comment block.
  Append(interlaced, ImageDescriptor(2, 5, 0x40 | 0x80 | 1));
  Append(interlaced, ColorTable(4));
  Append(interlaced, PlainLzw(3, {1, 2, 3, 4, 5, 6, 7, 0, 1, 2}));
  interlaced.push_back(0x3B);
  for (const Bytes& file : {SimpleGif(3, 2, 1, 2, {3, 2, 1, 0, 1, 2}, comment), interlaced}) {
    ReadDamagedCopies([] { return new CPxPictCoderGif; }, "damaged.gif", file, {{"GIF:"}, DamagedReadRule::Refused});
  }
}

}  // namespace

namespace {

// Control ids of the save dialog. They must match the dialog's own, since clicks, typing and state
// checks find the controls by them.
constexpr UINT kInterlace = 5033;
constexpr UINT kTransparent = 5036;
constexpr UINT kIndex = 5035;
constexpr UINT kIndexSpin = 5034;

// The data sub-blocks that follow the LZW minimum code size at offset at.
std::vector<size_t> SubBlockSizes(const Bytes& file, size_t at) {
  // at is the offset of the first size byte, and each step skips that byte and its data. Sizes 2,
  // 1, 0 give {2, 1}; a file that ends without the zero block ends the walk too.
  std::vector<size_t> sizes;
  while (at < file.size() && file[at] != 0) {
    sizes.push_back(file[at]);
    at += file[at] + 1u;
  }
  return sizes;
}

// After a refused write, file is empty and back is a picture nothing was read into.
struct GifWrite {
  CString error;
  Bytes file;
  std::unique_ptr<CPxPict> back = std::make_unique<CPxPict>();
};

// Writes pict with the given dialog clicks (and transparent index text),
// then reads the file back.
std::unique_ptr<GifWrite> WriteGif(CPxPict& pict, std::vector<UINT> clicks, const char* index = nullptr) {
  CHeadlessHost host;
  ScratchDir dir;
  // Queued before Write, which opens the dialog and waits for its answer. The clicks come before
  // the typing because the index field is disabled until transparency is ticked.
  host.QueueDialog([clicks, index](CWindowDriver& d) {
    for (const UINT id : clicks) d.Click(id);
    if (index) d.Type(kIndex, index);
    d.Ok();
  });
  auto result = std::make_unique<GifWrite>();
  CPxPictCoderGif coder;
  const CString path = dir.File("out.gif");
  result->error = ThrownText([&] { coder.Write(path, &pict); });
  if (!result->error.IsEmpty()) return result;
  result->file = ReadFixture(path);
  // A second coder, so that nothing the writer remembers can help the read.
  CPxPictCoderGif reader;
  const CString again = ThrownText([&] { reader.Read(path, result->back.get()); });
  EXPECT_EQ(again, "");
  return result;
}

TEST(GifWrite, MonochromeUsesMinimumCodeSizeTwoAndATwoEntryTable) {
  // RGBQUAD starts with blue, so the first entry is red 3, green 2, blue 1; the file has them in
  // the opposite order.
  const RGBQUAD palette[2] = {{1, 2, 3, 0}, {4, 5, 6, 0}};
  auto pict = MakePict(9, 3, 1, PictTypeIndex, [](int x, int y) { return static_cast<DWORD>((x + y) % 3 == 0); }, palette);
  auto w = WriteGif(*pict, {});
  ASSERT_EQ(w->error, "");
  const Bytes& f = w->file;
  ASSERT_GT(f.size(), 30u);
  EXPECT_EQ(std::string(f.begin(), f.begin() + 6), "GIF87a");
  // Width 9 and height 3, low byte first, then 0xF0: a global table follows, with size field 0 for
  // two entries.
  EXPECT_EQ((Bytes(f.begin() + 6, f.begin() + 13)), (Bytes{9, 0, 3, 0, 0xF0, 0, 0}));
  EXPECT_EQ((Bytes(f.begin() + 13, f.begin() + 19)), (Bytes{3, 2, 1, 6, 5, 4}));  // red, green, blue
  // The descriptor comes straight after the six table bytes. No control extension stands between
  // them, and the file keeps the older GIF87a signature.
  EXPECT_EQ((Bytes(f.begin() + 19, f.begin() + 29)), (Bytes{0x2C, 0, 0, 0, 0, 9, 0, 3, 0, 0}));
  // GIF has no minimum code size of 1, so one-bit pixels are coded with 2.
  EXPECT_EQ(f[29], 2);  // minimum code size
  // The zero-length block that ends the image data, then the trailer.
  EXPECT_EQ((Bytes(f.end() - 2, f.end())), (Bytes{0, 0x3B}));
  EXPECT_EQ(w->back->GetBitCount(), 1);
  EXPECT_EQ(IndexesOf(*w->back), IndexesOf(*pict));
  EXPECT_EQ(PaletteOf(*w->back, 2), PaletteOf(*pict, 2));
}

TEST(GifWrite, TransparencyWritesTheControlExtension) {
  auto pict = MakePict(4, 4, 4, PictTypeIndex, [](int x, int y) { return static_cast<DWORD>(x * 4 + y); });
  auto w = WriteGif(*pict, {kTransparent}, "3");
  ASSERT_EQ(w->error, "");
  const Bytes& f = w->file;
  EXPECT_EQ(std::string(f.begin(), f.begin() + 6), "GIF89a");
  // Sixteen entries of three bytes after the first 13 bytes: offset 61.
  const size_t afterTable = 13 + 3 * 16;
  // Flag 1, no delay and index 3, ended by a zero; the image descriptor has to follow at once,
  // since the extension applies to the next image.
  EXPECT_EQ((Bytes(f.begin() + afterTable, f.begin() + afterTable + 9)),
            (Bytes{0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, 0x03, 0x00, 0x2C}));
  EXPECT_EQ(IndexesOf(*w->back), IndexesOf(*pict));
}

TEST(GifWrite, InterlacedFilesRoundTrip) {
  // Nineteen rows give each pass at least two: 3, 2, 5 and 9. The largest value is 18 * 13 + 4 =
  // 238, so no value wraps.
  auto pict = MakePict(5, 19, 8, PictTypeIndex, [](int x, int y) { return static_cast<DWORD>(y * 13 + x); });
  auto w = WriteGif(*pict, {kInterlace});
  ASSERT_EQ(w->error, "");
  EXPECT_EQ(w->file[13 + 768 + 9], 0x40);  // the descriptor's packed byte
  EXPECT_EQ(IndexesOf(*w->back), IndexesOf(*pict));
}

TEST(GifWrite, AFullCodeTableStartsAgainAndDecodesBack) {
  // Varied content fills the 4096 codes several times over.
  std::uint32_t seed = 12345;
  // A fixed seed gives the same picture on every run. The values come from bits 16 to 23 because
  // the low bits of such a generator repeat after few steps.
  auto pict = MakePict(300, 200, 8, PictTypeIndex, [&seed](int, int) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<DWORD>((seed >> 16) & 0xFF);
  });
  auto w = WriteGif(*pict, {});
  ASSERT_EQ(w->error, "");
  EXPECT_EQ(IndexesOf(*w->back), IndexesOf(*pict));
  // Table, ten descriptor bytes and the minimum code size come first, so the first sub-block size
  // is at 792.
  const std::vector<size_t> sizes = SubBlockSizes(w->file, 13 + 768 + 10 + 1);
  ASSERT_FALSE(sizes.empty());
  for (size_t size : sizes) EXPECT_LE(size, 254u);
  // The writer fills a block to 254 bytes, one less than GIF allows; the last block may be
  // shorter.
  EXPECT_EQ(sizes.front(), 254u);

  // Gray and 4-bit pictures round-trip too.
  auto gray = MakePict(64, 64, 8, PictTypeGray, [](int x, int y) { return static_cast<DWORD>((x * y) & 0xFF); });
  auto g = WriteGif(*gray, {});
  ASSERT_EQ(g->error, "");
  // Compared by colour, since a GIF keeps a palette and has no gray picture type of its own.
  EXPECT_EQ(RgbOf(*g->back), RgbOf(*gray));
  auto four = MakePict(33, 7, 4, PictTypeIndex, [](int x, int y) { return static_cast<DWORD>((x ^ y) & 15); });
  auto f = WriteGif(*four, {});
  ASSERT_EQ(f->error, "");
  EXPECT_EQ(f->back->GetBitCount(), 4);
  EXPECT_EQ(IndexesOf(*f->back), IndexesOf(*four));
}

TEST(GifWrite, RefusalsAndCancel) {
  auto rgb = MakePict(2, 2, 24, PictTypeRgb, [](int, int) { return 0u; });
  EXPECT_EQ(WriteGif(*rgb, {})->error, "GIF:8 bpp以上の画像は保存できません。");
  // One more than the 16-bit size fields of the file can hold.
  auto wide = MakePict(65536, 1, 1, PictTypeIndex, [](int, int) { return 0u; });
  EXPECT_EQ(WriteGif(*wide, {})->error, "GIF:GIF画像には、大きさが 65535 までのしか保存できません。");

  CHeadlessHost host;
  ScratchDir dir;
  auto pict = MakePict(2, 2, 8, PictTypeIndex, [](int, int) { return 0u; });
  // WriteGif answers its dialog with Ok, so cancelling needs a host and a queued answer of its
  // own.
  QueueCancel(host);
  CPxPictCoderGif coder;
  // Cancelling reaches the caller the same way as a refusal, as a thrown text, and must happen
  // before the file is created.
  EXPECT_EQ(ThrownText([&] { coder.Write(dir.File("c.gif"), pict.get()); }), "GIF:保存を中止します。");
  EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/c.gif"));
}

TEST(GifSaveDialog, TransparencyControlsFollowTheCheckBox) {
  CHeadlessHost host;
  PxGifSaveOptions options;
  host.QueueDialog([](CWindowDriver& d) {
    EXPECT_EQ(d.Caption(), "GIF 保存オプション");
    EXPECT_FALSE(d.IsEnabled(kIndex));
    EXPECT_FALSE(d.IsEnabled(kIndexSpin));
    EXPECT_EQ(d.Control(kIndexSpin)->rangeMin, 0);
    // The dialog below is made for 4 bits, so the spin button ends at 2^4 - 1.
    EXPECT_EQ(d.Control(kIndexSpin)->rangeMax, 15);
    EXPECT_EQ(d.Text(kIndex), "0");
    d.Click(kTransparent);
    EXPECT_TRUE(d.IsEnabled(kIndex));
    EXPECT_TRUE(d.IsEnabled(kIndexSpin));
    d.Click(kTransparent);
    EXPECT_FALSE(d.IsEnabled(kIndex));
    // The third click leaves the box ticked, so the index can be typed and is kept on Ok.
    d.Click(kTransparent);
    d.Click(kInterlace);
    d.Type(kIndex, "300");
    // 300 brings up the range message and the dialog stays open with the text as typed, so the
    // second Ok can close it with 12.
    d.Ok();  // refused: out of range
    EXPECT_EQ(d.Text(kIndex), "300");
    d.Type(kIndex, "12");
    d.Ok();
  });
  CPxPictCoderGifSaveDlg dialog(options, 4);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(options.interlace);
  EXPECT_TRUE(options.transparent);
  EXPECT_EQ(options.transparentIndex, 12);
  // Exactly one box: the accepted 12 raised none.
  ASSERT_EQ(host.Boxes().size(), 1u);
  EXPECT_EQ(host.Boxes()[0].text, DdxRangeMessage(0, 255));

  // The next time shows the kept choices; Cancel keeps them.
  host.QueueDialog([](CWindowDriver& d) {
    EXPECT_EQ(d.Check(kTransparent), BST_CHECKED);
    EXPECT_EQ(d.Check(kInterlace), BST_CHECKED);
    EXPECT_TRUE(d.IsEnabled(kIndex));
    EXPECT_EQ(d.Text(kIndex), "12");
    // Unticks interlace and then cancels, so the true expected at the end proves that Cancel does
    // not write to options.
    d.Click(kInterlace);
    d.Cancel();
  });
  CPxPictCoderGifSaveDlg again(options, 8);
  EXPECT_EQ(again.DoModal(), IDCANCEL);
  EXPECT_TRUE(options.interlace);
}

}  // namespace
