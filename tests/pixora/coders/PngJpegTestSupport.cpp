/*
 * Builds PNG files byte by byte, splits them into chunks again and decodes them through libpng, so
 * that expectations do not rest on the coder under test. PngBuilder appends to one buffer in call
 * order and does not check that order or the values, which lets tests describe broken files. Its
 * checksums and stored deflate blocks are computed here without a compression library. A SHA-256
 * digest and a palette index lookup complete the helpers.
 */
#include "tests/pixora/coders/PngJpegTestSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include <png.h>

namespace {

void PutBigEndian32(Bytes& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value >> 24));
  out.push_back(static_cast<std::uint8_t>(value >> 16));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
  out.push_back(static_cast<std::uint8_t>(value));
}

// Empty input gives 1. For the bytes 0, 5 the sums end at a = 6 and b = 7, giving 0x00070006.
std::uint32_t Adler32(const Bytes& data) {
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  for (std::uint8_t byte : data) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

// A zlib stream of stored deflate blocks (at most 65535 bytes each).
Bytes ZlibStored(const Bytes& data) {
  Bytes out = {0x78, 0x01};  // deflate, 32K window; check bits make 0x7801 a multiple of 31
  // The loop body runs before its test, so empty data still yields the final block a zlib stream
  // needs. 70000 bytes become a block of 65535 and a last one of 4465.
  size_t offset = 0;
  do {
    const size_t length = std::min<size_t>(data.size() - offset, 65535);
    const bool last = offset + length == data.size();
    out.push_back(last ? 1 : 0);  // BFINAL, BTYPE 00 (stored)
    out.push_back(static_cast<std::uint8_t>(length));
    out.push_back(static_cast<std::uint8_t>(length >> 8));
    // Stored blocks repeat the length as its one's complement, low byte first: length 2 is written
    // 02 00 FD FF.
    out.push_back(static_cast<std::uint8_t>(~length));
    out.push_back(static_cast<std::uint8_t>(~length >> 8));
    out.insert(out.end(), data.begin() + static_cast<long>(offset), data.begin() + static_cast<long>(offset + length));
    offset += length;
  } while (offset < data.size());
  PutBigEndian32(out, Adler32(data));
  return out;
}

}  // namespace

