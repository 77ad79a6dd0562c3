/*
 * Serialises bitmap descriptions to bytes, sends them through the coder and turns the outcome into
 * values a test can compare. Both builders use the little-endian appenders, so the order of the
 * append calls is the file layout. The byte readers write a scratch file and hand its path to the
 * coder, which refuses by throwing; the thrown text becomes the return value, and an empty string
 * means success. The index helpers then unpack the picture, whatever number of bits a pixel takes.
 */
#include "tests/pixora/coders/BmpFixture.h"

#include "pixora/coders/PxPictCoderBmp.h"
#include "platform/files/FileException.h"
#include "tests/support/TestSupport.h"

void AppendLe16(std::vector<BYTE>& out, WORD value) {
  out.push_back(static_cast<BYTE>(value));
  out.push_back(static_cast<BYTE>(value >> 8));
}

void AppendLe32(std::vector<BYTE>& out, DWORD value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<BYTE>(value >> (8 * i)));
}

std::vector<BYTE> BmpFixture::Bytes() const {
  // A negative delta lowers only the recorded offset and removes no bytes: with a 40-byte header,
  // no table and -29 the offset is 14 + 40 - 29 = 25, while the pixels still start at 54. A
  // positive delta also inserts that many zero bytes, so offset and pixels stay in step.
  const DWORD gap = offsetDelta > 0 ? static_cast<DWORD>(offsetDelta) : 0;
  // The first 40 header bytes are written for any headerSize, so a smaller announced size still
  // counts as 40; otherwise the resize below would cut fields off.
  const size_t header = headerSize > 40 ? headerSize : 40;
  const DWORD offset = static_cast<DWORD>(static_cast<long>(14 + header + table.size()) + offsetDelta);
  std::vector<BYTE> out;
  AppendLe16(out, type);
  AppendLe32(out, static_cast<DWORD>(14 + header + table.size() + gap + pixels.size()));  // file size
  AppendLe16(out, 0);                                                                   // reserved
  AppendLe16(out, 0);                                                                   // reserved
  AppendLe32(out, offset);
  AppendLe32(out, headerSize);
  AppendLe32(out, static_cast<DWORD>(width));
  AppendLe32(out, static_cast<DWORD>(height));
  AppendLe16(out, planes);
  AppendLe16(out, bitCount);
  AppendLe32(out, compression);
  AppendLe32(out, imageSize);
  AppendLe32(out, 2835);  // x pixels per metre
  AppendLe32(out, 2835);  // y pixels per metre
  AppendLe32(out, 0);     // colours used
  AppendLe32(out, 0);     // colours important
  const bool known = headerSize == 52 || headerSize == 56 || headerSize == 108 || headerSize == 124;
  if (known) {
    for (int i = 0; i < 3; ++i) AppendLe32(out, masks[i]);
    if (headerSize >= 56) AppendLe32(out, masks[3]);
    if (headerSize >= 108) {
      AppendLe32(out, colorSpace);
      for (int i = 0; i < 9 + 3; ++i) AppendLe32(out, 0x11111111);  // end points and gammas
    }
    if (headerSize == 124) {
      AppendLe32(out, 4);  // intent: pictures
      AppendLe32(out, profileData);
      AppendLe32(out, profileSize);
      AppendLe32(out, 0);  // reserved
    }
  }
  // Pads the sizes outside the known set: 64 gets 24 zero bytes after the first 40. For the known
  // sizes the fields already fill the header exactly.
  out.resize(14 + header, 0);
  out.insert(out.end(), table.begin(), table.end());
  out.insert(out.end(), gap, 0);
  out.insert(out.end(), pixels.begin(), pixels.end());
  return out;
}

// Width and height are unsigned 16-bit words in this header, so a negative, top-down height cannot
// be expressed.
std::vector<BYTE> Os2Bytes(WORD width, WORD height, WORD bitCount, const std::vector<BYTE>& table,
                           const std::vector<BYTE>& pixels, WORD planes) {
  std::vector<BYTE> out;
  AppendLe16(out, 0x4D42);
  AppendLe32(out, static_cast<DWORD>(14 + 12 + table.size() + pixels.size()));
  AppendLe16(out, 0);
  AppendLe16(out, 0);
  AppendLe32(out, static_cast<DWORD>(14 + 12 + table.size()));
  AppendLe32(out, 12);  // header size
  AppendLe16(out, width);
  AppendLe16(out, height);
  AppendLe16(out, planes);
  AppendLe16(out, bitCount);
  out.insert(out.end(), table.begin(), table.end());
  out.insert(out.end(), pixels.begin(), pixels.end());
  return out;
}

CString ReadBmpFile(const CString& path, CPxPict& pict) {
  CPxPictCoderBmp coder;
  try {
    coder.Read(path, &pict);
  } catch (const CString& text) {
    return text;
  } catch (const CFileException&) {
    return "<file exception>";
  }
  return CString();
}

CString ReadBmpBytes(const std::vector<BYTE>& bytes, CPxPict& pict) {
  ScratchDir dir;
  WriteBytes(dir.Path() + "/fixture.bmp", bytes);
  return ReadBmpFile(dir.File("fixture.bmp"), pict);
}

CString ReadBmpInfoBytes(const std::vector<BYTE>& bytes, int& bitCount, CSize& size) {
  ScratchDir dir;
  WriteBytes(dir.Path() + "/fixture.bmp", bytes);
  CPxPictCoderBmp coder;
  try {
    coder.ReadInfo(dir.File("fixture.bmp"), &bitCount, &size);
  } catch (const CString& text) {
    return text;
  } catch (const CFileException&) {
    return "<file exception>";
  }
  return CString();
}

// The leftmost pixel sits in the highest bits of its byte: at 1 bit, x = 9 reads bit 6 of byte 1;
// at 4 bits, an even x reads the high nibble. The caller keeps (x, y) inside the picture.
int IndexAt(const CPxPict& pict, int x, int y) {
  const unsigned char* row = pict.GetLineArray()[y];
  switch (pict.GetBitCount()) {
    case 1:
      return (row[x / 8] >> (7 - x % 8)) & 1;
    case 4:
      return x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F;
    default:
      return row[x];
  }
}

std::vector<std::vector<int>> IndexRows(const CPxPict& pict) {
  std::vector<std::vector<int>> rows;
  for (int y = 0; y < pict.GetSize().cy; ++y) {
    std::vector<int> row;
    for (int x = 0; x < pict.GetSize().cx; ++x) row.push_back(IndexAt(pict, x, y));
    rows.push_back(row);
  }
  return rows;
}
