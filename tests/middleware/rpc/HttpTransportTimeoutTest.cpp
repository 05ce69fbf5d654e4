// Time-outs of the phases that need a peer which takes no part at all: one
// whose accept queue is full (connect) and one that never reads (send).
#include "middleware/rpc/HttpTransport.h"
#include "middleware/rpc/HttpTransportErrors.h"
#include "middleware/rpc/RpcStatus.h"
#include "support/LoopbackHttpServer.h"
#include "utility/MemPool.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// A loopback socket that listens but never accepts.
class DeafListener {
 public:
  // The port is left at 0 for bind, so the system picks a free one, and getsockname reads it back
  // for Port().
  explicit DeafListener(int backlog) {
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    EXPECT_EQ(::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The kernel completes handshakes by itself until the backlog is used up, so a client can
    // connect although accept is never called. The backlog thus decides whether a client stalls
    // while connecting or only later.
    EXPECT_EQ(::listen(m_fd, backlog), 0);
    ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
  }
  ~DeafListener() {
    for (int fd : m_fillers) ::close(fd);
    ::close(m_fd);
  }
  // Connects without ever being accepted, until the queue is full.
  void FillQueue(int count) {
    for (int i = 0; i < count; ++i) {
      // Non-blocking, because a connect that finds the queue full would otherwise hang here. The
      // result of connect is ignored, as an attempt still in progress is expected. The sockets
      // stay open until the destructor so that they keep their places in the queue.
      const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      address.sin_port = htons(m_port);
      ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
      m_fillers.push_back(fd);
    }
    ::usleep(100 * 1000);
  }
  int Port() const { return m_port; }

 private:
  int m_fd = -1;
  int m_port = 0;
  std::vector<int> m_fillers;
};

class TransportTimeouts : public ::testing::Test {
 protected:
  void SetUp() override {
    zavtest::ClearProxyEnvironment();
    ASSERT_NE(m_pool.Create(100000), 0);
  }
  // The payload is taken by value because the segment points straight into its buffer, which has
  // to outlive Post. All three time-outs are equal, so the status tells which phase stalled.
  int PostTo(int port, std::string payload) {
    HttpParams params;
    params.host = u"127.0.0.1";
    params.port = port;
    params.connectTimeout = 1;
    params.sendTimeout = 1;
    params.receiveTimeout = 1;
    EXPECT_EQ(m_transport.Open(&m_pool, params), RPC_OK);
    RpcSegment segment{nullptr, reinterpret_cast<BYTE*>(payload.data()), static_cast<DWORD>(payload.size())};
    RpcProgress progress;
    BYTE* body = nullptr;
    DWORD length = 0;
    return m_transport.Post(progress, &segment, segment.length, &body, &length);
  }
  // Declared before the transport, so it is destroyed after it: the transport is opened with a
  // pointer to this pool.
  CMemPool m_pool;
  CHttpTransport m_transport;
};

TEST_F(TransportTimeouts, PeerThatNeverAcceptsTimesOutWhileConnecting) {
  // On Linux a backlog of 0 still admits one connection, so four fillers are more than enough to
  // fill the queue before the post.
  DeafListener listener(0);
  listener.FillQueue(4);
  EXPECT_EQ(PostTo(listener.Port(), "x"), RPC_ERR_TIMEOUT_CONNECT);
  // The connection is made as part of sending the request, so a connect time-out is reported under
  // that step.
  EXPECT_EQ(CString(m_transport.LastStep()), CString(HttpStep::kSendRequest));
  EXPECT_EQ(m_transport.LastSystemError(), kErrWinHttpTimeout);
}

TEST_F(TransportTimeouts, PeerThatNeverReadsTimesOutWhileSending) {
  // Room in the queue and no fillers: the connect succeeds and the stall moves to sending. The 32
  // MiB body is meant to exceed what the socket buffers on both ends absorb; a small one would
  // fit, and the wait would shift to the answer.
  DeafListener listener(8);
  EXPECT_EQ(PostTo(listener.Port(), std::string(32 << 20, 's')), RPC_ERR_TIMEOUT_SEND);
  EXPECT_EQ(CString(m_transport.LastStep()), CString(HttpStep::kSendData));
  EXPECT_EQ(m_transport.LastSystemError(), kErrWinHttpTimeout);
}

} // namespace
