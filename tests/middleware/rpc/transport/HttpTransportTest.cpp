/*
 * Runs an HTTP client transport against servers on the loopback address and compares what the
 * client reports with what the servers recorded. A transport is opened with a pool and parameters,
 * then posts a chain of segments and gives back a status, a body and its length. Opening settles
 * address, path, limits and proxy; step, system error and HTTP status tell how a request ended.
 * The proxy variables of the environment are shared by the whole process, so the fixture clears
 * them before each test, and a test that sets them clears them again. Downloads, path tokens and
 * the mapping of system errors come last.
 */
#include "middleware/rpc/message/RpcStatus.h"
#include "middleware/rpc/transport/HttpBodySink.h"
#include "middleware/rpc/transport/HttpTransport.h"
#include "middleware/rpc/transport/HttpTransportErrors.h"
#include "middleware/rpc/transport/PathToken.h"
#include "support/LoopbackHttpServer.h"
#include "support/SelfSignedCertificate.h"
#include "support/TempHome.h"
#include "utility/MemPool.h"

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using zavtest::HttpAnswer;
using zavtest::HttpRequestRecord;
using zavtest::LoopbackHttpServer;

constexpr char16_t kPath[] = u"/cgi-bin/zav_login_6.8.2.cgi";

// The body of a request in several segments, as a sealed message comes.
class Chain {
 public:
  // The pieces move into the member before a pointer to them is taken, and the segments get their
  // full number at once: growing the vector later would move them and leave the next pointers
  // dangling.
  explicit Chain(std::vector<std::string> pieces) : m_pieces(std::move(pieces)) {
    m_segments.resize(m_pieces.size());
    for (size_t i = 0; i < m_pieces.size(); ++i) {
      m_segments[i].bytes = reinterpret_cast<BYTE*>(m_pieces[i].data());
      m_segments[i].length = static_cast<DWORD>(m_pieces[i].size());
      m_segments[i].next = i + 1 < m_pieces.size() ? &m_segments[i + 1] : nullptr;
      m_total += m_segments[i].length;
    }
  }
  // The segments point into this object's strings, so the Chain has to live until the post has
  // returned, and a copy of it would still point into the original.
  const RpcSegment* Head() const { return m_segments.data(); }
  DWORD Total() const { return m_total; }
  // What the server should have received, for comparison with its record.
  std::string Joined() const {
    std::string all;
    for (const auto& p : m_pieces) all += p;
    return all;
  }

 private:
  std::vector<std::string> m_pieces;
  std::vector<RpcSegment> m_segments;
  // Sum of the segment lengths. Post refuses a total that does not match its chain.
  DWORD m_total = 0;
};

class HttpTransportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A proxy variable set on the machine that runs the tests would send the requests somewhere
    // else.
    zavtest::ClearProxyEnvironment();
    ASSERT_NE(m_pool.Create(100000), 0);
  }

  static HttpParams Params(int port, const char16_t* host = u"127.0.0.1") {
    HttpParams params;
    params.port = port;
    params.host = host;
    params.path = kPath;
    // The limits are in seconds: 2 shows as 2000 in ConnectTimeoutMs. Short ones keep the tests
    // that wait for a time-out brief.
    params.connectTimeout = 2;
    params.sendTimeout = 1;
    params.receiveTimeout = 1;
    return params;
  }

  int Open(CHttpTransport& transport, const HttpParams& params) { return transport.Open(&m_pool, params); }

  // A progress block whose observer records the phases it is told of.
  static RpcProgress RecordingProgress(std::vector<LONG>& phases) {
    // The observer captures nothing and reaches the vector through this static pointer. So one
    // recording runs at a time: a later call redirects the earlier progress blocks too, and the
    // vector must outlive the post.
    static std::vector<LONG>* seen;
    seen = &phases;
    RpcProgress progress;
    progress.procedureNumber = 7;
    progress.observer = [](RpcProgress* p) { seen->push_back(p->phase); };
    return progress;
  }

  int Post(CHttpTransport& transport, std::string* reply = nullptr, RpcProgress* progress = nullptr) {
    // Two segments of 8 and 4 bytes, which the server must see as one body of 12, "request-body".
    Chain chain({"request-", "body"});
    RpcProgress local;
    BYTE* body = nullptr;
    DWORD length = 0;
    const int status = transport.Post(progress ? *progress : local, chain.Head(), chain.Total(), &body, &length);
    // When no body came back the string is emptied, so the reply of an earlier request cannot pass
    // for one of this request.
    if (reply) *reply = body ? std::string(reinterpret_cast<char*>(body), length) : std::string();
    return status;
  }

  // Opens a transport to the server and posts once.
  int PostTo(const LoopbackHttpServer& server, CHttpTransport& transport, std::string* reply = nullptr) {
    // A failed opening is returned as it is and nothing is posted, so a test sees the status of
    // the first call that failed.
    const int status = Open(transport, Params(server.Port()));
    return status != RPC_OK ? status : Post(transport, reply);
  }

  CMemPool m_pool;
};

TEST_F(HttpTransportTest, PostsTheChainWithFixedHeadersAndReceivesIntoThePool) {
  // The answer repeats the first ten bytes of the body: "head" and six of the x, which shows that
  // the first two segments were joined without a gap.
  LoopbackHttpServer server([](const HttpRequestRecord& r) { return HttpAnswer::Ok("reply:" + r.body.substr(0, 10)); });
  CHttpTransport transport;
  ASSERT_EQ(Open(transport, Params(server.Port())), RPC_OK);

  // A big middle segment makes libcurl ask for the body in several pieces.
  Chain chain({"head", std::string(200000, 'x'), "tail"});
  std::vector<LONG> phases;
  RpcProgress progress = RecordingProgress(phases);
  BYTE* body = nullptr;
  DWORD length = 0;
  ASSERT_EQ(transport.Post(progress, chain.Head(), chain.Total(), &body, &length), RPC_OK);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(body), length), "reply:headxxxxxx");
  EXPECT_EQ(reinterpret_cast<uintptr_t>(body) % 8, 0u);
  // One attempt was enough. The bytes sent count the body alone, 4 + 200000 + 4 = 200008, without
  // the request head.
  EXPECT_EQ(progress.attempt, 1);
  EXPECT_EQ(progress.bytesSent, chain.Total());
  EXPECT_EQ(progress.bytesReceived, length);
  EXPECT_EQ(progress.result, RPC_OK);
  // A request that went well names no failed step.
  EXPECT_EQ(transport.LastStep(), nullptr);

  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  const HttpRequestRecord& request = requests[0];
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.target, "/cgi-bin/zav_login_6.8.2.cgi");
  EXPECT_EQ(request.body, chain.Joined());
  EXPECT_EQ(request.Header("Content-Type"), "application/binary");
  EXPECT_EQ(request.Header("User-Agent"), "UvoRpc/1.0");
  EXPECT_EQ(request.Header("Content-Length"), std::to_string(chain.Total()));
  // libcurl can add "Expect: 100-continue" to a large POST and then hold the body back until the
  // server agrees; the transport must keep that line out.
  EXPECT_FALSE(request.HasHeader("Expect"));
  EXPECT_FALSE(request.HasHeader("Proxy-Authorization"));

  // Start, end and the five phases looked for below make seven. A phase may be told more than
  // once, so the number is a lower bound and only the first and last place are fixed.
  ASSERT_GE(phases.size(), 7u);
  EXPECT_EQ(phases.front(), kRpcPhaseStart);
  EXPECT_EQ(phases.back(), kRpcPhaseEnd);
  for (LONG phase : {kRpcPhaseConnected, kRpcPhaseSendBody, kRpcPhaseSent, kRpcPhaseResponse, kRpcPhaseReceived})
    EXPECT_NE(std::find(phases.begin(), phases.end(), phase), phases.end()) << phase;

  // The connection is kept for the next request.
  ASSERT_EQ(Post(transport), RPC_OK);
  // Two requests over one connection: the second post did not connect again.
  EXPECT_EQ(server.ConnectionCount(), 1);
}

