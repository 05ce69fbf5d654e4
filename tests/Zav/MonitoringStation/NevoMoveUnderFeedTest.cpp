// A move of 200 selected inbox hits into a folder while the feed delivers 50
// messages a second, against zavserver: the move's job, the poller's arrivals
// and the list's renumbering meet on the station's runner and the UI thread.
// Run it repeated under the sanitizers: no deadlock, and afterwards every
// message is in exactly one place, once.
#include "MonitoringStation/FrameWndNevo.h"
#include "MonitoringStation/Lists/DlgNevoListMain.h"
#include "MonitoringStation/Lists/NevoTrefferListeDlg.h"
#include "MonitoringStation/NevoSession.h"
#include "middleware/interfaces/IZavRechercheNevo.h"
#include "middleware/interfaces/IZavSuche.h"
#include "middleware/interfaces/IZavTreffer.h"

#include "StationServer.h"
#include "support/UiTest.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// SignIn gets this id together with the window's id, and its result comes back under it as a
// message to onAppMessage below.
constexpr UINT WM_FEED_SIGNED_IN = 0xA607;
constexpr int kMoved = 200;
constexpr auto kFeedInterval = std::chrono::milliseconds(20); // 50 messages a second

// Takes the sign-in's result on the UI thread. It arrives only while messages are pumped, so SetUp
// waits by pumping until signIn has a value.
class FeedSignInWindow : public QWidget, public zui::AppMessageHandler {
 public:
  LRESULT onAppMessage(zui::AppMessage& message) override {
    // The 1 is the number SetUp gave to SignIn. The local signIn hides the member of the same
    // name, hence the this->.
    if (auto* signIn = CurrentResult<NevoSignInResult>(message, 1)) this->signIn = std::move(*signIn);
    return 1;
  }
  std::optional<StationResult<NevoSignInResult>> signIn;
};

// Feeds "Bahn Feed <n>" at its rate on a thread of its own until stopped.
class Feed {
 public:
  // Only a reference is kept, so the server has to outlive the feed and its thread.
  explicit Feed(CStationServer& server) : m_server(server) {}
  ~Feed() { Stop(); }
  // The lock is let go around Arrive, so Stop can set its flag while the server is busy. Its join
  // still waits for the arrival under way. Call it once: assigning over a thread that still runs
  // ends the process.
  void Start() {
    m_thread = std::thread([this] {
      auto next = std::chrono::steady_clock::now();
      std::unique_lock lock(m_mutex);
      while (!m_stop) {
        lock.unlock();
        m_server.Arrive("Bahn Feed " + std::to_string(m_fed.load()));
        // Counted after Arrive returned, so Fed() == 10 means that numbers 0 to 9 were handed
        // over.
        ++m_fed;
        lock.lock();
        // The due time advances from the last due time, not from now, so a slow arrival doesn't
        // lower the rate. If the first takes 50 ms, the due times 20 and 40 are already past and
        // the next two follow without a wait.
        next += kFeedInterval;
        m_wake.wait_until(lock, next, [this] { return m_stop; });
      }
    });
  }
  // A second call does no harm: the test stops the feed, then TearDown and the destructor do so
  // again, and joinable() skips the finished thread. After it returns, Fed() no longer changes.
  void Stop() {
    {
      // Set under the mutex, the flag can't slip in between the waiter's check and its sleep,
      // where the notification would be missed.
      std::lock_guard lock(m_mutex);
      m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
  }
  int Fed() const { return m_fed.load(); }

 private:
  CStationServer& m_server;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  bool m_stop = false;
  // Written by the feed's thread and read by the UI thread without the mutex.
  std::atomic<int> m_fed{0};
  std::thread m_thread;
};

class NevoMoveUnderFeedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zui::setLanguage(zui::Language::German);
    session.SignIn(zui::windowId(&window), WM_FEED_SIGNED_IN, 1, u"nevo1"_qs, u"6.8.2.0"_qs, 0);
    ASSERT_TRUE(zuitest::pumpUntil([&] { return window.signIn.has_value(); }, 30000));
    ASSERT_FALSE(window.signIn->Failed()) << window.signIn->error.toStdString();
    session.SetConnection(window.signIn->value.connection);
    host.getOption = [](int) -> DWORD { return 0; };
    host.putOption = [](int, DWORD) {};
    host.kiv = [] { return false; };
  }
  // Runs after a failed SetUp too, so the frame may be null. The feed stops first, so nothing new
  // arrives while the window closes, and the frame goes before the session it was built on.
  void TearDown() override {
    feed.Stop();
    if (frame) frame->PrepareClose();
    frame.reset();
    session.SignOut();
    EXPECT_TRUE(session.Finish(std::chrono::milliseconds(10000)));
  }
  static CNevoTrefferListeDlg& List(IListPane* pane) { return static_cast<CDlgNevoListNew*>(pane)->NevoList(); }
  static int Rows(IListPane* pane) { return List(pane).GetTrefferCount(); }
  // Gives -1 when a step fails, which tells a failed lookup from an empty folder. A caller that
  // polls it simply tries again.
  LONG HitsOf(LONG folder) {
    CComPtr<IZavRechercheNevo> recherche;
    CComPtr<IZavSuche> list;
    LONG hits = -1;
    if (SUCCEEDED(session.Connection()->get_m_RechercheNevo(folder, &recherche)) && recherche &&
        SUCCEEDED(recherche->get_m_Suche(&list)) && list)
      list->get_m_NrOfTreffer(&hits);
    return hits;
  }
  // The titles of a pane's hits, by index.
  static std::vector<std::string> Titles(IListPane* pane) {
    std::vector<std::string> titles;
    CComPtr<IZavSuche> search = List(pane).GetHostSuche();
    LONG count = 0;
    if (!search || FAILED(search->get_m_NrOfTreffer(&count))) return titles;
    // A hit that can't be read still adds an empty title, so positions match the indexes and the
    // gap shows in the comparison.
    for (LONG index = 0; index < count; ++index) {
      CComPtr<IZavTreffer> hit;
      CComBSTR title;
      if (SUCCEEDED(search->get_m_Treffer(index, 0, &hit)) && hit) hit->get_m_Titel(&title);
      titles.push_back(QString::fromStdU16String(std::u16string(title.view())).toStdString());
    }
    return titles;
  }

  // Members go in reverse order: the feed and the session, which use the server, are destroyed
  // before it.
  std::unique_ptr<CStationServer> server = CStationServer::Start();
  FeedSignInWindow window;
  CNevoSession session{server->Main()};
  NevoFrameHost host;
  std::unique_ptr<CFrameWndNevo> frame;
  Feed feed{*server};
};

