#include "pixora/coders/PxPictCoderPnm.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "pixora/coders/PxByteReader.h"
#include "pixora/coders/PxFormatTable.h"
#include "pixora/coders/PxPnmSaveDlg.h"
#include "pixora/pixels/PxPictEffectFormat.h"
#include "platform/ui/MessageBox.h"

// One setting for every coder of this class, binary until something changes it. Encode refuses
// values other than EncodeAscii and EncodeBinary.
int CPxPictCoderPnm::m_nEncodeMode = CPxPictCoderPnm::EncodeBinary;

namespace {

// The row of a sink that samples read one by one fall into: asks the sink
// for a row only when the samples move on to it.
class CRowCursor {
 public:
  explicit CRowCursor(CPxRowSink& sink) : m_sink(sink) {}
  unsigned char* operator[](int y) {
    if (y != m_y) {
      m_row = m_sink.Row(y);
      m_y = y;
    }
    return m_row;
  }

 private:
  CPxRowSink& m_sink;
  unsigned char* m_row = nullptr;
  int m_y = -1;
};
// Lies outside 0 to 255, so a data byte 0xFF is not mistaken for the end of the stream.
constexpr int kEof = std::char_traits<char>::eof();
constexpr int kMaxBinaryMaxval = 65535;

// False for kEof, as is IsDigit, which is what ends the skipping and digit loops at the end of the
// file.
bool IsWhite(int c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }
bool IsDigit(int c) { return c >= '0' && c <= '9'; }

// Adds a decimal digit, holding the value at INT_MAX instead of overflowing;
// such a value is refused later as a size, a maximum or a sample.
int AppendDigit(int value, int c) {
  const int digit = c - '0';
  // Tests before multiplying, so the product cannot overflow. With value 214748364 a digit 7 still
  // passes and gives 2147483647, while a digit 8 lowers the limit to 214748363 and the result is
  // held at INT_MAX.
  if (value > (INT_MAX - digit) / 10) return INT_MAX;
  return value * 10 + digit;
}

const RGBQUAD kPbmPalette[2] = {{255, 255, 255, 0}, {0, 0, 0, 0}};  // 0 white, 1 black

// A file's sample v of range 0..maxval as an 8-bit level, the floor of
// v * 255 / maxval.
BYTE MapSample(int v, int maxval) {
  // The product is formed in 64 bits because an ASCII file may state a maximum far above 65535.
  // With maxval 15, a sample of 7 gives 1785 / 15 = 119, and 15 gives 255. Callers must pass a
  // maxval above 0 and a v within range, otherwise the division or the cast to BYTE fails.
  return static_cast<BYTE>(static_cast<long long>(v) * 255 / maxval);
}

// The format must hold exactly one conversion that takes an int, either %d or %c.
[[noreturn]] void ThrowFormatted(const char* format, int value) {
  CString text;
  text.Format(format, value);
  throw text;
}

bool IsPureBlackOrWhite(const RGBQUAD& c) {
  const bool black = c.rgbRed == 0 && c.rgbGreen == 0 && c.rgbBlue == 0;
  const bool white = c.rgbRed == 255 && c.rgbGreen == 255 && c.rgbBlue == 255;
  return black || white;
}

// Sum of squares, 0 for black up to 195075 for white. It serves only to compare two palette
// entries.
int Brightness(const RGBQUAD& c) {
  return c.rgbRed * c.rgbRed + c.rgbGreen * c.rgbGreen + c.rgbBlue * c.rgbBlue;
}

bool AskYes(const char* question) { return AfxMessageBox(question, MB_YESNO) == IDYES; }

// Keeps ASCII output lines within the customary width: a line feed follows
// the value that takes the running character count above 66.
class AsciiLineCounter {
 public:
  explicit AsciiLineCounter(std::string& out) : m_out(out) {}
  // The longest sample, "255 ", takes 4 characters: sixteen of them make 64, the seventeenth makes
  // 68 and brings the line feed. The count is kept apart from the string, so the caller may empty
  // the string between rows without disturbing the line width.
  void Put(int value) {
    char text[16];
    const int length = std::snprintf(text, sizeof text, "%d ", value);
    m_out.append(text, static_cast<size_t>(length));
    m_count += length;
    if (m_count > 66) {
      m_out += '\n';
      m_count = 0;
    }
  }

