// The limits of the network-facing listener, seen from raw sockets.
#include "server/http/HttpListener.h"
#include "server/http/WorkerPool.h"

#include "middleware/rpc/transport/HttpTransport.h"
#include "utility/MemPool.h"

#include "RawHttpClient.h"
#include "support/SelfSignedCertificate.h"
#include "support/ThreadCount.h"

#include <gtest/gtest.h>
#include <openssl/ssl.h>

#include <atomic>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace zav::server;
using zavtest::CRawHttpClient;
using namespace std::chrono_literals;

namespace {

// Sends the bytes on a new connection and returns the status line of the answer.
std::string Exchange(std::uint16_t port, const std::string& request) {
  CRawHttpClient client(port);
  if (!client.Connected()) return "no connection";
  client.Send(request);
  return client.StatusLine();
}

// A listener that answers every request "echo:<body>" and counts them.
struct EchoListener {
  explicit EchoListener(HttpLimits limits, const HttpTls& tls = {})
      : listener("127.0.0.1", 0, limits, tls, [this](const HttpRequest& r) {
          ++handled;
          return HttpResponse{200, "echo:" + r.body};
        }) {}
  std::atomic<int> handled{0};
  CHttpListener listener;
};

TEST(HttpLimitsTest, OversizedBodiesAndHeadsAndOtherMethodsAreRefused) {
  HttpLimits limits;
  limits.threads = 1;
  limits.maxBodyBytes = 1024;
  limits.maxHeadBytes = 8192;
  EchoListener echo(limits);
  const std::uint16_t port = echo.listener.Port();
  ASSERT_NE(port, 0);

  EXPECT_EQ(Exchange(port, "POST /x HTTP/1.1\r\nHost: a\r\nContent-Length: 3\r\nConnection: close\r\n\r\nabc"),
            "HTTP/1.1 200 OK");
  EXPECT_EQ(echo.handled, 1);
  const std::string big(2000, 'x');
  EXPECT_EQ(Exchange(port, "POST /x HTTP/1.1\r\nHost: a\r\nContent-Length: 2000\r\nConnection: close\r\n\r\n" + big)
                .substr(0, 12),
            "HTTP/1.1 413");
  // A body announced beyond the limit is refused at once, not after its sender
  // has finished (or given up) sending it.
  EXPECT_EQ(Exchange(port, "POST /x HTTP/1.1\r\nHost: a\r\nContent-Length: 100000000000\r\n\r\n").substr(0, 12),
            "HTTP/1.1 413");
  EXPECT_EQ(Exchange(port, "POST /x HTTP/1.1\r\nHost: a\r\nX-Long: " + std::string(20000, 'h') +
                               "\r\nContent-Length: 0\r\n\r\n")
                .substr(0, 10),
            "HTTP/1.1 4");
  EXPECT_EQ(Exchange(port, "GET /x HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n").substr(0, 12), "HTTP/1.1 405");
  EXPECT_EQ(echo.handled, 1) << "refused requests never reach the handler";
}

// A refused head is answered at once, before any of the body (or a chunk of
// the announced size) would arrive.
TEST(HttpLimitsTest, AmbiguousFramingIsRefusedAtOnce) {
  HttpLimits limits;
  limits.threads = 1;
  limits.maxBodyBytes = 1024;
  EchoListener echo(limits);
  const struct {
    const char* headers;
    const char* body; // sent after the answer to the head came, or with the head
    const char* status;
  } cases[] = {
      {"Content-Length: 3\r\nContent-Length: 5\r\n", "", "HTTP/1.1 400"},
      {"Content-Length: 5\r\nContent-Length: 5\r\n", "hello", "HTTP/1.1 200"}, // one length, twice
      {"Transfer-Encoding: chunked\r\n", "", "HTTP/1.1 411"},
      {"Transfer-Encoding: gzip\r\n", "", "HTTP/1.1 501"},
      {"Transfer-Encoding: gzip, chunked\r\n", "", "HTTP/1.1 501"},
      {"Transfer-Encoding: chunked\r\nContent-Length: 3\r\n", "", "HTTP/1.1 411"},
      {"Transfer-Encoding: chunked\r\nTransfer-Encoding: identity\r\n", "", "HTTP/1.1 411"},
      // White space before the colon: the parser would take no length and read
      // the body as the next request.
      {"Content-Length : 5\r\n", "hello", "HTTP/1.1 400"},
      {"Content-Length\t: 5\r\n", "hello", "HTTP/1.1 400"},
      {"X-Note : a\r\nContent-Length: 5\r\n", "hello", "HTTP/1.1 400"},
  };
  for (const auto& c : cases) {
    CRawHttpClient client(echo.listener.Port());
    client.Send(std::string("POST /x HTTP/1.1\r\nHost: a\r\n") + c.headers + "\r\n" + c.body);
    EXPECT_EQ(client.StatusLine().substr(0, 12), c.status) << c.headers;
  }
  // A chunk of absurd size is never waited for: chunked bodies are refused with their head.
  CRawHttpClient chunked(echo.listener.Port());
  chunked.Send("POST /x HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\nfffffffffffffff\r\nabc");
  EXPECT_EQ(chunked.StatusLine().substr(0, 12), "HTTP/1.1 411");
  EXPECT_EQ(echo.handled, 1);
}

// Heads a proxy in front may read otherwise than the server are refused with a
// short text and never reach the handler; the tolerable variants still pass.
TEST(HttpLimitsTest, HeadLinesOfDoubtfulFormAreRefused) {
  HttpLimits limits;
  limits.threads = 1;
  EchoListener echo(limits);
  using namespace std::string_literals;
  const struct {
    std::string head;
    const char* answer; // status line and the start of its text
    std::string tail = "Content-Length: 2\r\n\r\nhi";
  } cases[] = {
      {"POST /x HTTP/1.1\r\nHost: a\r\nX-Note: ab\0cd\r\n"s, "HTTP/1.1 400|a NUL in the request head"},
      {"POST /x HTTP/1.1\r\nHost: a\r\nX-Note: \0\r\n"s, "HTTP/1.1 400|a NUL in the request head"},
      {"POST /x HTTP/1.1\r\nHost: a\0b\r\n"s, "HTTP/1.1 400|a NUL in the request head"},
      // A NUL in the target would cut the path the handler sees (found by fuzz_http_head).
      {"POST /x\0/y HTTP/1.1\r\nHost: a\r\n"s, "HTTP/1.1 400|a NUL or stray blanks in the request line"},
      {"POST  /x HTTP/1.1\r\nHost: a\r\n", "HTTP/1.1 400|a NUL or stray blanks in the request line"},
      // The library takes the last blank for the one before the version (found by fuzz_http_head).
      {"POST /x ?y=1 HTTP/1.1\r\nHost: a\r\n", "HTTP/1.1 400|a NUL or stray blanks in the request line"},
      {"POST /x\t/y HTTP/1.1\r\nHost: a\r\n", "HTTP/1.1 400|a NUL or stray blanks in the request line"},
      // CR NUL LF reads as a line end to the library, a CR alone as part of the value.
      {"POST /x HTTP/1.1\r\nHost: a\r\nX-Note: b\r\0\n"s, "HTTP/1.1 400|a CR without LF in the request head"},
      {"POST /x HTTP/1.1\r\nHost: a\rX-Note: b\r\n", "HTTP/1.1 400|a CR without LF in the request head"},
      {"POST /x\r HTTP/1.1\r\nHost: a\r\n", "HTTP/1.1 400|a CR without LF in the request head"},
      {"POST /x HTTP/1.1\r\nHost: a\r\nX-Note: ab\r\n cd\r\n", "HTTP/1.1 400|folded header lines"},
      {"POST /x HTTP/1.1\r\nHost: a\r\nX-Note: ab\r\n\tcd\r\n", "HTTP/1.1 400|folded header lines"},
      {"POST /x HTTP/1.1\r\nX-Note: ab\r\n", "HTTP/1.1 400|an HTTP/1.1 request needs a Host header"},
      {"POST /x HTTP/1.1\r\nHost: a\r\nHost: b\r\n", "HTTP/1.1 400|more than one Host header"},
      {"POST /x HTTP/1.1\nHost: a\n", "HTTP/1.1 400|a line of the request head ends in LF without CR"},
      {"POST /x HTTP/1.1\r\nHost: a\nX-Note: b\r\n", "HTTP/1.1 400|a line of the request head ends in LF without CR"},
      {"POST /x HTTP/1.1\nHost: a\r\n", "HTTP/1.1 400|a line of the request head ends in LF without CR"},
      {"POST /x HTTP/1.1\r\nHost: a\r\nX-Note: b\n", "HTTP/1.1 400|a line of the request head ends in LF without CR"},
      {"POST /x HTTP/1.1\r\nHost: a\r\n", "HTTP/1.1 400|a line of the request head ends in LF without CR",
       "Content-Length: 2\r\n\nhi"},
      // Still taken: HTTP/1.0 without Host, no blank or several blanks and tabs
      // after the colon, an empty value, blanks at the value's end.
      {"POST /x HTTP/1.0\r\n", "HTTP/1.1 200|echo:hi"},
      {"POST /x HTTP/1.1\r\nHost:a\r\nX-Note: \t b\r\nX-Empty:\r\nX-Blank: c  \r\n", "HTTP/1.1 200|echo:hi"},
      {"POST /a%20b?x=1&y HTTP/1.1\r\nHost: a\r\n", "HTTP/1.1 200|echo:hi"}, // a target the library decodes in place
  };
  for (const auto& c : cases) {
    CRawHttpClient client(echo.listener.Port());
    client.Send(c.head + c.tail);
    const std::string expected = c.answer;
    const std::size_t bar = expected.find('|');
    EXPECT_EQ(client.StatusLine().substr(0, bar), expected.substr(0, bar)) << c.head;
    EXPECT_EQ(client.Body().substr(0, expected.size() - bar - 1), expected.substr(bar + 1)) << c.head;
  }
  EXPECT_EQ(echo.handled, 3);
}

// The program's own requests (libcurl, through the middleware's transport) pass the head's checks.
TEST(HttpLimitsTest, TheClientsOwnRequestsPassTheHeadChecks) {
  EchoListener echo(HttpLimits{});
  CMemPool pool;
  pool.Create(4096);
  CHttpTransport transport;
  HttpParams params;
  params.host = u"127.0.0.1";
  params.port = echo.listener.Port();
  params.path = u"/zav";
  ASSERT_EQ(transport.Open(&pool, params), 0);
  BYTE bytes[] = {'p', 'i', 'n', 'g'};
  RpcSegment segment{nullptr, bytes, sizeof bytes};
  RpcProgress progress;
  for (int i = 0; i < 2; ++i) { // the second on the kept connection
    BYTE* body = nullptr;
    DWORD length = 0;
    ASSERT_EQ(transport.Post(progress, &segment, sizeof bytes, &body, &length), 0) << i;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(body), length), "echo:ping");
  }
  EXPECT_EQ(echo.handled, 2);
}

