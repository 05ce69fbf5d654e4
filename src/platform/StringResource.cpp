/*
 * Keeps one process-wide loader behind a mutex and hands each string lookup to it; apart from
 * that, it decodes backslash escapes.
 */
#include "platform/StringResource.h"

#include <mutex>

namespace zav {
namespace {

std::mutex& LoaderLock() {
  static std::mutex lock;
  return lock;
}

StringResourceLoader& Loader() {
  static StringResourceLoader loader;
  return loader;
}

} // namespace

void SetStringResourceLoader(StringResourceLoader loader) {
  std::lock_guard lock(LoaderLock());
  Loader() = std::move(loader);
}

std::optional<CString> LoadStringResource(UINT id) {
  // The loader is copied under the lock and called after its release, so it may look up another
  // string itself without deadlock.
  StringResourceLoader loader;
  {
    std::lock_guard lock(LoaderLock());
    loader = Loader();
  }
  return loader ? loader(id) : std::nullopt;
}

std::string UnescapeTableText(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept.
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    char next = text[++i];
    out += next == 't' ? '\t' : next == 'n' ? '\n' : next;
  }
  return out;
}

} // namespace zav