 private:
  std::string& m_out;
  int m_count = 0;
};
}  // namespace

CPxPictCoderPnm::CPxPictCoderPnm() = default;

CPxPictCoderPnm::~CPxPictCoderPnm() = default;

// ---------------------------------------------------------------------------
// Header reading

int CPxPictCoderPnm::GetByte() {
  // The end of the file is passed on without advancing m_position, so the position counts only
  // bytes really taken.
  const int c = m_stream.get();
  if (c == kEof) return kEof;
  ++m_position;
  return c;
}

int CPxPictCoderPnm::PeekByte() { return m_stream.peek(); }

void CPxPictCoderPnm::SkipWhite() {
  while (IsWhite(PeekByte())) GetByte();
}

// Loops because a comment may be followed by more white space and further comments. On return the
// next byte is neither white space nor "#", or the file has ended.
void CPxPictCoderPnm::SkipWhiteAndComments() {
  for (;;) {
    SkipWhite();
    if (PeekByte() != '#') return;
    ReadComment();
  }
}

// Reads from "#" to the end of the line and appends the text, without the
// "#" and the line end (LF or CR LF), plus a line feed to the comment.
void CPxPictCoderPnm::ReadComment() {
  GetByte();  // '#'
  std::string text;
  for (int c = GetByte(); c != kEof && c != '\n'; c = GetByte()) text += static_cast<char>(c);
  // The comment has been consumed by now in either case; only the storing is optional, so the
  // stream position does not depend on the flag.
  if (!m_collectComments) return;
  if (!text.empty() && text.back() == '\r') text.pop_back();
  m_comment += CString(text);
  m_comment += '\n';
}

// The decimal digits at the current position; 0 when there are none.
int CPxPictCoderPnm::ReadDigits() {
  // Leaves the first byte that is not a digit unread. A missing number and a written 0 look the
  // same to the caller.
  int value = 0;
  while (IsDigit(PeekByte())) value = AppendDigit(value, GetByte());
  return value;
}

// The one white-space byte between the last header number and binary data.
// A comment there ends with its line feed, which then counts as that byte.
void CPxPictCoderPnm::ReadSeparatorByte() {
  // Exactly one byte may go here. Skipping all white space would eat pixel data, since a first
  // data byte of 0x0A or 0x20 is a legal sample.
  if (PeekByte() == '#') {
    ReadComment();
    return;
  }
  GetByte();
}

int CPxPictCoderPnm::ReadMaxval(bool binary, bool gray) {
  const int maxval = ReadDigits();
  CheckMaxval(maxval, binary, gray);
  return maxval;
}

// Binary samples take one byte up to 255 and two (most significant first)
// up to 65535, the largest maximum the format has.
void CPxPictCoderPnm::CheckMaxval(int maxval, bool binary, bool gray) {
  // The limit holds for binary files only; ASCII samples have no byte width, so their maximum may
  // be larger.
  if (binary && maxval > kMaxBinaryMaxval) {
    ThrowFormatted(gray ? "PGM:最大値(%d)が65535を越えています。\nこれには対応できていません。"
                        : "PPM:最大値(%d)が65535を越えています。\nこれには対応できていません。",
                   maxval);
  }
  // A maximum of 0 would divide by zero when samples are mapped.
  if (maxval == 0) throw CString("PPM:最大値を読み込めませんでした。");
}

// ---------------------------------------------------------------------------
// Reading

