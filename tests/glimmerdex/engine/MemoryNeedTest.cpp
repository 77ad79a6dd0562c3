// The memory a row is admitted with (MemoryNeed, ConversionNeed, judged from
// the file's header) bounds what reading the picture takes, on every road a
// coder reads by. The most this program holds from the C library's
// allocator at once is counted here: the test program puts its own malloc
// before the C library's, counting the blocks' usable sizes (glibc's
// mallinfo2 tells only what is held now, not the most held during a read).
#include <malloc.h>
#include <png.h>
#include <tiffio.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "glimmerdex/commands/MessageBoxes.h"
#include "glimmerdex/engine/ImageFile.h"
#include "glimmerdex/engine/ImageFileList.h"
#include "glimmerdex/engine/MakeThumbnail.h"
#include "pixora/coders/PxGifSaveDlg.h"
#include "pixora/coders/PxFormatTable.h"
#include "pixora/coders/PxPictCoderGif.h"
#include "pixora/core/PxPict.h"
#include "pixora/image/PxImage.h"
#include "platform/files/NativeName.h"
#include "tests/support/HeifFixture.h"
#include "tests/support/JpegFixture.h"
#include "tests/support/JxlFixture.h"
#include "tests/support/PictTestSupport.h"
#include "tests/support/WebpFixture.h"

#if defined(__SANITIZE_ADDRESS__)
#define GX_COUNTS_ALLOCATIONS 0
#else
#define GX_COUNTS_ALLOCATIONS 1
#endif

#if GX_COUNTS_ALLOCATIONS
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace {
std::atomic<long long> g_held{0};
std::atomic<long long> g_most{0};

void* Counted(void* block) {
  if (block) {
    const long long held = g_held.fetch_add(static_cast<long long>(malloc_usable_size(block))) +
                           static_cast<long long>(malloc_usable_size(block));
    long long most = g_most.load();
    while (held > most && !g_most.compare_exchange_weak(most, held)) {
    }
  }
  return block;
}

void Uncounted(void* block) {
  if (block) g_held.fetch_sub(static_cast<long long>(malloc_usable_size(block)));
}
}  // namespace

extern "C" {
void* malloc(size_t size) { return Counted(__libc_malloc(size)); }
void* calloc(size_t count, size_t size) { return Counted(__libc_calloc(count, size)); }
void free(void* block) {
  Uncounted(block);
  __libc_free(block);
}
void* realloc(void* block, size_t size) {
  // Counted as a new block beside the old one: so the C library may
  // make it.
  if (!block) return malloc(size);
  if (size == 0) {
    free(block);
    return nullptr;
  }
  const long long before = static_cast<long long>(malloc_usable_size(block));
  void* moved = __libc_realloc(block, size);
  if (!moved) return nullptr;
  g_held.fetch_sub(before);
  return Counted(moved);
}
void* memalign(size_t alignment, size_t size) { return Counted(__libc_memalign(alignment, size)); }
void* aligned_alloc(size_t alignment, size_t size) { return memalign(alignment, size); }
int posix_memalign(void** out, size_t alignment, size_t size) {
  void* block = memalign(alignment, size);
  if (!block) return ENOMEM;
  *out = block;
  return 0;
}
void* valloc(size_t size) { return memalign(4096, size); }
void* pvalloc(size_t size) { return memalign(4096, (size + 4095) / 4096 * 4096); }
}
#endif

