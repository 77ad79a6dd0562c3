/*
 * Prepares an open or save dialog by filling the base class's m_ofn and owning the memory it
 * points to. The constructor settles flags, filter and starting folder; SetDir and SetFileName
 * then change stored strings and call PointSettings, which hands the new character pointers to
 * m_ofn. The starting folder comes from the environment and user-dirs.dirs, with the home folder
 * as fallback. The setters only change settings, so they belong before DoModal.
 */
#include "utilora/PxFileDlg.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/files/FileException.h"
#include "platform/files/FileSystem.h"
#include "platform/files/NativeName.h"
#include "utilora/PxFileNameSplit.h"

namespace {
const char kDefaultFilter[] =
    "All Supported Files|*.bmp;*.png;*.jpg;*.jpeg;*.jif;*.pnm;*.pbm;*.pgm;*.ppm;*.gif;*.tif;*.raw;*.pcx|"
    "BMP (*.bmp)|*.bmp|PNG (*.png)|*.png|JPEG (*.jpg,*.jpeg,*.jif)|*.jpg;*.jpeg;*.jif|PNM (*.pnm)|*.pnm|"
    "PBM (*.pbm)|*.pbm|PGM (*.pgm)|*.pgm|PPM (*.ppm)|*.ppm|GIF (*.gif)|*.gif|TIFF (*.tif)|*.tif|"
    "RAW (*.raw)|*.raw|PCX (*.pcx)|*.pcx|All Files (*.*)|*.*||";

constexpr unsigned long kAddedFlags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;

// XDG_DESKTOP_DIR of user-dirs.dirs: a quoted value where $HOME stands
// for the home folder.
std::string DesktopFromUserDirs(const std::string& home) {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME counts as unset, and the file is then looked for under .config in
  // home.
  const std::string file = (config && config[0] == '/' ? std::string(config) : home + "/.config") + "/user-dirs.dirs";
  std::FILE* in = std::fopen(file.c_str(), "r");
  if (!in) return std::string();
  std::string found;
  char line[4096];
  while (std::fgets(line, sizeof line, in)) {
    std::string text(line);
    const std::string key = "XDG_DESKTOP_DIR=\"";
    if (text.compare(0, key.size(), key) != 0) continue;
    const size_t end = text.find('"', key.size());
    if (end == std::string::npos) continue;
    // No break follows a match, so the last well-formed line wins. With home /home/u, "$HOME/Desk"
    // becomes home plus the text from index 5: "/home/u/Desk".
    found = text.substr(key.size(), end - key.size());
    if (found.compare(0, 5, "$HOME") == 0) found = home + found.substr(5);
  }
  std::fclose(in);
  return found.empty() || found[0] != '/' ? std::string() : found;
}
}  // namespace

PX_IMPLEMENT_RUNTIME_CLASS(CPxFileDlg)

CPxFileDlg::CPxFileDlg(int open, const char* defExt, const char* fileName, unsigned long flags, const char* filter,
                       CWnd* parent)
    : CFileDialog(open, nullptr, fileName, static_cast<DWORD>(flags | kAddedFlags), filter ? filter : kDefaultFilter,
                  parent),
      m_defaultExt(defExt ? defExt : "bmp"),
      m_open(open) {
  m_initialDir = DesktopFolder();
  PointSettings();
}

CPxFileDlg::~CPxFileDlg() = default;

const char* CPxFileDlg::DefaultFilter() { return kDefaultFilter; }

CString CPxFileDlg::DesktopFolder() {
  const char* home = std::getenv("HOME");
  if (!home || home[0] != '/') return CString();
  std::string desktop = DesktopFromUserDirs(home);
  if (desktop.empty()) desktop = std::string(home) + "/Desktop";
  try {
    const CString folder = FromNativeName(desktop);
    return IsDirectory(folder) ? folder : FromNativeName(home);
  } catch (const CFileException&) {
    return CString();
  }
}

// m_ofn keeps bare pointers into the two strings. Assigning to either can move its characters, so
// each change must be followed by this call.
void CPxFileDlg::PointSettings() {
  m_ofn.lpstrInitialDir = m_initialDir.GetString();
  m_ofn.lpstrDefExt = m_defaultExt.GetString();
}

void CPxFileDlg::SetDir(CString& dir) {
  m_initialDir = dir;
  PointSettings();
}

void CPxFileDlg::SetFileName(CString path) {
  const CPxFileNameSplit split(path);
  m_initialDir = split.GetDir();
  // A file name without a dot leaves this empty; "bmp" does not come back.
  m_defaultExt = split.GetExt();
  PointSettings();
}

void CPxFileDlg::SetAllowMultiSelect() {
  if (m_open != 1) return;
  m_ofn.Flags |= OFN_ALLOWMULTISELECT;
  // m_ofn only borrows the buffer, so the member keeps it alive as long as the dialog object.
  m_multiSelectBuffer = std::make_unique<char[]>(FileBufferSize);
  m_multiSelectBuffer[0] = '\0';
  m_ofn.lpstrFile = m_multiSelectBuffer.get();
  m_ofn.nMaxFile = FileBufferSize;
}
