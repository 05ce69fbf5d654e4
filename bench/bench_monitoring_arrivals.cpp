// The station's arriving messages on the user-interface thread, against a
// peer run beside it in the same process: the demo station's window (its
// inbox tab with the new messages and the inbox) and, as the peer, a search
// tab's hit-list pane (list kind 0) bound to the same inbox list, while
// zavserver in process feeds 50 messages a second for a minute that the
// station's profile routes into its inbox; both get their new hits from the
// same polls. Half the feed runs with the station bound before the peer,
// half with the peer bound first (the first to hear of a poll pays for the
// caches the wait left cold); both halves are added up.
// Measured: the thread's processor time in the window's and its lists'
// message handling (folder counts, tab labels, the alarm's job, the rows)
// against the peer pane's own, per message (and the window's own part of it) (aim: the station at most 1.3×
// the peer). Argument 1: with [NEVO] REMOVE_OLD_UPDATES_SOURCES set (aim:
// at most 1.1× the run without it; the walk itself runs on the station's
// worker, only its queueing on this thread).
//
//   ZAV_BENCH_SECONDS     length of the feed, default 60
//   ZAV_BENCH_RATE        messages a second, default 50
#include "ThreadCpu.h"
#include "OffscreenBenchMain.h"
#include "DemoConnection.h"

#include "HitList/Shared/HitListPane.h"
#include "HitList/Shared/HitListMessages.h"
#include "HitList/Shared/ListDialog/ZavTrefferListeDlg.h"
#include "Message/StationTextPanes.h"
#include "MonitoringStation/FrameWndNevo.h"
#include "MonitoringStation/Lists/DlgNevoListMain.h"
#include "MonitoringStation/NevoSession.h"
#include "middleware/interfaces/IZavRechercheNevo.h"
#include "uikit/Strings.h"

#include <QApplication>
#include <QElapsedTimer>

#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace {

// Where each side's handling time goes (user-interface thread only).
struct Spent {
  double station = 0; // the window and its lists
  double peer = 0;
  double window = 0;  // of the station's: the window's own part
};
Spent* g_spent = nullptr;

// The station's pages make their message text through it, as in the program.
const CStationTextPanes kBenchStationTextPanes;

// Times a handler into one side's account; nested handlers count once.
class CTimed {
 public:
  explicit CTimed(double Spent::*side) : m_side(side), m_outer(s_depth++ == 0), m_start(m_outer ? ThreadCpuMs() : 0) {}
  ~CTimed() {
    --s_depth;
    if (m_outer && g_spent) g_spent->*m_side += ThreadCpuMs() - m_start;
  }

 private:
  static inline int s_depth = 0;
  double Spent::*m_side;
  bool m_outer;
  double m_start;
};

class CTimedNevoList : public CDlgNevoListMain {
 public:
  LRESULT onAppMessage(zui::AppMessage& message) override {
    CTimed timed(&Spent::station);
    return CDlgNevoListMain::onAppMessage(message);
  }
};

// The peer: the program's hit-list pane as a search tab shows it (list kind
// 0, its columns and presentation), bound to the inbox's list the way the
// station binds its lists (counted and advised on the station's worker), so
// that its new hits come from the same polls. No station window handles
// them: what it costs is the pane's own handling.
class CTimedPeerList : public CDlgNevoListMain {
 public:
  CTimedPeerList() { SetDisplayMode(0); }
  LRESULT onAppMessage(zui::AppMessage& message) override {
    CTimed timed(&Spent::peer);
    if (message.message == WM_NEWTREFFER_RECEIVED) ++arrivals;
    return CDlgNevoListMain::onAppMessage(message);
  }
  int arrivals = 0;
};

class CTimedFrame : public CFrameWndNevo {
 public:
  using CFrameWndNevo::CFrameWndNevo;
  LRESULT onAppMessage(zui::AppMessage& message) override {
    CTimed timed(&Spent::station);
    const double start = ThreadCpuMs();
    const LRESULT result = CFrameWndNevo::onAppMessage(message);
    if (g_spent) g_spent->window += ThreadCpuMs() - start;
    return result;
  }
};

