#pragma once
// Telling the user something. The libraries never show UI themselves: the
// main program installs its message box here; until then (and in tools and
// tests) the text goes to standard error and questions get their safe answer.
#include "platform/WinTypes.h"

#include <functional>
#include <string_view>

constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONINFORMATION = 0x40;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

namespace zav {

// text, caption, MB_ flags -> the ID of the button chosen.
using UserNotifier = std::function<int(std::u16string_view text, std::u16string_view caption, UINT type)>;

// Process-wide, so visible to every module (one copy per process).
// Installs the notifier; an empty function restores the standard-error one.
ZAV_EXPORT void SetUserNotifier(UserNotifier notifier);
// Shows the text through the installed notifier. Thread-safe.
ZAV_EXPORT int NotifyUser(std::u16string_view text, std::u16string_view caption, UINT type = MB_OK);

} // namespace zav
