/*
 * Builds the version text line by line; every line, the last included, ends in a line break, which
 * a caller adding its own has to take off.
 */
#include "glimmerdex/options/GxVersion.h"

#include "pixora/core/PixoraVersion.h"
#include "utilora/UtiloraVersion.h"

#ifndef GX_VERSION
#error "GX_VERSION comes from the build: the project's one version number"
#endif

std::string GxVersionText(const char* program, const std::string& toolkit) {
  std::string text = std::string(program) + " " GX_VERSION "\n";
  text += std::string("Pixora ") + PixoraGetVersion() + ", Utilora " + UtiloraGetVersion() + "\n";
  text += std::string(PixoraGetFormatLibraries()) + "\n";
  if (!toolkit.empty()) text += toolkit + "\n";
  return text;
}
