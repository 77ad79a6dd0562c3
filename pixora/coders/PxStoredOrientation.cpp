#include "pixora/coders/PxStoredOrientation.h"

#include <algorithm>
#include <vector>

#include "pixora/coders/PxByteReader.h"
#include "pixora/coders/PxPictCoderJxl.h"
#include "platform/files/File.h"

namespace {

constexpr std::uint16_t kOrientationTag = 274;
const char kShortField[] = "TIFF:タグを取り出せませんでした。";
constexpr std::uint16_t kTypeShort = 3;
constexpr std::uint16_t kTypeLong = 4;

// Reads fields of the structure in its own byte order.
class TiffFields {
 public:
  explicit TiffFields(const std::function<bool(std::uint64_t, void*, std::size_t)>& readAt) : m_readAt(readAt) {}

  bool Header(std::uint64_t& firstDirectory, bool& big) {
    unsigned char head[16];
    if (!m_readAt(0, head, 8)) return false;
    if (head[0] == 'I' && head[1] == 'I') {
      m_littleEndian = true;
    } else if (head[0] == 'M' && head[1] == 'M') {
      m_littleEndian = false;
    } else {
      return false;
    }
    const std::uint16_t magic = Value(head + 2, 2);
    if (magic == 42) {
      big = false;
      firstDirectory = Value(head + 4, 4);
      return true;
    }
    // BigTIFF: offsets of 8 bytes, announced as such.
    if (magic != 43 || Value(head + 4, 2) != 8 || !m_readAt(8, head + 8, 8)) return false;
    big = true;
    firstDirectory = Value(head + 8, 8);
    return true;
  }

  bool Read(std::uint64_t offset, void* into, std::size_t count) { return m_readAt(offset, into, count); }

  // A field of 2, 4 or 8 bytes that readAt has copied out.
  std::uint64_t Value(const unsigned char* bytes, int count) const {
    CPxByteReader reader(bytes, static_cast<size_t>(count), kShortField);
    if (count == 2) return m_littleEndian ? reader.Le16() : reader.Be16();
    const std::uint64_t first = m_littleEndian ? reader.Le32() : reader.Be32();
    if (count == 4) return first;
    const std::uint64_t second = m_littleEndian ? reader.Le32() : reader.Be32();
    return m_littleEndian ? first | second << 32 : first << 32 | second;
  }

 private:
  const std::function<bool(std::uint64_t, void*, std::size_t)>& m_readAt;
  bool m_littleEndian = true;
};

}  // namespace

namespace {

// One entry of an image directory: its type, count and value field (the
// value itself when it fits there, else its offset).
struct DirectoryEntry {
  std::uint16_t type = 0;
  std::uint64_t count = 0;
  unsigned char value[8] = {};
};

// The entry of tag in the directory at offset; false when there is none
// or the directory lies beyond the data.
bool FindEntry(TiffFields& fields, bool big, std::uint64_t directory, std::uint16_t tag, DirectoryEntry& entry) {
  const int countSize = big ? 8 : 2;
  const int entrySize = big ? 20 : 12;
  const int lengthSize = big ? 8 : 4;
  unsigned char bytes[20];
  if (!fields.Read(directory, bytes, static_cast<std::size_t>(countSize))) return false;
  const std::uint64_t entries = fields.Value(bytes, countSize);
  // Each entry is read on its own, so a count larger than the data only
  // ends the search where the data ends.
  for (std::uint64_t i = 0; i < entries && i < 0x10000; ++i) {
    const std::uint64_t at = directory + static_cast<std::uint64_t>(countSize) + i * static_cast<std::uint64_t>(entrySize);
    if (!fields.Read(at, bytes, static_cast<std::size_t>(entrySize))) return false;
    if (static_cast<std::uint16_t>(fields.Value(bytes, 2)) != tag) continue;
    entry.type = static_cast<std::uint16_t>(fields.Value(bytes + 2, 2));
    entry.count = fields.Value(bytes + 4, lengthSize);
    std::copy_n(bytes + 4 + lengthSize, lengthSize, entry.value);
    return true;
  }
  return false;
}

// The value of a one-count SHORT or LONG entry; 0 for any other.
std::uint64_t NumberOf(const TiffFields& fields, const DirectoryEntry& entry) {
  if (entry.count != 1) return 0;
  return entry.type == kTypeShort ? fields.Value(entry.value, 2) : entry.type == kTypeLong ? fields.Value(entry.value, 4) : 0;
}

}  // namespace

