#pragma once
// Fetches one file named by an ftp or ftps URL into memory: passive mode,
// binary transfer, one session per call.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/CString.h"
#include "platform/WinTypes.h"

class ZAV_EXPORT CFtpHelper {
 public:
  // An option holding this value leaves the transfer library's default.
  static constexpr DWORD kKeepDefault = 0xFFFFFFFF;

  CFtpHelper() = default;
  ~CFtpHelper() = default;
  CFtpHelper(const CFtpHelper&) = default;
  CFtpHelper& operator=(const CFtpHelper&) = default;

  // Connect attempts, then connect, receive and send time-outs in milliseconds.
  void SetOptionValues(DWORD connectRetries, DWORD connectTimeout, DWORD receiveTimeout, DWORD sendTimeout);
  // A file longer than this fails the download (as too large) once that many bytes arrived.
  void SetMaxBytes(std::size_t maxBytes) { m_maxBytes = maxBytes; }

  // true with the file's bytes in `data` (an empty file gives a buffer of 0
  // bytes); true with null data when the directory or file is missing or
  // cannot be opened; false when the URL is not a usable ftp/ftps URL or the
  // connection, login or transfer fails (then `error` holds the reason).
  // The fourth argument is neither read nor written.
  bool LoadFromFTPUrl(CString url, std::unique_ptr<BYTE[]>& data, UINT& size, bool& unused, CString& error);

  // Signs in to the server (port 0: the protocol's) and, unless `directory`
  // is empty, changes into it; TLS is used when the server offers it. The
  // connect time-out bounds the connection, the receive time-out the whole
  // check. false with the reason in `error` when any step fails.
  bool CheckAccount(const CString& host, unsigned port, const CString& user, const CString& password,
                    const CString& directory, CString& error);

 private:
  DWORD m_dwConnectRetries = kKeepDefault;
  DWORD m_dwConnectTimeout = kKeepDefault;
  DWORD m_dwReceiveTimeout = kKeepDefault;
  DWORD m_dwSendTimeout = kKeepDefault;
  std::size_t m_maxBytes = UINT32_MAX;
};
