#include "pixora/coders/PxPictCoderTiff.h"

#include <fcntl.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/files/NativeName.h"
#include "platform/files/RegularFile.h"
#include "platform/ui/MessageBox.h"

namespace {
// libtiff is C: nothing may be thrown through its frames. Its error handler
// only records the first message of a call; the coder throws it once the
// library has returned.
struct LibraryMessages {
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
  t_messages.error = FormatMessage("libtiff error: ", format, args);
  t_messages.hasError = true;
}

// A warning is shown and the library goes on.
void OnLibraryWarning(const char* /*module*/, const char* format, va_list args) {
  try {
    AfxMessageBox(FormatMessage("libtiff warning: ", format, args), MB_OK);
  } catch (...) {
    // Nothing may leave a libtiff callback.
  }
}

// Installs the handlers (process-wide settings of the library, set again
// for every call) and forgets an earlier call's message.
void BeginLibraryCall() {
  TIFFSetErrorHandler(OnLibraryError);
  TIFFSetWarningHandler(OnLibraryWarning);
  t_messages = LibraryMessages{};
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
    m_tif = TIFFFdOpen(fd, Cp932ToUtf8(path.Str(), name) ? name.c_str() : "", mode);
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
  bool Begin(TIFF* tif) {
    char message[1024] = {};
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

template <class T>
T GetTag(TIFF* tif, ttag_t tag) {
  T value{};
  if (TIFFGetField(tif, tag, &value) != 1) ThrowLibraryErrorOr(kNoTagText);
  return value;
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

void ReadScanlines(TIFF* tif, CPxPict* pict) {
  const uint32_t width = GetTag<uint32_t>(tif, TIFFTAG_IMAGEWIDTH);
  const uint32_t length = GetTag<uint32_t>(tif, TIFFTAG_IMAGELENGTH);
  const int bitsPerSample = GetTag<uint16_t>(tif, TIFFTAG_BITSPERSAMPLE);
  GetTag<uint16_t>(tif, TIFFTAG_SAMPLESPERPIXEL);
  GetTag<uint32_t>(tif, TIFFTAG_ROWSPERSTRIP);
  const uint16_t photometric = GetTag<uint16_t>(tif, TIFFTAG_PHOTOMETRIC);
  const tmsize_t scanlineSize = TIFFScanlineSize(tif);
  ThrowIfLibraryError();

  // Checked before the palette is built: a depth of 0 would divide by zero.
  if (bitsPerSample != 1 && bitsPerSample != 2 && bitsPerSample != 4 && bitsPerSample != 8) {
    CString text;
    text.Format("TIFF:%d BitsPerSampleの画像には対応していません。", bitsPerSample);
    throw text;
  }
  RGBQUAD palette[256] = {};
  BuildPalette(tif, bitsPerSample, photometric, palette);
  const int bitCount = bitsPerSample == 2 ? 4 : bitsPerSample;
  pict->Create(ToInt(width), ToInt(length), bitCount, PictTypeIndex, palette);

  const int pictWidth = pict->GetSize().cx;
  const int height = pict->GetSize().cy;
  const size_t lineSize = pict->GetLineSize();
  const size_t needed = (static_cast<size_t>(pictWidth) * static_cast<size_t>(bitsPerSample) + 7) / 8;
  std::vector<unsigned char> scanline(std::max(static_cast<size_t>(std::max<tmsize_t>(scanlineSize, 0)), needed));
  unsigned char** lines = pict->GetLineArray();
  for (int y = 0; y < height; ++y) {
    if (TIFFReadScanline(tif, scanline.data(), static_cast<uint32_t>(y), 0) == -1) {
      ThrowLibraryErrorOr("TIFF:Scanlineの読み込みに途中で失敗しました。");
    }
    ThrowIfLibraryError();
    unsigned char* row = lines[y];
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

void ReadRgba(TIFF* tif, CPxPict* pict) {
  RgbaImage rgba;
  const bool begun = rgba.Begin(tif);
  ThrowIfLibraryError();
  if (!begun) throw CString("TIFF:この画像には対応していません。");
  TIFFRGBAImage& image = rgba.Image();
  pict->Create(ToInt(image.width), ToInt(image.height), 24, PictTypeRgb);

  // The picture exists, so width × height is within the buffer limit.
  const size_t width = static_cast<size_t>(pict->GetSize().cx);
  const size_t height = static_cast<size_t>(pict->GetSize().cy);
  std::unique_ptr<uint32_t[]> raster(new uint32_t[width * height]());
  const int ok = TIFFRGBAImageGet(&image, raster.get(), static_cast<uint32_t>(width), static_cast<uint32_t>(height));
  ThrowIfLibraryError();
  if (!ok) throw CString("TIFF:画像の展開に失敗しました。");

  // The raster's first row is the bottom of the image.
  unsigned char** lines = pict->GetLineArray();
  for (size_t i = 0; i < height; ++i) {
    const uint32_t* source = raster.get() + i * width;
    unsigned char* row = lines[height - 1 - i];
    for (size_t x = 0; x < width; ++x) {
      row[3 * x] = static_cast<unsigned char>(TIFFGetB(source[x]));
      row[3 * x + 1] = static_cast<unsigned char>(TIFFGetG(source[x]));
      row[3 * x + 2] = static_cast<unsigned char>(TIFFGetR(source[x]));
    }
  }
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
  BeginLibraryCall();
  TiffFile file(m_openPath, "r");
  if (!file.Get()) ThrowLibraryErrorOr(kCannotOpenText);
  ThrowIfLibraryError();
  TIFF* tif = file.Get();
  const uint16_t bitsPerSample = GetTag<uint16_t>(tif, TIFFTAG_BITSPERSAMPLE);
  const uint16_t samplesPerPixel = GetTag<uint16_t>(tif, TIFFTAG_SAMPLESPERPIXEL);
  const uint16_t photometric = GetTag<uint16_t>(tif, TIFFTAG_PHOTOMETRIC);
  const bool grayOrPalette = photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK ||
                             photometric == PHOTOMETRIC_PALETTE;
  if (samplesPerPixel == 1 && bitsPerSample <= 8 && !TIFFIsTiled(tif) && grayOrPalette) {
    ReadScanlines(tif, m_pict);
  } else {
    ReadRgba(tif, m_pict);
  }
}

void CPxPictCoderTiff::DecodeInfo() {
  BeginLibraryCall();
  TiffFile file(m_openPath, "r");
  if (!file.Get()) ThrowLibraryErrorOr(kCannotOpenText);
  ThrowIfLibraryError();
  TIFF* tif = file.Get();
  const uint32_t width = GetTag<uint32_t>(tif, TIFFTAG_IMAGEWIDTH);
  const uint32_t length = GetTag<uint32_t>(tif, TIFFTAG_IMAGELENGTH);
  const uint16_t bitsPerSample = GetTag<uint16_t>(tif, TIFFTAG_BITSPERSAMPLE);
  const uint16_t samplesPerPixel = GetTag<uint16_t>(tif, TIFFTAG_SAMPLESPERPIXEL);
  if (m_bitCountTarget) *m_bitCountTarget = samplesPerPixel * bitsPerSample;
  if (m_sizeTarget) *m_sizeTarget = CSize(ToInt(width), ToInt(length));
}

void CPxPictCoderTiff::Encode() {
  BeginLibraryCall();
  // "b": big-endian byte order.
  TiffFile file(m_openPath, "wb");
  if (!file.Get()) ThrowLibraryErrorOr("TIFF:ファイルを作成できませんでした。");
  ThrowIfLibraryError();
  WriteTags(file.Get(), m_pict);
  WriteRows(file.Get(), m_pict);
  file.Close();
}
