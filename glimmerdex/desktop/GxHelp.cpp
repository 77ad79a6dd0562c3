#include "glimmerdex/desktop/GxHelp.h"

#include <filesystem>
#include <system_error>

#include "platform/files/ProgramFolder.h"

// The build gives the manual's place relative to the installed programs'
// folder, the folder of the desktop program in the build tree, and the
// manual in the source tree.
#if !defined(GX_HELP_FROM_PROGRAM) || !defined(GX_BUILD_PROGRAM_FOLDER) || !defined(GX_BUILD_HELP)
#error "the help manual's places come from the build"
#endif

namespace fs = std::filesystem;

namespace {
bool IsManual(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}
}  // namespace

std::string InstalledHelpManual(const std::string& programFolder) {
  return (fs::path(programFolder) / GX_HELP_FROM_PROGRAM).lexically_normal().string();
}

std::string FindHelpManual(const std::string& programFolder) {
  if (programFolder.empty()) return std::string();
  const fs::path installed = InstalledHelpManual(programFolder);
  if (IsManual(installed)) return installed.string();
  if (SameFolder(programFolder, GX_BUILD_PROGRAM_FOLDER) && IsManual(GX_BUILD_HELP)) return GX_BUILD_HELP;
  return std::string();
}

