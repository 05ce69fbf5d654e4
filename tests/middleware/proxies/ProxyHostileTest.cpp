// What a broken or hostile peer may send. The dispatcher answers every request it
// cannot serve with a status reply, and the call frame turns every damaged reply into
// a status; neither may crash or read outside the message (the sanitizer tree runs
// these).
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "ProxyTestSupport.h"
#include "support/WireTestSupport.h"

namespace {

using namespace proxytest;
using namespace zav::rpc;
using namespace zav::wire;
using zav::wire::test::RandomValues;

// The three interfaces' dispatchers; every procedure answers with random out-values.
struct Servers {
  // The handler keeps a reference to the pool and draws every out-value from it, so the pool must
  // outlive this object. The handler never resets the pool; the tests do that before a call, when
  // no value of an earlier one is needed.
  explicit Servers(CMemPool& memory) {
    auto serve = [&memory, seed = 0u](CProcedureCall& call) mutable -> LONG {
      RandomValues random(memory, ++seed);
      const auto params = call.Procedure().Params();
      // The bound leaves out the last parameter, which is the error status: it is reached through
      // call.Status(), not through a slot of its own.
      for (std::size_t i = 0; i + 1 < params.size(); ++i)
        if (params[i].direction == ParamDirection::Out) call.Arg(i) = RandomSlot(random, params[i]);
      call.Status().Text1 = random.Text();
      return 0;
    };
    for (CRpcDispatcher* d : {&login, &globals, &reche}) d->SetFallback(serve);
  }
  const CRpcDispatcher& Of(RpcInterface iface) const {
    return iface == RpcInterface::Login ? login : iface == RpcInterface::Globals ? globals : reche;
  }
  // Transports keep plain references to these dispatchers, so a Servers object has to be declared
  // before the clients that use it.
  CRpcDispatcher login{RpcInterface::Login}, globals{RpcInterface::Globals}, reche{RpcInterface::Reche};
};

// Calls procedure `id` with random in-arguments; returns the proxy's result.
int CallWithRandomArgs(Clients& clients, std::size_t id, CMemPool& memory, std::uint32_t seed) {
  const ProcedureInfo& info = Procedure(static_cast<ProcedureId>(id));
  RandomValues random(memory, seed);
  // Zeroed storage gives the out-arguments a defined place to be decoded into; the in-arguments
  // are written over it in the raw form that TypedArg copies out again.
  ArgStorages storage{};
  const auto params = info.Params();
  for (std::size_t i = 0; i < params.size(); ++i)
    if (params[i].direction == ParamDirection::In) ProcedureSlotTo(params[i], RandomSlot(random, params[i]), storage[i].bytes);
  return ProxyCalls()[id](clients, storage);
}

// Sealing works in place on the by-value copy, so the caller's clear bytes stay usable for the
// next variant. Each damaged request is sealed afresh, which lets the damage get past the checksum
// to the parser.
Bytes Sealed(Bytes clear) {
  RpcSegment segment{nullptr, clear.data(), static_cast<DWORD>(clear.size())};
  EXPECT_EQ(RpcSealRequest(&segment), RPC_OK);
  return clear;
}

// Gives the status from the first four bytes of the reply. They are read as little-endian whatever
// the options say, because the other byte order applies to the values behind the header and not to
// the header itself.
LONG Answer(const CRpcDispatcher& dispatcher, const Bytes& sealed, const RpcReplyOptions& options = {}) {
  Bytes reply = dispatcher.Serve(sealed.data(), sealed.size(), options);
  // A reply header takes 18 bytes: status 4, unused 1, flags 4, character set 1, length 4 and
  // server figure 4.
  if (reply.size() < 18) {
    ADD_FAILURE() << "a reply without a header";
    return 0;
  }
  RpcUnscrambleBytes(reply.data(), static_cast<DWORD>(reply.size()));
  return static_cast<LONG>(RpcLoadLe32(reply.data()));
}

TEST(ProxyHostile, DispatcherAnswersDamagedRequestsOfEveryProcedure) {
  CMemPool memory;
  memory.Create(1 << 20);
  const Servers servers(memory);
  Connected<COvLoginClient> login(servers.login);
  Connected<COvGlobalsClient> globals(servers.globals);
  Connected<COvRecheClient> reche(servers.reche);
  Clients clients{login.client.get(), globals.client.get(), reche.client.get()};
  std::mt19937 rng(14);

  for (std::size_t id = 0; id < kProcedureCount; ++id) {
    const ProcedureInfo& info = Procedure(static_cast<ProcedureId>(id));
    SCOPED_TRACE(info.name);
    memory.Reset();
    // An intact call comes first: it shows that the procedure works and leaves a valid request in
    // the transport, from which all damaged variants below are made.
    ASSERT_EQ(CallWithRandomArgs(clients, id, memory, static_cast<std::uint32_t>(id)), RPC_OK);
    const CDispatcherTransport* transport = info.iface == RpcInterface::Login     ? login.transport
                                            : info.iface == RpcInterface::Globals ? globals.transport
                                                                                  : reche.transport;
    const Bytes clear = transport->LastRequestClear();
    const CRpcDispatcher& dispatcher = servers.Of(info.iface);

    // Cut short, once with the header's length left as it was, once made to fit.
    for (std::size_t n : {std::size_t{5}, std::size_t{20}, std::size_t{51}, std::size_t{52}, clear.size() / 2,
                          clear.size() - 2}) {
      // A cut must really remove something. For a request of exactly 52 bytes, for instance, n =
      // 52 would be the whole request.
      if (n >= clear.size()) continue;
      Bytes cut(clear.begin(), clear.begin() + static_cast<std::ptrdiff_t>(n));
      EXPECT_NE(Answer(dispatcher, Sealed(cut)), 0) << n;
      // Below 52 bytes there is no full header to correct, and in the 5-byte cut the store at
      // offset 16 would land outside the vector.
      if (n < 52) continue;
      RpcStoreLe32(cut.data() + 16, static_cast<DWORD>(n));
      // With a matching length only the decoding of the arguments can notice the loss, hence the
      // exact status. A 76-byte request gets here with n = 52 and n = 74; its half, 38, does not.
      EXPECT_EQ(Answer(dispatcher, Sealed(cut)), RPC_ERR_PARSE) << n;
    }
    // Random bytes over the header's fields and the arguments, sometimes with garbage
    // behind them, sometimes claiming pointer ids; answered in either byte order.
    for (int round = 0; round < 8; ++round) {
      // Offsets start at 5 because byte 0 is the type and bytes 1 to 4 are the checksum, which
      // sealing works out again. The length field is not adapted to bytes added behind, so those
      // rounds also test a length that disagrees with the size.
      Bytes damaged = clear;
      for (int flips = 1 + static_cast<int>(rng() % 6); flips > 0; --flips)
        damaged[5 + rng() % (damaged.size() - 5)] = static_cast<BYTE>(rng());
      if (round % 3 == 0) damaged.resize(damaged.size() + rng() % 48, static_cast<BYTE>(rng()));
      if (round % 4 == 0) damaged[5] |= 1;
      // No status is expected here, since a changed byte may merely give another valid argument.
      // Answer still checks that a reply with a full header comes back.
      Answer(dispatcher, Sealed(damaged), {round % 2 == 1, round % 5 == 0, 0});
    }
    // A body of nothing but garbage under a good header.
    Bytes garbage(clear.begin(), clear.begin() + 52);
    // The kept header still names the procedure, so the garbage is decoded against that
    // procedure's argument list. The body may also come out empty.
    garbage.resize(52 + rng() % 200);
    for (std::size_t i = 52; i < garbage.size(); ++i) garbage[i] = static_cast<BYTE>(rng());
    RpcStoreLe32(garbage.data() + 16, static_cast<DWORD>(garbage.size()));
    Answer(dispatcher, Sealed(garbage));
  }
}

// Hands each request to a dispatcher and damages the reply on its way back.
class CDamagingTransport : public CRpcTransport {
 public:
  CDamagingTransport(const CRpcDispatcher& dispatcher, std::uint32_t seed) : m_dispatcher(dispatcher), m_rng(seed) {}