void CPxPictCoderPnm::Decode() {
  m_format = PxFormatOfPath(m_fileName);
  m_position = 0;
  m_collectComments = true;
  if (GetByte() != 'P') throw CString("シグネクチャがPNM,PBM,PGM,PPMの物ではありません。");
  const int magic = GetByte();
  if (magic < '1' || magic > '6') ThrowFormatted("知らない PNM,PBM,PGM,PPM のファイルタイプ(%d)です。", magic - 48);

  // Comments are also taken between width and height, as the format allows.
  SkipWhiteAndComments();
  m_width = ReadDigits();
  SkipWhiteAndComments();
  m_height = ReadDigits();

  switch (magic) {
    case '1':
    case '4':
      m_sink->Begin(m_width, m_height, 1, PictTypeIndex, kPbmPalette);
      break;
    case '2':
    case '5':
      m_sink->Begin(m_width, m_height, 8, PictTypeGray);
      break;
    default:
      m_sink->Begin(m_width, m_height, 24, PictTypeRgb);
      break;
  }

  switch (magic) {
    case '1':
      SkipWhiteAndComments();
      ReadAsciiBits();
      return;
    case '2':
    case '3':
      SkipWhiteAndComments();
      m_maxval = ReadMaxval(false, magic == '2');
      ReadAsciiSamples(magic == '3', m_maxval);
      return;
    case '4':
      ReadSeparatorByte();
      ReadBinaryBits();
      return;
    default:
      SkipWhiteAndComments();
      m_maxval = ReadMaxval(true, magic == '5');
      ReadSeparatorByte();
      ReadBinarySamples(magic == '6', m_maxval);
      return;
  }
}

void CPxPictCoderPnm::ReadAsciiBits() {
  CRowCursor lines(*m_sink);
  const long long total = static_cast<long long>(m_width) * m_height;
  for (long long i = 0; i < total;) {
    SkipWhite();
    if (PeekByte() == '#') {
      ReadComment();
      continue;
    }
    const int c = GetByte();
    if (c == kEof) return;
    if (c != '0' && c != '1') ThrowFormatted("PBM:画像の中に異常な文字(%c)が含まれています。", c);
    const int x = static_cast<int>(i % m_width);
    const int y = static_cast<int>(i / m_width);
    if (c == '1') lines[y][x >> 3] |= static_cast<unsigned char>(0x80 >> (x & 7));
    ++i;
  }
}

// Decimal samples separated by white space, with comments allowed between
// them. Reading stops at the end of the file.
void CPxPictCoderPnm::ReadAsciiSamples(bool color, int maxval) {
  const char* badChar = color ? "PPM:画像の中に異常な文字(%c)が含まれています。"
                              : "PGM:画像の中に異常な文字(%c)が含まれています。";
  const char* badValue = color ? "PPM:画像の中に異常な値(%d)が含まれています。"
                               : "PGM:画像の中に異常な値(%d)が含まれています。";
  CRowCursor lines(*m_sink);
  const int channels = color ? 3 : 1;
  const long long total = static_cast<long long>(m_width) * m_height * channels;
  for (long long i = 0; i < total;) {
    SkipWhite();
    const int c = PeekByte();
    if (c == kEof) return;
    if (c == '#') {
      ReadComment();
      continue;
    }
    bool negative = false;
    if (c == '-' || c == '+') {
      GetByte();
      negative = c == '-';
      if (!IsDigit(PeekByte())) ThrowFormatted(badChar, c);
    } else if (!IsDigit(c)) {
      ThrowFormatted(badChar, c);
    }
    int value = ReadDigits();
    if (negative) value = -value;
    if (value < 0 || value > maxval) ThrowFormatted(badValue, value);

    const long long sample = i / channels;
    const int x = static_cast<int>(sample % m_width);
    const int y = static_cast<int>(sample / m_width);
    const BYTE level = MapSample(value, maxval);
    if (color) {
      // The file's red, green, blue become the picture's blue, green, red.
      lines[y][x * 3 + (2 - static_cast<int>(i % 3))] = level;
    } else {
      lines[y][x] = level;
    }
    ++i;
  }
}

