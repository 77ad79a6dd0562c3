/*
 * Helpers for picture tests: they build pictures and small files, read pixels back in a common
 * form, and feed damaged files to a coder. MakePict writes pixels at a given depth, while RgbOf
 * and IndexesOf turn stored rows into plain lists that tests can compare. ReadDamagedCopies writes
 * each altered file to a scratch directory, reads it with a new coder, and judges the outcome by
 * the text that ThrownText makes of an exception. The dialog helpers queue answers on the headless
 * host, so they must be called before the code that opens the dialog.
 */
#include "tests/support/PictTestSupport.h"

#include <algorithm>
#include <new>

#include "platform/files/FileException.h"

Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

CString WriteFixture(const ScratchDir& dir, const char* name, const Bytes& bytes) {
  WriteBytes(dir.Path() + "/" + name, bytes);
  return dir.File(name);
}

Bytes ReadFixture(const CString& path) { return ReadBytes(path.Str()); }

// Turns the outcome of action into text that can be compared: a thrown text as it is, file and
// memory errors as markers in angle brackets, and "" when nothing was thrown. Exceptions of other
// types pass through to the caller.
CString ThrownText(const std::function<void()>& action) {
  try {
    action();
  } catch (const CString& text) {
    return text;
  } catch (const CFileException& e) {
    CString text;
    text.Format("<file exception %d>", e.m_cause);
    return text;
  } catch (const std::bad_alloc&) {
    return "<memory>";
  }
  return "";
}

// Searching backwards from position 0 can match only at the start, so the rest of the text is not
// scanned.
bool StartsWith(const CString& text, const char* prefix) { return text.Str().rfind(prefix, 0) == 0; }

