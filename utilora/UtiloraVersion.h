// The common library's version, for a program's --version.
#pragma once

#include "utilora/UtiloraApi.h"

// This build of the library, as "MAJOR.MINOR.PATCH".
UTILORA_API const char* UtiloraGetVersion();