// A request must arrive within the deadline however it trickles in; the time
// a kept-alive connection waits between requests does not count, whichever
// way the connections are threaded.
TEST(HttpLimitsTest, ARequestHasADeadlineButIdleTimeBetweenRequestsIsFree) {
  for (const bool threadPerConnection : {false, true}) {
    SCOPED_TRACE(threadPerConnection ? "a thread per connection" : "shared threads");
    HttpLimits limits;
    limits.threads = 1;
    limits.threadPerConnection = threadPerConnection;
    limits.requestTimeoutSeconds = 1;
    limits.idleTimeoutSeconds = 30;
    EchoListener echo(limits);

    CRawHttpClient trickle(echo.listener.Port());
    const std::string head = "POST /x HTTP/1.1\r\nHost: a\r\nX-Slow: " + std::string(40, 's') + "\r\n";
    const auto start = std::chrono::steady_clock::now();
    bool closed = false;
    for (char c : head) {
      if (!trickle.Send(std::string(1, c)) || trickle.ClosedWithin(100ms)) {
        closed = true;
        break;
      }
    }
    EXPECT_TRUE(closed || trickle.ClosedWithin(2s)) << "a head trickled over seconds is cut off";
    EXPECT_LT(std::chrono::steady_clock::now() - start, 4s);

    CRawHttpClient patient(echo.listener.Port());
    const std::string request = "POST /x HTTP/1.1\r\nHost: a\r\nContent-Length: 2\r\n\r\nhi";
    ASSERT_TRUE(patient.Send(request));
    EXPECT_EQ(patient.StatusLine(), "HTTP/1.1 200 OK");
    // Idle for longer than a request may take: the connection stays open.
    EXPECT_FALSE(patient.ClosedWithin(1500ms));
    ASSERT_TRUE(patient.Send(request));
    EXPECT_EQ(patient.StatusLine(), "HTTP/1.1 200 OK");
  }
}

