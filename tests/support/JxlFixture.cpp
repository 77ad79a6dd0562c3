/*
 * Encodes a generated pattern to JPEG XL in memory and decodes such files to 8-bit RGB. EncodeJxl
 * takes its pixels from JxlPattern, which callers can also use as the expected samples of a
 * lossless file. Encoding reports failure by an exception, decoding by an empty result.
 */
#include "tests/support/JxlFixture.h"

#include <jxl/decode.h>
#include <jxl/encode.h>

#include <stdexcept>
#include <string>

namespace {

void Check(JxlEncoderStatus status, const char* what) {
  if (status != JXL_ENC_SUCCESS) throw std::runtime_error(std::string("libjxl encoder: ") + what);
}

// From 1 (grey) to 4 (colour with alpha). JxlPattern and the pixel format in EncodeJxl both use
// this count, so they agree on the layout.
int Channels(const JxlSpec& spec) { return (spec.gray ? 1 : 3) + (spec.alpha ? 1 : 0); }

}  // namespace

JxlBytes JxlPattern(const JxlSpec& spec) {
  const int channels = Channels(spec);
  const int top = (1 << spec.bits) - 1;
  JxlBytes samples;
  for (int y = 0; y < spec.height; ++y) {
    for (int x = 0; x < spec.width; ++x) {
      const int values[4] = {x * top / std::max(spec.width - 1, 1), y * top / std::max(spec.height - 1, 1),
                             (x + y) * top / (spec.width + spec.height), x % 3 == 0 ? top / 2 : top};
      for (int c = 0; c < channels; ++c) {
        // Alpha is the last channel whatever the count: in grey with alpha it is channel 1, which
        // would otherwise get the vertical gradient.
        const int value = spec.alpha && c == channels - 1 ? values[3] : values[c];
        samples.push_back(static_cast<unsigned char>(value & 0xFF));
        // Low byte first, matching JXL_LITTLE_ENDIAN in EncodeJxl.
        if (spec.bits == 16) samples.push_back(static_cast<unsigned char>(value >> 8));
      }
    }
  }
  return samples;
}

