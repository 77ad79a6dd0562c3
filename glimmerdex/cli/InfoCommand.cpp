// info PATH...: format, size and bit count of each file, and the colour
// profile it embeds (or its EXIF names), read from its header only, and
// why a read would refuse the file where the header shows it.
#include <CLI/CLI.hpp>

#include <string>

#include "glimmerdex/cli/Commands.h"
#include "glimmerdex/cli/Terminal.h"
#include "pixora/coders/PxFormatTable.h"
#include "pixora/coders/PxPictCoder.h"
#include "pixora/format/PxColourManagement.h"
#include "pixora/image/PxImage.h"

namespace {
// A refusal's lines joined into one, each line's leading spaces dropped.
CString OneLine(const CString& text) {
  std::string joined;
  bool lineStart = false;
  for (const char c : text.Str()) {
    if (c == '\n') {
      joined += ' ';
      lineStart = true;
      continue;
    }
    if (lineStart && c == ' ') continue;
    lineStart = false;
    joined += c;
  }
  return CString(joined);
}

// Prints one file's line; false when its header could not be read (the
// reason was shown as a box) or a read would refuse the file (the reason
// ends the line).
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
  const CPxPictCoder* coder = image.GetCoder(path);
  const PxProfileDescription profile = DescribeColourProfile(coder->GetInfoColourProfile());
  if (!profile.name.IsEmpty()) line += ", profile: " + profile.name;
  const CString refusal = coder->GetInfoRefusal();
  if (!refusal.IsEmpty()) line += " (読み込めません: " + OneLine(refusal) + ")";
  PrintLine(stdout, line);
  return refusal.IsEmpty();
}
}  // namespace

void RegisterInfoCommand(CLI::App& app, CliContext& context) {
  CLI::App* info = app.add_subcommand(
      "info", "Print format, width x height, bit count and colour profile of each picture file, and why one would not be read");
  auto paths = std::make_shared<std::vector<std::string>>();
  info->add_option("PATH", *paths, "Picture files")->required();
  info->callback([paths, &context] {
    for (const std::string& path : *paths) {
      if (!PrintInfo(path)) context.exitStatus = 1;
    }
  });
}
