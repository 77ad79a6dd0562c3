#include "pixora/coders/PxPictCoderJxl.h"

#include <jxl/decode.h>
#include <jxl/encode.h>  // JxlColorEncodingSetToSRGB

#include <algorithm>
#include <climits>
#include <memory>

#include "platform/files/File.h"

namespace {

constexpr size_t kFeedBytes = 64 * 1024;

const char kUnreadable[] = "JPEG XL:ファイルを読み込めませんでした。";

const char* StatusName(JxlDecoderStatus status) {
  switch (status) {
    case JXL_DEC_ERROR:
      return "ERROR";
    case JXL_DEC_NEED_MORE_INPUT:
      return "NEED_MORE_INPUT";
    case JXL_DEC_SUCCESS:
      return "SUCCESS";
    default:
      return "?";
  }
}

[[noreturn]] void ThrowUnreadable(JxlDecoderStatus status) {
  CString text;
  text.Format("%s\n\nlibjxl: %s", kUnreadable, StatusName(status));
  throw text;
}

void Check(JxlDecoderStatus status) {
  if (status != JXL_DEC_SUCCESS) ThrowUnreadable(status);
}

struct DecoderDestroy {
  void operator()(JxlDecoder* decoder) const { JxlDecoderDestroy(decoder); }
};

// A decoder fed from the open file as it asks for more: the bytes it has
// not taken yet are kept and more are read after them, in pieces that grow
// with what it holds back. Every read keeps the stored orientation and
// undoes premultiplied alpha.
class FedDecoder {
 public:
  FedDecoder(CFile& file, int events) : m_file(file), m_decoder(JxlDecoderCreate(nullptr)) {
    if (!m_decoder) ThrowUnreadable(JXL_DEC_ERROR);
    Check(JxlDecoderSubscribeEvents(m_decoder.get(), events));
    Check(JxlDecoderSetKeepOrientation(m_decoder.get(), JXL_TRUE));
    Check(JxlDecoderSetUnpremultiplyAlpha(m_decoder.get(), JXL_TRUE));
  }

  JxlDecoder* Get() const { return m_decoder.get(); }

  // The next event or the end; JXL_DEC_NEED_MORE_INPUT only once the file
  // has ended.
  JxlDecoderStatus Next() {
    for (;;) {
      const JxlDecoderStatus status = JxlDecoderProcessInput(m_decoder.get());
      if (status != JXL_DEC_NEED_MORE_INPUT || m_ended) return status;
      const size_t kept = JxlDecoderReleaseInput(m_decoder.get());
      m_data.erase(m_data.begin(), m_data.end() - static_cast<long>(std::min(kept, m_data.size())));
      const size_t had = m_data.size();
      const size_t more = std::min<size_t>(std::max(kFeedBytes, had), UINT_MAX);
      m_data.resize(had + more);
      const UINT got = m_file.Read(m_data.data() + had, static_cast<UINT>(more));
      m_data.resize(had + got);
      Check(JxlDecoderSetInput(m_decoder.get(), m_data.data(), m_data.size()));
      if (got == 0) {
        JxlDecoderCloseInput(m_decoder.get());
        m_ended = true;
      }
    }
  }

  // Runs to the basic information.
  JxlBasicInfo BasicInfo() {
    const JxlDecoderStatus status = Next();
    if (status != JXL_DEC_BASIC_INFO) ThrowUnreadable(status == JXL_DEC_SUCCESS ? JXL_DEC_ERROR : status);
    JxlBasicInfo info;
    Check(JxlDecoderGetBasicInfo(m_decoder.get(), &info));
    if (info.xsize == 0 || info.ysize == 0 || info.xsize > INT_MAX || info.ysize > INT_MAX) {
      ThrowUnreadable(JXL_DEC_ERROR);
    }
    return info;
  }