// With a thread per connection, work routed to a pool runs on the
// connection's own thread: while it is held, other connections are served,
// and the held one answers once it ends and stays usable.
TEST(HttpLimitsTest, WithAThreadPerConnectionALongCallHoldsOnlyItsOwnConnection) {
  CWorkerPool pool(1, 1);
  std::latch entered(1);
  std::latch release(1);
  HttpLimits limits;
  limits.threadPerConnection = true;
  HttpHooks hooks;
  hooks.route = [&](const HttpRequest& r) { return r.path == "/long" ? HttpRoute{&pool, 7} : HttpRoute{}; };
  CHttpListener listener(
      "127.0.0.1", 0, limits, {},
      [&](const HttpRequest& r) {
        if (r.path == "/long") {
          entered.count_down();
          release.wait();
        }
        return HttpResponse{200, r.path};
      },
      hooks);
  const auto call = [](const char* path) {
    return std::string("POST ") + path + " HTTP/1.1\r\nHost: a\r\nContent-Length: 0\r\n\r\n";
  };
  CRawHttpClient held(listener.Port());
  ASSERT_TRUE(held.Send(call("/long")));
  entered.wait();
  EXPECT_EQ(Exchange(listener.Port(), call("/small")), "HTTP/1.1 200 OK");
  release.count_down();
  EXPECT_EQ(held.StatusLine(), "HTTP/1.1 200 OK");
  ASSERT_TRUE(held.Send(call("/long")));
  EXPECT_EQ(held.StatusLine(), "HTTP/1.1 200 OK");
}

