#pragma once
// One loaded instance of a plug-in library at a time, process-wide. Opening
// a library that is already open hands back the same instance with the same
// globals, so a new sign-in's plug-in would otherwise be read and started
// while the sign-in before still runs an export in it, and that export's
// end would shut the new one down. The use is held from before the library
// is opened until it is closed; the next loader waits for it off the
// window's thread, for a bounded time.
#include <QString>

#include <chrono>
#include <memory>

class CPluginLibraryUse {
 public:
  CPluginLibraryUse(const CPluginLibraryUse&) = delete;
  CPluginLibraryUse& operator=(const CPluginLibraryUse&) = delete;
  ~CPluginLibraryUse(); // frees the library for the next loader

  // The library's use once no other holds it, waiting at most wait; null
  // when the wait ran out.
  static std::unique_ptr<CPluginLibraryUse> Acquire(const QString& path, std::chrono::milliseconds wait);
  // How many loaders wait for the library now (the trace and the tests).
  static int Waiting(const QString& path);

 private:
  explicit CPluginLibraryUse(QString key) : m_key(std::move(key)) {}
  QString m_key;
};
