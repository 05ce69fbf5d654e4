#include "middleware/rpc/HttpGetResponse.h"

#include "middleware/rpc/ExtractToken.h"
#include "middleware/rpc/HttpGetLog.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

constexpr std::u16string_view kBlankOrTab = u" \t";

bool ConsistsOf(const CString& text, std::u16string_view allowed) {
  return std::all_of(text.str().begin(), text.str().end(),
                     [&](char16_t ch) { return allowed.find(ch) != std::u16string_view::npos; });
}

bool ParseLength(CString text, DWORD* value) {
  text.Trim(kBlankOrTab);
  if (text.IsEmpty() || !ConsistsOf(text, u"0123456789")) return false;
  unsigned long long number = 0;
  for (char16_t ch : text.str()) {
    number = number * 10 + static_cast<unsigned>(ch - u'0');
    if (number > CHttpGetResponse::kMaxBodyBytes) return false;
  }
  *value = static_cast<DWORD>(number);
  return true;
}

} // namespace

CHttpGetResponse::CHttpGetResponse(CString name, int socket, CHttpGetLog* log, LONGLONG timeoutSeconds)
    : m_name(std::move(name)),
      m_log(log),
      m_socket(socket),
      m_timeout(std::max<LONGLONG>(timeoutSeconds, 0)),
      m_deadline(Clock::now() + m_timeout) {
  if (m_log) m_log->TimestampLog(CString::Formatted(u"start HTTP-Response (%s)", m_name));
  Receive();
}

CHttpGetResponse::~CHttpGetResponse() { CloseSocket(); }

CString CHttpGetResponse::GetHeader(const CString& name) const {
  const auto it = m_headers.find(name);
  return it == m_headers.end() ? CString() : it->second;
}

DWORD CHttpGetResponse::GetBody(const BYTE** body) const {
  if (body) *body = m_body.empty() ? nullptr : m_body.data();
  return m_lengthAnnounced ? m_size : m_received;
}

double CHttpGetResponse::GetProgress() const {
  if (m_size == 0) return 100.0;
  return static_cast<double>(m_received) * 100.0 / static_cast<double>(m_size);
}

bool CHttpGetResponse::Receive() {
  if (m_socket < 0 || !m_ok) return false;
  if (m_headersComplete && !MoreExpected()) return false;
  const bool handled = m_headersComplete ? ReceiveBody() : ReceiveHead();
  if (!handled) Fail();
  if (!m_ok || (m_headersComplete && !MoreExpected())) CloseSocket();
  return m_ok;
}

bool CHttpGetResponse::WaitReadable(Clock::time_point until) {
  // Data that is already there is taken even when the time is up: the time-out
  // bounds waiting, not reading (a time-out of 0 must not refuse a ready answer).
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    pollfd fd{m_socket, POLLIN, 0};
    const int rc = ::poll(&fd, 1, static_cast<int>(std::clamp<long long>(left, 0, 100)));
    if (rc > 0) return true;
    if (rc < 0 && errno != EINTR) return false;
    if (left <= 0) return false;
  }
}

bool CHttpGetResponse::ReceiveHead() {
  // The status line must come before the deadline; once it is there each
  // further wait may take the time-out again, so a silent server never hangs us.
  const auto until = m_statusParsed ? Clock::now() + m_timeout : m_deadline;
  if (!WaitReadable(until)) return false;
  char chunk[kReadSize];
  const ssize_t count = ::recv(m_socket, chunk, sizeof chunk, 0);
  if (count <= 0) return false; // error, or the peer closed before the headers were complete
  if (m_log) m_log->HTTPLog(CString::FromBytes(std::string_view(chunk, static_cast<size_t>(count))));
  return ParseHead(chunk, static_cast<size_t>(count));
}

