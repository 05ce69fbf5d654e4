// The server's search on a generated corpus of 1,000,000 messages: newest-first
// term and phrase queries, prefix wildcards through FTS5's prefix index, the
// first-page query beside the same query made directly through SQLite, and a
// search with its first page of 100 hits through the whole stack (client
// encode, request decode, query, hit records, reply encode, client decode) in
// process, with the server's own CPU time per search counted apart.
//
// The store is generated once into $ZAV_BENCH_STORE (default: the temporary
// folder) and reused while it holds the full corpus.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>

#include "InProcessStack.h"
#include "middleware/proxies/OvRecheClient.h"
#include "server/auth/PasswordHash.h"
#include "server/protocol/InProcessTransport.h"
#include "server/protocol/ProtocolEndpoint.h"
#include "server/protocol/WireBuilder.h"
#include "server/query/SearchQuery.h"
#include "server/store/CorpusGenerator.h"
#include "server/store/ReadMarks.h"

using namespace zav::server;
namespace wire = zav::wire;

namespace {

using namespace benchstack;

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

// The first page's numbers through the store, and the same SQL made directly
// through SQLite on a connection of its own (prepared once, memory-mapped like
// the store's), in turns within one run.
void BM_FirstPageQueryBesideDirectSqlite(benchmark::State& state) {
  const StoreQuery query = Query("Hamburg", 100);
  Store().Search(query);
  sqlite3* db = nullptr;
  sqlite3_open_v2(StorePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_exec(db, "PRAGMA mmap_size=4294967296", nullptr, nullptr, nullptr);
  sqlite3_stmt* direct = nullptr;
  sqlite3_prepare_v2(db, "SELECT rowid FROM docs_fts WHERE docs_fts MATCH ?1 ORDER BY rowid DESC LIMIT ?2", -1,
                     &direct, nullptr);
  using Clock = std::chrono::steady_clock;
  Clock::duration throughStore{};
  Clock::duration straight{};
  std::vector<std::int64_t> numbers;
  for (auto _ : state) {
    const auto a = Clock::now();
    const auto viaStore = Store().Search(query);
    const auto b = Clock::now();
    numbers.clear();
    sqlite3_bind_text(direct, 1, query.match.data(), static_cast<int>(query.match.size()), SQLITE_STATIC);
    sqlite3_bind_int64(direct, 2, 100);
    while (sqlite3_step(direct) == SQLITE_ROW) numbers.push_back(sqlite3_column_int64(direct, 0));
    sqlite3_reset(direct);
    const auto c = Clock::now();
    throughStore += b - a;
    straight += c - b;
    if (viaStore != numbers) state.SkipWithError("the store and SQLite disagree");
  }
  sqlite3_finalize(direct);
  sqlite3_close(db);
  const auto perCall = [&](Clock::duration total) {
    return std::chrono::duration<double, std::micro>(total).count() / static_cast<double>(state.iterations());
  };
  state.counters["store_us"] = perCall(throughStore);
  state.counters["direct_us"] = perCall(straight);
  state.counters["ratio"] = perCall(throughStore) / perCall(straight);
}
BENCHMARK(BM_FirstPageQueryBesideDirectSqlite)->Unit(benchmark::kMicrosecond);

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

void BM_SearchAndFirstPageThroughTheStack(benchmark::State& state, const char* expression) {
  CStack stack;
  std::size_t page = 0;
  const double server = stack.ServerSeconds();
  for (auto _ : state) {
    const WORD id = stack.Search(expression);
    page = stack.FirstPage(id);
    stack.Destroy(id);
  }
  state.counters["hits"] = stack.LastCount();
  state.counters["page"] = static_cast<double>(page);
  state.counters["server_cpu_ms"] = (stack.ServerSeconds() - server) * 1e3 / static_cast<double>(state.iterations());
}

// Takes what a story reading hands on and keeps nothing of it.
class CNoReader : public CStoryReader {
 public:
  void Lead(const StoredHeader& h) override { benchmark::DoNotOptimize(h.number); }
  void Variant(const StoredHeader& h) override { benchmark::DoNotOptimize(h.number); }
  void Picture(std::string_view mimeType, std::string_view) override { benchmark::DoNotOptimize(mimeType.data()); }
};

// The first page through the stack and, in turns within the run, the store's
// part of it alone (the same 100 messages with their variants read as the
// page reads them, handed to a reader that keeps nothing): the server's CPU
// for the page, the store's, and what is left for assembling, encoding and
// sending the reply, with its ratio to the store's part (which holds on a
// loaded machine where milliseconds do not).
void BM_FirstPageThroughTheStack(benchmark::State& state) {
  CStack stack;
  const WORD id = stack.Search("Hamburg");
  const std::vector<std::int64_t> numbers = Store().Search(Query("Hamburg", 100));
  std::size_t page = 0;
  double serverSeconds = 0;
  double storeSeconds = 0;
  CNoReader reader;
  for (auto _ : state) {
    const double server = stack.ServerSeconds();
    page = stack.FirstPage(id);
    serverSeconds += stack.ServerSeconds() - server;
    const double start = ThreadCpuSeconds();
    Store().ReadStories(numbers, 3, StoryColumns{true, false}, reader);
    storeSeconds += ThreadCpuSeconds() - start;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["page"] = static_cast<double>(page);
  state.counters["server_cpu_ms"] = serverSeconds * 1e3 / n;
  state.counters["store_ms"] = storeSeconds * 1e3 / n;
  state.counters["reply_ms"] = (serverSeconds - storeSeconds) * 1e3 / n;
  state.counters["reply_to_store"] = (serverSeconds - storeSeconds) / storeSeconds;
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
