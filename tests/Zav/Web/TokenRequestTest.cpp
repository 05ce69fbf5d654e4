// The token request against a loopback server: which answers give a token,
// its bounds, and its answer posted to the window that asked.
#include "Web/SignOnProtocol.h"
#include "Web/TokenRequest.h"

#include "support/LoopbackHttpServer.h"
#include "uikit/AppMessage.h"
#include "utility/CurlWorkers.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <chrono>
#include <optional>
#include <string>

namespace {

using zavtest::HttpAnswer;

// Only 200 gets the reason "OK"; the other statuses the tests use, 400 and 500, both read "Error",
// so a case differs by its number and body.
HttpAnswer Json(int status, std::string body) {
  HttpAnswer answer = HttpAnswer::Status(status, status == 200 ? "OK" : "Error");
  answer.body = std::move(body);
  answer.headers.emplace_back("Content-Type", "application/json");
  return answer;
}

// The query is there so that a test can see it cut off: the server must receive "/idp/token"
// without "?ignored=1".
QUrl TokenUrl(const zavtest::LoopbackHttpServer& server) {
  return QUrl(QStringLiteral("http://127.0.0.1:%1/idp/token?ignored=1").arg(server.Port()));
}

TEST(TokenRequestTest, OnlyA200WithATokenStringGivesAToken) {
  HttpAnswer slow = Json(200, R"({"access_token":"late"})");
  // The body would give the token "late", so an empty result in this case can only mean that the
  // answer never arrived.
  slow.fault = HttpAnswer::Fault::Silence;
  struct Case {
    const char* name;
    HttpAnswer answer;
    const char* token;
  };
  const Case cases[] = {
      {"200 with token", Json(200, R"({"access_token":"T1","token_type":"Bearer"})"), "T1"},
      {"200 without token", Json(200, R"({"token_type":"Bearer"})"), ""},
      {"200 with a number", Json(200, R"({"access_token":5})"), ""},
      {"400", Json(400, R"({"error":"invalid_grant","access_token":"T"})"), ""},
      {"500", Json(500, R"({"access_token":"T"})"), ""},
      {"not JSON", Json(200, "access_token=T"), ""},
      {"70 KiB", Json(200, R"({"access_token":"T","pad":")" + std::string(70 * 1024, 'x') + "\"}"), ""},
      {"too slow", slow, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own server and port, so no answer or connection carries over. The handler
    // refers to c, which outlives the server within one round of the loop.
    zavtest::LoopbackHttpServer server([&](const zavtest::HttpRequestRecord&) { return c.answer; });
    // The explicit bounds end the silent case soon; the other cases answer at once and do not
    // depend on them.
    const TokenReply reply = PostTokenForm(TokenUrl(server), "a=b", {2000, 1500});
    // Status and body are judged together: the 400 and 500 bodies both hold the token "T" and must
    // still give an empty string.
    EXPECT_EQ(signon::AccessTokenOfReply(reply.status, reply.body).toStdString(), c.token);
    // Checked for every case, but it matters for the 70 KiB one: its padding alone is 71680 bytes,
    // and what is kept of it must stay within the bound.
    EXPECT_LE(reply.body.size(), signon::kMaxTokenReply);
  }
}

TEST(TokenRequestTest, SendsTheFormWithoutTheAddressQueryAndRefusesPlainHttpElsewhere) {
  zavtest::LoopbackHttpServer server([](const zavtest::HttpRequestRecord&) { return Json(200, "{}"); });
  const std::string form = signon::TokenRequestBody(QStringLiteral("zav-win"), QStringLiteral("V"), QStringLiteral("C"));
  (void)PostTokenForm(TokenUrl(server), form, {});
  // Stops the test here if nothing arrived, since front() below needs at least one recorded
  // request.
  ASSERT_EQ(server.RequestCount(), 1u);
  const zavtest::HttpRequestRecord request = server.Requests().front();
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.target, "/idp/token");
  EXPECT_EQ(request.Header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(request.body, form);

  // The host differs from the loopback address but the port is the live server's. Names under
  // .invalid never resolve, so the unchanged request count backs up the status 0, which stands for
  // no HTTP answer at all.
  const TokenReply refused =
      PostTokenForm(QUrl(QStringLiteral("http://idp.invalid:%1/token").arg(server.Port())), form, {});
  EXPECT_EQ(refused.status, 0);
  EXPECT_EQ(server.RequestCount(), 1u);
}

class CTokenReceiver : public QWidget, public zui::AppMessageHandler {
 public:
  static constexpr UINT kMessage = 0x8765;
  // Returns 0 for messages it does not know and 1 for its own. The generation is stored before the
  // answer, so a test that waits for the answer finds both. Without a payload the answer stays
  // unset and the waiting test fails by its time limit.
  LRESULT onAppMessage(zui::AppMessage& message) override {
    if (message.message != kMessage) return 0;
    generation = message.wParam;
    if (QString* token = message.payloadAs<QString>()) answer = *token;
    return 1;
  }
  // Unset means no answer yet, an empty string means an answer without a token. The test of the
  // program's end needs to tell these apart.
  std::optional<QString> answer;
  WPARAM generation = 0;
};

TEST(TokenRequestTest, TheAnswerIsPostedToTheWindowWithItsGeneration) {
  zavtest::LoopbackHttpServer server(
      [](const zavtest::HttpRequestRecord&) { return Json(200, R"({"access_token":"T9"})"); });
  CTokenReceiver receiver;
  StartTokenRequest(zui::windowId(&receiver), CTokenReceiver::kMessage, 7, TokenUrl(server), "a=b");
  // The wait runs the event loop, without which the posted message would never reach onAppMessage.
  ASSERT_TRUE(QTest::qWaitFor([&] { return receiver.answer.has_value(); }, 20000));
  EXPECT_EQ(*receiver.answer, QStringLiteral("T9"));
  EXPECT_EQ(receiver.generation, 7u);
}

// The program's end while a provider keeps its answer back: the transfer is
// stopped at once (not after its 30 s) and the window still gets its empty
// answer; a request asked for after the end contacts nobody.
TEST(TokenRequestTest, TheProgramsEndStopsARunningRequestAndLaterOnesContactNobody) {
  zavtest::LoopbackHttpServer server([](const zavtest::HttpRequestRecord&) {
    HttpAnswer silent = Json(200, R"({"access_token":"late"})");
    silent.fault = HttpAnswer::Fault::Silence;
    return silent;
  });
  CTokenReceiver receiver;
  StartTokenRequest(zui::windowId(&receiver), CTokenReceiver::kMessage, 3, TokenUrl(server), "a=b");
  // The transfer must have reached the server before the end is called; otherwise the test would
  // cover only a request that never started.
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.RequestCount() == 1u; }, 20000));

  // A destructor does this because a failed ASSERT returns early, and transfers left closed would
  // make later tests of the same process fail.
  struct ReopenAfter {
    ~ReopenAfter() { zav::curl::ReopenWorkerTransfers(); }
  } reopen;
  EXPECT_TRUE(zav::curl::EndWorkerTransfers(std::chrono::seconds(10)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return receiver.answer.has_value(); }, 20000));
  EXPECT_TRUE(receiver.answer->isEmpty());

  // Without the reset the next wait would be satisfied at once by the empty answer of the first
  // request.
  receiver.answer.reset();
  StartTokenRequest(zui::windowId(&receiver), CTokenReceiver::kMessage, 4, TokenUrl(server), "a=b");
  ASSERT_TRUE(QTest::qWaitFor([&] { return receiver.answer.has_value(); }, 20000));
  EXPECT_TRUE(receiver.answer->isEmpty());
  EXPECT_EQ(receiver.generation, 4u);
  // Still the one request from before the end: the second got its empty answer without a
  // connection.
  EXPECT_EQ(server.RequestCount(), 1u);
}

} // namespace
