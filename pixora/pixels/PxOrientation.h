// Turning a picture to the orientation its file stores (the EXIF and TIFF
// Orientation tag): 1 upright, 2 mirrored left-right, 3 turned 180 degrees,
// 4 mirrored top-bottom, 5 mirrored along the top-left diagonal, 6 to be
// turned 90 degrees clockwise, 7 mirrored along the other diagonal, 8 to be
// turned 90 degrees anticlockwise.
#pragma once

#include "pixora/core/PixoraApi.h"

class CPxPict;

// Whether value is one of the eight orientations.
PIXORA_API bool IsOrientation(int value);
// Whether the orientation swaps width and height (5 to 8).
PIXORA_API bool OrientationTransposes(int orientation);

// Turns pict in place so that it shows upright for the stored orientation.
// Every layout (1, 4, 8, 16, 24 and 32 bits) keeps its bit count, palette
// and masks. 1 and values outside 1..8 leave the picture as it is.
PIXORA_API void ApplyOrientation(CPxPict* pict, int orientation);
