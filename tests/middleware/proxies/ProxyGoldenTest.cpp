// Request bytes of the proxies, written out by hand from the interfaces' argument
// lists. Client and server come from one table, so only fixed bytes can catch a
// wrong argument order or passing in that table.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "ProxyTestSupport.h"

namespace {

using namespace proxytest;
using namespace zav::rpc;
using namespace zav::wire;

// The 52-byte request header of the first call of a client: type 1, checksum (zeroed
// here), flags 0, character set 31, sequence 1, procedure, total length, "6.8.2".
Bytes Header(WORD procedure, DWORD total) {
  const BYTE start[] = {0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0x1F, 0x01, 0, 0, 0, BYTE(procedure), BYTE(procedure >> 8),
                        BYTE(total), BYTE(total >> 8), BYTE(total >> 16), BYTE(total >> 24),
                        '6', '.', '8', '.', '2'};
  Bytes h(52, 0); // sized first: growing a vector built from a list trips GCC 12's -O3 bounds check
  for (size_t i = 0; i < sizeof start; ++i) h[i] = start[i];
  return h;
}

Bytes Join(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Answers every request with the same sealed reply (given in the clear).
class CFixedReplyTransport : public CRpcTransport {
 public:
  explicit CFixedReplyTransport(Bytes clear) : m_reply(std::move(clear)) {
    RpcScrambleBytes(m_reply.data(), static_cast<DWORD>(m_reply.size()));
  }
  int Open(CMemPool* pool, const HttpParams&) override {
    m_pool = pool;
    return RPC_OK;
  }
  int Post(RpcProgress&, const RpcSegment*, DWORD, BYTE** body, DWORD* bodyLength) override {
    *body = static_cast<BYTE*>(m_pool->MemDup(m_reply.data(), m_reply.size()));
    *bodyLength = static_cast<DWORD>(m_reply.size());
    return *body ? RPC_OK : RPC_ERR_NO_MEMORY;
  }
  DWORD LastSystemError() const override { return 0; }
  const char16_t* LastStep() const override { return nullptr; }

 private:
  Bytes m_reply;
  CMemPool* m_pool = nullptr;
};

struct Golden {
  const char* name;
  RpcInterface iface;
  std::function<int(Clients&, _CErrorStatus**)> call;
  Bytes expected;  // the whole request in the clear, checksum zeroed
};

TEST(ProxyGolden, RequestsAsWrittenByHand) {
  char16_t one[] = u"1";
  char16_t a[] = u"a";
  char16_t r[] = u"R";

  // A search time of two date-times; the first has kind 'A' and date "1".
  _CSuchzeit searchTime{};
  searchTime.From.Kind = 'A';
  searchTime.From.Date = one;
  _CParamList sessionInfo{a, nullptr, nullptr};
  _CResourceNameList resource{nullptr, 0x0A0B0C0D, nullptr};

  const Golden cases[] = {
      {"r_DoLogoutRe", RpcInterface::Reche,
       [](Clients& c, _CErrorStatus** st) { return c.Reche->r_DoLogoutRe(0x01020304, st); },
       // Sent before any other call: the 52 header bytes spelt out.
       {0x01, 0, 0, 0, 0,  0, 0, 0, 0,  0x1F,  0x01, 0, 0, 0,  0x01, 0x00,  0x38, 0, 0, 0,
        '6', '.', '8', '.', '2', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0x04, 0x03, 0x02, 0x01}},
      {"r_GetTreffer with null texts", RpcInterface::Reche,
       [](Clients& c, _CErrorStatus** st) {
         _CTrefferListe* hits = nullptr;
         return c.Reche->r_GetTreffer(7, 3, 1, 20, 5, 0, nullptr, nullptr, 0, 1, &hits, st);
       },
       // 52 + 22 + 2: session, search id, first and last index, the two flags (5 goes
       // out as 1), two null texts, 0 and 1.
       Join(Header(7, 76), {0x07, 0, 0, 0, 0x03, 0, 0x01, 0, 0, 0, 0x14, 0, 0, 0, 0x01, 0x00, 0x00, 0x00,
                            0, 0, 0, 0, 0x01, 0})},
      {"r_DoLogin with a null list", RpcInterface::Login,
       [](Clients& c, _CErrorStatus** st) {
         _CParamList* out = nullptr;
         return c.Login->r_DoLogin(nullptr, &out, st);
       },
       Join(Header(2, 53), {0x00})},
      {"r_CreateRechercheSuchzeit with its search time inline", RpcInterface::Reche,
       [&](Clients& c, _CErrorStatus** st) {
         WORD id = 0;
         DWORD count = 0;
         _CSuchzeit* time = nullptr;
         return c.Reche->r_CreateRechercheSuchzeit(0x11, 0x22, &searchTime, &id, &count, &time, st);
       },
       // No marker before the record: kind 'A', "1" (count 2, pad first at the even
       // offset 60, characters and terminator), null time; then 0, null, null.
       Join(Header(32, 69), {0x11, 0, 0, 0, 0x22, 0, 0x41, 0x02, 0x00, 0x31, 0x00, 0x00, 0x00, 0x00,
                             0x00, 0x00, 0x00})},
      {"r_SendSessionInfo with its list inline", RpcInterface::Reche,
       [&](Clients& c, _CErrorStatus** st) { return c.Reche->r_SendSessionInfo(1, &sessionInfo, st); },
       // The first node without a marker: "a" (count 2, characters from the odd offset
       // 57, pad after), null value, then the marker of the (absent) next node.
       Join(Header(19, 64), {0x01, 0, 0, 0, 0x02, 0x61, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00})},
      {"r_GetBinaryResource with an empty name node", RpcInterface::Globals,
       [&](Clients& c, _CErrorStatus** st) {
         _CBinaryResourceList* out = nullptr;
         return c.Globals->r_GetBinaryResource(r, nullptr, nullptr, nullptr, nullptr, &resource, 1, nullptr,
                                               nullptr, nullptr, &out, st);
       },
       // "R", four null texts, the node inline (null name, its number, no next node),
       // the flag, three null texts.
       Join(Header(9, 72), {0x02, 0x52, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                            0x00, 0x0D, 0x0C, 0x0B, 0x0A, 0x00, 0x01, 0x00, 0x00, 0x00})},
      {"r_GetWertelisteFirma without a cached version", RpcInterface::Globals,
       [](Clients& c, _CErrorStatus** st) {
         LONG version = 0;
         _CQuellenLOV* sources = nullptr;
         _CBranchencodes* codes = nullptr;
         return c.Globals->r_GetWertelisteFirma(nullptr, nullptr, nullptr, nullptr, 0, &version, &sources, &codes,
                                                st);
       },
       Join(Header(3, 60), {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00})},
      {"r_SetEvent with two null texts", RpcInterface::Reche,
       [](Clients& c, _CErrorStatus** st) { return c.Reche->r_SetEvent(nullptr, nullptr, st); },
       Join(Header(53, 54), {0x00, 0x00})},
      {"r_NevoMoveTreffer with a null hit list", RpcInterface::Reche,
       [](Clients& c, _CErrorStatus** st) { return c.Reche->r_NevoMoveTreffer(2, 0x0102, nullptr, 0x0304, st); },
       Join(Header(172, 61), {0x02, 0, 0, 0, 0x02, 0x01, 0x00, 0x04, 0x03})},
  };

  for (const Golden& g : cases) {
    SCOPED_TRACE(g.name);
    CRpcDispatcher dispatcher(g.iface);
    dispatcher.SetFallback([](CProcedureCall&) { return 0; });
    Connected<COvLoginClient> login(dispatcher);
    Connected<COvGlobalsClient> globals(dispatcher);
    Connected<COvRecheClient> reche(dispatcher);
    Clients clients{login.client.get(), globals.client.get(), reche.client.get()};
    CDispatcherTransport* transport = g.iface == RpcInterface::Login     ? login.transport
                                      : g.iface == RpcInterface::Globals ? globals.transport
                                                                         : reche.transport;
    _CErrorStatus* status = nullptr;
    EXPECT_EQ(g.call(clients, &status), RPC_OK);  // the server took the checksum and the arguments
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->Code, 0);
    EXPECT_EQ(transport->LastRequestClear(), g.expected);
  }
}

// The other direction: a reply of a server of the other byte order, written out by hand.
// The dispatcher must write exactly these bytes and the client must read host values
// back from them; a round trip alone would pass if neither side turned the numbers.
TEST(ProxyGolden, ReplyOfTheOtherByteOrderAsWrittenByHand) {
  const Bytes reply = {
      0x00, 0x00, 0x00, 0x00,  // status 0
      0x00,                    // unused
      0x02, 0x00, 0x00, 0x00,  // flags: the other byte order
      0x1F,                    // UTF-16
      0x21, 0x00, 0x00, 0x00,  // length 33
      0x00, 0x00, 0x00, 0x00,  // server figure
      0x01, 0x02, 0x03, 0x04,  // u32 0x01020304, most significant byte first
      0x0A, 0x0B, 0x0C, 0x0D,  // u32 0x0A0B0C0D
      0x12, 0x34,              // u16 0x1234
      0x01,                    // the error status is present:
      0x56, 0x78,              //   code 0x5678,
      0x00, 0x00};             //   two null texts

  CRpcDispatcher dispatcher(RpcInterface::Reche);
  dispatcher.SetHandler(ProcedureId::Reche_r_PollingRecherche, [](CProcedureCall& call) -> LONG {
    call.Arg(2).u32 = 0x01020304;
    call.Arg(3).u32 = 0x0A0B0C0D;
    call.Arg(4).u16 = 0x1234;
    call.Status().Code = 0x5678;
    return 0;
  });
  Connected<COvRecheClient> reche(dispatcher, {true, false, 0});
  DWORD first = 0, second = 0;
  WORD count = 0;
  _CErrorStatus* status = nullptr;
  ASSERT_EQ(reche.client->r_PollingRecherche(1, 2, &first, &second, &count, &status), RPC_OK);
  EXPECT_EQ(first, 0x01020304u);
  EXPECT_EQ(second, 0x0A0B0C0Du);
  EXPECT_EQ(count, 0x1234);
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->Code, 0x5678);

  // The server's reply to that request, in the clear.
  Bytes served = dispatcher.Serve(reche.transport->lastRequest.data(), reche.transport->lastRequest.size(),
                                  {true, false, 0});
  RpcUnscrambleBytes(served.data(), static_cast<DWORD>(served.size()));
  EXPECT_EQ(served, reply);

  // The hand-written reply read by a client on its own.
  COvRecheClient client(std::make_unique<CFixedReplyTransport>(reply), nullptr);
  HttpParams params;
  params.host = u"127.0.0.1";
  params.port = 1;
  ASSERT_EQ(client.OpenUtf16(params), RPC_OK);
  first = second = count = 0;
  status = nullptr;
  ASSERT_EQ(client.r_PollingRecherche(1, 2, &first, &second, &count, &status), RPC_OK);
  EXPECT_EQ(first, 0x01020304u);
  EXPECT_EQ(second, 0x0A0B0C0Du);
  EXPECT_EQ(count, 0x1234);
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->Code, 0x5678);
}

}  // namespace
