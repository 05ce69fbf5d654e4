// A generated demo store holds messages of each external provider, which the
// external search finds and the ordinary searches never do.
#include "ServerTestSupport.h"
#include "server/query/SearchQuery.h"

#include <gtest/gtest.h>

using namespace zav::server;
using namespace zavtest;

namespace {

// Counts a source's messages in the store directly, past the protocol, with external sources
// allowed. If the search can't be translated, std::get throws and the test fails.
std::int64_t StoreHits(CNewsStore& store, const std::string& code) {
  SearchTemplate search;
  search.sources = {code};
  search.externSources = true;
  const QueryResult translated = TranslateSearch(search, 0);
  return store.Summarize(std::get<StoreQuery>(translated), 0, 100000).count;
}

} // namespace

TEST(ExternProviderStoreTest, AGeneratedStoreHoldsMessagesOfEveryProviderThatOrdinarySearchesMiss) {
  constexpr int kMessages = 300;
  CTestServer server(false, [](ServerOptions& o) {
    o.generate = kMessages;
    o.protocol.externProviders = {{"EXTA", "Archiv A"}, {"EXTB", "Archiv B"}};
  });
  CNewsStore& store = server.Server().Store();
  const std::int64_t exta = StoreHits(store, "EXTA");
  EXPECT_GE(exta, 12);
  EXPECT_LE(exta, 100);
  EXPECT_EQ(StoreHits(store, "EXTB"), exta);
  // The providers' messages come on top of the generated ones: with 20 each, the store would hold
  // 300 + 2 * 20 = 340.
  EXPECT_EQ(store.Count(), kMessages + 2 * exta);

  CTestClient c(server);
  ASSERT_EQ(c.Login("demo", "geheim").code, 0);
  EXPECT_EQ(Search(c, "").count, DWORD(kMessages));
  // Even naming the provider as source finds nothing here, although StoreHits has just counted at
  // least 12.
  EXPECT_EQ(Search(c, "", {"EXTA"}).count, DWORD(0));
}
