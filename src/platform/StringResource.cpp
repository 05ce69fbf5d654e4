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
  StringResourceLoader loader;
  {
    std::lock_guard lock(LoaderLock());
    loader = Loader();
  }
  return loader ? loader(id) : std::nullopt;
}

} // namespace zav
