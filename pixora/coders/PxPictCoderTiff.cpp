#include "pixora/coders/PxPictCoderTiff.h"

#include <fcntl.h>
#include <tiffio.h>
#include <unistd.h>
#include <webp/decode.h>

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "pixora/coders/PxLibraryMessage.h"
#include "platform/files/NativeName.h"
#include "platform/files/RegularFile.h"
#include "platform/ui/MessageBox.h"

namespace {
// libtiff is C: nothing may be thrown through its frames. Its error handler
// only records the first message of a call; the coder throws it once the
// library has returned.
struct LibraryMessages {
  bool writing = false;
  bool hasError = false;
  CString error;
};
thread_local LibraryMessages t_messages;

CString FormatMessage(const char* prefix, const char* format, va_list args) {
  char text[1024];
  std::vsnprintf(text, sizeof text, format, args);
  return CString(prefix) + text;
}

void OnLibraryError(const char* /*module*/, const char* format, va_list args) {
  if (t_messages.hasError) return;
  t_messages.error =
      PxLibraryMessageText("TIFF", t_messages.writing ? EPxLibraryMessage::WriteError : EPxLibraryMessage::ReadError,
                           FormatMessage("libtiff error: ", format, args));
  t_messages.hasError = true;
}

// A warning is shown and the library goes on.
void OnLibraryWarning(const char* /*module*/, const char* format, va_list args) {
  try {
    const EPxLibraryMessage kind = t_messages.writing ? EPxLibraryMessage::WriteWarning : EPxLibraryMessage::ReadWarning;
    AfxMessageBox(PxLibraryMessageText("TIFF", kind, FormatMessage("libtiff warning: ", format, args)), MB_OK);
  } catch (...) {
    // Nothing may leave a libtiff callback.
  }
}

enum class LibraryCall { Reading, Writing };

// Installs the handlers (process-wide settings of the library, set again
// for every call) and forgets an earlier call's message.
void BeginLibraryCall(LibraryCall call) {
  TIFFSetErrorHandler(OnLibraryError);
  TIFFSetWarningHandler(OnLibraryWarning);
  t_messages = LibraryMessages{};
  t_messages.writing = call == LibraryCall::Writing;
}

void ThrowIfLibraryError() {
  if (t_messages.hasError) throw t_messages.error;
}

[[noreturn]] void ThrowLibraryErrorOr(const char* text) {
  ThrowIfLibraryError();
  throw CString(text);
}

// Closes the file on every path; a close that reports an error (the final
// write of a new file) fails the call when it comes from Close(). The file
// is opened here, only when it is a regular file, and handed to the library
// as a descriptor, which the library closes with the TIFF.
class TiffFile {
 public:
  TiffFile(const CString& path, const char* mode) {
    const bool reading = mode[0] == 'r';
    CFileException error;
    const int fd = OpenRegularFile(path, reading ? O_RDONLY : O_RDWR | O_CREAT | O_TRUNC, error);
    if (fd < 0) {
      if (error.IsNotRegularFile()) throw CString(CFileException::kNotRegularFileText);
      return;
    }
    std::string name;
    m_tif = TIFFFdOpen(fd, ToNativeName(path, name) ? name.c_str() : "", mode);
    if (!m_tif) ::close(fd);
  }
  TiffFile(const TiffFile&) = delete;
  TiffFile& operator=(const TiffFile&) = delete;
  ~TiffFile() {
    if (m_tif) TIFFClose(m_tif);
  }
  TIFF* Get() const { return m_tif; }
  void Close() {
    TIFF* tif = m_tif;
    m_tif = nullptr;
    TIFFClose(tif);
    ThrowIfLibraryError();
  }

 private:
  TIFF* m_tif = nullptr;
};

class RgbaImage {
 public:
  RgbaImage() = default;
  RgbaImage(const RgbaImage&) = delete;
  RgbaImage& operator=(const RgbaImage&) = delete;
  ~RgbaImage() {
    if (m_begun) TIFFRGBAImageEnd(&m_image);
  }
  // False, with the library's reason in message, when the image cannot be
  // read this way.
  bool Begin(TIFF* tif, char (&message)[1024]) {
    m_begun = TIFFRGBAImageBegin(&m_image, tif, 0, message) != 0;
    return m_begun;
  }
  TIFFRGBAImage& Image() { return m_image; }

