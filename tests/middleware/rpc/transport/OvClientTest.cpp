#include "RpcTestSupport.h"
#include "middleware/rpc/message/RpcStatus.h"
#include "middleware/rpc/transport/HttpTransport.h"
#include "middleware/rpc/transport/OvClient.h"
#include "support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

using rpctest::Bytes;
using zavtest::HttpAnswer;
using zavtest::HttpRequestRecord;
using zavtest::LoopbackHttpServer;

// A reply as the server sends it: 18-byte header, results, scrambled from byte 5.
Bytes Reply(LONG status, LONG figure = 0, const Bytes& results = {}) {
  Bytes clear = rpctest::ReplyHeaderBytes(0, RPC_CHARSET_UTF16, static_cast<DWORD>(18 + results.size()), figure);
  RpcStoreLe32(clear.data(), static_cast<DWORD>(status));
  clear.insert(clear.end(), results.begin(), results.end());
  return rpctest::Scrambled(clear);
}

// A carriage that answers from a script and keeps what it was given.
class ScriptedTransport : public CRpcTransport {
 public:
  struct Answer {
    int status;
    Bytes reply; // handed out for status 0
    bool missingReply = false;
  };

  int Open(CMemPool*, const HttpParams&) override { return RPC_OK; }
  int Post(RpcProgress& progress, const RpcSegment* chain, DWORD totalLength, BYTE** body,
           DWORD* bodyLength) override {
    ++progress.attempt;
    sent.push_back(rpctest::Flatten(chain));
    EXPECT_EQ(sent.back().size(), totalLength);
    attempts.push_back(progress.attempt);
    Answer answer = script.empty() ? Answer{RPC_OK, Reply(0)} : script.front();
    if (!script.empty()) script.pop_front();
    m_reply = answer.reply;
    *body = answer.status == RPC_OK && !answer.missingReply ? m_reply.data() : nullptr;
    *bodyLength = answer.status == RPC_OK ? static_cast<DWORD>(m_reply.size()) : 0;
    m_lastStep = answer.status == RPC_OK ? nullptr : HttpStep::kSendRequest;
    return answer.status;
  }
  DWORD LastSystemError() const override { return m_lastStep ? 12029 : 0; }
  const char16_t* LastStep() const override { return m_lastStep; }

  std::deque<Answer> script;
  std::vector<Bytes> sent;
  std::vector<LONG> attempts;

 private:
  Bytes m_reply;
  const char16_t* m_lastStep = nullptr;
};

struct ClientRig {
  explicit ClientRig(HttpParams params = {}) {
    auto owned = std::make_unique<ScriptedTransport>();
    transport = owned.get();
    client = std::make_unique<COvClient>(std::move(owned), [this](DWORD ms) { sleeps.push_back(ms); });
    params.host = u"server";
    EXPECT_EQ(client->OpenUtf16(params), RPC_OK);
    EXPECT_EQ(stream.Attach(&client->Pool(), client->StreamOptions()), RPC_OK);
  }

  // One call with a single text argument, as a generated proxy makes it.
  int Call(const char* version = "6.8.2", WORD procedure = 3) {
    if (int status = client->BeginCall(version, "r_Test", procedure, stream)) return status;
    if (int status = stream.BeginMessage(CRpcStream::HeaderSize() + stream.StringSize(u"hi"))) return status;
    if (int status = stream.WriteRequestHeader(client->RequestHeader())) return status;
    if (int status = stream.PutString(u"hi")) return status;
    if (int status = client->SendReceive()) return status;
    return client->EndCall();
  }

  ScriptedTransport* transport;
  std::unique_ptr<COvClient> client;
  CRpcStream stream;
  std::vector<DWORD> sleeps;
};

HttpParams RetryParams(INT count, INT delay, INT onTimeout, INT onError) {
  HttpParams params;
  params.retryCount = count;
  params.retryDelay = delay;
  params.retryOnTimeout = onTimeout;
  params.retryOnError = onError;
  return params;
}

