#pragma once
// Uploads files to an FTP server named by the user's options: the server
// value "name", "name:port", or either behind "ftp://" or "ftps://" (then
// the session runs over TLS and the server's certificate is verified); a
// target directory; user and password. Passive mode, one transfer per file.
// The password goes to the server only: it is neither put into a URL nor
// into any error text.
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

#include "platform/CString.h"
#include "platform/WinTypes.h"

struct FtpServerAddress {
  std::string host;
  unsigned port = 0; // 0: the protocol's default
  bool tls = false;
};

// false when the value names no usable server (empty, a bad port, a host
// with characters no host name has).
ZAV_EXPORT bool ParseFtpServerOption(const CString& value, FtpServerAddress& out);
// The directory as the upload changes to it: empty and "." stay as they
// are, any other gets a "/" in front and behind unless it has one there.
ZAV_EXPORT std::string FtpUploadDirectory(const std::string& directory);

class ZAV_EXPORT CFtpUploader {
 public:
  CFtpUploader(FtpServerAddress address, std::string user, std::string password, std::string directory);

  // Connect and response time-out in milliseconds (two minutes unless set).
  void SetTimeout(DWORD milliseconds) { m_timeoutMs = milliseconds; }
  // Once the flag is set, an upload under way ends within about a second
  // (also while it waits for the server) and fails; a later one does not start.
  void SetCancel(std::shared_ptr<const std::atomic_bool> cancel) { m_cancel = std::move(cancel); }

  // Stores the bytes under the name in the directory; text: the ASCII
  // transfer mode, else binary. false with the reason in error.
  bool Upload(const std::string& remoteName, const void* data, std::size_t size, bool text, CString& error) const;

 private:
  FtpServerAddress m_address;
  std::string m_user;
  std::string m_password;
  std::string m_directory;
  DWORD m_timeoutMs = 120000;
  std::shared_ptr<const std::atomic_bool> m_cancel;
};
