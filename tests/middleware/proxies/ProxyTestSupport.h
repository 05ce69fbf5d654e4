#pragma once
// Helpers of the proxy tests: a carriage that hands each sealed request to a
// dispatcher of the protocol's server in this process (the real bytes both ways),
// the three clients opened on it, and a call of any procedure through its typed
// proxy with arguments held in raw storage.
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "middleware/proxies/OvGlobalsClient.h"
#include "middleware/proxies/OvLoginClient.h"
#include "middleware/proxies/OvRecheClient.h"
#include "middleware/rpc/message/RpcStatus.h"
#include "middleware/rpc/procedures/ProcedureDispatcher.h"
#include "middleware/rpc/transport/RpcTransport.h"
#include "support/WireTestSupport.h"
#include "utility/MemPool.h"

namespace proxytest {

using zav::rpc::CRpcDispatcher;
using zav::rpc::RpcReplyOptions;
using Bytes = std::vector<BYTE>;

// Posts to a dispatcher; keeps the last sealed request and counts the posts.
class CDispatcherTransport : public CRpcTransport {
 public:
  CDispatcherTransport(const CRpcDispatcher& dispatcher, const RpcReplyOptions& options)
      : m_dispatcher(dispatcher), m_options(options) {}

  int Open(CMemPool* pool, const HttpParams&) override {
    m_pool = pool;
    return RPC_OK;
  }
  int Post(RpcProgress&, const RpcSegment* chain, DWORD, BYTE** body, DWORD* bodyLength) override {
    ++posts;
    lastRequest.clear();
    for (const RpcSegment* s = chain; s; s = s->next) lastRequest.insert(lastRequest.end(), s->bytes, s->bytes + s->length);
    Bytes reply = m_dispatcher.Serve(lastRequest.data(), lastRequest.size(), m_options);
    if (cutReply && reply.size() > cutReply) {
      // A reply that ends early but says so in its own header.
      RpcUnscrambleBytes(reply.data(), static_cast<DWORD>(reply.size()));
      reply.resize(reply.size() - cutReply);
      RpcStoreLe32(reply.data() + 10, static_cast<DWORD>(reply.size()));
      RpcScrambleBytes(reply.data(), static_cast<DWORD>(reply.size()));
    }
    // The reply lives in the client's pool, as the HTTP carriage keeps it.
    *body = static_cast<BYTE*>(m_pool->MemDup(reply.data(), reply.size()));
    *bodyLength = static_cast<DWORD>(reply.size());
    return *body ? RPC_OK : RPC_ERR_NO_MEMORY;
  }
  DWORD LastSystemError() const override { return 0; }
  const char16_t* LastStep() const override { return nullptr; }

  // The last request as the client built it, before scrambling, checksum zeroed.
  Bytes LastRequestClear() const {
    Bytes clear = lastRequest;
    if (clear.size() >= 5) {
      RpcUnscrambleBytes(clear.data(), static_cast<DWORD>(clear.size()));
      std::memset(clear.data() + 1, 0, 4);
    }
    return clear;
  }

  int posts = 0;
  Bytes lastRequest;
  std::size_t cutReply = 0;  // bytes to drop from the end of every reply

 private:
  const CRpcDispatcher& m_dispatcher;
  RpcReplyOptions m_options;
  CMemPool* m_pool = nullptr;
};

// A client of type Client on a dispatcher, opened.
template <typename Client>
struct Connected {
  Connected(const CRpcDispatcher& dispatcher, const RpcReplyOptions& options = {}) {
    auto owned = std::make_unique<CDispatcherTransport>(dispatcher, options);
    transport = owned.get();
    client = std::make_unique<Client>(std::move(owned), nullptr);
    HttpParams params;
    params.host = u"127.0.0.1";
    params.port = 1;
    EXPECT_EQ(client->OpenUtf16(params), RPC_OK);
  }
  std::unique_ptr<Client> client;
  CDispatcherTransport* transport = nullptr;
};

// A random value of the argument's kind; records passed by value are never null.
inline zav::rpc::ProcedureSlot RandomSlot(zav::wire::test::RandomValues& random, const zav::rpc::ProcedureParam& p) {
  using namespace zav::rpc;
  ProcedureSlot slot;
  std::memset(&slot, 0, sizeof slot);
  switch (p.kind) {
    case ParamKind::Text: slot.text = random.Text(); break;
    case ParamKind::Wire:
      if (p.passing == ParamPassing::ByValue || !random.OneIn(4)) slot.record = random.Value(p.type);
      break;
    default: {
      const std::uint32_t bits = random.Bits();
      std::memcpy(&slot, &bits, FixedWidth(p.kind));  // a flag may be any byte
      break;
    }
  }
  return slot;
}

// ---- calling any procedure through its typed proxy ----------------------------------
// Storage of one argument: the value of an in-argument, or the place an out-argument
// is decoded into.
struct alignas(8) ArgStorage {
  unsigned char bytes[8];
};
using ArgStorages = std::array<ArgStorage, zav::rpc::kMaxProcedureParams>;

template <zav::rpc::ParamDirection Direction, typename Kind, zav::rpc::ParamPassing Passing>
auto TypedArg(ArgStorage& storage) {
  using Arg = zav::rpc::ProcArg<Direction, Kind, Passing>;
  if constexpr (Direction == zav::rpc::ParamDirection::In) {
    Arg value;
    std::memcpy(&value, storage.bytes, sizeof value);
    return value;
  } else {
    return reinterpret_cast<Arg>(storage.bytes);
  }
}

struct Clients {
  COvLoginClient* Login;
  COvGlobalsClient* Globals;
  COvRecheClient* Reche;
};

using ProxyCall = int (*)(Clients&, ArgStorages&);

#define ZAV_TEST_ARG(index, tuple) ZAV_PP_CALL(ZAV_TEST_ARG_, (index, ZAV_PP_EXPAND tuple))
#define ZAV_TEST_ARG_(index, Direction, Kind, Passing, Role)                                               \
  TypedArg<::zav::rpc::ParamDirection::Direction, ::zav::rpc::procedure_kind::Kind,                         \
           ::zav::rpc::ParamPassing::Passing>(storage[index])

// The proxy of every procedure, in ProcedureId order.
inline const std::array<ProxyCall, zav::rpc::kProcedureCount>& ProxyCalls() {
  static const std::array<ProxyCall, zav::rpc::kProcedureCount> calls = {{
#define PROCEDURE(Iface, Number, Name, Called, ...)                                        \
  [](Clients& clients, ArgStorages& storage) -> int {                                      \
    return clients.Iface->Name(ZAV_PP_FOR_EACH(ZAV_TEST_ARG, __VA_ARGS__));                \
  },
#include "middleware/rpc/procedures/procedures.def"
#undef PROCEDURE
  }};
  return calls;
}

#undef ZAV_TEST_ARG
#undef ZAV_TEST_ARG_

}  // namespace proxytest
