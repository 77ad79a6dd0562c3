/*
 * Turns what a catalog run notes of a file into tab-separated text fields and back, and tells
 * whether the file can be kept. The readers mirror the writers: they split a line at its tabs and
 * a field at its commas, and refuse a malformed number or time. A record that reads back whole is
 * then compared with the settings and source of the present run and with the file's present size
 * and modification time. Nothing is kept between calls.
 */
#include "glimmerdex/engine/CatalogFileRecord.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

namespace {
const char kMade[] = "made=";
const char kSource[] = "source=";
const char kTarget[] = "target=";

std::string Time(const CFileStamp& stamp) { return RecordTime(stamp.mtimeSeconds, stamp.mtimeNanoseconds); }

// A number of digits alone, with an optional minus where allowed.
bool Number(const std::string& text, bool isSigned, long long& value) {
  // Twenty characters are enough for both 64-bit extremes: 18446744073709551615, and
  // -9223372036854775808 with its minus.
  if (text.empty() || text.size() > 20) return false;
  size_t at = isSigned && text[0] == '-' ? 1 : 0;
  if (at == text.size()) return false;
  // Checked by hand because strtoll and strtoull also take leading spaces and a plus sign, and
  // strtoull even a minus.
  for (size_t i = at; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  // The conversions set errno on overflow but never clear it. 99999999999999999999 passes the
  // length test and is refused only through errno.
  errno = 0;
  char* end = nullptr;
  if (isSigned) {
    value = std::strtoll(text.c_str(), &end, 10);
  } else {
    value = static_cast<long long>(std::strtoull(text.c_str(), &end, 10));
  }
  return errno == 0 && end == text.c_str() + text.size();
}

bool Unsigned(const std::string& text, ULONGLONG& value) {
  long long read = 0;
  if (!Number(text, false, read)) return false;
  // A value above the signed range comes out of Number negative, and this cast restores it:
  // 18446744073709551615 passes through as -1.
  value = static_cast<ULONGLONG>(read);
  return true;
}

bool ReadTime(const std::string& text, CFileStamp& stamp) {
  return ReadRecordTime(text, stamp.mtimeSeconds, stamp.mtimeNanoseconds);
}

// "size,time" of a target.
bool ReadTarget(const std::string& text, CFileStamp& target);

// Keeps empty parts, so that callers can rely on the count: "5," gives "5" and "", and a text
// without the separator gives itself as the one part.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

bool StartsWith(const std::string& text, const char* head) { return text.rfind(head, 0) == 0; }

bool ReadTarget(const std::string& text, CFileStamp& target) {
  const std::vector<std::string> parts = Split(text, ',');
  return parts.size() == 2 && Unsigned(parts[0], target.size) && ReadTime(parts[1], target);
}

// size, time, device, inode and, from this version on, ctime. A source
// read without its ctime keeps -1 seconds there, which no file has now.
bool ReadSource(const std::string& text, CFileStamp& source) {
  const std::vector<std::string> parts = Split(text, ',');
  if (parts.size() != 4 && parts.size() != 5) return false;
  if (!Unsigned(parts[0], source.size) || !ReadTime(parts[1], source) || !Unsigned(parts[2], source.device) ||
      !Unsigned(parts[3], source.inode)) {
    return false;
  }
  if (parts.size() == 4) {
    source.ctimeSeconds = -1;
    source.ctimeNanoseconds = 0;
    return true;
  }
  return ReadRecordTime(parts[4], source.ctimeSeconds, source.ctimeNanoseconds);
}
}  // namespace

std::string RecordTime(long long seconds, long nanoseconds) {
  std::string digits = std::to_string(nanoseconds);
  // 5 nanoseconds are "5" and get eight zeros in front. The min keeps the unsigned subtraction
  // from wrapping around should there be more than nine digits.
  digits.insert(0, 9 - std::min<size_t>(9, digits.size()), '0');
  return std::to_string(seconds) + "." + digits;
}

// "seconds.nanoseconds", nine digits of nanoseconds.
bool ReadRecordTime(const std::string& text, long long& seconds, long& nanoseconds) {
  const size_t dot = text.find('.');
  // With exactly nine digits the fraction is the nanoseconds as it stands; "7.5" is refused rather
  // than read as 5 nanoseconds.
  if (dot == std::string::npos || text.size() - dot - 1 != 9) return false;
  long long wholeSeconds = 0;
  long long fraction = 0;
  if (!Number(text.substr(0, dot), true, wholeSeconds) || !Number(text.substr(dot + 1), false, fraction)) return false;
  seconds = wholeSeconds;
  nanoseconds = static_cast<long>(fraction);
  return true;
}

std::string TargetField(const CFileStamp& target) {
  return std::string("\t") + kTarget + std::to_string(target.size) + "," + Time(target);
}

// A leading tab only gives an empty first part, which is passed over. Of several target fields the
// last decides the result. After a false return the target may already hold a new size, since that
// is stored before the time is read.
bool ReadTargetField(const std::string& rest, CFileStamp& target, bool& found) {
  found = false;
  bool read = false;
  for (const std::string& field : Split(rest, '\t')) {
    if (!StartsWith(field, kTarget)) continue;
    found = true;
    read = ReadTarget(field.substr(sizeof(kTarget) - 1), target);
  }
  return read;
}

namespace {
// Compares only what a target field carries; device, inode and ctime are not written for a target.
bool IsAsWritten(const CFileStamp& target, const CFileStamp& now) {
  return now.size == target.size && now.mtimeSeconds == target.mtimeSeconds &&
         now.mtimeNanoseconds == target.mtimeNanoseconds;
}
}  // namespace

// A file whose stamp cannot be taken counts as changed.
bool FileIsAsWritten(const CFileStamp& target, const CString& path) {
  CFileStamp now;
  return GetFileStamp(path, now) && IsAsWritten(target, now);
}

// The source's parts must stay in the order ReadSource takes them. The made text goes in
// unescaped, so it must hold no tab, at which reading would cut it.
std::string RecordFields(const CatalogFileRecord& r) {
  return std::string("\t") + kMade + r.made + "\t" + kSource + std::to_string(r.source.size) + "," + Time(r.source) +
         "," + std::to_string(r.source.device) + "," + std::to_string(r.source.inode) + "," +
         RecordTime(r.source.ctimeSeconds, r.source.ctimeNanoseconds) + TargetField(r.target);
}

bool ReadRecordFields(const std::string& rest, CatalogFileRecord& record, bool& found) {
  found = false;
  bool made = false;
  bool source = false;
  bool target = false;
  // Filled apart from the caller's record, which changes only once all three fields have been
  // read.
  CatalogFileRecord read;
  for (const std::string& field : Split(rest, '\t')) {
    if (StartsWith(field, kMade)) {
      read.made = field.substr(sizeof(kMade) - 1);
      made = !read.made.empty();
      found = true;
    } else if (StartsWith(field, kSource)) {
      source = ReadSource(field.substr(sizeof(kSource) - 1), read.source);
      found = true;
    } else if (StartsWith(field, kTarget)) {
      // A target alone is no record: the other files of a catalog carry one.
      target = ReadTarget(field.substr(sizeof(kTarget) - 1), read.target);
    }
  }
  if (!made || !source || !target) return false;
  record = read;
  return true;
}

bool RecordStillHolds(const CatalogFileRecord& record, const std::string& made, const CFileStamp& source,
                      const CString& path) {
  // Settings and source are compared first, so the file itself is looked up only when both match.
  if (record.made != made || !(record.source == source)) return false;
  return FileIsAsWritten(record.target, path);
}

bool RecordHolds(const CatalogFileRecord& record, const std::string& made, const CFileStamp& source,
                 const CFileStamp& now) {
  return record.made == made && record.source == source && IsAsWritten(record.target, now);
}
