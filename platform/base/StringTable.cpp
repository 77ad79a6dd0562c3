/*
 * Keeps one mutex-guarded map from numbers to texts, filled by registration and read by lookup.
 */
#include "platform/base/StringTable.h"

#include <map>
#include <mutex>

namespace {
std::map<UINT, const char*>& Table() {
  // Built on first use, because tables register during static initialization, whose order across
  // translation units is not fixed.
  static std::map<UINT, const char*> table;
  return table;
}
std::mutex& TableMutex() {
  static std::mutex mutex;
  return mutex;
}
}  // namespace

void AfxRegisterStringTable(const StringTableEntry* entries, size_t count) {
  std::lock_guard<std::mutex> lock(TableMutex());
  // Only the pointer is stored, so the text must stay alive; a repeated id takes the later text.
  for (size_t i = 0; i < count; ++i) Table()[entries[i].id] = entries[i].text;
}

const char* AfxFindString(UINT id) {
  std::lock_guard<std::mutex> lock(TableMutex());
  auto it = Table().find(id);
  return it == Table().end() ? nullptr : it->second;
}
