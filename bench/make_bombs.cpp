// Writes picture bombs for bench/peak-rss.sh: small files whose headers
// claim pictures of hundreds of megapixels, each of a kind that a reader
// takes by another road. Not a benchmark of its own.
//
//   build/bench/bench_make_bombs KIND COUNT FOLDER
//
// KIND: tiff-strip (one LZW strip of 16384 x 16384 RGB), tiff-tiles (the same
// in 256 x 256 tiles), jpeg-progressive (16000 x 16000 of three components),
// webp (a lossless 16383 x 16383 of one colour). COUNT copies are written
// as FOLDER/KIND-N.EXT.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <webp/encode.h>

namespace {
using Bytes = std::vector<unsigned char>;

void Put(Bytes& out, unsigned value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// A little-endian TIFF of 16384 x 16384 RGB, LZW, whose strips or tiles
// all point at one LZW stream of a clear code and the end code: the
// library decodes nothing and fills the picture with zeros.
Bytes TiffBomb(bool tiled) {
  constexpr unsigned kSide = 16384;
  constexpr unsigned kTile = 256;
  const unsigned pieces = tiled ? (kSide / kTile) * (kSide / kTile) : 1;
  struct Entry {
    unsigned tag, type, count, value;
  };
  // LZW: 9-bit clear (256) and end (257) codes, most significant bit first.
  const Bytes data{0x80, 0x00, 0x20, 0x20};
  const unsigned dataAt = 8;
  const unsigned bitsAt = dataAt + static_cast<unsigned>(data.size());
  const unsigned offsetsAt = bitsAt + 6;
  const unsigned countsAt = offsetsAt + 4 * pieces;
  const unsigned ifdAt = countsAt + 4 * pieces;
  std::vector<Entry> entries = {
      {256, 4, 1, kSide}, {257, 4, 1, kSide}, {258, 3, 3, bitsAt}, {259, 3, 1, 5}, {262, 3, 1, 2},
  };
  const unsigned offsetsValue = pieces == 1 ? dataAt : offsetsAt;
  const unsigned countsValue = pieces == 1 ? static_cast<unsigned>(data.size()) : countsAt;
  if (!tiled) {
    entries.push_back({273, 4, 1, offsetsValue});
    entries.push_back({277, 3, 1, 3});
    entries.push_back({278, 4, 1, kSide});
    entries.push_back({279, 4, 1, countsValue});
    entries.push_back({284, 3, 1, 1});
  } else {
    entries.push_back({277, 3, 1, 3});
    entries.push_back({284, 3, 1, 1});
    entries.push_back({322, 4, 1, kTile});
    entries.push_back({323, 4, 1, kTile});
    entries.push_back({324, 4, pieces, offsetsValue});
    entries.push_back({325, 4, pieces, countsValue});
  }
  Bytes file{'I', 'I', 42, 0};
  Put(file, ifdAt, 4);
  file.insert(file.end(), data.begin(), data.end());
  for (int i = 0; i < 3; ++i) Put(file, 8, 2);
  for (unsigned i = 0; i < pieces && pieces > 1; ++i) Put(file, dataAt, 4);
  for (unsigned i = 0; i < pieces && pieces > 1; ++i) Put(file, static_cast<unsigned>(data.size()), 4);
  if (pieces == 1) file.resize(ifdAt, 0);
  Put(file, static_cast<unsigned>(entries.size()), 2);
  for (const Entry& e : entries) {
    Put(file, e.tag, 2);
    Put(file, e.type, 2);
    Put(file, e.count, 4);
    Put(file, e.value, e.type == 3 && e.count == 1 ? 2 : 4);
    if (e.type == 3 && e.count == 1) Put(file, 0, 2);
  }
  Put(file, 0, 4);
  return file;
}

// A progressive JPEG of 16 x 16 whose frame header claims 16000 x 16000:
// the decompressor holds the coefficients of the claimed size, and the
// data ends early.
Bytes JpegBomb() {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr error;
  cinfo.err = jpeg_std_error(&error);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = 16;
  cinfo.image_height = 16;
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<unsigned char> row(16 * 3, 128);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  Bytes file(buffer, buffer + size);
  std::free(buffer);
  for (size_t at = 2; at + 9 <= file.size(); ++at) {
    if (file[at] != 0xFF || file[at + 1] < 0xC0 || file[at + 1] > 0xC2) continue;
    file[at + 5] = 16000 >> 8;
    file[at + 6] = 16000 & 0xFF;
    file[at + 7] = 16000 >> 8;
    file[at + 8] = 16000 & 0xFF;
    break;
  }
  return file;
}

// A lossless WebP of one colour, 16 x 16, whose header then claims
// 16383 x 16383: its codes take no bits a pixel, so every pixel decodes.
Bytes WebpBomb() {
  std::vector<unsigned char> pixels(16 * 16 * 3, 90);
  uint8_t* out = nullptr;
  const size_t size = WebPEncodeLosslessBGR(pixels.data(), 16, 16, 16 * 3, &out);
  Bytes file(out, out + size);
  WebPFree(out);
  // RIFF, size, WEBP, VP8L, size, then the signature 0x2F and 14 bits of
  // width - 1, 14 of height - 1.
  if (file.size() < 25 || std::memcmp(&file[12], "VP8L", 4) != 0) return {};
  unsigned bits = file[21] | file[22] << 8 | file[23] << 16 | static_cast<unsigned>(file[24]) << 24;
  bits = (bits & ~0x0FFFFFFFu) | 16382u | 16382u << 14;
  for (int i = 0; i < 4; ++i) file[21 + i] = static_cast<unsigned char>(bits >> (8 * i));
  return file;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s tiff-strip|tiff-tiles|jpeg-progressive|webp COUNT FOLDER\n", argv[0]);
    return 2;
  }
  const std::string kind = argv[1];
  const int count = std::atoi(argv[2]);
  Bytes file;
  std::string extension;
  if (kind == "tiff-strip" || kind == "tiff-tiles") {
    file = TiffBomb(kind == "tiff-tiles");
    extension = ".tif";
  } else if (kind == "jpeg-progressive") {
    file = JpegBomb();
    extension = ".jpg";
  } else if (kind == "webp") {
    file = WebpBomb();
    extension = ".webp";
  }
  if (file.empty()) {
    std::fprintf(stderr, "%s: no bomb of kind %s\n", argv[0], kind.c_str());
    return 2;
  }
  for (int i = 1; i <= count; ++i) {
    const std::string path = std::string(argv[3]) + "/" + kind + "-" + std::to_string(i) + extension;
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out || std::fwrite(file.data(), 1, file.size(), out) != file.size() || std::fclose(out) != 0) {
      std::perror(path.c_str());
      return 1;
    }
  }
  return 0;
}