 private:
  TIFFRGBAImage m_image{};
  bool m_begun = false;
};

const char* const kCannotOpenText = "TIFF:ファイルを開けませんでいした。";
const char* const kNoTagText = "TIFF:タグを取り出せませんでした。";
const char* const kCannotSetTagText = "TIFF:タグを設定できませんでした。";
const char* const kCannotDecodeText = "TIFF:画像の展開に失敗しました。";

// A tag the file must hold (the image size, the photometric
// interpretation): refused when it is missing.
template <class T>
T GetTag(TIFF* tif, ttag_t tag) {
  T value{};
  if (TIFFGetField(tif, tag, &value) != 1) ThrowLibraryErrorOr(kNoTagText);
  return value;
}

// A tag that has a default: the file may leave it out.
template <class T>
T GetTagOrDefault(TIFF* tif, ttag_t tag) {
  T value{};
  if (TIFFGetFieldDefaulted(tif, tag, &value) != 1) ThrowLibraryErrorOr(kNoTagText);
  return value;
}

// The tags of the first directory that decide how it is read.
struct TiffLayout {
  uint32_t width = 0;
  uint32_t length = 0;
  uint16_t bitsPerSample = 1;
  uint16_t samplesPerPixel = 1;
  uint16_t photometric = 0;
  uint16_t planar = PLANARCONFIG_CONTIG;
  uint16_t sampleFormat = SAMPLEFORMAT_UINT;
  uint16_t orientation = ORIENTATION_TOPLEFT;
  uint16_t extraSamples = 0;  // samples beyond the colour ones (alpha)
  uint16_t firstExtra = EXTRASAMPLE_UNSPECIFIED;  // what the first of them holds
  bool tiled = false;
};

TiffLayout ReadLayout(TIFF* tif) {
  TiffLayout l;
  l.bitsPerSample = GetTagOrDefault<uint16_t>(tif, TIFFTAG_BITSPERSAMPLE);
  l.samplesPerPixel = GetTagOrDefault<uint16_t>(tif, TIFFTAG_SAMPLESPERPIXEL);
  l.photometric = GetTag<uint16_t>(tif, TIFFTAG_PHOTOMETRIC);
  l.width = GetTag<uint32_t>(tif, TIFFTAG_IMAGEWIDTH);
  l.length = GetTag<uint32_t>(tif, TIFFTAG_IMAGELENGTH);
  l.planar = GetTagOrDefault<uint16_t>(tif, TIFFTAG_PLANARCONFIG);
  l.sampleFormat = GetTagOrDefault<uint16_t>(tif, TIFFTAG_SAMPLEFORMAT);
  l.orientation = GetTagOrDefault<uint16_t>(tif, TIFFTAG_ORIENTATION);
  uint16_t* types = nullptr;
  if (TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &l.extraSamples, &types) != 1) l.extraSamples = 0;
  if (l.extraSamples > 0 && types) l.firstExtra = types[0];
  l.tiled = TIFFIsTiled(tif) != 0;
  ThrowIfLibraryError();
  return l;
}

bool IsGray(uint16_t photometric) {
  return photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK;
}

// How a directory becomes a picture.
enum class TiffRoad {
  // One sample of up to 8 bits, gray or palette, in strips: a palette
  // picture from the scanlines.
  Scanlines,
  // 8- or 16-bit gray or RGB with extra samples (alpha), in strips or
  // tiles, contiguous or in planes: a 24-bit picture of the stored colours,
  // the extra samples dropped.
  ColorsWithoutAlpha,
  // Everything else: a 24-bit picture through the library's RGBA interface.
  RgbaInterface,
};

TiffRoad ChooseRoad(const TiffLayout& l) {
  const bool gray = IsGray(l.photometric);
  if (l.samplesPerPixel == 1 && l.bitsPerSample <= 8 && !l.tiled && (gray || l.photometric == PHOTOMETRIC_PALETTE)) {
    return TiffRoad::Scanlines;
  }
  const int colors = l.photometric == PHOTOMETRIC_RGB ? 3 : gray ? 1 : 0;
  if (colors != 0 && l.extraSamples >= 1 && l.samplesPerPixel == colors + l.extraSamples &&
      (l.bitsPerSample == 8 || l.bitsPerSample == 16) && l.sampleFormat == SAMPLEFORMAT_UINT) {
    return TiffRoad::ColorsWithoutAlpha;
  }
  return TiffRoad::RgbaInterface;
}

// The flips the RGBA interface makes for the stored orientation: it turns
// no picture on its side, so 5 to 8 read as 1 to 4.
bool FlipsHorizontally(uint16_t orientation) {
  const int o = orientation >= 5 && orientation <= 8 ? orientation - 4 : orientation;
  return o == ORIENTATION_TOPRIGHT || o == ORIENTATION_BOTRIGHT;
}
bool FlipsVertically(uint16_t orientation) {
  const int o = orientation >= 5 && orientation <= 8 ? orientation - 4 : orientation;
  return o == ORIENTATION_BOTRIGHT || o == ORIENTATION_BOTLEFT;
}

// Whether the road of the layout reads the rows top to bottom, each whole
// before the next: scanlines always; the stored colours from strips read in
// one pass of a picture that needs no flip; the RGBA interface strip by
// strip of strips stored top down. Tiles, more planes and flips need the
// whole picture. storedLayout: the rows as the file stores them, never
// flipped.
bool RowsInOrder(const TiffLayout& l, bool storedLayout) {
  switch (ChooseRoad(l)) {
    case TiffRoad::Scanlines:
      return true;
    case TiffRoad::ColorsWithoutAlpha: {
      const bool onePass = l.planar != PLANARCONFIG_SEPARATE || l.samplesPerPixel - l.extraSamples == 1;
      const bool flipped = FlipsHorizontally(l.orientation) || FlipsVertically(l.orientation);
      return !l.tiled && onePass && (storedLayout || !flipped);
    }
    case TiffRoad::RgbaInterface:
      return !l.tiled && (storedLayout || l.orientation == ORIENTATION_TOPLEFT);
  }
  return false;
}