// Small bodies are written straight into the pool, larger ones only once
// complete: both arrive whole, aligned, and a short one fails either way.
TEST_F(HttpTransportTest, RepliesOnBothSidesOfTheDirectSizeArriveWhole) {
  // The limit itself and the size one above it take the two different ways into the pool; 1 and
  // 300000 lie far out on either side.
  for (const std::size_t size : {std::size_t(1), std::size_t(CHttpTransport::kDirectReplyBytes),
                                 std::size_t(CHttpTransport::kDirectReplyBytes) + 1, std::size_t(300000)}) {
    SCOPED_TRACE(size);
    std::string text(size, 'r');
    // A mark every 997 bytes makes a lost, doubled or shifted piece visible. As 997 leaves 9 when
    // divided by 26, the marks run a, j, s, b and so on, and neighbours differ.
    for (std::size_t i = 0; i < size; i += 997) text[i] = static_cast<char>('a' + i % 26);
    for (const bool cut : {false, true}) {
      LoopbackHttpServer server([&](const HttpRequestRecord&) {
        HttpAnswer answer = HttpAnswer::Ok(text);
        if (cut) {
          // The server promises five bytes more than it has, so the body ends early and the post
          // must report that instead of handing out what came.
          answer.length = HttpAnswer::Length::Announced;
          answer.announcedLength = size + 5;
        }
        return answer;
      });
      CHttpTransport transport;
      ASSERT_EQ(Open(transport, Params(server.Port())), RPC_OK);
      Chain chain({"request"});
      RpcProgress progress;
      BYTE* body = nullptr;
      DWORD length = 0;
      ASSERT_EQ(transport.Post(progress, chain.Head(), chain.Total(), &body, &length), cut ? RPC_ERR_EOF : RPC_OK);
      // After a short body there is nothing to compare.
      if (cut) continue;
      ASSERT_NE(body, nullptr);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(body) % 8, 0u);
      EXPECT_TRUE(std::string(reinterpret_cast<char*>(body), length) == text);
    }
  }
}

// One answer of the server and what the transport must make of it. A null step goes with system
// error 0: the fault lies in the answer itself and no step of the transfer is named.
struct AnswerCase {
  const char* name;
  HttpAnswer answer;
  int status;
  const char16_t* step;
  DWORD systemError;
};

// Works on its own copy of the answer, so a row of the table can describe a variant in one
// expression. The change is a plain function pointer, which a lambda without captures converts to.
HttpAnswer With(HttpAnswer answer, void (*change)(HttpAnswer&)) {
  change(answer);
  return answer;
}

TEST_F(HttpTransportTest, SmallBodyGoesWithTheHeadAndTheConnectionOutlivesTheTransport) {
  LoopbackHttpServer server([](const HttpRequestRecord& r) { return HttpAnswer::Ok("reply:" + r.body); });
  std::vector<LONG> phases;
  RpcProgress progress = RecordingProgress(phases);
  {
    // The block destroys this transport before the second one is opened. The connection count of 1
    // at the end therefore means that the open connection is kept outside the transport object.
    CHttpTransport first;
    ASSERT_EQ(Open(first, Params(server.Port())), RPC_OK);
    std::string reply;
    ASSERT_EQ(Post(first, &reply, &progress), RPC_OK);
    EXPECT_EQ(reply, "reply:request-body");
  }
  EXPECT_EQ(progress.bytesSent, DWORD{12});
  // Although head and body leave together, the end of sending is still reported, exactly once and
  // before the response.
  EXPECT_EQ(std::count(phases.begin(), phases.end(), kRpcPhaseSent), 1);
  const auto sent = std::find(phases.begin(), phases.end(), kRpcPhaseSent);
  EXPECT_LT(sent, std::find(phases.begin(), phases.end(), kRpcPhaseResponse));

  // A transport opened later to the same server (the next sign-in) finds the
  // connection still open.
  CHttpTransport second;
  // The reply is checked as well as the count: a reused connection must carry the new request and
  // not leftovers of the old one.
  std::string reply;
  ASSERT_EQ(PostTo(server, second, &reply), RPC_OK);
  EXPECT_EQ(reply, "reply:request-body");
  EXPECT_EQ(server.ConnectionCount(), 1);
  ASSERT_EQ(server.Requests().size(), 2u);
  EXPECT_EQ(server.Requests()[1].body, "request-body");
}

// A transport opened again (each sign-in opens its clients anew) talks to
// the address of its latest opening, with that opening's path and limits.
TEST_F(HttpTransportTest, OpenedAgainATransportTalksToItsLatestAddress) {
  // The two servers put different words before the body they return, so the reply alone tells
  // which of them was reached.
  LoopbackHttpServer first([](const HttpRequestRecord& r) { return HttpAnswer::Ok("first:" + r.body); });
  LoopbackHttpServer second([](const HttpRequestRecord& r) { return HttpAnswer::Ok("second:" + r.body); });
  CHttpTransport transport;
  struct Step {
    const LoopbackHttpServer* server;
    const char16_t* path;
    INT connectTimeout;
    INT receiveTimeout;
    const char* reply;
  };
  // Each row differs from the one before in at most one thing: nothing, the server, the server
  // back again, the connect limit, the path, the receive limit. A setting that is missed when an
  // opening is compared with the last one shows in its own row.
  const Step steps[] = {{&first, kPath, 2, 1, "first:request-body"},   {&first, kPath, 2, 1, "first:request-body"},
                        {&second, kPath, 2, 1, "second:request-body"}, {&first, kPath, 2, 1, "first:request-body"},
                        {&first, kPath, 3, 1, "first:request-body"},   {&first, u"/other", 3, 1, "first:request-body"},
                        {&first, u"/other", 3, 4, "first:request-body"}};
  std::size_t toFirst = 0;
  for (const Step& step : steps) {
    HttpParams params = Params(step.server->Port());
    params.path = step.path;
    params.connectTimeout = step.connectTimeout;
    params.receiveTimeout = step.receiveTimeout;
    ASSERT_EQ(Open(transport, params), RPC_OK);
    // The limits are read back after each opening, since a fast loopback server would never let a
    // stale one show.
    EXPECT_EQ(transport.ConnectTimeoutMs(), step.connectTimeout * 1000);
    EXPECT_EQ(transport.ReceiveTimeoutMs(), step.receiveTimeout * 1000);
    EXPECT_EQ(transport.Path(), step.path);
    std::string reply;
    ASSERT_EQ(Post(transport, &reply), RPC_OK) << step.reply;
    EXPECT_EQ(reply, step.reply);
    if (step.server == &first) {
      // The counter rises before the comparison, so each step must add exactly one request here.
      // Six rows go to this server and one to the other.
      ASSERT_EQ(first.Requests().size(), ++toFirst);
      EXPECT_EQ(first.Requests().back().target, CString(step.path).ToUtf8());
    }
  }
  EXPECT_EQ(second.Requests().size(), 1u);
  // A path token is drawn afresh at each opening, also with the same parameters.
  HttpParams tokened = Params(first.Port());
  // With the token the path begins with a part that is drawn at random, so two openings with equal
  // parameters are expected to differ.
  tokened.usePathToken = 1;
  ASSERT_EQ(Open(transport, tokened), RPC_OK);
  const CString token = transport.Path();
  ASSERT_EQ(Open(transport, tokened), RPC_OK);
  EXPECT_NE(transport.Path(), token);
  // A refused opening leaves nothing of the earlier one behind.
  ASSERT_EQ(Open(transport, Params(first.Port())), RPC_OK);
  HttpParams bad = Params(first.Port());
  // A space would split the request line, so this path is refused. The post after it must fail
  // even though the same transport had just been opened to a server that answers.
  bad.path = u"/a b";
  EXPECT_EQ(Open(transport, bad), RPC_ERR_ILLEGAL_VALUE);
  EXPECT_NE(Post(transport), RPC_OK);
}