int OrientationOfTiffStructure(const std::function<bool(std::uint64_t offset, void* into, std::size_t count)>& readAt) {
  TiffFields fields(readAt);
  std::uint64_t directory = 0;
  bool big = false;
  if (!fields.Header(directory, big)) return 0;
  DirectoryEntry entry;
  if (!FindEntry(fields, big, directory, kOrientationTag, entry)) return 0;
  const std::uint64_t orientation = NumberOf(fields, entry);
  return orientation >= 1 && orientation <= 8 ? static_cast<int>(orientation) : 0;
}

namespace {

const unsigned char kExif[6] = {'E', 'x', 'i', 'f', 0, 0};

// Reads a TIFF structure held in memory.
std::function<bool(std::uint64_t, void*, std::size_t)> BlockReader(CPxByteReader& block) {
  return [&block](std::uint64_t offset, void* into, std::size_t count) {
    if (offset > block.Size()) return false;
    try {
      block.Seek(static_cast<size_t>(offset));
      std::copy_n(block.Take(count), count, static_cast<unsigned char*>(into));
    } catch (const CString&) {
      return false;  // past the end of the block
    }
    return true;
  };
}

// The TIFF structure of an EXIF block held in memory.
int OrientationOfBlock(const unsigned char* data, std::size_t size) {
  CPxByteReader block(data, size, kShortField);
  return OrientationOfTiffStructure(BlockReader(block));
}

// The EXIF segment of a JPEG file (APP1 starting "Exif\0\0"), searched
// among the segments before the first scan.
int OrientationOfJpeg(CFile& file, ULONGLONG length) {
  ULONGLONG pos = 2;
  unsigned char head[4];
  while (pos + 4 <= length) {
    file.Seek(static_cast<LONGLONG>(pos), CFile::begin);
    if (file.Read(head, 2) != 2 || head[0] != 0xFF) return 0;
    const unsigned char marker = head[1];
    if (marker == 0xFF) {  // a fill byte before the marker
      pos += 1;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) return 0;  // end of image, start of scan
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length follows
      pos += 2;
      continue;
    }
    if (file.Read(head + 2, 2) != 2) return 0;
    const unsigned segment = (static_cast<unsigned>(head[2]) << 8) | head[3];
    if (segment < 2) return 0;
    if (marker == 0xE1 && segment >= 2 + 6 + 8) {
      std::vector<unsigned char> data(segment - 2);
      if (file.Read(data.data(), static_cast<UINT>(data.size())) != data.size()) return 0;
      if (std::equal(kExif, kExif + 6, data.begin())) return OrientationOfBlock(data.data() + 6, data.size() - 6);
    }
    pos += 2 + segment;
  }
  return 0;
}

// The EXIF chunk of a WebP file (a RIFF file of form WEBP): a TIFF
// structure, which some writers start with "Exif\0\0" as in a JPEG file.
// The chunks after the form's name are searched in turn, each padded to an
// even size.
int OrientationOfWebp(CFile& file, ULONGLONG length) {
  // An EXIF block is tens of kilobytes with its thumbnail; a larger chunk
  // is not read into memory.
  constexpr ULONGLONG kLargestExifChunk = 4 << 20;
  ULONGLONG pos = 12;
  unsigned char head[8];
  while (pos + 8 <= length) {
    file.Seek(static_cast<LONGLONG>(pos), CFile::begin);
    if (file.Read(head, 8) != 8) return 0;
    const ULONGLONG size = static_cast<ULONGLONG>(head[4]) | static_cast<ULONGLONG>(head[5]) << 8 |
                           static_cast<ULONGLONG>(head[6]) << 16 | static_cast<ULONGLONG>(head[7]) << 24;
    if (size > length - pos - 8) return 0;  // a chunk the file does not hold
    if (std::equal(head, head + 4, "EXIF")) {
      if (size > kLargestExifChunk) return 0;
      std::vector<unsigned char> data(static_cast<size_t>(size));
      if (file.Read(data.data(), static_cast<UINT>(data.size())) != data.size()) return 0;
      const std::size_t skip = data.size() >= 6 && std::equal(kExif, kExif + 6, data.begin()) ? 6 : 0;
      return OrientationOfBlock(data.data() + skip, data.size() - skip);
    }
    pos += 8 + size + (size & 1);
  }
  return 0;
}

}  // namespace