// The refusals that the directory's tags decide, made before any pixel is
// read; the RGBA interface says itself what it cannot take.
void CheckLayout(TIFF* tif, const TiffLayout& l) {
  switch (ChooseRoad(l)) {
    case TiffRoad::Scanlines:
      // A depth of 0 would divide by zero when the palette is built.
      if (l.bitsPerSample != 1 && l.bitsPerSample != 2 && l.bitsPerSample != 4 && l.bitsPerSample != 8) {
        CString text;
        text.Format("TIFF:%d BitsPerSampleの画像には対応していません。", l.bitsPerSample);
        throw text;
      }
      return;
    case TiffRoad::ColorsWithoutAlpha:
      return;
    case TiffRoad::RgbaInterface: {
      char message[1024] = {};
      const bool ok = TIFFRGBAImageOK(tif, message) != 0;
      ThrowIfLibraryError();
      if (!ok) throw CString("TIFF:この画像には対応していません。\n") + message;
      return;
    }
  }
}

// libtiff's WebP codec decodes a strip or tile into a buffer of its own,
// never cleared, and copies whole rows out of it; a picture in the strip
// narrower than the strip goes through without an error, the rest of each
// row whatever that memory held. Each strip's (or tile's) picture must have
// the strip's own size: one of another size is refused as a damaged strip,
// before any pixel is read. The header is read straight from the file, so
// that a strip the library cannot read is left to the decoding to report.
void CheckWebpSizes(TIFF* tif, const TiffLayout& l) {
  if (GetTagOrDefault<uint16_t>(tif, TIFFTAG_COMPRESSION) != COMPRESSION_WEBP) return;
  uint32_t pieceWidth = l.width;
  uint32_t pieceLength = 0;
  uint32_t piecesAcross = 1;
  uint32_t piecesDown = 0;
  if (l.tiled) {
    pieceWidth = GetTag<uint32_t>(tif, TIFFTAG_TILEWIDTH);
    pieceLength = GetTag<uint32_t>(tif, TIFFTAG_TILELENGTH);
    if (pieceWidth == 0 || pieceLength == 0) return;  // the library refuses these
    piecesAcross = static_cast<uint32_t>((static_cast<uint64_t>(l.width) + pieceWidth - 1) / pieceWidth);
  } else {
    pieceLength = std::clamp<uint32_t>(GetTagOrDefault<uint32_t>(tif, TIFFTAG_ROWSPERSTRIP), 1, std::max<uint32_t>(l.length, 1));
  }
  piecesDown = static_cast<uint32_t>((static_cast<uint64_t>(l.length) + pieceLength - 1) / pieceLength);
  const uint32_t pieces = l.tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
  ThrowIfLibraryError();
  const uint64_t perPlane = static_cast<uint64_t>(piecesAcross) * piecesDown;
  const int fd = TIFFFileno(tif);
  for (uint32_t i = 0; i < pieces && perPlane > 0; ++i) {
    const uint64_t offset = TIFFGetStrileOffset(tif, i);
    const uint64_t bytes = TIFFGetStrileByteCount(tif, i);
    ThrowIfLibraryError();
    unsigned char head[64];
    const size_t wanted = static_cast<size_t>(std::min<uint64_t>(bytes, sizeof head));
    if (wanted == 0 || offset > static_cast<uint64_t>(LLONG_MAX)) continue;
    const ssize_t got = ::pread(fd, head, wanted, static_cast<off_t>(offset));
    int width = 0;
    int height = 0;
    if (got <= 0 || !WebPGetInfo(head, static_cast<size_t>(got), &width, &height)) continue;
    // Strips end at the picture's foot, tiles keep their whole size.
    const uint32_t down = static_cast<uint32_t>((i % perPlane) / piecesAcross);
    const uint32_t expectedLength =
        l.tiled ? pieceLength : std::min<uint32_t>(pieceLength, l.length - std::min(l.length, down * pieceLength));
    if (static_cast<uint32_t>(width) != pieceWidth || static_cast<uint32_t>(height) != expectedLength) {
      throw CString(kCannotDecodeText);
    }
  }
}

// A 32-bit unsigned size as an int; larger values are held at INT_MAX, which
// the picture buffer refuses.
int ToInt(uint32_t value) { return value > static_cast<uint32_t>(INT_MAX) ? INT_MAX : static_cast<int>(value); }

