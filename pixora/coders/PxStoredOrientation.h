// The orientation a JPEG or WebP file (its EXIF block) or a TIFF file
// stores for its picture: the value of the Orientation tag (274) of the first image
// directory, 1 to 8 (see pixora/pixels/PxOrientation.h); for a JPEG XL
// file the Orientation field of its header, which means the same. HEIF and
// AVIF files have none here: their rotation and mirror boxes are applied by
// every read, and their EXIF tag only repeats them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "pixora/core/PixoraApi.h"
#include "platform/base/CString.h"

// The stored orientation of the file at path; 1 when it is not a JPEG,
// WebP, JPEG XL or TIFF file, stores none, or stores a value outside 1..8. A damaged
// block is read as far as it holds together and never reaches outside the
// file. Throws the file layer's exception when the file cannot be opened.
PIXORA_API int ReadStoredOrientation(const CString& path);

// The Orientation tag of the first directory of a TIFF structure (a TIFF
// file or the block inside a JPEG's EXIF segment), reached through readAt,
// which copies count bytes from offset and says whether they were there.
// 0 when there is no valid tag.
PIXORA_API int OrientationOfTiffStructure(
    const std::function<bool(std::uint64_t offset, void* into, std::size_t count)>& readAt);

// True when an EXIF block (a TIFF structure, with or without the
// "Exif\0\0" a JPEG segment starts with) says its picture is in Adobe RGB
// (1998) without embedding the profile: ColorSpace (0xA001) uncalibrated
// (0xFFFF) and the interoperability index (tag 1 of the directory 0xA005
// points at) "R03", as cameras write it.
PIXORA_API bool ExifNamesAdobeRgb(const unsigned char* data, std::size_t size);