void CPxPictCoderPnm::ReadBinaryBits() {
  const std::streamsize rowBytes = (m_width + 7) / 8;
  for (int y = 0; y < m_height; ++y) {
    m_stream.read(reinterpret_cast<char*>(m_sink->Row(y)), rowBytes);
    if (m_stream.gcount() < rowBytes) return;
  }
}

void CPxPictCoderPnm::ReadBinarySamples(bool color, int maxval) {
  const size_t channels = color ? 3 : 1;
  const size_t sampleBytes = maxval > 255 ? 2 : 1;
  const size_t rowSamples = static_cast<size_t>(m_width) * channels;
  std::vector<unsigned char> row(rowSamples * sampleBytes);
  for (int y = 0; y < m_height; ++y) {
    m_stream.read(reinterpret_cast<char*>(row.data()), static_cast<std::streamsize>(row.size()));
    const size_t got = static_cast<size_t>(m_stream.gcount());
    // The samples the row holds whole; a last half sample is dropped.
    const size_t samples = got / sampleBytes;
    CPxByteReader in(row.data(), got, "PNM:画像データが途中で終わっています。");
    unsigned char* line = m_sink->Row(y);
    for (size_t i = 0; i < samples; ++i) {
      int v = sampleBytes == 2 ? in.Be16() : in.U8();
      if (maxval != 255) {
        if (v > maxval) ThrowFormatted("PGM:画像の中に大きすぎる値(%d)が含まれています。", v);
        v = MapSample(v, maxval);
      }
      if (color) {
        line[i - i % 3 + (2 - i % 3)] = static_cast<unsigned char>(v);
      } else {
        line[i] = static_cast<unsigned char>(v);
      }
    }
    if (samples < rowSamples) return;
  }
}

void CPxPictCoderPnm::DecodeInfo() {
  m_format = PxFormatOfPath(m_fileName);
  m_position = 0;
  // An information read does not clear the comment; collecting here would
  // pile up copies of it.
  m_collectComments = false;
  SkipWhite();
  if (GetByte() != 'P') throw CString("シグネクチャがPNM,PBM,PGM,PPMの物ではありません。");
  SkipWhite();
  const int magic = GetByte();
  if (magic < '1' || magic > '6') ThrowFormatted("知らない PNM,PBM,PGM,PPM のファイルタイプ(%d)です。", magic - 48);
  SkipWhiteAndComments();
  m_width = ReadDigits();
  SkipWhiteAndComments();
  m_height = ReadDigits();
  if (m_sizeTarget) *m_sizeTarget = CSize(m_width, m_height);
  if (m_bitCountTarget) *m_bitCountTarget = (magic == '1' || magic == '4') ? 1 : (magic == '2' || magic == '5') ? 8 : 24;
  m_readRowsInOrder = true;
  if (magic == '1' || magic == '4') return;
  SkipWhiteAndComments();
  const int maxval = ReadDigits();
  NoteInfoRefusal([&] { CheckMaxval(maxval, magic >= '5', magic == '2' || magic == '5'); });
}

// ---------------------------------------------------------------------------
// Writing

