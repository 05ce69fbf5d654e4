/*
 * Drives the HTTP download client without an outside server: responses are parsed from a socket
 * pair whose other end the test holds, while requests and connects go to a loopback server. Bytes
 * fed up front are taken in before the first Receive, so status and progress can be checked at
 * once; after that a test calls Receive until it returns false or progress reaches 100. Three
 * results are kept apart throughout: an acceptable head (IsOk), a finished body (IsComplete) and
 * an ended connection (IsClosed).
 */
#include "middleware/rpc/httpget/ConnectSocket.h"
#include "middleware/rpc/httpget/HttpGetLog.h"
#include "middleware/rpc/httpget/HttpGetRequest.h"
#include "support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using zavtest::HttpAnswer;
using zavtest::LoopbackHttpServer;

// Keeps both kinds of log output as UTF-8, so that tests can compare them with plain narrow
// literals.
class RecordingLog : public CHttpGetLog {
 public:
  void TimestampLog(const CString& line) override { steps.push_back(line.ToUtf8()); }
  void HTTPLog(const CString& text) override { texts.push_back(text.ToUtf8()); }
  std::vector<std::string> steps;
  std::vector<std::string> texts;
};

// A response fed through a socket pair, so the test decides exactly how the
// bytes arrive.
class FedResponse {
 public:
  // The first bytes must be in the socket before the response is constructed, since tests look at
  // status and progress without calling Receive. The response gets fds[0]; the fixture keeps and
  // closes only the writing end.
  explicit FedResponse(const std::string& first, LONGLONG timeout = 2) {
    int fds[2];
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    m_writer = fds[1];
    Feed(first);
    m_response = std::make_unique<CHttpGetResponse>(u"test", fds[0], &log, timeout);
  }
  ~FedResponse() { CloseWriter(); }
  // Writes on the test's own thread, so the bytes have to fit the socket buffer: with nobody
  // reading meanwhile, a larger write would block. An empty string writes nothing, which is how a
  // silent server is set up.
  void Feed(const std::string& bytes) {
    if (!bytes.empty()) {
      EXPECT_EQ(::write(m_writer, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
  }
  // For a feeder thread: false once the response has closed its end.
  bool TryFeed(const std::string& bytes) {
    // MSG_NOSIGNAL turns a closed peer into a failed send; without it SIGPIPE would end the whole
    // test process.
    return ::send(m_writer, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
  }
  // Resetting the descriptor to -1 lets a test close early and the destructor call this again
  // without closing a number the system may have given out anew.
  void CloseWriter() {
    if (m_writer >= 0) ::close(m_writer);
    m_writer = -1;
  }
  CHttpGetResponse& operator*() { return *m_response; }
  CHttpGetResponse* operator->() { return m_response.get(); }
  // Declared before m_response and therefore destroyed after it, because the response holds a
  // pointer to this log.
  RecordingLog log;

 private:
  int m_writer = -1;
  std::unique_ptr<CHttpGetResponse> m_response;
};

std::string BodyOf(CHttpGetResponse& response) {
  const BYTE* body = nullptr;
  const DWORD length = response.GetBody(&body);
  return length ? std::string(reinterpret_cast<const char*>(body), length) : std::string();
}

// The extra blanks before 10 and the second colon in X-Extra are deliberate: the length must still
// be read as 10, and only the first colon may split name from value, giving "a: b".
const std::string kResponse =
    "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length:   10\r\nX-Extra: a: b\r\n\r\n"
    "0123456789";

TEST(HttpGetResponse, ParsesAResponseSplitAtEveryByteBoundary) {
  // Both parts are non-empty at each split, so the cut falls once inside every token, between CR
  // and LF, and within the body. The writer stays open, so the body is complete by its announced
  // ten bytes and not by the end of the stream.
  for (size_t split = 1; split < kResponse.size(); ++split) {
    SCOPED_TRACE("split at " + std::to_string(split));
    FedResponse response(kResponse.substr(0, split));
    response.Feed(kResponse.substr(split));
    while (response->Receive()) {
    }
    EXPECT_TRUE(response->IsOk());
    EXPECT_EQ(response->GetVersion(), u"1.1");
    EXPECT_EQ(response->GetStatus(), u"200");
    EXPECT_EQ(response->GetReason(), u"OK");
    EXPECT_EQ(response->GetHeader(u"X-Extra"), u"a: b");
    EXPECT_EQ(BodyOf(*response), "0123456789");
    EXPECT_DOUBLE_EQ(response->GetProgress(), 100.0);
    EXPECT_TRUE(response->IsClosed());
  }
}

TEST(HttpGetResponse, FirstChunkWithBodyStartAndExcessBytes) {
  // Everything in one chunk, with more body bytes than announced: the excess never
  // lands in (or beyond) the body buffer.
  FedResponse response("HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\nabcdEXCESS");
  // Ten body bytes arrive for an announced length of 4: "abcd" is kept, and the response closes by
  // itself without another Receive.
  EXPECT_TRUE(response->IsOk());
  EXPECT_EQ(BodyOf(*response), "abcd");
  EXPECT_TRUE(response->IsClosed());
  EXPECT_FALSE(response->Receive());
}

TEST(HttpGetResponse, ProgressAndChunkedReceive) {
  FedResponse response("HTTP/1.0 200 OK\r\nContent-Length: 1000\r\n\r\n" + std::string(250, 'x'));
  // 250 of the 1000 announced bytes give 25 percent, already counted from the chunk that carried
  // the head.
  EXPECT_DOUBLE_EQ(response->GetProgress(), 25.0);
  response.Feed(std::string(750, 'y'));
  // Testing progress first avoids one more Receive after the last byte has arrived.
  while (response->GetProgress() < 100.0 && response->Receive()) {
  }
  EXPECT_DOUBLE_EQ(response->GetProgress(), 100.0);
  EXPECT_EQ(BodyOf(*response).size(), 1000u);
}

TEST(HttpGetResponse, MalformedOrFailedResponsesFail) {
  struct Case {
    const char* bytes;
    bool closeAfter;
  };
  const Case cases[] = {
      {"HTTP/1.x 200 OK\r\n\r\n", false},                     // letter in the version
      {"HTTP/1.0 2OO OK\r\n\r\n", false},                     // letter in the status
      {"HTTP/1.0\r\n\r\n", false},                            // no status at all
      {"HTTP/1.0 200 OK\r\nContent-Length: 12x\r\n\r\n", false}, // length not a number
      {"HTTP/1.0 200 OK\r\nServer: x\r\n", true},             // closed inside the headers
      {"HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\nabc", true}, // closed before the length
  };
  // Only the two truncated cases close the writer. The others must fail on their text alone, with
  // the peer still connected.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    FedResponse response(c.bytes);
    if (c.closeAfter) response.CloseWriter();
    while (response->Receive()) {
    }
    EXPECT_FALSE(response->IsOk());
    EXPECT_TRUE(response->IsClosed());
  }
}

TEST(HttpGetResponse, HeaderNamesAreCaseSensitiveAndBodyRunsToTheEnd) {
  // The lower-case content-length must not be taken for Content-Length; if it were, the body would
  // stop after "hel".
  FedResponse response("HTTP/1.0 200 OK\r\ncontent-length: 3\r\nContent-Type: text/plain\r\n\r\nhello ");
  response.Feed("world");
  response.CloseWriter();
  while (response->Receive()) {
  }
  EXPECT_TRUE(response->IsOk());
  EXPECT_EQ(BodyOf(*response), "hello world"); // without Content-Length the end of the connection ends it
  EXPECT_DOUBLE_EQ(response->GetProgress(), 100.0);
  EXPECT_FALSE(response.log.texts.empty());
}

TEST(HttpGetResponse, EmptyBodyAndNoHeaders) {
  FedResponse empty("HTTP/1.0 204 No Content\r\nContent-Length: 0\r\n\r\n");
  EXPECT_TRUE(empty->IsOk());
  EXPECT_DOUBLE_EQ(empty->GetProgress(), 100.0);
  // A null pointer is allowed when only the length is wanted.
  EXPECT_EQ(empty->GetBody(nullptr), 0u);
  EXPECT_TRUE(empty->IsClosed());

  FedResponse bare("HTTP/1.0 200 OK\r\n\r\nraw");
  bare.CloseWriter();
  while (bare->Receive()) {
  }
  EXPECT_TRUE(bare->IsOk());
  EXPECT_EQ(BodyOf(*bare), "raw");
}

TEST(HttpGetResponse, SilentServerTimesOut) {
  // The time-out is 1 second; the bound of 5 leaves room for a slow machine and still catches a
  // wait that ignores the time-out.
  const auto start = std::chrono::steady_clock::now();
  FedResponse silent("", 1);
  EXPECT_FALSE(silent->IsOk());
  EXPECT_EQ(silent->GetStatus(), u"400"); // reported as an HTTP error by the download
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));

  // A time-out of 0 bounds the waiting only: an answer that is already there is read.
  FedResponse ready("HTTP/1.0 200 OK\r\nContent-Length: 3\r\n\r\nabc", 0);
  EXPECT_TRUE(ready->IsOk());
  EXPECT_EQ(BodyOf(*ready), "abc");

  FedResponse stalled("HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\nabc", 1);
  // The head is complete, so IsOk holds although only 3 of 10 body bytes came. The stall shows up
  // in Receive and IsClosed instead.
  EXPECT_TRUE(stalled->IsOk());
  EXPECT_FALSE(stalled->Receive()); // no byte more within the time-out
  EXPECT_TRUE(stalled->IsClosed());
}

// Every head byte counts against the head limit, completed lines too.
TEST(HttpGetResponse, HeadBeyondTheLimitFailsEvenInCompleteLines) {
  // The loop stops at the first size above the limit, so the head is too long by less than one
  // filler line.
  std::string head = "HTTP/1.0 200 OK\r\n";
  while (head.size() <= CHttpGetResponse::kMaxHeaderBytes) head += "X-Filler: " + std::string(100, 'f') + "\r\n";
  // The head must hold at least 30000 characters, or substr(30000) below throws std::out_of_range;
  // a limit of 30000 or more guarantees that.
  FedResponse response(head.substr(0, 30000));
  // The ending is well formed, with a matching body, so that the size of the head is the only
  // reason left to fail.
  response.Feed(head.substr(30000) + "Content-Length: 2\r\n\r\nok");
  while (response->Receive()) {
  }
  EXPECT_FALSE(response->IsOk());
  EXPECT_FALSE(response->IsComplete());
}

// The whole head has one deadline: a server trickling header lines cannot hold the download.
TEST(HttpGetResponse, TrickledHeadLinesMeetOneDeadline) {
  // Eight lines at 250 ms apart take about 2 seconds against a time-out of 1. Each single gap is
  // shorter than the time-out, so a limit that restarted with every read would let this head
  // through.
  FedResponse response("HTTP/1.0 200 OK\r\n", 1);
  std::thread trickle([&] {
    for (int i = 0; i < 8; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
      if (!response.TryFeed("X-Line: " + std::to_string(i) + "\r\n")) return;
    }
    response.TryFeed("Content-Length: 2\r\n\r\nok");
  });
  while (response->Receive()) {
  }
  // The thread uses response by reference and must be joined before that goes out of scope;
  // destroying a joinable std::thread would also terminate the process.
  trickle.join();
  EXPECT_FALSE(response->IsOk());
}

// Until the head is complete nothing looks finished, and only a body of the
// announced length is complete.
TEST(HttpGetResponse, SplitHeadIsNoFinishedDownload) {
  FedResponse response("HTTP/1.0 200 OK\r\n");
  // With no length known yet, progress must not read as 100, or loops like the one below would end
  // before the first Receive.
  EXPECT_LT(response->GetProgress(), 100.0);
  EXPECT_FALSE(response->IsComplete());
  response.Feed("Content-Length: 3\r\n\r\nabc");
  while (response->GetProgress() < 100.0 && response->Receive()) {
  }
  EXPECT_TRUE(response->IsComplete());
  EXPECT_EQ(BodyOf(*response), "abc");

  FedResponse cut("HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\nabc");
  cut.CloseWriter();
  // Progress stays at 3 of 10 bytes here, so it is Receive returning false at the end of the
  // stream that stops the loop.
  while (cut->GetProgress() < 100.0 && cut->Receive()) {
  }
  EXPECT_FALSE(cut->IsComplete());
  EXPECT_LT(cut->GetProgress(), 100.0);
  EXPECT_EQ(cut->GetBody(nullptr), 3u); // only the bytes that came, never a zero-filled rest

  FedResponse open("HTTP/1.0 200 OK\r\n\r\nab");
  EXPECT_LT(open->GetProgress(), 100.0); // no length: complete only when the peer ends it
  open.CloseWriter();
  while (open->Receive()) {
  }
  EXPECT_TRUE(open->IsComplete());
  EXPECT_DOUBLE_EQ(open->GetProgress(), 100.0);
}

// An announced length commits no memory before the bytes come, and one beyond
// the cap for an update file is refused.
TEST(HttpGetResponse, AnnouncedLengthIsNoAllocation) {
  // The cap is inclusive: a length of exactly kMaxBodyBytes is accepted and one byte more is
  // refused. Only the two bytes that arrived count as body.
  FedResponse big("HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(CHttpGetResponse::kMaxBodyBytes) +
                  "\r\n\r\nxy");
  EXPECT_TRUE(big->IsOk());
  EXPECT_EQ(big->GetBody(nullptr), 2u);
  FedResponse tooBig("HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(CHttpGetResponse::kMaxBodyBytes + 1) +
                     "\r\n\r\n");
  EXPECT_FALSE(tooBig->IsOk());
  // Keeps the cap itself from being raised above 256 MiB unnoticed.
  EXPECT_LE(CHttpGetResponse::kMaxBodyBytes, 256u * 1024 * 1024);
}

TEST(HttpGetRequest, SendsExactlyTheRequestLinesAndReadsTheAnswer) {
  LoopbackHttpServer server([](const auto&) { return HttpAnswer::Ok("update-bytes"); });
  RecordingLog log;
  CHttpGetRequest request(u"HTTPDoUpdate", &log, 2);
  ASSERT_TRUE(request.SetUrl(u"/update/setup.exe"));
  request.AddConnectionClose();
  // Pins the exact text, including the empty line that ends the head; the server's record further
  // down shows that the same lines go over the wire.
  EXPECT_EQ(request.BuildRequestText(), u"GET /update/setup.exe HTTP/1.0\r\nConnection: close\r\n\r\n");

  CHttpGetResponse* response = request.Send(u"127.0.0.1", server.Port());
  ASSERT_NE(response, nullptr);
  while (response->GetProgress() < 100.0 && response->Receive()) {
  }
  EXPECT_EQ(response->GetStatus(), u"200");
  EXPECT_EQ(BodyOf(*response), "update-bytes");

  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].target, "/update/setup.exe");
  EXPECT_EQ(requests[0].headers.size(), 1u); // no Host line, nothing added
  EXPECT_EQ(log.steps.front(), "start HTTP-Request (HTTPDoUpdate)");
  // The start line has to be the very first step, whereas the stop line is searched for, so other
  // steps may be logged around it.
  EXPECT_NE(std::find(log.steps.begin(), log.steps.end(), "stop HTTP-Response (HTTPDoUpdate)"), log.steps.end());
}

