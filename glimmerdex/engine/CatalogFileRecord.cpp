/*
 * Writes a record as tab-led text fields, parses such fields back, and checks a record against the
 * file on disk. RecordFields and ReadRecordFields must agree on the layout: the source carries
 * size, time, device and inode, the target only size and time. The parser hands over a record only
 * when all three fields were read, so RecordStillHolds can compare complete values.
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

std::string Time(const CFileStamp& stamp) {
  std::string nanoseconds = std::to_string(stamp.mtimeNanoseconds);
  // Pads to the nine digits ReadTime insists on: 5 nanoseconds become "000000005". The min keeps
  // the unsigned subtraction from wrapping.
  nanoseconds.insert(0, 9 - std::min<size_t>(9, nanoseconds.size()), '0');
  return std::to_string(stamp.mtimeSeconds) + "." + nanoseconds;
}

// A number of digits alone, with an optional minus where allowed.
bool Number(const std::string& text, bool isSigned, long long& value) {
  // The largest 64-bit unsigned value has 20 digits, so longer text cannot fit.
  if (text.empty() || text.size() > 20) return false;
  size_t at = isSigned && text[0] == '-' ? 1 : 0;
  if (at == text.size()) return false;
  for (size_t i = at; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  // The conversions report overflow through errno but do not clear it, so an old error would
  // otherwise refuse a good number.
  errno = 0;
  char* end = nullptr;
  if (isSigned) {
    value = std::strtoll(text.c_str(), &end, 10);
  } else {
    // Values above the signed maximum turn negative here; Unsigned casts them back to the same 64
    // bits.
    value = static_cast<long long>(std::strtoull(text.c_str(), &end, 10));
  }
  return errno == 0 && end == text.c_str() + text.size();
}

bool Unsigned(const std::string& text, ULONGLONG& value) {
  long long read = 0;
  if (!Number(text, false, read)) return false;
  value = static_cast<ULONGLONG>(read);
  return true;
}

// "seconds.nanoseconds", nine digits of nanoseconds.
bool ReadTime(const std::string& text, CFileStamp& stamp) {
  const size_t dot = text.find('.');
  if (dot == std::string::npos || text.size() - dot - 1 != 9) return false;
  long long seconds = 0;
  long long nanoseconds = 0;
  if (!Number(text.substr(0, dot), true, seconds) || !Number(text.substr(dot + 1), false, nanoseconds)) return false;
  stamp.mtimeSeconds = seconds;
  stamp.mtimeNanoseconds = static_cast<long>(nanoseconds);
  return true;
}

// Empty parts are kept, so the tab that starts the fields yields an empty first part, which
// ReadRecordFields passes over.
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
}  // namespace

std::string RecordFields(const CatalogFileRecord& r) {
  return std::string("\t") + kMade + r.made + "\t" + kSource + std::to_string(r.source.size) + "," + Time(r.source) +
         "," + std::to_string(r.source.device) + "," + std::to_string(r.source.inode) + "\t" + kTarget +
         std::to_string(r.target.size) + "," + Time(r.target);
}

bool ReadRecordFields(const std::string& rest, CatalogFileRecord& record, bool& found) {
  found = false;
  bool made = false;
  bool source = false;
  bool target = false;
  CatalogFileRecord read;
  for (const std::string& field : Split(rest, '\t')) {
    if (StartsWith(field, kMade)) {
      // sizeof counts the terminating zero of the name, hence the 1 taken off.
      read.made = field.substr(sizeof(kMade) - 1);
      made = !read.made.empty();
      found = true;
    } else if (StartsWith(field, kSource)) {
      const std::vector<std::string> parts = Split(field.substr(sizeof(kSource) - 1), ',');
      // A failure may leave read half filled, but it is a local and is not copied out then. If a
      // field occurs twice, the last one decides.
      source = parts.size() == 4 && Unsigned(parts[0], read.source.size) && ReadTime(parts[1], read.source) &&
               Unsigned(parts[2], read.source.device) && Unsigned(parts[3], read.source.inode);
      found = true;
    } else if (StartsWith(field, kTarget)) {
      const std::vector<std::string> parts = Split(field.substr(sizeof(kTarget) - 1), ',');
      target = parts.size() == 2 && Unsigned(parts[0], read.target.size) && ReadTime(parts[1], read.target);
      found = true;
    }
  }
  if (!made || !source || !target) return false;
  record = read;
  return true;
}

bool RecordStillHolds(const CatalogFileRecord& record, const std::string& made, const CFileStamp& source,
                      const CString& path) {
  if (record.made != made || !(record.source == source)) return false;
  CFileStamp now;
  if (!GetFileStamp(path, now)) return false;
  // Compared member by member because the record holds no device or inode for the target.
  return now.size == record.target.size && now.mtimeSeconds == record.target.mtimeSeconds &&
         now.mtimeNanoseconds == record.target.mtimeNanoseconds;
}
