#include "pixora/coders/PxPictCoderJpeg.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <atomic>
#include <csetjmp>
#include <exception>
#include <vector>

#include <jpeglib.h>

#include "pixora/coders/PxLibraryMessage.h"
#include "pixora/coders/PxStoredOrientation.h"
#include "pixora/pixels/PxColourManagement.h"
#include "pixora/pixels/PxPictEffectFormat.h"
#include "platform/ui/MessageBox.h"

namespace {

// The error manager and what its callbacks share with the coder. libjpeg is
// C code: its errors leave its frames by longjmp, which runs no destructors,
// so the callbacks only record the message here and the coder throws it
// once control is back in its own frames. The manager comes first because
// libjpeg hands the callbacks a pointer to it.
struct JpegErrorState {
  jpeg_error_mgr manager;
  jmp_buf jump;
  char text[JMSG_LENGTH_MAX];
  std::exception_ptr pending;  // an exception caught while showing a warning
  bool writing = false;
};

JpegErrorState* StateOf(j_common_ptr cinfo) { return reinterpret_cast<JpegErrorState*>(cinfo->err); }

void OnJpegErrorExit(j_common_ptr cinfo) {
  JpegErrorState* state = StateOf(cinfo);
  (*cinfo->err->format_message)(cinfo, state->text);
  std::longjmp(state->jump, 1);
}

bool ShowJpegWarning(JpegErrorState* state, const char* message) noexcept {
  try {
    const EPxLibraryMessage kind = state->writing ? EPxLibraryMessage::WriteWarning : EPxLibraryMessage::ReadWarning;
    MessageBox(PxLibraryMessageText("JPEG", kind, message), "JPEG Library Error", MB_OK | MB_ICONWARNING);
    return true;
  } catch (...) {
    state->pending = std::current_exception();
    return false;
  }
}

// The warnings libjpeg decides to show (by default the first of an object).
void OnJpegOutputMessage(j_common_ptr cinfo) {
  char message[JMSG_LENGTH_MAX];
  (*cinfo->err->format_message)(cinfo, message);
  JpegErrorState* state = StateOf(cinfo);
  if (!ShowJpegWarning(state, message)) std::longjmp(state->jump, 1);
}

void InstallErrorManager(JpegErrorState& state) {
  jpeg_std_error(&state.manager);
  state.manager.error_exit = OnJpegErrorExit;
  state.manager.output_message = OnJpegOutputMessage;
  state.text[0] = '\0';
}

[[noreturn]] void ThrowJpegFailure(const JpegErrorState& state) {
  if (state.pending) std::rethrow_exception(state.pending);
  throw CString("Jpeg:IJG JPEG Libraryでエラーが発生。\n\n") + state.text;
}

// A decompressor that is destroyed on every path.
class JpegDecompressor {
 public:
  JpegDecompressor() {
    std::memset(&m_info, 0, sizeof m_info);
    InstallErrorManager(m_error);
    m_info.err = &m_error.manager;
  }
  JpegDecompressor(const JpegDecompressor&) = delete;
  JpegDecompressor& operator=(const JpegDecompressor&) = delete;
  ~JpegDecompressor() { Destroy(); }

  // Safe on a decompressor that was never created or is destroyed already.
  void Destroy() { jpeg_destroy_decompress(&m_info); }
  [[noreturn]] void ThrowFailure() {
    Destroy();
    ThrowJpegFailure(m_error);
  }

  jpeg_decompress_struct m_info;
  JpegErrorState m_error;
};

class JpegCompressor {
 public:
  JpegCompressor() {
    std::memset(&m_info, 0, sizeof m_info);
    InstallErrorManager(m_error);
    m_error.writing = true;
    m_info.err = &m_error.manager;
  }
  JpegCompressor(const JpegCompressor&) = delete;
  JpegCompressor& operator=(const JpegCompressor&) = delete;
  ~JpegCompressor() { Destroy(); }

