// The orders of attachments as the server keeps them: per user, with their
// time, a day's share per user, no other user's; in the store file across a
// restart, the newest ones of each user only; and as zavserver --orders
// prints them.
#include "server/OrderCommands.h"
#include "server/auth/UserDirectory.h"
#include "server/protocol/ServerCore.h"
#include "server/protocol/ServerLog.h"
#include "server/store/NewsStore.h"
#include "server/store/OrderStore.h"
#include "server/store/ValueListCatalogue.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace zav::server;

CServerCore::Order OrderOf(const std::string& user, const std::string& time) {
  return CServerCore::Order{user, time, {"Ich, " + user}};
}

TEST(OrderBook, OrdersAreKeptPerUserAndADaysShareIsBounded) {
  zavtest::TempHome home;
  CNewsStore store((home.Root() / "news.db").string());
  CValueListCatalogue catalogue(":memory:");
  CServerLog log;
  CServerCore core(store, catalogue, CUserDirectory{}, ProtocolSettings{}, log);
  for (std::size_t i = 0; i < CServerCore::kMaxOrdersPerDay; ++i)
    ASSERT_TRUE(core.ReceiveOrder(OrderOf("anna", "20240702100000"))) << i;
  EXPECT_FALSE(core.ReceiveOrder(OrderOf("anna", "20240702235959"))); // the day's share is spent
  EXPECT_TRUE(core.ReceiveOrder(OrderOf("bernd", "20240702235959")));  // another user's is not
  EXPECT_TRUE(core.ReceiveOrder(OrderOf("anna", "20240703000000")));  // a new day
  EXPECT_EQ(core.OrdersOf("anna").size(), CServerCore::kMaxOrdersPerDay + 1);
  ASSERT_EQ(core.OrdersOf("bernd").size(), 1u);
  EXPECT_EQ(core.OrdersOf("bernd")[0].lines, std::vector<std::string>{"Ich, bernd"});
  EXPECT_TRUE(core.OrdersOf("carl").empty());
}

TEST(OrderBook, TheStoreFileKeepsEachUsersNewestOrdersAcrossARestartAndTheCommandPrintsThem) {
  zavtest::TempHome home;
  const std::string path = (home.Root() / "store.db").string();
  const std::vector<std::string> lines{"Bestellung", "", "Bild: \x1b[2Jweg", std::string(1024, 'x')};
  {
    COrderStore store(path);
    // Over the bound, a day's share at a time: the oldest go, with their lines.
    for (std::size_t i = 0; i < COrderStore::kMaxOrdersKept + 2; ++i) {
      const std::string day = "202407" + std::to_string(10 + i / COrderStore::kMaxOrdersPerDay);
      ASSERT_TRUE(store.Receive({"anna", day + "100000", {"Nummer " + std::to_string(i)}})) << i;
    }
    ASSERT_TRUE(store.Receive({"bernd", "20240801120000", lines}));
  }
  COrderStore reopened(path);
  const std::vector<StoredOrder> anna = reopened.Of("anna");
  ASSERT_EQ(anna.size(), COrderStore::kMaxOrdersKept);
  EXPECT_EQ(anna.front().lines, std::vector<std::string>{"Nummer 2"});
  EXPECT_EQ(anna.back().lines, std::vector<std::string>{"Nummer 201"});
  EXPECT_FALSE(reopened.Receive({"anna", "20240711235959", {"zu viel"}})) << "the day's share holds after a restart";
  const std::vector<StoredOrder> bernd = reopened.Of("bernd");
  ASSERT_EQ(bernd.size(), 1u);
  EXPECT_EQ(bernd[0].time, "20240801120000");
  EXPECT_EQ(bernd[0].lines, lines) << "lines in order, empty ones too";

  CommandLine line;
  line.options.storePath = path;
  line.ordersOf = "bernd";
  std::ostringstream out, err;
  ASSERT_EQ(OrdersCommand(line, out, err), 0) << err.str();
  EXPECT_EQ(out.str(), "20240801120000 UTC, 4 lines\n  Bestellung\n  \n  Bild: ?[2Jweg\n  " + std::string(1024, 'x') +
                           "\n")
      << "no control character of a client reaches the terminal";
  line.ordersOf = "niemand";
  std::ostringstream none;
  EXPECT_EQ(OrdersCommand(line, none, err), 0);
  EXPECT_EQ(none.str(), "");
  line.options.storePath = (home.Root() / "missing.db").string();
  EXPECT_EQ(OrdersCommand(line, none, err), 1);
  EXPECT_FALSE(std::filesystem::exists(line.options.storePath)) << "asking makes no store";
}

} // namespace
