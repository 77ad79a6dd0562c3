// info PATH...: format, size and bit count of each file, and the colour
// profile it embeds (or its EXIF names), read from its header only, and
// why a read would refuse the file where the header shows it. A folder
// gives the pictures of itself and its sub-folders, as a catalog lists
// them.
#include <CLI/CLI.hpp>

#include <string>

#include "glimmerdex/cli/CatalogList.h"
#include "glimmerdex/cli/Commands.h"
#include "glimmerdex/cli/Terminal.h"
#include "glimmerdex/locale/Translation.h"
#include "glimmerdex/engine/ImageFile.h"
#include "pixora/coders/PxFormatTable.h"
#include "pixora/coders/PxPictCoder.h"
#include "pixora/pixels/PxColourManagement.h"
#include "pixora/image/PxImage.h"
#include "platform/files/FileSystem.h"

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
bool PrintFileInfo(const CString& path) {
  CPxImage image;
  int bitCount = 0;
  CSize size;
  if (!image.ReadFileInfo(path, &bitCount, &size)) return false;
  const PxFormatRow* row = PxFormatRowOf(CPxImage::FindFormat(path));
  CString line;
  line.Format("%s: %s %d × %d, %d bpp", path.GetString(), row ? row->name : "unknown", size.cx, size.cy, bitCount);
  const CPxPictCoder* coder = image.GetCoder(path);
  std::string text = ToTerminal(line);
  const PxProfileDescription profile = DescribeColourProfile(coder->GetInfoColourProfile());
  if (!profile.name.IsEmpty()) text += TrFormat(", profile: %s", ToTerminal(profile.name).c_str());
  const CString refusal = coder->GetInfoRefusal();
  if (!refusal.IsEmpty()) text += TrFormat(" (cannot be read: %s)", ToTerminal(OneLine(refusal)).c_str());
  std::printf("%s\n", text.c_str());
  return refusal.IsEmpty();
}

// A file's line, or the lines of a folder's pictures (its other files are
// passed over); false when a line says a picture cannot be read, or a
// folder could not be read whole.
bool PrintInfo(const std::string& argument) {
  const CString path = PathFromArgument(argument);
  if (!IsDirectory(path)) return PrintFileInfo(path);
  bool allRead = true;
  const bool scanned = ForEachFolderFile(path, [&](const CString& file) {
    if (CImageFile::IsListedType(file)) allRead = PrintFileInfo(file) && allRead;
  });
  return scanned && allRead;
}
}  // namespace

void RegisterInfoCommand(CLI::App& app, CliContext& context) {
  CLI::App* info = app.add_subcommand(
      "info", Tr("Print format, width x height, bit count and colour profile of each picture file (a folder: of its "
                 "pictures and those of its sub-folders), and why one would not be read"));
  auto paths = std::make_shared<std::vector<std::string>>();
  info->add_option("PATH", *paths, Tr("Picture files and folders"))->required();
  info->callback([paths, &context] {
    for (const std::string& path : *paths) {
      if (!PrintInfo(path)) context.exitStatus = 1;
    }
  });
}