void BuildPalette(TIFF* tif, int bitsPerSample, uint16_t photometric, RGBQUAD* palette) {
  const int n = 1 << bitsPerSample;
  if (photometric == PHOTOMETRIC_PALETTE) {
    uint16_t* red = nullptr;
    uint16_t* green = nullptr;
    uint16_t* blue = nullptr;
    if (TIFFGetField(tif, TIFFTAG_COLORMAP, &red, &green, &blue) != 1 || !red || !green || !blue) {
      ThrowLibraryErrorOr("TIFF:パレットを取り出せませんでした。");
    }
    bool eightBit = true;
    for (int j = 0; j < n && eightBit; ++j) eightBit = red[j] <= 255 && green[j] <= 255 && blue[j] <= 255;
    // Wider values keep their high byte. For maps of value x 257 this is
    // value x 255 / 65535 exactly, and it also gives back the value x 256
    // maps that this coder writes, which scaling by 255 / 65535 would turn
    // one step darker.
    auto scale = [eightBit](uint16_t v) { return static_cast<BYTE>(eightBit ? v : v >> 8); };
    for (int j = 0; j < n; ++j) palette[j] = RGBQUAD{scale(blue[j]), scale(green[j]), scale(red[j]), 0};
    return;
  }
  const int step = 255 / (n - 1);
  for (int j = 0; j < n; ++j) {
    const int level = photometric == PHOTOMETRIC_MINISWHITE ? (n - 1 - j) * step : j * step;
    const BYTE v = static_cast<BYTE>(level);
    palette[j] = RGBQUAD{v, v, v, 0};
  }
}

// The profile of the ICC tag (34675); none without one.
PxColourProfile ProfileOf(TIFF* tif) {
  uint32_t size = 0;
  void* data = nullptr;
  if (TIFFGetField(tif, TIFFTAG_ICCPROFILE, &size, &data) != 1) return nullptr;
  return MakeColourProfile(static_cast<const unsigned char*>(data), size);
}

// The layout has passed CheckLayout: the depth is 1, 2, 4 or 8.
void ReadScanlines(TIFF* tif, const TiffLayout& layout, CPxRowSink& sink) {
  const uint32_t width = layout.width;
  const uint32_t length = layout.length;
  const int bitsPerSample = layout.bitsPerSample;
  const uint16_t photometric = layout.photometric;
  const tmsize_t scanlineSize = TIFFScanlineSize(tif);
  ThrowIfLibraryError();

  RGBQUAD palette[256] = {};
  BuildPalette(tif, bitsPerSample, photometric, palette);
  const int bitCount = bitsPerSample == 2 ? 4 : bitsPerSample;
  sink.Begin(ToInt(width), ToInt(length), bitCount, PictTypeIndex, palette);

  const int pictWidth = sink.GetSize().cx;
  const int height = sink.GetSize().cy;
  const size_t lineSize = sink.GetLineSize();
  const size_t needed = (static_cast<size_t>(pictWidth) * static_cast<size_t>(bitsPerSample) + 7) / 8;
  std::vector<unsigned char> scanline(std::max(static_cast<size_t>(std::max<tmsize_t>(scanlineSize, 0)), needed));
  for (int y = 0; y < height; ++y) {
    if (TIFFReadScanline(tif, scanline.data(), static_cast<uint32_t>(y), 0) == -1) {
      ThrowLibraryErrorOr("TIFF:Scanlineの読み込みに途中で失敗しました。");
    }
    ThrowIfLibraryError();
    unsigned char* row = sink.Row(y);
    if (bitsPerSample != 2) {
      std::copy_n(scanline.begin(), std::min(scanline.size(), lineSize), row);
      continue;
    }
    // Two-bit pixels widen to four bits, two to a byte, left in the high nibble.
    for (int x = 0; x < pictWidth; ++x) {
      const int value = (scanline[static_cast<size_t>(x >> 2)] >> (6 - 2 * (x & 3))) & 3;
      row[x >> 1] |= static_cast<unsigned char>((x & 1) ? value : value << 4);
    }
  }
}

// Blue, green, red of count pixels of the RGBA interface's raster. The
// interface keeps associated alpha in the colours (premultiplied); it is
// divided out, rounded, where premultiplied is set.
void StoreRgba(const uint32_t* source, unsigned char* row, size_t count, bool premultiplied) {
  for (size_t x = 0; x < count; ++x) {
    unsigned channel[3] = {TIFFGetB(source[x]), TIFFGetG(source[x]), TIFFGetR(source[x])};
    const unsigned a = TIFFGetA(source[x]);
    for (int c = 0; c < 3; ++c) {
      if (premultiplied && a != 0) channel[c] = std::min(255u, (channel[c] * 255u + a / 2) / a);
      row[3 * x + static_cast<size_t>(c)] = static_cast<unsigned char>(channel[c]);
    }
  }
}

