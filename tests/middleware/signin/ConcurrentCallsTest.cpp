// One signed-in connection called from eight threads at once against
// zavserver over loopback, as the program's worker threads call it: every call
// is served whole on its client, the operation bracket ends where it began,
// and a sink may call back into the connection from an event.
#include "SignInTestSupport.h"

#include "middleware/interfaces/IZavResources.h"

#include <atomic>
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
    case 0: { // research client 0, bracket and check; the server refuses orders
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

} // namespace

TEST(ConcurrentCallsTest, EightThreadsCallOneSignedInConnectionAtOnce) {
  constexpr int kThreads = 8;
  constexpr int kRounds = 12;
  zavtest::CTestServer server(false);
  CSignIn s(server);
  ASSERT_EQ(s.Connect(u"demo", u"geheim").level, None);
  CZavConnection& connection = *s.connection;
  s.sink->onEvent = nullptr;

  // The refused order's event calls back into the connection on the client
  // the order used; it would wait for ever if that client were still held.
  std::atomic<int> callsFromTheSink{0};
  s.sink->onLine = [&](const std::u16string& line) {
    static thread_local bool inSink = false;
    if (inSink || line.rfind(u"ErrorCallback ", 0) != 0) return;
    inSink = true;
    connection.r_SendUserInfo();
    ++callsFromTheSink;
    inSink = false;
  };

  std::latch start(kThreads);
  std::atomic<int> failed{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      for (int round = 0; round < kRounds; ++round)
        if (!CallOnce(connection, t)) ++failed;
    });
  for (std::thread& thread : threads) thread.join();
  s.sink->onLine = nullptr;

  EXPECT_EQ(failed, 0);
  EXPECT_EQ(callsFromTheSink, 2 * kRounds) << "one per refused order";
  // Every bracket ended where it began: idle and connected again.
  EXPECT_EQ(s.State(), Connected);
  LONG complete = 0;
  connection.get_m_Complete(&complete);
  EXPECT_EQ(complete, 1);
  EXPECT_EQ(connection.m_OperationDepth, 0);
  EXPECT_FALSE(s.Saw(u"Repair"));
  EXPECT_EQ(server.Core().Sessions().Size(), 1u) << "the session is still the one of the sign-in";
}