TEST_F(HttpTransportTest, MapsEveryFaultOfTheServerToItsStatus) {
  // The body's length has to be announced: without Content-Length, and so also with a chunked
  // body, the header query fails, and an announced length of 0 is a protocol error. The phase
  // decides between the time-outs: silence before the head is a request time-out, a stall within
  // the body a receive time-out, whose step text tells how far it got, here 5 of 10 bytes.
  const AnswerCase cases[] = {
      {"401", HttpAnswer::Status(401, "Unauthorized"), RPC_ERR_HTTP_PROTOCOL, nullptr, 0},
      {"500", HttpAnswer::Status(500, "Internal Server Error"), RPC_ERR_HTTP_PROTOCOL, nullptr, 0},
      {"missing length", With(HttpAnswer::Ok("abc"), [](HttpAnswer& a) { a.length = HttpAnswer::Length::Missing; }),
       RPC_ERR_WINHTTP, HttpStep::kQueryHeader, kErrWinHttpHeaderNotFound},
      {"chunked", With(HttpAnswer::Ok("abcdef"), [](HttpAnswer& a) { a.chunked = true; }), RPC_ERR_WINHTTP,
       HttpStep::kQueryHeader, kErrWinHttpHeaderNotFound},
      {"length 0", HttpAnswer::Ok(""), RPC_ERR_HTTP_PROTOCOL, nullptr, 0},
      {"short body", With(HttpAnswer::Ok("0123456789"), [](HttpAnswer& a) { a.fault = HttpAnswer::Fault::CloseMidBody; }),
       RPC_ERR_EOF, nullptr, 0},
      {"length beyond body",
       With(HttpAnswer::Ok("abc"),
            [](HttpAnswer& a) {
              // Three bytes are sent where ten are announced. The end of the connection before the
              // tenth counts the same as a close in the middle of the body.
              a.length = HttpAnswer::Length::Announced;
              a.announcedLength = 10;
            }),
       RPC_ERR_EOF, nullptr, 0},
      {"silence", With(HttpAnswer::Ok("x"), [](HttpAnswer& a) { a.fault = HttpAnswer::Fault::Silence; }),
       RPC_ERR_TIMEOUT_REQUEST, HttpStep::kReceiveResponse, kErrWinHttpTimeout},
      {"stall", With(HttpAnswer::Ok("0123456789"), [](HttpAnswer& a) { a.fault = HttpAnswer::Fault::StallMidBody; }),
       RPC_ERR_TIMEOUT_RECEIVE, u"Query length of available data (Recv 5 of 10)", kErrWinHttpTimeout},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Server and transport are new for each row, so a step or an error left by one row cannot
    // satisfy the next.
    LoopbackHttpServer server([&](const HttpRequestRecord&) { return c.answer; });
    CHttpTransport transport;
    std::string reply;
    EXPECT_EQ(PostTo(server, transport, &reply), c.status);
    // No fault hands out a partial body, not even those that come after some bytes have arrived.
    EXPECT_TRUE(reply.empty());
    // Wrapping both sides compares the texts and not their addresses, and lets a null step be
    // compared like any other.
    EXPECT_EQ(CString(transport.LastStep()), CString(c.step));
    EXPECT_EQ(transport.LastSystemError(), c.systemError);
  }
}

TEST_F(HttpTransportTest, KeepsTheLastHttpStatusAndItsTextUntilTheNextRequest) {
  LoopbackHttpServer busy([](const HttpRequestRecord&) { return HttpAnswer::Status(503, "Service Unavailable"); });
  CHttpTransport transport;
  EXPECT_EQ(PostTo(busy, transport), RPC_ERR_HTTP_PROTOCOL);
  // The post itself only says that the protocol failed; the number and the text of the status line
  // are kept beside it for the caller.
  EXPECT_EQ(transport.LastHttpStatus(), 503);
  EXPECT_EQ(transport.LastHttpStatusText(), u"Service Unavailable");
  // A reopen keeps what the server said; a request that gets no answer clears it.
  ASSERT_EQ(Open(transport, Params(LoopbackHttpServer::RefusingPort())), RPC_OK);
  EXPECT_EQ(transport.LastHttpStatus(), 503);
  EXPECT_EQ(Post(transport), RPC_ERR_CONNECT);
  EXPECT_EQ(transport.LastHttpStatus(), 0);
  EXPECT_EQ(transport.LastHttpStatusText(), u"");
  // The server's text is cut short and kept printable.
  LoopbackHttpServer odd([](const HttpRequestRecord&) {
    // Twelve characters and 300 more are well over the limit. The tab is no printable character
    // and comes back as a question mark, which keeps the length unchanged.
    return HttpAnswer::Status(502, "Bad\tGateway " + std::string(300, 'x'));
  });
  EXPECT_EQ(PostTo(odd, transport), RPC_ERR_HTTP_PROTOCOL);
  EXPECT_EQ(transport.LastHttpStatus(), 502);
  const std::u16string text = transport.LastHttpStatusText().str();
  EXPECT_EQ(text.size(), CHttpTransport::kStatusTextLimit);
  EXPECT_EQ(text.substr(0, 13), u"Bad?Gateway x");
}

TEST_F(HttpTransportTest, AnAnswerLongerThanAnnouncedIsCutAtTheAnnouncedLength) {
  LoopbackHttpServer server([](const HttpRequestRecord&) {
    // Six bytes are sent and three announced. The length in the head decides: the rest is dropped
    // and the request counts as good, while too few bytes are an error.
    HttpAnswer answer = HttpAnswer::Ok("abcdef");
    answer.length = HttpAnswer::Length::Announced;
    answer.announcedLength = 3;
    return answer;
  });
  CHttpTransport transport;
  std::string reply;
  EXPECT_EQ(PostTo(server, transport, &reply), RPC_OK);
  EXPECT_EQ(reply, "abc");
}

TEST_F(HttpTransportTest, ConnectionFailuresMapToTheirStatus) {
  CHttpTransport refused;
  // Opening does not connect, so it succeeds even for a port where nothing listens. The failure
  // appears with the post, under the step that sends the request.
  ASSERT_EQ(Open(refused, Params(LoopbackHttpServer::RefusingPort())), RPC_OK);
  EXPECT_EQ(Post(refused), RPC_ERR_CONNECT);
  EXPECT_EQ(CString(refused.LastStep()), CString(HttpStep::kSendRequest));
  EXPECT_EQ(refused.LastSystemError(), kErrWinHttpCannotConnect);

  CHttpTransport unknown;
  // Names under .invalid are reserved and never resolve, so this fails on any network.
  ASSERT_EQ(Open(unknown, Params(80, u"nohost.invalid")), RPC_OK);
  EXPECT_EQ(Post(unknown), RPC_ERR_RESOLVE);
  EXPECT_EQ(CString(unknown.LastStep()), CString(HttpStep::kSendRequest));
  EXPECT_EQ(unknown.LastSystemError(), kErrWinHttpNameNotResolved);
}

