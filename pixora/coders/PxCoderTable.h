// The one table that makes the coder of each file format.
#pragma once

#include "pixora/core/PixoraApi.h"
#include "pixora/core/PxPictFormat.h"

class CPxPictCoder;

// A new coder for format (owned by the caller), or null when the format has
// no coder.
PIXORA_API CPxPictCoder* NewCoderFor(EPictFormat format);