void CPxPictCoderPnm::Encode() {
  m_format = PxFormatOfPath(m_fileName);
  // The range test needs the PNM formats to have neighbouring values, with Pnm first and Ppm last.
  if (m_format < PictFormatPnm || m_format > PictFormatPpm) throw CString("PNM:保存する拡張子が異常です。");

  CPxPictCoderPnmSaveDlg dialog;
  if (dialog.DoModal() != IDOK) throw CString("PNM:保存を中止します。");
  // Checked after the dialog has closed, and before the picture is converted or a byte is written.
  if (m_nEncodeMode != EncodeAscii && m_nEncodeMode != EncodeBinary) throw CString("PNM:知らないエンコードモードです。");

  // Must come before the size and palette are read, as it may convert the picture. The palette
  // question is asked only for Pbm, where ChooseKind has ensured a 1-bit palette picture. A
  // refusal at either step throws before the header is written.
  const Kind kind = ChooseKind();
  const bool firstEntryBrighter = kind == Kind::Pbm && PbmFirstEntryIsBrighter();
  const bool binary = m_nEncodeMode == EncodeBinary;
  m_width = m_pict->GetSize().cx;
  m_height = m_pict->GetSize().cy;

  // Indexed by Kind, so its values must run Pbm 0, Pgm 1, Ppm 2; the second index is 1 for binary.
  static const char* const kMagic[3][2] = {{"P1", "P4"}, {"P2", "P5"}, {"P3", "P6"}};
  std::string header = kMagic[static_cast<int>(kind)][binary ? 1 : 0];
  header += '\n';
  WriteComment(header);
  header += std::to_string(m_width) + " " + std::to_string(m_height) + "\n";
  // Pixels are written from 8-bit channels, so the maximum is fixed at 255 and binary samples take
  // one byte.
  if (kind != Kind::Pbm) header += "255\n";
  m_stream.write(header.data(), static_cast<std::streamsize>(header.size()));
  WritePixels(kind, binary, firstEntryBrighter);
}

// Decides what is written, converting the caller's picture in place when
// the user agrees.
CPxPictCoderPnm::Kind CPxPictCoderPnm::ChooseKind() {
  const EPictType type = m_pict->GetPictType();
  const int bits = m_pict->GetBitCount();
  const bool isIndex1 = type == PictTypeIndex && bits == 1;
  const bool isGray8 = type == PictTypeGray && bits == 8;
  const bool isRgb24 = type == PictTypeRgb && bits == 24;
  CPxPictEffectFormat format;

  switch (m_format) {
    case PictFormatPbm:
      // The one format that offers no conversion: a picture of another kind is refused outright.
      if (!isIndex1) throw CString("PBM:PBMではIndex1bppの画像しか保存できません。");
      return Kind::Pbm;
    case PictFormatPgm:
      if (isGray8) return Kind::Pgm;
      if (!AskYes("PGM:PGMではGray8bppの画像しか保存できません。\n    Gray8bppの画像に変換してもいいですか？")) {
        throw CString("PGM:ファイルの保存を中止しました。");
      }
      format.ToGray8(m_pict, 3);
      return Kind::Pgm;
    case PictFormatPpm:
      if (isRgb24) return Kind::Ppm;
      if (!AskYes("PPM:PPMではRGB24bppの画像しか保存できません。\n    RGB24bpp画像に変換してもいいですか？")) {
        throw CString("PPM:ファイルの保存を中止しました。");
      }
      format.ToRgb24(m_pict);
      return Kind::Ppm;
    default:
      // The general extension keeps a picture that fits one of the three kinds as it is; only the
      // others are converted, to colour.
      if (isIndex1) return Kind::Pbm;
      if (isGray8) return Kind::Pgm;
      if (isRgb24) return Kind::Ppm;
      if (!AskYes("PNM:PNMではIndex1bpp,Gray8bpp,RGB24bppの画像しか保存できません。\n     RGB24bpp画像に変換してもいいですか？")) {
        throw CString("PNM:ファイルの保存を中止しました。");
      }
      format.ToRgb24(m_pict);
      return Kind::Ppm;
  }
}

// PBM holds only black and white. Returns true when palette entry 0 is the
// brighter one (its pixels are written as white, 0).
bool CPxPictCoderPnm::PbmFirstEntryIsBrighter() {
  const RGBQUAD* colors = m_pict->GetRgbquad();
  if (!IsPureBlackOrWhite(colors[0]) || !IsPureBlackOrWhite(colors[1])) {
    if (!AskYes("PBM:PBMは白黒画像しか保存できません。\n白黒画像になりますがいいですか？")) {
      throw CString("PBM:ファイルの保存を中止しました。");
    }
  }
  // Equal brightness also returns true, and the bits are then written as stored.
  return !(Brightness(colors[1]) > Brightness(colors[0]));
}