TEST_F(HttpTransportTest, HttpsVerifiesThePeerAndTrustsAGivenCaFile) {
  const zavtest::SelfSignedCertificate identity;
  LoopbackHttpServer server([](const HttpRequestRecord& r) { return HttpAnswer::Ok("secure:" + r.body); }, &identity);
  HttpParams params = Params(server.Port());
  params.https = 1;

  // Without a CA file the self-signed certificate has no issuer the transport knows, and the
  // request ends before a reply is read.
  CHttpTransport untrusted;
  ASSERT_EQ(Open(untrusted, params), RPC_OK);
  EXPECT_TRUE(untrusted.IsSecure());
  EXPECT_EQ(Post(untrusted), RPC_ERR_SSL);
  EXPECT_EQ(untrusted.LastSystemError(), kErrWinHttpSecureFailure);
  EXPECT_EQ(CString(untrusted.LastStep()), CString(HttpStep::kSendRequest));

  // A folder of its own: another test process writes its own CA file too.
  const zavtest::TempHome folder;
  CHttpTransport trusted;
  // The same parameters now succeed: the file alone makes the difference.
  trusted.SetCaFile(CString::FromUtf8(identity.WriteCertificateFile(folder.TempDir().string())));
  ASSERT_EQ(Open(trusted, params), RPC_OK);
  std::string reply;
  EXPECT_EQ(Post(trusted, &reply), RPC_OK);
  EXPECT_EQ(reply, "secure:request-body");

  // The certificate names 127.0.0.1 and localhost, nothing else: a plain HTTP
  // transport to the TLS port gets no usable answer either.
  CHttpTransport plain;
  ASSERT_EQ(Open(plain, Params(server.Port())), RPC_OK);
  // Only the failure is checked, not its status, because how a TLS server treats plain bytes is
  // its own affair.
  EXPECT_NE(Post(plain), RPC_OK);
}

// The request head's lines and their order, directly, through a configured
// proxy and through the environment's, each after the others on one handle.
TEST_F(HttpTransportTest, TheRequestHeadKeepsItsLinesInTheirOrderWithAndWithoutAProxy) {
  LoopbackHttpServer server([](const HttpRequestRecord&) { return HttpAnswer::Ok("direct"); });
  LoopbackHttpServer proxy([](const HttpRequestRecord&) { return HttpAnswer::Ok("via proxy"); });
  const std::string proxyAddress = "127.0.0.1:" + std::to_string(proxy.Port());
  // The parameters are given this string's c_str(), so it stays alive for the whole test.
  const std::u16string proxyText = CString::FromUtf8(proxyAddress).str();
  HttpParams direct = Params(server.Port());
  HttpParams configured = Params(server.Port());
  configured.useProxy = 1;
  configured.proxy = proxyText.c_str();
  HttpParams environment = Params(server.Port());
  // A proxy is wanted but none is named: then the environment is asked, and if it names none the
  // request goes directly.
  environment.useProxy = 1;
  const std::vector<std::string> ownHead = {"Host", "User-Agent", "Content-Type", "Pragma", "Cache-Control",
                                            "Content-Length"};
  // Through a proxy the head has one line more, Proxy-Connection, which libcurl puts after
  // User-Agent. The other lines keep their order.
  const std::vector<std::string> proxiedHead = {"Host",   "User-Agent",    "Proxy-Connection", "Content-Type",
                                                "Pragma", "Cache-Control", "Content-Length"};
  // Takes the names in the order they arrived and leaves the values out, since ports and lengths
  // may differ.
  const auto names = [](const HttpRequestRecord& request) {
    std::vector<std::string> seen;
    for (const auto& [name, value] : request.headers) seen.push_back(name);
    return seen;
  };
  CHttpTransport transport;
  struct Step {
    const HttpParams* params;
    bool environmentProxy;
    const LoopbackHttpServer* seenBy;
  };
  // The rows alternate between the servers, so every change of route happens on a handle that
  // still carries the settings of another. The fifth row wants the environment's proxy while none
  // is set.
  const Step steps[] = {{&direct, false, &server},      {&configured, false, &proxy}, {&direct, false, &server},
                        {&environment, true, &proxy},   {&environment, false, &server}, {&configured, false, &proxy}};
  for (const Step& step : steps) {
    // Set before the opening and cleared right after the post, so that the variable reaches this
    // row alone.
    if (step.environmentProxy) ::setenv("http_proxy", proxyAddress.c_str(), 1);
    ASSERT_EQ(Open(transport, *step.params), RPC_OK);
    std::string reply;
    EXPECT_EQ(Post(transport, &reply), RPC_OK);
    zavtest::ClearProxyEnvironment();
    // The last record is copied from the server the row names. Had the request gone to the other
    // one, the reply or the list of names would differ.
    const HttpRequestRecord request = step.seenBy->Requests().back();
    EXPECT_EQ(names(request), step.seenBy == &server ? ownHead : proxiedHead) << reply;
    EXPECT_EQ(request.Header("User-Agent"), "UvoRpc/1.0");
  }
}

// The CA file may change between two requests of one handle: the next
// request trusts what it names now, also over a connection kept from before.
TEST_F(HttpTransportTest, AKeptHandleTrustsTheCaFileGivenLast) {
  const zavtest::SelfSignedCertificate identity;
  LoopbackHttpServer server([](const HttpRequestRecord&) { return HttpAnswer::Ok("secure"); }, &identity);
  HttpParams params = Params(server.Port());
  params.https = 1;
  const zavtest::TempHome folder;
  const CString certificate = CString::FromUtf8(identity.WriteCertificateFile(folder.TempDir().string()));
  CHttpTransport transport;
  // Trust is given, kept, taken away and given again. The fourth pass matters most: it must fail
  // although the third has just succeeded and its verified connection may still be open.
  for (const CString& caFile : {CString(), certificate, certificate, CString(), certificate}) {
    SCOPED_TRACE(caFile.ToUtf8());
    transport.SetCaFile(caFile);
    // The file is set before the opening in each pass, and the parameters stay the same, so the
    // opening itself gives no sign of the change.
    ASSERT_EQ(Open(transport, params), RPC_OK);
    std::string reply;
    EXPECT_EQ(Post(transport, &reply), caFile.IsEmpty() ? RPC_ERR_SSL : RPC_OK);
    // A refused server must leave no reply, also where the pass before had one.
    EXPECT_EQ(reply, caFile.IsEmpty() ? "" : "secure");
  }
}

// A proxy that wants Basic credentials and then answers for the server.
HttpAnswer BasicProxy(const HttpRequestRecord& request) {
  // Missing and wrong credentials meet the same challenge, so a client sees no difference between
  // them except by its own record.
  if (request.Header("Proxy-Authorization") != LoopbackHttpServer::BasicCredentials("agent", "s3cret"))
    return HttpAnswer::ProxyAuthRequired("Basic");
  // A plain HTTP request to a proxy carries the whole URL as its target. Repeating it shows that
  // the client spoke to a proxy and which host it wanted.
  return HttpAnswer::Ok("via proxy " + request.target);
}