// The request "/end" of an owner (the path's first letter) ends it: its
// connections from the same peer close, the idle ones at once and a busy one
// once its answer is out, and nobody else's, in either threading.
TEST(HttpLimitsTest, AnOwnersEndClosesItsConnectionsFromItsPeerAndNoOthers) {
  for (const bool threadPerConnection : {false, true}) {
    SCOPED_TRACE(threadPerConnection ? "a thread per connection" : "shared threads");
    CWorkerPool pool(1, 2);
    std::latch entered(1);
    std::latch release(1);
    HttpLimits limits;
    limits.threads = 2;
    limits.threadPerConnection = threadPerConnection;
    HttpHooks hooks;
    hooks.owner = [](const HttpRequest& r) { return r.path.size() > 1 ? std::uint64_t(r.path[1]) : 0; };
    hooks.route = [&](const HttpRequest& r) {
      return r.path.ends_with("/hold") ? HttpRoute{&pool, 1} : HttpRoute{};
    };
    CHttpListener listener(
        "127.0.0.1", 0, limits, {},
        [&](const HttpRequest& r) {
          if (r.path.ends_with("/hold")) {
            entered.count_down();
            release.wait();
          }
          HttpResponse out{200, r.path};
          out.endsOwner = r.path.ends_with("/end");
          return out;
        },
        hooks);
    const auto call = [](const std::string& path) {
      return "POST " + path + " HTTP/1.1\r\nHost: a\r\nContent-Length: 0\r\n\r\n";
    };
    const auto open = [&](const std::string& path, const char* from = "127.0.0.1") {
      auto client = std::make_unique<CRawHttpClient>(listener.Port(), from);
      EXPECT_TRUE(client->Send(call(path)));
      EXPECT_EQ(client->StatusLine(), "HTTP/1.1 200 OK") << path;
      return client;
    };
    auto idle = open("/a");
    auto other = open("/b");
    auto elsewhere = open("/a", "127.0.0.2");
    CRawHttpClient busy(listener.Port());
    ASSERT_TRUE(busy.Send(call("/a/hold")));
    entered.wait();

    auto ending = open("/a/end");
    EXPECT_TRUE(ending->ClosedWithin(2s)) << "the ending request's own connection closes after its answer";
    EXPECT_TRUE(idle->ClosedWithin(2s));
    release.count_down();
    EXPECT_EQ(busy.StatusLine(), "HTTP/1.1 200 OK") << "a busy connection still answers";
    EXPECT_TRUE(busy.ClosedWithin(2s));
    for (auto* kept : {other.get(), elsewhere.get()}) {
      ASSERT_TRUE(kept->Send(call("/x")));
      EXPECT_EQ(kept->StatusLine(), "HTTP/1.1 200 OK") << "another owner's or peer's connection stays";
    }
  }
}

