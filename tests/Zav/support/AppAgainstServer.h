#pragma once
// The application of a test against a zavserver of the test: the middleware
// registered for the test's user (the build's registration copied into its
// HOME) and a Zav.ini naming the server, read by this process from now on.
// The including suite defines ZAV_BUILD_CONFIG_HOME.
#include "support/TempHome.h"
#include "utility/Registry.h"

#include <filesystem>
#include <string>

namespace zuitest {

inline void PrepareAppAgainstServer(const zavtest::TempHome& home, int port) {
  std::filesystem::create_directories(home.ConfigDir());
  std::filesystem::copy_file(std::filesystem::path(ZAV_BUILD_CONFIG_HOME) / "zav/HKEY_CLASSES_ROOT.reg",
                             home.ConfigDir() / "HKEY_CLASSES_ROOT.reg");
  const std::string text = std::to_string(port);
  const std::filesystem::path ini = home.SystemDir() / "Zav.ini";
  // The settings file is found once per process: the test names its own.
  CRegistry::SetIniFile(CString::FromUtf8(ini.string()));
  zavtest::WriteFile(ini, "[NETWORK]\nHOST0=127.0.0.1\nPORT=" + text + "\nPORTSSL=" + text +
                              "\nLSSSL=0\nOV_RETRYCOUNT=0\nOV_TMOCONNECT=2\nOV_TMORESPOND=10\n"
                              "[INSTALL]\nAPPKEY=0123456789ABCDEF0123456789ABCDEF012\n");
}

} // namespace zuitest
