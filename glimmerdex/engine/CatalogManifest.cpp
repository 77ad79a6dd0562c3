#include "glimmerdex/engine/CatalogManifest.h"

#include <set>

#include "glimmerdex/engine/CatalogFileRecord.h"
#include "glimmerdex/engine/LineEscape.h"
#include "glimmerdex/engine/SaveFolder.h"
#include "platform/base/Path.h"
#include "platform/files/File.h"
#include "platform/files/FileException.h"
#include "platform/files/FileSystem.h"
#include "platform/files/ReplaceFile.h"

namespace {
const char kHeader[] = "Glimmerdex Catalog Files";
const char kVersion[] = "Version=1";
const char kEnd[] = "End=";
const char kEol[] = "\r\n";
const char kCannotCreate[] = "ファイルを作成できませんでした。";
// A manifest larger than this is no catalog's; it is not read.
constexpr ULONGLONG kLargest = 64ull << 20;

std::string EncodedPath(const CString& path) { return LineEscape::Escaped(path.Str()); }

std::string DecodedPath(const std::string& field) { return LineEscape::Unescaped(field); }

// A path that stays inside the folder: no empty, "." or ".." folder, not
// absolute.
bool IsPlainPath(const std::string& path) {
  if (path.empty()) return false;
  size_t start = 0;
  for (;;) {
    const size_t end = path.find('/', start);
    const std::string segment = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (segment.empty() || segment == "." || segment == "..") return false;
    if (end == std::string::npos) return true;
    start = end + 1;
  }
}

// The fields of a line after its kind and path: empty, or from a tab on.
std::string FieldsOf(const std::string& line) {
  const size_t kindEnd = line.find('\t');
  const size_t pathEnd = kindEnd == std::string::npos ? std::string::npos : line.find('\t', kindEnd + 1);
  return pathEnd == std::string::npos ? std::string() : line.substr(pathEnd);
}

std::string ReadWhole(const CString& path) {
  CFile file;
  CFileException error;
  if (!file.Open(path, CFile::modeRead | CFile::typeBinary, &error)) return std::string();
  const ULONGLONG length = file.GetLength();
  if (length > kLargest) return std::string();
  std::string text(static_cast<size_t>(length), '\0');
  const UINT got = file.Read(text.data(), static_cast<UINT>(text.size()));
  text.resize(got);
  return text;
}
}  // namespace

const char CCatalogManifest::kFileName[] = "glimmerdex-catalog.txt";
const char CCatalogManifest::kThumbnail[] = "thumbnail";
const char CCatalogManifest::kCopy[] = "copy";
const char CCatalogManifest::kPage[] = "page";
const char CCatalogManifest::kStylesheet[] = "stylesheet";
const char CCatalogManifest::kViewer[] = "viewer";
const char CCatalogManifest::kPicture[] = "picture";
const char CCatalogManifest::kStyleFile[] = "style";

CCatalogManifest::CCatalogManifest(const CString& saveFolder)
    : m_folder(WithSeparator(saveFolder)) {
  m_earlier = ReadLines(saveFolder, &m_earlierWhole);
}

CString CCatalogManifest::Relative(const CString& path) const {
  if (path.Find(m_folder) == 0) return path.Mid(m_folder.GetLength());
  // A path already taken from the save folder is not absolute.
  if (path.IsEmpty() || path[0] == kPathSeparator) return CString();
  return path;
}

void CCatalogManifest::Add(const char* kind, const CString& path) {
  const CString relative = Relative(path);
  if (!IsPlainPath(relative.Str()) || relative == kFileName) return;
  for (const Line& line : m_lines) {
    if (line.path == relative) return;
  }
  m_lines.push_back(Line{relative, std::string(kind) + "\t" + EncodedPath(relative)});
}

void CCatalogManifest::Remove(const CString& path) {
  const CString relative = Relative(path);
  m_removed.push_back(relative);
  for (auto it = m_lines.begin(); it != m_lines.end(); ++it) {
    if (it->path == relative) {
      m_lines.erase(it);
      return;
    }
  }
}

