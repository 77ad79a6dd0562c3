#include "pixora/coders/PxPictCoderPng.h"

#include <png.h>

#include <algorithm>
#include <climits>
#include <atomic>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <vector>

#include "pixora/coders/PxLibraryMessage.h"
#include "pixora/pixels/PxPictEffectFormat.h"
#include "platform/base/StringTable.h"
#include "platform/files/File.h"
#include "platform/ui/MessageBox.h"

namespace {

constexpr UINT kSoftwareTextId = 3000;

// The library's one-line identification, written into every PNG file. Kept
// in ASCII: a PNG text chunk holds Latin-1 only.
const StringTableEntry kPngStrings[] = {
    {kSoftwareTextId, "Pixora.DLL Version 0.91"},
};

// What libpng's callbacks share with the coder. libpng is C code and leaves
// its own frames by longjmp, which runs no destructors, so a callback only
// records what went wrong here; the coder throws it once control is back in
// its own frames. The structures are destroyed on every path.
class PngSession {
 public:
  explicit PngSession(CFile* file) : m_file(file) {}
  PngSession(const PngSession&) = delete;
  PngSession& operator=(const PngSession&) = delete;
  ~PngSession() { Destroy(); }

  void CreateReader(const char* infoFailureText);
  void CreateWriter();
  void Destroy();
  // Releases the structures and throws what ended libpng's work: an
  // exception caught in a callback (a file exception stays one), else the
  // library's message.
  [[noreturn]] void ThrowFailure();

  png_structp Png() const { return m_png; }
  png_infop Info() const { return m_info; }
  CFile* File() const { return m_file; }

  // While the header is read, warnings are held: those of a header that
  // is refused (a size beyond the limits warns first) are dropped, so that
  // the refusal is the one message; those of an accepted header are shown
  // once it is read.
  void HoldWarnings() { m_holdWarnings = true; }
  void ShowHeldWarnings();

  // Called from libpng; none of them lets an exception escape.
  void RecordError(const char* message) noexcept;
  bool ShowWarning(const char* message) noexcept;
  bool ReadBytes(png_bytep data, size_t length) noexcept;
  bool WriteBytes(png_bytep data, size_t length) noexcept;

 private:
  CFile* m_file;
  png_structp m_png = nullptr;
  png_infop m_info = nullptr;
  bool m_writing = false;
  char m_errorText[256] = {};
  std::exception_ptr m_pending;
  bool m_holdWarnings = false;
  std::vector<CString> m_heldWarnings;
};

PngSession* SessionOf(png_structp png) { return static_cast<PngSession*>(png_get_error_ptr(png)); }

void OnPngError(png_structp png, png_const_charp message) {
  SessionOf(png)->RecordError(message);
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp png, png_const_charp message) {
  if (!SessionOf(png)->ShowWarning(message)) png_error(png, "warning could not be shown");
}

void OnPngRead(png_structp png, png_bytep data, size_t length) {
  if (!static_cast<PngSession*>(png_get_io_ptr(png))->ReadBytes(data, length)) png_error(png, "Read Error");
}

void OnPngWrite(png_structp png, png_bytep data, size_t length) {
  if (!static_cast<PngSession*>(png_get_io_ptr(png))->WriteBytes(data, length)) png_error(png, "Write Error");
}

void OnPngFlush(png_structp) {}

// libpng only warns about an ancillary chunk longer than its chunk limit and
// then allocates the length the file states, up to 2 GiB. Its allocations
// for reading are refused above this size, which no row of the largest
// picture libpng reads (a million pixels of 8 bytes) comes near; libpng
// then skips the chunk, or fails with its out-of-memory error.
constexpr png_alloc_size_t kMaxReadAllocation = 64u << 20;

png_voidp OnPngMalloc(png_structp, png_alloc_size_t size) {
  return size > kMaxReadAllocation ? nullptr : std::malloc(size);
}

void OnPngFree(png_structp, png_voidp memory) { std::free(memory); }

void PngSession::CreateReader(const char* infoFailureText) {
  m_png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, this, OnPngError, OnPngWarning, nullptr, OnPngMalloc,
                                   OnPngFree);
  if (!m_png) throw CString("PNG:ライブラリのPng構造体を作成できませんでした。");
  m_info = png_create_info_struct(m_png);
  if (!m_info) throw CString(infoFailureText);
  png_set_read_fn(m_png, this, OnPngRead);
}

