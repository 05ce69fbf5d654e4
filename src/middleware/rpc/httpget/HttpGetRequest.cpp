#include "middleware/rpc/httpget/HttpGetRequest.h"

#include "middleware/rpc/httpget/ConnectSocket.h"
#include "middleware/rpc/httpget/HttpGetLog.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace {

bool HasLineBreak(const CString& text) { return text.FindOneOf(std::u16string_view(u"\r\n\0", 3)) >= 0; }

} // namespace

CHttpGetRequest::CHttpGetRequest(CString name, CHttpGetLog* log, LONGLONG timeoutSeconds)
    : m_name(std::move(name)), m_log(log), m_timeout(timeoutSeconds) {}

CHttpGetRequest::~CHttpGetRequest() = default;

bool CHttpGetRequest::SetUrl(const CString& url) {
  if (url.IsEmpty() || HasLineBreak(url)) return false;
  m_url = url;
  return true;
}

void CHttpGetRequest::AddConnectionClose() { SetHeader(u"Connection", u"close"); }

void CHttpGetRequest::SetHeader(const CString& name, const CString& value) { m_headers[name] = value; }

CString CHttpGetRequest::BuildRequestText() const {
  CString text = CString::Formatted(u"GET %s HTTP/1.0\r\n", m_url);
  for (const auto& [name, value] : m_headers) text.AppendFormat(u"%s: %s\r\n", name, value);
  text += u"\r\n";
  return text;
}

bool CHttpGetRequest::HeadersAreClean() const {
  for (const auto& [name, value] : m_headers)
    if (name.IsEmpty() || HasLineBreak(name) || HasLineBreak(value)) return false;
  return true;
}

CHttpGetResponse* CHttpGetRequest::Send(const CString& host, unsigned short port) {
  if (m_response) throw CHttpGetError(u"Send wurde fuer diese Anfrage bereits aufgerufen");
  if (m_url.IsEmpty() || !HeadersAreClean())
    throw CHttpGetError(u"Ungueltige Anfrage: URL fehlt oder ein Header enthaelt einen Zeilenumbruch");

  int fd = -1;
  int error = 0;
  const LONG rc = ConnectSocket(host.ToUtf8().c_str(), port, &fd, &error);
  if (rc != 0) throw CHttpGetError(CString::Formatted(u"ConnectSocket returnierte mit %d (errno=%d)", rc, error));

  const CString text = BuildRequestText();
  if (m_log) {
    m_log->TimestampLog(CString::Formatted(u"start HTTP-Request (%s)", m_name));
    m_log->HTTPLog(text);
  }
  const std::string bytes = text.ToUtf8();
  size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    sent += static_cast<size_t>(n);
  }
  if (m_log) m_log->TimestampLog(CString::Formatted(u"stop HTTP-Request (%s)", m_name));
  if (sent < bytes.size()) {
    ::close(fd);
    throw CHttpGetError(CString::Formatted(u"Send sendete nur %d statt %d Bytes", static_cast<int>(sent),
                                           static_cast<int>(bytes.size())));
  }
  m_response = std::make_unique<CHttpGetResponse>(m_name, fd, m_log, m_timeout);
  return m_response.get();
}
