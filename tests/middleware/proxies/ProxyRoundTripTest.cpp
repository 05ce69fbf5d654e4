// Every procedure through its typed proxy to the protocol's dispatcher and back:
// random in-arguments must arrive as sent, random out-arguments must come back as
// the server wrote them, in our byte order and in the other, with presence bytes
// and with pointer ids.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ProxyTestSupport.h"
#include "support/WireTestSupport.h"

namespace {

using namespace proxytest;
using namespace zav::rpc;
using namespace zav::wire;
using zav::wire::test::ExpectSameValue;
using zav::wire::test::RandomValues;
using zav::wire::test::TextOf;

using Slots = std::array<ProcedureSlot, kMaxProcedureParams>;

// Whether `actual` holds what `sent` said; a flag arrives as 0 or 1.
void ExpectSameArg(const ProcedureParam& p, const ProcedureSlot& sent, const ProcedureSlot& actual,
                   const std::string& where) {
  // RandomSlot may put any byte into a flag, so a sent 5 has to arrive as 1; the other kinds must
  // arrive unchanged.
  switch (p.kind) {
    case ParamKind::Bool: EXPECT_EQ(actual.flag, sent.flag ? 1 : 0) << where; break;
    case ParamKind::Text:
      // Nullness is compared apart from the characters, so a null text that turns into an empty
      // one fails even if TextOf gives the same for both.
      EXPECT_EQ(actual.text == nullptr, sent.text == nullptr) << where;
      EXPECT_TRUE(TextOf(actual.text) == TextOf(sent.text)) << where;
      break;
    case ParamKind::Wire: ExpectSameValue(p.type, sent.record, actual.record, where); break;
    // Only the bytes of the kind's width belong to the value; the rest of the slot is not
    // compared.
    default: EXPECT_EQ(std::memcmp(&actual, &sent, FixedWidth(p.kind)), 0) << where; break;
  }
}

std::string Where(const ProcedureInfo& info, std::size_t i) { return std::string(info.name) + " #" + std::to_string(i); }

// What one call carries both ways.
struct Exchange {
  // The test sets this and sentIns before the call; the handler checks against them and fills in
  // the other members, which the test reads afterwards.
  const ProcedureInfo* procedure = nullptr;
  Slots sentIns{};
  Slots sentOuts{};
  _CErrorStatus status{};
  bool served = false;
};

struct Mode {
  const char* name;
  RpcReplyOptions options;
};

TEST(ProxyRoundTrip, EveryProcedureInBothByteOrders) {
  const Mode modes[] = {
      {"our order", {false, false, 0}},
      {"other order", {true, false, 0}},
      {"our order, pointer ids", {false, true, 0}},
      {"other order, pointer ids", {true, true, 0}},
  };
  // Reset only before a call is prepared, never in the handler: the sent values must stay alive
  // until both directions have been compared.
  CMemPool memory;  // the values of both sides
  memory.Create(1 << 20);
  std::uint32_t seed = 1;
  Exchange exchange;

  auto serve = [&](CProcedureCall& call) -> LONG {
    const ProcedureInfo& info = call.Procedure();
    // Comparing addresses is enough, because both sides refer to the same entry of the procedure
    // table.
    EXPECT_EQ(&info, exchange.procedure);
    // The multiplier gives the out-values another seed than the in-arguments of the same call
    // (15838 against 2 for the first one), so an in-argument echoed back would not pass for an
    // out-value.
    RandomValues random(memory, seed * 7919u);
    const auto params = info.Params();
    for (std::size_t i = 0; i < params.size(); ++i) {
      if (params[i].direction == ParamDirection::In) {
        ExpectSameArg(params[i], exchange.sentIns[i], call.In(i), Where(info, i) + " (in)");
      } else if (i + 1 < params.size()) {
        exchange.sentOuts[i] = RandomSlot(random, params[i]);
        call.Arg(i) = exchange.sentOuts[i];
      }
    }
    exchange.status.Code = static_cast<WORD>(random.Bits());
    exchange.status.Text1 = random.Text();
    exchange.status.Text2 = random.Text();
    call.Status() = exchange.status;
    // The last out-slot points at the expected status, so the comparison after the call treats it
    // like any other out-record.
    exchange.sentOuts[params.size() - 1].record = &exchange.status;
    exchange.served = true;
    return 0;
  };

  for (const Mode& mode : modes) {
    SCOPED_TRACE(mode.name);
    CRpcDispatcher login(RpcInterface::Login), globals(RpcInterface::Globals), reche(RpcInterface::Reche);
    for (CRpcDispatcher* d : {&login, &globals, &reche}) d->SetFallback(serve);
    Connected<COvLoginClient> loginClient(login, mode.options);
    Connected<COvGlobalsClient> globalsClient(globals, mode.options);
    Connected<COvRecheClient> recheClient(reche, mode.options);
    Clients clients{loginClient.client.get(), globalsClient.client.get(), recheClient.client.get()};

    for (std::size_t id = 0; id < kProcedureCount; ++id) {
      const ProcedureInfo& info = Procedure(static_cast<ProcedureId>(id));
      SCOPED_TRACE(info.name);
      memory.Reset();
      // Counts on across the modes, so each mode sees fresh values.
      ++seed;
      // Clears served as well; otherwise a true left by the previous procedure would hide a
      // handler that was not called.
      exchange = Exchange{};
      exchange.procedure = &info;
      RandomValues random(memory, seed);
      ArgStorages storage{};
      const auto params = info.Params();
      for (std::size_t i = 0; i < params.size(); ++i) {
        if (params[i].direction == ParamDirection::In) {
          exchange.sentIns[i] = RandomSlot(random, params[i]);
          ProcedureSlotTo(params[i], exchange.sentIns[i], storage[i].bytes);
        } else {
          // An out-argument that the proxy fails to write keeps this pattern, a 16-bit value
          // reading as 0xABAB, instead of a zero that could pass for a result.
          std::memset(storage[i].bytes, 0xAB, sizeof storage[i].bytes);
        }
      }

      ASSERT_EQ(ProxyCalls()[id](clients, storage), RPC_OK);
      ASSERT_TRUE(exchange.served);
      // The reply really was written the way this mode says.
      const COvProxyClient& client = info.iface == RpcInterface::Login     ? *clients.Login
                                     : info.iface == RpcInterface::Globals ? static_cast<COvProxyClient&>(*clients.Globals)
                                                                           : *clients.Reche;
      // Without these two checks a dispatcher that ignored the options would still pass, as the
      // values would match in the default form too.
      EXPECT_EQ(client.Stream().Swap(), mode.options.oppositeByteOrder);
      EXPECT_EQ(client.Stream().PointerIdDecoding(), mode.options.pointerIds);
      // Runs to the last parameter, so the error status is compared as well.
      for (std::size_t i = 0; i < params.size(); ++i) {
        if (params[i].direction != ParamDirection::Out) continue;
        ExpectSameArg(params[i], exchange.sentOuts[i], ProcedureSlotFrom(params[i], storage[i].bytes),
                      Where(info, i) + " (out)");
      }
    }
  }
}

// A reply that carries a server status ends the call with −status before any
// out-argument is read; what the caller put there stays.
TEST(ProxyRoundTrip, ServerStatusGivesItsNegative) {
  struct Case {
    ProcedureId id;
    LONG status;
  };
  // One procedure of each interface. 0x10000 does not fit into 16 bits, so it shows that the
  // status travels in full and comes back as -65536.
  const Case cases[] = {
      {ProcedureId::Login_r_IsUsernameAvailable, 4711},
      {ProcedureId::Globals_r_GetTopBegriffe, 7},
      {ProcedureId::Reche_r_PollingRecherche, 0x10000},
  };
  for (const Case& c : cases) {
    const ProcedureInfo& info = Procedure(c.id);
    SCOPED_TRACE(info.name);
    CRpcDispatcher dispatcher(info.iface);
    int calls = 0;
    dispatcher.SetHandler(c.id, [&](CProcedureCall& call) -> LONG {
      ++calls;
      // The handler sets out-values despite its failing status; their bytes are 0x01, so one that
      // reached the caller would differ from the 0xAB put there before.
      for (std::size_t i = 0; i + 1 < info.paramCount; ++i)
        if (info.params[i].direction == ParamDirection::Out) call.Arg(i).u32 = 0x01010101;
      return c.status;
    });
    // All three clients are opened on the one dispatcher just to fill Clients. Opening posts
    // nothing, so calls counts only the proxy call below.
    Connected<COvLoginClient> login(dispatcher);
    Connected<COvGlobalsClient> globals(dispatcher);
    Connected<COvRecheClient> reche(dispatcher);
    Clients clients{login.client.get(), globals.client.get(), reche.client.get()};
    ArgStorages storage{};
    for (std::size_t i = 0; i < info.paramCount; ++i)
      if (info.params[i].direction == ParamDirection::Out) std::memset(storage[i].bytes, 0xAB, 8);

    EXPECT_EQ(ProxyCalls()[static_cast<std::size_t>(c.id)](clients, storage), -c.status);
    EXPECT_EQ(calls, 1);
    // Includes the last parameter: after a server status the caller's error status pointer is left
    // untouched too, so it must not be read in that case.
    for (std::size_t i = 0; i < info.paramCount; ++i) {
      if (info.params[i].direction == ParamDirection::Out) {
        EXPECT_EQ(storage[i].bytes[0], 0xAB) << i;
      }
    }
  }
}

}  // namespace