TEST(HttpGetRequest, RefusesForgedLinesAndReportsConnectFailures) {
  CHttpGetRequest request(u"x", nullptr, 1);
  EXPECT_FALSE(request.SetUrl(u""));
  EXPECT_FALSE(request.SetUrl(u"/a HTTP/1.0\r\nEvil: 1"));
  ASSERT_TRUE(request.SetUrl(u"/a"));
  request.SetHeader(u"X", u"1\r\nEvil: 2");
  EXPECT_THROW(request.Send(u"127.0.0.1", 1), CHttpGetError);

  CHttpGetRequest refused(u"x", nullptr, 1);
  ASSERT_TRUE(refused.SetUrl(u"/a"));
  // Caught by hand and not with EXPECT_THROW because the text matters too; FAIL covers the case
  // that Send returns normally.
  try {
    refused.Send(u"127.0.0.1", LoopbackHttpServer::RefusingPort());
    FAIL() << "no error raised";
  } catch (const CHttpGetError& error) {
    // A find position of 0 means the text begins with this phrase; whatever follows it is left
    // open.
    EXPECT_EQ(error.Text().Find(u"ConnectSocket returnierte mit -4"), 0) << error.what();
  }
}

TEST(ConnectSocket, ConnectsOrReportsTheFailedStep) {
  LoopbackHttpServer server([](const auto&) { return HttpAnswer::Ok(""); });
  int fd = -1;
  // ASSERT and not EXPECT, since the descriptor is used and closed right afterwards.
  ASSERT_EQ(ConnectSocket("127.0.0.1", server.Port(), &fd), 0);
  EXPECT_GE(fd, 0);
  ::close(fd);
  ASSERT_EQ(ConnectSocket("localhost", server.Port(), &fd), 0);
  ::close(fd);

  int error = 0;
  EXPECT_EQ(ConnectSocket("127.0.0.1", LoopbackHttpServer::RefusingPort(), &fd, &error), kConnectSocketConnectFailed);
  EXPECT_EQ(error, ECONNREFUSED);
  // The .invalid domain is reserved and never resolves, so the lookup fails without relying on a
  // real host. It gives the same return code as a refused connection; only the error value can
  // tell them apart.
  EXPECT_EQ(ConnectSocket("nohost.invalid", 80, &fd, &error), kConnectSocketConnectFailed);
  EXPECT_NE(error, 0);
}

} // namespace
