#include "Export/ExportPluginLoader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Ids 33600 to 33798 are the plug-in's commands: no more targets than that.
constexpr uint32_t kMaxTargets = 199;
constexpr uint32_t kMaxProfiles = 64;

QString Utf8(const char* text) { return text ? QString::fromUtf8(text) : QString(); }
} // namespace

bool CExportPlugin::MayLoad(const QString& path, const QString& programFolder, QString& reason) {
  if (!QDir::isAbsolutePath(path)) return reason = QStringLiteral("not an absolute path"), false;
  const QString folder = QDir::cleanPath(programFolder);
  if (QFileInfo(QDir::cleanPath(path)).absolutePath() != folder)
    return reason = QStringLiteral("not in the program's folder"), false;
  struct stat info {};
  if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return reason = QStringLiteral("missing"), false;
  if (!S_ISREG(info.st_mode)) return reason = QStringLiteral("not a regular file"), false;
  if (info.st_uid != ::geteuid() && info.st_uid != 0) return reason = QStringLiteral("owned by another user"), false;
  if (info.st_mode & (S_IWGRP | S_IWOTH)) return reason = QStringLiteral("writable by others"), false;
  return true;
}

std::unique_ptr<CExportPlugin> CExportPlugin::Load(const QString& path, const QString& programFolder, QString& reason,
                                                   std::chrono::milliseconds waitForOpen) {
  // Taken before the file checks, so that the file checked is the one opened right after.
  std::unique_ptr<CPluginLibraryUse> use = CPluginLibraryUse::Acquire(path, waitForOpen);
  if (!use) return reason = StillOpenReason(), nullptr;
  if (!MayLoad(path, programFolder, reason)) return nullptr;
  void* handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    reason = QString::fromLocal8Bit(::dlerror());
    return nullptr;
  }
  std::unique_ptr<CExportPlugin> plugin(new CExportPlugin(std::move(use), handle));
  const auto version = reinterpret_cast<ZavExportAbiVersionFn>(::dlsym(handle, ZAV_EXPORT_SYMBOL_ABI_VERSION));
  const auto profiles = reinterpret_cast<ZavExportProfilesFn>(::dlsym(handle, ZAV_EXPORT_SYMBOL_PROFILES));
  ExportPluginEntries& e = plugin->m_entries;
  e.release = reinterpret_cast<ZavExportFreeFn>(::dlsym(handle, ZAV_EXPORT_SYMBOL_FREE));
  e.init = reinterpret_cast<ZavExportInitFn>(::dlsym(handle, ZAV_EXPORT_SYMBOL_INIT));
  e.start = reinterpret_cast<ZavExportStartFn>(::dlsym(handle, ZAV_EXPORT_SYMBOL_START));
  e.send = reinterpret_cast<ZavExportSendFn>(::dlsym(handle, ZAV_EXPORT_SYMBOL_SEND));
  e.check = reinterpret_cast<ZavExportCheckFn>(::dlsym(handle, ZAV_EXPORT_SYMBOL_CHECK));
  e.active = reinterpret_cast<ZavExportActiveFn>(::dlsym(handle, ZAV_EXPORT_SYMBOL_ACTIVE));
  e.shutdown = reinterpret_cast<ZavExportShutdownFn>(::dlsym(handle, ZAV_EXPORT_SYMBOL_SHUTDOWN));
  e.configure = reinterpret_cast<ZavExportConfigureFn>(::dlsym(handle, ZAV_EXPORT_SYMBOL_CONFIGURE));
  if (!version || !profiles || !e.release || !e.init || !e.start || !e.send || !e.check || !e.active || !e.shutdown ||
      !e.configure)
    return reason = QStringLiteral("an entry point is missing"), nullptr;
  if (version() != ZAV_EXPORT_PLUGIN_ABI_VERSION) return reason = QStringLiteral("another interface version"), nullptr;
  const ZavExportProfile* records = nullptr;
  uint32_t count = 0;
  if (profiles(&records, &count) != 0) return reason = QStringLiteral("the profiles could not be read"), nullptr;
  uint32_t targets = 0;
  for (uint32_t p = 0; records && p < count && p < kMaxProfiles; ++p) {
    if (targets >= kMaxTargets) break; // no command id is left for another profile
    ExportPluginProfile profile;
    profile.name = Utf8(records[p].name);
    for (uint32_t t = 0; records[p].targets && t < records[p].targetCount && targets < kMaxTargets; ++t, ++targets)
      profile.targets.push_back({Utf8(records[p].targets[t].name), Utf8(records[p].targets[t].caption),
                                 Utf8(records[p].targets[t].iconPath), records[p].targets[t].flags});
    plugin->m_profiles.push_back(std::move(profile));
  }
  if (records) e.release(records);
  return plugin;
}

CExportPlugin::~CExportPlugin() {
  if (m_handle) ::dlclose(m_handle);
}
