// The search procedures on the application's thread table against a
// zavserver of the test: the start barrier, the result slot, and the
// completion that a failure still posts.
#include "../ServerSession.h"
#include "app/AppThreads.h"
#include "app/SearchProcedures.h"
#include "support/UiTest.h"

#include <QElapsedTimer>

#include <memory>

namespace {

struct SearchProcedureTest : ::testing::Test {
  std::unique_ptr<CServerSession> server = CServerSession::Start();
  // The start barrier as the application keeps it: free between two starts.
  CSemaphore yieldMutex{1, 1};
  CAppThreadHandler searches{&yieldMutex, nullptr};

  CComPtr<IZavRechercheAgentur> Session() {
    CComPtr<IZavRechercheAgentur> session;
    EXPECT_EQ(server->Connection()->CreateRechercheAgentur(CComBSTR(u"4711"), &session), S_OK);
    return session;
  }
  // Posted messages arrive through the event loop (at most 10 s).
  static void WaitForCompletion(const zuitest::RecordingWindow& window) {
    QElapsedTimer clock;
    clock.start();
    while (window.records.empty() && clock.elapsed() < 10000) zuitest::pump(5);
  }
  static bool BarrierFree(CSemaphore& barrier) {
    if (!barrier.Lock(0)) return false;
    barrier.Unlock();
    return true;
  }
};

TEST_F(SearchProcedureTest, ASearchWaitsAtTheBarrierThenFillsTheSlotAndLeavesTheBarrierFree) {
  ASSERT_TRUE(server->SignedIn());
  CComPtr<IZavRechercheAgentur> session = Session();
  CComPtr<IZavSuchvorlageAgentur> vorlage = server->AgencyTemplate(session, u"Bahn");
  IZavConnection* connection = server->Connection();
  const VorschauType preview = TitleOnly;
  const SortCriteria sort = Time;
  const LONG preloadLast = 0;
  CComPtr<IZavSuche> slot;
  CComPtr<IZavSuche>* slotAddress = std::addressof(slot);
  IZavRechercheAgentur* recherche = session;
  IZavSuchvorlageAgentur* vorlagePtr = vorlage;

  ASSERT_TRUE(yieldMutex.Lock()); // the caller takes the barrier before the start
  ASSERT_NE(searches.AddThread(DoSucheAgentur, true, kThreadSearch, connection, recherche, vorlagePtr, preview, sort,
                               preloadLast, slotAddress),
            0u);
  // Held at the barrier: no second start can take it meanwhile.
  EXPECT_FALSE(yieldMutex.Lock(50));
  EXPECT_TRUE(searches.IsKeyRunning(kThreadSearch));
  yieldMutex.Unlock(); // the wait dialog's first tick
  ASSERT_TRUE(searches.WaitForAll());
  ASSERT_TRUE(slot);
  LONG hits = 0;
  EXPECT_EQ(slot->get_m_NrOfTreffer(&hits), S_OK);
  EXPECT_GT(hits, 0);
  EXPECT_TRUE(BarrierFree(yieldMutex));
}

TEST_F(SearchProcedureTest, AFailureLeavesTheSlotEmptyAndStillPostsTheCompletion) {
  ASSERT_TRUE(server->SignedIn());
  // A search without a session object fails: what the slot held is gone.
  CComPtr<IZavRechercheAgentur> session = Session();
  CComPtr<IZavSuche> slot;
  {
    CComPtr<IZavSuchvorlageAgentur> vorlage = server->AgencyTemplate(session, u"Bahn");
    USHORT errorPos = 0;
    ASSERT_EQ(session->DoSuche(vorlage, TitleOnly, Time, RTNormal, 0, &errorPos, &slot), S_OK);
  }
  IZavConnection* connection = server->Connection();
  IZavRechercheAgentur* none = nullptr;
  IZavSuchvorlageAgentur* noTemplate = nullptr;
  const VorschauType preview = TitleOnly;
  const SortCriteria sort = Time;
  const LONG preloadLast = 0;
  CComPtr<IZavSuche>* slotAddress = std::addressof(slot);
  ASSERT_NE(searches.AddThread(DoSucheAgentur, true, kThreadSearch, connection, none, noTemplate, preview, sort,
                               preloadLast, slotAddress),
            0u);
  ASSERT_TRUE(searches.WaitForAll());
  EXPECT_FALSE(slot);

  // A query expansion without a connection still tells its window.
  zuitest::RecordingWindow window;
  const HWND id = zui::windowId(&window);
  const UINT command = 32917;
  const char16_t* query = u"Bahn";
  IZavConnection* noConnection = nullptr;
  CComPtr<IZavQueryExpanded> expanded;
  CComPtr<IZavQueryExpanded>* expandedAddress = std::addressof(expanded);
  ASSERT_NE(searches.AddThread(GetQueryExpand, true, kThreadQueryExpand, noConnection, query, id, command,
                               expandedAddress),
            0u);
  ASSERT_TRUE(searches.WaitForAll());
  WaitForCompletion(window);
  ASSERT_EQ(window.records.size(), 1u);
  EXPECT_EQ(window.records[0].message, WM_SEARCH_PROCEDURE_DONE);
  EXPECT_EQ(window.records[0].wParam, command);
  EXPECT_FALSE(expanded);
  EXPECT_TRUE(BarrierFree(yieldMutex));
}

TEST_F(SearchProcedureTest, AQueryExpansionComesBackInTheSlotWithItsCompletion) {
  ASSERT_TRUE(server->SignedIn());
  zuitest::RecordingWindow window;
  const HWND id = zui::windowId(&window);
  const UINT command = 32917;
  const char16_t* query = u"Bahn";
  IZavConnection* connection = server->Connection();
  CComPtr<IZavQueryExpanded> expanded;
  CComPtr<IZavQueryExpanded>* expandedAddress = std::addressof(expanded);
  ASSERT_NE(searches.AddThread(GetQueryExpand, true, kThreadQueryExpand, connection, query, id, command,
                               expandedAddress),
            0u);
  ASSERT_TRUE(searches.WaitForAll());
  EXPECT_TRUE(expanded);
  WaitForCompletion(window);
  ASSERT_EQ(window.records.size(), 1u);
  EXPECT_EQ(window.records[0].wParam, command);
}

} // namespace
