// Twelve threads call one connection as the program's worker threads do
// (value-list loads, searches with hit reads, template saves, storage-folder
// calls) while another thread signs out and in again, as a repair or the user
// does, against zavserver over loopback. No call may touch what a sign-out
// freed, no sign-out may hang on the poller, and a call that began in a
// session that has ended since must leave the next session alone: no
// repair, no lost state.
#include "SearchSessionFixture.h"

#include "middleware/interfaces/IZavRecherche.h"

#include <atomic>
#include <latch>
#include <thread>
#include <vector>

namespace {

using namespace searchtest;

// The calls below fail while no session is signed in, or when the session
// they began in ends under them: their outcome is not the test's concern,
// only that they run safely. Each answers whether it got through.

// The cross session's creation loads the value lists of every product.
bool LoadValueLists(CZavConnection& connection) {
  CComPtr<IZavRechercheCross> cross;
  return connection.CreateRechercheCross(CComBSTR(u"4711"), &cross) == S_OK && cross;
}

CComPtr<IZavSuchvorlageAgentur> NewTemplate(IZavRechercheAgentur* session, const char16_t* term) {
  CComPtr<IZavSuchvorlageAgentur> t;
  if (session->MakeSuchvorlage(&t) != S_OK || !t) return {};
  auto* core = dynamic_cast<CSuchvorlageAgentur*>(t.get());
  core->m_Suchbegriff = term;
  core->putref_m_SuchzeitVon(templatetest::Relative(u"BEGIN"));
  core->putref_m_SuchzeitBis(templatetest::Relative(u"JETZT"));
  return t;
}

bool SearchAndReadHits(CZavConnection& connection) {
  CComPtr<IZavRechercheAgentur> session;
  if (connection.CreateRechercheAgentur(CComBSTR(u"4711"), &session) != S_OK || !session) return false;
  CComPtr<IZavSuchvorlageAgentur> t = NewTemplate(session, u"Bahn");
  if (!t) return false;
  CComPtr<IZavSuche> suche;
  USHORT errorPos = 0;
  if (session->DoSuche(t, TitleOnly, Time, RTNormal, 0, &errorPos, &suche) != S_OK || !suche) return false;
  LONG count = 0;
  if (suche->get_m_NrOfTreffer(&count) != S_OK || count <= 0) return false;
  CComPtr<IZavTreffer> hit;
  CComBSTR title;
  return suche->get_m_Treffer(0, 0, &hit) == S_OK && hit && hit->get_m_Titel(&title) == S_OK;
}

bool SaveTemplate(CZavConnection& connection, int thread) {
  CComPtr<IZavRechercheAgentur> session;
  if (connection.CreateRechercheAgentur(CComBSTR(u"4711"), &session) != S_OK || !session) return false;
  CComPtr<IZavSuchvorlageAgentur> t = NewTemplate(session, u"Hafen");
  if (!t) return false;
  dynamic_cast<CSuchvorlageAgentur*>(t.get())->GetInfo()->m_Name = CString::Formatted(u"Last %d", thread);
  ErrorLevel level = Abort;
  return t->Save(0, &level) == S_OK && level == None;
}

bool FolderCalls(CZavConnection& connection, int thread) {
  CComPtr<IZavRechercheAblage> folder;
  LONG refused = 0;
  BSTR note = nullptr;
  const HRESULT created = connection.CreateRechercheAblage(CComBSTR(CString::Formatted(u"Mappe %d", thread % 3).c_str()),
                                                           CComBSTR(u"4711"), &refused, &note, &folder);
  SysFreeString(note);
  LONG names = 0;
  return created == S_OK && folder && connection.get_m_NrOfAblageNamen(&names) == S_OK && names > 0;
}

bool CallOnce(CZavConnection& connection, int thread) {
  switch (thread % 4) {
    case 0:
      return LoadValueLists(connection);
    case 1:
      return SearchAndReadHits(connection);
    case 2:
      return SaveTemplate(connection, thread);
    default:
      return FolderCalls(connection, thread);
  }
}

class SignOutUnderLoadTest : public CSearchSessionTest {
 protected:
  // The calls in flight at each sign-out meet their ended session on the
  // server once each; the server's count of unknown ids per address (which
  // would soon make this one address wait) is not what this test is about.
  SignOutUnderLoadTest()
      : CSearchSessionTest("", [](zav::server::ServerOptions& options) {
          options.security.sessionMisses.freeFailures = 1 << 20;
        }) {
    // The sign-in's own sink answers questions by reading its list of
    // events, which twelve threads fill at once here: no questions here.
    signIn.sink->onEvent = nullptr;
  }
};

} // namespace

TEST_F(SignOutUnderLoadTest, TwelveThreadsCallWhileOneSignsOutAndInAgain) {
  constexpr int kThreads = 12;
  constexpr int kSignIns = 3;
  std::atomic<bool> done{false};
  std::atomic<int> through{0};
  std::latch started(kThreads + 1);
  std::vector<std::thread> threads;
  // However the sign-ins go, the callers end before the connection does.
  struct Callers {
    std::atomic<bool>& done;
    std::vector<std::thread>& threads;
    ~Callers() {
      done = true;
      for (std::thread& thread : threads)
        if (thread.joinable()) thread.join();
    }
  } callers{done, threads};
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      started.arrive_and_wait();
      // Each thread calls on until the last sign-in, at least once after it.
      for (bool last = false; !last;) {
        last = done;
        if (CallOnce(connection(), t)) ++through;
      }
    });
  started.arrive_and_wait();
  for (int round = 0; round < kSignIns; ++round) {
    ErrorLevel level = None;
    ASSERT_EQ(connection().DisConnect(&level), S_OK);
    ASSERT_EQ(signIn.Connect(u"demo", u"geheim").level, None) << "round " << round;
  }
  done = true;
  for (std::thread& thread : threads) thread.join();

  EXPECT_GT(through, 0) << "the calls got through in the sessions";
  // Calls that began in an ended session and failed after the next sign-in
  // did not take it for lost.
  EXPECT_FALSE(signIn.Saw(u"Repair"));
  EXPECT_EQ(connection().m_RepairPending.load(), 0);
  EXPECT_EQ(signIn.State(), Connected);
  EXPECT_EQ(connection().m_OperationDepth, 0);
  EXPECT_EQ(connection().m_ThreadHandler.GetCount(), 1u) << "one poller, the last session's";
  EXPECT_EQ(core().Sessions().Size(), 1u) << "every ended session was signed out on the server";
  // What the callers let go ended on the server too: the last session keeps
  // its alarm search and no search of a released session.
  const auto live = core().Sessions().FindByUser("demo", core().Now());
  ASSERT_TRUE(live);
  {
    std::lock_guard lock(live->mutex);
    EXPECT_LE(live->searches.size(), 1u);
  }
  EXPECT_TRUE(SearchAndReadHits(connection())) << "the last session works";
}