TEST_F(HttpTransportTest, ProxyChallengeIsAnsweredOnlyWithConfiguredCredentials) {
  LoopbackHttpServer proxy(BasicProxy);
  const std::u16string proxyText = u"127.0.0.1:" + CString::Formatted(u"%d", proxy.Port()).str();
  // The host does not resolve, so a reply can only have come through the proxy, which is left to
  // deal with the name.
  HttpParams params = Params(8080, u"rpc.example.invalid");
  params.useProxy = 1;
  params.proxy = proxyText.c_str();

  CHttpTransport without;
  ASSERT_EQ(Open(without, params), RPC_OK);
  // Nothing is at hand to answer the challenge, so the 407 becomes the result. Credentials that
  // the proxy rejects end the same way and are not tried for ever.
  EXPECT_EQ(Post(without), RPC_ERR_HTTP_PROTOCOL);

  CHttpTransport wrong;
  wrong.SetProxyCredentials(u"agent", u"guess");
  ASSERT_EQ(Open(wrong, params), RPC_OK);
  EXPECT_EQ(Post(wrong), RPC_ERR_HTTP_PROTOCOL);

  CHttpTransport with;
  with.SetProxyCredentials(u"agent", u"s3cret");
  ASSERT_EQ(Open(with, params), RPC_OK);
  std::string reply;
  EXPECT_EQ(Post(with, &reply), RPC_OK);
  EXPECT_EQ(reply, "via proxy http://rpc.example.invalid:8080/cgi-bin/zav_login_6.8.2.cgi");
  const auto requests = proxy.Requests();
  // At least one request was challenged and one answered the challenge.
  ASSERT_GE(requests.size(), 2u);
  EXPECT_FALSE(requests.front().HasHeader("Proxy-Authorization")); // only sent when asked
  EXPECT_EQ(requests.back().body, "request-body");                 // the body was sent again
}

// Credentials in the proxy's address, configured or in the environment,
// answer the challenge in the scheme the proxy asks for (a Digest proxy as
// well as a Basic one), and go out only once it asks.
TEST_F(HttpTransportTest, CredentialsInTheProxysAddressAnswerTheSchemeItAsksFor) {
  LoopbackHttpServer basic(BasicProxy);
  LoopbackHttpServer digest([](const HttpRequestRecord& request) {
    // The answer is judged by its scheme and user name alone; the digest value is not recomputed.
    // That is enough to show that the client followed the scheme it was asked for.
    const std::string answer = request.Header("Proxy-Authorization");
    if (!answer.starts_with("Digest ") || answer.find("username=\"agent\"") == std::string::npos)
      return HttpAnswer::ProxyAuthRequired("Digest nonce=\"3f2a\",");
    return HttpAnswer::Ok("via proxy " + request.target);
  });
  for (LoopbackHttpServer* proxy : {&basic, &digest}) {
    for (const bool environment : {false, true}) {
      SCOPED_TRACE(std::string(proxy == &basic ? "Basic" : "Digest") + (environment ? ", environment" : ", configured"));
      // User and password stand before the @ in the address. The transport has to separate them
      // from host and port, both in its own list and in the variable, where a scheme comes first.
      const std::string address = "agent:s3cret@127.0.0.1:" + std::to_string(proxy->Port());
      const std::u16string configured = CString::FromUtf8(address).str();
      HttpParams params = Params(8080, u"rpc.example.invalid");
      params.useProxy = 1;
      params.proxy = environment ? nullptr : configured.c_str();
      if (environment) ::setenv("http_proxy", ("http://" + address).c_str(), 1);
      // Each proxy serves two passes and keeps its records, so the first request of this pass is
      // found by the number recorded before it.
      const size_t before = proxy->Requests().size();
      CHttpTransport transport;
      ASSERT_EQ(Open(transport, params), RPC_OK);
      std::string reply;
      EXPECT_EQ(Post(transport, &reply), RPC_OK);
      zavtest::ClearProxyEnvironment();
      EXPECT_EQ(reply, "via proxy http://rpc.example.invalid:8080/cgi-bin/zav_login_6.8.2.cgi");
      const auto requests = proxy->Requests();
      // A challenge and its answer make at least two new requests, and the first of them must come
      // without credentials.
      ASSERT_GE(requests.size(), before + 2);
      EXPECT_FALSE(requests[before].HasHeader("Proxy-Authorization")) << "only sent when asked";
    }
  }
}

// The environment decides only where nothing is configured: its no_proxy does
// not route around a configured proxy, and a proxy it names never gets the
// configured credentials.
TEST_F(HttpTransportTest, EnvironmentNeitherBypassesAConfiguredProxyNorReceivesCredentials) {
  LoopbackHttpServer proxy(BasicProxy);
  const std::string proxyAddress = "127.0.0.1:" + std::to_string(proxy.Port());
  const std::u16string proxyText = CString::FromUtf8(proxyAddress).str();
  ::setenv("no_proxy", "*", 1);
  // libcurl takes a no_proxy of * to mean every host. Were it followed here, the request would go
  // straight to a name that does not resolve, and the post would fail.
  HttpParams params = Params(8080, u"rpc.example.invalid");
  params.useProxy = 1;
  params.proxy = proxyText.c_str();
  CHttpTransport configured;
  configured.SetProxyCredentials(u"agent", u"s3cret");
  ASSERT_EQ(Open(configured, params), RPC_OK);
  std::string reply;
  EXPECT_EQ(Post(configured, &reply), RPC_OK);
  EXPECT_EQ(reply, "via proxy http://rpc.example.invalid:8080/cgi-bin/zav_login_6.8.2.cgi");
  zavtest::ClearProxyEnvironment();

  const size_t before = proxy.Requests().size();
  ::setenv("http_proxy", ("http://" + proxyAddress).c_str(), 1);
  // With the list gone the same proxy is now named by the environment. The credentials below are
  // the right ones, so only the rule that keeps them back makes the request fail.
  params.proxy = nullptr;
  CHttpTransport fromEnvironment;
  fromEnvironment.SetProxyCredentials(u"agent", u"s3cret");
  ASSERT_EQ(Open(fromEnvironment, params), RPC_OK);
  EXPECT_EQ(Post(fromEnvironment), RPC_ERR_HTTP_PROTOCOL); // the challenge stays unanswered
  zavtest::ClearProxyEnvironment();
  const auto requests = proxy.Requests();
  // Makes sure that the loop below has something to look at and cannot pass on an empty range.
  ASSERT_GT(requests.size(), before);
  for (size_t i = before; i < requests.size(); ++i) EXPECT_FALSE(requests[i].HasHeader("Proxy-Authorization"));
}

