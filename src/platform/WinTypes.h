#pragma once
// The fixed-width integer names the system's interfaces are written in.
// Widths follow the original 32-bit ABI: LONG and DWORD are 32 bits even on LP64.
#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = std::uint32_t;
using ULONG = std::uint32_t;
using LONG = std::int32_t;
using INT = std::int32_t;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using DWORD_PTR = std::uintptr_t;
using BOOL = std::int32_t;
using WCHAR = char16_t;
using HINSTANCE = void*; // a loaded module (the handle dlopen returns)
using LPCWSTR = const char16_t*;
using LPWSTR = char16_t*;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#define ZAV_EXPORT __attribute__((visibility("default")))