namespace {
using Bytes = std::vector<unsigned char>;

// The most held at once beyond what was held when action began.
unsigned long long MostHeldBy(const std::function<void()>& action) {
#if GX_COUNTS_ALLOCATIONS
  const long long before = g_held.load();
  g_most.store(before);
  action();
  return static_cast<unsigned long long>(g_most.load() - before);
#else
  action();
  return 0;
#endif
}

// The sample of a pattern that no coder compresses to nothing.
unsigned char Sample(int x, int y, int channel) { return static_cast<unsigned char>((x * 7 + y * 13 + channel * 50) ^ (x >> 3)); }

struct TiffLayout {
  const char* what;
  int samples = 3;  // 4: RGB with an unassociated alpha
  bool tiled = false;
  bool planes = false;
  int rowsPerStrip = 0;  // 0: every row in one strip
  uint16_t compression = COMPRESSION_LZW;
};

void WriteTiff(const std::string& path, int width, int height, const TiffLayout& l) {
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  ASSERT_NE(tif, nullptr);
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, l.samples);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, l.compression);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, l.planes ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
  if (l.samples == 4) {
    const uint16_t extra = EXTRASAMPLE_UNASSALPHA;
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, &extra);
  }
  const int planes = l.planes ? l.samples : 1;
  const int perPixel = l.planes ? 1 : l.samples;
  if (l.tiled) {
    constexpr int kTile = 256;
    TIFFSetField(tif, TIFFTAG_TILEWIDTH, kTile);
    TIFFSetField(tif, TIFFTAG_TILELENGTH, kTile);
    Bytes tile(static_cast<size_t>(kTile) * kTile * perPixel);
    for (int plane = 0; plane < planes; ++plane) {
      for (int y0 = 0; y0 < height; y0 += kTile) {
        for (int x0 = 0; x0 < width; x0 += kTile) {
          for (int y = 0; y < kTile; ++y) {
            for (int x = 0; x < kTile; ++x) {
              for (int s = 0; s < perPixel; ++s) {
                tile[(static_cast<size_t>(y) * kTile + x) * perPixel + s] = Sample(x0 + x, y0 + y, plane + s);
              }
            }
          }
          ASSERT_NE(TIFFWriteTile(tif, tile.data(), x0, y0, 0, static_cast<uint16_t>(plane)), -1);
        }
      }
    }
  } else {
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, l.rowsPerStrip != 0 ? l.rowsPerStrip : height);
    Bytes row(static_cast<size_t>(width) * perPixel);
    for (int plane = 0; plane < planes; ++plane) {
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          for (int s = 0; s < perPixel; ++s) row[static_cast<size_t>(x) * perPixel + s] = Sample(x, y, plane + s);
        }
        ASSERT_NE(TIFFWriteScanline(tif, row.data(), static_cast<uint32_t>(y), static_cast<uint16_t>(plane)), -1);
      }
    }
  }
  TIFFClose(tif);
}

void WriteInterlacedPng(const std::string& path, int width, int height) {
  FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<Bytes> rows(static_cast<size_t>(height), Bytes(static_cast<size_t>(width) * 3));
  std::vector<png_bytep> pointers;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < 3; ++c) rows[static_cast<size_t>(y)][static_cast<size_t>(x) * 3 + c] = Sample(x, y, c);
    }
    pointers.push_back(rows[static_cast<size_t>(y)].data());
  }
  png_write_image(png, pointers.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
}

void PutLe(Bytes& out, unsigned value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// An 8-bit BMP with run-length rows: runs of up to 255 pixels of one index.
Bytes RleBmp(int width, int height) {
  Bytes data;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; x += 200) {
      data.push_back(static_cast<unsigned char>(std::min(200, width - x)));
      data.push_back(Sample(x, y, 0));
    }
    data.insert(data.end(), {0, 0});
  }
  data.insert(data.end(), {0, 1});
  Bytes file{'B', 'M'};
  const unsigned offset = 14 + 40 + 256 * 4;
  PutLe(file, offset + static_cast<unsigned>(data.size()), 4);
  PutLe(file, 0, 4);
  PutLe(file, offset, 4);
  PutLe(file, 40, 4);
  PutLe(file, static_cast<unsigned>(width), 4);
  PutLe(file, static_cast<unsigned>(height), 4);
  PutLe(file, 1, 2);
  PutLe(file, 8, 2);
  PutLe(file, 1, 4);  // BI_RLE8
  PutLe(file, static_cast<unsigned>(data.size()), 4);
  PutLe(file, 0, 4);
  PutLe(file, 0, 4);
  PutLe(file, 256, 4);
  PutLe(file, 0, 4);
  for (int i = 0; i < 256; ++i) PutLe(file, static_cast<unsigned>(i * 0x010101), 4);
  file.insert(file.end(), data.begin(), data.end());
  return file;
}

// Whether the file's coder gives its rows in order (the road it takes).
bool RowsInOrder(const std::string& path) {
  std::unique_ptr<CPxPictCoder> coder(NewCoderFor(CPxImage::FindFormat(FromNativeName(path))));
  int bitCount = 0;
  CSize size;
  coder->ReadInfo(FromNativeName(path), &bitCount, &size);
  return coder->ReadsRowsInOrder();
}

class MemoryNeedTest : public ::testing::Test {
 protected:
  void SetUp() override {
#if !GX_COUNTS_ALLOCATIONS
    GTEST_SKIP() << "the address sanitizer's allocator takes the place of the counting one";
#endif
    m_maker.zoom = ByRatio(1, 5);
    m_maker.SetFormat(2);
    m_maker.quality = 90;
  }