// A transport opened again to the same address keeps its libcurl handle and
// sets the proxy options only when they change: every change between two
// requests (proxy on or off, other credentials, the environment's proxy) must
// still reach the next request.
TEST_F(HttpTransportTest, AKeptHandleFollowsEveryChangeOfTheProxyBetweenRequests) {
  LoopbackHttpServer server([](const HttpRequestRecord&) { return HttpAnswer::Ok("direct"); });
  LoopbackHttpServer proxy(BasicProxy);
  const std::string proxyAddress = "127.0.0.1:" + std::to_string(proxy.Port());
  const std::u16string proxyText = CString::FromUtf8(proxyAddress).str();
  // The target the proxy repeats is the full URL of the server, port included, so this reply
  // cannot be mistaken for a direct one.
  const std::string viaProxy = "via proxy http://127.0.0.1:" + std::to_string(server.Port()) + "/cgi-bin/zav_login_6.8.2.cgi";
  HttpParams configured = Params(server.Port());
  configured.useProxy = 1;
  configured.proxy = proxyText.c_str();
  HttpParams none = Params(server.Port());
  HttpParams environment = Params(server.Port());
  environment.useProxy = 1;

  CHttpTransport transport;
  // One request and what changes before it. A null user leaves the credentials as they are, so
  // those of an earlier row stay in force: "proxy on again" succeeds with the ones given two rows
  // above.
  struct Step {
    const char* name;
    const HttpParams* params;
    const char* user;     // new credentials before the request, or none
    const char* password;
    const char* variable; // an environment variable set to the proxy's address, or none
    int status;
    const char* reply;
  };
  // Where the environment names the proxy the right credentials are still set, but they are not
  // for that proxy, and the challenge ends the request. The upper-case HTTP_PROXY is ignored by
  // libcurl, because a CGI server would fill it from a request's Proxy header; all_proxy counts in
  // both spellings, and HTTPS_PROXY does not apply to an http address.
  const Step steps[] = {
      {"configured, no credentials", &configured, nullptr, nullptr, nullptr, RPC_ERR_HTTP_PROTOCOL, ""},
      {"credentials given", &configured, "agent", "s3cret", nullptr, RPC_OK, viaProxy.c_str()},
      {"proxy off", &none, nullptr, nullptr, nullptr, RPC_OK, "direct"},
      {"proxy on again", &configured, nullptr, nullptr, nullptr, RPC_OK, viaProxy.c_str()},
      {"wrong credentials", &configured, "agent", "guess", nullptr, RPC_ERR_HTTP_PROTOCOL, ""},
      {"right ones again", &configured, "agent", "s3cret", nullptr, RPC_OK, viaProxy.c_str()},
      {"environment names none", &environment, nullptr, nullptr, nullptr, RPC_OK, "direct"},
      {"environment names the proxy", &environment, nullptr, nullptr, "http_proxy", RPC_ERR_HTTP_PROTOCOL, ""},
      {"environment cleared", &environment, nullptr, nullptr, nullptr, RPC_OK, "direct"},
      {"all_proxy", &environment, nullptr, nullptr, "all_proxy", RPC_ERR_HTTP_PROTOCOL, ""},
      {"ALL_PROXY", &environment, nullptr, nullptr, "ALL_PROXY", RPC_ERR_HTTP_PROTOCOL, ""},
      {"HTTPS_PROXY is not for HTTP", &environment, nullptr, nullptr, "HTTPS_PROXY", RPC_OK, "direct"},
      {"nor is HTTP_PROXY", &environment, nullptr, nullptr, "HTTP_PROXY", RPC_OK, "direct"},
      {"a configured proxy again", &configured, nullptr, nullptr, nullptr, RPC_OK, viaProxy.c_str()},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    if (step.user) transport.SetProxyCredentials(CString::FromUtf8(step.user), CString::FromUtf8(step.password));
    // Set before the opening, since the row is meant to cover the change from the request before
    // it to this one.
    if (step.variable) ::setenv(step.variable, proxyAddress.c_str(), 1);
    ASSERT_EQ(Open(transport, *step.params), RPC_OK);
    std::string reply;
    EXPECT_EQ(Post(transport, &reply), step.status);
    EXPECT_EQ(reply, step.reply);
    zavtest::ClearProxyEnvironment();
  }
  // The direct rows: proxy off, environment names none, environment cleared, HTTPS_PROXY and
  // HTTP_PROXY. The server must have seen no other request.
  EXPECT_EQ(server.Requests().size(), 5u);
}

TEST_F(HttpTransportTest, ProxyListRotatesToDirectAndKeepsItsPlace) {
  LoopbackHttpServer server([](const HttpRequestRecord& r) { return HttpAnswer::Ok("direct " + r.target); });
  // The first entry refuses connections and the second, DIRECT, means no proxy. The blanks around
  // the semicolon must not become part of an entry.
  const std::u16string list =
      u"127.0.0.1:" + CString::Formatted(u"%d", LoopbackHttpServer::RefusingPort()).str() + u" ; DIRECT";
  HttpParams params = Params(server.Port());
  params.useProxy = 1;
  params.proxy = list.c_str();

  CHttpTransport transport;
  // The credentials are there so that the last check means something: they belong to proxies and
  // must not go to the server itself when DIRECT is used.
  transport.SetProxyCredentials(u"agent", u"s3cret");
  ASSERT_EQ(Open(transport, params), RPC_OK);
  std::string reply;
  EXPECT_EQ(Post(transport, &reply), RPC_OK);
  EXPECT_EQ(reply, "direct /cgi-bin/zav_login_6.8.2.cgi");
  // The index counts from 0, so 1 is the DIRECT entry. The failure of the first entry leaves no
  // step behind once a later entry has worked.
  EXPECT_EQ(transport.ProxyIndex(), 1);
  EXPECT_EQ(transport.CurrentProxyEntry(), u"DIRECT");
  EXPECT_EQ(transport.LastStep(), nullptr);

  // The next request starts at the entry that worked.
  EXPECT_EQ(Post(transport, &reply), RPC_OK);
  EXPECT_EQ(transport.ProxyIndex(), 1);
  // Looks at both requests, the one that rotated and the one that began at DIRECT.
  for (const auto& request : server.Requests()) EXPECT_FALSE(request.HasHeader("Proxy-Authorization"));
}

TEST_F(HttpTransportTest, ProxyListRotatesToAWorkingProxyAndGivesUpAfterTwoRounds) {
  LoopbackHttpServer proxy([](const HttpRequestRecord& r) { return HttpAnswer::Ok(r.target); });
  const std::u16string dead = u"127.0.0.1:" + CString::Formatted(u"%d", LoopbackHttpServer::RefusingPort()).str();
  const std::u16string alive = u"127.0.0.1:" + CString::Formatted(u"%d", proxy.Port()).str();

  // Here a semicolon parts the entries and further down a blank does: either one separates.
  const std::u16string goodList = dead + u";" + alive;
  HttpParams params = Params(81, u"rpc.example.invalid");
  params.useProxy = 1;
  params.proxy = goodList.c_str();
  CHttpTransport transport;
  ASSERT_EQ(Open(transport, params), RPC_OK);
  std::string reply;
  EXPECT_EQ(Post(transport, &reply), RPC_OK);
  // Port 81 is not the default for http, so it has to appear in the URL given to the proxy.
  EXPECT_EQ(reply, "http://rpc.example.invalid:81/cgi-bin/zav_login_6.8.2.cgi");
  EXPECT_EQ(transport.CurrentProxyEntry(), CString(alive));

  // Both entries refuse. The list is gone through twice before the request gives up, and the
  // status is that of a failed connection, not one of its own.
  const std::u16string deadList = dead + u" " + dead;
  params.proxy = deadList.c_str();
  CHttpTransport hopeless;
  ASSERT_EQ(Open(hopeless, params), RPC_OK);
  EXPECT_EQ(Post(hopeless), RPC_ERR_CONNECT);
  EXPECT_EQ(CString(hopeless.LastStep()), CString(HttpStep::kSendRequest));
  EXPECT_EQ(hopeless.ListRounds(), 2);
}

// A list of separators alone names no proxy: the request fails once instead of
// rotating for ever.
TEST_F(HttpTransportTest, ProxyListWithoutEntriesFailsInsteadOfRotating) {
  // The server's own port refuses as well, so the request could not succeed even by going
  // directly, and the test does not depend on which way is tried.
  HttpParams params = Params(LoopbackHttpServer::RefusingPort());
  params.useProxy = 1;
  // A single separator, two with a blank between and two side by side: each leaves only empty
  // entries.
  for (const char16_t* text : {u";", u"; ;", u";;"}) {
    SCOPED_TRACE(CString(text).ToUtf8());
    params.proxy = text;
    CHttpTransport transport;
    ASSERT_EQ(Open(transport, params), RPC_OK);
    EXPECT_NE(Post(transport), RPC_OK);
    EXPECT_EQ(CString(transport.LastStep()), CString(HttpStep::kSendRequest));
  }
}