// A delay the handler asks for ends when its client hangs up: the next call
// of the same key runs at once instead of after the delay.
TEST(HttpLimitsTest, ADelayedAnswerWhoseClientHungUpHoldsNoThread) {
  for (const bool threadPerConnection : {false, true}) {
    SCOPED_TRACE(threadPerConnection ? "a thread per connection" : "shared threads");
    CWorkerPool pool(1, 1);
    std::atomic<int> delayed{0};
    HttpLimits limits;
    limits.threadPerConnection = threadPerConnection;
    HttpHooks hooks;
    hooks.route = [&](const HttpRequest&) { return HttpRoute{&pool, 5}; };
    CHttpListener listener(
        "127.0.0.1", 0, limits, {},
        [&](const HttpRequest& r) {
          HttpResponse out{200, r.path};
          if (r.path == "/slow") {
            out.delayMilliseconds = 60000;
            ++delayed;
          }
          return out;
        },
        hooks);
    const std::string head = " HTTP/1.1\r\nHost: a\r\nContent-Length: 0\r\n\r\n";
    {
      CRawHttpClient gone(listener.Port());
      ASSERT_TRUE(gone.Send("POST /slow" + head));
      while (delayed == 0) std::this_thread::yield();
    }
    const auto start = std::chrono::steady_clock::now();
    CRawHttpClient next(listener.Port());
    ASSERT_TRUE(next.Send("POST /quick" + head));
    EXPECT_EQ(next.StatusLine(10s), "HTTP/1.1 200 OK");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
  }
}

