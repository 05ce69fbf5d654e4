// The bytes of a hit page on the wire: the same store and the same request
// give the same reply, whatever the server does inside to build it. The
// digests were taken from the server's replies and hold the page's records,
// fields, variants, attachments, previews and read marks together.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "middleware/proxies/OvRecheClient.h"
#include "server/auth/PasswordHash.h"
#include "server/protocol/InProcessTransport.h"
#include "server/protocol/ProtocolEndpoint.h"
#include "server/protocol/WireBuilder.h"
#include "server/store/CorpusGenerator.h"
#include "server/store/ReadMarks.h"
#include "support/TempHome.h"

namespace wire = zav::wire;

namespace hit_page_bytes {

using namespace zav::server;

// FNV-1a over every reply body the server sent through it.
class CDigestTransport : public CRpcTransport {
 public:
  explicit CDigestTransport(CProtocolEndpoint& endpoint) : m_inner(endpoint, zav::rpc::RpcInterface::Reche) {}
  int Open(CMemPool* pool, const HttpParams& params) override { return m_inner.Open(pool, params); }
  int Post(RpcProgress& progress, const RpcSegment* chain, DWORD totalLength, BYTE** body,
           DWORD* bodyLength) override {
    // The inner transport answers first, because rc, the body and its length are only set once it
    // returns; on a failure neither the body nor the length is read.
    const int rc = m_inner.Post(progress, chain, totalLength, body, bodyLength);
    // The hash starts anew with each call, so digest belongs to the last reply alone. A failed
    // call, like an empty body, leaves this start value, and only bytes drops to 0.
    digest = 14695981039346656037ull;
    for (DWORD i = 0; rc == 0 && i < *bodyLength; ++i) digest = (digest ^ (*body)[i]) * 1099511628211ull;
    bytes = rc == 0 ? *bodyLength : 0;
    return rc;
  }
  DWORD LastSystemError() const override { return 0; }
  const char16_t* LastStep() const override { return u""; }

  std::uint64_t digest = 0;
  DWORD bytes = 0;

 private:
  CInProcessTransport m_inner;
};

// Server and client in one process over a fresh store. The client is the real one, but its
// transport hands each request straight to the endpoint and hashes what comes back.
class HitPageBytesTest : public ::testing::Test {
 protected:
  // Load(m_store) runs while the initializer list builds m_core, so the store is already full when
  // the core first sees it. The read marks open the same file as the store.
  HitPageBytesTest()
      : m_store(Path()), m_catalogue(":memory:"), m_core(Load(m_store), m_catalogue, Users(), ProtocolSettings{}, m_log),
        m_endpoint(m_core), m_marks(Path()) {
    m_core.AttachReadMarks(&m_marks);
    // The session is opened in the core itself, with no login over the wire. Find's result is
    // dereferenced unchecked, so the name must be the one Users() puts in.
    m_session = m_core.Sessions().Create(*m_core.Users()->users.Find("reader"), m_core.Now())->id;
    auto transport = std::make_unique<CDigestTransport>(m_endpoint);
    // The client takes ownership of the transport on the next line; this plain pointer is kept to
    // read the digest later and is valid only as long as m_client.
    m_transport = transport.get();
    m_client = std::make_unique<COvRecheClient>(std::move(transport), [](DWORD) {});
    HttpParams params;
    params.host = u"127.0.0.1";
    m_client->OpenUtf16(params);
    m_pool.Create(10000);
  }

  std::string Path() const { return (m_home.Root() / "news.db").string(); }

  static CNewsStore& Load(CNewsStore& store) {
    // Each of these options shapes the generated messages, so a change to one of them changes the
    // replies and with them the expected digests.
    CorpusOptions corpus;
    corpus.count = 3000;
    corpus.days = 20;
    corpus.pictureEvery = 7;
    store.Load([&](const CNewsStore::DocumentSink& sink) { GenerateCorpus(corpus, 1000, sink); });
    return store;
  }
  static CUserDirectory Users() {
    CUserDirectory users;
    users.Put(UserRecord{"reader", HashPassword("x", 1), "", "Reader", "1", "R"});
    return users;
  }

  // Two calls: the first gives the search its id, the second runs the expression under it. Neither
  // status is checked here; a search that failed shows up in the test's check of 100 leads.
  WORD Search(const std::string& expression) {
    wire::_CErrorStatus* status = nullptr;
    WORD id = 0;
    m_client->r_CreateRechercheAgentur(m_session, u"", &id, &status);
    CWireBuilder b(m_pool);
    auto* body = b.New<wire::_CSuchvorlageAgentur>();
    body->Text1 = b.Text(expression);
    wire::_CSuchzeit* period = nullptr;
    char16_t* suggestion = nullptr;
    WORD position = 0, polling = 0;
    DWORD count = 0;
    m_client->r_DoRechercheAgentur(m_session, id, 0, 0, u"", body, 1, u"", 0, 1, &count, &period, &suggestion,
                                   &position, &polling, &status);
    return id;
  }

