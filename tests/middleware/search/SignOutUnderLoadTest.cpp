// Twelve threads call one connection as the program's worker threads do
// (value-list loads, searches with hit reads, template saves, storage-folder
// calls) while another thread signs out and in again, as a repair or the user
// does, against zavserver over loopback. No call may touch what a sign-out
// freed, no sign-out may hang on the poller, and a call that began in a
// session that has ended since must leave the next session alone: no
// repair, no lost state. Each sign-out begins while calls are under way, and
// the searches that ran in a session read their hits only once the next
// sign-in has returned, so that calls do run across every sign-in; the test
// counts them and fails without any.
#include "SearchSessionFixture.h"

#include "middleware/interfaces/IZavRecherche.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <latch>
#include <map>
#include <mutex>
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

// midway: called between the search and the reading of its hits.
bool SearchAndReadHits(CZavConnection& connection, const std::function<void()>& midway = {}) {
  CComPtr<IZavRechercheAgentur> session;
  if (connection.CreateRechercheAgentur(CComBSTR(u"4711"), &session) != S_OK || !session) return false;
  CComPtr<IZavSuchvorlageAgentur> t = NewTemplate(session, u"Bahn");
  if (!t) return false;
  CComPtr<IZavSuche> suche;
  USHORT errorPos = 0;
  if (session->DoSuche(t, TitleOnly, Time, RTNormal, 0, &errorPos, &suche) != S_OK || !suche) return false;
  if (midway) midway();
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

bool CallOnce(CZavConnection& connection, int thread, const std::function<void()>& midway) {
  switch (thread % 4) {
    case 0:
      return LoadValueLists(connection);
    case 1:
      return SearchAndReadHits(connection, midway);
    case 2:
      return SaveTemplate(connection, thread);
    default:
      return FolderCalls(connection, thread);
  }
}

// The sign-outs and sign-ins as the callers see them. The epoch is even
// while a session is signed in and odd from a sign-out's start until the
// next sign-in has returned.
class CSignInWindow {
 public:
  // A call begins and ends; the epoch at each.
  int Begin() {
    std::lock_guard lock(m_mutex);
    ++m_running;
    return m_epoch;
  }
  int End() {
    std::lock_guard lock(m_mutex);
    --m_running;
    m_changed.notify_all();
    return m_epoch;
  }
  // A call that began in the session of `epoch` waits midway until the next
  // sign-in has returned (or the test ends).
  void HoldAcross(int epoch) {
    std::unique_lock lock(m_mutex);
    if (epoch % 2 != 0 || m_done) return;
    --m_running;
    ++m_holding[epoch];
    m_changed.notify_all();
    m_changed.wait(lock, [&] { return m_epoch >= epoch + 2 || m_done; });
    --m_holding[epoch];
    ++m_running;
  }
  // A sign-out begins once calls are running and some of this session are
  // held midway (false when none came within 30 s); the calls running then are counted.
  bool BeginSignOut() {
    std::unique_lock lock(m_mutex);
    if (!m_changed.wait_for(lock, std::chrono::seconds(30), [&] { return m_running > 0 && m_holding[m_epoch] > 0; }))
      return false;
    ++m_epoch;
    m_runningAtSignOut += m_running;
    return true;
  }
  // The next sign-in returned: the held calls go on.
  void SignedIn() {
    std::lock_guard lock(m_mutex);
    ++m_epoch;
    m_changed.notify_all();
  }
  void Finish() {
    std::lock_guard lock(m_mutex);
    m_done = true;
    m_changed.notify_all();
  }
  int RunningAtSignOuts() {
    std::lock_guard lock(m_mutex);
    return m_runningAtSignOut;
  }
  // A call that began at `begun` and ended at `ended` ran across a sign-in:
  // it began before a sign-out and ended after the sign-in that followed.
  static bool Across(int begun, int ended) { return ended >= begun + begun % 2 + 2; }

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  int m_epoch = 0;
  int m_running = 0, m_runningAtSignOut = 0;
  std::map<int, int> m_holding; // calls held midway, by the epoch they began in
  bool m_done = false;
};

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
  std::atomic<int> through{0}, across{0};
  CSignInWindow window;
  std::latch started(kThreads + 1);
  std::vector<std::thread> threads;
  // However the sign-ins go, the callers end before the connection does.
  struct Callers {
    std::atomic<bool>& done;
    CSignInWindow& window;
    std::vector<std::thread>& threads;
    ~Callers() {
      done = true;
      window.Finish();
      for (std::thread& thread : threads)
        if (thread.joinable()) thread.join();
    }
  } callers{done, window, threads};
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      started.arrive_and_wait();
      // Each thread calls on until the last sign-in, at least once after it.
      for (bool last = false; !last;) {
        last = done;
        const int begun = window.Begin();
        const bool ok = CallOnce(connection(), t, [&] { window.HoldAcross(begun); });
        if (CSignInWindow::Across(begun, window.End())) ++across;
        if (ok) ++through;
      }
    });
  started.arrive_and_wait();
  for (int round = 0; round < kSignIns; ++round) {
    ASSERT_TRUE(window.BeginSignOut()) << "calls are under way when the sign-out begins, round " << round;
    ErrorLevel level = None;
    ASSERT_EQ(connection().DisConnect(&level), S_OK);
    ASSERT_EQ(signIn.Connect(u"demo", u"geheim").level, None) << "round " << round;
    window.SignedIn();
  }
  done = true;
  window.Finish();
  for (std::thread& thread : threads) thread.join();

  EXPECT_GT(through, 0) << "the calls got through in the sessions";
  EXPECT_GE(window.RunningAtSignOuts(), kSignIns) << "calls ran while each sign-out began";
  EXPECT_GE(across, kSignIns) << "calls that began in a session ended after the next sign-in";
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

