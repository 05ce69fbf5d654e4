/*
 * Reads one HTTP answer from a connected socket and keeps its status, headers and body in memory.
 * The constructor handles the first chunk, and the caller repeats Receive until it returns false.
 * Receive passes each chunk to ReceiveHead until the blank line has been parsed, then to
 * ReceiveBody. In between, StartBody settles whether an announced length or the closing of the
 * connection ends the body. A step that returns false marks the response failed for good, and
 * Receive then closes the socket.
 */
#include "middleware/rpc/httpget/HttpGetResponse.h"

#include "middleware/rpc/httpget/ExtractToken.h"
#include "middleware/rpc/httpget/HttpGetLog.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

constexpr std::u16string_view kBlankOrTab = u" \t";

// An empty text passes, so a caller that needs at least one character must test for that itself.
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
    // Testing after each digit stops a long number before it can overflow: 268435456 (256 MiB)
    // passes, 268435457 fails at its last digit.
    if (number > CHttpGetResponse::kMaxBodyBytes) return false;
  }
  *value = static_cast<DWORD>(number);
  return true;
}

} // namespace

// A negative time-out counts as 0. m_timeout must stay declared before m_deadline in the class,
// because the deadline is computed from it. The first Receive has its result dropped here, so an
// early failure shows only through IsOk.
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

// The pointer holds only until the next Receive, since appending can move the buffer.
DWORD CHttpGetResponse::GetBody(const BYTE** body) const {
  if (body) *body = m_body.empty() ? nullptr : m_body.data();
  return m_received;
}

bool CHttpGetResponse::IsComplete() const {
  return m_ok && m_headersComplete && (m_lengthAnnounced ? m_received == m_size : !m_unknownLength);
}

double CHttpGetResponse::GetProgress() const {
  // Tested first so that a complete but empty body gives 100 and not the 0 returned for a size of
  // 0.
  if (IsComplete()) return 100.0;
  if (!m_lengthAnnounced || m_size == 0) return 0.0;
  return std::min(static_cast<double>(m_received) * 100.0 / static_cast<double>(m_size), 99.99);
}

// The chunk that completes the body still returns true although the socket closes in the same
// call; the call after it returns false. With a Content-Length of 0 the socket closes as soon as
// the head is read.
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
    // Waits in slices of at most 100 ms: with 250 ms left it polls for 100, 100 and about 50 ms,
    // then once with 0 before giving up.
    const int rc = ::poll(&fd, 1, static_cast<int>(std::clamp<long long>(left, 0, 100)));
    if (rc > 0) return true;
    if (rc < 0 && errno != EINTR) return false;
    if (left <= 0) return false;
  }
}

bool CHttpGetResponse::ReceiveHead() {
  // The whole head must come before one deadline: a server that trickles
  // header lines cannot hold the download.
  if (!WaitReadable(m_deadline)) return false;
  char chunk[kReadSize];
  const ssize_t count = ::recv(m_socket, chunk, sizeof chunk, 0);
  if (count <= 0) return false; // error, or the peer closed before the headers were complete
  if (m_log) m_log->HTTPLog(CString::FromBytes(std::string_view(chunk, static_cast<size_t>(count))));
  return ParseHead(chunk, static_cast<size_t>(count));
}

bool CHttpGetResponse::ReceiveBody() {
  // The time-out starts afresh for each chunk, so a body that keeps moving may take longer than
  // m_timeout in total.
  if (!WaitReadable(Clock::now() + m_timeout)) return false;
  char chunk[kReadSize];
  // Never 0 here, because Receive comes this far only while more is expected; a recv of 0 bytes
  // would look like a closed connection.
  const size_t room = m_lengthAnnounced ? std::min<size_t>(sizeof chunk, m_size - m_received) : sizeof chunk;
  const ssize_t count = ::recv(m_socket, chunk, room, 0);
  // An interrupted read counts as handled with nothing appended, and the next Receive tries again.
  if (count < 0) return errno == EINTR;
  if (count == 0) {
    if (!m_unknownLength) return false; // closed before the announced length arrived
    m_unknownLength = false;           // the end of the connection ends the body
    return true;
  }
  if (m_log && IsTextBody()) m_log->HTTPLog(CString::FromBytes(std::string_view(chunk, static_cast<size_t>(count))));
  return AppendBody(chunk, static_cast<size_t>(count));
}

