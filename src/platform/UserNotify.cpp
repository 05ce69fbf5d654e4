/*
 * Passes each message to the installed notifier or, when none is set, to standard error.
 */
#include "platform/UserNotify.h"

#include "platform/Utf.h"

#include <cstdio>
#include <mutex>

namespace zav {
namespace {

std::mutex g_notifierMutex;
UserNotifier g_notifier; // empty: standard error

int NotifyOnStandardError(std::u16string_view text, std::u16string_view caption, UINT type) {
  std::string line = Utf16ToUtf8(caption) + ": " + Utf16ToUtf8(text) + "\n";
  std::fputs(line.c_str(), stderr);
  // Nobody can answer: the choice that changes nothing.
  switch (type & 0xF) {
    // The mask keeps the button set and drops the icon: MB_YESNO with MB_ICONQUESTION is 0x24,
    // which leaves 4 and answers IDNO.
    case MB_OKCANCEL:
    case MB_YESNOCANCEL: return IDCANCEL;
    case MB_YESNO: return IDNO;
    default: return IDOK;
  }
}

} // namespace

void SetUserNotifier(UserNotifier notifier) {
  std::lock_guard guard(g_notifierMutex);
  g_notifier = std::move(notifier);
}

int NotifyUser(std::u16string_view text, std::u16string_view caption, UINT type) {
  // Calling a copy outside the lock keeps a message box that stays open from blocking other
  // threads, and lets the notifier call NotifyUser itself.
  UserNotifier notifier;
  {
    std::lock_guard guard(g_notifierMutex);
    notifier = g_notifier;
  }
  return notifier ? notifier(text, caption, type) : NotifyOnStandardError(text, caption, type);
}

} // namespace zav
