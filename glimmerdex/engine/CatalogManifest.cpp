#include "glimmerdex/engine/CatalogManifest.h"

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>

#include "glimmerdex/engine/CatalogFileRecord.h"
#include "glimmerdex/engine/LineEscape.h"
#include "glimmerdex/engine/SaveFolder.h"
#include "glimmerdex/engine/WriteEach.h"
#include "platform/base/Path.h"
#include "platform/files/File.h"
#include "platform/files/FileException.h"
#include "platform/files/FileSystem.h"

namespace {
const char kHeader[] = "Glimmerdex Catalog Files";
const char kVersion[] = "Version=1";
const char kEnd[] = "End=";
const char kFrom[] = "from=";
const char kStarted[] = "started=";
const char kCatalog[] = "catalog=";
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
    // A leading, trailing or doubled '/' shows up as an empty segment, so "/a", "a/" and "a//b"
    // are all refused here.
    if (segment.empty() || segment == "." || segment == "..") return false;
    if (end == std::string::npos) return true;
    start = end + 1;
  }
}

// The fields of a line after its kind and path: empty, or from a tab on.
std::string FieldsOf(const std::string& line) {
  const size_t kindEnd = line.find('\t');
  // The result keeps its leading tab, so SetRecord can cut exactly this many characters off the
  // end of the line.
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

// The value of the field of name in the rest of a line; false when there
// is none.
bool FieldValue(const std::string& rest, const char* name, std::string& value) {
  const std::string head = std::string("\t") + name;
  const size_t at = rest.find(head);
  if (at == std::string::npos) return false;
  const size_t start = at + head.size();
  const size_t end = rest.find('\t', start);
  value = rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
  return true;
}

std::string KindOf(const std::string& line) { return line.substr(0, line.find('\t')); }

// The line up to the end of its path.
std::string HeadOf(const std::string& line) { return line.substr(0, line.size() - FieldsOf(line).size()); }

// The line without its field of name.
std::string WithoutField(const std::string& line, const char* name) {
  const size_t at = line.find(std::string("\t") + name);
  if (at == std::string::npos) return line;
  const size_t end = line.find('\t', at + 1);
  return line.substr(0, at) + (end == std::string::npos ? std::string() : line.substr(end));
}

// The start time on a line; false when it has none (found false) or a
// damaged one.
bool StartOf(const std::string& rest, long long& seconds, long& nanoseconds, bool& found) {
  std::string value;
  found = FieldValue(rest, kStarted, value);
  return found && ReadRecordTime(value, seconds, nanoseconds);
}

bool IsLater(const CFileStamp& stamp, long long seconds, long nanoseconds) {
  return stamp.ctimeSeconds > seconds || (stamp.ctimeSeconds == seconds && stamp.ctimeNanoseconds > nanoseconds);
}

enum class Claim { kNone, kByTarget, kByStart };

// A copy's source as its from field names it: "device,inode,path".
struct CopySource {
  ULONGLONG device = 0;
  ULONGLONG inode = 0;
  CString path;
};

std::string FromField(const CString& source) {
  ULONGLONG device = 0;
  ULONGLONG inode = 0;
  if (!GetFileIdentity(source, device, inode)) return std::string();
  return std::string("\t") + kFrom + std::to_string(device) + "," + std::to_string(inode) + "," + EncodedPath(source);
}

bool Digits(const std::string& text, ULONGLONG& value) {
  if (text.empty() || text.size() > 20 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  value = std::strtoull(text.c_str(), nullptr, 10);
  return true;
}

// The from field of the rest of a line; false when there is none (found
// false) or a damaged one.
bool SourceOf(const std::string& rest, CopySource& source, bool& found) {
  std::string value;
  found = FieldValue(rest, kFrom, value);
  if (!found) return false;
  const size_t first = value.find(',');
  const size_t second = first == std::string::npos ? std::string::npos : value.find(',', first + 1);
  if (second == std::string::npos || second + 1 == value.size()) return false;
  source.path = CString(DecodedPath(value.substr(second + 1)));
  return Digits(value.substr(0, first), source.device) && Digits(value.substr(first + 1, second - first - 1), source.inode);
}

// True when the source is still there as the same file.
bool SourceIsThere(const CopySource& source) {
  ULONGLONG device = 0;
  ULONGLONG inode = 0;
  return GetFileIdentity(source.path, device, inode) && device == source.device && inode == source.inode;
}

// Whether the line claims the file at file (the rule in the header); an
// earlier version's copy line, without its source's path, only for a run
// that copies the source its record names (source).
Claim ClaimOf(const std::string& line, const CString& file, const CString& source = CString()) {
  const std::string rest = FieldsOf(line);
  if (KindOf(line) == CCatalogManifest::kCopy) {
    CopySource from;
    bool found = false;
    if (SourceOf(rest, from, found)) {
      if (!SourceIsThere(from)) return Claim::kNone;
    } else {
      CatalogFileRecord record;
      ULONGLONG device = 0;
      ULONGLONG inode = 0;
      if (found || source.IsEmpty() || !ReadRecordFields(rest, record, found) ||
          !GetFileIdentity(source, device, inode) || device != record.source.device ||
          inode != record.source.inode) {
        return Claim::kNone;
      }
    }
  }
  CFileStamp target;
  bool found = false;
  if (ReadTargetField(rest, target, found) && FileIsAsWritten(target, file)) return Claim::kByTarget;
  long long seconds = 0;
  long nanoseconds = 0;
  CFileStamp now;
  if (StartOf(rest, seconds, nanoseconds, found) && GetFileStamp(file, now) && IsLater(now, seconds, nanoseconds)) {
    return Claim::kByStart;
  }
  return Claim::kNone;
}

// A file's ctime comes from the system's coarse clock (a tick of a few
// milliseconds), or from a finer one that never reads below it: once the
// coarse clock is past the start time, every file made from then on has a
// ctime later than the start, as the start-time claim asks.
void WaitForFileTimesPast(const timespec& start) {
  for (int tick = 0; tick < 100; ++tick) {
    timespec coarse{};
    if (::clock_gettime(CLOCK_REALTIME_COARSE, &coarse) != 0) return;
    if (coarse.tv_sec > start.tv_sec || (coarse.tv_sec == start.tv_sec && coarse.tv_nsec > start.tv_nsec)) return;
    const timespec pause{0, 1000000};
    ::nanosleep(&pause, nullptr);
  }
}
}  // namespace

const char CCatalogManifest::kFileName[] = "glimmerdex-catalog.txt";
const char CCatalogManifest::kThumbnail[] = "thumbnail";
const char CCatalogManifest::kCopy[] = "copy";
const char CCatalogManifest::kPage[] = "page";
const char CCatalogManifest::kStylesheet[] = "stylesheet";
const char CCatalogManifest::kViewer[] = "viewer";
const char CCatalogManifest::kView[] = "view";
const char CCatalogManifest::kPicture[] = "picture";
const char CCatalogManifest::kStyleFile[] = "style";
const char CCatalogManifest::kData[] = "data";

CCatalogManifest::CCatalogManifest(const CString& saveFolder) : CCatalogManifest(saveFolder, CString(kFileName)) {}

CCatalogManifest::CCatalogManifest(const CString& saveFolder, const CString& fileName)
    : m_folder(WithSeparator(saveFolder)), m_fileName(fileName) {
  m_earlier = ReadLines(saveFolder, &m_earlierWhole, fileName);
  // No manifest at all is a whole one of no lines, once another's lines
  // are added.
  m_noEarlier = !PathExists(m_folder + fileName);
  for (size_t at = 0; at < m_earlier.size(); ++at) m_earlierAt.emplace(m_earlier[at].path.Str(), at);
  timespec start{};
  ::clock_gettime(CLOCK_REALTIME, &start);
  m_startSeconds = start.tv_sec;
  m_startNanoseconds = start.tv_nsec;
  WaitForFileTimesPast(start);
}

CString CCatalogManifest::Relative(const CString& path) const {
  // The separator at the end of m_folder matters: without it "/a/bc" would pass as a path inside
  // "/a/b".
  if (path.Find(m_folder) == 0) return path.Mid(m_folder.GetLength());
  // A path already taken from the save folder is not absolute.
  if (path.IsEmpty() || path[0] == kPathSeparator) return CString();
  return path;
}

void CCatalogManifest::Add(const char* kind, const CString& path, const CString& source) {
  const CString relative = Relative(path);
  if (!IsPlainPath(relative.Str()) || relative == kFileName || relative == m_fileName) return;
  if (!m_lineAt.emplace(relative.Str(), m_lines.size()).second) return;
  Line line{relative, std::string(kind) + "\t" + EncodedPath(relative), std::string(), false, false};
  if (!source.IsEmpty()) {
    // By its full path: the claim holds whatever the working folder.
    const CString current = source[0] == kPathSeparator ? CString() : CurrentFolder();
    line.from = FromField(current.IsEmpty() ? source : current + kPathSeparator + source);
  }
  line.text += line.from;
  m_lines.push_back(std::move(line));
}

void CCatalogManifest::Remove(const CString& path) {
  // Its line, if any, stays where it is: Text leaves out every removed path.
  m_removed.push_back(Relative(path));
}

void CCatalogManifest::SetRecord(const CString& path, const CatalogFileRecord& record) {
  const auto at = m_lineAt.find(Relative(path).Str());
  if (at == m_lineAt.end()) return;
  Line& line = m_lines[at->second];
  line.text = HeadOf(line.text) + line.from + RecordFields(record);
  line.recorded = true;
}

bool CCatalogManifest::EarlierRecord(const char* kind, const CString& path, CatalogFileRecord& record) const {
  if (!m_earlierWhole) return false;
  const Line* line = EarlierLineOf(Relative(path));
  const std::string head = std::string(kind) + "\t";
  if (!line || line->text.compare(0, head.size(), head) != 0) return false;
  bool found = false;
  return ReadRecordFields(FieldsOf(line->text), record, found);
}

bool CCatalogManifest::EarlierClaims(const CString& path, const CString& source) const {
  const Line* line = EarlierLineOf(Relative(path));
  return line && ClaimOf(line->text, m_folder + line->path, source) != Claim::kNone;
}

bool CCatalogManifest::EarlierClaimsForThisCatalog(const CString& path) const {
  const Line* line = EarlierLineOf(Relative(path));
  std::string name;
  return line && !m_pageField.empty() && FieldValue(FieldsOf(line->text), kCatalog, name) &&
         name == m_pageField.substr(sizeof(kCatalog)) && ClaimOf(line->text, m_folder + line->path) != Claim::kNone;
}

const CCatalogManifest::Line* CCatalogManifest::EarlierLineOf(const CString& relative) const {
  const auto at = m_earlierAt.find(relative.Str());
  return at == m_earlierAt.end() ? nullptr : &m_earlier[at->second];
}

std::string CCatalogManifest::KeptText(const Line& line) const {
  const CString file = m_folder + line.path;
  const Claim claim = ClaimOf(line.text, file);
  if (claim == Claim::kNone) return std::string();
  // The run that noted the start is over: from now on only the target
  // claims the file.
  if (claim == Claim::kByTarget) return WithoutField(line.text, kStarted);
  CFileStamp now;
  if (!GetFileStamp(file, now)) return std::string();
  std::string from;
  const std::string fromField =
      FieldValue(FieldsOf(line.text), kFrom, from) ? std::string("\t") + kFrom + from : std::string();
  std::string pageName;
  const std::string pageField =
      FieldValue(FieldsOf(line.text), kCatalog, pageName) ? std::string("\t") + kCatalog + pageName : std::string();
  return HeadOf(line.text) + fromField + TargetField(now) + pageField;
}

void CCatalogManifest::SetPageName(const CString& pageName) {
  m_pageField = std::string("\t") + kCatalog + EncodedPath(pageName);
}

std::vector<CString> CCatalogManifest::StaleFiles() const {
  std::vector<CString> stale;
  if (m_pageField.empty() || !m_earlierWhole) return stale;
  std::set<std::string> skipped;  // written by this run, forgotten, or listed already
  for (const CString& path : m_removed) skipped.insert(path.Str());
  const std::string pageName = m_pageField.substr(sizeof(kCatalog));
  for (const Line& line : m_earlier) {
    const std::string kind = KindOf(line.text);
    if (kind != kThumbnail && kind != kCopy && kind != kViewer && kind != kView && kind != kPage && kind != kData) {
      continue;
    }
    std::string name;
    if (!FieldValue(FieldsOf(line.text), kCatalog, name) || name != pageName) continue;
    if (m_lineAt.count(line.path.Str()) != 0 || !skipped.insert(line.path.Str()).second) continue;
    // Only a file as its line's target or record says, never one claimed
    // by a run's start time alone.
    const CString file = m_folder + line.path;
    if (ClaimOf(line.text, file) == Claim::kByTarget) stale.push_back(file);
  }
  return stale;
}

std::vector<CString> CCatalogManifest::RemoveStale() {
  std::vector<CString> deleted;
  for (const CString& file : StaleFiles()) {
    if (DeleteFileAt(file) != 0) continue;
    m_removed.push_back(Relative(file));
    deleted.push_back(file);
  }
  return deleted;
}

std::string CCatalogManifest::RunLineText(const Line& line, bool beforeFiles, const std::string& started) const {
  if (line.recorded) return line.text + m_pageField;
  const Line* earlier = EarlierLineOf(line.path);
  if (beforeFiles) {
    // The file the run is about to write, claimed by the start time, and
    // until then as the earlier run left it.
    const std::string kept = earlier ? KeptText(*earlier) : std::string();
    CFileStamp target;
    bool found = false;
    const std::string earlierTarget =
        ReadTargetField(FieldsOf(kept), target, found) ? TargetField(target) : std::string();
    return line.text + earlierTarget + started + m_pageField;
  }
  CFileStamp now;
  if (GetFileStamp(m_folder + line.path, now) &&
      (!line.beforeFiles || IsLater(now, m_startSeconds, m_startNanoseconds))) {
    return line.text + TargetField(now) + m_pageField;  // written by this run
  }
  const std::string kept = earlier ? KeptText(*earlier) : std::string();
  return kept.empty() ? std::string() : WithoutField(kept, kCatalog) + m_pageField;
}

std::string CCatalogManifest::Text(bool beforeFiles) const {
  std::string text = std::string(kHeader) + kEol + kVersion + kEol;
  // The set views the paths of the manifest's own lines, which outlive it.
  std::unordered_set<std::string_view> written;
  written.reserve(m_removed.size() + m_lines.size() + m_earlier.size());
  for (const CString& path : m_removed) written.insert(path.Str());
  size_t count = 0;
  auto put = [&](const CString& path, const std::string& line) {
    if (line.empty()) return;
    text += line;
    text += kEol;
    written.insert(path.Str());
    ++count;
  };
  // Each line's text asks the file system about its file: the texts are
  // settled on the jobs, then put in order.
  const std::string started = std::string("\t") + kStarted + RecordTime(m_startSeconds, m_startNanoseconds);
  std::vector<std::string> runLines(m_lines.size());
  WriteEach(static_cast<int>(m_lines.size()), jobs, [&](int i) {
    const Line& line = m_lines[static_cast<size_t>(i)];
    if (written.count(line.path.Str()) == 0) runLines[static_cast<size_t>(i)] = RunLineText(line, beforeFiles, started);
  });
  // The text of a large catalog runs to tens of megabytes: it is sized
  // once rather than grown and copied.
  size_t size = text.size();
  for (const std::string& line : runLines) size += line.size() + sizeof(kEol);
  for (const Line& line : m_earlier) size += line.text.size() + sizeof(kEol);
  text.reserve(size + m_pageField.size() * m_earlier.size() + 64);
  for (size_t i = 0; i < m_lines.size(); ++i) {
    if (written.count(m_lines[i].path.Str()) == 0) put(m_lines[i].path, runLines[i]);
  }
  std::vector<size_t> left;
  for (size_t i = 0; i < m_earlier.size(); ++i) {
    if (written.count(m_earlier[i].path.Str()) == 0) left.push_back(i);
  }
  std::vector<std::string> keptLines(left.size());
  WriteEach(static_cast<int>(left.size()), jobs,
            [&](int i) { keptLines[static_cast<size_t>(i)] = KeptText(m_earlier[left[static_cast<size_t>(i)]]); });
  for (size_t i = 0; i < left.size(); ++i) {
    const Line& line = m_earlier[left[i]];
    // An earlier line of a path met twice is put once.
    if (written.count(line.path.Str()) == 0) put(line.path, keptLines[i]);
  }
  text += kEnd;
  text += std::to_string(count);
  text += kEol;
  return text;
}

void CCatalogManifest::WriteBeforeFiles() {
  for (Line& line : m_lines) line.beforeFiles = true;
  WriteText(Text(true));
}

void CCatalogManifest::Write() const { WriteText(Text()); }

void CCatalogManifest::WriteText(const std::string& text) const {
  const CString path = m_folder + m_fileName;
  try {
    ReplaceFileContents(path, text.data(), text.size());
  } catch (const CFileException&) {
    throw path + kCannotCreate;
  }
}

std::vector<CString> CCatalogManifest::ListedPaths(const CString& folder) {
  std::vector<CString> paths;
  const CString base = WithSeparator(folder);
  for (const Line& line : ReadLines(folder)) {
    if (ClaimOf(line.text, base + line.path) != Claim::kNone) paths.push_back(line.path);
  }
  return paths;
}

CString CCatalogManifest::ShardFileName(int shard, int shards) {
  return CString("glimmerdex-catalog.shard-") + std::to_string(shard).c_str() + "-of-" + std::to_string(shards).c_str() +
         ".txt";
}

std::vector<CCatalogManifest::ShardFile> CCatalogManifest::ShardFiles(const CString& folder) {
  std::vector<ShardFile> files;
  std::vector<CFolderEntry> entries;
  try {
    entries = ListFolder(folder);
  } catch (const CFileException&) {
    return files;
  }
  for (const CFolderEntry& entry : entries) {
    int shard = -1;
    int shards = 0;
    char end = 0;
    if (entry.isDirectory ||
        std::sscanf(entry.name.Str().c_str(), "glimmerdex-catalog.shard-%d-of-%d.tx%c", &shard, &shards, &end) != 3 ||
        end != 't' || entry.name != ShardFileName(shard, shards)) {
      continue;
    }
    files.push_back(ShardFile{entry.name, shard, shards});
  }
  std::sort(files.begin(), files.end(), [](const ShardFile& a, const ShardFile& b) { return a.shard < b.shard; });
  return files;
}

std::vector<std::string> CCatalogManifest::RecordedPaths(const CString& folder, const CString& fileName,
                                                         const char* kind) {
  bool whole = false;
  std::vector<std::string> paths;
  const std::vector<Line> lines = ReadLines(folder, &whole, fileName);
  if (!whole) return paths;
  for (const Line& line : lines) {
    CatalogFileRecord record;
    bool found = false;
    if (KindOf(line.text) == kind && ReadRecordFields(FieldsOf(line.text), record, found)) {
      paths.push_back(line.path.Str());
    }
  }
  return paths;
}

bool CCatalogManifest::AddEarlierLines(const CString& fileName) {
  bool whole = false;
  std::vector<Line> lines = ReadLines(m_folder, &whole, fileName);
  if (!whole) return false;
  if (m_noEarlier) m_earlierWhole = true;
  for (Line& line : lines) {
    m_earlierAt.emplace(line.path.Str(), m_earlier.size());
    m_earlier.push_back(std::move(line));
  }
  return true;
}

std::vector<CCatalogManifest::Line> CCatalogManifest::ReadLines(const CString& folder, bool* whole,
                                                                const CString& fileName) {
  std::vector<Line> lines;
  const std::string text = ReadWhole(WithSeparator(folder) + fileName);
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
    const std::string rest = FieldsOf(line);
    CatalogFileRecord record;
    CFileStamp target;
    long long seconds = 0;
    long nanoseconds = 0;
    bool found = false;
    if (!ReadRecordFields(rest, record, found) && found) damaged = true;
    if (!ReadTargetField(rest, target, found) && found) damaged = true;
    if (!StartOf(rest, seconds, nanoseconds, found) && found) damaged = true;
    CopySource source;
    if (!SourceOf(rest, source, found) && found) damaged = true;
    lines.push_back(Line{CString(path), line, std::string(), false, false});
  }
  if (whole) *whole = ended && !damaged;
  return lines;
}