void CCatalogManifest::SetRecord(const CString& path, const CatalogFileRecord& record) {
  const CString relative = Relative(path);
  for (Line& line : m_lines) {
    if (line.path != relative) continue;
    line.text = line.text.substr(0, line.text.size() - FieldsOf(line.text).size()) + RecordFields(record);
    return;
  }
}

bool CCatalogManifest::EarlierRecord(const char* kind, const CString& path, CatalogFileRecord& record) const {
  if (!m_earlierWhole) return false;
  const CString relative = Relative(path);
  const std::string head = std::string(kind) + "\t";
  for (const Line& line : m_earlier) {
    if (line.path != relative || line.text.compare(0, head.size(), head) != 0) continue;
    bool found = false;
    return ReadRecordFields(FieldsOf(line.text), record, found);
  }
  return false;
}

std::string CCatalogManifest::Text() const {
  std::string text = std::string(kHeader) + kEol + kVersion + kEol;
  std::set<std::string> written;
  for (const CString& path : m_removed) written.insert(path.Str());
  for (const Line& line : m_lines) {
    text += line.text + kEol;
    written.insert(line.path.Str());
  }
  size_t count = m_lines.size();
  for (const Line& line : m_earlier) {
    if (written.count(line.path.Str()) != 0 || !PathExists(m_folder + line.path)) continue;
    text += line.text + kEol;
    written.insert(line.path.Str());
    ++count;
  }
  return text + kEnd + std::to_string(count) + kEol;
}

void CCatalogManifest::Write() const {
  const CString path = m_folder + kFileName;
  const std::string text = Text();
  try {
    CReplaceFile replace(path);
    CFile out(replace.TempPath(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
    out.Write(text.data(), static_cast<UINT>(text.size()));
    out.Close();
    replace.Commit();
  } catch (const CFileException&) {
    throw path + kCannotCreate;
  }
}

std::vector<CString> CCatalogManifest::ListedPaths(const CString& folder) {
  std::vector<CString> paths;
  for (const Line& line : ReadLines(folder)) paths.push_back(line.path);
  return paths;
}

std::vector<CCatalogManifest::Line> CCatalogManifest::ReadLines(const CString& folder, bool* whole) {
  std::vector<Line> lines;
  const std::string text = ReadWhole(WithSeparator(folder) + kFileName);
  size_t at = 0;
  bool header = false;
  bool version = false;
  // Whole: every line a file's, each record readable, then the count.
  bool damaged = false;
  bool ended = false;
  if (whole) *whole = false;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!header) {
      if (line != kHeader) return {};  // another program's file of that name
      header = true;
      continue;
    }
    if (!version) {
      // Any version: its lines start with a kind and a path all the same.
      // Records are read only from this version's.
      if (line.compare(0, 8, "Version=") != 0) return {};
      if (line != kVersion) damaged = true;
      version = true;
      continue;
    }
    if (ended) damaged = true;  // nothing follows the count
    if (line.compare(0, sizeof(kEnd) - 1, kEnd) == 0) {
      ended = true;
      if (line.substr(sizeof(kEnd) - 1) != std::to_string(lines.size())) damaged = true;
      continue;
    }
    const size_t kindEnd = line.find('\t');
    if (kindEnd == std::string::npos || kindEnd == 0) {
      damaged = true;
      continue;
    }
    const size_t pathEnd = line.find('\t', kindEnd + 1);
    const std::string path =
        DecodedPath(line.substr(kindEnd + 1, pathEnd == std::string::npos ? std::string::npos : pathEnd - kindEnd - 1));
    if (!IsPlainPath(path)) {
      damaged = true;
      continue;
    }
    CatalogFileRecord record;
    bool found = false;
    if (!ReadRecordFields(FieldsOf(line), record, found) && found) damaged = true;
    lines.push_back(Line{CString(path), line});
  }
  if (whole) *whole = ended && !damaged;
  return lines;
}
