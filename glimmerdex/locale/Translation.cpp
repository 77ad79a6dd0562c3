#include "glimmerdex/locale/Translation.h"

#include <libintl.h>
#include <locale.h>

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/files/ProgramFolder.h"

// The build gives the installed catalogs' place relative to the installed
// programs' folder, the folder of the build tree's programs and the build
// tree's catalogs.
#if !defined(GX_LOCALE_FROM_PROGRAM) || !defined(GX_BUILD_PROGRAM_FOLDER) || !defined(GX_BUILD_LOCALE_DIR)
#error "the message catalogs' places come from the build"
#endif

std::string MessageCatalogFolder(const std::string& programFolder) {
  if (programFolder.empty()) return std::string();
  if (SameFolder(programFolder, GX_BUILD_PROGRAM_FOLDER)) return GX_BUILD_LOCALE_DIR;
  return (std::filesystem::path(programFolder) / GX_LOCALE_FROM_PROGRAM).lexically_normal().string();
}

void UseMessageCatalogs() {
  // Messages alone: the other categories (numbers, character types) stay
  // those of the C locale that the rest of the program is written for.
  setlocale(LC_MESSAGES, "");
  const std::string folder = MessageCatalogFolder(RunningProgramFolder());
  if (!folder.empty()) bindtextdomain(kTextDomain, folder.c_str());
  bind_textdomain_codeset(kTextDomain, "UTF-8");
}

const char* Tr(const char* english) { return dgettext(kTextDomain, english); }

std::string TrFormat(const char* englishFormat, ...) {
  // The translation may put the values in another order ("%2$s").
  const char* format = Tr(englishFormat);
  va_list args;
  va_start(args, englishFormat);
  va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text;
  if (length > 0) {
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, again);
    text.assign(buffer.data(), static_cast<size_t>(length));
  }
  va_end(again);
  return text;
}