void PngSession::CreateWriter() {
  m_writing = true;
  m_png = png_create_write_struct(PNG_LIBPNG_VER_STRING, this, OnPngError, OnPngWarning);
  if (!m_png) throw CString("PNG:ライブラリのPng構造体を作成できませんでした。");
  m_info = png_create_info_struct(m_png);
  if (!m_info) throw CString("PNG:ライブラリのPng情報構造体を作成できませんでした。");
  png_set_write_fn(m_png, this, OnPngWrite, OnPngFlush);
}

void PngSession::Destroy() {
  if (!m_png) return;
  if (m_writing) {
    png_destroy_write_struct(&m_png, m_info ? &m_info : nullptr);
  } else {
    png_destroy_read_struct(&m_png, m_info ? &m_info : nullptr, nullptr);
  }
  m_png = nullptr;
  m_info = nullptr;
}

void PngSession::ThrowFailure() {
  const bool writing = m_writing;
  Destroy();
  if (m_pending) std::rethrow_exception(m_pending);
  CString text;
  text.Format("libpng error: %s\n", m_errorText);
  throw PxLibraryMessageText("PNG", writing ? EPxLibraryMessage::WriteError : EPxLibraryMessage::ReadError, text);
}

void PngSession::RecordError(const char* message) noexcept {
  std::strncpy(m_errorText, message ? message : "", sizeof m_errorText - 1);
}

bool PngSession::ShowWarning(const char* message) noexcept {
  try {
    CString text;
    text.Format("libpng warning: %s\n", message ? message : "");
    if (m_holdWarnings) {
      m_heldWarnings.push_back(text);
      return true;
    }
    AfxMessageBox(PxLibraryMessageText("PNG", m_writing ? EPxLibraryMessage::WriteWarning : EPxLibraryMessage::ReadWarning, text),
                  MB_OK);
    return true;
  } catch (...) {
    m_pending = std::current_exception();
    return false;
  }
}

void PngSession::ShowHeldWarnings() {
  m_holdWarnings = false;
  std::vector<CString> held;
  held.swap(m_heldWarnings);
  for (const CString& text : held) {
    AfxMessageBox(PxLibraryMessageText("PNG", EPxLibraryMessage::ReadWarning, text), MB_OK);
  }
}

bool PngSession::ReadBytes(png_bytep data, size_t length) noexcept {
  try {
    while (length > 0) {
      const UINT part = static_cast<UINT>(std::min<size_t>(length, INT_MAX));
      if (m_file->Read(data, part) != part) return false;
      data += part;
      length -= part;
    }
    return true;
  } catch (...) {
    m_pending = std::current_exception();
    return false;
  }
}

bool PngSession::WriteBytes(png_bytep data, size_t length) noexcept {
  try {
    while (length > 0) {
      const UINT part = static_cast<UINT>(std::min<size_t>(length, INT_MAX));
      m_file->Write(data, part);
      data += part;
      length -= part;
    }
    return true;
  } catch (...) {
    m_pending = std::current_exception();
    return false;
  }
}

struct PngHeader {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int bitDepth = 0;
  int colorType = 0;
  int interlace = 0;
};

// How a file's pixels become a picture.
struct PngReadLayout {
  int bitCount = 0;  // of the picture
  EPictType type = PictTypeNone;
  bool filePalette = false;  // the picture takes the file's palette
  bool stripAlpha = false;
  bool strip16 = false;
  bool expandGray = false;  // 2- and 4-bit gray to 8 bits
  bool widen2To4 = false;   // 2-bit indices are spread to 4 bits after reading
};

// The rows libpng delivers once the transformations are set.
struct PngRowFormat {
  size_t rowBytes = 0;
  int pixelBits = 0;
  png_colorp palette = nullptr;  // points into libpng's information structure
  int paletteSize = 0;
};

struct PngWriteParams {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int bitDepth = 0;
  int colorType = 0;
  png_color palette[256] = {};
  int paletteSize = 0;
  png_text text = {};
  const std::vector<unsigned char>* profile = nullptr;  // embedded when set
};

// The stages below run libpng under a setjmp and own no C++ objects: a
// libpng error comes back to the setjmp by longjmp and the stage returns
// false.

bool ReadHeaderStage(png_structp png, png_infop info, PngHeader* header) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  png_get_IHDR(png, info, &header->width, &header->height, &header->bitDepth, &header->colorType,
               &header->interlace, nullptr, nullptr);
  return true;
}