constexpr UINT WM_BENCH_SIGNED_IN = 0xA6F0;

class CSignInWindow : public QWidget, public zui::AppMessageHandler {
 public:
  LRESULT onAppMessage(zui::AppMessage& message) override {
    if (auto* result = CurrentResult<NevoSignInResult>(message, 1)) signIn = std::move(*result);
    return 1;
  }
  std::optional<StationResult<NevoSignInResult>> signIn;
};

template <class Done>
bool PumpUntil(Done done, int limitMs) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > limitMs) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

int Rows(CHitListPane* list) { return list->ListDialog().GetTrefferCount(); }

void BM_StationArrivalsAgainstASearchTab(benchmark::State& state) {
  const bool removeOldUpdates = state.range(0) != 0;
  const long seconds = EnvNumber("ZAV_BENCH_SECONDS", 60), rate = EnvNumber("ZAV_BENCH_RATE", 50);
  const int total = static_cast<int>(seconds * rate);
  zui::setLanguage(zui::Language::German);
  zavbench::CDemoConnection demo(100, {}, true);
  if (!demo.Connection()) return state.SkipWithError("not signed in");
  for (auto _ : state) {
    CNevoSession session(demo.Connection());
    CSignInWindow window;
    session.SignIn(zui::windowId(&window), WM_BENCH_SIGNED_IN, 1, u"nevo1"_qs, u"6.8.2.0"_qs, 0);
    if (!PumpUntil([&] { return window.signIn.has_value(); }, 30000) || window.signIn->Failed())
      return state.SkipWithError("the station did not sign in");
    session.SetConnection(window.signIn->value.connection);

    NevoFrameHost host;
    host.getOption = [](int) -> DWORD { return 0; };
    host.putOption = [](int, DWORD) {};
    host.kiv = [] { return false; };
    host.beep = [] {};
    host.nevoOption = [](int id) -> LONG { return id == 7 ? 1 : id == 8 ? 5 : 0; }; // the tabs flash
    host.oldUpdateSources = [removeOldUpdates] { return removeOldUpdates ? QStringList{u"dpa"_qs} : QStringList{}; };
    host.makeList = [](QWidget* parent, IZavNevoConnection* station, CStationJobs* jobs) {
      auto* list = new CTimedNevoList;
      list->CreateDlg(parent);
      list->ListDialog().SetNevoConnection(station);
      list->SetStation(station, jobs);
      return NevoListPane{list, list, &list->ListDialog()};
    };
    CComPtr<IZavRechercheNevo> inbox;
    CComPtr<IZavSuche> inboxList;
    if (FAILED(session.Connection()->get_m_RechercheNevo(0, &inbox)) || !inbox || FAILED(inbox->get_m_Suche(&inboxList)))
      return state.SkipWithError("no inbox list");

    // The list bound first hears of a poll's hits first, and the first
    // handler after the loop wakes pays for the caches the wait left cold:
    // each half of the feed binds the other side first, so neither gets
    // the other's share.
    Spent spent, half[2];
    int stationRows = 0, peerRows = 0, peerArrivals = 0;
    for (const bool peerFirst : {false, true}) {
      const int count = peerFirst ? total - total / 2 : total / 2;
      std::unique_ptr<CTimedFrame> frame;
      std::vector<IListPane*> lists;
      const auto openFrame = [&] {
        frame = std::make_unique<CTimedFrame>(session, host, window.signIn->value);
        frame->CreateBars();
        frame->resize(900, 700);
        frame->show();
        lists = frame->ShownLists();
      };
      // The peer: a search tab's hit-list pane on the station's inbox list.
      QWidget peerWindow;
      peerWindow.resize(900, 350);
      auto* peer = new CTimedPeerList;
      peer->CreateDlg(&peerWindow);
      peer->setGeometry(0, 0, 900, 350);
      peerWindow.show();
      peer->SetStation(session.Connection(), &session.Jobs());
      if (peerFirst) {
        peer->SetSuche(inboxList, nullptr, 0, nullptr, u"Eingang"_qs);
        PumpUntil([&] { return !peer->Binding(); }, 30000);
        openFrame();
      } else {
        openFrame();
      }
      if (lists.size() != 2) return state.SkipWithError("no inbox tab");
      auto* incoming = static_cast<CHitListPane*>(lists[0]);
      PumpUntil([&] { return !static_cast<CDlgNevoListNew*>(incoming)->Binding(); }, 30000);
      if (!peerFirst) peer->SetSuche(inboxList, nullptr, 0, nullptr, u"Eingang"_qs);
      PumpUntil([&] { return !static_cast<CDlgNevoListNew*>(incoming)->Binding() && !peer->Binding(); }, 30000);
      // Whatever the binds left to do is done before the clock runs.
      PumpUntil([&] { return Rows(incoming) == Rows(peer); }, 30000);
      QApplication::processEvents();
      const int before = Rows(incoming), peerBefore = Rows(peer);
      if (std::getenv("ZAV_BENCH_DEBUG"))
        std::fprintf(stderr, "peer search %p rows %d, station rows %d\n", static_cast<void*>(peer->GetSearch().p), peerBefore, before);

      Spent& spentHere = half[peerFirst ? 1 : 0];
      g_spent = &spentHere;
      std::atomic<bool> fed{false};
      std::thread feeder([&] {
        const auto start = std::chrono::steady_clock::now();
        for (int k = 0; k < count; ++k) {
          std::this_thread::sleep_until(start + std::chrono::microseconds(1'000'000LL * k / rate));
          demo.InsertStationMessage("Bahn Meldung " + std::to_string(peerFirst ? total / 2 + k : k));
        }
        fed = true;
      });
      const bool arrived = PumpUntil(
          [&] { return fed && Rows(incoming) - before >= count && Rows(peer) - peerBefore >= count; },
          static_cast<int>(seconds * 1000 + 60000));
      feeder.join();
      QApplication::processEvents();
      g_spent = nullptr;
      stationRows += Rows(incoming) - before;
      peerRows += Rows(peer) - peerBefore;
      peerArrivals += peer->arrivals;
      spent.station += spentHere.station;
      spent.peer += spentHere.peer;
      spent.window += spentHere.window;
      if (!arrived) {
        const std::string seen = "not every message arrived: station " + std::to_string(Rows(incoming) - before) +
                                 ", peer " + std::to_string(Rows(peer) - peerBefore) + " (" +
                                 std::to_string(peer->arrivals) + " announced) of " + std::to_string(count);
        state.SkipWithError(seen.c_str());
      }
      peer->SetSuche(nullptr, nullptr, 0, nullptr, QString());
      frame->PrepareClose();
      frame.reset();
      delete peer;
      if (!arrived) break;
    }

    const double messages = static_cast<double>(total);
    state.counters["messages"] = messages;
    state.counters["station_rows"] = stationRows;
    state.counters["peer_rows"] = peerRows;
    state.counters["peer_arrival_messages"] = peerArrivals;
    state.counters["station_ui_us_per_msg"] = 1000.0 * spent.station / messages;
    state.counters["peer_ui_us_per_msg"] = 1000.0 * spent.peer / messages;
    state.counters["station_window_us_per_msg"] = 1000.0 * spent.window / messages;
    state.counters["station_to_peer"] = spent.peer > 0 ? spent.station / spent.peer : 0;
    // Each order on its own, to show what the order alone makes of it.
    state.counters["station_to_peer_station_first"] = half[0].peer > 0 ? half[0].station / half[0].peer : 0;
    state.counters["station_to_peer_peer_first"] = half[1].peer > 0 ? half[1].station / half[1].peer : 0;

    session.SignOut();
    session.Finish(std::chrono::milliseconds(10000));
  }
}
BENCHMARK(BM_StationArrivalsAgainstASearchTab)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) { return RunOffscreenBenchmarks(argc, argv); }
