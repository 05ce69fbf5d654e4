// The server's search on a generated corpus of 1,000,000 messages: newest-first
// term and phrase queries, prefix wildcards through FTS5's prefix index, and the
// first page of 100 hits through the whole stack (client encode, request
// decode, query, hit records, reply encode, client decode) in process.
//
// The store is generated once into $ZAV_BENCH_STORE (default: the temporary
// folder) and reused while it holds the full corpus.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "middleware/proxies/OvRecheClient.h"
#include "server/auth/PasswordHash.h"
#include "server/protocol/InProcessTransport.h"
#include "server/protocol/ProtocolEndpoint.h"
#include "server/protocol/WireBuilder.h"
#include "server/query/SearchQuery.h"
#include "server/store/CorpusGenerator.h"

using namespace zav::server;
namespace wire = zav::wire;

namespace {

constexpr std::int64_t kMessages = 1000000;

CNewsStore& Store() {
  static std::unique_ptr<CNewsStore> store = [] {
    const char* configured = std::getenv("ZAV_BENCH_STORE");
    const std::string path = configured ? configured
                                        : (std::filesystem::temp_directory_path() / "zav-bench-news-1m.db").string();
    auto s = std::make_unique<CNewsStore>(path);
    if (s->Count() != kMessages) {
      s.reset();
      for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
      s = std::make_unique<CNewsStore>(path);
      CorpusOptions corpus;
      corpus.count = kMessages;
      corpus.days = 365;
      GenerateCorpus(corpus, 20000, [&](std::vector<NewsDocument>& batch) { s->Insert(batch); });
    }
    return s;
  }();
  return *store;
}

StoreQuery Query(const std::string& expression, std::int64_t limit) {
  SearchTemplate search;
  search.expression = expression;
  StoreQuery query = std::get<StoreQuery>(TranslateSearch(search, 1767225600 + 400 * 86400));
  query.limit = limit;
  return query;
}

void RunQuery(benchmark::State& state, const std::string& expression) {
  const StoreQuery query = Query(expression, state.range(0));
  std::size_t hits = 0;
  for (auto _ : state) {
    const auto numbers = Store().Search(query);
    hits = numbers.size();
    benchmark::DoNotOptimize(numbers.data());
  }
  state.counters["hits"] = static_cast<double>(hits);
}

// A message number is a rare term (one message); a place name a frequent one.
void BM_TermNewestFirstRare(benchmark::State& state) { RunQuery(state, "424242"); }
void BM_TermNewestFirstFrequent(benchmark::State& state) { RunQuery(state, "Hamburg"); }
void BM_PhraseNewestFirst(benchmark::State& state) { RunQuery(state, "\"den Streik\""); }
void BM_TermAndSourceNewestFirst(benchmark::State& state) { RunQuery(state, "Hamburg QUELLE=KNA"); }
// The prefix index holds prefixes of 2 to 4 characters; longer ones walk the terms.
void BM_PrefixWildcardShort(benchmark::State& state) { RunQuery(state, "Ha*"); }
void BM_PrefixWildcardIndexed(benchmark::State& state) { RunQuery(state, "Hamb*"); }
void BM_PrefixWildcardBeyondIndex(benchmark::State& state) { RunQuery(state, "Hambur*"); }

// The store's part of the first page: 100 hits with their variants, no wire.
void BM_StoriesOfTheFirstPage(benchmark::State& state) {
  const std::vector<std::int64_t> numbers = Store().Search(Query("Hamburg", 100));
  std::size_t variants = 0;
  for (auto _ : state) {
    const auto stories = Store().GetStories(numbers, 3);
    variants = 0;
    for (const NewsStory& story : stories) variants += story.variants.size();
    benchmark::DoNotOptimize(stories.data());
  }
  state.counters["variants"] = static_cast<double>(variants);
}
BENCHMARK(BM_StoriesOfTheFirstPage)->Unit(benchmark::kMicrosecond);

// 100: the first page only; 100000: the whole list a search keeps.
BENCHMARK(BM_TermNewestFirstRare)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TermNewestFirstFrequent)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhraseNewestFirst)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TermAndSourceNewestFirst)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrefixWildcardShort)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrefixWildcardIndexed)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrefixWildcardBeyondIndex)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The whole stack, in process: a search, then the first page of 100 hits.
class CStack {
 public:
  CStack() : m_core(Store(), Users(), ProtocolSettings{}, m_log), m_endpoint(m_core) {
    m_session = m_core.Sessions().Create(*m_core.Users()->users.Find("bench"), m_core.Now())->id;
    m_client = std::make_unique<COvRecheClient>(
        std::make_unique<CInProcessTransport>(m_endpoint, zav::rpc::RpcInterface::Reche), [](DWORD) {});
    HttpParams params;
    params.host = u"127.0.0.1";
    m_client->OpenUtf16(params);
    m_pool.Create(10000);
  }

  WORD Search(const std::string& expression) {
    wire::_CErrorStatus* status = nullptr;
    WORD id = 0;
    m_client->r_CreateRechercheAgentur(m_session, u"", &id, &status);
    CWireBuilder b(m_pool);
    auto* body = b.New<wire::_CSuchvorlageAgentur>();
    body->Text1 = b.Text(expression);
    DWORD count = 0;
    wire::_CSuchzeit* period = nullptr;
    char16_t* suggestion = nullptr;
    WORD position = 0, polling = 0;
    m_client->r_DoRechercheAgentur(m_session, id, 0, 0, u"", body, 1, u"", 0, 1, &count, &period, &suggestion,
                                   &position, &polling, &status);
    m_lastCount = count;
    return id;
  }

  std::size_t FirstPage(WORD id) {
    wire::_CTrefferListe* hits = nullptr;
    wire::_CErrorStatus* status = nullptr;
    m_client->r_GetTreffer(m_session, id, 0, 99, 1, 0, u"", u"", 0, 1, &hits, &status);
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
  CServerCore m_core;
  CProtocolEndpoint m_endpoint;
  std::uint32_t m_session = 0;
  std::unique_ptr<COvRecheClient> m_client;
  CMemPool m_pool;
  DWORD m_lastCount = 0;
};

void BM_SearchAndFirstPageThroughTheStack(benchmark::State& state, const char* expression) {
  CStack stack;
  std::size_t page = 0;
  for (auto _ : state) {
    const WORD id = stack.Search(expression);
    page = stack.FirstPage(id);
    stack.Destroy(id);
  }
  state.counters["hits"] = stack.LastCount();
  state.counters["page"] = static_cast<double>(page);
}

void BM_FirstPageThroughTheStack(benchmark::State& state) {
  CStack stack;
  const WORD id = stack.Search("Hamburg");
  std::size_t page = 0;
  for (auto _ : state) page = stack.FirstPage(id);
  state.counters["page"] = static_cast<double>(page);
}

// The cost of one call beside its work: a session check and an empty reply.
void BM_SmallCallThroughTheStack(benchmark::State& state) {
  CStack stack;
  for (auto _ : state) stack.Cancel();
}

BENCHMARK(BM_SmallCallThroughTheStack)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SearchAndFirstPageThroughTheStack, rare_term, "424242")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SearchAndFirstPageThroughTheStack, frequent_term, "Hamburg")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstPageThroughTheStack)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