std::uint32_t Crc32(const std::uint8_t* data, size_t length) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < length; ++i) {
    crc ^= data[i];
    // Subtracting the low bit from zero gives a mask of all ones or all zeros, so the polynomial
    // is applied only when a one is shifted out.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

PngBuilder::PngBuilder() : m_bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'} {}

// The type must supply at least four characters. The length field counts the data alone, while the
// CRC covers type and data, hence the start offset taken after the length is written.
PngBuilder& PngBuilder::Chunk(const char* type, const Bytes& data) {
  PutBigEndian32(m_bytes, static_cast<std::uint32_t>(data.size()));
  const size_t typeStart = m_bytes.size();
  m_bytes.insert(m_bytes.end(), type, type + 4);
  m_bytes.insert(m_bytes.end(), data.begin(), data.end());
  PutBigEndian32(m_bytes, Crc32(m_bytes.data() + typeStart, m_bytes.size() - typeStart));
  return *this;
}

// Values are stored as given, so a width of 0 or colour type 1 still gets a valid CRC and reaches
// the reader's own checks.
PngBuilder& PngBuilder::Ihdr(std::uint32_t width, std::uint32_t height, int bitDepth, int colorType, int interlace) {
  Bytes data;
  PutBigEndian32(data, width);
  PutBigEndian32(data, height);
  data.push_back(static_cast<std::uint8_t>(bitDepth));
  data.push_back(static_cast<std::uint8_t>(colorType));
  data.push_back(0);  // compression: deflate
  data.push_back(0);  // filter method 0
  data.push_back(static_cast<std::uint8_t>(interlace));
  return Chunk("IHDR", data);
}

PngBuilder& PngBuilder::Plte(const std::vector<std::array<std::uint8_t, 3>>& colors) {
  Bytes data;
  for (const auto& color : colors) data.insert(data.end(), color.begin(), color.end());
  return Chunk("PLTE", data);
}

// Rows arrive already packed to the file's bit depth, and their number is not compared with IHDR.
// A single row {5} becomes the raw bytes 0, 5.
PngBuilder& PngBuilder::Idat(const std::vector<Bytes>& rows) {
  Bytes raw;
  for (const Bytes& row : rows) {
    raw.push_back(0);  // filter type None
    raw.insert(raw.end(), row.begin(), row.end());
  }
  return Chunk("IDAT", ZlibStored(raw));
}

PngBuilder& PngBuilder::Iend() { return Chunk("IEND", {}); }

// The signature is skipped unchecked and CRCs are not verified. Each chunk takes 12 bytes besides
// its data, and parsing stops at the first one that does not fit, returning those before it.
std::vector<PngChunk> PngChunksOf(const Bytes& file) {
  std::vector<PngChunk> chunks;
  size_t at = 8;
  while (at + 12 <= file.size()) {
    const std::uint32_t length = (std::uint32_t{file[at]} << 24) | (std::uint32_t{file[at + 1]} << 16) |
                                 (std::uint32_t{file[at + 2]} << 8) | file[at + 3];
    if (at + 12 + length > file.size()) break;
    PngChunk chunk;
    chunk.type.assign(reinterpret_cast<const char*>(&file[at + 4]), 4);
    chunk.data.assign(file.begin() + static_cast<long>(at + 8), file.begin() + static_cast<long>(at + 8 + length));
    chunks.push_back(chunk);
    at += 12 + length;
  }
  return chunks;
}

// ---------------------------------------------------------------------------
// SHA-256

namespace {
constexpr std::uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// n must lie between 1 and 31, since a shift by 32 is undefined for this type.
std::uint32_t Rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

void Sha256Block(std::uint32_t state[8], const std::uint8_t* block) {
  std::uint32_t w[64];
  for (int i = 0; i < 16; ++i) {
    w[i] = (std::uint32_t{block[4 * i]} << 24) | (std::uint32_t{block[4 * i + 1]} << 16) |
           (std::uint32_t{block[4 * i + 2]} << 8) | block[4 * i + 3];
  }
  // Stretches the 16 input words to 64, each built from earlier ones, so the order of the loop
  // matters.
  for (int i = 16; i < 64; ++i) {
    const std::uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
    const std::uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  std::uint32_t v[8];
  std::memcpy(v, state, sizeof v);
  for (int i = 0; i < 64; ++i) {
    const std::uint32_t s1 = Rotr(v[4], 6) ^ Rotr(v[4], 11) ^ Rotr(v[4], 25);
    const std::uint32_t choose = (v[4] & v[5]) ^ (~v[4] & v[6]);
    const std::uint32_t t1 = v[7] + s1 + choose + kRound[i] + w[i];
    const std::uint32_t s0 = Rotr(v[0], 2) ^ Rotr(v[0], 13) ^ Rotr(v[0], 22);
    const std::uint32_t majority = (v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]);
    // Both sums must be complete before this shift, as they read the old values. Afterwards v[4]
    // holds the former v[3] and takes t1, and v[0] is replaced. The ranges overlap, which is why
    // memmove is used.
    std::memmove(v + 1, v, 7 * sizeof v[0]);
    v[4] += t1;
    v[0] = t1 + s0 + majority;
  }
  for (int i = 0; i < 8; ++i) state[i] += v[i];
}
}  // namespace

// The padding leaves 8 bytes in the last block for the bit length of the original data. With 56
// data bytes the marker makes 57, so zeros run to 120 and two blocks are hashed.
std::string Sha256Hex(const Bytes& data) {
  std::uint32_t state[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                            0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  Bytes padded = data;
  padded.push_back(0x80);
  while (padded.size() % 64 != 56) padded.push_back(0);
  const std::uint64_t bits = static_cast<std::uint64_t>(data.size()) * 8;
  for (int shift = 56; shift >= 0; shift -= 8) padded.push_back(static_cast<std::uint8_t>(bits >> shift));
  for (size_t at = 0; at < padded.size(); at += 64) Sha256Block(state, &padded[at]);
  std::string hex;
  char digits[9];
  for (std::uint32_t word : state) {
    std::snprintf(digits, sizeof digits, "%08x", word);
    hex += digits;
  }
  return hex;
}

// ---------------------------------------------------------------------------

int PixelIndex(const CPxPict& pict, int x, int y) {
  const unsigned char* row = pict.GetLineArray()[y];
  // The leftmost pixel sits in the highest bits. At 1 bit, x = 9 is bit 6 of byte 1; at 4 bits,
  // even x is the upper half. Coordinates are not checked.
  switch (pict.GetBitCount()) {
    case 1: return (row[x / 8] >> (7 - x % 8)) & 1;
    case 4: return (row[x / 2] >> (x % 2 ? 0 : 4)) & 15;
    default: return row[x];
  }
}

namespace {
// Runs libpng's reading under its own setjmp; no C++ object lives in this
// frame.
bool ReadPngRows(png_structp png, png_infop info, std::FILE* file, PngRgba* out) {
  // libpng reports errors by jumping back here with a nonzero value, which turns any later failure
  // into false.
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, file);
  png_read_info(png, info);
  // These settings bring gray, palette and 16-bit files to 8-bit RGBA. Opaque alpha is added only
  // where the file supplies none.
  png_set_expand(png);
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  // The getters below describe the converted rows only after this update.
  png_read_update_info(png, info);
  out->width = static_cast<int>(png_get_image_width(png, info));
  out->height = static_cast<int>(png_get_image_height(png, info));
  // The buffer and row pointers assume four bytes per pixel, so another row size is rejected
  // before they are set up.
  if (png_get_rowbytes(png, info) != 4 * static_cast<size_t>(out->width)) return false;
  out->rgba.assign(4 * static_cast<size_t>(out->width) * static_cast<size_t>(out->height), 0);
  std::vector<png_bytep> rows(static_cast<size_t>(out->height));
  for (int y = 0; y < out->height; ++y) rows[static_cast<size_t>(y)] = out->rgba.data() + 4 * static_cast<size_t>(out->width) * y;
  png_read_image(png, rows.data());
  return true;
}
}  // namespace

// Success and failure share one cleanup path once the file is open. A failed creation leaves info
// null, which skips the reading.
bool DecodePngWithLibpng(const std::string& path, PngRgba& out) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  const bool ok = info && ReadPngRows(png, info, file, &out);
  png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  std::fclose(file);
  return ok;
}
