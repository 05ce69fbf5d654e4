#include "platform/SettingsCheckScope.h"

#include <algorithm>
#include <vector>

namespace zav {
namespace {

// A handful of settings files at most: a vector beats a set.
thread_local int t_depth = 0;
thread_local std::vector<std::string> t_checked;

} // namespace

SettingsCheckScope::SettingsCheckScope() noexcept { ++t_depth; }

SettingsCheckScope::~SettingsCheckScope() {
  if (--t_depth == 0) t_checked.clear();
}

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

} // namespace zav
