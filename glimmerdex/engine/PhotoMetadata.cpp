#include "glimmerdex/engine/PhotoMetadata.h"

#include <exiv2/exiv2.hpp>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <new>
#include <string>

#include "glimmerdex/engine/Utf8TextFile.h"
#include "platform/files/File.h"
#include "platform/files/FileException.h"
#include "platform/files/NativeName.h"

namespace {
// Reads count bytes at offset into buffer; false when the file holds fewer.
using ReadAt = std::function<bool(std::size_t offset, unsigned char* buffer, std::size_t count)>;

enum class Container { None, Jpeg, Whole };

// Which files are given to exiv2, by their first bytes: those whose
// metadata it reads and this program shows.
Container ContainerOf(const unsigned char* head, std::size_t size) {
  auto is = [&](std::size_t at, const char* magic, std::size_t length) {
    return size >= at + length && std::memcmp(head + at, magic, length) == 0;
  };
  if (is(0, "\xFF\xD8\xFF", 3)) return Container::Jpeg;
  if (is(0, "\x89PNG\r\n\x1A\n", 8)) return Container::Whole;
  if (is(0, "RIFF", 4) && is(8, "WEBP", 4)) return Container::Whole;
  if (is(0, "II*\0", 4) || is(0, "MM\0*", 4)) return Container::Whole;
  if (is(4, "ftyp", 4)) return Container::Whole;  // HEIF, AVIF and the other BMFF files
  if (is(0, "\0\0\0\x0CJXL \r\n\x87\n", 12)) return Container::Whole;  // JPEG XL in its box format
  return Container::None;
}

// The length of a JPEG's head: its segments up to and with the marker and
// length of the first scan, where every one of its metadata segments lies;
// 0 when the markers end before a scan or the head exceeds the limit.
std::size_t JpegHeadLength(const ReadAt& read, std::size_t fileSize) {
  std::size_t at = 2;
  for (;;) {
    if (at + 4 > fileSize || at + 4 > kMetadataReadLimit) return 0;
    unsigned char marker[4];
    if (!read(at, marker, sizeof marker)) return 0;
    if (marker[0] != 0xFF) return 0;
    if (marker[1] == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker[1] == 0xD9) return 0;  // the end of the picture, no scan
    // Markers without a length: TEM and the restart markers.
    if (marker[1] == 0x01 || (marker[1] >= 0xD0 && marker[1] <= 0xD7)) {
      at += 2;
      continue;
    }
    const std::size_t length = (std::size_t{marker[2]} << 8) | marker[3];
    if (length < 2) return 0;
    if (marker[1] == 0xDA) return at + 4;  // start of scan
    at += 2 + length;
  }
}

// The display form of a UTF-8 text from the file: control characters as
// spaces, NULs that pad EXIF texts dropped, ends trimmed.
CString TextOf(std::string text) { return Utf8LineText(std::move(text)); }

CString Formatted(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return CString(text);
}

// The key type of each kind of metadata.
Exiv2::ExifKey KeyFor(const Exiv2::ExifData&, const char* key) { return Exiv2::ExifKey(key); }
Exiv2::XmpKey KeyFor(const Exiv2::XmpData&, const char* key) { return Exiv2::XmpKey(key); }
Exiv2::IptcKey KeyFor(const Exiv2::IptcData&, const char* key) { return Exiv2::IptcKey(key); }

// The first of keys that the data holds, as a value; null when none does.
template <class Data>
const Exiv2::Value* FirstValue(const Data& data, std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    try {
      const auto it = data.findKey(KeyFor(data, key));
      if (it != data.end() && it->count() > 0) return &it->value();
    } catch (const Exiv2::AnyError&) {
      // A key this exiv2 does not know.
    }
  }
  return nullptr;
}

// An XMP value as one text: a language alternative's default (or first)
// entry, an array's entries joined, any other value as it is.
CString XmpText(const Exiv2::Value& value) {
  if (const auto* alternatives = dynamic_cast<const Exiv2::LangAltValue*>(&value)) {
    const auto it = alternatives->value_.find("x-default");
    if (it != alternatives->value_.end()) return TextOf(it->second);
    return alternatives->value_.empty() ? CString() : TextOf(alternatives->value_.begin()->second);
  }
  if (const auto* array = dynamic_cast<const Exiv2::XmpArrayValue*>(&value)) {
    std::string joined;
    for (long i = 0; i < array->count(); ++i) joined += (i ? "; " : "") + array->toString(i);
    return TextOf(joined);
  }
  return TextOf(value.toString());
}

