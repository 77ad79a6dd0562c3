#include "pixora/coders/PxPictCoderHeif.h"

#include <libheif/heif.h>

#include <algorithm>
#include <climits>
#include <memory>

#include "pixora/pixels/PxColourManagement.h"
#include "platform/files/File.h"

namespace {

// The widest row a 24-bit picture holds; libheif refuses any side beyond
// it before it decodes anything.
constexpr int kLargestSide = static_cast<int>(CPxPict::kMaxLineWords * 32 / 24);
// How far the tiles of a grid, or the coded picture of a cut one, may
// reach beyond the picture's own largest side.
constexpr int kTileOverhang = 1024;
// An EXIF block is tens of kilobytes with its thumbnail; a larger one is
// not read into memory.
constexpr size_t kLargestExifBlock = 4 << 20;

const char* NameOf(EPictFormat format) { return format == PictFormatAvif ? "AVIF" : "HEIF"; }

[[noreturn]] void ThrowUnreadable(EPictFormat format, const heif_error& error) {
  CString text;
  text.Format("%s:ファイルを読み込めませんでした。\n\nlibheif: %s", NameOf(format), error.message);
  throw text;
}

[[noreturn]] void ThrowUnreadable(EPictFormat format) {
  CString text;
  text.Format("%s:ファイルを読み込めませんでした。", NameOf(format));
  throw text;
}

void Check(EPictFormat format, const heif_error& error) {
  if (error.code != heif_error_Ok) ThrowUnreadable(format, error);
}

// libheif reads the open file through these; a failure of the file layer
// is an error code for libheif, which then refuses the file.
struct OpenFileReader {
  CFile* file;
  ULONGLONG length;
};

int64_t ReaderPosition(void* userdata) {
  try {
    return static_cast<int64_t>(static_cast<OpenFileReader*>(userdata)->file->GetPosition());
  } catch (...) {
    return 0;
  }
}

int ReaderRead(void* data, size_t size, void* userdata) {
  CFile& file = *static_cast<OpenFileReader*>(userdata)->file;
  try {
    auto* into = static_cast<unsigned char*>(data);
    while (size > 0) {
      const UINT part = static_cast<UINT>(std::min<size_t>(size, UINT_MAX));
      const UINT got = file.Read(into, part);
      if (got == 0) return 1;
      into += got;
      size -= got;
    }
    return 0;
  } catch (...) {
    return 1;
  }
}

int ReaderSeek(int64_t position, void* userdata) {
  try {
    static_cast<OpenFileReader*>(userdata)->file->Seek(position, CFile::begin);
    return 0;
  } catch (...) {
    return 1;
  }
}

heif_reader_grow_status ReaderWait(int64_t targetSize, void* userdata) {
  const ULONGLONG length = static_cast<OpenFileReader*>(userdata)->length;
  return targetSize >= 0 && static_cast<ULONGLONG>(targetSize) <= length ? heif_reader_grow_status_size_reached
                                                                         : heif_reader_grow_status_size_beyond_eof;
}

const heif_reader kReader = {1, ReaderPosition, ReaderRead, ReaderSeek, ReaderWait};

struct ContextFree {
  void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HandleRelease {
  void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct ImageRelease {
  void operator()(heif_image* image) const { heif_image_release(image); }
};
struct OptionsFree {
  void operator()(heif_decoding_options* options) const { heif_decoding_options_free(options); }
};

// The file's structure read by libheif and its primary image. The context
// keeps its own reference to the reader's state, so both live here.
//
// libheif holds every image and tile it decodes to one limit of both
// sides, checked against the size the coded data itself declares, which
// a damaged or forged tile may make far larger than the picture: a 60 x 40
// grid can ask for a tile of 35000 x 33000 pixels. So the structure is read
// twice: first under the program's own limit, the widest row a picture
// holds, for the primary image's size; then under that size (with room for
// tiles that overhang the picture's edges), which decodes.
class PrimaryImage {
 public:
  PrimaryImage(CFile& file, EPictFormat format) : m_state{&file, file.GetLength()}, m_format(format) {
    Open(kLargestSide);
    const int largest = std::max(m_width, m_height);
    if (largest + kTileOverhang < kLargestSide) {
      m_handle.reset();
      m_context.reset();
      m_state.file->SeekToBegin();
      Open(largest + kTileOverhang);
    }
  }

  heif_image_handle* Handle() const { return m_handle.get(); }
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  int LumaBits() const { return std::max(heif_image_handle_get_luma_bits_per_pixel(m_handle.get()), 8); }
  bool HasAlpha() const { return heif_image_handle_has_alpha_channel(m_handle.get()) != 0; }

  // The ICC profile as stored; none when the image has none (or only
  // colour codes).
  PxColourProfile IccProfile() const {
    const size_t size = heif_image_handle_get_raw_color_profile_size(m_handle.get());
    std::vector<unsigned char> profile(size);
    if (size == 0 || heif_image_handle_get_raw_color_profile(m_handle.get(), profile.data()).code != heif_error_Ok) {
      return nullptr;
    }
    return MakeColourProfile(profile.data(), profile.size());
  }

  // The picture's colours: its ICC profile, else the one its colour codes
  // describe (AVIF files mostly carry codes alone).
  PxColourProfile ColourProfile() const {
    if (PxColourProfile icc = IccProfile()) return icc;
    const CPxPictCoderHeif::ColourCodes codes = NclxCodes();
    return ProfileFromColourCodes(codes.primaries, codes.transfer);
  }

  CPxPictCoderHeif::ColourCodes NclxCodes() const {
    CPxPictCoderHeif::ColourCodes codes;
    heif_color_profile_nclx* nclx = nullptr;
    if (heif_image_handle_get_nclx_color_profile(m_handle.get(), &nclx).code == heif_error_Ok && nclx) {
      codes.primaries = nclx->color_primaries;
      codes.transfer = nclx->transfer_characteristics;
      codes.matrix = nclx->matrix_coefficients;
      codes.fullRange = nclx->full_range_flag != 0;
    }
    heif_nclx_color_profile_free(nclx);
    return codes;
  }

  // The first EXIF block's TIFF structure. HEIF stores a four-byte offset
  // from the end of that field to the structure ("Exif\0\0" may lie
  // between); a block that does not hold together is left out.
  std::vector<unsigned char> ExifBlock() const {
    heif_item_id id = 0;
    if (heif_image_handle_get_list_of_metadata_block_IDs(m_handle.get(), "Exif", &id, 1) != 1) return {};
    const size_t size = heif_image_handle_get_metadata_size(m_handle.get(), id);
    if (size < 4 || size > kLargestExifBlock) return {};
    std::vector<unsigned char> data(size);
    if (heif_image_handle_get_metadata(m_handle.get(), id, data.data()).code != heif_error_Ok) return {};
    const unsigned long long offset = static_cast<unsigned long long>(data[0]) << 24 | data[1] << 16 | data[2] << 8 | data[3];
    if (offset > size - 4) return {};
    return std::vector<unsigned char>(data.begin() + 4 + static_cast<long>(offset), data.end());
  }

 private:
  OpenFileReader m_state;
  EPictFormat m_format;
  std::unique_ptr<heif_context, ContextFree> m_context;
  std::unique_ptr<heif_image_handle, HandleRelease> m_handle;
  int m_width = 0;
  int m_height = 0;

  // Reads the structure under limit and takes the primary image.
  void Open(int limit) {
    m_context.reset(heif_context_alloc());
    if (!m_context) ThrowUnreadable(m_format);
    heif_context_set_maximum_image_size_limit(m_context.get(), limit);
    // The tiles of a grid are decoded on this thread: libheif's own tile
    // threads give differing pixels from one read of a file to the next,
    // and the program reads several pictures at once anyway.
    heif_context_set_max_decoding_threads(m_context.get(), 0);
    Check(m_format, heif_context_read_from_reader(m_context.get(), &kReader, &m_state, nullptr));
    heif_image_handle* handle = nullptr;
    Check(m_format, heif_context_get_primary_image_handle(m_context.get(), &handle));
    m_handle.reset(handle);
    m_width = heif_image_handle_get_width(handle);
    m_height = heif_image_handle_get_height(handle);
    if (m_width <= 0 || m_height <= 0) ThrowUnreadable(m_format);
  }
};

// Rows of the interleaved red, green, blue samples as blue, green, red:
// eight-bit samples as they are, deeper ones (two bytes each, little end
// first) to the nearest of the 256 levels.
void HandRows(const heif_image* image, int width, int height, CPxRowSink& sink, EPictFormat format) {
  int stride = 0;
  const uint8_t* plane = heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
  if (!plane || stride <= 0) ThrowUnreadable(format);
  const int bits = heif_image_get_bits_per_pixel_range(image, heif_channel_interleaved);
  if (bits < 8 || bits > 16) ThrowUnreadable(format);
  const unsigned top = (1u << bits) - 1;
  for (int y = 0; y < height; ++y) {
    const uint8_t* in = plane + static_cast<size_t>(y) * static_cast<size_t>(stride);
    BYTE* out = sink.Row(y);
    if (bits == 8) {
      for (int x = 0; x < width; ++x, in += 3, out += 3) {
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
      }
      continue;
    }
    for (int x = 0; x < width; ++x, in += 6, out += 3) {
      for (int c = 0; c < 3; ++c) {
        const unsigned value = std::min<unsigned>(in[2 * c] | in[2 * c + 1] << 8, top);
        out[2 - c] = static_cast<BYTE>((value * 255 + top / 2) / top);
      }
    }
  }
}

}  // namespace

void CPxPictCoderHeif::Decode() {
  m_nclxCodes = ColourCodes();
  m_exifBlock.clear();
  const PrimaryImage primary(*m_file, m_format);
  // Refused before libheif decodes a picture that could not be held.
  CPxPict::CheckLayout(primary.Width(), primary.Height(), 24);
  m_nclxCodes = primary.NclxCodes();
  m_sink->SetColourProfile(primary.ColourProfile());
  m_exifBlock = primary.ExifBlock();

  const std::unique_ptr<heif_decoding_options, OptionsFree> options(heif_decoding_options_alloc());
  if (!options) ThrowUnreadable(m_format);
  options->ignore_transformations = 0;  // rotation, mirror and crop belong to the picture
  const heif_chroma chroma = primary.LumaBits() > 8 ? heif_chroma_interleaved_RRGGBB_LE : heif_chroma_interleaved_RGB;
  heif_image* decoded = nullptr;
  Check(m_format, heif_decode_image(primary.Handle(), &decoded, heif_colorspace_RGB, chroma, options.get()));
  const std::unique_ptr<heif_image, ImageRelease> image(decoded);
  const int width = heif_image_get_width(decoded, heif_channel_interleaved);
  const int height = heif_image_get_height(decoded, heif_channel_interleaved);
  if (width != primary.Width() || height != primary.Height()) ThrowUnreadable(m_format);

  CPxRowSink& sink = *m_sink;
  sink.Begin(width, height, 24, PictTypeRgb, nullptr, nullptr, PixelsToBeWritten);
  HandRows(decoded, width, height, sink, m_format);
}

void CPxPictCoderHeif::DecodeInfo() {
  const PrimaryImage primary(*m_file, m_format);
  NoteInfoRefusal([&] { CPxPict::CheckLayout(primary.Width(), primary.Height(), 24); });
  m_infoProfile = primary.ColourProfile();
  const int bits = primary.LumaBits();
  if (m_sizeTarget) *m_sizeTarget = CSize(primary.Width(), primary.Height());
  if (m_bitCountTarget) *m_bitCountTarget = bits * (primary.HasAlpha() ? 4 : 3);
  // libheif holds the decoded planes (the alpha plane among them), a turned
  // or mirrored copy of them, their colours converted and the interleaved
  // copy it hands out, besides the compressed data it reads; the AV1
  // decoder keeps its own frames and a few megabytes of state. (Measured
  // at 6 bytes a pixel for an 8-bit HEIC, 20 for a turned 10-bit one with
  // alpha, 12 and 4 MB for an AVIF with alpha.)
  const unsigned long long pixels =
      static_cast<unsigned long long>(primary.Width()) * static_cast<unsigned long long>(primary.Height());
  const unsigned long long sampleBytes = bits > 8 ? 2 : 1;
  const unsigned long long planes = primary.HasAlpha() ? 4 : 3;
  constexpr unsigned long long kAv1DecoderBytes = 8ull << 20;
  m_readWorkingBytes = pixels * sampleBytes * (3 * planes + 3) + m_file->GetLength() +
                       (m_format == PictFormatAvif ? kAv1DecoderBytes : 0);
  m_readRowsInOrder = true;
}

void CPxPictCoderHeif::Encode() {
  CString text;
  text.Format("%s:この形式での保存には対応していません。", NameOf(m_format));
  throw text;
}
