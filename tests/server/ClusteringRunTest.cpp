// Topic clustering runs after r_StartThemenClustering has answered: polls say
// "not ready" until it is done, one clustering per search runs at a time, a
// session has a bound of them, and a search or session that goes while its
// clustering runs leaves nothing behind.
#include "ServerTestSupport.h"

#include <gtest/gtest.h>

#include <deque>
#include <thread>

using namespace zavtest;
using namespace zav::server;
namespace wire = zav::wire;

namespace {

CallResult Start(CTestClient& c, WORD search) {
  WORD wait = 0;
  wire::_CErrorStatus* status = nullptr;
  const int rc = c.reche.r_StartThemenClustering(c.session, search, &wait, &status);
  CallResult result = Result(rc, status);
  if (result.rc == 0 && result.code == 0) {
    EXPECT_GE(wait, 1) << "the first poll comes after a wait";
  }
  return result;
}

int Ready(CTestClient& c, WORD search) {
  BYTE ready = 2;
  wire::_CErrorStatus* status = nullptr;
  EXPECT_EQ(c.reche.r_PollingClustering(c.session, search, &ready, &status), 0);
  return ready;
}

// The cluster labels of a search, or the status of the fetch.
std::vector<std::string> Clusters(CTestClient& c, WORD search, CallResult* result = nullptr) {
  wire::_CClusterList* clusters = nullptr;
  wire::_CEntityList* entities = nullptr;
  wire::_CErrorStatus* status = nullptr;
  const int rc = c.reche.r_GetThemenCluster(c.session, search, u"TAG", 0, 1, &clusters, &entities, &status);
  if (result) *result = Result(rc, status);
  std::vector<std::string> labels;
  for (const auto* node = clusters; node; node = node->pNext) labels.push_back(Utf8(node->Text));
  return labels;
}

// Clusterings the test runs when it says.
struct HeldWork {
  std::mutex mutex;
  std::deque<std::function<void()>> jobs;
  CServerCore::Workers Workers() {
    return [this](std::uint64_t, std::function<void()> job) {
      std::lock_guard lock(mutex);
      jobs.push_back(std::move(job));
    };
  }
  std::size_t Size() {
    std::lock_guard lock(mutex);
    return jobs.size();
  }
  void RunFirst() {
    std::function<void()> job;
    {
      std::lock_guard lock(mutex);
      job = std::move(jobs.front());
      jobs.pop_front();
    }
    job();
  }
};

TEST(ClusteringRunTest, AStartAnswersBeforeTheClusteringWhichAPollThenFinds) {
  CTestServer server;
  HeldWork held;
  server.Core().AttachWorkers(held.Workers());
  CTestClient c(server);
  ASSERT_EQ(c.Login("demo", "geheim").code, 0);
  const SearchResult search = Search(c, "die");
  ASSERT_GT(search.count, 0u);
  ASSERT_EQ(Start(c, search.searchId).code, 0);
  ASSERT_EQ(held.Size(), 1u) << "the clustering waits for its worker";
  EXPECT_EQ(Ready(c, search.searchId), 0);
  CallResult fetched;
  EXPECT_TRUE(Clusters(c, search.searchId, &fetched).empty());
  EXPECT_NE(fetched.code, 0);
  ASSERT_EQ(Start(c, search.searchId).code, 0);
  EXPECT_EQ(held.Size(), 1u) << "one clustering of a search at a time";

  held.RunFirst();
  EXPECT_EQ(Ready(c, search.searchId), 1);
  EXPECT_FALSE(Clusters(c, search.searchId, &fetched).empty());
  EXPECT_EQ(fetched.code, 0);

  // r_Cancel stops a clustering under way: the poll is done, the fetch says why.
  ASSERT_EQ(Start(c, search.searchId).code, 0);
  wire::_CErrorStatus* status = nullptr;
  ASSERT_EQ(c.reche.r_Cancel(c.session, search.searchId, &status), 0);
  EXPECT_EQ(Ready(c, search.searchId), 1);
  held.RunFirst();
  Clusters(c, search.searchId, &fetched);
  EXPECT_EQ(fetched.text, "Das Clustering wurde abgebrochen.");
}

TEST(ClusteringRunTest, ASessionHasABoundOfClusteringsQueuedOrRunning) {
  CTestServer server;
  HeldWork held;
  server.Core().AttachWorkers(held.Workers());
  CTestClient c(server);
  ASSERT_EQ(c.Login("demo", "geheim").code, 0);
  const std::size_t bound = server.Core().Sessions().Limits().maxClusteringsPerSession;
  std::vector<WORD> searches;
  for (std::size_t i = 0; i <= bound; ++i) searches.push_back(Search(c, "die").searchId);
  for (std::size_t i = 0; i < bound; ++i) ASSERT_EQ(Start(c, searches[i]).code, 0);
  EXPECT_NE(Start(c, searches[bound]).code, 0);
  // A search that goes takes its clustering with it, but that counts until its worker lets go.
  WORD a = 0, b = 0;
  wire::_CErrorStatus* status = nullptr;
  ASSERT_EQ(c.reche.r_DestroyRecherche(c.session, searches[0], &a, &b, &status), 0);
  EXPECT_NE(Start(c, searches[bound]).code, 0);
  held.RunFirst();
  EXPECT_EQ(Start(c, searches[bound]).code, 0);
  while (held.Size()) held.RunFirst();
  for (std::size_t i = 1; i <= bound; ++i) EXPECT_FALSE(Clusters(c, searches[i]).empty()) << i;
}

// A search destroyed, or its session ended, while its clustering runs on
// another thread: no crash, nothing left (the sanitizer tree finds a leak),
// and the session's count of clusterings is back to none.
TEST(ClusteringRunTest, ASearchOrSessionThatGoesWhileItsClusteringRunsLeavesNothing) {
  CTestServer server;
  std::mutex mutex;
  std::vector<std::thread> workers;
  server.Core().AttachWorkers([&](std::uint64_t, std::function<void()> job) {
    std::lock_guard lock(mutex);
    workers.emplace_back(std::move(job));
  });
  for (const bool endSession : {false, true}) {
    SCOPED_TRACE(endSession ? "session ended" : "search destroyed");
    CTestClient c(server);
    // Each case signs in as a user of its own: a user has one session.
    ASSERT_EQ((endSession ? c.Login("soon", "bald") : c.Login("demo", "geheim")).code, 0);
    const SearchResult search = Search(c, "die");
    const auto session = server.Core().Sessions().Find(c.session, server.Core().Now());
    ASSERT_TRUE(session);
    const auto underWay = session->clusteringsUnderWay;
    ASSERT_EQ(Start(c, search.searchId).code, 0);
    wire::_CErrorStatus* status = nullptr;
    if (endSession) {
      ASSERT_EQ(c.reche.r_DoLogoutRe(c.session, &status), 0);
    } else {
      WORD a = 0, b = 0;
      ASSERT_EQ(c.reche.r_DestroyRecherche(c.session, search.searchId, &a, &b, &status), 0);
      EXPECT_NE(Ready(c, search.searchId), 1);
    }
    std::vector<std::thread> started;
    {
      std::lock_guard lock(mutex);
      started.swap(workers);
    }
    for (std::thread& t : started) t.join();
    EXPECT_EQ(*underWay, 0u);
  }
}

} // namespace
