#include "platform/SettingsCheckScope.h"

#include <algorithm>
#include <atomic>
#include <unordered_map>
#include <vector>

namespace zav {
namespace {

// A handful of settings files at most: a vector beats a set.
thread_local int t_depth = 0;
thread_local std::vector<std::string> t_checked;
thread_local unsigned long t_scopeId = 0;
thread_local unsigned long t_scopesOpened = 0;

std::atomic<unsigned long> g_writes{0};
// What this thread's scope read, and the count of writes when it began to.
thread_local std::unordered_map<std::u16string, std::optional<std::u16string>> t_recalled;
thread_local unsigned long t_recalledAt = 0;

void ForgetRecalled() {
  t_recalled.clear();
  t_recalledAt = g_writes.load(std::memory_order_acquire);
}

} // namespace

SettingsCheckScope::SettingsCheckScope() noexcept {
  if (t_depth++ == 0) t_scopeId = ++t_scopesOpened;
}

SettingsCheckScope::~SettingsCheckScope() {
  if (--t_depth == 0) {
    t_scopeId = 0;
    t_checked.clear();
    ForgetRecalled();
  }
}

unsigned long CurrentScopeId() noexcept { return t_scopeId; }

bool CheckedInScope(const std::string& path) noexcept {
  return t_depth > 0 && std::find(t_checked.begin(), t_checked.end(), path) != t_checked.end();
}

void MarkCheckedInScope(const std::string& path) {
  if (t_depth == 0 || CheckedInScope(path)) return;
  t_checked.push_back(path);
}

void ForgetCheckedInScope(const std::string& path) noexcept {
  std::erase(t_checked, path);
}

std::optional<std::optional<std::u16string>> RecalledInScope(const std::u16string& key) {
  if (t_depth == 0) return std::nullopt;
  if (t_recalledAt != g_writes.load(std::memory_order_acquire)) {
    ForgetRecalled();
    return std::nullopt;
  }
  const auto found = t_recalled.find(key);
  if (found == t_recalled.end()) return std::nullopt;
  return found->second;
}

unsigned long SettingsWrites() noexcept { return g_writes.load(std::memory_order_acquire); }

void RememberInScope(const std::u16string& key, const std::optional<std::u16string>& value,
                     unsigned long writesBeforeRead) {
  if (t_depth == 0) return;
  if (t_recalledAt != g_writes.load(std::memory_order_acquire)) ForgetRecalled();
  // A value read before the latest write may be older than that write.
  if (t_recalledAt != writesBeforeRead) return;
  // A scope that reads very many settings keeps only the first few thousand.
  if (t_recalled.size() < 4096) t_recalled.emplace(key, value);
}

void NoteSettingsWritten() noexcept { g_writes.fetch_add(1, std::memory_order_acq_rel); }

} // namespace zav
