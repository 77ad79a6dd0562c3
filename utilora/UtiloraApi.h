// Marks the classes that the common library exports.
#pragma once

#include "platform/base/Types.h"

#define UTILORA_API PX_DLL_EXPORT
