// One server call the way a generated proxy makes it: a parameter list goes
// in, an error status comes out, through sealing, HTTP POST and opening.
#include "RpcTestSupport.h"
#include "middleware/rpc/message/RpcStatus.h"
#include "middleware/rpc/transport/OvClient.h"
#include "middleware/rpc/wire/WireCodec.h"
#include "support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using zav::wire::_CErrorStatus;
using zav::wire::_CParamList;
using zavtest::HttpAnswer;
using zavtest::HttpRequestRecord;

// The server's side: read the parameter list, answer with an error status that
// names what it found.
HttpAnswer AnswerLogin(const HttpRequestRecord& request) {
  rpctest::Endpoint in;
  rpctest::Bytes body(request.body.begin(), request.body.end());
  UvoRpcRequestHeader header{};
  _CParamList* params = nullptr;
  if (in.stream->AttachRequest(body.data(), static_cast<DWORD>(body.size())) != RPC_OK ||
      in.stream->ReadRequestHeader(header) != RPC_OK ||
      zav::wire::WireDecodePointer(*in.stream, &params) != RPC_OK)
    return HttpAnswer::Status(400, "Bad Request");

  std::u16string names;
  for (const _CParamList* p = params; p; p = p->pNext) names += std::u16string(p->Name) + u"=" + p->Value.Get() + u";";
  std::u16string text1 = u"Anmeldung abgelehnt";
  _CErrorStatus status{};
  status.Code = 4711;
  status.Text1 = text1.data();
  status.Text2 = names.data();

  rpctest::Endpoint out;
  UvoRpcReplyHeader replyHeader{};
  replyHeader.serverFigure = 3;
  const DWORD size = CRpcStream::ReplyHeaderSize() + zav::wire::WirePointerSize(*out.stream, &status);
  if (out.stream->BeginMessage(size) != RPC_OK || out.stream->WriteReplyHeader(replyHeader) != RPC_OK ||
      zav::wire::WireEncodePointer(*out.stream, &status) != RPC_OK)
    return HttpAnswer::Status(500, "Internal Server Error");
  const rpctest::Bytes sealed = rpctest::SealReply(*out.stream);
  return HttpAnswer::Ok(std::string(sealed.begin(), sealed.end()));
}

TEST(OvClientWire, ParameterListInErrorStatusOut) {
  zavtest::ClearProxyEnvironment();
  zavtest::LoopbackHttpServer server(AnswerLogin);
  COvClient client;
  HttpParams params;
  params.host = u"127.0.0.1";
  params.port = server.Port();
  params.path = u"/cgi-bin/zav_login_6.8.2.cgi";
  params.connectTimeout = params.sendTimeout = params.receiveTimeout = 2;
  ASSERT_EQ(client.OpenUtf16(params), RPC_OK);
  CRpcStream stream;
  ASSERT_EQ(stream.Attach(&client.Pool(), client.StreamOptions()), RPC_OK);

  char16_t user[] = u"Benutzer", userValue[] = u"anna";
  char16_t password[] = u"Kennwort", passwordValue[] = u"geheim";
  _CParamList second{password, passwordValue, nullptr};
  _CParamList first{user, userValue, &second};

  ASSERT_EQ(client.BeginCall("6.8.2", "r_Login", 1, stream), RPC_OK);
  ASSERT_EQ(stream.BeginMessage(CRpcStream::HeaderSize() + zav::wire::WirePointerSize(stream, &first)), RPC_OK);
  ASSERT_EQ(stream.WriteRequestHeader(client.RequestHeader()), RPC_OK);
  ASSERT_EQ(zav::wire::WireEncodePointer(stream, &first), RPC_OK);
  ASSERT_EQ(client.SendReceive(), RPC_OK);
  _CErrorStatus* status = nullptr;
  ASSERT_EQ(zav::wire::WireDecodePointer(stream, &status), RPC_OK);
  ASSERT_NE(status, nullptr);
  EXPECT_FALSE(stream.Swap());
  EXPECT_EQ(client.EndCall(), RPC_OK);

  EXPECT_EQ(status->Code, 4711);
  EXPECT_EQ(std::u16string(status->Text1), u"Anmeldung abgelehnt");
  EXPECT_EQ(std::u16string(status->Text2), u"Benutzer=anna;Kennwort=geheim;");
  EXPECT_EQ(client.CallCount(), 1);
  EXPECT_EQ(client.LastServerFigure(), 3);
}

} // namespace
