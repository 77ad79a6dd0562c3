/*
 * Keeps settings in a text file of [section] headings and key=value lines, placed by company and
 * application name under the user's configuration folder. Nothing is cached: a read parses the
 * whole file, and a write parses it, changes one entry and writes everything back through
 * CReplaceFile. File exceptions caught here turn into the caller's default or FALSE.
 */
#include "platform/ui/Profile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "platform/files/FileException.h"
#include "platform/files/NativeName.h"
#include "platform/files/ReplaceFile.h"
#include "platform/ui/MessageBox.h"

namespace {
CString& ProfileCompany() {
  static CString company("Tessaly Soft");
  return company;
}

using Sections = std::map<std::string, std::map<std::string, std::string>>;

// Takes only absolute paths from the environment; an empty result means there is no place for
// settings, and GetPath passes that on as an empty path.
std::string ConfigHome() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.config";
  return std::string();
}

// A file that can't be opened reads as no sections, so the first write starts from an empty map.
// Entries above the first heading land in the section named "".
Sections ReadSections(const std::string& nativePath) {
  Sections sections;
  std::FILE* file = std::fopen(nativePath.c_str(), "rb");
  if (!file) return sections;
  std::string section;
  char line[4096];
  while (std::fgets(line, sizeof line, file)) {
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    // This test comes before the split at '=', so a line such as [a=b] is a heading; WriteString
    // therefore refuses '[' in keys.
    if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
      section = text.substr(1, text.size() - 2);
      continue;
    }
    // The first '=' splits the line, so a=b=c gives key a the value b=c.
    const size_t equals = text.find('=');
    if (equals == std::string::npos) continue;
    sections[section][text.substr(0, equals)] = text.substr(equals + 1);
  }
  std::fclose(file);
  return sections;
}

bool WriteSections(const CString& path, const Sections& sections) {
  try {
    CReplaceFile replace(path);
    std::FILE* file = replace.OpenStream();
    if (!file) return false;
    bool ok = true;
    for (const auto& [name, entries] : sections) {
      ok = ok && std::fprintf(file, "[%s]\n", name.c_str()) >= 0;
      for (const auto& [key, value] : entries) ok = ok && std::fprintf(file, "%s=%s\n", key.c_str(), value.c_str()) >= 0;
    }
    // fclose stands first so that the stream is closed even after a failed write; its own result
    // matters because buffered text may only reach the file here.
    ok = std::fclose(file) == 0 && ok;
    if (!ok) return false;
    replace.Commit();
    return true;
  } catch (const CFileException&) {
    return false;
  }
}

bool MakeFolder(const std::string& nativePath) {
  if (::mkdir(nativePath.c_str(), 0700) == 0) return true;
  struct stat st {};
  // Something of that name may exist without being a folder, hence the stat. errno is tested first
  // because stat can change it.
  return errno == EEXIST && ::stat(nativePath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Creates every missing folder of an absolute path.
bool MakeFolders(const std::string& nativePath) {
  // Starting at 1 skips the root's slash: /a/b makes /a in the loop and /a/b after it.
  for (size_t slash = nativePath.find('/', 1); slash != std::string::npos; slash = nativePath.find('/', slash + 1)) {
    if (!MakeFolder(nativePath.substr(0, slash))) return false;
  }
  return MakeFolder(nativePath);
}

}  // namespace

CProfile::CProfile(const CString& company, const CString& application)
    : m_company(company), m_application(application.IsEmpty() ? CString("Application") : application) {}

CString CProfile::GetPath() const {
  const std::string home = ConfigHome();
  if (home.empty()) return CString();
  try {
    return FromNativeName(home) + "/" + m_company + "/" + m_application + ".conf";
  } catch (const CFileException&) {
    return CString();
  }
}

UINT CProfile::GetInt(const char* section, const char* entry, int defaultValue) const {
  // The empty default makes a missing entry and an empty one look alike, and both give
  // defaultValue.
  const CString text = GetString(section, entry, "");
  if (text.IsEmpty()) return static_cast<UINT>(defaultValue);
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  // The whole text must be a number that fits an int: 12x is refused at the x. The explicit range
  // matters where long is wider than int.
  if (errno != 0 || end == text.GetString() || *end != '\0' || value < -2147483647L - 1 || value > 2147483647L) {
    return static_cast<UINT>(defaultValue);
  }
  // A negative value wraps, so a stored -1 returns as 4294967295 and the caller gets -1 back by
  // casting to int.
  return static_cast<UINT>(static_cast<int>(value));
}

BOOL CProfile::WriteInt(const char* section, const char* entry, int value) {
  CString text;
  text.Format("%d", value);
  return WriteString(section, entry, text);
}

CString CProfile::GetString(const char* section, const char* entry, const char* defaultValue) const {
  const CString path = GetPath();
  if (path.IsEmpty()) return CString(defaultValue);
  try {
    const Sections sections = ReadSections(ToNativeName(path));
    auto s = sections.find(section ? section : "");
    if (s == sections.end()) return CString(defaultValue);
    auto e = s->second.find(entry ? entry : "");
    return e == s->second.end() ? CString(defaultValue) : CString(e->second);
  } catch (const CFileException&) {
    return CString(defaultValue);
  }
}

BOOL CProfile::WriteString(const char* section, const char* entry, const char* value) {
  const CString path = GetPath();
  if (path.IsEmpty() || !section || !entry) return FALSE;
  const std::string key(entry);
  // A null value is stored as empty text; the entry stays in the file.
  const std::string text(value ? value : "");
  // A line break or '=' in a key, or a line break in a value, would change
  // what the file means when it is read back.
  if (key.find_first_of("=\r\n[") != std::string::npos || text.find_first_of("\r\n") != std::string::npos) {
    return FALSE;
  }
  try {
    if (!MakeFolders(ConfigHome() + "/" + ToNativeName(m_company))) return FALSE;
    // Read again just before the change, so that the other entries are written back with it.
    Sections sections = ReadSections(ToNativeName(path));
    sections[section][key] = text;
    return WriteSections(path, sections) ? TRUE : FALSE;
  } catch (const CFileException&) {
    return FALSE;
  }
}

// Built from the title and company of the moment; a profile obtained earlier keeps the names it
// was given.
CProfile AfxGetProfile() { return CProfile(ProfileCompany(), AfxGetAppTitle()); }

void AfxSetProfileCompany(const CString& company) { ProfileCompany() = company; }
