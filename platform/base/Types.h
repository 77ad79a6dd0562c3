// Fixed-width integer names used throughout the libraries, with the sizes
// the file formats need (DWORD and LONG are 32 bits, as in the BMP layout).
#pragma once

#include <cstddef>
#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using UINT = unsigned int;
using BOOL = int;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using LPCTSTR = const char*;
using LPTSTR = char*;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Visibility of exported symbols; libraries built with hidden visibility
// mark their public classes with these.
#define PX_DLL_EXPORT __attribute__((visibility("default")))