  // The digest of one page's reply, and its hits through *first.
  std::uint64_t Page(WORD id, DWORD from, DWORD to, BYTE preview, BYTE surroundings,
                     wire::_CTrefferListe** first = nullptr) {
    wire::_CTrefferListe* hits = nullptr;
    wire::_CErrorStatus* status = nullptr;
    EXPECT_EQ(m_client->r_GetTreffer(m_session, id, from, to, preview, surroundings, u"", u"", 0, 1, &hits, &status),
              0);
    // The digest must be read before the next call through this client, which overwrites it; the
    // hit list handed out lives no longer than that either.
    if (first) *first = hits;
    return m_transport->digest;
  }

  // The order of these members matters: m_home must exist before Path() is used, the store before
  // the core, and the core before the endpoint. The client, declared after the endpoint, is
  // destroyed before it.
  zavtest::TempHome m_home;
  CServerLog m_log;
  CNewsStore m_store;
  CValueListCatalogue m_catalogue;
  CServerCore m_core;
  CProtocolEndpoint m_endpoint;
  CReadMarks m_marks;
  std::uint32_t m_session = 0;
  CDigestTransport* m_transport = nullptr;
  std::unique_ptr<COvRecheClient> m_client;
  CMemPool m_pool;
};

TEST_F(HitPageBytesTest, APageGoesOutByteForByteAsItAlwaysHas) {
  const WORD id = Search("Hamburg");
  wire::_CTrefferListe* hits = nullptr;
  // Both ends of the range count, so 0 to 99 asks for 100 hits.
  const std::uint64_t titles = Page(id, 0, 99, 0, 0, &hits);
  ASSERT_NE(hits, nullptr);
  std::size_t leads = 0, variants = 0, attachments = 0;
  for (const wire::_CTrefferListe* h = hits; h; h = h->pNext) {
    ++leads;
    for (const wire::_CTrefferListe* v = h->pChild; v; v = v->pNext) ++variants;
  }
  const std::uint64_t previews = Page(id, 0, 99, 1, 0, &hits);
  for (const wire::_CTrefferListe* h = hits; h; h = h->pNext)
    for (const wire::_CAnhangInfo* a = h->Attachments; a; a = a->pNext) ++attachments;
  // The page has what every part of a record needs.
  ASSERT_EQ(leads, 100u);
  // Without variants and attachments on the page the digests would still match something, but
  // would say nothing about how those parts are written.
  ASSERT_GT(variants, 5u);
  ASSERT_GT(attachments, 5u);
  const std::uint64_t everything = Page(id, 0, 99, 1, 1);
  const std::uint64_t further = Page(id, 100, 149, 1, 0);

  // Marks of leads, of variants and of messages off the page, with gaps of every size
  // (a reply's records live until the next call).
  Page(id, 0, 99, 1, 0, &hits);
  std::vector<std::int64_t> read;
  int n = 0;
  for (const wire::_CTrefferListe* h = hits; h; h = h->pNext, ++n) {
    // The key is taken by its place, the third attribute, and the number follows the equals sign:
    // "MELDUNGSKEY=17" gives 17. A field put in before it would make this read the wrong one.
    const std::string key = Utf8(h->Attributes->pNext->pNext->Text); // MELDUNGSKEY=
    const std::int64_t lead = std::stoll(key.substr(key.find('=') + 1));
    // With n from 0 to 99 this marks 34 leads, and the next line the messages before 15 of them
    // (0, 7, ... 98). Hit 21 gets both, hit 14 only the second.
    if (n % 3 == 0) read.push_back(lead);
    if (n % 7 == 0) read.push_back(lead - 1);
    if (h->pChild && n % 2 == 0) {
      const std::string child = Utf8(h->pChild->Attributes->pNext->pNext->Text);
      read.push_back(std::stoll(child.substr(child.find('=') + 1)));
    }
  }
  read.push_back(1);
  read.push_back(2999);
  for (const std::int64_t number : read) m_marks.MarkRead("reader", number);
  // The same request as for previews, so the two replies should differ only by the read marks.
  const std::uint64_t marked = Page(id, 0, 99, 1, 0);

  // These are EXPECTs, so one run prints the hex digest of each page that differs, not just the
  // first.
  EXPECT_EQ(titles, 0x083cf7576cfd9fb9ull) << std::hex << titles;
  EXPECT_EQ(previews, 0x478f31399f8dcab5ull) << std::hex << previews;
  EXPECT_EQ(everything, 0x40ae373454c34f87ull) << std::hex << everything;
  EXPECT_EQ(further, 0x2114f7f11365c30aull) << std::hex << further;
  EXPECT_EQ(marked, 0xb778cb33f0005737ull) << std::hex << marked;
}

} // namespace hit_page_bytes
