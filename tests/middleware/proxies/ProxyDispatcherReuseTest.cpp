// The dispatcher keeps its per-call memory between calls of a thread: a call
// served while another is in progress on the same thread (a handler that
// serves a request itself) keeps its own, and calls of both pointer-id
// settings alternate on one thread.
#include <gtest/gtest.h>

#include <string>

#include "ProxyTestSupport.h"

namespace {

using namespace proxytest;
using namespace zav::rpc;
using namespace zav::wire;

TEST(ProxyDispatcherReuse, CallServedInsideAHandlerLeavesTheOuterCallIntact) {
  CRpcDispatcher dispatcher(RpcInterface::Reche);
  Connected<COvRecheClient> inner(dispatcher);
  dispatcher.SetHandler(ProcedureId::Reche_r_DoLogoutRe, [](CProcedureCall&) { return 0; });
  std::u16string seen;
  dispatcher.SetHandler(ProcedureId::Reche_r_CreateRechercheAgentur, [&](CProcedureCall& call) {
    _CErrorStatus* status = nullptr;
    // A nested call with texts of its own in the pool.
    EXPECT_EQ(inner.client->r_DoLogoutRe(7, &status), RPC_OK);
    seen = call.In(1).text ? call.In(1).text : u"(null)";
    call.Arg(2).u16 = 4321;
    return 0;
  });

  for (const bool pointerIds : {false, true, false}) {
    Connected<COvRecheClient> outer(dispatcher, RpcReplyOptions{false, pointerIds, 0});
    WORD id = 0;
    _CErrorStatus* status = nullptr;
    ASSERT_EQ(outer.client->r_CreateRechercheAgentur(1, u"Suche nach Hamburg", &id, &status), RPC_OK);
    EXPECT_EQ(seen, u"Suche nach Hamburg");
    EXPECT_EQ(id, 4321);
  }
}

}  // namespace