  int Open(CMemPool* pool, const HttpParams&) override {
    m_pool = pool;
    return RPC_OK;
  }
  int Post(RpcProgress&, const RpcSegment* chain, DWORD, BYTE** body, DWORD* bodyLength) override {
    Bytes request;
    for (const RpcSegment* s = chain; s; s = s->next) request.insert(request.end(), s->bytes, s->bytes + s->length);
    // Initialisers in braces are evaluated from left to right, so the two draws, and with them the
    // whole run, repeat for a given seed.
    Bytes reply = m_dispatcher.Serve(request.data(), request.size(), {(m_rng() & 1) != 0, (m_rng() & 2) != 0, 0});
    if (damage) Damage(reply);
    *body = static_cast<BYTE*>(m_pool->MemDup(reply.data(), reply.size()));
    *bodyLength = static_cast<DWORD>(reply.size());
    return *body ? RPC_OK : RPC_ERR_NO_MEMORY;
  }
  DWORD LastSystemError() const override { return 0; }
  const char16_t* LastStep() const override { return nullptr; }

  bool damage = true;

 private:
  // Works on the clear bytes and scrambles them again, so that the client's unscrambling yields
  // exactly this damage. The reply must have at least 18 bytes, or the unsigned subtraction below
  // would wrap.
  void Damage(Bytes& reply) {
    RpcUnscrambleBytes(reply.data(), static_cast<DWORD>(reply.size()));
    const std::size_t body = reply.size() - 18;
    switch (m_rng() % 4) {
      // Keeps the header and drops at least one byte of a body that has any; the test for an empty
      // body avoids a modulo by zero.
      case 0: reply.resize(18 + (body ? m_rng() % body : 0)); break;                      // cut short
      case 1: reply.resize(reply.size() + 1 + m_rng() % 40, static_cast<BYTE>(m_rng())); break;  // garbage behind
      // For a reply of 33 bytes this claims 0 to 40, so the length may be too small, right or too
      // large.
      case 2: RpcStoreLe32(reply.data() + 10, static_cast<DWORD>(m_rng() % (reply.size() + 8))); break;  // length
      // The XOR value is 1, 2 or 3, so at least one of the two flags always changes: 0x02 ^ 3
      // gives 0x01, for example.
      default: reply[5] ^= static_cast<BYTE>(1 + m_rng() % 3); break;                   // pointer ids, byte order
    }
    // The size is tested again because the first case may have left the bare header, and the
    // modulo would then divide by zero.
    for (int flips = static_cast<int>(m_rng() % 5); flips > 0 && reply.size() > 18; --flips)
      reply[18 + m_rng() % (reply.size() - 18)] = static_cast<BYTE>(m_rng());
    RpcScrambleBytes(reply.data(), static_cast<DWORD>(reply.size()));
  }

