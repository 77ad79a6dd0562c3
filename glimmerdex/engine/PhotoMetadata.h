// What a photo's file says about it: the EXIF of the camera (when it was
// taken, with what, how it was exposed, where) and the XMP and IPTC texts a
// photographer or a catalog program gave it (title, description, keywords,
// creator, rights). Read by exiv2 from the bytes this program reads through
// the file layer (regular files only), within a bounded read:
//
// - JPEG: the segments before the picture data (where JPEG keeps all of its
//   metadata), found by walking the markers; at most kMetadataReadLimit.
// - PNG, WebP, TIFF and the formats that TIFF underlies, HEIF and AVIF: the
//   whole file, as exiv2 reads their metadata wherever it lies (PNG and
//   WebP may keep it after the picture data, TIFF's directories point
//   anywhere in the file); a file larger than kMetadataReadLimit has no
//   metadata read at all, rather than reading hundreds of megabytes.
// - Any other file (BMP, GIF, PCX, ...) is not read: exiv2 knows no
//   metadata of ours in it.
//
// A file whose metadata cannot be read (missing, damaged, refused) gives an
// empty record; reading never shows a message and never throws.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/base/CString.h"

// The texts are the Shift-JIS form of the file's UTF-8 (FromNativeName:
// a character Shift-JIS cannot hold is kept in a mark that Utf8Text writes
// back as itself, a stray byte as U+FFFD), control characters as spaces,
// ends trimmed.
struct PhotoMetadata {
  // "YYYY-MM-DD HH:MM:SS" (seconds "00" when the file gives none), so that
  // dates sort as texts; empty when the file says nothing usable.
  CString dateTaken;
  CString camera;        // make and model: "Maker X100"
  CString lens;
  CString exposureTime;  // "1/250 s", "2 s", "0.5 s"
  CString fNumber;       // "f/2.8"
  CString iso;           // "200"
  CString focalLength;   // "35 mm"
  bool hasPosition = false;
  double latitude = 0;   // degrees, north positive, within -90..90
  double longitude = 0;  // degrees, east positive, within -180..180

  CString title;
  CString description;
  std::vector<CString> keywords;
  CString creator;
  CString rights;
};

// The most bytes read from one file for its metadata (32 MiB).
constexpr std::size_t kMetadataReadLimit = std::size_t{32} << 20;

// The metadata of the file at path, as the head comment says.
PhotoMetadata ReadPhotoMetadata(const CString& path);
// The same from bytes already in memory (the fuzzer, the tests): a file
// larger than kMetadataReadLimit that is not JPEG is refused as it would be
// on disk.
PhotoMetadata PhotoMetadataOfBytes(const unsigned char* data, std::size_t size);

// The caption the modern design's "title" captions give a picture, empty
// when there is none (the caller writes the file name): the first line
// that is not blank of the text file beside the picture named after its
// whole file name with ".txt" added (photo.jpg.txt, UTF-8, a BOM allowed;
// its first 64 KiB are read), else the photo's title, else its
// description.
CString TitleCaption(const CString& picturePath, const PhotoMetadata& metadata);