  void Destroy() { jpeg_destroy_compress(&m_info); }
  [[noreturn]] void ThrowFailure() {
    Destroy();
    ThrowJpegFailure(m_error);
  }

  jpeg_compress_struct m_info;
  JpegErrorState m_error;
};

struct JpegWriteParams {
  JDIMENSION width = 0;
  JDIMENSION height = 0;
  int components = 0;
  J_COLOR_SPACE colorSpace = JCS_UNKNOWN;
  int quality = 100;
  const std::vector<unsigned char>* profile = nullptr;  // embedded when set
};

enum JpegStageResult { kStageDone, kStageLibraryError, kStageMismatch };

// A file of several scans (progressive, or sequential with its components
// in scans of their own) is decoded through a buffer of every block's
// coefficients: per component its blocks, padded to whole sampling units,
// 64 coefficients each. One scan needs a few block rows only.
unsigned long long CoefficientBufferBytes(const jpeg_decompress_struct& cinfo) {
  if (!jpeg_has_multiple_scans(const_cast<j_decompress_ptr>(&cinfo))) return 0;
  unsigned long long bytes = 0;
  for (int c = 0; c < cinfo.num_components; ++c) {
    const jpeg_component_info& component = cinfo.comp_info[c];
    auto padded = [](unsigned long long blocks, int factor) {
      return factor > 0 ? (blocks + factor - 1) / factor * factor : blocks;
    };
    bytes += padded(component.width_in_blocks, component.h_samp_factor) *
             padded(component.height_in_blocks, component.v_samp_factor) * sizeof(JBLOCK);
  }
  return bytes;
}

// What the decompressor holds in rows of samples whatever the scans: two
// iMCU rows of every component (the context rows of its upsampling), a row
// group of the upsampled components and a converted row; for each
// component a row at the picture's width padded to whole blocks.
unsigned long long RowBufferBytes(const jpeg_decompress_struct& cinfo) {
  const unsigned long long width = (static_cast<unsigned long long>(cinfo.image_width) + 15) / 16 * 16;
  const unsigned long long rows = 2ull * DCTSIZE * static_cast<unsigned>(std::max(cinfo.max_v_samp_factor, 1));
  const unsigned long long components = static_cast<unsigned>(std::max(cinfo.num_components, 1));
  return width * components * (rows + static_cast<unsigned>(std::max(cinfo.max_v_samp_factor, 1))) + width * 4;
}

// The stages below run libjpeg under a setjmp and own no C++ objects: a
// library error comes back to the setjmp by longjmp and the stage reports it.

// The header, with the segments that say the picture's colours kept: the
// profile's (APP2) and EXIF's (APP1).
bool ReadHeaderStage(j_decompress_ptr cinfo, JpegErrorState* error, FILE* file) {
  if (setjmp(error->jump)) return false;
  jpeg_create_decompress(cinfo);
  jpeg_stdio_src(cinfo, file);
  jpeg_save_markers(cinfo, JPEG_APP0 + 1, 0xFFFF);
  jpeg_save_markers(cinfo, JPEG_APP0 + 2, 0xFFFF);
  jpeg_read_header(cinfo, TRUE);
  return true;
}

// The profile's chunks joined by the library, in malloc'd memory the caller
// frees; none when the file holds no whole profile.
bool ReadProfileStage(j_decompress_ptr cinfo, JpegErrorState* error, JOCTET** data, unsigned int* size) {
  if (setjmp(error->jump)) return false;
  if (!jpeg_read_icc_profile(cinfo, data, size)) *data = nullptr;
  return true;
}

bool OutputDimensionsStage(j_decompress_ptr cinfo, JpegErrorState* error, J_COLOR_SPACE colorSpace) {
  if (setjmp(error->jump)) return false;
  cinfo->out_color_space = colorSpace;
  jpeg_calc_output_dimensions(cinfo);
  return true;
}

// Decompresses straight into the sink's rows, top to bottom, which must have
// the dimensions the library computed before. The sink is C++ code called
// between the library's calls, never from inside them.
JpegStageResult ReadRowsStage(j_decompress_ptr cinfo, JpegErrorState* error, CPxRowSink* sink, JDIMENSION width,
                              JDIMENSION height, int components) {
  if (setjmp(error->jump)) return kStageLibraryError;
  jpeg_start_decompress(cinfo);
  if (cinfo->output_width != width || cinfo->output_height != height || cinfo->output_components != components) {
    return kStageMismatch;
  }
  while (cinfo->output_scanline < cinfo->output_height) {
    JSAMPROW row = sink->Row(static_cast<int>(cinfo->output_scanline));
    if (jpeg_read_scanlines(cinfo, &row, 1) != 1) return kStageMismatch;
  }
  jpeg_finish_decompress(cinfo);
  return kStageDone;
}

// A row of CMYK samples as blue, green, red. Without profiles, each colour
// is what the paper keeps of its ink under the black: (255 - ink) times
// (255 - black) / 255, rounded (the form ImageMagick and GraphicsMagick
// use). Adobe's files, those with its APP14 marker, store every sample
// inverted (255 for no ink), so there the stored samples are the kept
// amounts themselves.
void CmykRowToBgr(const JSAMPLE* cmyk, unsigned char* bgr, JDIMENSION width, bool invertedInks,
                  const CPxCmykToSrgb* profile) {
  if (profile) {
    profile->Convert(cmyk, bgr, width);
    return;
  }
  for (JDIMENSION x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
    unsigned kept[4];
    for (int i = 0; i < 4; ++i) kept[i] = invertedInks ? cmyk[i] : 255u - cmyk[i];
    bgr[0] = static_cast<unsigned char>((kept[2] * kept[3] + 127) / 255);
    bgr[1] = static_cast<unsigned char>((kept[1] * kept[3] + 127) / 255);
    bgr[2] = static_cast<unsigned char>((kept[0] * kept[3] + 127) / 255);
  }
}

// Decompresses CMYK (YCCK files come out as CMYK) row by row through
// buffer (4 x width samples) into the picture's 24-bit rows.
JpegStageResult ReadCmykRowsStage(j_decompress_ptr cinfo, JpegErrorState* error, CPxRowSink* sink,
                                  JDIMENSION width, JDIMENSION height, JSAMPLE* buffer, const CPxCmykToSrgb* profile) {
  if (setjmp(error->jump)) return kStageLibraryError;
  jpeg_start_decompress(cinfo);
  if (cinfo->output_width != width || cinfo->output_height != height || cinfo->output_components != 4) {
    return kStageMismatch;
  }
  while (cinfo->output_scanline < cinfo->output_height) {
    unsigned char* row = sink->Row(static_cast<int>(cinfo->output_scanline));
    JSAMPROW in = buffer;
    if (jpeg_read_scanlines(cinfo, &in, 1) != 1) return kStageMismatch;
    CmykRowToBgr(buffer, row, width, cinfo->saw_Adobe_marker != 0, profile);
  }
  jpeg_finish_decompress(cinfo);
  return kStageDone;
}

// Stops before a batch of rows once stop is set (stopped is then true and
// the compression unfinished).
bool WriteStage(j_compress_ptr cinfo, JpegErrorState* error, FILE* file, const JpegWriteParams* params,
                unsigned char** rows, const std::atomic<bool>* stop, bool* stopped) {
  if (setjmp(error->jump)) return false;
  jpeg_create_compress(cinfo);
  jpeg_stdio_dest(cinfo, file);
  cinfo->image_width = params->width;
  cinfo->image_height = params->height;
  cinfo->input_components = params->components;
  cinfo->in_color_space = params->colorSpace;
  jpeg_set_defaults(cinfo);
  jpeg_set_quality(cinfo, params->quality, TRUE);
  jpeg_start_compress(cinfo, TRUE);
  if (params->profile) {
    jpeg_write_icc_profile(cinfo, params->profile->data(), static_cast<unsigned int>(params->profile->size()));
  }
  while (cinfo->next_scanline < cinfo->image_height) {
    if (stop && cinfo->next_scanline % 16 == 0 && stop->load(std::memory_order_relaxed)) {
      *stopped = true;
      return true;
    }
    JSAMPROW row = rows[cinfo->next_scanline];
    jpeg_write_scanlines(cinfo, &row, 1);
  }
  jpeg_finish_compress(cinfo);
  return true;
}

// Four components are read when they are CMYK or YCCK.
bool IsCmyk(const jpeg_decompress_struct& info) {
  return info.num_components == 4 && (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK);
}

// The refusal of a file whose components the reader does not take.
void CheckComponents(const jpeg_decompress_struct& info) {
  const int components = info.num_components;
  if (components == 1 || components == 3 || IsCmyk(info)) return;
  CString text;
  text.Format("JPEG:%d成分のJPEGファイルには対応していません。", components);
  throw text;
}

// The profile the file embeds, or, without one, Adobe RGB (1998) where its
// EXIF block names that space; none otherwise.
PxColourProfile ProfileOf(JpegDecompressor& jpeg) {
  JOCTET* data = nullptr;
  unsigned int size = 0;
  if (!ReadProfileStage(&jpeg.m_info, &jpeg.m_error, &data, &size)) jpeg.ThrowFailure();
  if (data) {
    PxColourProfile profile = MakeColourProfile(data, size);
    std::free(data);
    return profile;
  }
  static const unsigned char kExif[6] = {'E', 'x', 'i', 'f', 0, 0};
  for (jpeg_saved_marker_ptr marker = jpeg.m_info.marker_list; marker; marker = marker->next) {
    if (marker->marker != JPEG_APP0 + 1 || marker->data_length < 6 || std::memcmp(marker->data, kExif, 6) != 0) {
      continue;
    }
    return ExifNamesAdobeRgb(marker->data, marker->data_length) ? AdobeRgb1998Profile() : nullptr;
  }
  return nullptr;
}

// Asks to convert a picture that JPEG cannot hold as it is to RGB 24 bits.
void ConvertForJpeg(CPxPict* pict) {
  const bool rgb24 = pict->GetPictType() == PictTypeRgb && pict->GetBitCount() == 24;
  const bool gray8 = pict->GetPictType() == PictTypeGray && pict->GetBitCount() == 8;
  if (rgb24 || gray8) return;
  const int answer = AfxMessageBox(
      "JPEG:RGB 24bpp画像か,Gray 8bppのJPEGファイルしか作成できません。\n     RGB 24bpp画像に変換してもいいですか？",
      MB_YESNO);
  if (answer != IDYES) throw CString("JPEG:ファイルの保存を中止しました。");
  CPxPictEffectFormat format;
  format.ToRgb24(pict);
}

}  // namespace

