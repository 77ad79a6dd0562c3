// info PATH...: format, size and bit count of each file, read from its
// header only.
#include <CLI/CLI.hpp>

#include "glimmerdex/cli/Commands.h"
#include "glimmerdex/cli/Terminal.h"
#include "pixora/coders/PxFormatTable.h"
#include "pixora/image/PxImage.h"

namespace {
// Prints one file's line; false when its header could not be read (the
// reason was shown as a box).
bool PrintInfo(const std::string& argument) {
  CString path;
  if (!PathFromArgument(argument, path)) return false;
  CPxImage image;
  int bitCount = 0;
  CSize size;
  if (!image.ReadFileInfo(path, &bitCount, &size)) return false;
  const PxFormatRow* row = PxFormatRowOf(CPxImage::FindFormat(path));
  CString line;
  line.Format("%s: %s %d × %d, %d bpp", path.GetString(), row ? row->name : "unknown", size.cx, size.cy, bitCount);
  PrintLine(stdout, line);
  return true;
}
}  // namespace

void RegisterInfoCommand(CLI::App& app, CliContext& context) {
  CLI::App* info = app.add_subcommand("info", "Print format, width x height and bit count of each picture file");
  auto paths = std::make_shared<std::vector<std::string>>();
  info->add_option("PATH", *paths, "Picture files")->required();
  info->callback([paths, &context] {
    for (const std::string& path : *paths) {
      if (!PrintInfo(path)) context.exitStatus = 1;
    }
  });
}