 private:
  CFile& m_file;
  std::unique_ptr<JxlDecoder, DecoderDestroy> m_decoder;
  std::vector<uint8_t> m_data;
  bool m_ended = false;
};

// The size of the rows as stored: with the orientation kept, libjxl gives
// the codestream's own width and height.
CSize StoredSize(const JxlBasicInfo& info) { return CSize(static_cast<int>(info.xsize), static_cast<int>(info.ysize)); }

// Gray pictures are read as 8-bit gray ones, colour pictures as 24-bit ones.
bool IsGray(const JxlBasicInfo& info) { return info.num_color_channels == 1; }

// The picture's header, with the refusals a read makes from it.
void CheckReadable(const JxlBasicInfo& info) {
  // The first frame alone is not the picture of an animation.
  if (info.have_animation) throw CString("JPEG XL:アニメーションには対応していません。");
  // The picture buffer's refusal, in the format's name (the tag of the
  // framework takes one word only).
  const CSize size = StoredSize(info);
  const CString refusal = CPxPict::LayoutRefusal(size.cx, size.cy, IsGray(info) ? 8 : 24);
  if (!refusal.IsEmpty()) throw CString("JPEG XL:") + refusal;
}

// Pixels coded in libjxl's own colour space are asked for in the colour
// space the file names, so that its profile stays the picture's, or in
// sRGB where the file holds an ICC profile libjxl cannot render into.
void ChooseOutputColours(JxlDecoder* decoder, const JxlBasicInfo& info) {
  if (info.uses_original_profile) return;
  JxlColorEncoding named;
  if (JxlDecoderGetColorAsEncodedProfile(decoder, nullptr, JXL_COLOR_PROFILE_TARGET_ORIGINAL, &named) ==
          JXL_DEC_SUCCESS &&
      JxlDecoderSetPreferredColorProfile(decoder, &named) == JXL_DEC_SUCCESS) {
    return;
  }
  JxlColorEncoding srgb;
  JxlColorEncodingSetToSRGB(&srgb, IsGray(info) ? JXL_TRUE : JXL_FALSE);
  Check(JxlDecoderSetPreferredColorProfile(decoder, &srgb));
}

// The ICC profile of the pixels libjxl gives, once their colour space is
// chosen; none when libjxl has none to give, and none for gray levels on
// sRGB's curve, which are sRGB's own grays (libjxl's profile of them would
// only have them turned into themselves).
PxColourProfile OutputProfile(JxlDecoder* decoder) {
  JxlColorEncoding named;
  if (JxlDecoderGetColorAsEncodedProfile(decoder, nullptr, JXL_COLOR_PROFILE_TARGET_DATA, &named) == JXL_DEC_SUCCESS &&
      named.color_space == JXL_COLOR_SPACE_GRAY && named.white_point == JXL_WHITE_POINT_D65 &&
      named.transfer_function == JXL_TRANSFER_FUNCTION_SRGB) {
    return nullptr;
  }
  size_t size = 0;
  if (JxlDecoderGetICCProfileSize(decoder, nullptr, JXL_COLOR_PROFILE_TARGET_DATA, &size) != JXL_DEC_SUCCESS) {
    return nullptr;
  }
  std::vector<unsigned char> profile(size);
  if (size == 0 || JxlDecoderGetColorAsICCProfile(decoder, nullptr, JXL_COLOR_PROFILE_TARGET_DATA, profile.data(),
                                                  size) != JXL_DEC_SUCCESS) {
    return nullptr;
  }
  return MakeColourProfile(profile.data(), profile.size());
}

}  // namespace