void CPxPictCoderJpeg::Decode() {
  JpegDecompressor jpeg;
  if (!ReadHeaderStage(&jpeg.m_info, &jpeg.m_error, m_file)) jpeg.ThrowFailure();
  try {
    CheckComponents(jpeg.m_info);
  } catch (const CString&) {
    jpeg.Destroy();
    throw;
  }
  const int components = jpeg.m_info.num_components;
  const bool cmyk = IsCmyk(jpeg.m_info);
  const PxColourProfile profile = ProfileOf(jpeg);
  // CMYK rows become the picture's colours through the file's CMYK profile
  // when colours are managed; every other profile goes with the rows.
  std::unique_ptr<CPxCmykToSrgb> cmykProfile;
  if (cmyk && m_colourManaged && profile) {
    cmykProfile = std::make_unique<CPxCmykToSrgb>(profile, jpeg.m_info.saw_Adobe_marker != 0);
    if (!cmykProfile->IsReady()) cmykProfile.reset();
  }
  if (!cmykProfile) m_sink->SetColourProfile(profile);
  // Colour rows come out blue, green, red: the picture's own order; CMYK
  // rows are converted to it.
  const J_COLOR_SPACE colorSpace = cmyk ? JCS_CMYK : components == 3 ? JCS_EXT_BGR : JCS_GRAYSCALE;
  if (!OutputDimensionsStage(&jpeg.m_info, &jpeg.m_error, colorSpace)) jpeg.ThrowFailure();

  const JDIMENSION width = jpeg.m_info.output_width;
  const JDIMENSION height = jpeg.m_info.output_height;
  // The picture is begun before the library allocates its own buffers, so
  // that a size the picture cannot hold is refused before any of them.
  // Every row is written by the library, so the pixels are not cleared
  // first; rows a failed read leaves unwritten are cleared after it.
  const bool color = components != 1;
  m_sink->Begin(static_cast<int>(width), static_cast<int>(height), color ? 24 : 8, color ? PictTypeRgb : PictTypeGray,
                nullptr, nullptr, PixelsToBeWritten);
  JpegStageResult result = kStageDone;
  if (cmyk) {
    std::vector<JSAMPLE> buffer(4 * static_cast<size_t>(width));
    result = ReadCmykRowsStage(&jpeg.m_info, &jpeg.m_error, m_sink, width, height, buffer.data(), cmykProfile.get());
  } else {
    result = ReadRowsStage(&jpeg.m_info, &jpeg.m_error, m_sink, width, height, components);
  }
  if (result != kStageDone) m_sink->ClearRowsFrom(static_cast<int>(jpeg.m_info.output_scanline));
  if (result == kStageLibraryError) jpeg.ThrowFailure();
  jpeg.Destroy();
  if (result == kStageMismatch) throw CString("JPEG:画像の大きさが途中で変わりました。");
}

