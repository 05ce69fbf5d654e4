// The answer to the software update's download, from a hostile server: the
// bytes arrive on a socket (in one piece, the server then closes) and the
// response reads its status line, headers and body to the end. The body
// never holds more than arrived, and a download counts as complete only at
// its announced length.
#include <cstddef>
#include <cstdint>

#include <sys/socket.h>
#include <unistd.h>

#include "middleware/rpc/httpget/HttpGetLog.h"
#include "middleware/rpc/httpget/HttpGetResponse.h"

namespace {

class Log final : public CHttpGetLog {
 public:
  void TimestampLog(const CString& line) override { m_bytes += line.GetLength(); }
  void HTTPLog(const CString& text) override { m_bytes += text.GetLength(); }

 private:
  std::size_t m_bytes = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return 0;
  int buffer = 1 << 20;
  ::setsockopt(ends[0], SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
  for (std::size_t at = 0; at < size;) {
    const ssize_t sent = ::send(ends[0], data + at, size - at, MSG_NOSIGNAL);
    if (sent <= 0) break;
    at += static_cast<std::size_t>(sent);
  }
  ::close(ends[0]);
  Log log;
  CHttpGetResponse response(u"fuzz", ends[1], &log, 5);
  for (int chunk = 0; chunk < 100000 && response.Receive(); ++chunk) {
  }
  const BYTE* body = nullptr;
  const DWORD length = response.GetBody(&body);
  if (length > size) __builtin_trap();
  if (response.GetProgress() > 100.0) __builtin_trap();
  if (response.IsComplete()) {
    CString announced = response.GetHeader(u"Content-Length");
    announced.Trim(u" \t");
    unsigned long long value = 0;
    for (const char16_t c : announced.str()) value = value * 10 + static_cast<unsigned>(c - u'0');
    if (!announced.IsEmpty() && value != length) __builtin_trap();
  }
  (void)response.GetStatus();
  return 0;
}
