// The station's Ctrl+1 send of 50 selected messages to the second station,
// from the key to the moment the station's list is empty again (the sends
// are in NEVO2's inbox and the sent messages have their status and are in
// the completed folder): the demo station signed in against zavserver in
// process, its window offscreen with a send button for NEVO2. Its peer in
// the same process: the same 50 messages sent by the search's bulk
// selection with DoSendNevoSelectedTL called directly, until the same
// state. The goal: the station's send takes at most 1.2 times the direct
// call (run both, e.g. --benchmark_filter=Send).
#include "HitList/DlgList.h"
#include "HitList/ListDialog/ZavTrefferListeDlg.h"
#include "MonitoringStation/Bar/NevoButtonConfig.h"
#include "MonitoringStation/Bar/NevoButtonDrop.h"
#include "MonitoringStation/Bar/NevoDlgBar.h"
#include "MonitoringStation/FrameWndNevo.h"
#include "MonitoringStation/NevoSession.h"
#include "MonitoringStation/StationJobs.h"
#include "OffscreenBenchMain.h"
#include "app/settings/UserSettingsStore.h"
#include "middleware/interfaces/IZavNevoConnection.h"
#include "middleware/interfaces/IZavSuche.h"
#include "uikit/Strings.h"

#include "StationServer.h"

#include <QElapsedTimer>
#include <QTimer>

#include <map>
#include <memory>
#include <optional>

