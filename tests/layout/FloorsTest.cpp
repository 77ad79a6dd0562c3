// The folders of the sources are floors: a file includes headers of its own
// floor and the floors below it, of its own library and the libraries below
// it; folders that stand side by side on one floor do not include each
// other. The order is written here once, and the whole tree is held to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace {
namespace fs = std::filesystem;

struct Library {
  const char* name;
  // Top first. Folders in one entry stand side by side; "" is the files
  // directly in the library's own folder.
  std::vector<std::vector<std::string>> floors;
};

// The libraries, top first.
const std::vector<Library> kLibraries = {
    {"glimmerdex", {{""}, {"desktop", "cli"}, {"commands", "options"}, {"engine"}, {"locale"}}},
    {"pixora", {{"dialogs"}, {"image"}, {"effects"}, {"coders"}, {"zoom", "pixels"}, {"core"}}},
    {"utilora", {{""}}},
    {"platform", {{"headless", "qt", "threads"}, {"ui"}, {"files"}, {"base"}}},
};

// Folders that open no dialog of any library: the engine runs unattended
// under both front ends, the options are answered before any window is
// asked for, and the translation is what every floor uses.
const std::vector<std::string> kFoldersWithoutDialogs = {"glimmerdex/engine", "glimmerdex/options",
                                                         "glimmerdex/locale"};

// Folders that include no window header: the engine's messages are values
// its callers show, never boxes or windows of its own.
const std::vector<std::string> kFoldersWithoutWindows = {"glimmerdex/engine"};

bool IsWindowHeader(const std::string& header) {
  return header.starts_with("platform/ui/") || header.starts_with("platform/qt/");
}

bool IsIn(const std::vector<std::string>& folders, const std::string& folder) {
  return std::find(folders.begin(), folders.end(), folder) != folders.end();
}

struct KnownException {
  const char* file;
  const char* header;
  const char* reason;
};

// Includes that break a rule today, each to be deleted when it is mended.
const std::vector<KnownException> kKnownExceptions = {};

struct Place {
  int library = -1;  // index into kLibraries; -1: not one of ours
  int floor = -1;    // -1: a folder the table does not know
  std::string folder;
};

// Where a path relative to the tree's top ("pixora/core/PxPict.h") stands.
Place PlaceOf(const std::string& path) {
  Place place;
  const size_t first = path.find('/');
  if (first == std::string::npos) return place;
  const std::string library = path.substr(0, first);
  for (size_t i = 0; i < kLibraries.size(); ++i) {
    if (library == kLibraries[i].name) place.library = static_cast<int>(i);
  }
  if (place.library < 0) return place;
  const size_t second = path.find('/', first + 1);
  place.folder = second == std::string::npos ? "" : path.substr(first + 1, second - first - 1);
  const auto& floors = kLibraries[place.library].floors;
  for (size_t f = 0; f < floors.size(); ++f) {
    if (std::find(floors[f].begin(), floors[f].end(), place.folder) != floors[f].end()) place.floor = static_cast<int>(f);
  }
  return place;
}

bool IsDialogHeader(const std::string& header) {
  const std::string name = fs::path(header).filename().string();
  return header.find("/dialogs/") != std::string::npos || name.ends_with("Dlg.h") || name == "Dialog.h" ||
         name == "CommonDialogs.h" || name == "PropertySheet.h";
}

// What is wrong with file including header; empty when nothing is.
std::string Fault(const std::string& file, const std::string& header) {
  const Place from = PlaceOf(file);
  const Place to = PlaceOf(header);
  if (to.library < 0) return "";  // a system or third-party header
  if (to.floor < 0) return "the folder of " + header + " has no floor";
  if (from.library > to.library) return "a library above its own";
  if (from.library == to.library) {
    if (from.floor > to.floor) return "a floor above its own";
    if (from.floor == to.floor && from.folder != to.folder) return "a folder beside its own";
  }
  const std::string folder = fs::path(file).parent_path().string();
  if (IsIn(kFoldersWithoutDialogs, folder) && IsDialogHeader(header)) return "a dialog";
  if (IsIn(kFoldersWithoutWindows, folder) && IsWindowHeader(header)) return "a window header";
  return "";
}

// "file -> header: fault" for every fault of the sources below top.
std::vector<std::string> Faults(const fs::path& top) {
  static const std::regex include(R"(^\s*#\s*include\s*["<]([^">]+)[">])");
  std::vector<std::string> faults;
  for (const Library& library : kLibraries) {
    if (!fs::exists(top / library.name)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(top / library.name)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".h" && ext != ".hpp" && ext != ".cpp" && ext != ".cc")) continue;
      const std::string file = fs::relative(entry.path(), top).generic_string();
      if (PlaceOf(file).floor < 0) {
        faults.push_back(file + ": in a folder that has no floor");
        continue;
      }
      std::ifstream in(entry.path());
      std::smatch match;
      for (std::string line; std::getline(in, line);) {
        if (!std::regex_search(line, match, include)) continue;
        const std::string fault = Fault(file, match[1]);
        if (!fault.empty()) faults.push_back(file + " -> " + match[1].str() + ": " + fault);
      }
    }
  }
  std::sort(faults.begin(), faults.end());
  return faults;
}