  // Reading the file on the thumbnail road and whole, as a conversion
  // does, each takes no more than its need.
  void ExpectNeedsHold(const char* what, const std::string& path) {
    SCOPED_TRACE(what);
    const CImageFile entry(FromNativeName(path));
    const unsigned long long need = m_maker.MemoryNeed(entry);
    const unsigned long long conversionNeed = m_maker.ConversionNeed(entry);
    ASSERT_GT(need, 0u);
    CPxPict::FreeSpareMemory();
    const unsigned long long reduced = MostHeldBy([&] {
      CPxImage image;
      EXPECT_TRUE(m_maker.ReduceAndWrite(image, entry, FromNativeName(m_dir.Path() + "/thumb.jpeg"), [] {}, BoxMessages()));
    });
    CPxPict::FreeSpareMemory();
    const unsigned long long read = MostHeldBy([&] {
      CPxImage image;
      EXPECT_TRUE(m_maker.ReadSource(image, entry, BoxMessages()));
    });
    CPxPict::FreeSpareMemory();
    EXPECT_LE(reduced, need) << "thumbnail road";
    EXPECT_LE(read, conversionNeed) << "read whole";
    ExpectListedEntryNeedsTheSame(entry, need);
  }

  // An entry made from the quiet header read, as the command line lists
  // its files, is budgeted from that header alone: the same need, with
  // the file not opened again (here, moved away meanwhile).
  void ExpectListedEntryNeedsTheSame(const CImageFile& entry, unsigned long long need) {
    int bits = 0;
    CSize size;
    CImageFile::ReadMemory memory;
    if (!CImageFile::ReadHeaderQuietly(entry.path, bits, size, memory)) return;  // listed by a reading entry
    CImageFile listed(entry.path, bits, size);
    listed.readMemory = memory;
    const std::string path = ToNativeName(entry.path);
    ASSERT_EQ(std::rename(path.c_str(), (path + ".away").c_str()), 0);
    EXPECT_EQ(m_maker.MemoryNeed(listed), need) << "listed from its header";
    ASSERT_EQ(std::rename((path + ".away").c_str(), path.c_str()), 0);
  }

  // The same with the modern design's further sizes made from the one
  // read (the entry a row of a run, so that it has their names).
  void ExpectFurtherNeedHolds(const char* what, const std::string& path) {
    SCOPED_TRACE(what);
    CMakeThumbnail maker;
    maker.zoom = ByRatio(1, 5);
    maker.SetFormat(2);
    maker.quality = 90;
    maker.furtherSizes = true;
    maker.viewSize = 512;
    maker.outputDirectory = FromNativeName(m_dir.Path() + "/");
    CImageFileList list;
    ASSERT_TRUE(list.AddFile(FromNativeName(path)));
    maker.BeginRun(&list);
    const CImageFile& entry = *list.GetEntry(0);
    ASSERT_EQ(maker.FurtherFilesOf(entry).size(), 3u);  // 2x thumbnail, view, 2x view
    const unsigned long long need = maker.MemoryNeed(entry);
    CPxPict::FreeSpareMemory();
    const unsigned long long reduced = MostHeldBy([&] {
      CPxImage image;
      EXPECT_TRUE(maker.ReduceAndWrite(image, entry, maker.Names()[0].result, [] {}, BoxMessages()));
    });
    CPxPict::FreeSpareMemory();
    EXPECT_LE(reduced, need);
  }

  std::string File(const char* name) const { return m_dir.Path() + "/" + name; }

  CHeadlessHost m_host;
  ScratchDir m_dir;
  CMakeThumbnail m_maker;
};

constexpr int kWidth = 2048;
constexpr int kHeight = 1536;

TEST_F(MemoryNeedTest, TiffRoads) {
  const TiffLayout layouts[] = {
      {"RGBA interface, one strip of every row", 3},
      {"RGBA interface, strips of 16 rows", 3, false, false, 16},
      {"RGBA interface, tiles", 3, true},
      {"RGBA interface, planes in strips", 3, false, true},
      {"RGBA interface, planes in tiles", 3, true, true},
      {"stored colours, one strip", 4},
      {"stored colours, tiles", 4, true},
      {"stored colours, planes", 4, false, true},
      {"stored colours, planes in tiles", 4, true, true},
  };
  for (const TiffLayout& layout : layouts) {
    WriteTiff(File("road.tif"), kWidth, kHeight, layout);
    ExpectNeedsHold(layout.what, File("road.tif"));
  }
}

TEST_F(MemoryNeedTest, JpegRoads) {
  for (const bool progressive : {false, true}) {
    WriteBytes(File("road.jpg"), MakeJpeg({kWidth, kHeight, 3, progressive, true}));
    ExpectNeedsHold(progressive ? "progressive" : "baseline", File("road.jpg"));
  }
  // A bomb: its scans end early, the coefficients of the size it claims are
  // held all the same.
  WriteBytes(File("bomb.jpg"), MakeJpeg({16, 16, 3, true, false, 4000, 4000}));
  ExpectNeedsHold("progressive, claiming more than it holds", File("bomb.jpg"));
  // The decompressor's rows outweigh the few rows of the reduction.
  WriteBytes(File("wide.jpg"), MakeJpeg({16000, 64, 3, false, true}));
  ExpectNeedsHold("baseline, wide", File("wide.jpg"));
}

