#pragma once
// The benchmarks' server in process: the 1,000,000-message store (generated
// once into $ZAV_BENCH_STORE, default the temporary folder, and reused while
// it holds the full corpus) and the whole stack over it, a research client
// whose calls the server answers in the caller's thread, with the server's
// CPU time counted apart.
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include "AgencySearchCall.h"
#include "middleware/proxies/OvRecheClient.h"
#include "server/auth/PasswordHash.h"
#include "server/protocol/InProcessTransport.h"
#include "server/protocol/ProtocolEndpoint.h"
#include "server/protocol/WireBuilder.h"
#include "server/store/CorpusGenerator.h"
#include "server/store/ReadMarks.h"

namespace benchstack {

using namespace zav::server;
namespace wire = zav::wire;

inline constexpr std::int64_t kMessages = 1000000;

inline std::string StorePath() {
  const char* configured = std::getenv("ZAV_BENCH_STORE");
  return configured ? configured : (std::filesystem::temp_directory_path() / "zav-bench-news-1m.db").string();
}

inline void Generate(CNewsStore& store) {
  CorpusOptions corpus;
  corpus.count = kMessages;
  corpus.days = 365;
  store.Load([&](const CNewsStore::DocumentSink& sink) { GenerateCorpus(corpus, 20000, sink); });
}

inline CNewsStore& Store() {
  static std::unique_ptr<CNewsStore> store = [] {
    const std::string path = StorePath();
    auto s = std::make_unique<CNewsStore>(path);
    if (s->Count() != kMessages) {
      s.reset();
      for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(path + suffix);
      s = std::make_unique<CNewsStore>(path);
      Generate(*s);
    }
    return s;
  }();
  return *store;
}

inline double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The in-process carriage, counting the CPU time the server spends on the calls.
class CTimedTransport : public CRpcTransport {
 public:
  CTimedTransport(CProtocolEndpoint& endpoint, double& serverSeconds)
      : m_inner(endpoint, zav::rpc::RpcInterface::Reche), m_serverSeconds(serverSeconds) {}
  int Open(CMemPool* pool, const HttpParams& params) override { return m_inner.Open(pool, params); }
  int Post(RpcProgress& progress, const RpcSegment* chain, DWORD totalLength, BYTE** body,
           DWORD* bodyLength) override {
    const double start = ThreadCpuSeconds();
    const int rc = m_inner.Post(progress, chain, totalLength, body, bodyLength);
    m_serverSeconds += ThreadCpuSeconds() - start;
    return rc;
  }
  DWORD LastSystemError() const override { return 0; }
  const char16_t* LastStep() const override { return u""; }

 private:
  CInProcessTransport m_inner;
  double& m_serverSeconds;
};

// How the client's calls reach the endpoint; `serverSeconds` is to count the
// server's CPU time.
using StackCarriage = std::function<std::unique_ptr<CRpcTransport>(CProtocolEndpoint&, double& serverSeconds)>;

inline std::unique_ptr<CRpcTransport> TimedCarriage(CProtocolEndpoint& endpoint, double& serverSeconds) {
  return std::make_unique<CTimedTransport>(endpoint, serverSeconds);
}

// The whole stack, in process: a search, then the first page of 100 hits.
class CStack {
 public:
  // `peer`: the client address the session is bound to, as a sign-in over HTTP binds it.
  explicit CStack(const StackCarriage& carriage = TimedCarriage, const std::string& peer = {})
      : m_catalogue(":memory:"), m_core(Store(), m_catalogue, Users(), ProtocolSettings{}, m_log), m_endpoint(m_core) {
    CMemPool::PrepareProcessHeap(); // as the server does at its start
    // A page looks up its read marks, as in the server (after Store() has made the file).
    m_readMarks = std::make_unique<CReadMarks>(StorePath());
    m_core.AttachReadMarks(m_readMarks.get());
    m_session = m_core.Sessions().Create(*m_core.Users()->users.Find("bench"), m_core.Now(), peer)->id;
    m_client = std::make_unique<COvRecheClient>(carriage(m_endpoint, m_serverSeconds), [](DWORD) {});
    HttpParams params;
    params.host = u"127.0.0.1";
    m_client->OpenUtf16(params);
    m_pool.Create(10000);
  }

  WORD Search(const std::string& expression) {
    CWireBuilder b(m_pool);
    return RunAgencySearch(*m_client, m_session, b, expression, &m_lastCount);
  }

  std::size_t FirstPage(WORD id) {
    wire::_CTrefferListe* hits = nullptr;
    wire::_CErrorStatus* status = nullptr;
    const HitPageRange opening = OpeningPage(m_lastCount);
    m_client->r_GetTreffer(m_session, id, opening.first, opening.last, 1, 0, u"", u"", 0, 1, &hits, &status);
    std::size_t n = 0;
    for (; hits; hits = hits->pNext) ++n;
    return n;
  }

  void Destroy(WORD id) {
    wire::_CErrorStatus* status = nullptr;
    WORD a = 0, b = 0;
    m_client->r_DestroyRecherche(m_session, id, &a, &b, &status);
  }
  DWORD LastCount() const { return m_lastCount; }
  COvRecheClient& Reche() { return *m_client; }
  std::uint32_t SessionId() const { return m_session; }
  CProtocolEndpoint& Endpoint() { return m_endpoint; }
  CServerCore& Core() { return m_core; }
  // CPU seconds the server has spent on this stack's calls so far.
  double ServerSeconds() const { return m_serverSeconds; }
  void Cancel() {
    wire::_CErrorStatus* status = nullptr;
    m_client->r_Cancel(m_session, 1, &status);
  }

 private:
  static CUserDirectory Users() {
    CUserDirectory users;
    users.Put(UserRecord{"bench", HashPassword("bench", 1), "", "Bench", "1", "B"});
    return users;
  }

  CServerLog m_log;
  CValueListCatalogue m_catalogue;
  std::unique_ptr<CReadMarks> m_readMarks;
  CServerCore m_core;
  CProtocolEndpoint m_endpoint;
  std::uint32_t m_session = 0;
  std::unique_ptr<COvRecheClient> m_client;
  CMemPool m_pool;
  DWORD m_lastCount = 0;
  double m_serverSeconds = 0;
};

} // namespace benchstack