// Lines may be split anywhere between chunks, even between CR and LF: the unfinished tail stays in
// m_headBytes and is searched again together with the next chunk.
bool CHttpGetResponse::ParseHead(const char* bytes, size_t count) {
  m_headBytes.append(bytes, count);
  size_t lineStart = 0;
  for (;;) {
    const size_t lineEnd = m_headBytes.find("\r\n", lineStart);
    if (lineEnd == std::string::npos) break;
    // Completed lines count too: the limit bounds the whole head.
    m_headLinesBytes += lineEnd + 2 - lineStart;
    if (m_headLinesBytes > kMaxHeaderBytes) return false;
    CString line = CString::FromBytes(std::string_view(m_headBytes).substr(lineStart, lineEnd - lineStart));
    lineStart = lineEnd + 2;
    if (!m_statusParsed) {
      if (!ParseStatusLine(line)) return false;
    } else if (!line.IsEmpty()) {
      ParseHeaderLine(line);
    } else {
      m_headersComplete = true;
      // Body bytes that came with the end of the head are copied out before the buffer is cleared.
      // StartBody has to run before AppendBody, which needs to know whether a length was
      // announced.
      const std::string rest = m_headBytes.substr(lineStart);
      m_headBytes.clear();
      m_headBytes.shrink_to_fit();
      return StartBody() && AppendBody(rest.data(), rest.size());
    }
  }
  m_headBytes.erase(0, lineStart);
  // The tail is not yet part of m_headLinesBytes, so adding it counts each byte once and also
  // bounds a line that never ends.
  return m_headLinesBytes + m_headBytes.size() <= kMaxHeaderBytes;
}

// "HTTP/1.0 200 OK" gives version 1.0, status 200 and reason OK. The members are set only after
// both tests, so a bad line leaves their defaults in place.
bool CHttpGetResponse::ParseStatusLine(CString line) {
  const int http = line.Find(u"HTTP/");
  // Without "HTTP/" the line becomes empty, and the empty status then fails below.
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
  // When a name is repeated, the last value wins.
  m_headers[name] = line;
}

// The body grows as its bytes arrive: an announced length reserves nothing.
bool CHttpGetResponse::StartBody() {
  const CString length = GetHeader(u"Content-Length");
  if (length.IsEmpty()) {
    m_unknownLength = true;
    return true;
  }
  if (!ParseLength(length, &m_size)) return false;
  m_lengthAnnounced = true;
  return true;
}

bool CHttpGetResponse::AppendBody(const char* bytes, size_t count) {
  // With 8 of 10 bytes received, a piece of 5 adds only 2.
  if (m_lengthAnnounced) count = std::min<size_t>(count, m_size - m_received); // bytes past the length are dropped
  else if (size_t(m_received) + count > kMaxBodyBytes) return false;
  m_body.insert(m_body.end(), bytes, bytes + count);
  m_received += static_cast<DWORD>(count);
  return true;
}

bool CHttpGetResponse::IsTextBody() const { return GetHeader(u"Content-Type").Find(u"text") >= 0; }

// Does nothing once m_socket is -1, so Receive and the destructor can both call it without closing
// the descriptor twice.
void CHttpGetResponse::CloseSocket() {
  if (m_socket < 0) return;
  if (m_log) m_log->TimestampLog(CString::Formatted(u"stop HTTP-Response (%s)", m_name));
  ::close(m_socket);
  m_socket = -1;
}
