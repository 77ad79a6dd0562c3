// Pictures that store an orientation, made in the tests: an EXIF block put
// into a JPEG file, the Orientation tag of a TIFF file set in place.
#pragma once

#include "tests/support/PictTestSupport.h"

// The JPEG file jpeg with an EXIF segment (APP1) right after its start
// marker whose first directory holds the Orientation tag with value
// orientation, in big-endian (Motorola) byte order unless little.
Bytes WithExifOrientation(const Bytes& jpeg, int orientation, bool little = false);

// The simple WebP file webp (one VP8 or VP8L chunk) of a width x height
// picture made into an extended one (a VP8X chunk first) that ends with an
// EXIF chunk whose TIFF structure holds the Orientation tag, with the
// "Exif\0\0" start of a JPEG segment when exifStart.
Bytes WithWebpExifOrientation(const Bytes& webp, int width, int height, int orientation, bool little = false,
                              bool exifStart = false);

// Sets the value of the Orientation tag of the first directory of the
// TIFF file tiff (a SHORT entry, as the TIFF coder writes it). Fails the
// test when the file has no such entry.
void SetTiffOrientation(Bytes& tiff, int orientation);