// Through the RGBA interface. Strips stored top down are taken one strip at
// a time into a raster of the strip, as the library's own strip reading
// does, so that a sink taking rows in order gets them as they come; other
// files into a raster of the whole picture. storedLayout: the rows as the
// file stores them. Otherwise the library flips them for the orientations
// it knows how to (it never turns a picture on its side), as the coder has
// always read them.
void ReadRgba(TIFF* tif, const TiffLayout& layout, CPxRowSink& sink, bool storedLayout) {
  RgbaImage rgba;
  char message[1024] = {};
  const bool begun = rgba.Begin(tif, message);
  ThrowIfLibraryError();
  if (!begun) throw CString("TIFF:この画像には対応していません。\n") + message;
  TIFFRGBAImage& image = rgba.Image();
  // Asked for the file's own orientation, the library flips nothing, and
  // the raster's first row is the first stored row of those it holds.
  if (storedLayout) image.req_orientation = image.orientation;
  const bool byStrips = RowsInOrder(layout, storedLayout);
  CPxRowSink& rows = byStrips ? sink : sink.InAnyOrder();
  rows.Begin(ToInt(image.width), ToInt(image.height), 24, PictTypeRgb);

  // The picture is begun, so width × height is within the buffer limit.
  const size_t width = static_cast<size_t>(rows.GetSize().cx);
  const size_t height = static_cast<size_t>(rows.GetSize().cy);
  const size_t strip = byStrips ? std::clamp<size_t>(GetTagOrDefault<uint32_t>(tif, TIFFTAG_ROWSPERSTRIP), 1, height)
                                : height;
  std::unique_ptr<uint32_t[]> raster(new uint32_t[width * strip]);
  for (size_t top = 0; top < height; top += strip) {
    const size_t count = std::min(strip, height - top);
    std::fill_n(raster.get(), width * count, 0u);
    image.row_offset = static_cast<int>(top);
    image.col_offset = 0;
    const int ok = TIFFRGBAImageGet(&image, raster.get(), static_cast<uint32_t>(width), static_cast<uint32_t>(count));
    ThrowIfLibraryError();
    if (!ok) throw CString(kCannotDecodeText);
    // Otherwise the raster's first row is the bottom of the rows it holds.
    for (size_t y = top; y < top + count; ++y) {
      const size_t at = storedLayout ? y - top : top + count - 1 - y;
      StoreRgba(raster.get() + at * width, rows.Row(static_cast<int>(y)), width, image.alpha == EXTRASAMPLE_ASSOCALPHA);
    }
  }
}

// One sample of the layout's size at index at of data, in the machine's
// byte order as the library delivers it.
uint32_t SampleAt(const unsigned char* data, size_t at, size_t sampleBytes) {
  if (sampleBytes == 1) return data[at];
  uint16_t wide = 0;
  std::memcpy(&wide, data + 2 * at, 2);
  return wide;
}

// Stores the colour samples of count pixels of a picture row from x0 on:
// sample i of pixel k is data[k * step + i] (in samples of the layout's
// size), and it is colour channel first + i (0 red, 1 green, 2 blue; a gray
// sample is all three). With alpha (associated alpha, sample k at
// alpha[k * alphaStep]) the stored colours are multiplied by it and are
// divided back, rounded, as other readers give them; a pixel of no alpha
// keeps its stored colour. 16-bit samples become 8 bits as the RGBA
// interface makes them, so that an opaque pixel reads as it does there: a
// gray one keeps its high byte, a colour one is scaled with rounding.
void StoreSamples(unsigned char* row, const TiffLayout& l, uint32_t x0, uint32_t count, const unsigned char* data,
                  size_t step, int first, int samples, const unsigned char* alpha, size_t alphaStep) {
  const bool gray = IsGray(l.photometric);
  const bool inverted = l.photometric == PHOTOMETRIC_MINISWHITE;
  const size_t sampleBytes = l.bitsPerSample / 8;
  const uint32_t full = l.bitsPerSample == 16 ? 65535u : 255u;
  for (uint32_t k = 0; k < count; ++k) {
    unsigned char* pixel = row + 3 * static_cast<size_t>(x0 + k);
    const uint32_t a = alpha ? SampleAt(alpha, static_cast<size_t>(k) * alphaStep, sampleBytes) : 0;
    for (int i = 0; i < samples; ++i) {
      uint32_t stored = SampleAt(data, static_cast<size_t>(k) * step + static_cast<size_t>(i), sampleBytes);
      if (a != 0) stored = std::min<uint32_t>(full, static_cast<uint32_t>((uint64_t{stored} * full + a / 2) / a));
      unsigned char value = 0;
      if (l.bitsPerSample == 16) {
        value = static_cast<unsigned char>(gray ? stored >> 8 : (stored * 255u + 32767u) / 65535u);
      } else {
        value = static_cast<unsigned char>(stored);
      }
      if (inverted) value = static_cast<unsigned char>(255 - value);
      if (gray) {
        pixel[0] = pixel[1] = pixel[2] = value;
      } else {
        pixel[2 - (first + i)] = value;  // the picture keeps blue, green, red
      }
    }
  }
}

