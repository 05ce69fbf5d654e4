#pragma once
// Environment variables under their Windows names, which match without regard
// to case (an exact match wins). A variable that is set is taken as it is; the Windows folder variables that do not exist here give
// their XDG or home-folder equivalents:
//   APPDATA -> config home, LOCALAPPDATA -> data home, USERPROFILE and
//   HOMEPATH -> home, TEMP and TMP -> temporary directory,
//   USERNAME -> login name, COMPUTERNAME -> host name.
#include "platform/WinTypes.h"

#include <optional>
#include <string>
#include <string_view>

namespace zav {

// The variable itself, then its equivalent.
std::optional<std::u16string> GetEnvironmentValue(std::u16string_view name);
// Only the variable as set in the process environment.
std::optional<std::u16string> GetProcessVariable(std::u16string_view name);
// Only the equivalent of a Windows variable (nothing for other names).
std::optional<std::u16string> GetWindowsVariableEquivalent(std::u16string_view name);

// Whether the equivalent of name (GetWindowsVariableEquivalent) follows from
// the process environment alone, and so stays while the environment does: not
// for the host's name, nor for a home folder or login name that comes from the
// password database because the environment names none.
bool EquivalentFollowsEnvironment(std::u16string_view name);

// True when the process environment is what snapshot holds (all of it, names
// and values); otherwise snapshot takes the environment as it is now.
bool EnvironmentUnchangedSince(std::string& snapshot);

} // namespace zav

// Replaces each %NAME% whose variable exists (see above); other text stays.
// Returns the characters needed including the terminator (more than size
// when the buffer is too small, in which case it holds nothing useful), or 0
// on failure.
DWORD ExpandEnvironmentStringsW(LPCWSTR source, LPWSTR destination, DWORD size);