bool PrepareReadStage(png_structp png, png_infop info, const PngReadLayout* layout, PngRowFormat* format) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_bgr(png);
  if (layout->stripAlpha) png_set_strip_alpha(png);
  if (layout->expandGray) png_set_expand_gray_1_2_4_to_8(png);
  if (layout->strip16) png_set_strip_16(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  format->rowBytes = png_get_rowbytes(png, info);
  format->pixelBits = png_get_channels(png, info) * png_get_bit_depth(png, info);
  if (png_get_PLTE(png, info, &format->palette, &format->paletteSize) == 0) format->paletteSize = 0;
  return true;
}

// Spreads a row of 2-bit indices, as libpng left them at the start of the
// row, to 4 bits per pixel in place. Working from the end of the row, each
// output byte lies at or after the input byte it still needs.
void Widen2BitRow(unsigned char* row, int width) {
  const int outBytes = (width + 1) / 2;
  for (int j = outBytes - 1; j >= 0; --j) {
    const unsigned char in = row[j >> 1];
    const int shift = (j & 1) ? 2 : 6;  // pixel 2j within its input byte
    const unsigned char left = (in >> shift) & 3;
    const unsigned char right = (2 * j + 1 < width) ? (in >> (shift - 2)) & 3 : 0;
    row[j] = static_cast<unsigned char>((left << 4) | right);
  }
}

// Reads every pass of an interlaced file into the rows, which the sink
// holds all at once.
bool ReadImageStage(png_structp png, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  png_read_end(png, nullptr);
  return true;
}

// Reads the rows of a file without interlace one after the other into the
// sink, which may hand each on when the next is asked for. The sink is C++
// code called between libpng's calls, never from inside them.
bool ReadRowsStage(png_structp png, CPxRowSink* sink, bool widen2To4) {
  if (setjmp(png_jmpbuf(png))) return false;
  const int width = sink->GetSize().cx;
  for (int y = 0; y < sink->GetSize().cy; ++y) {
    unsigned char* row = sink->Row(y);
    png_read_row(png, row, nullptr);
    if (widen2To4) Widen2BitRow(row, width);
  }
  png_read_end(png, nullptr);
  return true;
}

// The rows one at a time (as png_write_image writes a picture without
// interlace), stopping before a batch of them once stop is set: stopped is
// then true and the file unfinished.
bool WriteStage(png_structp png, png_infop info, PngWriteParams* params, png_bytepp rows,
                const std::atomic<bool>* stop, bool* stopped) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, params->width, params->height, params->bitDepth, params->colorType, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_text(png, info, &params->text, 1);
  if (params->profile) {
    char name[] = "ICC Profile";
    png_set_iCCP(png, info, name, PNG_COMPRESSION_TYPE_BASE, params->profile->data(),
                 static_cast<png_uint_32>(params->profile->size()));
  }
  if (params->paletteSize > 0) png_set_PLTE(png, info, params->palette, params->paletteSize);
  png_write_info(png, info);
  png_set_bgr(png);
  for (png_uint_32 y = 0; y < params->height; ++y) {
    if (stop && y % 16 == 0 && stop->load(std::memory_order_relaxed)) {
      *stopped = true;
      return true;
    }
    png_write_row(png, rows[y]);
  }
  png_write_end(png, info);
  return true;
}

// The common start of reading: the signature, the structures, the header.
PngHeader StartReading(PngSession& session, bool forInfo) {
  png_byte signature[8];
  CFile* file = session.File();
  if (file->Read(signature, sizeof signature) < sizeof signature) {
    throw CString("PNG:シグネクチャを読み込めません。");
  }
  file->SeekToBegin();
  if (png_sig_cmp(signature, 0, sizeof signature) != 0) throw CString("PNG:シグネクチャが異常です。");

  session.CreateReader(forInfo ? "PNG:ライブラリのPng構造体情報を作成できませんでした。"
                               : "PNG:ライブラリのPng情報構造体を作成できませんでした。");
  PngHeader header;
  session.HoldWarnings();
  if (!ReadHeaderStage(session.Png(), session.Info(), &header)) session.ThrowFailure();
  session.ShowHeldWarnings();
  // libpng refuses such sizes itself; the check keeps the int conversions
  // below safe whatever its limits are.
  if (header.width > 0x7FFFFFFF || header.height > 0x7FFFFFFF) {
    throw CString(forInfo ? "PNG:画像が大きすぎます。" : "PNG:画像がサイズが大きすぎます。");
  }
  return header;
}