void CPxPictCoderJxl::Decode() {
  FedDecoder decoder(*m_file, JXL_DEC_BASIC_INFO | JXL_DEC_COLOR_ENCODING | JXL_DEC_FULL_IMAGE);
  const JxlBasicInfo info = decoder.BasicInfo();
  CheckReadable(info);
  const CSize size = StoredSize(info);

  // Red, green, blue bytes, or gray ones; libjxl rounds deeper samples and
  // leaves out the alpha channel.
  const bool gray = IsGray(info);
  const uint32_t channels = gray ? 1 : 3;
  const JxlPixelFormat format = {channels, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
  std::vector<uint8_t> pixels;
  for (;;) {
    const JxlDecoderStatus status = decoder.Next();
    if (status == JXL_DEC_COLOR_ENCODING) {
      ChooseOutputColours(decoder.Get(), info);
      m_sink->SetColourProfile(OutputProfile(decoder.Get()));
      continue;
    }
    if (status == JXL_DEC_NEED_IMAGE_OUT_BUFFER) {
      size_t bytes = 0;
      Check(JxlDecoderImageOutBufferSize(decoder.Get(), &format, &bytes));
      if (bytes != static_cast<size_t>(size.cx) * static_cast<size_t>(size.cy) * channels) {
        ThrowUnreadable(JXL_DEC_ERROR);
      }
      pixels.resize(bytes);
      Check(JxlDecoderSetImageOutBuffer(decoder.Get(), &format, pixels.data(), pixels.size()));
      continue;
    }
    if (status == JXL_DEC_FULL_IMAGE) break;
    ThrowUnreadable(status == JXL_DEC_SUCCESS ? JXL_DEC_ERROR : status);
  }

  CPxRowSink& sink = *m_sink;
  sink.Begin(size.cx, size.cy, gray ? 8 : 24, gray ? PictTypeGray : PictTypeRgb, nullptr, nullptr, PixelsToBeWritten);
  const size_t rowBytes = static_cast<size_t>(size.cx) * channels;
  for (int y = 0; y < size.cy; ++y) {
    const uint8_t* in = pixels.data() + static_cast<size_t>(y) * rowBytes;
    BYTE* out = sink.Row(y);
    if (gray) {
      std::copy_n(in, rowBytes, out);
      continue;
    }
    for (int x = 0; x < size.cx; ++x, in += 3, out += 3) {
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
    }
  }
}

void CPxPictCoderJxl::DecodeInfo() {
  FedDecoder decoder(*m_file, JXL_DEC_BASIC_INFO | JXL_DEC_COLOR_ENCODING);
  const JxlBasicInfo info = decoder.BasicInfo();
  NoteInfoRefusal([&] { CheckReadable(info); });
  // The profile a read gives, chosen as the read chooses it; none when the
  // file ends (or fails) before its colour space.
  if (decoder.Next() == JXL_DEC_COLOR_ENCODING) {
    try {
      ChooseOutputColours(decoder.Get(), info);
      m_infoProfile = OutputProfile(decoder.Get());
    } catch (const CString&) {
      m_infoProfile.reset();
    }
  }
  const CSize size = StoredSize(info);
  if (m_sizeTarget) *m_sizeTarget = size;
  if (m_bitCountTarget) {
    *m_bitCountTarget = static_cast<int>(std::min<uint32_t>(info.bits_per_sample, 32) * info.num_color_channels +
                                         std::min<uint32_t>(info.alpha_bits, 32));
  }
  // libjxl holds planes of 32-bit floats for every channel (a picture in
  // its own colour space, lossy, three colour planes whatever it shows, and
  // several stages of them), its output, a few megabytes of state and at
  // most the whole file's data. (Measured at 16 bytes a pixel for a
  // lossless colour picture, 40 for a lossy one with alpha, 54 for a lossy
  // gray one with alpha, and 4.5 MB of state.)
  const unsigned long long pixels =
      static_cast<unsigned long long>(size.cx) * static_cast<unsigned long long>(size.cy);
  const unsigned long long extra = std::min<unsigned long long>(info.num_extra_channels, 1024);
  const unsigned long long outputBytes = IsGray(info) ? 1 : 3;
  const unsigned long long perPixel = info.uses_original_profile ? 5 * (info.num_color_channels + extra)
                                                                 : 16 * (3 + extra);
  constexpr unsigned long long kDecoderBytes = 8ull << 20;
  m_readWorkingBytes = pixels * (perPixel + outputBytes) + kDecoderBytes + m_file->GetLength();
  m_readRowsInOrder = true;
}

void CPxPictCoderJxl::Encode() { throw CString("JPEG XL:この形式での保存には対応していません。"); }

int ReadJxlOrientation(CFile& file) {
  try {
    FedDecoder decoder(file, JXL_DEC_BASIC_INFO);
    const JxlBasicInfo info = decoder.BasicInfo();
    const int orientation = static_cast<int>(info.orientation);
    return orientation >= 1 && orientation <= 8 ? orientation : 0;
  } catch (const CString&) {
    return 0;
  }
}
