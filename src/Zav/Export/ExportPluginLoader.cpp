#include "Export/ExportPluginLoader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {
// Ids 33600 to 33798 are the plug-in's commands: no more targets than that.
constexpr uint32_t kMaxTargets = 199;
constexpr uint32_t kMaxProfiles = 64;

QString Utf8(const char* text) { return text ? QString::fromUtf8(text) : QString(); }

// Code comes only from what the user or root owns and no one else may write.
bool TrustedOwnerAndMode(const struct stat& info) {
  return (info.st_uid == ::geteuid() || info.st_uid == 0) && !(info.st_mode & (S_IWGRP | S_IWOTH));
}

// The folder and every folder above it: no one else may replace the file or
// a folder on its way between the check and the load. Above the folder a
// folder others may write is fine when only an entry's owner may remove it
// (the sticky bit, as /tmp has).
bool TrustedFolderChain(const QString& folder, QString& reason) {
  struct stat info {};
  if (::stat(QFile::encodeName(folder).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
    return reason = QStringLiteral("the program's folder is missing"), false;
  if (!TrustedOwnerAndMode(info)) return reason = QStringLiteral("the program's folder is open to others"), false;
  for (QDir up(folder); up.cdUp();) {
    if (::stat(QFile::encodeName(up.absolutePath()).constData(), &info) != 0) break;
    const bool sticky = info.st_mode & S_ISVTX;
    if ((info.st_uid != ::geteuid() && info.st_uid != 0) || (!sticky && (info.st_mode & (S_IWGRP | S_IWOTH))))
      return reason = QStringLiteral("a folder above the program's is open to others"), false;
    if (up.isRoot()) break;
  }
  return true;
}

// The checks on the file as it is opened: no link followed, no device or
// pipe waited on. The descriptor, or -1 with the reason.
int OpenTrusted(const QString& path, const QString& programFolder, QString& reason) {
  if (!QDir::isAbsolutePath(path)) return reason = QStringLiteral("not an absolute path"), -1;
  const QString folder = QDir::cleanPath(programFolder);
  if (QFileInfo(QDir::cleanPath(path)).absolutePath() != folder)
    return reason = QStringLiteral("not in the program's folder"), -1;
  if (!TrustedFolderChain(folder, reason)) return -1;
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return reason = errno == ELOOP ? QStringLiteral("a link") : QStringLiteral("missing"), -1;
  const auto refuse = [&](const char* why) {
    ::close(fd);
    reason = QString::fromLatin1(why);
    return -1;
  };
  struct stat info {};
  if (::fstat(fd, &info) != 0) return refuse("unreadable");
  if (!S_ISREG(info.st_mode)) return refuse("not a regular file");
  if (info.st_uid != ::geteuid() && info.st_uid != 0) return refuse("owned by another user");
  if (info.st_mode & (S_IWGRP | S_IWOTH)) return refuse("writable by others");
  return fd;
}
} // namespace

bool CExportPlugin::MayLoad(const QString& path, const QString& programFolder, QString& reason) {
  const int fd = OpenTrusted(path, programFolder, reason);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

std::unique_ptr<CExportPlugin> CExportPlugin::Load(const QString& path, const QString& programFolder, QString& reason,
                                                   std::chrono::milliseconds waitForOpen) {
  // Taken before the file is opened: one instance of the library at a time.
  std::unique_ptr<CPluginLibraryUse> use = CPluginLibraryUse::Acquire(path, waitForOpen);
  if (!use) return reason = StillOpenReason(), nullptr;
  // Loaded by its name: with the file and its folders open to no one else,
  // no other user can put another file there between the check and the
  // load. (Loading through the checked descriptor's /proc name would let
  // the loader take a later library for one loaded before under the same
  // name.)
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
