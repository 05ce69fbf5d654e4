#pragma once
// Splits an ftp or ftps URL into its decoded parts, within the lengths the
// downloader accepts.
#include <string>

#include "platform/CString.h"
#include "platform/WinTypes.h"

struct FtpUrlParts {
  std::string scheme;
  std::string user;
  std::string password;
  std::string host;
  unsigned port = 0;
  std::string path;
  // The URL the transfer runs on: its path taken from the server's root
  // directory, not from the login directory, and read literally (no
  // ";type=" transfer-mode suffix).
  std::string transferUrl;
};

enum class FtpUrlStatus {
  kOk,
  kMalformed,         // cannot be split or decoded, a part too long, or control characters
  kUnsupportedScheme, // anything but ftp and ftps
};

ZAV_EXPORT FtpUrlStatus SplitFtpUrl(const CString& url, FtpUrlParts& parts);