// The first non-empty text of the XMP keys, then the IPTC keys, then the
// EXIF keys.
CString FirstText(const Exiv2::Image& image, std::initializer_list<const char*> xmpKeys,
                  std::initializer_list<const char*> iptcKeys, std::initializer_list<const char*> exifKeys) {
  for (const char* key : xmpKeys) {
    if (const Exiv2::Value* value = FirstValue(image.xmpData(), {key})) {
      const CString text = XmpText(*value);
      if (!text.IsEmpty()) return text;
    }
  }
  for (const char* key : iptcKeys) {
    if (const Exiv2::Value* value = FirstValue(image.iptcData(), {key})) {
      const CString text = TextOf(value->toString());
      if (!text.IsEmpty()) return text;
    }
  }
  for (const char* key : exifKeys) {
    if (const Exiv2::Value* value = FirstValue(image.exifData(), {key})) {
      const CString text = TextOf(value->toString());
      if (!text.IsEmpty()) return text;
    }
  }
  return CString();
}

bool InRange(int value, int low, int high) { return value >= low && value <= high; }

// "YYYY:MM:DD HH:MM:SS" (EXIF) or "YYYY-MM-DDTHH:MM[:SS][...]" (XMP) as
// "YYYY-MM-DD HH:MM:SS"; empty when the text is not a real date (cameras
// without a clock write zeros or spaces).
CString DateOf(const std::string& text) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  char dateSeparator = 0, timeSeparator = 0;
  int consumed = 0;
  const int fields = std::sscanf(text.c_str(), "%4d%c%2d%*c%2d%n", &y, &dateSeparator, &mo, &d, &consumed);
  if (fields < 4 || (dateSeparator != ':' && dateSeparator != '-')) return CString();
  const char* rest = text.c_str() + consumed;
  if (*rest == ' ' || *rest == 'T') {
    const int timeFields = std::sscanf(rest + 1, "%2d%c%2d:%2d", &h, &timeSeparator, &mi, &s);
    if (timeFields < 3 || timeSeparator != ':') h = mi = s = 0;
  }
  if (!InRange(y, 1, 9999) || !InRange(mo, 1, 12) || !InRange(d, 1, 31) || !InRange(h, 0, 23) ||
      !InRange(mi, 0, 59) || !InRange(s, 0, 60)) {
    return CString();
  }
  CString date;
  date.Format("%04d-%02d-%02d %02d:%02d:%02d", y, mo, d, h, mi, s);
  return date;
}

double RationalOf(const Exiv2::Value& value, long n) {
  const Exiv2::Rational r = value.toRational(n);
  return r.second == 0 ? NAN : static_cast<double>(r.first) / r.second;
}

// Degrees from the degrees, minutes and seconds of a GPS coordinate and its
// reference (N/S, E/W); false when the values are not a position.
bool CoordinateOf(const Exiv2::ExifData& exif, const char* key, const char* refKey, char negative, double limit,
                  double& degrees) {
  const Exiv2::Value* value = FirstValue(exif, {key});
  const Exiv2::Value* ref = FirstValue(exif, {refKey});
  if (!value || !ref || value->count() < 1) return false;
  double total = 0;
  const double scale[] = {1, 60, 3600};
  for (long i = 0; i < 3 && i < value->count(); ++i) {
    const double part = RationalOf(*value, i);
    if (!std::isfinite(part) || part < 0) return false;
    total += part / scale[i];
  }
  const std::string side = ref->toString();
  if (side.empty()) return false;
  if (side[0] == negative) total = -total;
  if (!std::isfinite(total) || std::fabs(total) > limit) return false;
  degrees = total;
  return true;
}