// Hands every piece of plane (or of all samples, contiguous) to take, row
// by row from the top of each strip or tile: take(y, x0, count, data) with
// data the samples of pixels x0 .. x0 + count - 1 of row y.
template <class Take>
void VisitSamples(TIFF* tif, const TiffLayout& l, uint32_t width, uint32_t height, size_t step, int plane, Take take) {
  const size_t sampleBytes = l.bitsPerSample / 8;
  if (!l.tiled) {
    const tmsize_t size = TIFFScanlineSize(tif);
    ThrowIfLibraryError();
    if (size < 0 || static_cast<size_t>(size) < static_cast<size_t>(width) * step * sampleBytes) {
      throw CString(kCannotDecodeText);
    }
    std::vector<unsigned char> scanline(static_cast<size_t>(size));
    for (uint32_t y = 0; y < height; ++y) {
      if (TIFFReadScanline(tif, scanline.data(), y, static_cast<uint16_t>(plane)) == -1) {
        ThrowLibraryErrorOr("TIFF:Scanlineの読み込みに途中で失敗しました。");
      }
      ThrowIfLibraryError();
      take(y, 0u, width, scanline.data());
    }
    return;
  }
  const uint32_t tileWidth = GetTag<uint32_t>(tif, TIFFTAG_TILEWIDTH);
  const uint32_t tileLength = GetTag<uint32_t>(tif, TIFFTAG_TILELENGTH);
  const tmsize_t size = TIFFTileSize(tif);
  ThrowIfLibraryError();
  const size_t rowBytes = static_cast<size_t>(tileWidth) * step * sampleBytes;
  if (tileWidth == 0 || tileLength == 0 || size < 0 ||
      static_cast<unsigned long long>(size) < static_cast<unsigned long long>(rowBytes) * tileLength) {
    throw CString(kCannotDecodeText);
  }
  std::vector<unsigned char> tile(static_cast<size_t>(size));
  for (uint32_t y0 = 0; y0 < height; y0 += tileLength) {
    for (uint32_t x0 = 0; x0 < width; x0 += tileWidth) {
      if (TIFFReadTile(tif, tile.data(), x0, y0, 0, static_cast<uint16_t>(plane)) == -1) {
        ThrowLibraryErrorOr("TIFF:タイルの読み込みに途中で失敗しました。");
      }
      ThrowIfLibraryError();
      const uint32_t count = std::min(tileWidth, width - x0);
      for (uint32_t j = 0; j < tileLength && y0 + j < height; ++j) take(y0 + j, x0, count, tile.data() + j * rowBytes);
    }
  }
}

bool HasAssociatedAlpha(const TiffLayout& l) { return l.extraSamples >= 1 && l.firstExtra == EXTRASAMPLE_ASSOCALPHA; }

// The bytes of the alpha plane that a read of planes with associated alpha
// holds beside the picture; 0 for other layouts.
unsigned long long AlphaPlaneBytes(const TiffLayout& l) {
  if (!HasAssociatedAlpha(l) || l.planar != PLANARCONFIG_SEPARATE) return 0;
  return static_cast<unsigned long long>(l.width) * l.length * (l.bitsPerSample / 8);
}

// Flips the rows of a sink that holds them all.
void FlipAsTheRgbaInterface(CPxRowSink& rows, uint16_t orientation) {
  const int width = rows.GetSize().cx;
  const int height = rows.GetSize().cy;
  if (FlipsHorizontally(orientation)) {
    for (int y = 0; y < height; ++y) {
      unsigned char* row = rows.Row(y);
      for (int a = 0, b = width - 1; a < b; ++a, --b) std::swap_ranges(row + 3 * a, row + 3 * a + 3, row + 3 * b);
    }
  }
  if (FlipsVertically(orientation)) {
    for (int a = 0, b = height - 1; a < b; ++a, --b) std::swap_ranges(rows.Row(a), rows.Row(a) + 3 * width, rows.Row(b));
  }
}

// Reads 8- or 16-bit gray or RGB samples with extra samples, whatever the
// extra ones hold: unassociated alpha would be multiplied into the colours
// by the RGBA interface, so the rows, strips or tiles are read here and the
// stored colours kept; associated alpha is divided out of them. Unless
// storedLayout is asked for, the picture is then flipped as the RGBA
// interface would.
void ReadColorsWithoutAlpha(TIFF* tif, const TiffLayout& l, CPxRowSink& sink, bool storedLayout) {
  const int colors = l.samplesPerPixel - l.extraSamples;
  const bool planes = l.planar == PLANARCONFIG_SEPARATE;
  const size_t sampleBytes = l.bitsPerSample / 8;
  // Samples per pixel in one buffer, and the buffers: one for every plane
  // of colour (the extra samples' planes are not read, but for associated
  // alpha) or one for all.
  const size_t step = planes ? 1 : l.samplesPerPixel;
  const int passes = planes ? colors : 1;
  const int perPass = planes ? 1 : colors;
  const bool inOrder = RowsInOrder(l, storedLayout);
  CPxRowSink& rows = inOrder ? sink : sink.InAnyOrder();
  rows.Begin(ToInt(l.width), ToInt(l.length), 24, PictTypeRgb);
  const uint32_t width = static_cast<uint32_t>(rows.GetSize().cx);
  const uint32_t height = static_cast<uint32_t>(rows.GetSize().cy);

  // Associated alpha in a plane of its own is read whole first.
  const bool associated = HasAssociatedAlpha(l);
  std::vector<unsigned char> alphaPlane;
  if (associated && planes) {
    alphaPlane.resize(static_cast<size_t>(width) * height * sampleBytes);
    VisitSamples(tif, l, width, height, 1, colors, [&](uint32_t y, uint32_t x0, uint32_t count, const unsigned char* data) {
      std::memcpy(&alphaPlane[(static_cast<size_t>(y) * width + x0) * sampleBytes], data, count * sampleBytes);
    });
  }
  for (int pass = 0; pass < passes; ++pass) {
    VisitSamples(tif, l, width, height, step, pass, [&](uint32_t y, uint32_t x0, uint32_t count, const unsigned char* data) {
      const unsigned char* alpha = nullptr;
      if (associated) {
        alpha = planes ? &alphaPlane[(static_cast<size_t>(y) * width + x0) * sampleBytes] : data + colors * sampleBytes;
      }
      StoreSamples(rows.Row(static_cast<int>(y)), l, x0, count, data, step, pass, perPass, alpha, step);
    });
  }
  if (!storedLayout) FlipAsTheRgbaInterface(rows, l.orientation);
}

