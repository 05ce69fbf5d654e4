#pragma once
// Where things live on this system: the XDG base directories and the folders
// the Windows code knew by name (application data, temporary path, program
// folder). All results are absolute UTF-8 paths without a trailing '/', or
// empty when they cannot be determined.
#include <string>

namespace zav {

// $HOME, else the password database entry of the user.
std::string GetHomeDir();
// $XDG_CONFIG_HOME when absolute, else ~/.config (the roaming application data).
std::string GetConfigHome();
// $XDG_DATA_HOME when absolute, else ~/.local/share (the local application data).
std::string GetDataHome();
// $XDG_CACHE_HOME when absolute, else ~/.cache.
std::string GetCacheHome();
// Our own folder below the configuration home: <config home>/zav.
std::string GetZavConfigDir();
// The common application-data folder of all users (system-wide Zav.ini and the
// machine registry). $ZAV_SYSTEM_CONFIG_DIR overrides the built-in location.
std::string GetCommonAppDataDir();
// $TMPDIR when absolute, else /tmp.
std::string GetTempDir();
// The running executable's full path (from /proc/self/exe).
std::string GetExecutablePath();
// $XDG_STATE_HOME when absolute, else ~/.local/state (logs and other state).
std::string GetStateHome();
// $XDG_DOWNLOAD_DIR when absolute, else the desktop's user-dirs.dirs entry, else ~/Downloads.
std::string GetDownloadDir();

} // namespace zav
