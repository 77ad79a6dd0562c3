/*
 * Generates pixel patterns, encodes and decodes them with libwebp, and assembles an animated file
 * by hand. Encoders pass their result through TakeOutput, which copies it into a vector and frees
 * the library's buffer, so callers never own libwebp memory. MakeAnimatedWebp encodes one still
 * pattern, lifts its image chunk out and wraps it in the RIFF chunks of an animation. Failed
 * encoding throws, while failed decoding returns an empty vector.
 */
#include "tests/support/WebpFixture.h"

#include <webp/decode.h>
#include <webp/encode.h>

#include <cstdint>
#include <stdexcept>

namespace {
// Takes ownership of output, which must come from libwebp's allocator because WebPFree releases
// it.
WebpBytes TakeOutput(uint8_t* output, size_t size) {
  if (!output || size == 0) throw std::runtime_error("libwebp could not encode the fixture");
  WebpBytes file(output, output + size);
  WebPFree(output);
  return file;
}

// Writes the lowest bytes of value, at most 4 of them: 99 in three bytes becomes 63 00 00 in hex.
void PutLittleEndian(WebpBytes& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// RIFF chunks start at even offsets, so odd data gets a padding byte that the size field does not
// count: 5 data bytes give size 5 and 14 bytes in all.
void PutChunk(WebpBytes& out, const char* type, const WebpBytes& data) {
  out.insert(out.end(), type, type + 4);
  PutLittleEndian(out, static_cast<uint32_t>(data.size()), 4);
  out.insert(out.end(), data.begin(), data.end());
  if (data.size() % 2) out.push_back(0);
}
}  // namespace

WebpBytes WebpPattern(int width, int height, int channels) {
  WebpBytes pixels(static_cast<size_t>(width) * height * channels);
  // The seed depends on the size alone, so repeated calls with the same size produce the same
  // noise.
  uint32_t state = 0x9E3779B9u ^ static_cast<uint32_t>(width * 131 + height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      unsigned char* p = &pixels[(static_cast<size_t>(y) * width + x) * channels];
      state = state * 1664525u + 1013904223u;
      // Smooth ramps with some noise, so that lossy coding keeps the shapes.
      p[0] = static_cast<unsigned char>(x * 255 / (width > 1 ? width - 1 : 1));
      p[1] = static_cast<unsigned char>(y * 255 / (height > 1 ? height - 1 : 1));
      // The top four bits of the state add noise of 0 to 15; the sum wraps at 256.
      p[2] = static_cast<unsigned char>((x + y) * 7 + (state >> 28));
      // Alpha is 0 at the top left pixel, so the pattern includes a fully transparent pixel whose
      // colour must survive.
      if (channels == 4) p[3] = static_cast<unsigned char>((x * 37 + y * 11) & 0xFF);
    }
  }
  return pixels;
}

WebpBytes EncodeWebpLossless(const WebpBytes& pixels, int width, int height, int channels) {
  WebPConfig config;
  WebPPicture picture;
  if (!WebPConfigInit(&config) || !WebPPictureInit(&picture)) throw std::runtime_error("libwebp version");
  config.lossless = 1;
  // Keeps the colours of fully transparent pixels, which the encoder would
  // otherwise change freely: the test knows every pixel.
  config.exact = 1;
  // Must be set before the import, which would otherwise convert the pixels to YUV and lose exact
  // values.
  picture.use_argb = 1;
  picture.width = width;
  picture.height = height;
  const bool imported = channels == 4 ? WebPPictureImportBGRA(&picture, pixels.data(), width * 4)
                                      : WebPPictureImportBGR(&picture, pixels.data(), width * 3);
  WebPMemoryWriter writer;
  WebPMemoryWriterInit(&writer);
  picture.writer = WebPMemoryWrite;
  picture.custom_ptr = &writer;
  const bool encoded = imported && WebPEncode(&config, &picture);
  WebPPictureFree(&picture);
  if (!encoded) {
    // WebPPictureFree does not release the writer's memory, so this path clears it; on success
    // TakeOutput frees it instead.
    WebPMemoryWriterClear(&writer);
    throw std::runtime_error("libwebp could not encode the fixture");
  }
  return TakeOutput(writer.mem, writer.size);
}

WebpBytes EncodeWebpLossy(const WebpBytes& bgr, int width, int height, float quality) {
  uint8_t* output = nullptr;
  // On failure the size is 0, which TakeOutput turns into an exception.
  const size_t size = WebPEncodeBGR(bgr.data(), width, height, width * 3, quality, &output);
  return TakeOutput(output, size);
}

WebpBytes DecodeWebpBgr(const WebpBytes& file, int* width, int* height) {
  uint8_t* pixels = WebPDecodeBGR(file.data(), file.size(), width, height);
  if (!pixels) return {};
  WebpBytes bgr(pixels, pixels + static_cast<size_t>(*width) * *height * 3);
  WebPFree(pixels);
  return bgr;
}

WebpBytes MakeAnimatedWebp(int width, int height) {
  const WebpBytes still = EncodeWebpLossless(WebpPattern(width, height, 3), width, height, 3);
  // The still file's chunks after "RIFF", its size and "WEBP": its VP8L chunk.
  const WebpBytes frameChunk(still.begin() + 12, still.end());

  WebpBytes vp8x;
  vp8x.push_back(0x02);  // animation
  PutLittleEndian(vp8x, 0, 3);
  // Sizes are stored less one in 24 bits, so a width of 16 is written as 15.
  PutLittleEndian(vp8x, static_cast<uint32_t>(width - 1), 3);
  PutLittleEndian(vp8x, static_cast<uint32_t>(height - 1), 3);
  WebpBytes anim;
  PutLittleEndian(anim, 0xFFFFFFFFu, 4);  // background colour
  PutLittleEndian(anim, 0, 2);            // loop for ever
  WebpBytes frame;
  PutLittleEndian(frame, 0, 3);  // x / 2
  PutLittleEndian(frame, 0, 3);  // y / 2
  PutLittleEndian(frame, static_cast<uint32_t>(width - 1), 3);
  PutLittleEndian(frame, static_cast<uint32_t>(height - 1), 3);
  PutLittleEndian(frame, 100, 3);  // duration in milliseconds
  frame.push_back(0);              // blend, keep
  // The still chunk brings its own header and padding, so it follows the 16 bytes of frame fields
  // unchanged.
  frame.insert(frame.end(), frameChunk.begin(), frameChunk.end());

  WebpBytes body = {'W', 'E', 'B', 'P'};
  PutChunk(body, "VP8X", vp8x);
  PutChunk(body, "ANIM", anim);
  PutChunk(body, "ANMF", frame);
  PutChunk(body, "ANMF", frame);
  WebpBytes file = {'R', 'I', 'F', 'F'};
  // The RIFF size counts "WEBP" and all chunks but not the eight bytes of "RIFF" and the size
  // itself.
  PutLittleEndian(file, static_cast<uint32_t>(body.size()), 4);
  file.insert(file.end(), body.begin(), body.end());
  return file;
}
