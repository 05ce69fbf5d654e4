// The call frame's failures and the dispatcher's answers to requests it cannot serve.
#include <gtest/gtest.h>

#include <cstring>

#include "ProxyTestSupport.h"

namespace {

using namespace proxytest;
using namespace zav::rpc;
using namespace zav::wire;

// Takes the reply by value because unscrambling changes the bytes in place. The status is the
// first four bytes, low byte first, and can be read only after that step.
LONG ReplyStatus(Bytes reply) {
  EXPECT_GE(reply.size(), 18u);
  RpcUnscrambleBytes(reply.data(), static_cast<DWORD>(reply.size()));
  return static_cast<LONG>(RpcLoadLe32(reply.data()));
}

// The fallback answers 0 for procedures without a handler, so the tests see only failures that
// arise before or around the handler.
CRpcDispatcher Answering(RpcInterface iface) {
  CRpcDispatcher dispatcher(iface);
  dispatcher.SetFallback([](CProcedureCall&) { return 0; });
  return dispatcher;
}

// A null list or record passed by value is refused in the client itself. Nothing is posted and the
// sequence number stays at 1, so the refused calls leave no gap in the numbering.
TEST(ProxyFrame, EmptyListOrRecordPassedByValueIsRefusedBeforeSending) {
  const CRpcDispatcher dispatcher = Answering(RpcInterface::Reche);
  Connected<COvRecheClient> reche(dispatcher);
  _CErrorStatus* status = nullptr;
  EXPECT_EQ(reche.client->r_SendSessionInfo(1, nullptr, &status), RPC_ERR_ILLEGAL_VALUE);
  WORD id = 0;
  DWORD count = 0;
  _CSuchzeit* time = nullptr;
  EXPECT_EQ(reche.client->r_CreateRechercheSuchzeit(1, 2, nullptr, &id, &count, &time, &status),
            RPC_ERR_ILLEGAL_VALUE);
  EXPECT_EQ(reche.transport->posts, 0);
  EXPECT_EQ(reche.client->Sequence(), 1);  // no call was begun

  // The same list, present, goes out.
  char16_t name[] = u"n";
  _CParamList info{name, nullptr, nullptr};
  EXPECT_EQ(reche.client->r_SendSessionInfo(1, &info, &status), RPC_OK);
  EXPECT_EQ(reche.transport->posts, 1);
}

TEST(ProxyFrame, ClientNotOpen) {
  COvRecheClient client;
  _CErrorStatus* status = nullptr;
  EXPECT_EQ(client.r_DoLogoutRe(1, &status), RPC_ERR_NOT_INITIALIZED);
}

TEST(ProxyFrame, ReplyEndingBeforeItsOutArgumentsGives33) {
  CRpcDispatcher dispatcher(RpcInterface::Reche);
  dispatcher.SetHandler(ProcedureId::Reche_r_PollingRecherche, [](CProcedureCall& call) -> LONG {
    call.Arg(2).u32 = 0x11223344;
    return 0;
  });
  Connected<COvRecheClient> reche(dispatcher);
  reche.transport->cutReply = 3;  // the status (code and two null texts) is cut short
  // The outputs start at 0xAB so that a written value, even 0, can be told from an untouched one.
  // Callers must not use the outputs after a failure, since some may already hold new values.
  DWORD a = 0xAB, b = 0xAB;
  WORD c = 0xAB;
  _CErrorStatus* status = nullptr;
  EXPECT_EQ(reche.client->r_PollingRecherche(1, 2, &a, &b, &c, &status), RPC_ERR_PARSE);
  EXPECT_EQ(a, 0x11223344u);  // decoded before the failure
  EXPECT_EQ(c, 0);
}

TEST(ProxyFrame, CallsTheServerCannotServe) {
  // A procedure number the interface does not have, and one without a handler.
  const CRpcDispatcher globals = Answering(RpcInterface::Globals);
  Connected<COvRecheClient> wrongInterface(globals);
  _CErrorStatus* status = nullptr;
  // Errors reported by the server reach the caller negated, while the client's own refusals are
  // positive. The fallback does not help here, as the number is unknown to the interface.
  EXPECT_EQ(wrongInterface.client->r_NevoCopyTreffer(1, 2, nullptr, 3, &status), -RPC_ERR_PROCEDURE_NUMBER);

  const CRpcDispatcher bare(RpcInterface::Reche);
  Connected<COvRecheClient> unhandled(bare);
  EXPECT_EQ(unhandled.client->r_DoLogoutRe(1, &status), -RPC_ERR_NOT_IMPLEMENTED);
}

TEST(ProxyFrame, DispatcherAnswersBrokenRequestsWithAStatus) {
  const CRpcDispatcher dispatcher = Answering(RpcInterface::Reche);
  Connected<COvRecheClient> reche(dispatcher);
  _CErrorStatus* status = nullptr;
  ASSERT_EQ(reche.client->r_DoLogoutRe(1, &status), RPC_OK);
  // One successful call supplies a properly sealed request, from which each broken variant is
  // made.
  const Bytes sealed = reche.transport->lastRequest;

  Bytes tampered = sealed;
  tampered.back() ^= 0x01;
  EXPECT_EQ(ReplyStatus(dispatcher.Serve(tampered.data(), tampered.size())), RPC_ERR_CHECKSUM);
  Bytes wrongType = sealed;
  wrongType[0] = 2;
  EXPECT_EQ(ReplyStatus(dispatcher.Serve(wrongType.data(), wrongType.size())), RPC_ERR_RPC_VERSION);
  EXPECT_EQ(ReplyStatus(dispatcher.Serve(sealed.data(), 3)), RPC_ERR_ILLEGAL_VALUE);

  // A well-sealed request whose session id is missing.
  Bytes clear = reche.transport->LastRequestClear();
  clear.resize(52);
  // The length stored at offset 16 has to match the shortened size, and the request is sealed
  // again. Otherwise an earlier check could refuse it and the missing session id would never be
  // reached.
  RpcStoreLe32(clear.data() + 16, 52);
  // The segment points into clear, which is sealed in place, so clear must not be resized between
  // here and Serve.
  RpcSegment segment{nullptr, clear.data(), static_cast<DWORD>(clear.size())};
  ASSERT_EQ(RpcSealRequest(&segment), RPC_OK);
  EXPECT_EQ(ReplyStatus(dispatcher.Serve(clear.data(), clear.size())), RPC_ERR_PARSE);
}

}  // namespace