namespace {
// Pixels are packed from the high bits down. At 1 bit, x = 10 is bit 5 of byte 1; at 4 bits, an
// even x is the high half of its byte. Other depths return the byte at x, so the result is an
// index only up to 8 bits.
int PixelValue(const CPxPict& pict, int x, int y) {
  const unsigned char* row = pict.GetLineArray()[y];
  switch (pict.GetBitCount()) {
    case 1:
      return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4:
      return (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
    default:
      return row[x];
  }
}
}  // namespace

Bytes RgbOf(const CPxPict& pict) {
  Bytes out;
  const CSize size = pict.GetSize();
  const RGBQUAD* colors = pict.GetRgbquad();
  for (int y = 0; y < size.cy; ++y) {
    const unsigned char* row = pict.GetLineArray()[y];
    for (int x = 0; x < size.cx; ++x) {
      if (pict.GetBitCount() <= 8) {
        const RGBQUAD& c = colors[PixelValue(pict, x, y)];
        out.insert(out.end(), {c.rgbRed, c.rgbGreen, c.rgbBlue});
      } else if (pict.GetBitCount() == 24) {
        // The row stores blue, green, red; the output is turned round to red, green, blue.
        out.insert(out.end(), {row[3 * x + 2], row[3 * x + 1], row[3 * x]});
      } else if ((pict.GetBitCount() == 16 || pict.GetBitCount() == 32) && pict.GetBitMask()) {
        // Each channel through its mask: value * 255 / its largest value.
        const DWORD pixel = pict.GetBitCount() == 16
                                ? static_cast<DWORD>(row[2 * x] | (row[2 * x + 1] << 8))
                                : static_cast<DWORD>(row[4 * x]) | (static_cast<DWORD>(row[4 * x + 1]) << 8) |
                                      (static_cast<DWORD>(row[4 * x + 2]) << 16) |
                                      (static_cast<DWORD>(row[4 * x + 3]) << 24);
        const BmpBitMask& m = *pict.GetBitMask();
        for (const BmpChannelMask* c : {&m.Red, &m.Green, &m.Blue}) {
          // Shifts the channel down and cuts off its neighbours. With a largest value of 31, a
          // stored 16 becomes 16 * 255 / 31 = 131 and 31 becomes 255. The wide type keeps the
          // product from overflowing, and a channel whose largest value is 0 gives 0 instead of a
          // division by zero.
          const unsigned long long value = (pixel >> c->Shift) & c->Norm;
          out.push_back(c->Max == 0 ? 0 : static_cast<unsigned char>(value * 255 / c->Max));
        }
      } else {
        // Marks the test as failed and returns the pixels gathered so far.
        ADD_FAILURE() << "RgbOf: unexpected bit count " << pict.GetBitCount();
        return out;
      }
    }
  }
  return out;
}

std::vector<int> IndexesOf(const CPxPict& pict) {
  std::vector<int> out;
  const CSize size = pict.GetSize();
  for (int y = 0; y < size.cy; ++y) {
    for (int x = 0; x < size.cx; ++x) out.push_back(PixelValue(pict, x, y));
  }
  return out;
}

// count is not checked against the palette, so the caller must not ask for more entries than the
// picture has.
Bytes PaletteOf(const CPxPict& pict, int count) {
  Bytes out;
  const RGBQUAD* colors = pict.GetRgbquad();
  for (int i = 0; i < count; ++i) out.insert(out.end(), {colors[i].rgbRed, colors[i].rgbGreen, colors[i].rgbBlue});
  return out;
}

// value gives the palette index up to 8 bits and 0xRRGGBB above that. The cases for 1 and 4 bits
// put their bits in with |=, so they count on Create leaving the rows cleared.
std::unique_ptr<CPxPict> MakePict(int width, int height, int bitCount, EPictType type,
                                  const std::function<DWORD(int, int)>& value, const RGBQUAD* palette) {
  auto pict = std::make_unique<CPxPict>();
  const DWORD* masks = bitCount == 16 ? StdRGB555Mask : bitCount == 32 ? StdRGB888Mask : nullptr;
  pict->Create(width, height, bitCount, type, palette, masks);
  for (int y = 0; y < height; ++y) {
    unsigned char* row = pict->GetLineArray()[y];
    for (int x = 0; x < width; ++x) {
      const DWORD v = value(x, y);
      switch (bitCount) {
        case 1:
          if (v & 1) row[x >> 3] |= static_cast<unsigned char>(0x80 >> (x & 7));
          break;
        case 4:
          row[x >> 1] |= static_cast<unsigned char>((x & 1) ? (v & 15) : (v & 15) << 4);
          break;
        case 8:
          row[x] = static_cast<unsigned char>(v);
          break;
        case 16:  // 5-5-5 from the top bits of each channel
          // Keeps the top five bits of each channel, with green split over the two bytes. For
          // 0xFF8040 the channels are 31, 16 and 8, so the low byte is 0x08 and the high byte
          // 0x7E, together 0x7E08.
          row[2 * x] = static_cast<unsigned char>(((v >> 3) & 0x1F) | (((v >> 11) & 0x07) << 5));
          row[2 * x + 1] = static_cast<unsigned char>(((v >> 14) & 0x03) | (((v >> 19) & 0x1F) << 2));
          break;
        case 24:
          row[3 * x] = static_cast<unsigned char>(v);
          row[3 * x + 1] = static_cast<unsigned char>(v >> 8);
          row[3 * x + 2] = static_cast<unsigned char>(v >> 16);
          break;
        default:
          row[4 * x] = static_cast<unsigned char>(v);
          row[4 * x + 1] = static_cast<unsigned char>(v >> 8);
          row[4 * x + 2] = static_cast<unsigned char>(v >> 16);
          row[4 * x + 3] = 0;
          break;
      }
    }
  }
  return pict;
}

namespace {
bool StartsWithATag(const CString& text, const std::vector<const char*>& tags) {
  return std::any_of(tags.begin(), tags.end(), [&text](const char* tag) { return StartsWith(text, tag); });
}

// The row of y as bytes (its padding left out).
Bytes RowOf(const CPxPict& pict, int y) {
  // Rounds up to whole bytes: 10 pixels of 1 bit take 2 bytes, 3 pixels of 24 bits take 9.
  const size_t bytes = (static_cast<size_t>(pict.GetSize().cx) * static_cast<size_t>(pict.GetBitCount()) + 7) / 8;
  const unsigned char* row = pict.GetLineArray()[y];
  return Bytes(row, row + bytes);
}

// Whether cut, read from a copy cut short, holds the rows of whole up to
// some row and cleared rows below it.
bool ReadAsFarAsItGoes(const CPxPict& cut, const CPxPict& whole) {
  if (cut.GetSize() != whole.GetSize() || cut.GetBitCount() != whole.GetBitCount()) return false;
  const int height = whole.GetSize().cy;
  int same = 0;
  while (same < height && RowOf(cut, same) == RowOf(whole, same)) ++same;
  // The first row that differs is skipped, because the data may have ended in the middle of it.
  // The rows after it must be all zero.
  for (int y = same + 1; y < height; ++y) {
    const Bytes row = RowOf(cut, y);
    if (std::any_of(row.begin(), row.end(), [](unsigned char b) { return b != 0; })) return false;
  }
  return true;
}
}  // namespace

void ReadDamagedCopies(const std::function<CPxPictCoder*()>& makeCoder, const char* name, const Bytes& file,
                       const DamagedReadRule& rule, size_t thorough) {
  ScratchDir dir;
  // The refusal of the read ("" when it read), after the check that every
  // refusal carries the format's tag.
  auto readOne = [&](const Bytes& bytes, CPxPict& pict) {
    // Each copy overwrites the one before under the same name, so the scratch directory holds one
    // file at a time.
    const CString path = WriteFixture(dir, name, bytes);
    // A new coder for each copy keeps the state of one failed read out of the next.
    std::unique_ptr<CPxPictCoder> coder(makeCoder());
    const CString refusal = ThrownText([&] { coder->Read(path, &pict); });
    EXPECT_TRUE(refusal.IsEmpty() || StartsWithATag(refusal, rule.tags)) << refusal << " (" << bytes.size() << " bytes)";
    int bitCount = 0;
    CSize size;
    // The header-only path is put to the same test, as it may refuse a file at another point than
    // the full read.
    const CString infoRefusal = ThrownText([&] { coder->ReadInfo(path, &bitCount, &size); });
    EXPECT_TRUE(infoRefusal.IsEmpty() || StartsWithATag(infoRefusal, rule.tags))
        << infoRefusal << " (" << bytes.size() << " bytes)";
    return refusal;
  };
  CPxPict whole;
  // The whole file must read first, since its picture is the yardstick for the cut copies. A
  // failure here leaves the function.
  ASSERT_EQ(readOne(file, whole), "") << "the undamaged file";
  // Tries each position below thorough, then one in 61 to keep long files quick. With thorough at
  // 200 the positions run 199, 200, 261, 322.
  auto next = [thorough](size_t i) { return i < thorough ? i + 1 : i + 61; };
  for (size_t length = 0; length < file.size(); length = next(length)) {
    SCOPED_TRACE(::testing::Message() << "cut to " << length << " of " << file.size() << " bytes");
    CPxPict cut;
    const CString refusal = readOne(Bytes(file.begin(), file.begin() + static_cast<long>(length)), cut);
    if (!refusal.IsEmpty()) continue;
    // Under this rule a cut copy may still read if the missing bytes carried no pixels, but then
    // its picture must equal the whole one.
    if (rule.cutCopies == DamagedReadRule::Refused) {
      EXPECT_EQ(cut.GetSize(), whole.GetSize());
      EXPECT_EQ(cut.GetBitCount(), whole.GetBitCount());
      EXPECT_EQ(RgbOf(cut), RgbOf(whole)) << "a cut copy was read with rows it lacks";
    } else {
      EXPECT_TRUE(ReadAsFarAsItGoes(cut, whole)) << "the rows read differ from the whole file's";
    }
  }
  for (size_t i = 0; i < file.size(); i = next(i)) {
    // The three nonzero values flip the lowest bit, the top bit or all bits of the byte. XOR with
    // 0x00 would change nothing, so that value stands for clearing the byte.
    for (const unsigned char change : {0x00, 0x01, 0x80, 0xFF}) {
      Bytes damaged = file;
      damaged[i] = static_cast<unsigned char>(damaged[i] ^ change);
      if (change == 0x00) damaged[i] = 0;
      CPxPict pict;
      // A damaged byte may give a different picture without being noticed, so the pixels are not
      // compared; readOne checks the refusals.
      readOne(damaged, pict);
    }
  }
}

void QueueClicksThenOk(CHeadlessHost& host, std::vector<UINT> ids) {
  // ids is captured by value because the queued function can run after this one has returned.
  host.QueueDialog([ids](CWindowDriver& d) {
    for (const UINT id : ids) EXPECT_TRUE(d.Click(id)) << "control " << id;
    EXPECT_TRUE(d.Ok());
  });
}

void QueueCancel(CHeadlessHost& host) {
  host.QueueDialog([](CWindowDriver& d) { EXPECT_TRUE(d.Cancel()); });
}

Bytes HeaderOnlyJpeg(int components) {
  // A segment length counts its own two bytes but not the marker. Three components give 8 + 9 = 17
  // for the frame and 6 + 6 = 12 for the scan.
  const int frameLength = 8 + 3 * components;
  const int scanLength = 6 + 2 * components;
  Bytes file = {0xFF, 0xD8,  // SOI
                0xFF, 0xC0, 0x00, static_cast<unsigned char>(frameLength),
                8,           // precision
                0x00, 0x08,  // height
                0x00, 0x08,  // width
                static_cast<unsigned char>(components)};
  // Each component gets its number, 1x1 sampling and quantization table 0. The file defines no
  // tables and has no coded data after the scan header.
  for (int i = 1; i <= components; ++i) file.insert(file.end(), {static_cast<unsigned char>(i), 0x11, 0x00});
  file.insert(file.end(), {0xFF, 0xDA, 0x00, static_cast<unsigned char>(scanLength),
                           static_cast<unsigned char>(components)});
  for (int i = 1; i <= components; ++i) file.insert(file.end(), {static_cast<unsigned char>(i), 0x00});
  file.insert(file.end(), {0x00, 0x3F, 0x00,  // spectral selection 0..63, no approximation
                           0xFF, 0xD9});      // EOI
  return file;
}

PxZoomRequest ByRatio(int numerator, int denominator) {
  PxZoomRequest request;
  request.numerator = numerator;
  request.denominator = denominator;
  return request;
}

PxZoomRequest ByBox(int width, int height, bool keepAspect) {
  PxZoomRequest request;
  request.bySize = true;
  request.width = width;
  request.height = height;
  request.keepAspect = keepAspect;
  return request;
}