void WriteSource(const fs::path& top, const std::string& file, const std::vector<std::string>& headers) {
  fs::create_directories((top / file).parent_path());
  std::ofstream out(top / file);
  out << "// a fixture\n";
  for (const std::string& header : headers) {
    out << "#include " << (header.starts_with("<") ? header : "\"" + header + "\"") << "\n";
  }
}

TEST(Floors, EveryKindOfFaultIsFoundAndNothingElse) {
  ScratchDir dir;
  const fs::path top = dir.Path();
  WriteSource(top, "pixora/effects/A.cpp",
              {"pixora/effects/A.h", "pixora/core/PxPict.h", "utilora/PxFileNameSplit.h", "pixora/image/PxImage.h"});
  WriteSource(top, "pixora/zoom/Z.cpp", {"pixora/pixels/PxPictEffectFormat.h", "<vector>"});
  WriteSource(top, "utilora/U.h", {"platform/base/CString.h", "pixora/core/PxPict.h"});
  WriteSource(top, "glimmerdex/cli/C.cpp", {"glimmerdex/desktop/GxApp.h", "glimmerdex/commands/BatchDlg.h"});
  WriteSource(top, "glimmerdex/engine/E.cpp",
              {"utilora/PxDirDlg.h", "platform/ui/MessageBox.h", "glimmerdex/x/Y.h", "platform/qt/QtHost.h",
               "platform/files/FileSystem.h"});
  WriteSource(top, "glimmerdex/locale/P.h", {"platform/ui/Dialog.h", "glimmerdex/engine/ImageFile.h"});
  WriteSource(top, "glimmerdex/options/O.cpp", {"glimmerdex/locale/Translation.h", "glimmerdex/commands/ProgressWnd.h"});
  WriteSource(top, "glimmerdex/main.cpp", {"glimmerdex/desktop/GxApp.h", "platform/qt/QtHost.h"});
  WriteSource(top, "platform/qt/Q.cpp", {"platform/headless/HeadlessHost.h", "platform/ui/Wnd.h"});
  WriteSource(top, "pixora/extras/X.cpp", {});
  WriteSource(top, "tests/anywhere/T.cpp", {"glimmerdex/main.cpp"});  // outside the libraries

  const std::vector<std::string> expected = {
      "glimmerdex/cli/C.cpp -> glimmerdex/desktop/GxApp.h: a folder beside its own",
      "glimmerdex/engine/E.cpp -> glimmerdex/x/Y.h: the folder of glimmerdex/x/Y.h has no floor",
      "glimmerdex/engine/E.cpp -> platform/qt/QtHost.h: a window header",
      "glimmerdex/engine/E.cpp -> platform/ui/MessageBox.h: a window header",
      "glimmerdex/engine/E.cpp -> utilora/PxDirDlg.h: a dialog",
      "glimmerdex/locale/P.h -> glimmerdex/engine/ImageFile.h: a floor above its own",
      "glimmerdex/locale/P.h -> platform/ui/Dialog.h: a dialog",
      "glimmerdex/options/O.cpp -> glimmerdex/commands/ProgressWnd.h: a folder beside its own",
      "pixora/effects/A.cpp -> pixora/image/PxImage.h: a floor above its own",
      "pixora/extras/X.cpp: in a folder that has no floor",
      "pixora/zoom/Z.cpp -> pixora/pixels/PxPictEffectFormat.h: a folder beside its own",
      "platform/qt/Q.cpp -> platform/headless/HeadlessHost.h: a folder beside its own",
      "utilora/U.h -> pixora/core/PxPict.h: a library above its own",
  };
  EXPECT_EQ(Faults(top), expected);
}

TEST(Floors, TheSourcesKeepThemBarTheKnownExceptions) {
  const std::vector<std::string> faults = Faults(GX_SOURCE_DIR);
  std::vector<std::string> unknown = faults;
  for (const KnownException& known : kKnownExceptions) {
    const std::string prefix = std::string(known.file) + " -> " + known.header + ":";
    const auto found =
        std::find_if(unknown.begin(), unknown.end(), [&](const std::string& f) { return f.starts_with(prefix); });
    EXPECT_NE(found, unknown.end()) << known.file << " -> " << known.header
                                    << " is mended: delete it from the known exceptions";
    if (found != unknown.end()) unknown.erase(found);
  }
  EXPECT_EQ(unknown, std::vector<std::string>{});
}
}  // namespace