void ReadExif(const Exiv2::ExifData& exif, PhotoMetadata& m) {
  if (const Exiv2::Value* v = FirstValue(exif, {"Exif.Photo.DateTimeOriginal", "Exif.Photo.DateTimeDigitized"})) {
    m.dateTaken = DateOf(v->toString());
  }
  CString make, model;
  if (const Exiv2::Value* v = FirstValue(exif, {"Exif.Image.Make"})) make = TextOf(v->toString());
  if (const Exiv2::Value* v = FirstValue(exif, {"Exif.Image.Model"})) model = TextOf(v->toString());
  // Many models already begin with their maker's name.
  if (!make.IsEmpty() && model.Left(make.GetLength()).CompareNoCase(make) != 0) {
    m.camera = model.IsEmpty() ? make : make + " " + model;
  } else {
    m.camera = model;
  }
  if (const Exiv2::Value* v = FirstValue(exif, {"Exif.Photo.LensModel"})) m.lens = TextOf(v->toString());

  if (const Exiv2::Value* v = FirstValue(exif, {"Exif.Photo.ExposureTime"})) {
    const double seconds = RationalOf(*v, 0);
    if (std::isfinite(seconds) && seconds > 0 && seconds < 1e6) {
      if (seconds >= 1) {
        m.exposureTime = Formatted("%g s", seconds);
      } else if (seconds > 0.35) {
        m.exposureTime = Formatted("%.1f s", seconds);
      } else {
        m.exposureTime = Formatted("1/%.0f s", 1 / seconds);
      }
    }
  }
  if (const Exiv2::Value* v = FirstValue(exif, {"Exif.Photo.FNumber"})) {
    const double f = RationalOf(*v, 0);
    if (std::isfinite(f) && f > 0 && f < 1e4) m.fNumber = Formatted("f/%.3g", f);
  }
  if (const Exiv2::Value* v = FirstValue(exif, {"Exif.Photo.ISOSpeedRatings"})) {
    const long iso = v->toLong(0);
    if (iso > 0) m.iso = Formatted("%.0f", static_cast<double>(iso));
  }
  if (const Exiv2::Value* v = FirstValue(exif, {"Exif.Photo.FocalLength"})) {
    const double mm = RationalOf(*v, 0);
    if (std::isfinite(mm) && mm > 0 && mm < 1e5) m.focalLength = Formatted(mm >= 10 ? "%.0f mm" : "%.3g mm", mm);
  }
  double latitude = 0, longitude = 0;
  if (CoordinateOf(exif, "Exif.GPSInfo.GPSLatitude", "Exif.GPSInfo.GPSLatitudeRef", 'S', 90, latitude) &&
      CoordinateOf(exif, "Exif.GPSInfo.GPSLongitude", "Exif.GPSInfo.GPSLongitudeRef", 'W', 180, longitude)) {
    m.hasPosition = true;
    m.latitude = latitude;
    m.longitude = longitude;
  }
}

std::vector<CString> KeywordsOf(const Exiv2::Image& image) {
  std::vector<CString> keywords;
  auto add = [&](const std::string& word) {
    const CString text = TextOf(word);
    if (text.IsEmpty()) return;
    for (const CString& kept : keywords) {
      if (kept == text) return;
    }
    keywords.push_back(text);
  };
  if (const Exiv2::Value* v = FirstValue(image.xmpData(), {"Xmp.dc.subject"})) {
    for (long i = 0; i < v->count(); ++i) add(v->toString(i));
  }
  // IPTC repeats the data set, one keyword each.
  const Exiv2::IptcData& iptc = image.iptcData();
  for (auto it = iptc.begin(); it != iptc.end(); ++it) {
    if (it->key() == "Iptc.Application2.Keywords") add(it->toString());
  }
  return keywords;
}

PhotoMetadata MetadataOfImage(Exiv2::Image& image) {
  image.readMetadata();
  PhotoMetadata m;
  ReadExif(image.exifData(), m);
  if (m.dateTaken.IsEmpty()) {
    if (const Exiv2::Value* v = FirstValue(image.xmpData(), {"Xmp.exif.DateTimeOriginal", "Xmp.photoshop.DateCreated"})) {
      m.dateTaken = DateOf(v->toString());
    }
  }
  if (m.lens.IsEmpty()) m.lens = FirstText(image, {"Xmp.aux.Lens", "Xmp.exifEX.LensModel"}, {}, {});
  m.title = FirstText(image, {"Xmp.dc.title"}, {"Iptc.Application2.ObjectName"}, {});
  m.description = FirstText(image, {"Xmp.dc.description"}, {"Iptc.Application2.Caption"}, {"Exif.Image.ImageDescription"});
  m.creator = FirstText(image, {"Xmp.dc.creator"}, {"Iptc.Application2.Byline"}, {"Exif.Image.Artist"});
  m.rights = FirstText(image, {"Xmp.dc.rights"}, {"Iptc.Application2.Copyright"}, {"Exif.Image.Copyright"});
  m.keywords = KeywordsOf(image);
  return m;
}

