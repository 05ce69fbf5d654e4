#pragma once
// One call into a component is one operation: nobody edits a settings file
// by hand in the middle of it. While a scope is open on a thread, a settings
// file whose kept copy was checked against the disk once is not checked again
// on that thread; writes of this process update the kept copies in any case.
// Scopes nest; the outermost one's end forgets what was checked.
#include <string>

namespace zav {

class SettingsCheckScope {
 public:
  SettingsCheckScope() noexcept;
  ~SettingsCheckScope();
  SettingsCheckScope(const SettingsCheckScope&) = delete;
  SettingsCheckScope& operator=(const SettingsCheckScope&) = delete;
};

// True when a scope is open on this thread and path was checked in it.
bool CheckedInScope(const std::string& path) noexcept;

// Notes that path's kept copy matches the disk (outside a scope: nothing).
void MarkCheckedInScope(const std::string& path);

// Forgets path on this thread: its kept copy was dropped.
void ForgetCheckedInScope(const std::string& path) noexcept;

} // namespace zav
