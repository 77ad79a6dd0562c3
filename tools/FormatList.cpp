// Prints the format table for the build, one format a line, its fields
// separated by tabs: name, extensions (comma-separated), media type ("-"
// when it has none), whether it is written, whether browsers show it,
// whether it carries EXIF or a profile, and its filter entry. The desktop
// entry, the AppStream data and the manual's table are made from it
// (cmake/GxFormatLists.cmake), so that they list the formats the library
// has.
#include <cstdio>

#include "pixora/coders/PxFormatTable.h"

int main() {
  for (const PxFormatRow& row : PxFormatRows()) {
    std::printf("%s\t", row.name);
    const char* separator = "";
    for (const char* ext : row.extensions) {
      if (!ext) continue;
      std::printf("%s%s", separator, ext);
      separator = ",";
    }
    std::printf("\t%s\t%d\t%d\t%d\t%s\n", row.mimeType ? row.mimeType : "-", row.writtenLayouts != 0,
                row.browsersShow, row.carriesMetadata, row.filterLabel);
  }
  return std::ferror(stdout) ? 1 : 0;
}
