// The file list saved as a file of its own, so that a list put together
// once can be opened again: UTF-8 (the file system's own names), one path
// per line, each '%', control byte and DEL written as %XX as the catalog's
// manifest writes them, so that every name a folder can hold fits on one
// line. Lines end in LF; a CR before it is taken as part of the line end.
#pragma once

#include <string>
#include <vector>

#include "platform/base/CString.h"

namespace SavedFileList {

// The text of a saved list of paths; throws CFileException for a path
// whose bytes are not Shift-JIS.
std::string Text(const std::vector<CString>& paths);

struct Contents {
  std::vector<CString> paths;
};
// The paths of a saved list's text; empty lines are passed over.
Contents Parse(const std::string& text);

// Writes the list so that an earlier file of that name is replaced only
// when the new one is complete; throws the message to show.
void Save(const CString& path, const std::vector<CString>& paths);
// Reads a saved list; throws the message to show when it cannot be read
// (a folder, a pipe or a device is refused before anything is read).
Contents Load(const CString& path);

}  // namespace SavedFileList