namespace {

// Runs the event loop until the condition holds or the time is up. It
// waits for events as the program's own loop does, looking again after each
// batch and at least every millisecond: a loop that spins takes the CPU and
// the locks that the runner and the server need meanwhile.
bool PumpUntil(const std::function<bool()>& done, int ms) {
  QElapsedTimer clock;
  clock.start();
  QTimer wake;
  wake.start(1);
  while (!done()) {
    if (clock.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

void Pump(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

constexpr int kHits = 50;
constexpr UINT WM_BENCH_SIGNED_IN = 0xA603;
constexpr UINT kCtrlOne = 37381;

class SignInWindow : public QWidget, public zui::AppMessageHandler {
 public:
  LRESULT onAppMessage(zui::AppMessage& message) override {
    if (auto* signIn = CurrentResult<NevoSignInResult>(message, 1)) this->signIn = std::move(*signIn);
    return 1;
  }
  std::optional<StationResult<NevoSignInResult>> signIn;
};

class MemoryOptionCalls : public IServerOptionCalls {
 public:
  CString GetOption(const CString&, const CString& key) override { return values[key]; }
  void SetOption(const CString&, const CString& key, const CString& value) override { values[key] = value; }
  void DeleteOption(const CString&, const CString& key) override { values.erase(key); }
  LONG GetOptions(const CString&) override { return 0; }
  CString GetOptionsValue(const CString&) override { return {}; }
  std::map<CString, CString> values;
};

// The station signed in, its window open with NEVO2 on the first send button.
struct Station {
  bool Open() {
    zui::setLanguage(zui::Language::German);
    session.SignIn(zui::windowId(&window), WM_BENCH_SIGNED_IN, 1, u"nevo1"_qs, u"6.8.2.0"_qs, 0);
    if (!PumpUntil([&] { return window.signIn.has_value(); }, 30000) || window.signIn->Failed()) return false;
    session.SetConnection(window.signIn->value.connection);
    session.TakeSettings(std::move(window.signIn->value.settings));
    UserSettingsHost stationHost;
    stationHost.connection = [this](int) { return session.OptionCalls(); };
    stationHost.monitoringConnectionOpen = [] { return true; };
    stationStore.SetHost(std::move(stationHost));
    UserSettingsHost userHost;
    userHost.connection = [this](int) -> IServerOptionCalls* { return &userCalls; };
    userHost.monitoringConnectionOpen = [] { return true; };
    userStore.SetHost(std::move(userHost));
    host.getOption = [](int) -> DWORD { return 0; };
    host.putOption = [](int, DWORD) {};
    host.kiv = [] { return false; };
    host.settingsStore = [this](int choice) { return choice == 1 ? &stationStore : &userStore; };
    {
      NevoReceiver nevo2;
      nevo2.SetKind(0);
      nevo2.m_strKey = u"nevo2"_qs;
      nevo2.m_strStation = u"NEVO2"_qs;
      nevo2.m_strFullName = u"Zweite Station"_qs;
      CNevoButtonSettings station(stationStore), user(userStore);
      NevoButtonConfigList list({&station, &user, false}, true, false);
      list.Append({0, 0, {}, 0, nevo2});
      list.Save();
      if (!PumpUntil([&] { return session.Jobs().Pending() == 0; }, 30000)) return false;
    }
    frame = std::make_unique<CFrameWndNevo>(session, host, window.signIn->value);
    frame->CreateBars();
    frame->resize(900, 700);
    frame->show();
    return frame->ButtonBar() && frame->ButtonBar()->ConfiguredSendButtons() == 1;
  }
  ~Station() {
    if (frame) frame->PrepareClose();
    frame.reset();
    session.SignOut();
    session.Finish(std::chrono::milliseconds(10000));
  }
  // The inbox's list that holds the arrivals.
  CDlgList* Filled() {
    for (IListPane* pane : frame->ShownLists()) {
      auto* list = static_cast<CDlgList*>(pane);
      if (list->ListDialog().GetTrefferCount() > 0) return list;
    }
    return nullptr;
  }
  int InboxRows() {
    int rows = 0;
    for (IListPane* pane : frame->ShownLists()) rows += static_cast<CDlgList*>(pane)->ListDialog().GetTrefferCount();
    return rows;
  }
  // 50 new messages, all of them loaded and selected in their list.
  CDlgList* Arrivals(int round) {
    for (int i = 0; i < kHits; ++i) server->Arrive("Bahn Runde " + std::to_string(round) + " Nummer " + std::to_string(i));
    if (!PumpUntil([&] { return InboxRows() == kHits; }, 60000)) return nullptr;
    CDlgList* list = Filled();
    if (!list) return nullptr;
    list->ListDialog().setFocus();
    list->ListDialog().onCommand(57642); // select all
    Pump(20);
    CNevoButtonDrop* nevo2 = frame->ButtonBar()->SendButtons()[0];
    if (!PumpUntil([&] { return nevo2->isEnabled(); }, 30000)) return nullptr;
    return list;
  }
  // Sent: the window's answer in, nothing left in the list, all in NEVO2's
  // inbox. The server's store is asked last: each look takes the lock its
  // send and move handlers need.
  bool Sent(long long before) {
    return PumpUntil(
        [&] {
          return frame->SendsInFlight() == 0 && session.Jobs().Pending() == 0 && InboxRows() == 0 &&
                 server->InFolder("NEVO2", "INBOX") >= before + kHits;
        },
        120000);
  }

  std::unique_ptr<CStationServer> server = CStationServer::Start();
  SignInWindow window;
  CNevoSession session{server->Main()};
  CUserSettingsStore stationStore{1}, userStore{0};
  MemoryOptionCalls userCalls;
  NevoFrameHost host;
  std::unique_ptr<CFrameWndNevo> frame;
};

void BM_CtrlDigitSend(benchmark::State& state) {
  Station station;
  if (!station.Open()) {
    state.SkipWithError("the station did not open");
    return;
  }
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (!station.Arrivals(round++)) {
      state.SkipWithError("the arrivals did not show");
      break;
    }
    const long long before = station.server->InFolder("NEVO2", "INBOX");
    state.ResumeTiming();
    station.frame->Router().execute(kCtrlOne);
    if (!station.Sent(before)) {
      state.SkipWithError("the send did not end");
      break;
    }
  }
  state.counters["hits"] = kHits;
}
BENCHMARK(BM_CtrlDigitSend)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

// The peer: the same selection sent by the search itself, on this thread
// under the poller's lock, with the move of the sent messages the station's
// send makes.
void BM_DirectSelectedSend(benchmark::State& state) {
  Station station;
  if (!station.Open()) {
    state.SkipWithError("the station did not open");
    return;
  }
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    CDlgList* list = station.Arrivals(round++);
    CComPtr<IZavSuche> suche = list ? list->ListDialog().GetHostSuche() : nullptr;
    if (!suche) {
      state.SkipWithError("the arrivals did not show");
      break;
    }
    const long long before = station.server->InFolder("NEVO2", "INBOX");
    CComPtr<IZavNevoConnection> connection = station.session.Connection();
    state.ResumeTiming();
    {
      CPollerLockScope lock(connection);
      suche->ClearSelectedTL();
      suche->AddSelectedTL(0, kHits - 1);
      suche->ClearNevoRecipientList();
      suche->AddNevoRecipientList(CComBSTR(u"NEVO2"));
      suche->DoSendNevoSelectedTL(ERTNevo, CComBSTR(u""), 1, 0, nullptr);
    }
    if (!station.Sent(before)) {
      state.SkipWithError("the send did not end");
      break;
    }
  }
  state.counters["hits"] = kHits;
}
BENCHMARK(BM_DirectSelectedSend)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

} // namespace

int main(int argc, char** argv) { return RunOffscreenBenchmarks(argc, argv); }
