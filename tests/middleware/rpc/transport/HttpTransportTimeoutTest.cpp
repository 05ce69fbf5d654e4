// Peers that take no part at all (one whose accept queue is full, one that
// never reads) and peers that answer on purpose in ways that would hold or
// mislead a call: trickled heads and bodies, endless interim answers,
// oversized heads, silence after the request, lengths beyond the cap; and
// one that hangs up while the request is still being written.
#include "middleware/rpc/message/RpcStatus.h"
#include "middleware/rpc/transport/HttpTransport.h"
#include "middleware/rpc/transport/HttpTransportErrors.h"
#include "support/DefaultSigpipe.h"
#include "support/LoopbackHttpServer.h"
#include "utility/MemPool.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// A loopback socket that listens but never accepts.
class DeafListener {
 public:
  explicit DeafListener(int backlog) {
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    EXPECT_EQ(::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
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
      const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      address.sin_port = htons(m_port);
      ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
      m_fillers.push_back(fd);
    }
    WaitForAConnectedFiller();
  }
  int Port() const { return m_port; }

 private:
  // The queue is full once one filler's handshake is done: the kernel then
  // drops the handshakes after it, the client's among them.
  void WaitForAConnectedFiller() {
    std::vector<pollfd> fillers;
    for (int fd : m_fillers) fillers.push_back({fd, POLLOUT, 0});
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
      if (::poll(fillers.data(), fillers.size(), 100) <= 0) continue;
      for (pollfd& filler : fillers) {
        if (!(filler.revents & POLLOUT)) continue;
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(filler.fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0) return;
        filler.fd = -1; // refused: poll no longer looks at it
      }
    }
    ADD_FAILURE() << "no filler connected";
  }

  int m_fd = -1;
  int m_port = 0;
  std::vector<int> m_fillers;
};

using Clock = std::chrono::steady_clock;