JxlBytes EncodeJxl(const JxlSpec& spec) {
  JxlEncoder* encoder = JxlEncoderCreate(nullptr);
  JxlBytes file;
  try {
    JxlBasicInfo info;
    JxlEncoderInitBasicInfo(&info);
    info.xsize = static_cast<uint32_t>(spec.width);
    info.ysize = static_cast<uint32_t>(spec.height);
    info.bits_per_sample = static_cast<uint32_t>(spec.bits);
    info.num_color_channels = spec.gray ? 1 : 3;
    info.num_extra_channels = spec.alpha ? 1 : 0;
    info.alpha_bits = spec.alpha ? static_cast<uint32_t>(spec.bits) : 0;
    // Lossless coding needs the original colour space kept; otherwise libjxl converts the samples
    // to its own.
    info.uses_original_profile = spec.lossless ? JXL_TRUE : JXL_FALSE;
    info.orientation = static_cast<JxlOrientation>(spec.orientation);
    if (spec.animated) {
      info.have_animation = JXL_TRUE;
      // Ten ticks a second, so the frame duration of 1 set below lasts a tenth of a second.
      info.animation.tps_numerator = 10;
      info.animation.tps_denominator = 1;
    }
    if (spec.container) Check(JxlEncoderUseContainer(encoder, JXL_TRUE), "container");
    Check(JxlEncoderSetBasicInfo(encoder, &info), "basic info");
    JxlColorEncoding colours;
    JxlColorEncodingSetToSRGB(&colours, spec.gray ? JXL_TRUE : JXL_FALSE);
    // Replaces the primaries alone; the white point and curve stay those of sRGB.
    if (spec.displayP3) colours.primaries = JXL_PRIMARIES_P3;
    Check(JxlEncoderSetColorEncoding(encoder, &colours), "colour encoding");
    JxlEncoderFrameSettings* settings = JxlEncoderFrameSettingsCreate(encoder, nullptr);
    if (spec.lossless) {
      Check(JxlEncoderSetFrameLossless(settings, JXL_TRUE), "lossless");
    } else {
      Check(JxlEncoderSetFrameDistance(settings, 1.5f), "distance");
    }
    const JxlPixelFormat format = {static_cast<uint32_t>(Channels(spec)), spec.bits == 16 ? JXL_TYPE_UINT16 : JXL_TYPE_UINT8,
                                   JXL_LITTLE_ENDIAN, 0};
    // An animation gets these same pixels in both its frames.
    const JxlBytes pixels = JxlPattern(spec);
    for (int frame = 0; frame < (spec.animated ? 2 : 1); ++frame) {
      if (spec.animated) {
        JxlFrameHeader header;
        JxlEncoderInitFrameHeader(&header);
        header.duration = 1;
        Check(JxlEncoderSetFrameHeader(settings, &header), "frame header");
      }
      Check(JxlEncoderAddImageFrame(settings, &format, pixels.data(), pixels.size()), "frame");
    }
    // Tells the encoder no more frames follow, so it can finish the file in the loop below.
    JxlEncoderCloseInput(encoder);
    file.resize(4096);
    uint8_t* next = file.data();
    size_t left = file.size();
    for (;;) {
      const JxlEncoderStatus status = JxlEncoderProcessOutput(encoder, &next, &left);
      if (status == JXL_ENC_SUCCESS) break;
      if (status != JXL_ENC_NEED_MORE_OUTPUT) throw std::runtime_error("libjxl encoder: output");
      // Resizing may move the buffer and leave next dangling, so the count of written bytes is
      // taken first and next rebuilt from it. With 4096 bytes used, the buffer grows to 8192 and
      // 4096 are left.
      const size_t used = static_cast<size_t>(next - file.data());
      file.resize(file.size() * 2);
      next = file.data() + used;
      left = file.size() - used;
    }
    // Cuts off the unused end of the buffer.
    file.resize(static_cast<size_t>(next - file.data()));
  } catch (...) {
    JxlEncoderDestroy(encoder);
    throw;
  }
  JxlEncoderDestroy(encoder);
  return file;
}

JxlBytes DecodeJxlRgb(const JxlBytes& file, bool keepOrientation, int* width, int* height) {
  JxlDecoder* decoder = JxlDecoderCreate(nullptr);
  JxlBytes rgb;
  // Three channels, so alpha is left out of the result.
  const JxlPixelFormat format = {3, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
  bool done = false;
  if (JxlDecoderSubscribeEvents(decoder, JXL_DEC_BASIC_INFO | JXL_DEC_FULL_IMAGE) == JXL_DEC_SUCCESS &&
      JxlDecoderSetKeepOrientation(decoder, keepOrientation ? JXL_TRUE : JXL_FALSE) == JXL_DEC_SUCCESS &&
      JxlDecoderSetInput(decoder, file.data(), file.size()) == JXL_DEC_SUCCESS) {
    JxlDecoderCloseInput(decoder);
    // The decoder stops at each event it needs answered: the basic info gives the size, then it
    // asks for a buffer, then it reports the finished image.
    while (!done) {
      const JxlDecoderStatus status = JxlDecoderProcessInput(decoder);
      if (status == JXL_DEC_BASIC_INFO) {
        JxlBasicInfo info;
        JxlDecoderGetBasicInfo(decoder, &info);
        *width = static_cast<int>(info.xsize);
        *height = static_cast<int>(info.ysize);
      } else if (status == JXL_DEC_NEED_IMAGE_OUT_BUFFER) {
        size_t size = 0;
        JxlDecoderImageOutBufferSize(decoder, &format, &size);
        rgb.resize(size);
        JxlDecoderSetImageOutBuffer(decoder, &format, rgb.data(), rgb.size());
      } else if (status == JXL_DEC_FULL_IMAGE) {
        // Stops at the first full image, so an animation yields its first frame.
        done = true;
      } else {
        // Any other status, such as an error or data that ends early, drops a partly filled
        // buffer. Width and height may already be set by then, so an empty result is the sign of
        // failure.
        rgb.clear();
        break;
      }
    }
  }
  JxlDecoderDestroy(decoder);
  return rgb;
}