  const CRpcDispatcher& m_dispatcher;
  std::mt19937 m_rng;
  CMemPool* m_pool = nullptr;
};

TEST(ProxyHostile, DamagedRepliesOfEveryProcedureGiveAStatus) {
  CMemPool memory;
  memory.Create(1 << 20);
  const Servers servers(memory);
  HttpParams params;
  params.host = u"127.0.0.1";
  params.port = 1;
  for (std::uint32_t round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    auto loginTransport = std::make_unique<CDamagingTransport>(servers.login, round * 3 + 1);
    auto globalsTransport = std::make_unique<CDamagingTransport>(servers.globals, round * 3 + 2);
    auto recheTransport = std::make_unique<CDamagingTransport>(servers.reche, round * 3 + 3);
    // These plain pointers are taken before ownership moves into the clients and stay valid as
    // long as the clients live; they serve to switch the damage off later.
    CDamagingTransport* transports[] = {loginTransport.get(), globalsTransport.get(), recheTransport.get()};
    COvLoginClient login(std::move(loginTransport), nullptr);
    COvGlobalsClient globals(std::move(globalsTransport), nullptr);
    COvRecheClient reche(std::move(recheTransport), nullptr);
    ASSERT_EQ(login.OpenUtf16(params), RPC_OK);
    ASSERT_EQ(globals.OpenUtf16(params), RPC_OK);
    ASSERT_EQ(reche.OpenUtf16(params), RPC_OK);
    Clients clients{&login, &globals, &reche};
    for (std::size_t id = 0; id < kProcedureCount; ++id) {
      memory.Reset();
      // The result is not compared, since damage that only alters a value can still decode to
      // RPC_OK.
      CallWithRandomArgs(clients, id, memory, round * 1000 + static_cast<std::uint32_t>(id));
    }
    // A damaged reply leaves nothing behind that spoils the next call.
    for (CDamagingTransport* t : transports) t->damage = false;
    // The same clients are used again, so state left over from a damaged reply would show here.
    // Byte order and pointer ids still vary from reply to reply.
    for (std::size_t id = 0; id < kProcedureCount; ++id) {
      memory.Reset();
      EXPECT_EQ(CallWithRandomArgs(clients, id, memory, static_cast<std::uint32_t>(id)), RPC_OK)
          << Procedure(static_cast<ProcedureId>(id)).name;
    }
  }
}

}  // namespace