TEST_F(MemoryNeedTest, FurtherSizesOfTheOneRead) {
  for (const bool progressive : {false, true}) {
    WriteBytes(File("road.jpg"), MakeJpeg({kWidth, kHeight, 3, progressive, true}));
    ExpectFurtherNeedHolds(progressive ? "progressive" : "baseline", File("road.jpg"));
  }
  WriteTiff(File("road.tif"), kWidth, kHeight, {"RGBA interface, tiles", 3, true});
  ExpectFurtherNeedHolds("tiles, reduced once read whole", File("road.tif"));
}

TEST_F(MemoryNeedTest, WebpRoads) {
  const Bytes pixels = WebpPattern(kWidth, kHeight, 3);
  WriteBytes(File("lossless.webp"), EncodeWebpLossless(pixels, kWidth, kHeight, 3));
  ExpectNeedsHold("lossless", File("lossless.webp"));
  WriteBytes(File("lossy.webp"), EncodeWebpLossy(pixels, kWidth, kHeight, 80));
  ExpectNeedsHold("lossy", File("lossy.webp"));
}

// libheif and libjxl decode the whole picture before the rows come, in
// several copies, and keep state of their own.
TEST_F(MemoryNeedTest, HeifAndJpegXlRoads) {
  struct Heif {
    const char* what;
    HeifSpec spec;
  };
  HeifSpec heic;
  heic.width = kWidth;
  heic.height = kHeight;
  HeifSpec deep = heic;
  deep.bits = 10;
  deep.alpha = true;
  deep.orientation = 6;
  HeifSpec avif;
  avif.width = kWidth / 2;
  avif.height = kHeight / 2;
  avif.av1 = true;
  avif.alpha = true;
  // Small pictures, where the decoders' own state outweighs the pixels.
  HeifSpec small = avif;
  small.width = 256;
  small.height = 192;
  for (const Heif& h : {Heif{"HEIC", heic}, Heif{"HEIC, 10 bits, alpha, turned", deep}, Heif{"AVIF, alpha", avif},
                        Heif{"AVIF, small", small}}) {
    const std::string path = File(h.spec.av1 ? "road.avif" : "road.heic");
    WriteBytes(path, EncodeHeif(h.spec));
    ExpectNeedsHold(h.what, path);
  }
  JxlSpec jxl;
  jxl.width = kWidth;
  jxl.height = kHeight;
  WriteBytes(File("lossless.jxl"), EncodeJxl(jxl));
  ExpectNeedsHold("JPEG XL, lossless", File("lossless.jxl"));
  jxl.lossless = false;
  jxl.alpha = true;
  WriteBytes(File("lossy.jxl"), EncodeJxl(jxl));
  ExpectNeedsHold("JPEG XL, lossy with alpha", File("lossy.jxl"));
  jxl.gray = true;
  jxl.bits = 16;
  WriteBytes(File("gray.jxl"), EncodeJxl(jxl));
  ExpectNeedsHold("JPEG XL, gray, 16 bits", File("gray.jxl"));
  jxl.width = 200;
  jxl.height = 150;
  WriteBytes(File("small.jxl"), EncodeJxl(jxl));
  ExpectNeedsHold("JPEG XL, gray, 16 bits, small", File("small.jxl"));
}

TEST_F(MemoryNeedTest, InterlacedAndRunLengthRoads) {
  WriteInterlacedPng(File("interlaced.png"), kWidth, kHeight);
  EXPECT_FALSE(RowsInOrder(File("interlaced.png")));
  ExpectNeedsHold("interlaced PNG", File("interlaced.png"));
  // The GIF writer asks for its layout: interlaced.
  m_host.QueueDialog([](CWindowDriver& d) {
    d.Click(CPxPictCoderGifSaveDlg::kIdInterlace);
    d.Ok();
  });
  auto palette = MakePict(kWidth, kHeight, 8, PictTypeIndex, [](int x, int y) { return DWORD{Sample(x, y, 0)}; });
  CPxPictCoderGif gif;
  ASSERT_EQ(ThrownText([&] { gif.Write(FromNativeName(File("interlaced.gif")), palette.get()); }), "");
  palette.reset();
  EXPECT_FALSE(RowsInOrder(File("interlaced.gif")));
  ExpectNeedsHold("interlaced GIF", File("interlaced.gif"));
  WriteBytes(File("rle.bmp"), RleBmp(kWidth, kHeight));
  EXPECT_FALSE(RowsInOrder(File("rle.bmp")));
  ExpectNeedsHold("run-length BMP", File("rle.bmp"));
}
}  // namespace
