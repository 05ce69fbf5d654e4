#pragma once
// One call into a component is one operation: nobody edits a settings file
// by hand in the middle of it. While a scope is open on a thread, a settings
// file whose kept copy was checked against the disk once is not checked again
// on that thread; writes of this process update the kept copies in any case.
// Scopes nest; the outermost one's end forgets what was checked.
#include <optional>
#include <string>

namespace zav {

class SettingsCheckScope {
 public:
  SettingsCheckScope() noexcept;
  ~SettingsCheckScope();
  SettingsCheckScope(const SettingsCheckScope&) = delete;
  SettingsCheckScope& operator=(const SettingsCheckScope&) = delete;
};

// Names the outermost scope open on this thread: 0 outside a scope, and a
// number no earlier scope of the thread had while one is open. A reader may
// keep what cannot change within one call (the folders the environment
// names) under it.
unsigned long CurrentScopeId() noexcept;

// True when a scope is open on this thread and path was checked in it.
bool CheckedInScope(const std::string& path) noexcept;

// Notes that path's kept copy matches the disk (outside a scope: nothing).
void MarkCheckedInScope(const std::string& path);

// Forgets path on this thread: its kept copy was dropped.
void ForgetCheckedInScope(const std::string& path) noexcept;

// Settings a scope has read once, remembered for the rest of it, under a key
// of the reader's choice that names the file, section and key: a read of a
// settings file is then a lookup. Any settings write in the process, and a
// change of which files are read, is to be noted (NoteSettingsWritten); it
// makes every thread forget what it remembered. Outside a scope nothing is
// remembered.
// The value remembered for key (which may be "missing"), or nothing.
std::optional<std::optional<std::u16string>> RecalledInScope(const std::u16string& key);
// The count of settings writes so far: taken before a read, handed to
// RememberInScope with its value, which is kept only when no write came between.
unsigned long SettingsWrites() noexcept;
void RememberInScope(const std::u16string& key, const std::optional<std::u16string>& value,
                     unsigned long writesBeforeRead);
void NoteSettingsWritten() noexcept;

} // namespace zav