TEST_F(HttpTransportTest, OpenChoosesPortSchemeAndPath) {
  // Port 0 asks for the default of the scheme: 443 for https here, 80 for http further down.
  HttpParams params = Params(0, u"rpc.example.invalid");
  params.https = 1;
  CHttpTransport transport;
  ASSERT_EQ(Open(transport, params), RPC_OK);
  EXPECT_EQ(transport.Port(), 443);
  EXPECT_TRUE(transport.IsSecure());
  EXPECT_EQ(transport.Path(), kPath);

  // With a path token the connection itself is plain HTTP to port 80, although https was asked
  // for, and the port really wanted travels inside the token.
  params.usePathToken = 1;
  ASSERT_EQ(Open(transport, params), RPC_OK);
  EXPECT_EQ(transport.Port(), 80);
  EXPECT_FALSE(transport.IsSecure());
  const CString path = transport.Path();
  // The path is a slash, the token and then the configured path with its own slash, so the lengths
  // add up to 1 + the token + that path.
  ASSERT_EQ(path.GetLength(), 1 + kPathTokenLength + int(std::u16string_view(kPath).size()));
  int port = 0;
  // Reading the token back gives 443, the port that the scheme would have chosen without it.
  EXPECT_TRUE(ReadPathToken(path.Mid(1, kPathTokenLength).str(), &port));
  EXPECT_EQ(port, 443);
  EXPECT_EQ(path.Mid(1 + kPathTokenLength), kPath);

  params = Params(0, u"host");
  params.path = nullptr;
  // A negative limit stands for the default: 10 seconds to connect, 30 to send and 300 to receive.
  // Zero is something else, as the next opening shows.
  params.connectTimeout = params.sendTimeout = params.receiveTimeout = -1;
  ASSERT_EQ(Open(transport, params), RPC_OK);
  EXPECT_EQ(transport.Port(), 80);
  EXPECT_EQ(transport.Path(), u"/");
  EXPECT_EQ(transport.ConnectTimeoutMs(), 10000);
  EXPECT_EQ(transport.SendTimeoutMs(), 30000);
  EXPECT_EQ(transport.ReceiveTimeoutMs(), 300000);
  params.connectTimeout = params.sendTimeout = params.receiveTimeout = 0;
  ASSERT_EQ(Open(transport, params), RPC_OK);
  EXPECT_EQ(transport.SendTimeoutMs(), 0); // no limit

  EXPECT_EQ(transport.Open(nullptr, params), RPC_ERR_ILLEGAL_VALUE);
  // Each of these would change the URL or the head if it were pasted in: no host, a path after it,
  // a user before it, a space, and a line break that starts a header of its own.
  for (const char16_t* badHost : {u"", u"evil.invalid/x", u"user@host", u"a b", u"host\r\nX: 1"}) {
    params.host = badHost;
    EXPECT_EQ(Open(transport, params), RPC_ERR_ILLEGAL_VALUE) << CString(badHost).ToUtf8();
  }
  params.host = nullptr;
  EXPECT_EQ(Open(transport, params), RPC_ERR_ILLEGAL_VALUE);
  // A good opening comes first on purpose, to show that the refused one below also ends it.
  params = Params(80);
  ASSERT_EQ(Open(transport, params), RPC_OK);
  params.path = u"/a\r\nInjected: 1";
  EXPECT_EQ(Open(transport, params), RPC_ERR_ILLEGAL_VALUE);
  EXPECT_FALSE(transport.IsOpen()); // the earlier opening does not stay behind a refused one
}

TEST_F(HttpTransportTest, InvalidUseIsRefused) {
  CHttpTransport transport;
  // Before the first opening there is neither an address nor a pool for the reply.
  EXPECT_EQ(Post(transport), RPC_ERR_NOT_INITIALIZED);
  ASSERT_EQ(Open(transport, Params(80)), RPC_OK);
  RpcProgress progress;
  BYTE* body = nullptr;
  DWORD length = 0;
  EXPECT_EQ(transport.Post(progress, nullptr, 0, &body, &length), RPC_ERR_ILLEGAL_VALUE);
  Chain chain({"abc"});
  // The chain holds 3 bytes and the total says 99. The total would be announced as the length, so
  // the mismatch is refused up front. Port 80 needs no listener, as neither of these calls gets as
  // far as connecting.
  EXPECT_EQ(transport.Post(progress, chain.Head(), 99, &body, &length), RPC_ERR_ILLEGAL_VALUE);
  transport.Close();
  EXPECT_EQ(Post(transport), RPC_ERR_NOT_INITIALIZED);
}

TEST_F(HttpTransportTest, ObserverCanCancel) {
  LoopbackHttpServer server([](const HttpRequestRecord&) { return HttpAnswer::Ok("never seen"); });
  CHttpTransport transport;
  ASSERT_EQ(Open(transport, Params(server.Port())), RPC_OK);
  RpcProgress progress;
  progress.procedureNumber = 1;
  progress.observer = [](RpcProgress* p) {
    // The flag is set once the connection stands, so the transport has to look at it again after
    // telling the observer. The outcome is both returned and stored in the progress block.
    if (p->phase == kRpcPhaseConnected) p->cancelRequest = TRUE;
  };
  EXPECT_EQ(Post(transport, nullptr, &progress), RPC_ERR_CANCELED);
  EXPECT_EQ(progress.result, RPC_ERR_CANCELED);
}

// Whether a thread of this process sits in a poll() that waits at least
// `least` (its system call and arguments in /proc).
bool ThreadWaitsInPoll(pid_t thread, std::chrono::milliseconds least) {
#ifdef SYS_poll
  // For a thread inside a system call this file holds the call's number and then its arguments in
  // hexadecimal; for poll() these are the array, its count and the time-out in milliseconds.
  std::ifstream call("/proc/self/task/" + std::to_string(thread) + "/syscall");
  long number = -1;
  std::string fds, count, timeout;
  // While the thread is running the file starts with a word instead of a number, the read fails
  // and the answer is no.
  if (!(call >> number >> fds >> count >> timeout) || number != SYS_poll) return false;
  return static_cast<long long>(std::stoull(timeout, nullptr, 16)) >= least.count();
#else
  (void)thread;
  (void)least;
  return false;
#endif
}

TEST_F(HttpTransportTest, ACancelFromAnotherThreadEndsTheWaitForAHeldAnswer) {
#ifndef SYS_poll
  // Some platforms, such as 64-bit ARM Linux, have no poll() call of their own, and the helper
  // above would then say no for ever.
  GTEST_SKIP() << "the wait is looked for as a poll() system call";
#endif
  std::mutex mutex;
  std::condition_variable changed;
  // Both flags are guarded by the mutex: the handler sets the first, and the second lets it go on.
  bool arrived = false, answer = false;
  LoopbackHttpServer server([&](const HttpRequestRecord&) {
    std::unique_lock lock(mutex);
    arrived = true;
    changed.notify_all();
    // Holds the answer back, so that the client can only get out of its wait by the cancel.
    changed.wait(lock, [&] { return answer; });
    return HttpAnswer::Ok("late");
  });
  CHttpTransport transport;
  HttpParams params = Params(server.Port());
  params.connectTimeout = 0; // libcurl's own, far off: no timer of it ends the wait
  params.receiveTimeout = 300;
  ASSERT_EQ(Open(transport, params), RPC_OK);
  // No pass of the time-outs ends this wait early: only the cancel's wake-up can.
  transport.SetLongestWait(std::chrono::minutes(5));
  bool answeredFirst = false;
  // The post runs on this thread, and /proc lists threads by the kernel's id, which is why it is
  // taken here and not in the canceller.
  const pid_t poster = static_cast<pid_t>(::syscall(SYS_gettid));
  std::thread canceller([&] {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return arrived; });
    // The lock is given up before the polling and the cancel, so neither happens while the handler
    // or the poster may need it.
    lock.unlock();
    // The cancel comes while the poster sleeps in its long wait for the answer.
    while (!ThreadWaitsInPoll(poster, std::chrono::minutes(1))) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    transport.Cancel();
    lock.lock();
    // Should the cancel not end the request, the server answers in the end.
    if (!changed.wait_for(lock, std::chrono::seconds(60), [&] { return answer; })) {
      // After a minute without success the canceller releases the answer itself. The test then
      // fails by this flag instead of hanging until the receive limit of 300 seconds.
      answeredFirst = answer = true;
      changed.notify_all();
    }
  });
  EXPECT_EQ(Post(transport), RPC_ERR_CANCELED);
  {
    // Set under the lock so that a thread about to wait cannot miss it. It has to come before the
    // join: the canceller waits for it, and the handler still holds the server.
    std::lock_guard lock(mutex);
    answer = true;
  }
  changed.notify_all();
  canceller.join();
  // Read without the lock, which is enough once the thread that writes it has been joined.
  EXPECT_FALSE(answeredFirst) << "the request waited for the server's answer";
}

