#pragma once
// A shared library loaded when it is first needed rather than with the
// program: every library the program links is mapped and its symbols bound
// before main runs, and the transfer and picture libraries (with the dozens
// of libraries they need) would cost every start for features most sessions
// use late or never.
#include "platform/WinTypes.h"

#include <string>

namespace zav {

class ZAV_EXPORT CLoadedLibrary {
 public:
  // Loads the library by its run-time name (its SONAME); IsLoaded() tells.
  explicit CLoadedLibrary(const char* soname);
  ~CLoadedLibrary();
  CLoadedLibrary(const CLoadedLibrary&) = delete;
  CLoadedLibrary& operator=(const CLoadedLibrary&) = delete;

  // The path of fileName in the folder this library (the utility library) was
  // loaded from: the program's own modules are installed beside it.
  static std::string BesideUtilityLibrary(const char* fileName);

  bool IsLoaded() const { return m_handle != nullptr; }
  // Why it is not loaded (the loader's message); empty when it is.
  const std::string& Error() const { return m_error; }
  // A function of the library with the type of its declaration; null when missing.
  template <typename Function>
  Function* Get(const char* name) const {
    return reinterpret_cast<Function*>(Symbol(name));
  }
  // Sets `slot` to the library's function of that name; false when it is missing.
  template <typename Function>
  bool Bind(Function*& slot, const char* name) const {
    slot = Get<Function>(name);
    return slot != nullptr;
  }

 private:
  void* Symbol(const char* name) const;

  void* m_handle = nullptr;
  std::string m_error;
};

} // namespace zav
