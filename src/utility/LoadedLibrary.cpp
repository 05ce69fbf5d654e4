#include "utility/LoadedLibrary.h"

#include <dlfcn.h>

namespace zav {

CLoadedLibrary::CLoadedLibrary(const char* soname) {
  // Its symbols stay its own: nothing loaded later binds to them by chance.
  m_handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!m_handle) {
    const char* error = ::dlerror();
    m_error = error ? error : soname;
  }
}

// Kept until the process ends: its functions may still be running on other
// threads when static objects go, and unloading saves nothing then.
CLoadedLibrary::~CLoadedLibrary() = default;

std::string CLoadedLibrary::BesideUtilityLibrary(const char* fileName) {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&CLoadedLibrary::BesideUtilityLibrary), &info) == 0 || !info.dli_fname)
    return fileName;
  std::string path = info.dli_fname;
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(fileName) : path.substr(0, slash + 1) + fileName;
}

void* CLoadedLibrary::Symbol(const char* name) const { return m_handle ? ::dlsym(m_handle, name) : nullptr; }

} // namespace zav
