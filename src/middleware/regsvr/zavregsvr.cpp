// Registers (or with -u unregisters) the classes of a component library in
// the current user's registry, as the build does after linking zavnet.
#include "platform/com/ComTypes.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

int main(int argc, char** argv) {
  bool unregister = argc == 3 && std::strcmp(argv[1], "-u") == 0;
  if (argc != 2 && !unregister) {
    std::fprintf(stderr, "usage: %s [-u] <library>\n", argv[0]);
    return 2;
  }
  const char* library = argv[argc - 1];
  // dlopen looks up a name without a slash in the library search path; the absolute path makes a
  // bare file name mean the one in the current directory. realpath allocates the result with
  // malloc, hence free.
  std::unique_ptr<char, decltype(&std::free)> path(realpath(library, nullptr), &std::free);
  if (!path) {
    std::fprintf(stderr, "%s: cannot find %s\n", argv[0], library);
    return 1;
  }
  // RTLD_NOW makes unresolved symbols fail here, with a dlerror text, instead of in the middle of
  // registration.
  void* handle = dlopen(path.get(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    std::fprintf(stderr, "%s: %s\n", argv[0], dlerror());
    return 1;
  }
  const char* entryName = unregister ? "DllUnregisterServer" : "DllRegisterServer";
  auto entry = reinterpret_cast<HRESULT (*)()>(dlsym(handle, entryName));
  if (!entry) {
    std::fprintf(stderr, "%s: %s has no %s\n", argv[0], path.get(), entryName);
    dlclose(handle);
    return 1;
  }
  HRESULT hr = entry();
  dlclose(handle);
  // Success codes other than S_OK also end with exit code 0.
  if (FAILED(hr)) {
    std::fprintf(stderr, "%s: %s failed with 0x%08X\n", argv[0], entryName, static_cast<unsigned>(hr));
    return 1;
  }
  return 0;
}