// Slow clients from several addresses keep the connection limits full and
// open new connections as theirs close; a normal client is still served.
TEST(HttpLimitsTest, SlowClientsAtTheLimitsMakeRoomForANormalClient) {
  for (const bool threadPerConnection : {false, true}) {
    SCOPED_TRACE(threadPerConnection ? "a thread per connection" : "shared threads");
    HttpLimits limits;
    limits.threads = 2;
    limits.threadPerConnection = threadPerConnection;
    limits.maxConnections = 12;
    limits.maxConnectionsPerPeer = 4;
    limits.requestTimeoutSeconds = 2;
    limits.idleTimeoutSeconds = 30;
    EchoListener echo(limits);
    const std::uint16_t port = echo.listener.Port();

    std::atomic<bool> stop{false};
    std::atomic<int> filled{0}; // attackers that have opened their first six
    std::vector<std::thread> attackers;
    for (const char* from : {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"}) {
      attackers.emplace_back([&, from] {
        std::vector<std::unique_ptr<CRawHttpClient>> slow;
        bool first = true;
        while (!stop) {
          // Keep six connections (more than a peer may have) with a head that never ends.
          for (auto& c : slow)
            if (!c->Send("X")) c.reset();
          std::erase(slow, nullptr);
          while (slow.size() < 6 && !stop) {
            slow.push_back(std::make_unique<CRawHttpClient>(port, from));
            slow.back()->Send("POST /x HTTP/1.1\r\nHost: a\r\nX-Slow: ");
          }
          if (std::exchange(first, false)) ++filled;
          std::this_thread::sleep_for(50ms); // the attackers' own pace
        }
      });
    }
    while (filled < 4) std::this_thread::yield();

    const std::string request = "POST /x HTTP/1.1\r\nHost: a\r\nContent-Length: 2\r\nConnection: close\r\n\r\nhi";
    for (int i = 0; i < 5; ++i) {
      const auto start = std::chrono::steady_clock::now();
      // Like the client's own retry: a connection refused at once is tried again.
      std::string status;
      while (status != "HTTP/1.1 200 OK" && std::chrono::steady_clock::now() - start < 3s) status = Exchange(port, request);
      EXPECT_EQ(status, "HTTP/1.1 200 OK") << "call " << i;
      EXPECT_LT(std::chrono::steady_clock::now() - start, 3s) << "call " << i;
    }
    stop = true;
    for (auto& attacker : attackers) attacker.join();
  }
}

// With a thread per connection, clients that connect and never send hold no
// more of the listener's threads than its connection limits (and the
// library's margin for connections closing) allow, and a normal client is
// still served.
TEST(HttpLimitsTest, WithAThreadPerConnectionSilentClientsHoldBoundedThreads) {
  HttpLimits limits;
  limits.threadPerConnection = true;
  limits.maxConnections = 12;
  limits.maxConnectionsPerPeer = 4;
  EchoListener echo(limits);
  const std::uint16_t port = echo.listener.Port();
  const auto connectionThreads = [] {
    return zavtest::ThreadCountWhere([](const std::string& name) { return name == "MHD-connection"; });
  };
  std::vector<std::unique_ptr<CRawHttpClient>> silent;
  std::size_t most = 0;
  for (int i = 0; i < 60; ++i) {
    static const char* const from[] = {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5", "127.0.0.6", "127.0.0.7"};
    silent.push_back(std::make_unique<CRawHttpClient>(port, from[i % 6]));
    most = std::max(most, connectionThreads());
  }
  // The listener may not have taken the connections in yet.
  const auto seen = std::chrono::steady_clock::now() + 5s;
  while (most == 0 && std::chrono::steady_clock::now() < seen) most = connectionThreads();
  EXPECT_GT(most, 0u) << "the threads are counted by their name";
  EXPECT_LE(most, std::size_t{12 + 12 / 2 + 8});
  const std::string request = "POST /x HTTP/1.1\r\nHost: a\r\nContent-Length: 2\r\nConnection: close\r\n\r\nhi";
  const auto start = std::chrono::steady_clock::now();
  std::string status;
  while (status != "HTTP/1.1 200 OK" && std::chrono::steady_clock::now() - start < 5s) status = Exchange(port, request);
  EXPECT_EQ(status, "HTTP/1.1 200 OK");
}

// A TLS client limited to the given protocol version; whether the handshake succeeds.
bool HandshakeWith(std::uint16_t port, int version) {
  SSL_CTX* context = SSL_CTX_new(TLS_client_method());
  SSL_CTX_set_security_level(context, 0); // let the client offer the old versions at all
  SSL_CTX_set_cipher_list(context, "DEFAULT:@SECLEVEL=0");
  SSL_CTX_set_min_proto_version(context, version);
  SSL_CTX_set_max_proto_version(context, version);
  SSL_CTX_set_verify(context, SSL_VERIFY_NONE, nullptr);
  CRawHttpClient tcp(port);
  SSL* ssl = SSL_new(context);
  bool done = false;
  if (tcp.Connected()) {
    SSL_set_fd(ssl, tcp.Fd());
    done = SSL_connect(ssl) == 1;
  }
  SSL_free(ssl);
  SSL_CTX_free(context);
  return done;
}

TEST(HttpLimitsTest, TlsBelowVersion12IsRefused) {
  zavtest::SelfSignedCertificate identity;
  HttpLimits limits;
  limits.threads = 1;
  EchoListener echo(limits, HttpTls{identity.CertificatePem(), identity.PrivateKeyPem()});
  EXPECT_FALSE(HandshakeWith(echo.listener.Port(), TLS1_VERSION));
  EXPECT_FALSE(HandshakeWith(echo.listener.Port(), TLS1_1_VERSION));
  EXPECT_TRUE(HandshakeWith(echo.listener.Port(), TLS1_2_VERSION));
  EXPECT_TRUE(HandshakeWith(echo.listener.Port(), TLS1_3_VERSION));
}

TEST(HttpLimitsTest, ABadAddressOrABusyPortIsReported) {
  HttpLimits limits;
  auto handler = [](const HttpRequest&) { return HttpResponse{}; };
  EXPECT_THROW(CHttpListener("localhost", 0, limits, HttpTls{}, handler), HttpListenError);
  CHttpListener first("127.0.0.1", 0, limits, HttpTls{}, handler);
  EXPECT_THROW(CHttpListener("127.0.0.1", first.Port(), limits, HttpTls{}, handler), HttpListenError);
}

} // namespace