int ReadStoredOrientation(const CString& path) {
  CFile file(path, CFile::modeRead | CFile::shareDenyWrite);
  const ULONGLONG length = file.GetLength();
  unsigned char magic[12] = {};
  if (length < 4 || file.Read(magic, 4) != 4) return 1;
  int orientation = 0;
  if (magic[0] == 0xFF && magic[1] == 0xD8) {
    orientation = OrientationOfJpeg(file, length);
  } else if (std::equal(magic, magic + 4, "RIFF") && length >= 12 && file.Read(magic + 4, 8) == 8 &&
             std::equal(magic + 8, magic + 12, "WEBP")) {
    orientation = OrientationOfWebp(file, length);
  } else if ((magic[0] == 0xFF && magic[1] == 0x0A) ||
             (std::equal(magic, magic + 4, "\0\0\0\x0C") && length >= 8 && file.Read(magic + 4, 4) == 4 &&
              std::equal(magic + 4, magic + 8, "JXL "))) {
    // A JPEG XL codestream, bare or in its container: the field of its
    // header, which libjxl reads.
    file.SeekToBegin();
    orientation = ReadJxlOrientation(file);
  } else if ((magic[0] == 'I' && magic[1] == 'I') || (magic[0] == 'M' && magic[1] == 'M')) {
    orientation = OrientationOfTiffStructure([&](std::uint64_t offset, void* into, std::size_t count) {
      if (offset > length || count > length - offset) return false;
      file.Seek(static_cast<LONGLONG>(offset), CFile::begin);
      return file.Read(into, static_cast<UINT>(count)) == count;
    });
  }
  return orientation == 0 ? 1 : orientation;
}

bool ExifNamesAdobeRgb(const unsigned char* data, std::size_t size) {
  constexpr std::uint16_t kExifDirectoryTag = 0x8769;
  constexpr std::uint16_t kColorSpaceTag = 0xA001;
  constexpr std::uint16_t kInteroperabilityTag = 0xA005;
  constexpr std::uint16_t kInteroperabilityIndexTag = 0x0001;
  constexpr std::uint16_t kTypeAscii = 2;
  constexpr std::uint64_t kUncalibrated = 0xFFFF;
  if (size >= 6 && std::equal(kExif, kExif + 6, data)) {
    data += 6;
    size -= 6;
  }
  CPxByteReader block(data, size, kShortField);
  const auto readAt = BlockReader(block);
  TiffFields fields(readAt);
  std::uint64_t directory = 0;
  bool big = false;
  if (!fields.Header(directory, big) || big) return false;
  DirectoryEntry entry;
  if (!FindEntry(fields, big, directory, kExifDirectoryTag, entry)) return false;
  const std::uint64_t exif = NumberOf(fields, entry);
  if (exif == 0 || !FindEntry(fields, big, exif, kColorSpaceTag, entry) || NumberOf(fields, entry) != kUncalibrated) {
    return false;
  }
  if (!FindEntry(fields, big, exif, kInteroperabilityTag, entry)) return false;
  const std::uint64_t interoperability = NumberOf(fields, entry);
  if (interoperability == 0 || !FindEntry(fields, big, interoperability, kInteroperabilityIndexTag, entry)) {
    return false;
  }
  // "R03" and its terminator fit the value field itself.
  return entry.type == kTypeAscii && entry.count == 4 && std::equal(entry.value, entry.value + 3, "R03");
}
