// A call on a research client of its own (the global settings of a sign-in)
// against zavserver over loopback: the client one call leaves serves the next
// while the connection makes its own clients, across a sign-out and sign-in,
// and never while another maker stands in.
#include "SignInTestSupport.h"

#include "middleware/connection/RecheAdapter.h"
#include "middleware/proxies/OvRecheClient.h"

using namespace signintest;

TEST(OwnRecheClient, TheClientACallLeavesServesTheNextOnlyWhileTheConnectionMakesThem) {
  zavtest::CTestServer server{false};
  CSignIn s{server};
  ASSERT_EQ(s.Connect(u"demo", u"geheim").level, None);
  CZavConnection& c = *s.connection;

  // The sign-in's own call left its client; one is kept at most.
  std::unique_ptr<IRecheProcedures> kept = c.TakeOwnRecheClient();
  ASSERT_TRUE(kept);
  IRecheProcedures* const first = kept.get();
  std::unique_ptr<IRecheProcedures> fresh = c.TakeOwnRecheClient();
  ASSERT_TRUE(fresh);
  EXPECT_NE(fresh.get(), first) << "none is kept while one is out";
  c.KeepOwnRecheClient(std::move(kept));
  c.KeepOwnRecheClient(std::move(fresh)); // a second one is let go
  kept = c.TakeOwnRecheClient();
  EXPECT_EQ(kept.get(), first);
  c.KeepOwnRecheClient(std::move(kept));

  // The kept client answers as a new one would, again after a new sign-in.
  EXPECT_EQ(c.GetGlobalSetting(u"GET_TREFFER_ANZAHL", true), u"35");
  EXPECT_EQ(c.GetGlobalSetting(u"GET_TREFFER_ANZAHL", true), u"35");
  ErrorLevel level = None;
  c.DisConnect(&level);
  ASSERT_EQ(s.Connect(u"demo", u"geheim").level, None);
  EXPECT_EQ(c.GetGlobalSetting(u"GET_TREFFER_ANZAHL", true), u"35");

  // Another maker (a test's) makes every client and keeps none.
  int made = 0;
  c.m_NewRecheClient = [&made] {
    ++made;
    return std::make_unique<CRecheAdapter>(std::make_unique<COvRecheClient>(), RpcClientRecherche);
  };
  EXPECT_EQ(c.GetGlobalSetting(u"GET_TREFFER_ANZAHL", true), u"35");
  EXPECT_EQ(c.GetGlobalSetting(u"GET_TREFFER_ANZAHL", true), u"35");
  EXPECT_EQ(made, 2);
  std::unique_ptr<IRecheProcedures> other = c.TakeOwnRecheClient();
  EXPECT_EQ(made, 3);
  c.KeepOwnRecheClient(std::move(other));
  EXPECT_NE(c.TakeOwnRecheClient().get(), first) << "the kept client waits for the connection's maker";
  EXPECT_EQ(made, 4);
}