// Templates made in a session while the user signs out and in again take
// the user as it was or as it is, never one a sign-out let go meanwhile.
TEST_F(SignOutUnderLoadTest, TemplatesMadeWhileTheUserSignsOutAndInNameAWholeUser) {
  constexpr int kThreads = 8;
  constexpr int kSignIns = 20;
  CComPtr<IZavRechercheAgentur> session = Create();
  ASSERT_TRUE(session);
  std::atomic<bool> done{false};
  std::atomic<int> made{0}, foreign{0};
  std::latch started(kThreads + 1);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&] {
      started.arrive_and_wait();
      while (!done) {
        CComPtr<IZavSuchvorlageAgentur> vorlage;
        if (session->MakeSuchvorlage(&vorlage) != S_OK || !vorlage) continue;
        const CString owner = dynamic_cast<CSuchvorlageAgentur*>(vorlage.get())->GetInfo()->m_User;
        if (!owner.IsEmpty() && owner != u"demo") ++foreign;
        ++made;
      }
    });
  started.arrive_and_wait();
  for (int round = 0; round < kSignIns; ++round) {
    // Each sign-out meets templates being made.
    const int before = made;
    while (made < before + kThreads) std::this_thread::yield();
    ErrorLevel level = None;
    EXPECT_EQ(connection().DisConnect(&level), S_OK);
    EXPECT_EQ(signIn.Connect(u"demo", u"geheim").level, None) << "round " << round;
  }
  done = true;
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(foreign, 0) << "no template names a user other than the one signed in";
  EXPECT_GT(made, kSignIns * kThreads);
}

// A session's sources looked up on other threads while the user signs out
// (which empties the value lists and lets their sources go) and in again
// (which loads them anew) are found whole or not at all.
TEST_F(SignOutUnderLoadTest, SourcesLookedUpWhileTheUserSignsOutAndInStayWhole) {
  constexpr int kThreads = 6;
  constexpr int kSignIns = 10;
  CComPtr<IZavRechercheAgentur> session = Create();
  ASSERT_TRUE(session);
  auto* core = dynamic_cast<CRechercheCore*>(session.get());
  ASSERT_TRUE(core);
  ASSERT_TRUE(core->FindQuelle(u"DPA")) << "the agency lists hold the source";
  std::atomic<bool> done{false};
  std::atomic<int> lookups{0}, found{0}, wrong{0};
  std::latch started(kThreads + 1);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&] {
      started.arrive_and_wait();
      while (!done) {
        const CComPtr<IZavQuelle> quelle = core->FindQuelle(u"DPA");
        ++lookups;
        if (!quelle) continue;
        CComBSTR kuerzel;
        if (quelle->get_m_Kuerzel(&kuerzel) != S_OK || kuerzel.view() != u"DPA") ++wrong;
        ++found;
      }
    });
  started.arrive_and_wait();
  for (int round = 0; round < kSignIns; ++round) {
    // Each sign-out meets lookups under way.
    const int before = lookups;
    while (lookups < before + kThreads) std::this_thread::yield();
    ErrorLevel level = None;
    EXPECT_EQ(connection().DisConnect(&level), S_OK);
    EXPECT_EQ(signIn.Connect(u"demo", u"geheim").level, None) << "round " << round;
    EXPECT_TRUE(Create()) << "the new session loads the lists again, round " << round;
  }
  done = true;
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(found, 0);
}