// Accepts one connection on loopback, reads the request (unless told not
// to), then plays a script on the socket. Writes that fail (the client gave
// up) end the script.
class ScriptedPeer {
 public:
  using Script = std::function<void(ScriptedPeer&)>;
  explicit ScriptedPeer(Script script, bool readRequest = true) {
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    EXPECT_EQ(::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(m_listener, 1), 0);
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this, readRequest, script = std::move(script)] {
      m_socket = ::accept(m_listener, nullptr, nullptr);
      if (m_socket < 0) return;
      if (readRequest) ReadRequest();
      script(*this);
      ::close(m_socket);
    });
  }
  ~ScriptedPeer() {
    ::shutdown(m_listener, SHUT_RDWR);
    m_thread.join();
    ::close(m_listener);
  }
  int Port() const { return m_port; }
  bool Send(const std::string& bytes) {
    return ::send(m_socket, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
  }
  // Sends piece after piece with a pause before each, while the client listens.
  bool Trickle(const std::string& piece, int times, std::chrono::milliseconds pause) {
    for (int i = 0; i < times; ++i) {
      std::this_thread::sleep_for(pause);
      if (!Send(piece)) return false;
    }
    return true;
  }
  // Takes the first bytes that come, at most a buffer's worth.
  void ReadSome() {
    char buffer[4096];
    (void)::recv(m_socket, buffer, sizeof buffer, 0);
  }
  // Says nothing more until the client hangs up (bounded, for one that never does).
  void SilentUntilClosed() {
    pollfd hangUp{m_socket, POLLIN, 0};
    char byte = 0;
    while (::poll(&hangUp, 1, 30000) > 0 && ::recv(m_socket, &byte, 1, 0) > 0) {
    }
  }

 private:
  void ReadRequest() {
    std::string request;
    char buffer[4096];
    size_t headEnd = std::string::npos;
    size_t length = 0;
    while (headEnd == std::string::npos || request.size() < headEnd + 4 + length) {
      const ssize_t n = ::recv(m_socket, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      request.append(buffer, static_cast<size_t>(n));
      if (headEnd == std::string::npos && (headEnd = request.find("\r\n\r\n")) != std::string::npos) {
        const size_t at = request.find("Content-Length:");
        if (at != std::string::npos && at < headEnd) length = std::stoul(request.substr(at + 15));
      }
    }
  }

  int m_listener = -1;
  int m_socket = -1;
  int m_port = 0;
  std::thread m_thread;
};

class TransportTimeouts : public ::testing::Test {
 protected:
  void SetUp() override {
    zavtest::ClearProxyEnvironment();
    ASSERT_NE(m_pool.Create(100000), 0);
  }
  int PostTo(int port, std::string payload, DWORD maxReplyBytes = 0, int timeoutSeconds = 1) {
    HttpParams params;
    params.host = u"127.0.0.1";
    params.port = port;
    params.connectTimeout = timeoutSeconds;
    params.sendTimeout = timeoutSeconds;
    params.receiveTimeout = timeoutSeconds;
    params.maxReplyBytes = maxReplyBytes;
    EXPECT_EQ(m_transport.Open(&m_pool, params), RPC_OK);
    RpcSegment segment{nullptr, reinterpret_cast<BYTE*>(payload.data()), static_cast<DWORD>(payload.size())};
    RpcProgress progress;
    BYTE* body = nullptr;
    DWORD length = 0;
    return m_transport.Post(progress, &segment, segment.length, &body, &length);
  }
  CMemPool m_pool;
  CHttpTransport m_transport;
};

TEST_F(TransportTimeouts, PeerThatNeverAcceptsTimesOutWhileConnecting) {
  DeafListener listener(0);
  listener.FillQueue(4);
  EXPECT_EQ(PostTo(listener.Port(), "x"), RPC_ERR_TIMEOUT_CONNECT);
  EXPECT_EQ(CString(m_transport.LastStep()), CString(HttpStep::kSendRequest));
  EXPECT_EQ(m_transport.LastSystemError(), kErrWinHttpTimeout);
}

TEST_F(TransportTimeouts, PeerThatNeverReadsTimesOutWhileSending) {
  DeafListener listener(8);
  EXPECT_EQ(PostTo(listener.Port(), std::string(32 << 20, 's')), RPC_ERR_TIMEOUT_SEND);
  EXPECT_EQ(CString(m_transport.LastStep()), CString(HttpStep::kSendData));
  EXPECT_EQ(m_transport.LastSystemError(), kErrWinHttpTimeout);
}

struct HostileCase {
  const char* name;
  ScriptedPeer::Script script;
  int status;
};
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

class HostileServer : public TransportTimeouts, public ::testing::WithParamInterface<HostileCase> {};

// Each trickle keeps every phase's time-out alive for 8 s; the call must end
// at its overall limit (1 + 1 + 2 x 1 s) instead.
TEST_P(HostileServer, EndsWithItsStatusWithinTheOverallLimit) {
  ScriptedPeer peer(GetParam().script);
  const auto start = Clock::now();
  EXPECT_EQ(PostTo(peer.Port(), "request"), GetParam().status);
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(6500));
}

const std::chrono::milliseconds kPause(400);

INSTANTIATE_TEST_SUITE_P(
    Trickles, HostileServer,
    ::testing::Values(
        HostileCase{"HeadLines",
                    [](ScriptedPeer& peer) {
                      peer.Send("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n") && peer.Trickle("X-A: b\r\n", 20, kPause) &&
                          peer.Send("\r\nok");
                    },
                    RPC_ERR_TIMEOUT_REQUEST},
        HostileCase{"BodyBytes",
                    [](ScriptedPeer& peer) {
                      peer.Send("HTTP/1.1 200 OK\r\nContent-Length: 20\r\n\r\n") && peer.Trickle("x", 20, kPause);
                    },
                    RPC_ERR_TIMEOUT_RECEIVE},
        HostileCase{"InterimAnswers",
                    [](ScriptedPeer& peer) {
                      peer.Trickle("HTTP/1.1 100 Continue\r\n\r\n", 20, kPause) &&
                          peer.Send("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
                    },
                    RPC_ERR_TIMEOUT_REQUEST}),
    [](const auto& info) { return std::string(info.param.name); });

// A large answer that keeps flowing is no trickle: it may take longer than the
// overall limit (4 s here) and still arrives whole.
TEST_F(TransportTimeouts, SteadyAnswerOutlastsTheOverallLimit) {
  constexpr int kPieces = 55;
  const std::string piece(1500, 'x');
  ScriptedPeer steady([&](ScriptedPeer& peer) {
    peer.Send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kPieces * piece.size()) + "\r\n\r\n") &&
        peer.Trickle(piece, kPieces, std::chrono::milliseconds(100));
  });
  EXPECT_EQ(PostTo(steady.Port(), "request"), RPC_OK);
}

