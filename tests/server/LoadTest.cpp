// The server keeps answering 10,000 requests from eight client threads, and its
// memory stays bounded while it does.
#include "ServerTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#define ZAV_TEST_UNDER_ASAN 1
// The sanitizer runtime's count of live heap bytes (GCC ships no header for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

using namespace zavtest;
using namespace zav::server;
namespace wire = zav::wire;

namespace {

#ifdef ZAV_TEST_UNDER_ASAN
// The address sanitizer keeps freed blocks in a quarantine of up to 256 MB,
// resident by design, so the process's size grows with every byte freed; the
// live heap is what must stay bounded.
long MemoryKilobytes() { return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024); }
#else
// The process's proportional set size: every database connection maps the
// store, and resident size would count the store's pages once per connection.
long MemoryKilobytes() {
  std::ifstream rollup("/proc/self/smaps_rollup");
  std::string line;
  while (std::getline(rollup, line))
    if (line.rfind("Pss:", 0) == 0) return std::stol(line.substr(4));
  return 0;
}
#endif

// One thread's share: searches, hit blocks, texts and polls in turn; every
// search is released before the next one is made, as the client does.
int RunRequests(CTestClient& c, int requests) {
  int failures = 0;
  wire::_CErrorStatus* status = nullptr;
  WORD searchId = 0;
  DWORD count = 0;
  for (int i = 0; i < requests; ++i) {
    int rc = 0;
    switch (i % 5) {
      case 0: {
        if (searchId) {
          WORD a = 0, b = 0;
          rc = c.reche.r_DestroyRecherche(c.session, searchId, &a, &b, &status);
          searchId = 0;
          if (rc != 0 || status->Code != 0) ++failures;
        }
        rc = c.reche.r_CreateRechercheAgentur(c.session, u"", &searchId, &status);
        break;
      }
      case 1: {
        auto& b = c.Builder();
        auto* body = b.New<wire::_CSuchvorlageAgentur>();
        body->Text1 = b.Text(i % 2 ? "number" : "Nummer ODER Berlin");
        wire::_CSuchzeit* period = nullptr;
        char16_t* suggestion = nullptr;
        WORD position = 0, polling = 0;
        rc = c.reche.r_DoRechercheAgentur(c.session, searchId, 0, 0, u"", body, 1, u"", 0, 1, &count, &period,
                                          &suggestion, &position, &polling, &status);
        break;
      }
      case 2: {
        wire::_CTrefferListe* hits = nullptr;
        rc = c.reche.r_GetTreffer(c.session, searchId, 0, 34, 1, 0, u"", u"", 0, 1, &hits, &status);
        break;
      }
      case 3: {
        char16_t *text = nullptr, *meta = nullptr;
        rc = c.reche.r_GetMeldung(c.session, searchId, 0, nullptr, u"", u"VOLLFORMAT", 0, 1, &text, &meta, &status);
        break;
      }
      case 4: {
        wire::_CPollingRecherchenResult* polls = nullptr;
        rc = c.reche.r_PollingRecherchen(c.session, &polls, &status);
        break;
      }
    }
    if (rc != 0 || !status || status->Code != 0) ++failures;
  }
  return failures;
}

TEST(LoadTest, TenThousandRequestsFromEightThreadsWithBoundedMemory) {
  CTestServer server(false, [](ServerOptions& o) { o.limits.threads = 4; });
  constexpr int kThreads = 8;
  constexpr int kPerThread = 1250;
  std::vector<std::unique_ptr<CTestClient>> clients;
  for (int t = 0; t < kThreads; ++t) clients.push_back(std::make_unique<CTestClient>(server));
  ASSERT_EQ(clients[0]->Login("demo", "geheim").code, 0);
  for (int t = 1; t < kThreads; ++t) {
    clients[t]->session = clients[0]->session;
    ASSERT_EQ(clients[t]->Open(clients[t]->reche, server.Server().ResearchPort(), kLoginPath), 0);
  }

  auto runAll = [&](int requests) {
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&, t] { failures += RunRequests(*clients[t], requests); });
    for (auto& thread : threads) thread.join();
    return failures.load();
  };
  EXPECT_EQ(runAll(kPerThread / 5), 0); // warm-up: pools, caches and connections settle
  const long before = MemoryKilobytes();
  EXPECT_EQ(runAll(kPerThread), 0);
  const long growth = MemoryKilobytes() - before;
  EXPECT_LT(growth, 64 * 1024) << "memory grew by " << growth << " KiB";
  EXPECT_EQ(server.Core().Sessions().Size(), 1u);
}

} // namespace
