// The library's version, and those of the format libraries it runs with,
// for a program's --version.
#pragma once

#include "pixora/core/PixoraApi.h"

// This build of the library, as "MAJOR.MINOR.PATCH".
PIXORA_API const char* PixoraGetVersion();
// The format libraries as loaded, each "name version", separated by ", ":
// libjpeg-turbo, libpng, zlib and libtiff.
PIXORA_API const char* PixoraGetFormatLibraries();
