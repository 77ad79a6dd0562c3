// Helpers of the PNG and JPEG coder tests: a PNG file builder for tiny
// fixtures, SHA-256 for the reference pixels of the public suite, and
// pictures as plain R, G, B bytes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "pixora/core/PxPict.h"
#include "platform/base/CString.h"
#include "tests/support/PictTestSupport.h"


// Builds a PNG file chunk by chunk; the image data goes into one IDAT as
// stored (uncompressed) deflate blocks, so a test states its rows directly.
class PngBuilder {
 public:
  PngBuilder();  // starts with the signature
  PngBuilder& Ihdr(std::uint32_t width, std::uint32_t height, int bitDepth, int colorType, int interlace = 0);
  PngBuilder& Plte(const std::vector<std::array<std::uint8_t, 3>>& colors);
  // Rows without their filter byte; each gets filter type 0.
  PngBuilder& Idat(const std::vector<Bytes>& rows);
  PngBuilder& Chunk(const char* type, const Bytes& data);
  PngBuilder& Iend();
  const Bytes& Get() const { return m_bytes; }

 private:
  Bytes m_bytes;
};

std::uint32_t Crc32(const std::uint8_t* data, size_t length);
std::string Sha256Hex(const Bytes& data);

// The colour-table index of a pixel of a 1-, 4- or 8-bit picture.
int PixelIndex(const CPxPict& pict, int x, int y);


// The chunks of a PNG file in order: type and data.
struct PngChunk {
  std::string type;
  Bytes data;
};
std::vector<PngChunk> PngChunksOf(const Bytes& file);

// A PNG file decoded by libpng alone, as 8-bit red, green, blue, alpha rows
// top to bottom: palettes and gray expanded, 16-bit samples scaled with
// rounding, no gamma or colour conversion and no premultiplying.
struct PngRgba {
  int width = 0;
  int height = 0;
  Bytes rgba;
};
bool DecodePngWithLibpng(const std::string& path, PngRgba& out);