// The request reached the server: what goes wrong then is no failure to
// connect and no lack of memory, so the retry rules do not send it again.
TEST_F(TransportTimeouts, LostOrOversizedAnswersAreReceiveOrProtocolErrors) {
  // No time limit is under test here: a busy machine may be slow to accept
  // or to send, and a time-out must not stand in for the error looked for.
  constexpr int kPatient = 30;
  {
    ScriptedPeer closes([](ScriptedPeer&) {});
    EXPECT_EQ(PostTo(closes.Port(), "request", 0, kPatient), RPC_ERR_RECEIVE);
    EXPECT_EQ(CString(m_transport.LastStep()), CString(HttpStep::kReceiveResponse));
  }
  {
    ScriptedPeer hugeLine([](ScriptedPeer& peer) {
      peer.Send("HTTP/1.1 200 OK\r\nX-Big: " + std::string(300 * 1024, 'b') + "\r\nContent-Length: 2\r\n\r\nok");
    });
    EXPECT_EQ(PostTo(hugeLine.Port(), "request", 0, kPatient), RPC_ERR_HTTP_PROTOCOL);
  }
  {
    ScriptedPeer manyLines([](ScriptedPeer& peer) {
      std::string head = "HTTP/1.1 200 OK\r\n";
      for (int i = 0; i < 20000; ++i) head += "X-Line: " + std::string(40, 'l') + "\r\n";
      peer.Send(head + "Content-Length: 2\r\n\r\nok");
    });
    const int status = PostTo(manyLines.Port(), "request", 0, kPatient); // which of the two depends on libcurl's version
    EXPECT_TRUE(status == RPC_ERR_HTTP_PROTOCOL || status == RPC_ERR_RECEIVE) << status;
  }
}

// The peer closes with most of a large request unread: the client's next
// writes meet a connection that is gone, which fails the call and never
// ends the program (SIGPIPE at its default here, as in a program that left it).
TEST_F(TransportTimeouts, APeerThatHangsUpWhileTheRequestIsWrittenFailsOnlyTheCall) {
  const zavtest::DefaultSigpipe sigpipe;
  ScriptedPeer hangsUp([](ScriptedPeer& peer) { peer.ReadSome(); }, false);
  EXPECT_NE(PostTo(hangsUp.Port(), std::string(32 << 20, 'h'), 0, 30), RPC_OK);
}

// A reply body in memory is capped, and its announced length is no reservation.
TEST_F(TransportTimeouts, ReplyBodiesAreCappedAndGrowAsTheyArrive) {
  constexpr int kPatient = 30; // only the middle case is about a time limit
  EXPECT_EQ(m_transport.MaxReplyBytes(), CHttpTransport::kDefaultMaxReplyBytes);
  {
    ScriptedPeer beyondCap([](ScriptedPeer& peer) { peer.Send("HTTP/1.1 200 OK\r\nContent-Length: 11\r\n\r\n"); });
    EXPECT_EQ(PostTo(beyondCap.Port(), "request", 10, kPatient), RPC_ERR_HTTP_PROTOCOL);
  }
  {
    // 4 GiB - 1 announced, a few bytes sent, then silence: nothing near the
    // announced size may be taken from the pool while waiting.
    ScriptedPeer huge([](ScriptedPeer& peer) {
      peer.Send("HTTP/1.1 200 OK\r\nContent-Length: 4294967295\r\n\r\nabc");
      peer.SilentUntilClosed();
    });
    EXPECT_EQ(PostTo(huge.Port(), "request", 0xFFFFFFFFu), RPC_ERR_TIMEOUT_RECEIVE);
  }
  {
    ScriptedPeer fits([](ScriptedPeer& peer) { peer.Send("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n0123456789"); });
    EXPECT_EQ(PostTo(fits.Port(), "request", 10, kPatient), RPC_OK);
  }
}

} // namespace