void CPxPictCoderPnm::WriteComment(std::string& out) {
  if (m_comment.IsEmpty()) return;
  const std::string& text = m_comment.Str();
  // One byte outside printable ASCII and line feed, a tab included, drops the whole comment; the
  // picture is still saved.
  for (const char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c == '\n' || (c >= 0x20 && c <= 0x7E)) continue;
    AfxMessageBox("PNM:コメントの中に漢字等は入れられません。\nコメントは入れずに保存します。", MB_OK);
    return;
  }
  // Every line gets its own "#", so "a\nb" becomes "#a\n#b\n". A final line feed starts no empty
  // comment line, which lets text collected by ReadComment come back unchanged when it is written
  // and read again.
  out += '#';
  for (size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] == '\n' && i + 1 < text.size()) out += '#';
  }
  if (text.back() != '\n') out += '\n';
}

void CPxPictCoderPnm::WritePixels(Kind kind, bool binary, bool firstEntryBrighter) {
  unsigned char** lines = m_pict->GetLineArray();
  std::string out;
  // Called once per row, so the buffer holds little more than one row of output.
  auto flush = [&] {
    m_stream.write(out.data(), static_cast<std::streamsize>(out.size()));
    out.clear();
  };
  // A PBM bit is 1 (black) for pixels of the darker palette entry.
  const unsigned char flip = firstEntryBrighter ? 0x00 : 0xFF;

  if (kind == Kind::Pbm && binary) {
    const size_t rowBytes = (static_cast<size_t>(m_width) + 7) / 8;
    const int tailBits = m_width % 8;
    for (int y = 0; y < m_height; ++y) {
      for (size_t i = 0; i < rowBytes; ++i) out += static_cast<char>(lines[y][i] ^ flip);
      // The inversion can turn the unused bits of the last byte into ones; the mask clears them.
      // At a width of 10, tailBits is 2 and the mask's low byte is 0xC0, keeping the top two bits.
      if (tailBits != 0) out.back() = static_cast<char>(out.back() & (0xFF << (8 - tailBits)));
      flush();
    }
    return;
  }
  if (kind == Kind::Pbm) {
    // Runs on across rows, so line feeds fall after every 35 pixels, or 70 characters, wherever
    // the rows end.
    long long count = 0;
    for (int y = 0; y < m_height; ++y) {
      for (int x = 0; x < m_width; ++x) {
        const int bit = ((lines[y][x >> 3] ^ flip) >> (7 - (x & 7))) & 1;
        out += bit ? "1 " : "0 ";
        if (++count % 35 == 0) out += '\n';
      }
      flush();
    }
    return;
  }
  const int channels = kind == Kind::Ppm ? 3 : 1;
  if (binary) {
    for (int y = 0; y < m_height; ++y) {
      const unsigned char* row = lines[y];
      for (int x = 0; x < m_width; ++x) {
        if (channels == 1) {
          out += static_cast<char>(row[x]);
        } else {
          // The picture stores blue, green, red; the file wants red first.
          out += static_cast<char>(row[x * 3 + 2]);
          out += static_cast<char>(row[x * 3 + 1]);
          out += static_cast<char>(row[x * 3]);
        }
      }
      flush();
    }
    return;
  }
  // Holds a reference to out, the string flush empties, so it must be the only writer of these
  // samples. It lives outside the row loop, so text lines continue from one picture row into the
  // next.
  AsciiLineCounter counter(out);
  for (int y = 0; y < m_height; ++y) {
    const unsigned char* row = lines[y];
    for (int x = 0; x < m_width; ++x) {
      if (channels == 1) {
        counter.Put(row[x]);
      } else {
        counter.Put(row[x * 3 + 2]);
        counter.Put(row[x * 3 + 1]);
        counter.Put(row[x * 3]);
      }
    }
    flush();
  }
}
