/*
 * Gives a settings record its defaults, finds the documents folder that the save directory lies
 * in, and turns the record's size choices into a zoom request. The constructor asks
 * GetUserDocumentsFolder, which takes a path in the system's own spelling from
 * NativeDocumentsFolder and converts it; that path starts from the home folder, and the user-dirs
 * file may replace it. With no home folder known, an empty string passes up through these steps
 * and the save directory stays empty.
 */
#include "glimmerdex/engine/CatalogSettings.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/base/Path.h"
#include "platform/files/NativeName.h"

namespace {
const char kSaveFolderName[] = "Glimmerdex";
const char kDefaultFirstLinked[] = "Top";
const char kDefaultNextLinked[] = "Next";
const char kDefaultPrevLinked[] = "Pre";
const char kDefaultAddedText[] = "@";
const char kDefaultHtmlFileTitle[] = "index";
const char kDefaultHeadText[] = "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; CHARSET=x-sjis\">";

std::string HomeFolder() {
  // An empty HOME counts as unset, so the password database is asked next.
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return std::string();
}

std::string UserDirsFile(const std::string& home) {
  // A relative XDG_CONFIG_HOME is ignored, since it would depend on the current directory.
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/') {
    return std::string(config) + "/user-dirs.dirs";
  }
  return home + "/.config/user-dirs.dirs";
}

// The value of a line XDG_DOCUMENTS_DIR="..." with $HOME expanded and
// shell escapes removed; empty when the line is not that key.
std::string DocumentsDirOfLine(const std::string& line, const std::string& home) {
  static const std::string key = "XDG_DOCUMENTS_DIR=";
  const size_t start = line.find_first_not_of(" \t");
  if (start == std::string::npos || line.compare(start, key.size(), key) != 0) return std::string();
  std::string value = line.substr(start + key.size());
  const size_t end = value.find_last_not_of(" \t\r");
  value.erase(end == std::string::npos ? 0 : end + 1);
  if (value.size() < 2 || value.front() != '"' || value.back() != '"') return std::string();
  value = value.substr(1, value.size() - 2);
  std::string unescaped;
  for (size_t i = 0; i < value.size(); ++i) {
    // A backslash gives way to the byte after it, whatever that is; one at the very end is kept.
    if (value[i] == '\\' && i + 1 < value.size()) ++i;
    unescaped += value[i];
  }
  // With home "/home/u", "$HOME/Docs" becomes "/home/u/Docs": the five bytes of "$HOME" are cut.
  if (unescaped.rfind("$HOME", 0) == 0) return home + unescaped.substr(5);
  return unescaped.front() == '/' ? unescaped : std::string();
}

std::string NativeDocumentsFolder() {
  const std::string home = HomeFolder();
  if (home.empty()) return std::string();
  std::string folder = home + "/Documents";
  std::ifstream dirs(UserDirsFile(home));
  // The last usable line wins, as when a shell reads the file; if the file cannot be opened, the
  // loop never runs and "Documents" stands.
  for (std::string line; std::getline(dirs, line);) {
    const std::string found = DocumentsDirOfLine(line, home);
    if (!found.empty()) folder = found;
  }
  return folder;
}
}  // namespace

CString GetUserDocumentsFolder() {
  std::string native = NativeDocumentsFolder();
  if (native.empty()) return CString();
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  CString folder = FromNativeName(native);
  // The root folder already is a separator and must not become "//".
  if (folder != kPathSeparatorString) folder += kPathSeparator;
  return folder;
}

PxZoomRequest ZoomRequestOf(const CatalogSettings& s) {
  PxZoomRequest request;
  request.bySize = s.sizeMode == 0;
  request.width = static_cast<int>(s.thumbWidth);
  request.height = static_cast<int>(s.thumbHeight);
  request.numerator = static_cast<int>(s.ratioNumerator);
  request.denominator = static_cast<int>(s.ratioDenominator);
  request.keepAspect = s.keepAspect != 0;
  return request;
}

CatalogSettings::CatalogSettings()
    : firstLinked(kDefaultFirstLinked),
      nextLinked(kDefaultNextLinked),
      prevLinked(kDefaultPrevLinked),
      addedText(kDefaultAddedText),
      htmlFileTitle(kDefaultHtmlFileTitle),
      headText(kDefaultHeadText) {
  const CString documents = GetUserDocumentsFolder();
  // The folder ends in a separator, so the name follows directly: "/home/u/Documents/" gives
  // "/home/u/Documents/Glimmerdex/".
  if (!documents.IsEmpty()) saveDirectory = documents + kSaveFolderName + kPathSeparator;
}