PngReadLayout ChooseReadLayout(int bitDepth, int colorType) {
  PngReadLayout layout;
  layout.stripAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0;
  layout.strip16 = bitDepth == 16;
  switch (colorType & ~PNG_COLOR_MASK_ALPHA) {
    case PNG_COLOR_TYPE_PALETTE:
      layout.type = PictTypeIndex;
      layout.filePalette = true;
      layout.widen2To4 = bitDepth == 2;
      layout.bitCount = layout.widen2To4 ? 4 : bitDepth;
      break;
    case PNG_COLOR_TYPE_GRAY:
      if (bitDepth == 1) {
        layout.type = PictTypeIndex;  // with a black and white palette
        layout.bitCount = 1;
      } else {
        layout.type = PictTypeGray;
        layout.bitCount = 8;
        layout.expandGray = bitDepth < 8;
      }
      break;
    default:  // RGB
      layout.type = PictTypeRgb;
      layout.bitCount = 24;
      break;
  }
  return layout;
}

// The bits per pixel ReadInfo reports: the file's own, by its bit depth
// and colour type, alpha included.
struct PngFileBitCount {
  int bitDepth;
  int colorType;
  int bitCount;
};
constexpr PngFileBitCount kFileBitCounts[] = {
    {1, PNG_COLOR_TYPE_PALETTE, 1}, {2, PNG_COLOR_TYPE_PALETTE, 2}, {4, PNG_COLOR_TYPE_PALETTE, 4},
    {8, PNG_COLOR_TYPE_PALETTE, 8}, {8, PNG_COLOR_TYPE_RGB, 24},    {16, PNG_COLOR_TYPE_RGB, 48},
    {1, PNG_COLOR_TYPE_GRAY, 1},    {2, PNG_COLOR_TYPE_GRAY, 2},    {4, PNG_COLOR_TYPE_GRAY, 4},
    {8, PNG_COLOR_TYPE_GRAY, 8},    {16, PNG_COLOR_TYPE_GRAY, 16},  {8, PNG_COLOR_TYPE_RGB_ALPHA, 32},
    {16, PNG_COLOR_TYPE_RGB_ALPHA, 64}, {8, PNG_COLOR_TYPE_GRAY_ALPHA, 16}, {16, PNG_COLOR_TYPE_GRAY_ALPHA, 32},
};

void BeginPicture(CPxRowSink& sink, const PngHeader& header, const PngReadLayout& layout, const PngRowFormat& format) {
  const int width = static_cast<int>(header.width);
  const int height = static_cast<int>(header.height);
  if (layout.type != PictTypeIndex) {
    sink.Begin(width, height, layout.bitCount, layout.type);
    return;
  }
  // Entries the file's palette does not fill stay black.
  RGBQUAD palette[256] = {};
  if (layout.filePalette) {
    if (format.paletteSize <= 0 || !format.palette) throw CString("PNG:libpngからパレットが受け取れません。");
    const int count = std::min(format.paletteSize, 1 << layout.bitCount);
    for (int i = 0; i < count; ++i) {
      palette[i] = RGBQUAD{format.palette[i].blue, format.palette[i].green, format.palette[i].red, 0};
    }
  } else {
    palette[1] = RGBQUAD{255, 255, 255, 0};  // 1-bit gray: black and white
  }
  sink.Begin(width, height, layout.bitCount, layout.type, palette);
}

// The profile of the file's iCCP chunk, which libpng has read with the
// header (and dropped if it found it broken); none without one.
PxColourProfile ProfileOf(const PngSession& session) {
  png_charp name = nullptr;
  int compression = 0;
  png_bytep data = nullptr;
  png_uint_32 size = 0;
  if (png_get_iCCP(session.Png(), session.Info(), &name, &compression, &data, &size) == 0) return nullptr;
  return MakeColourProfile(data, size);
}

// Asks to convert a 16- or 32-bit picture, which PNG cannot hold, to 24 bits.
void ConvertForPng(CPxPict* pict) {
  const int bitCount = pict->GetBitCount();
  if (bitCount != 16 && bitCount != 32) return;
  const int answer = AfxMessageBox(
      "PNG:RGB 16,32bppの画像はPNGファイルでは作成できません。\n    RGB 24bppの画像に変換してもいいですか？",
      MB_YESNO);
  if (answer != IDYES) throw CString("PNG:ファイルの保存を中止しました。");
  CPxPictEffectFormat format;
  format.ToRgb24(pict);
}

}  // namespace