bool CHttpGetResponse::ReceiveBody() {
  if (!WaitReadable(Clock::now() + m_timeout)) return false;
  if (m_unknownLength && m_received == m_body.size()) {
    if (m_body.size() + kReadSize > kMaxBodyBytes) return false;
    m_body.resize(m_body.size() + kReadSize);
  }
  const size_t room = m_body.size() - m_received;
  const ssize_t count = ::recv(m_socket, m_body.data() + m_received, room, 0);
  if (count < 0) return errno == EINTR;
  if (count == 0) {
    if (!m_unknownLength) return false; // closed before the announced length arrived
    m_unknownLength = false;           // the end of the connection ends the body
    return true;
  }
  if (m_log && IsTextBody())
    m_log->HTTPLog(CString::FromBytes(std::string_view(reinterpret_cast<const char*>(m_body.data() + m_received),
                                                       static_cast<size_t>(count))));
  m_received += static_cast<DWORD>(count);
  return true;
}

bool CHttpGetResponse::ParseHead(const char* bytes, size_t count) {
  m_headBytes.append(bytes, count);
  size_t lineStart = 0;
  for (;;) {
    const size_t lineEnd = m_headBytes.find("\r\n", lineStart);
    if (lineEnd == std::string::npos) break;
    CString line = CString::FromBytes(std::string_view(m_headBytes).substr(lineStart, lineEnd - lineStart));
    lineStart = lineEnd + 2;
    if (!m_statusParsed) {
      if (!ParseStatusLine(line)) return false;
    } else if (!line.IsEmpty()) {
      ParseHeaderLine(line);
    } else {
      m_headersComplete = true;
      const std::string rest = m_headBytes.substr(lineStart);
      m_headBytes.clear();
      m_headBytes.shrink_to_fit();
      if (!StartBody()) return false;
      AppendBody(rest.data(), rest.size());
      return true;
    }
  }
  m_headBytes.erase(0, lineStart);
  return m_headBytes.size() <= kMaxHeaderBytes;
}

bool CHttpGetResponse::ParseStatusLine(CString line) {
  const int http = line.Find(u"HTTP/");
  line = http < 0 ? CString() : line.Mid(http + 5);
  const CString version = ExtractTokenAnyOf(line, kBlankOrTab);
  if (!ConsistsOf(version, u"0123456789.")) return false;
  const CString status = ExtractTokenAnyOf(line, kBlankOrTab);
  if (status.IsEmpty() || !ConsistsOf(status, u"0123456789")) return false;
  m_version = version;
  m_status = status;
  m_reason = line;
  m_statusParsed = true;
  return true;
}

void CHttpGetResponse::ParseHeaderLine(CString line) {
  CString name = ExtractToken(line, u":");
  name.Trim(kBlankOrTab);
  line.TrimLeft(kBlankOrTab);
  m_headers[name] = line;
}

bool CHttpGetResponse::StartBody() {
  const CString length = GetHeader(u"Content-Length");
  if (!length.IsEmpty()) {
    if (!ParseLength(length, &m_size)) return false;
    m_lengthAnnounced = true;
    m_body.resize(m_size);
  } else {
    m_unknownLength = true;
    m_body.resize(kReadSize);
  }
  return true;
}

void CHttpGetResponse::AppendBody(const char* bytes, size_t count) {
  if (m_unknownLength) {
    if (m_body.size() - m_received < count) {
      if (size_t(m_received) + count > kMaxBodyBytes) {
        Fail();
        return;
      }
      m_body.resize(m_received + count);
    }
  } else {
    count = std::min<size_t>(count, m_size - m_received); // bytes past the announced length are dropped
  }
  if (count == 0) return;
  std::copy(bytes, bytes + count, m_body.begin() + m_received);
  m_received += static_cast<DWORD>(count);
}

bool CHttpGetResponse::IsTextBody() const { return GetHeader(u"Content-Type").Find(u"text") >= 0; }

void CHttpGetResponse::CloseSocket() {
  if (m_socket < 0) return;
  if (m_log) m_log->TimestampLog(CString::Formatted(u"stop HTTP-Response (%s)", m_name));
  ::close(m_socket);
  m_socket = -1;
}
