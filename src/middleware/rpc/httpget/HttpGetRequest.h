#pragma once
// A small HTTP/1.0 GET over a plain TCP socket, used for the software-update
// download outside the RPC transport.
#include "middleware/rpc/httpget/HttpGetResponse.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

#include <map>
#include <memory>
#include <stdexcept>

class CHttpGetLog;

// Raised by CHttpGetRequest::Send; carries the wide error text.
class CHttpGetError : public std::runtime_error {
 public:
  explicit CHttpGetError(const CString& text) : std::runtime_error(text.ToUtf8()), m_text(text) {}
  const CString& Text() const { return m_text; }

 private:
  CString m_text;
};

class CHttpGetRequest {
 public:
  CHttpGetRequest(CString name, CHttpGetLog* log, LONGLONG timeoutSeconds);
  ~CHttpGetRequest();
  CHttpGetRequest(const CHttpGetRequest&) = delete;
  CHttpGetRequest& operator=(const CHttpGetRequest&) = delete;

  // The request target, sent verbatim; false (and not taken) when empty or
  // when it holds a line break or NUL that would forge further header lines.
  bool SetUrl(const CString& url);
  void AddConnectionClose();
  void SetHeader(const CString& name, const CString& value);
  // Connects, sends the request and returns the response (owned by the
  // request), which has already handled its first chunk. Throws CHttpGetError.
  CHttpGetResponse* Send(const CString& host, unsigned short port);
  // The exact request text that Send writes.
  CString BuildRequestText() const;

 private:
  bool HeadersAreClean() const;

  CString m_name;
  std::map<CString, CString> m_headers;
  CString m_url;
  CHttpGetLog* m_log;
  LONGLONG m_timeout;
  std::unique_ptr<CHttpGetResponse> m_response;
};