PX_REGISTER_STRING_TABLE(kPngStrings)

void CPxPictCoderPng::Decode() {
  PngSession session(m_file);
  const PngHeader header = StartReading(session, false);
  m_sink->SetColourProfile(ProfileOf(session));
  const PngReadLayout layout = ChooseReadLayout(header.bitDepth, header.colorType);
  PngRowFormat format;
  if (!PrepareReadStage(session.Png(), session.Info(), &layout, &format)) session.ThrowFailure();

  // An interlaced file gives its rows in passes over the whole picture
  // (ReadInfo says the same).
  const bool interlaced = header.interlace != PNG_INTERLACE_NONE;
  CPxRowSink& sink = interlaced ? m_sink->InAnyOrder() : *m_sink;
  BeginPicture(sink, header, layout, format);

  // The rows libpng will write must be the ones the picture holds.
  const int fileBits = layout.widen2To4 ? 2 : layout.bitCount;
  if (format.pixelBits != fileBits || format.rowBytes > sink.GetLineSize()) {
    throw CString("PNG:画素の形式を変換できませんでした。");
  }
  if (!interlaced) {
    if (!ReadRowsStage(session.Png(), &sink, layout.widen2To4)) session.ThrowFailure();
    session.Destroy();
    return;
  }
  std::vector<png_bytep> rows(static_cast<size_t>(sink.GetSize().cy));
  for (int y = 0; y < sink.GetSize().cy; ++y) rows[static_cast<size_t>(y)] = sink.Row(y);
  if (!ReadImageStage(session.Png(), rows.data())) session.ThrowFailure();
  session.Destroy();
  if (layout.widen2To4) {
    for (png_bytep row : rows) Widen2BitRow(row, sink.GetSize().cx);
  }
}

void CPxPictCoderPng::DecodeInfo() {
  PngSession session(m_file);
  const PngHeader header = StartReading(session, true);
  m_infoProfile = ProfileOf(session);
  m_readRowsInOrder = header.interlace == PNG_INTERLACE_NONE;
  if (m_sizeTarget) *m_sizeTarget = CSize(static_cast<int>(header.width), static_cast<int>(header.height));
  for (const PngFileBitCount& row : kFileBitCounts) {
    if (row.bitDepth != header.bitDepth || row.colorType != header.colorType) continue;
    if (m_bitCountTarget) *m_bitCountTarget = row.bitCount;
    break;
  }
  session.Destroy();
}

void CPxPictCoderPng::Encode() {
  ConvertForPng(m_pict);
  const int bitCount = m_pict->GetBitCount();  // 1, 4, 8 or 24 from here on

  PngWriteParams params;
  params.width = static_cast<png_uint_32>(m_pict->GetSize().cx);
  params.height = static_cast<png_uint_32>(m_pict->GetSize().cy);
  if (bitCount == 24) {
    params.bitDepth = 8;
    params.colorType = PNG_COLOR_TYPE_RGB;
  } else {
    // A gray picture too: it is written as a palette file with its ramp.
    params.bitDepth = bitCount;
    params.colorType = PNG_COLOR_TYPE_PALETTE;
    params.paletteSize = m_pict->GetTableColors();
    const RGBQUAD* colors = m_pict->GetRgbquad();
    for (int i = 0; i < params.paletteSize; ++i) {
      params.palette[i] = png_color{colors[i].rgbRed, colors[i].rgbGreen, colors[i].rgbBlue};
    }
  }

  CString software;
  if (!software.LoadString(kSoftwareTextId)) software = kPngStrings[0].text;
  char key[] = "Software";
  params.text.compression = PNG_TEXT_COMPRESSION_NONE;
  params.text.key = key;
  params.text.text = software.GetBuffer();
  params.text.text_length = static_cast<size_t>(software.GetLength());
  if (m_writeProfile) params.profile = m_writeProfile.get();

  PngSession session(m_file);
  session.CreateWriter();
  bool stopped = false;
  const bool written = WriteStage(session.Png(), session.Info(), &params, m_pict->GetLineArray(), m_stop, &stopped);
  software.ReleaseBuffer();
  if (!written) session.ThrowFailure();
  session.Destroy();
  if (stopped) throw CPxStopped();
}
