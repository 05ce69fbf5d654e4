// One signed-in connection called from eight threads at once against
// zavserver over loopback, as the program's worker threads call it: every call
// is served whole on its client, the operation bracket ends where it began,
// and a sink may call back into the connection from an event.
#include "SignInTestSupport.h"

#include "middleware/interfaces/IZavResources.h"
#include "middleware/valuelists/ValueLists.h"

#include <atomic>
#include <functional>
#include <latch>
#include <thread>
#include <vector>

using namespace signintest;

namespace {

// What each thread calls, by the thread's number: one call of each of the
// connection's clients and call patterns. The calls share the session's data
// but none of them writes it: properties written from several threads at
// once are the caller's to order.
bool CallOnce(CZavConnection& connection, int thread) {
  switch (thread % 4) {
    case 0: { // research client 0, bracket and check; the server refuses orders (the fixture's fault)
      LONG success = 7;
      return connection.SendBestellung(CComBSTR(u"Bestellung\r\nzweite Zeile"), &success) == S_OK && success == 0;
    }
    case 1: // research client 0, bracket without check
      connection.r_SendUserInfo();
      return true;
    case 2: // a research client of the call's own
      return connection.GetGlobalSetting(u"GET_TREFFER_ANZAHL", true) == u"35";
    default: { // the globals client, through the resources object
      CComPtr<IZavResources> resources;
      if (connection.GetResources(&resources) != S_OK || !resources) return false;
      resources->put_m_ResourceType(CComBSTR(u"TEXT"));
      resources->put_m_NrOfResources(1);
      resources->put_m_ResourceName(0, CComBSTR(u"willkommen"));
      CComBSTR text;
      return resources->get_m_TextResource(0, &text) == S_OK &&
             std::u16string(zav::com::BstrView(text)) == u"Willkommen beim lokalen Nachrichtenarchiv.";
    }
  }
}

// One login's value lists as the session creations load them, after the
// lists of the last login went (which may meet another thread's load), and
// the fields of a field group: the globals and the first research client.
bool LoadValueLists(CZavConnection& connection) {
  CValueLists& lists = connection.ValueLists();
  lists.Reset();
  lists.PrepareCross(connection.Products(), 347);
  lists.PrepareAgentur(339);
  CComPtr<IZavExpertenTyp> fields;
  CComBSTR name;
  return connection.CalculateFields(nullptr, CComBSTR(u"Wirtschaftsdaten"), &fields) == S_OK && fields &&
         fields->get_m_Name(&name) == S_OK && name.view() == u"UMSATZ,BRANCHE";
}

std::vector<CString> AllCodes(CValueLists& lists) {
  std::vector<CString> codes;
  for (const auto& source : lists.Store().m_AlleQuellen) codes.push_back(source->m_Kuerzel);
  return codes;
}

// A signed-in connection whose sink calls back into it on the first research
// client for every failure's event: a call that still held that client while
// the event ran would wait for ever.
class ConcurrentCallsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(s.Connect(u"demo", u"geheim").level, None);
    s.sink->onEvent = nullptr;
    // Every order is refused with a message for the user: each refusal's
    // error event runs the sink, which calls back into the connection.
    server.Core().Faults().Set(
        {zav::server::FaultKind::Status, "r_SendBestellung", std::uint16_t{ShowUser}, "Bestellungen sind gesperrt", 0});
  }
  void TearDown() override { s.sink->onLine = nullptr; }

  // call(thread) kRounds times on each of kThreads threads started at once;
  // the number of calls that failed.
  int OnAllThreads(int rounds, const std::function<bool(int)>& call) {
    constexpr int kThreads = 8;
    s.sink->onLine = [this](const std::u16string& line) {
      static thread_local bool inSink = false;
      if (inSink || line.rfind(u"ErrorCallback ", 0) != 0) return;
      inSink = true;
      connection().r_SendUserInfo();
      ++callsFromTheSink;
      inSink = false;
    };
    std::latch start(kThreads);
    std::atomic<int> failed{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&, t] {
        start.arrive_and_wait();
        for (int round = 0; round < rounds; ++round)
          if (!call(t)) ++failed;
      });
    for (std::thread& thread : threads) thread.join();
    s.sink->onLine = nullptr;
    return failed;
  }
  CZavConnection& connection() { return *s.connection; }

  zavtest::CTestServer server{false};
  CSignIn s{server};
  std::atomic<int> callsFromTheSink{0};
};

} // namespace

TEST_F(ConcurrentCallsTest, EightThreadsCallOneSignedInConnectionAtOnce) {
  constexpr int kRounds = 12;
  EXPECT_EQ(OnAllThreads(kRounds, [&](int t) { return CallOnce(connection(), t); }), 0);
  EXPECT_EQ(callsFromTheSink, 2 * kRounds) << "one per refused order";
  // Every bracket ended where it began: idle and connected again.
  EXPECT_EQ(s.State(), Connected);
  LONG complete = 0;
  connection().get_m_Complete(&complete);
  EXPECT_EQ(complete, 1);
  EXPECT_EQ(connection().m_OperationDepth, 0);
  EXPECT_FALSE(s.Saw(u"Repair"));
  EXPECT_EQ(server.Core().Sessions().Size(), 1u) << "the session is still the one of the sign-in";
}

// Value-list loads on four threads while four others call the connection on
// the same clients: every call is served whole, the lists that stay are those
// of one whole load, and no value-list call holds a client while a sink runs.
TEST_F(ConcurrentCallsTest, ValueListLoadsMeetCallsOfTheConnectionOnItsClients) {
  constexpr int kRounds = 6;
  ASSERT_TRUE(LoadValueLists(connection()));
  const std::vector<CString> expected = AllCodes(connection().ValueLists());
  ASSERT_FALSE(expected.empty());

  const auto call = [&](int t) { return t % 2 ? CallOnce(connection(), t / 2) : LoadValueLists(connection()); };
  EXPECT_EQ(OnAllThreads(kRounds, call), 0);
  EXPECT_EQ(callsFromTheSink, kRounds) << "one per refused order, none from the value lists";
  EXPECT_EQ(AllCodes(connection().ValueLists()), expected);
  EXPECT_EQ(s.State(), Connected);
  EXPECT_EQ(connection().m_OperationDepth, 0);
  EXPECT_FALSE(s.Saw(u"Repair"));
}