TEST_F(NevoMoveUnderFeedTest, TwoHundredHitsMoveWhileTheFeedRunsAndNoMessageIsLostOrDoubled) {
  LONG target = -1;
  {
    CComPtr<IZavRechercheNevo> folder;
    ASSERT_EQ(session.Connection()->CreateRechercheNevo(CComBSTR(u"Ziel"), &target, &folder), S_OK);
  }
  std::vector<std::string> moved;
  // Titles run from "Bahn Los 1000" to "Bahn Los 1199" and can't be mistaken for the feed's.
  for (int n = 0; n < kMoved; ++n) {
    moved.push_back("Bahn Los " + std::to_string(1000 + n));
    server->Arrive(moved.back());
  }
  frame = std::make_unique<CFrameWndNevo>(session, host, window.signIn->value);
  frame->CreateBars();
  frame->resize(1000, 700);
  frame->show();
  const std::vector<IListPane*> lists = frame->ShownLists();
  ASSERT_EQ(lists.size(), 2u);
  const auto shown = [&] { return Rows(lists[0]) + Rows(lists[1]); };
  ASSERT_TRUE(zuitest::pumpUntil([&] { return shown() == kMoved; }, 60000)) << shown();
  // The whole batch has to sit in one list, as the selection below covers indexes 0 to 199 of a
  // single list.
  IListPane* source = Rows(lists[0]) == kMoved ? lists[0] : lists[1];
  ASSERT_EQ(Rows(source), kMoved);
  CNevoTrefferListeDlg& list = List(source);

  feed.Start();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return feed.Fed() >= 10; }, 30000));
  list.SetSelection(-1, false);
  // Nothing is pumped between selecting and MoveSelection, so no message handled on this thread
  // changes the list in between.
  for (int index = 0; index < kMoved; ++index) list.SetSelection(index, true);
  ASSERT_EQ(list.CaptureSelection().count, kMoved);
  NevoMoveTarget into;
  into.folder = target;
  ASSERT_TRUE(list.MoveSelection(into));
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !list.JobInFlight() && session.Jobs().Pending() == 0; }, 60000))
      << "the move's answer came";
  // The feed goes on a while after the move, then stops.
  const int fedAtMove = feed.Fed();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return feed.Fed() >= fedAtMove + 10; }, 30000));
  // Stop joins the thread before the count is read, so fed is final and the lists are measured
  // against a fixed number.
  feed.Stop();
  const int fed = feed.Fed();

  ASSERT_TRUE(zuitest::pumpUntil([&] { return HitsOf(target) == kMoved; }, 60000)) << HitsOf(target);
  EXPECT_EQ(server->InNamedFolder("Ziel"), kMoved);
  ASSERT_TRUE(zuitest::pumpUntil([&] { return shown() == fed; }, 60000)) << shown() << " rows for " << fed << " fed";
  std::vector<std::string> left = Titles(lists[0]);
  const std::vector<std::string> other = Titles(lists[1]);
  left.insert(left.end(), other.begin(), other.end());
  std::sort(left.begin(), left.end());
  std::vector<std::string> expected;
  for (int n = 0; n < fed; ++n) expected.push_back("Bahn Feed " + std::to_string(n));
  // Both sides are sorted as text, where "Bahn Feed 10" comes before "Bahn Feed 2". Whole vectors
  // are compared, so a missing, doubled or foreign title fails alike.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(left, expected) << "every fed message once in the lists, none of the moved";
}

} // namespace
