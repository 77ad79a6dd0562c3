// Helpers shared by the conversion units of CPxPictEffectFormat: reading
// palette indexes and channel masks, and the refusal of 16- and 32-bit
// sources.
#pragma once

#include "pixora/core/PxRowToBgr.h"

namespace pxconvert {

// Palette indexes and channel masks, as the row conversion reads them.
using pxpict::IndexAt;
using pxpict::MasksOf;

// The refusal of the conversions that have no path for 16- and 32-bit
// pictures.
[[noreturn]] void ThrowDirectColourRefused();

}  // namespace pxconvert