void CPxPictCoderJpeg::DecodeInfo() {
  JpegDecompressor jpeg;
  if (!ReadHeaderStage(&jpeg.m_info, &jpeg.m_error, m_file)) jpeg.ThrowFailure();
  m_readWorkingBytes = CoefficientBufferBytes(jpeg.m_info) + RowBufferBytes(jpeg.m_info);
  m_readRowsInOrder = true;
  // The file's own bits: 8 for each component.
  if (m_bitCountTarget) *m_bitCountTarget = 8 * jpeg.m_info.num_components;
  if (m_sizeTarget) {
    *m_sizeTarget = CSize(static_cast<int>(jpeg.m_info.image_width), static_cast<int>(jpeg.m_info.image_height));
  }
  NoteInfoRefusal([&] { CheckComponents(jpeg.m_info); });
  m_infoProfile = ProfileOf(jpeg);
  jpeg.Destroy();
}

void CPxPictCoderJpeg::Encode() {
  ConvertForJpeg(m_pict);
  JpegWriteParams params;
  params.width = static_cast<JDIMENSION>(m_pict->GetSize().cx);
  params.height = static_cast<JDIMENSION>(m_pict->GetSize().cy);
  const bool gray = m_pict->GetPictType() == PictTypeGray;
  params.components = gray ? 1 : 3;
  params.colorSpace = gray ? JCS_GRAYSCALE : JCS_EXT_BGR;
  params.quality = m_quality;
  if (m_writeProfile) params.profile = m_writeProfile.get();

  JpegCompressor jpeg;
  bool stopped = false;
  if (!WriteStage(&jpeg.m_info, &jpeg.m_error, m_file, &params, m_pict->GetLineArray(), m_stop, &stopped)) {
    jpeg.ThrowFailure();
  }
  jpeg.Destroy();
  if (stopped) throw CPxStopped();
}