// exiv2's set-up and its XMP parser are not safe to run from several
// threads at once: every read holds this lock.
std::mutex& ExivLock() {
  static std::mutex lock;
  return lock;
}

void SetUpExiv2Once() {
  static std::once_flag once;
  std::call_once(once, [] {
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);  // failures give an empty record, not a line on stderr
    Exiv2::XmpParser::initialize();
    Exiv2::enableBMFF();  // HEIF and AVIF
  });
}

PhotoMetadata ParseMetadata(const unsigned char* data, std::size_t size) {
  if (size == 0 || size > kMetadataReadLimit) return {};
  const std::lock_guard<std::mutex> hold(ExivLock());
  SetUpExiv2Once();
  try {
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(data, static_cast<long>(size));
    if (image.get() == nullptr) return {};
    return MetadataOfImage(*image);
  } catch (const std::exception&) {
    // Exiv2::Error for a damaged or unknown file, bad_alloc for a size it
    // believed: no metadata.
    return {};
  }
}

// The bytes exiv2 is given for a file of fileSize bytes, as the header says;
// empty when none are.
std::vector<unsigned char> MetadataBytes(const ReadAt& read, std::size_t fileSize) {
  if (fileSize == 0) return {};
  unsigned char head[12];
  const std::size_t headSize = std::min(fileSize, sizeof head);
  if (!read(0, head, headSize)) return {};
  std::size_t length = 0;
  switch (ContainerOf(head, headSize)) {
    case Container::None:
      return {};
    case Container::Jpeg:
      length = JpegHeadLength(read, fileSize);
      break;
    case Container::Whole:
      length = fileSize <= kMetadataReadLimit ? fileSize : 0;
      break;
  }
  if (length == 0) return {};
  std::vector<unsigned char> bytes(length);
  if (!read(0, bytes.data(), length)) return {};
  return bytes;
}
}  // namespace

PhotoMetadata PhotoMetadataOfBytes(const unsigned char* data, std::size_t size) {
  const ReadAt read = [&](std::size_t offset, unsigned char* buffer, std::size_t count) {
    if (offset > size || count > size - offset) return false;
    if (count > 0) std::memcpy(buffer, data + offset, count);
    return true;
  };
  try {
    const std::vector<unsigned char> bytes = MetadataBytes(read, size);
    return ParseMetadata(bytes.data(), bytes.size());
  } catch (const std::bad_alloc&) {
    return {};  // no room for the bytes: no metadata, as for a refused file
  }
}

PhotoMetadata ReadPhotoMetadata(const CString& path) {
  try {
    CFile file(path, CFile::modeRead | CFile::typeBinary);
    const std::size_t fileSize = static_cast<std::size_t>(file.GetLength());
    const ReadAt read = [&](std::size_t offset, unsigned char* buffer, std::size_t count) {
      if (offset > fileSize || count > fileSize - offset) return false;
      file.Seek(static_cast<LONGLONG>(offset), CFile::begin);
      return file.Read(buffer, static_cast<UINT>(count)) == count;
    };
    const std::vector<unsigned char> bytes = MetadataBytes(read, fileSize);
    return ParseMetadata(bytes.data(), bytes.size());
  } catch (const CFileException&) {
    return {};  // not a regular file, or unreadable: its row says so elsewhere
  } catch (const std::bad_alloc&) {
    return {};
  }
}

CString TitleCaption(const CString& picturePath, const PhotoMetadata& metadata) {
  constexpr std::size_t kSidecarLimit = 64 * 1024;
  std::string text;
  // No text file beside the picture (or none that can be read) reads none.
  if (ReadUtf8TextHead(picturePath + ".txt", kSidecarLimit, text)) {
    for (const std::string& line : Utf8Lines(text)) {
      const CString caption = Utf8LineText(line);
      if (!caption.IsEmpty()) return caption;
    }
  }
  return !metadata.title.IsEmpty() ? metadata.title : metadata.description;
}