TEST(OvClient, RetriesByTheStatusRules) {
  struct Case {
    const char* name;
    HttpParams params;
    std::vector<int> statuses; // one per attempt the script offers
    int result;
    size_t attempts;
    DWORD pause;
  };
  const Case cases[] = {
      {"no retries configured", RetryParams(0, 5, 1, 1), {RPC_ERR_WINHTTP}, RPC_ERR_WINHTTP, 1, 0},
      {"EOF every time", RetryParams(3, 1, 0, 0), {9, 9, 9, 9, 9}, RPC_ERR_EOF, 4, 1000},
      {"connect and refused always retried", RetryParams(3, 2, 0, 0), {8, 41, 0}, RPC_OK, 3, 2000},
      {"connect time-out needs retry on time-out", RetryParams(3, 1, 0, 1), {29, 0}, RPC_ERR_TIMEOUT_CONNECT, 1, 0},
      {"connect time-out retried", RetryParams(3, 1, 1, 0), {29, 0}, RPC_OK, 2, 1000},
      {"receive time-out is an error", RetryParams(3, 1, 1, 0), {30, 0}, RPC_ERR_TIMEOUT_RECEIVE, 1, 0},
      {"other errors with retry on error", RetryParams(2, 3, 0, 1), {36, 11, 36, 0}, RPC_ERR_WINHTTP, 3, 3000},
      {"delay 0 means one second", RetryParams(1, 0, 0, 0), {8, 0}, RPC_OK, 2, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClientRig rig(c.params);
    for (int status : c.statuses) rig.transport->script.push_back({status, status == RPC_OK ? Reply(0) : Bytes{}});
    EXPECT_EQ(rig.Call(), c.result);
    ASSERT_EQ(rig.transport->sent.size(), c.attempts);
    EXPECT_EQ(rig.sleeps, std::vector<DWORD>(c.attempts - 1, c.pause));
    for (size_t i = 1; i < rig.transport->sent.size(); ++i) EXPECT_EQ(rig.transport->sent[i], rig.transport->sent[0]);
    EXPECT_EQ(rig.client->CallCount(), c.result == RPC_OK ? 1 : 0);
    if (c.result != RPC_OK) {
      EXPECT_EQ(CString(rig.client->LastErrorStep()), CString(HttpStep::kSendRequest));
    }
  }
}

TEST(OvClient, CallCycleSealsCountsAndReadsTheReplyHeader) {
  ClientRig rig;
  rig.transport->script.push_back({RPC_OK, Reply(0, 40)});
  rig.transport->script.push_back({RPC_OK, Reply(0, 2)});
  ASSERT_EQ(rig.Call(), RPC_OK);
  ASSERT_EQ(rig.Call("a-version-text-of-forty-characters-long!"), RPC_OK);
  EXPECT_EQ(rig.client->CallCount(), 2);
  EXPECT_EQ(rig.client->LastServerFigure(), 2);
  EXPECT_EQ(rig.client->ServerFigureSum(), 42);
  EXPECT_EQ(rig.client->BytesSent(), LONG(rig.transport->sent[0].size() + rig.transport->sent[1].size()));
  EXPECT_EQ(rig.client->BytesReceived(), 36);
  EXPECT_GE(rig.client->TotalCallTime(), rig.client->LastCallTime());

  // What went out is a sealed request the server accepts, with the sequence
  // counted per call and the version cut to 32 characters without terminator.
  for (size_t i = 0; i < 2; ++i) {
    Bytes request = rig.transport->sent[i];
    ASSERT_EQ(RpcOpenRequest(request.data(), static_cast<DWORD>(request.size())), RPC_OK);
    EXPECT_EQ(LONG(RpcLoadLe32(request.data() + 10)), LONG(i + 1));
    EXPECT_EQ(request[14], 3);
  }
  const Bytes& second = rig.transport->sent[1];
  Bytes opened = second;
  RpcOpenRequest(opened.data(), static_cast<DWORD>(opened.size()));
  EXPECT_EQ(std::string(opened.begin() + 20, opened.begin() + 52), "a-version-text-of-forty-characte");
  EXPECT_EQ(rig.client->Sequence(), 3);
}

TEST(OvClient, ReplyFaultsLeaveTheStatisticsAlone) {
  ClientRig rig;
  rig.transport->script.push_back({RPC_OK, Reply(5)});
  EXPECT_EQ(rig.Call(), -5);
  rig.transport->script.push_back({RPC_OK, Bytes{0, 0, 0, 0}}); // status 0 and nothing more
  EXPECT_EQ(rig.Call(), RPC_ERR_PARSE);
  rig.transport->script.push_back({RPC_OK, Bytes{}, true});
  EXPECT_EQ(rig.Call(), RPC_ERR_ILLEGAL_VALUE);
  EXPECT_EQ(rig.client->CallCount(), 0);
  EXPECT_EQ(rig.client->TotalCallTime(), 0);
  EXPECT_EQ(rig.client->Sequence(), 4); // failed calls count too
}

TEST(OvClient, NotOpenIsRefused) {
  COvClient client(std::make_unique<ScriptedTransport>(), [](DWORD) {});
  CRpcStream stream;
  EXPECT_EQ(client.BeginCall("6.8.2", "r_Test", 1, stream), RPC_ERR_NOT_INITIALIZED);
  EXPECT_EQ(client.SendReceive(), RPC_ERR_NOT_INITIALIZED);
}

TEST(OvClient, RefusedConnectionIsRetriedOverHttp) {
  zavtest::ClearProxyEnvironment();
  std::vector<DWORD> sleeps;
  COvClient client(std::make_unique<CHttpTransport>(), [&](DWORD ms) { sleeps.push_back(ms); });
  HttpParams params = RetryParams(2, 1, 0, 0);
  params.host = u"127.0.0.1";
  params.port = LoopbackHttpServer::RefusingPort();
  params.connectTimeout = 2;
  ASSERT_EQ(client.OpenUtf16(params), RPC_OK);
  CRpcStream stream;
  ASSERT_EQ(stream.Attach(&client.Pool(), client.StreamOptions()), RPC_OK);
  ASSERT_EQ(client.BeginCall("6.8.2", "r_Test", 1, stream), RPC_OK);
  ASSERT_EQ(stream.BeginMessage(CRpcStream::HeaderSize()), RPC_OK);
  ASSERT_EQ(stream.WriteRequestHeader(client.RequestHeader()), RPC_OK);
  EXPECT_EQ(client.SendReceive(), RPC_ERR_CONNECT);
  EXPECT_EQ(sleeps, (std::vector<DWORD>{1000, 1000}));
  EXPECT_EQ(client.LastSystemError(), 12029u);
  EXPECT_EQ(CString(client.LastErrorStep()), CString(HttpStep::kSendRequest));
}

// The server side of one call, as the protocol's test server does it: open
// the request, read the argument, answer with a status and a result.
HttpAnswer AnswerCall(const HttpRequestRecord& request) {
  rpctest::Endpoint server;
  Bytes body(request.body.begin(), request.body.end());
  UvoRpcRequestHeader header{};
  char16_t* argument = nullptr;
  if (server.stream->AttachRequest(body.data(), static_cast<DWORD>(body.size())) != RPC_OK ||
      server.stream->ReadRequestHeader(header) != RPC_OK || server.stream->GetString(&argument) != RPC_OK)
    return HttpAnswer::Status(400, "Bad Request");

  const std::u16string echoed = u"echo:" + std::u16string(argument ? argument : u"");
  rpctest::Endpoint reply;
  UvoRpcReplyHeader replyHeader{};
  replyHeader.serverFigure = header.sequence * 10;
  reply.stream->BeginMessage(CRpcStream::ReplyHeaderSize() + reply.stream->StringSize(echoed.c_str()) + 4);
  reply.stream->WriteReplyHeader(replyHeader);
  reply.stream->PutString(echoed.c_str());
  reply.stream->PutValue<LONG>(header.procedure == 3 ? 17 : 0); // the error code result
  const Bytes sealed = rpctest::SealReply(*reply.stream);
  return HttpAnswer::Ok(std::string(sealed.begin(), sealed.end()));
}

TEST(OvClient, CallsEndToEndThroughSealPostAndOpen) {
  zavtest::ClearProxyEnvironment();
  LoopbackHttpServer server(AnswerCall);
  COvClient client;
  HttpParams params;
  params.host = u"127.0.0.1";
  params.port = server.Port();
  params.path = u"/cgi-bin/zav_login_6.8.2.cgi";
  params.connectTimeout = params.sendTimeout = params.receiveTimeout = 2;
  ASSERT_EQ(client.OpenUtf16(params), RPC_OK);
  CRpcStream stream;
  ASSERT_EQ(stream.Attach(&client.Pool(), client.StreamOptions()), RPC_OK);

  for (LONG call = 1; call <= 2; ++call) {
    ASSERT_EQ(client.BeginCall("6.8.2", "r_Echo", 3, stream), RPC_OK);
    ASSERT_EQ(stream.BeginMessage(CRpcStream::HeaderSize() + stream.StringSize(u"Parameter")), RPC_OK);
    ASSERT_EQ(stream.WriteRequestHeader(client.RequestHeader()), RPC_OK);
    ASSERT_EQ(stream.PutString(u"Parameter"), RPC_OK);
    ASSERT_EQ(client.SendReceive(), RPC_OK);
    char16_t* echoed = nullptr;
    LONG errorCode = 0;
    ASSERT_EQ(stream.GetString(&echoed), RPC_OK);
    ASSERT_EQ(stream.GetValue(&errorCode), RPC_OK);
    EXPECT_EQ(std::u16string(echoed), u"echo:Parameter");
    EXPECT_EQ(errorCode, 17);
    EXPECT_EQ(client.EndCall(), RPC_OK);
    EXPECT_EQ(client.LastServerFigure(), call * 10);
  }
  EXPECT_EQ(client.CallCount(), 2);
  EXPECT_EQ(server.Requests().front().target, "/cgi-bin/zav_login_6.8.2.cgi");
}

TEST(ParseBinding, AcceptsOnlyTheBindingForm) {
  struct Case {
    const char16_t* binding;
    int status;
    const char16_t* host;
    LONG port;
  };
  const std::u16string host78(78, u'h');
  const std::u16string host79(79, u'h');
  const std::u16string long78 = u"uvo_rpc:" + host78 + u"[80]";
  const std::u16string long79 = u"uvo_rpc:" + host79 + u"[80]";
  const Case cases[] = {
      {u"uvo_rpc:rechts[8081]", RPC_OK, u"rechts", 8081},
      {u"UVO_RPC:h[1]", RPC_OK, u"h", 1},
      {u"xxxxxxx:h[65535", RPC_OK, u"h", 65535},  // the closing bracket is not checked
      {u"uvo_rpc:h[80x]", RPC_OK, u"h", 80},      // leading digits only
      {long78.c_str(), RPC_OK, host78.c_str(), 80},
      {long79.c_str(), RPC_ERR_ILLEGAL_VALUE, u"", 0},
      {u"uvo_rp:rechts[8081]", RPC_ERR_ILLEGAL_VALUE, u"", 0}, // six-character prefix
      {u"uvo_rpc:[8081]", RPC_ERR_ILLEGAL_VALUE, u"", 0},
      {u"uvo_rpc:rechts[0]", RPC_ERR_ILLEGAL_VALUE, u"", 0},
      {u"uvo_rpc:rechts[65536]", RPC_ERR_ILLEGAL_VALUE, u"", 0},
      {u"uvo_rpc:rechts[99999999999999999999]", RPC_ERR_ILLEGAL_VALUE, u"", 0},
      {u"uvo_rpc:rechts", RPC_ERR_ILLEGAL_VALUE, u"", 0},
      {u"uvo_rpc:rechts[]", RPC_ERR_ILLEGAL_VALUE, u"", 0},
      {u"", RPC_ERR_ILLEGAL_VALUE, u"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.binding).ToUtf8());
    char16_t host[kBindingHostCapacity] = u"stale";
    LONG port = -1;
    EXPECT_EQ(ParseBinding(c.binding, host, kBindingHostCapacity, &port), c.status);
    EXPECT_EQ(std::u16string(host), c.host);
    EXPECT_EQ(port, c.port);
  }
  char16_t host[kBindingHostCapacity];
  LONG port = 0;
  EXPECT_EQ(ParseBinding(nullptr, host, kBindingHostCapacity, &port), RPC_ERR_ILLEGAL_VALUE);
  EXPECT_EQ(ParseBinding(u"uvo_rpc:rechts[8081]", host, 4, &port), RPC_ERR_ILLEGAL_VALUE); // buffer too small
}

} // namespace