// Sums held at the largest value rather than wrapped.
unsigned long long AddHeld(unsigned long long a, unsigned long long b) { return a > ~0ull - b ? ~0ull : a + b; }

// The decoded data the library hands over at once besides the picture: a
// tile wherever tiles are read, and on the RGBA interface a whole strip
// (one strip is read at a time); the RGBA interface takes every plane's at
// once. Scanlines are read one at a time.
unsigned long long DecodedBufferBytes(TIFF* tif, const TiffLayout& l) {
  const TiffRoad road = ChooseRoad(l);
  const unsigned long long planes =
      road == TiffRoad::RgbaInterface && l.planar == PLANARCONFIG_SEPARATE ? l.samplesPerPixel : 1;
  unsigned long long one = 0;
  if (l.tiled) {
    one = TIFFTileSize64(tif);
  } else if (road == TiffRoad::RgbaInterface) {
    const uint32_t rows = std::min(std::max<uint32_t>(GetTagOrDefault<uint32_t>(tif, TIFFTAG_ROWSPERSTRIP), 1), l.length);
    one = TIFFVStripSize64(tif, rows);
  }
  ThrowIfLibraryError();
  return one > ~0ull / planes ? ~0ull : one * planes;
}

void SetTag(bool ok) {
  ThrowIfLibraryError();
  if (!ok) throw CString(kCannotSetTagText);
}

void WriteTags(TIFF* tif, CPxPict* pict) {
  const int bitCount = pict->GetBitCount();
  const uint32_t width = static_cast<uint32_t>(pict->GetSize().cx);
  const bool palette = bitCount <= 8;
  SetTag(TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width) == 1);
  SetTag(TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(pict->GetSize().cy)) == 1);
  SetTag(TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_PACKBITS) == 1);
  SetTag(TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, palette ? bitCount : 8) == 1);
  SetTag(TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, palette ? 1 : 3) == 1);
  SetTag(TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 16384 / width)) == 1);
  SetTag(TIFFSetField(tif, TIFFTAG_XRESOLUTION, 72.0) == 1);
  SetTag(TIFFSetField(tif, TIFFTAG_YRESOLUTION, 72.0) == 1);
  SetTag(TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_NONE) == 1);
  SetTag(TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) == 1);
  SetTag(TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) == 1);
  if (!palette) {
    SetTag(TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB) == 1);
    return;
  }
  // Gray pictures are written this way too, with their ramp.
  SetTag(TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE) == 1);
  const int n = 1 << bitCount;
  std::vector<uint16_t> red(static_cast<size_t>(n));
  std::vector<uint16_t> green(static_cast<size_t>(n));
  std::vector<uint16_t> blue(static_cast<size_t>(n));
  const RGBQUAD* colors = pict->GetRgbquad();
  for (int i = 0; i < n; ++i) {
    red[static_cast<size_t>(i)] = static_cast<uint16_t>(colors[i].rgbRed * 256);
    green[static_cast<size_t>(i)] = static_cast<uint16_t>(colors[i].rgbGreen * 256);
    blue[static_cast<size_t>(i)] = static_cast<uint16_t>(colors[i].rgbBlue * 256);
  }
  const int ok = TIFFSetField(tif, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
  ThrowIfLibraryError();
  if (ok != 1) throw CString("TIFF:カラーマップタグを書き込めませんでした。");
}

BYTE ExpandChannel(DWORD pixel, const BmpChannelMask& mask) {
  if (mask.Max == 0) return 0;
  const unsigned long long value = (pixel >> mask.Shift) & mask.Norm;
  return static_cast<BYTE>(value * 255 / mask.Max);
}

void WriteRows(TIFF* tif, CPxPict* pict) {
  const int bitCount = pict->GetBitCount();
  const size_t width = static_cast<size_t>(pict->GetSize().cx);
  const int height = pict->GetSize().cy;
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32) {
    throw CString("TIFF:保存する画像のビットカウントが異常です。");
  }
  const size_t rowBytes = bitCount <= 8 ? (width * static_cast<size_t>(bitCount) + 7) / 8 : 3 * width;
  std::vector<unsigned char> out(rowBytes);
  unsigned char** lines = pict->GetLineArray();
  const BmpBitMask* masks = pict->GetBitMask();
  for (int y = 0; y < height; ++y) {
    const unsigned char* row = lines[y];
    if (bitCount <= 8) {
      std::copy_n(row, rowBytes, out.begin());
    } else if (bitCount == 24) {
      for (size_t x = 0; x < width; ++x) {
        out[3 * x] = row[3 * x + 2];
        out[3 * x + 1] = row[3 * x + 1];
        out[3 * x + 2] = row[3 * x];
      }
    } else {
      for (size_t x = 0; x < width; ++x) {
        const DWORD pixel = bitCount == 16 ? static_cast<DWORD>(row[2 * x] | (row[2 * x + 1] << 8))
                                           : static_cast<DWORD>(row[4 * x]) | (static_cast<DWORD>(row[4 * x + 1]) << 8) |
                                                 (static_cast<DWORD>(row[4 * x + 2]) << 16) |
                                                 (static_cast<DWORD>(row[4 * x + 3]) << 24);
        out[3 * x] = masks ? ExpandChannel(pixel, masks->Red) : 0;
        out[3 * x + 1] = masks ? ExpandChannel(pixel, masks->Green) : 0;
        out[3 * x + 2] = masks ? ExpandChannel(pixel, masks->Blue) : 0;
      }
    }
    const int written = TIFFWriteScanline(tif, out.data(), static_cast<uint32_t>(y), 0);
    ThrowIfLibraryError();
    if (written == -1) throw CString("TIFF:Scanlineの書き込みに失敗しました。");
  }
}
}  // namespace

