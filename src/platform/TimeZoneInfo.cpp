// GetTimeZoneInformation: the local zone as the C library sees it, expressed
// as the Windows record.
#include "platform/PosixTimeZone.h"
#include "platform/WinTime.h"

#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string>

namespace {

constexpr const char* kLocalZoneFile = "/etc/localtime";
constexpr const char* kZoneInfoDir = "/usr/share/zoneinfo/";

// A zone name from $TZ may name a file below the zone directory, never above it.
std::string ZoneFilePath(const std::string& name) {
  if (name.empty()) return {};
  if (name[0] == '/') return name;
  if (name.find("..") != std::string::npos) return {};
  return kZoneInfoDir + name;
}

std::optional<TIME_ZONE_INFORMATION> FromZoneFile(const std::string& path) {
  if (path.empty()) return std::nullopt;
  const auto rule = zav::ReadTzifFooterRule(path);
  TIME_ZONE_INFORMATION info{};
  if (rule && zav::TimeZoneFromPosixRule(*rule, info)) return info;
  return std::nullopt;
}

// The offset in force now, for a system whose rule cannot be read.
TIME_ZONE_INFORMATION FixedCurrentOffset() {
  TIME_ZONE_INFORMATION info{};
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local)) {
    info.Bias = static_cast<LONG>(-local.tm_gmtoff / 60);
    const char* name = local.tm_zone ? local.tm_zone : "";
    for (int i = 0; i < 31 && name[i]; ++i) info.StandardName[i] = static_cast<unsigned char>(name[i]);
  }
  return info;
}

TIME_ZONE_INFORMATION Resolve(const char* tz) {
  if (tz) {
    std::string value(tz);
    if (value.empty()) return TIME_ZONE_INFORMATION{}; // TZ="" is UTC to the C library
    if (value[0] == ':') value.erase(0, 1);
    TIME_ZONE_INFORMATION info{};
    if (zav::TimeZoneFromPosixRule(value, info)) return info;
    if (auto fromFile = FromZoneFile(ZoneFilePath(value))) return *fromFile;
    return FixedCurrentOffset();
  }
  if (auto fromFile = FromZoneFile(kLocalZoneFile)) return *fromFile;
  return FixedCurrentOffset();
}

// The record is asked for often (whenever the first time value is created),
// so the result is kept while $TZ and the zone file stay the same.
struct CacheKey {
  bool tzSet = false;
  std::string tz;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::int64_t mtimeNs = 0;
  bool operator==(const CacheKey&) const = default;
};

CacheKey CurrentKey(const char* tz) {
  CacheKey key;
  key.tzSet = tz != nullptr;
  if (tz) key.tz = tz;
  struct stat st {};
  const std::string path = tz ? ZoneFilePath(key.tz[0] == ':' ? key.tz.substr(1) : key.tz) : kLocalZoneFile;
  if (!path.empty() && stat(path.c_str(), &st) == 0) {
    key.device = st.st_dev;
    key.inode = st.st_ino;
    key.size = st.st_size;
    key.mtimeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
  }
  return key;
}

bool RecordHasDaylightSaving(const TIME_ZONE_INFORMATION& info) { return info.DaylightDate.wMonth != 0; }

} // namespace

DWORD GetTimeZoneInformation(TIME_ZONE_INFORMATION* info) {
  static std::mutex cacheLock;
  static bool cached = false;
  static CacheKey cachedKey;
  static TIME_ZONE_INFORMATION cachedInfo{};

  const char* tz = std::getenv("TZ");
  const CacheKey key = CurrentKey(tz);
  TIME_ZONE_INFORMATION result{};
  {
    std::lock_guard lock(cacheLock);
    if (!cached || !(cachedKey == key)) {
      cachedInfo = Resolve(tz);
      cachedKey = key;
      cached = true;
    }
    result = cachedInfo;
  }
  if (info) *info = result;
  if (!RecordHasDaylightSaving(result)) return TIME_ZONE_ID_UNKNOWN;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  return localtime_r(&now, &local) && local.tm_isdst > 0 ? TIME_ZONE_ID_DAYLIGHT : TIME_ZONE_ID_STANDARD;
}
