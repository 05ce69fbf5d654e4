#pragma once
// The few settings and path services that the log writer, the recently-used
// list and password obscuring need, in one place, so that they all read the
// settings store the same way. Internal to Zavglobals.
#include "platform/CString.h"
#include "platform/WinTypes.h"

#include <string_view>

namespace zav::settings {

// INI lookup (external override INI first, then the main INI).
CString ReadText(std::u16string_view section, std::u16string_view key, std::u16string_view defaultValue);
LONG ReadLong(std::u16string_view section, std::u16string_view key, LONG defaultValue);
USHORT ReadUShort(std::u16string_view section, std::u16string_view key, USHORT defaultValue);

// A 32-bit number value of a registry-mode key; the default when the value is
// missing or of another type.
DWORD ReadRegistryDword(std::u16string_view keyPath, std::u16string_view name, DWORD defaultValue);

// The folder of the running program, with the file name appended when given.
CString AppPath(const char16_t* file);
// The path with every %NAME% variable expanded.
CString ExpandPathVariables(const CString& path);
// The path as the operating system's file functions take it (UTF-8).
std::string NativePath(const CString& path);

} // namespace zav::settings
