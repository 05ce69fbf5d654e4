// A result list used from several threads at once, as the program uses it:
// readers walk its hits (loading blocks and asking whether hits are loaded),
// the poller's notices add hits and announce them, and the user interface
// thread takes hits out, announced, and loads blocks off its own thread.
// Every reader sees a consistent list, every announcement arrives, and the
// list and its hits go with their last reference.
#include "ResultListFixture.h"

#include <atomic>
#include <thread>

namespace {

using namespace resulttest;

class ResultThreadsTest : public CResultListTest {};

class CCountingLoadSink : public CComObjectRootEx<CComMultiThreadModel>, public IZavTrefferLoadSink {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavTrefferLoadSink>>;
  HRESULT TrefferBlockLoaded(LONG, LONG, LONG, HRESULT) override {
    {
      std::lock_guard lock(m_mutex);
      ++ended;
    }
    m_changed.notify_all();
    return S_OK;
  }
  bool WaitFor(int count) {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::seconds(60), [&] { return ended >= count; });
  }
  int ended = 0;

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
};

TEST_F(ResultThreadsTest, ReadersWalkTheHitsWhileThePollerAddsAndTheUserInterfaceRemoves) {
  CComPtr<IZavRechercheAgentur> session;
  CComPtr<IZavSuche> suche = SearchAll(session);
  ASSERT_TRUE(suche);
  const LONG count = Hits(suche);
  USHORT id = 0;
  suche->get_m_RechercheId(&id);
  CComPtr<CComObject<CSucheSink>> sink;
  ASSERT_EQ(zav::com::MakeObject(sink), S_OK);
  AdviseBoth(suche, sink);
  CComPtr<CComObject<CCountingLoadSink>> loads;
  ASSERT_EQ(zav::com::MakeObject(loads), S_OK);

  constexpr int kReaders = 3, kReports = 6, kRemovals = 10, kLoads = 4;
  std::atomic<int> failures{0};
  std::atomic<bool> done{false};
  std::vector<std::thread> threads;
  for (int r = 0; r < kReaders; ++r)
    threads.emplace_back([&, r] {
      // Each reader walks from its own start, until the others are done.
      for (LONG i = r * 50; !done.load(); i = (i + 7) % std::max<LONG>(1, Hits(suche))) {
        CComPtr<IZavTreffer> hit;
        const HRESULT hr = suche->get_m_Treffer(i, 0, &hit);
        LONG loaded = 0;
        suche->IsTrefferLoaded(i, &loaded);
        if (hr == S_OK && hit) {
          CComBSTR key;
          if (FAILED(hit->get_m_MeldungsKey(&key))) ++failures;
        } else if (hr != S_OK && hr != E_FAIL) {
          ++failures; // E_FAIL only for an index the removals put beyond the end
        }
      }
    });
  std::thread poller([&] {
    // The poller's notices: ranges at the end of the list as the list knows it.
    for (int k = 0; k < kReports; ++k) {
      const ULONG first = SucheOf(suche)->TrefferCount();
      connection().OnNewTreffer(id, first, first + 1);
    }
  });
  // The user interface thread: removals, and block loads it does not wait for.
  for (int k = 0; k < kLoads; ++k) EXPECT_EQ(suche->LoadTrefferBlock(35 * k + 3, loads), S_OK);
  for (int k = 0; k < kRemovals; ++k) SucheOf(suche)->RemoveTrefferAt(k * 3, true);
  poller.join();
  ASSERT_TRUE(loads->WaitFor(kLoads));
  done = true;
  for (std::thread& t : threads) t.join();

  EXPECT_EQ(failures.load(), 0);
  // Each notice and each removal announced once on each interface.
  ASSERT_TRUE(sink->WaitFor(2 * (kReports + kRemovals)));
  const std::vector<Heard> heard = sink->Take();
  int added = 0, addedToo = 0, removed = 0, removedToo = 0;
  for (const Heard& h : heard) {
    if (h.event == u"NewTreffer") (h.face == 'I' ? added : addedToo) += int(h.count);
    if (h.event == u"RemoveTreffer") ++(h.face == 'I' ? removed : removedToo);
  }
  EXPECT_EQ(removed, kRemovals);
  EXPECT_EQ(removedToo, kRemovals);
  EXPECT_EQ(addedToo, added);
  // The list holds what its announcements said, whatever order they came in.
  EXPECT_EQ(Hits(suche), count + added - kRemovals);
}

// The program lets go of the connection (a sign-out and the end, say) while
// the loading thread's block is on its way: the load ends on a whole
// connection, keeps what arrived, and the connection goes after it.
TEST_F(ResultThreadsTest, ABlockOnItsWayKeepsTheConnectionUntilItsLoadEnds) {
  CComPtr<IZavRechercheAgentur> session;
  CComPtr<IZavSuche> suche = SearchAll(session);
  ASSERT_TRUE(suche);
  const LONG last = Hits(suche) - 1;
  ASSERT_GT(last, 40);
  ASSERT_FALSE(Loaded(suche, last));
  std::mutex mutex;
  std::condition_variable changed;
  bool answered = false, letGo = false;
  SucheOf(suche)->SetBlockAnsweredHook([&] {
    std::unique_lock lock(mutex);
    answered = true;
    changed.notify_all();
    changed.wait(lock, [&] { return letGo; });
  });
  CComPtr<CComObject<CCountingLoadSink>> loads;
  ASSERT_EQ(zav::com::MakeObject(loads), S_OK);
  ASSERT_EQ(suche->LoadTrefferBlock(last, loads), S_OK);
  {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(60), [&] { return answered; }));
  }
  session.Release();
  signIn.connection.Release(); // the program's last hold of it
  {
    std::lock_guard lock(mutex);
    letGo = true;
  }
  changed.notify_all();
  ASSERT_TRUE(loads->WaitFor(1));
  SucheOf(suche)->SetBlockAnsweredHook({});
  EXPECT_TRUE(Loaded(suche, last));
}

} // namespace
