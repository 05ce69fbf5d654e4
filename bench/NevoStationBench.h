#pragma once
// The demo station signed in against the station tests' zavserver in
// process, its window offscreen with a send button for NEVO2: what the
// station's benchmarks measure the window's paths on, beside the
// middleware's calls made directly on the same searches.
#include "HitList/Shared/HitListPane.h"
#include "HitList/Shared/ListDialog/ZavTrefferListeDlg.h"
#include "MonitoringStation/Bar/NevoButtonConfig.h"
#include "MonitoringStation/Bar/NevoButtonDrop.h"
#include "MonitoringStation/Bar/NevoDlgBar.h"
#include "MonitoringStation/FrameWndNevo.h"
#include "MonitoringStation/NevoSession.h"
#include "MonitoringStation/StationJobs.h"
#include "OffscreenBenchMain.h"
#include "app/settings/UserSettingsStore.h"
#include "middleware/interfaces/IZavNevoConnection.h"
#include "middleware/interfaces/IZavRechercheNevo.h"
#include "middleware/interfaces/IZavSuche.h"
#include "uikit/Strings.h"

#include "StationServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nevobench {

// Runs the event loop until the condition holds or the time is up. It
// waits for events as the program's own loop does, looking again after each
// batch and at least every millisecond: a loop that spins takes the CPU and
// the locks that the runner and the server need meanwhile.
inline bool PumpUntil(const std::function<bool()>& done, int ms) {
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

inline void Pump(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The median of the timed rounds, in milliseconds: one late wake-up of a
// shared machine moves a mean of a few rounds by more than the aim allows.
class CRoundTimes {
 public:
  void Start() { m_clock.start(); }
  void Stop() { m_ms.push_back(static_cast<double>(m_clock.nsecsElapsed()) / 1e6); }
  double Median() const {
    if (m_ms.empty()) return 0;
    std::vector<double> sorted = m_ms;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t mid = sorted.size() / 2;
    return sorted.size() % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
  }

 private:
  QElapsedTimer m_clock;
  std::vector<double> m_ms;
};

constexpr UINT WM_BENCH_SIGNED_IN = 0xA603;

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
struct CStation {
  // The named folders are made before the window opens, so each has its tab.
  bool Open(const std::vector<QString>& folders = {}) {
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
    for (const QString& name : folders) {
      LONG index = -1;
      CComPtr<IZavRechercheNevo> folder;
      if (session.Connection()->CreateRechercheNevo(CComBSTR(name.toStdU16String().c_str()), &index, &folder) != S_OK)
        return false;
      m_folders[name] = index;
    }
    frame = std::make_unique<CFrameWndNevo>(session, host, window.signIn->value);
    frame->CreateBars();
    frame->resize(900, 700);
    frame->show();
    return frame->ButtonBar() && frame->ButtonBar()->ConfiguredSendButtons() == 1;
  }
  ~CStation() {
    if (frame) frame->PrepareClose();
    frame.reset();
    session.SignOut();
    session.Finish(std::chrono::milliseconds(10000));
  }
  LONG Folder(const QString& name) const {
    const auto found = m_folders.find(name);
    return found == m_folders.end() ? -1 : found->second;
  }
  // A folder's search as the middleware holds it: no call to the server.
  CComPtr<IZavSuche> FolderSearch(LONG folder) {
    CComPtr<IZavRechercheNevo> recherche;
    CComPtr<IZavSuche> list;
    if (SUCCEEDED(session.Connection()->get_m_RechercheNevo(folder, &recherche)) && recherche)
      if (FAILED(recherche->get_m_Suche(&list))) list = nullptr;
    return list;
  }
  // The inbox's list that holds the arrivals.
  CHitListPane* Filled() {
    for (IListPane* pane : frame->ShownLists()) {
      auto* list = static_cast<CHitListPane*>(pane);
      if (list->ListDialog().GetTrefferCount() > 0) return list;
    }
    return nullptr;
  }
  int InboxRows() {
    int rows = 0;
    for (IListPane* pane : frame->ShownLists()) rows += static_cast<CHitListPane*>(pane)->ListDialog().GetTrefferCount();
    return rows;
  }
  // New messages the station's profile routes in ("Bahn"), all of them in
  // their list; the titles of every tenth say "Streik" too.
  bool Arrive(int round, int count) {
    const int before = InboxRows();
    for (int i = 0; i < count; ++i)
      server->Arrive((i % 10 == 0 ? "Bahn Streik Runde " : "Bahn Runde ") + std::to_string(round) + " Nummer " +
                     std::to_string(i));
    return PumpUntil([&] { return InboxRows() == before + count; }, 120000);
  }
  // The arrivals selected in their list, its commands enabled again.
  CHitListPane* Arrivals(int round, int count) {
    if (!Arrive(round, count)) return nullptr;
    CHitListPane* list = Filled();
    if (!list) return nullptr;
    list->ListDialog().setFocus();
    list->ListDialog().onCommand(57642); // select all
    Pump(20);
    CNevoButtonDrop* nevo2 = frame->ButtonBar()->SendButtons()[0];
    if (!PumpUntil([&] { return nevo2->isEnabled(); }, 30000)) return nullptr;
    return list;
  }

  std::unique_ptr<CStationServer> server = CStationServer::Start();
  SignInWindow window;
  CNevoSession session{server->Main()};
  CUserSettingsStore stationStore{1}, userStore{0};
  MemoryOptionCalls userCalls;
  NevoFrameHost host;
  std::unique_ptr<CFrameWndNevo> frame;
  std::map<QString, LONG> m_folders;
};

} // namespace nevobench
