#pragma once
// Loads the export plug-in: one library, named by an absolute path inside
// the program's folder, and only when it is a regular file of the user (or
// of root) that no one else may write, in folders no one else may write
// (so no one else can swap it between the check and the load). Its version and every entry point
// are checked before anything of it runs beyond its loading. One instance
// of the library is open at a time: a loader waits for the one before to be
// closed (see PluginLibraryUse.h).
#include "Export/ExportPluginAbi.h"
#include "Export/PluginLibraryUse.h"

#include <QString>

#include <chrono>
#include <memory>
#include <utility>
#include <vector>

struct ExportPluginTarget {
  QString name;
  QString caption;
  QString iconPath;
  uint32_t flags = 0;
};
struct ExportPluginProfile {
  QString name;
  std::vector<ExportPluginTarget> targets;
};

// The plug-in's entry points beyond the profiles, all checked at loading.
struct ExportPluginEntries {
  ZavExportFreeFn release = nullptr;
  ZavExportInitFn init = nullptr;
  ZavExportStartFn start = nullptr;
  ZavExportSendFn send = nullptr;
  ZavExportCheckFn check = nullptr;
  ZavExportActiveFn active = nullptr;
  ZavExportShutdownFn shutdown = nullptr;
  ZavExportConfigureFn configure = nullptr;
};

class CExportPlugin {
 public:
  ~CExportPlugin();
  CExportPlugin(const CExportPlugin&) = delete;
  CExportPlugin& operator=(const CExportPlugin&) = delete;

  // The plug-in's profiles, read once (the records given back at once).
  const std::vector<ExportPluginProfile>& Profiles() const { return m_profiles; }
  const ExportPluginEntries& Entries() const { return m_entries; }

  // The plug-in, or null with the reason; nothing of a refused file is
  // loaded. An instance of the library still open is waited for at most
  // waitForOpen (off the window's thread), then the load is refused.
  static std::unique_ptr<CExportPlugin> Load(const QString& path, const QString& programFolder, QString& reason,
                                             std::chrono::milliseconds waitForOpen = std::chrono::milliseconds(0));
  // The reason of a load refused because the instance before stayed open.
  static QString StillOpenReason() { return QStringLiteral("still open for the sign-in before"); }
  // Whether the file may be loaded at all (no loading happens here).
  static bool MayLoad(const QString& path, const QString& programFolder, QString& reason);

 private:
  CExportPlugin(std::unique_ptr<CPluginLibraryUse> use, void* handle) : m_use(std::move(use)), m_handle(handle) {}

  std::unique_ptr<CPluginLibraryUse> m_use; // freed after the library is closed
  void* m_handle = nullptr;
  std::vector<ExportPluginProfile> m_profiles;
  ExportPluginEntries m_entries;
};