CPxPictCoderTiff::CPxPictCoderTiff() = default;

CPxPictCoderTiff::~CPxPictCoderTiff() = default;

void CPxPictCoderTiff::Decode() {
  BeginLibraryCall(LibraryCall::Reading);
  TiffFile file(m_openPath, "r");
  if (!file.Get()) ThrowLibraryErrorOr(kCannotOpenText);
  ThrowIfLibraryError();
  TIFF* tif = file.Get();
  const TiffLayout layout = ReadLayout(tif);
  CheckLayout(tif, layout);
  CheckWebpSizes(tif, layout);
  m_sink->SetColourProfile(ProfileOf(tif));
  switch (ChooseRoad(layout)) {
    case TiffRoad::Scanlines:
      ReadScanlines(tif, layout, *m_sink);
      return;
    case TiffRoad::ColorsWithoutAlpha:
      ReadColorsWithoutAlpha(tif, layout, *m_sink, m_storedLayout);
      return;
    case TiffRoad::RgbaInterface:
      ReadRgba(tif, layout, *m_sink, m_storedLayout);
      return;
  }
}

void CPxPictCoderTiff::DecodeInfo() {
  BeginLibraryCall(LibraryCall::Reading);
  TiffFile file(m_openPath, "r");
  if (!file.Get()) ThrowLibraryErrorOr(kCannotOpenText);
  ThrowIfLibraryError();
  TIFF* tif = file.Get();
  const uint32_t width = GetTag<uint32_t>(tif, TIFFTAG_IMAGEWIDTH);
  const uint32_t length = GetTag<uint32_t>(tif, TIFFTAG_IMAGELENGTH);
  const uint16_t bitsPerSample = GetTagOrDefault<uint16_t>(tif, TIFFTAG_BITSPERSAMPLE);
  const uint16_t samplesPerPixel = GetTagOrDefault<uint16_t>(tif, TIFFTAG_SAMPLESPERPIXEL);
  // Both counts reach 65535: their product is held at the largest int
  // rather than overflowing.
  const long long bitCount = static_cast<long long>(samplesPerPixel) * bitsPerSample;
  if (m_bitCountTarget) *m_bitCountTarget = static_cast<int>(std::min<long long>(bitCount, INT_MAX));
  if (m_sizeTarget) *m_sizeTarget = CSize(ToInt(width), ToInt(length));
  m_infoProfile = ProfileOf(tif);
  NoteInfoRefusal([&] {
    const TiffLayout layout = ReadLayout(tif);
    CheckLayout(tif, layout);
    m_readRowsInOrder = RowsInOrder(layout, m_storedLayout);
    // The RGBA interface fills a raster of four bytes a pixel, of a strip
    // when it reads strip by strip, else of the whole image; held at the
    // largest value rather than wrapped.
    if (ChooseRoad(layout) == TiffRoad::RgbaInterface) {
      const uint32_t rows =
          m_readRowsInOrder ? std::min(std::max<uint32_t>(GetTagOrDefault<uint32_t>(tif, TIFFTAG_ROWSPERSTRIP), 1), length)
                            : length;
      const unsigned long long pixels = static_cast<unsigned long long>(width) * rows;
      m_readWorkingBytes = pixels > ~0ull / sizeof(uint32_t) ? ~0ull : pixels * sizeof(uint32_t);
    }
    m_readWorkingBytes = AddHeld(m_readWorkingBytes, DecodedBufferBytes(tif, layout));
    // Associated alpha in planes of its own: its plane is held whole.
    if (ChooseRoad(layout) == TiffRoad::ColorsWithoutAlpha) {
      m_readWorkingBytes = AddHeld(m_readWorkingBytes, AlphaPlaneBytes(layout));
    }
  });
}

void CPxPictCoderTiff::Encode() {
  BeginLibraryCall(LibraryCall::Writing);
  // "b": big-endian byte order.
  TiffFile file(m_openPath, "wb");
  if (!file.Get()) ThrowLibraryErrorOr("TIFF:ファイルを作成できませんでした。");
  ThrowIfLibraryError();
  WriteTags(file.Get(), m_pict);
  WriteRows(file.Get(), m_pict);
  file.Close();
}
