#pragma once
// The answer to a raw-socket HTTP/1.0 GET: status line, headers, then the body
// one chunk per Receive call so that the caller can report progress.
#include "platform/CString.h"
#include "platform/WinTypes.h"

#include <chrono>
#include <map>
#include <string>
#include <vector>

class CHttpGetLog;

class CHttpGetResponse {
 public:
  // Takes over a connected socket and handles the first chunk at once.
  // Normally made by CHttpGetRequest::Send.
  CHttpGetResponse(CString name, int socket, CHttpGetLog* log, LONGLONG timeoutSeconds);
  ~CHttpGetResponse();
  CHttpGetResponse(const CHttpGetResponse&) = delete;
  CHttpGetResponse& operator=(const CHttpGetResponse&) = delete;

  // Reads and handles one chunk; false when the socket is closed, the response
  // has failed or nothing more is expected.
  bool Receive();
  CString GetStatus() const { return m_status; }
  CString GetVersion() const { return m_version; }
  CString GetReason() const { return m_reason; }
  // Value of the header with exactly that name, or "" when there is none.
  CString GetHeader(const CString& name) const;
  // The body bytes that arrived; *body receives the buffer, which stays owned
  // by the response.
  DWORD GetBody(const BYTE** body) const;
  // 100.0 only for a complete download; below 100 while the head or any of the
  // announced body is missing.
  double GetProgress() const;
  // The head was read and the body has the announced length (without one:
  // the server ended the body by closing the connection).
  bool IsComplete() const;
  bool IsOk() const { return m_ok; }
  bool IsClosed() const { return m_socket < 0; }

  // Limits on what a server can make us hold: the whole head (status line and
  // every header line), and the body, which is an update file.
  static constexpr size_t kMaxHeaderBytes = 64 * 1024;
  static constexpr DWORD kMaxBodyBytes = 256u * 1024u * 1024u;
  static constexpr size_t kReadSize = 10000;

 private:
  using Clock = std::chrono::steady_clock;

  bool MoreExpected() const { return m_unknownLength || (m_lengthAnnounced && m_size != m_received); }
  bool ReceiveHead();
  bool ReceiveBody();
  bool WaitReadable(Clock::time_point until);
  bool ParseHead(const char* bytes, size_t count);
  bool ParseStatusLine(CString line);
  void ParseHeaderLine(CString line);
  bool StartBody();
  bool AppendBody(const char* bytes, size_t count);
  void Fail() { m_ok = false; }
  void CloseSocket();
  bool IsTextBody() const;

  bool m_statusParsed = false;
  bool m_headersComplete = false;
  bool m_ok = true;
  DWORD m_size = 0;
  DWORD m_received = 0;
  bool m_unknownLength = false;
  bool m_lengthAnnounced = false;
  CString m_name;
  CString m_version = u"1.0";
  CString m_status = u"400";
  CString m_reason = u"File not found";
  std::map<CString, CString> m_headers;
  std::vector<BYTE> m_body;
  std::string m_headBytes; // status line and headers until the blank line is complete
  size_t m_headLinesBytes = 0; // bytes of the completed head lines, counted against the head limit
  CHttpGetLog* m_log;
  int m_socket;
  std::chrono::seconds m_timeout;
  Clock::time_point m_deadline; // for the whole head
};
