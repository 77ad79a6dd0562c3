// Marks the classes that the graphics library exports.
#pragma once

#include "platform/base/Types.h"

#define PIXORA_API PX_DLL_EXPORT
