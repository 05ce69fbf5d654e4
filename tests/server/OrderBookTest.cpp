// The orders of attachments as the server keeps them: per user, with their
// time, a day's share per user, no other user's.
#include "server/auth/UserDirectory.h"
#include "server/protocol/ServerCore.h"
#include "server/protocol/ServerLog.h"
#include "server/store/NewsStore.h"
#include "server/store/ValueListCatalogue.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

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

} // namespace