// Collects what it is given up to a limit and then takes less than offered, while still returning
// 0. The transport must notice the short count.
class CountingSink : public CHttpBodySink {
 public:
  explicit CountingSink(ULONG limit) : m_limit(limit) {}
  int Write(const void* data, ULONG count, ULONG* written) override {
    // The text never grows beyond the limit, so the subtraction cannot wrap. With a limit of 100,
    // a first piece of 1000 bytes gives 100 and the next one 0.
    const ULONG take = std::min(count, m_limit - static_cast<ULONG>(bytes.size()));
    bytes.append(static_cast<const char*>(data), take);
    *written = take;
    return 0;
  }
  std::string bytes;

 private:
  ULONG m_limit;
};

TEST_F(HttpTransportTest, DownloadsIntoFileSinkOrPool) {
  const std::string payload(70000, 'd');
  LoopbackHttpServer server([&](const HttpRequestRecord&) { return HttpAnswer::Ok(payload); });
  CHttpTransport transport;
  ASSERT_EQ(Open(transport, Params(server.Port())), RPC_OK);

  BYTE* body = nullptr;
  DWORD length = 0;
  DWORD received = 0;
  // With neither a file nor a sink the body goes into the pool, as it does for a post.
  ASSERT_EQ(transport.DoGet(&body, &length, &received, nullptr, nullptr), RPC_OK);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(body), length), payload);
  EXPECT_EQ(received, payload.size());
  EXPECT_EQ(server.Requests().back().method, "GET");

  const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "download.bin";
  received = 0;
  // With a file name the data goes to the file alone, and the body pointer left by the download
  // above must come back as null.
  ASSERT_EQ(transport.DoGet(&body, &length, &received, CString::FromUtf8(file.string()).c_str(), nullptr), RPC_OK);
  std::ifstream in(file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), payload);
  EXPECT_EQ(body, nullptr);

  // The folder does not exist, so the file cannot be created. The step names the opening of the
  // file, which tells this apart from a failure of the transfer.
  const std::filesystem::path unwritable = std::filesystem::path(::testing::TempDir()) / "no-such-dir" / "x.bin";
  EXPECT_EQ(transport.DoGet(&body, &length, &received, CString::FromUtf8(unwritable.string()).c_str(), nullptr),
            RPC_ERR_WINHTTP);
  EXPECT_EQ(CString(transport.LastStep()), CString(HttpStep::kOpenFile));
  EXPECT_EQ(transport.LastSystemError(), kErrPathNotFound);

  // A limit of 1048576 bytes is well above the 70000 that come, so this sink takes everything.
  CountingSink all(1u << 20);
  ASSERT_EQ(transport.DoGet(&body, &length, &received, nullptr, &all), RPC_OK);
  EXPECT_EQ(all.bytes, payload);

  CountingSink full(100);
  // Room for 100 of 70000 bytes: the sink reports no error, yet the short write ends the download
  // under the step that writes.
  EXPECT_EQ(transport.DoGet(&body, &length, &received, nullptr, &full), RPC_ERR_WINHTTP);
  EXPECT_EQ(CString(transport.LastStep()), CString(HttpStep::kWriteFile));
}

TEST(PathToken, EncodesThePortWithCheckDigits) {
  // The smallest and largest port and the smallest and largest random number are among the values,
  // so the fixed width of the token is checked where the digits are fewest and most.
  for (int port : {1, 80, 443, 8081, 65535}) {
    for (std::uint32_t random : {0u, 1234567890u, 4294967295u}) {
      // One unit more than the token, for the terminator.
      char16_t token[kPathTokenLength + 1];
      ASSERT_EQ(MakePathTokenWith(port, random, token), RPC_OK);
      const std::u16string_view text(token);
      ASSERT_EQ(text.size(), size_t(kPathTokenLength));
      EXPECT_EQ(text.substr(0, 3), u"__1");
      EXPECT_EQ(text.back(), u'O');
      int decoded = 0;
      EXPECT_TRUE(ReadPathToken(text, &decoded));
      EXPECT_EQ(decoded, port);
      std::u16string broken(text);
      // Raises one character to the next, and a 9 to 0, so that a digit stays a digit. The token
      // keeps its length and shape, and only the check digits can give the change away.
      broken[20] = broken[20] == u'9' ? u'0' : char16_t(broken[20] + 1);
      EXPECT_FALSE(ReadPathToken(broken, &decoded));
    }
  }
  char16_t token[kPathTokenLength + 1];
  // Ports run from 1 to 65535; the values just outside are refused on both sides.
  EXPECT_EQ(MakePathTokenWith(0, 1, token), RPC_ERR_ILLEGAL_VALUE);
  EXPECT_EQ(MakePathTokenWith(65536, 1, token), RPC_ERR_ILLEGAL_VALUE);
  EXPECT_EQ(MakePathToken(80, token), RPC_OK);
}

TEST(TransportErrors, MapTheSystemErrorsTheCallersKnow) {
  // A system error with what the caller knows about it: the status to use should it be a time-out,
  // and whether the request was cancelled.
  struct Case {
    DWORD error;
    int timeoutCode;
    bool cancelled;
    int status;
  };
  // The given code counts only for a time-out: there it replaces the general status, and 0 keeps
  // the general one. Access denied comes with such a code as well and still maps to
  // RPC_ERR_WINHTTP, the status for errors without one of their own.
  const Case cases[] = {
      {kErrNotEnoughMemory, 0, false, RPC_ERR_NO_MEMORY},
      {kErrInvalidParameter, 0, false, RPC_ERR_ILLEGAL_VALUE},
      {kErrWinHttpTimeout, RPC_ERR_TIMEOUT_SEND, false, RPC_ERR_TIMEOUT_SEND},
      {kErrWinHttpTimeout, 0, false, RPC_ERR_TIMEOUT},
      {kErrWinHttpNameNotResolved, 0, false, RPC_ERR_RESOLVE},
      {kErrWinHttpCannotConnect, 0, false, RPC_ERR_CONNECT},
      {kErrWinHttpConnectionError, 0, false, RPC_ERR_CONNECT},
      {kErrWinHttpSecureFailure, 0, false, RPC_ERR_SSL},
      {kErrAccessDenied, RPC_ERR_TIMEOUT_RECEIVE, false, RPC_ERR_WINHTTP},
      {kErrWinHttpCancelled, 0, true, RPC_ERR_CANCELED},
  };
  for (const Case& c : cases) EXPECT_EQ(MapTransportError(c.error, c.timeoutCode, c.cancelled), c.status) << c.error;
}

} // namespace
