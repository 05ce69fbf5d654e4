#pragma once
// Names the running operating system in a short text: a long form for system
// descriptions and logs, and a dotted form of numbers for the update check.
#include <string>
#include <string_view>

#include "platform/CString.h"
#include "platform/WinTypes.h"

// What the version texts are made of; filled from uname and os-release.
struct OsFacts {
  bool haveKernel = false;
  std::string sysname; // "Linux"
  std::string release; // "6.1.0-18-amd64"
  std::string machine; // "x86_64"
  std::string osRelease; // the text of /etc/os-release, may be empty
};

class ZAV_EXPORT COSVersion {
 public:
  COSVersion() = default;
  COSVersion(const COSVersion&) = default;
  COSVersion& operator=(const COSVersion&) { return *this; }
  virtual ~COSVersion();

  // Non-zero: "major.minor.patch" of the kernel; 0: the long form
  // "version 6.1 Debian GNU/Linux 12 (bookworm)(Build 6.1.0-18-amd64 Platform Linux x86_64)".
  // Falls back to GetVersionHelpersApi() when the kernel version is unknown.
  CString GetOsVersion(int dotted);

  static OsFacts ReadFacts();
  static CString Describe(const OsFacts& facts, bool dotted);
  // "version 12 Debian GNU/Linux 12 (bookworm)*" from os-release, or empty.
  static CString DescribeFallback(std::string_view osRelease);

 protected:
  CString GetVersionHelpersApi();
};

// The value of one key of an os-release text, unquoted; empty when missing.
ZAV_EXPORT std::string OsReleaseValue(std::string_view osRelease, std::string_view key);
