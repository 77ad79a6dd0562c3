#include "pixora/core/PixoraVersion.h"

#include <cstdio>
#include <string>

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <zlib.h>

#ifndef GX_VERSION
#error "GX_VERSION comes from the build: the project's one version number"
#endif

namespace {
#define PX_VERSION_TEXT(x) #x
#define PX_VERSION_VALUE(x) PX_VERSION_TEXT(x)

// libtiff names itself "LIBTIFF, Version 4.5.0" on its first line,
// followed by its copyright.
std::string TiffVersion() {
  const std::string text = TIFFGetVersion();
  const std::string::size_type at = text.find("Version ");
  if (at == std::string::npos) return text.substr(0, text.find('\n'));
  const std::string::size_type from = at + 8;
  return text.substr(from, text.find_first_of(" \n", from) - from);
}
}  // namespace

const char* PixoraGetVersion() { return GX_VERSION; }

const char* PixoraGetFormatLibraries() {
  // libjpeg-turbo reports its version only in its header.
  static const std::string text = std::string("libjpeg-turbo " PX_VERSION_VALUE(LIBJPEG_TURBO_VERSION)) +
                                  ", libpng " + png_get_libpng_ver(nullptr) + ", zlib " + zlibVersion() +
                                  ", libtiff " + TiffVersion();
  return text.c_str();
}
