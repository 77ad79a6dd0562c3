// Pictures that store an orientation, made in the tests: an EXIF block put
// into a JPEG file, the Orientation tag of a TIFF file set in place.
#pragma once

#include "tests/support/PictTestSupport.h"

// The JPEG file jpeg with an EXIF segment (APP1) right after its start
// marker whose first directory holds the Orientation tag with value
// orientation, in big-endian (Motorola) byte order unless little.
Bytes WithExifOrientation(const Bytes& jpeg, int orientation, bool little = false);

// Sets the value of the Orientation tag of the first directory of the
// TIFF file tiff (a SHORT entry, as the TIFF coder writes it). Fails the
// test when the file has no such entry.
void SetTiffOrientation(Bytes& tiff, int orientation);
