// Numbered texts (the string resources of each library). A library registers
// its table once when it is loaded; CString::LoadString looks texts up here.
#pragma once

#include <cstddef>

#include "platform/base/Types.h"

struct StringTableEntry {
  UINT id;
  const char* text;
};

PX_DLL_EXPORT void AfxRegisterStringTable(const StringTableEntry* entries, size_t count);
// The text registered under id, or null.
PX_DLL_EXPORT const char* AfxFindString(UINT id);

// Registers a table at load time of the translation unit that holds it.
#define PX_REGISTER_STRING_TABLE(table)                                              \
  namespace {                                                                        \
  const bool table##_registered =                                                    \
      (AfxRegisterStringTable(table, sizeof(table) / sizeof(table[0])), true);       \
  }
