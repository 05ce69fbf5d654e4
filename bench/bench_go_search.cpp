// Go in the search center for a 100,000-hit search: from Enter to the result
// handed to the hit list's pane, through the real middleware connection to
// an in-process zavserver (100,000 generated messages), the search on a
// worker behind the wait dialog. The wait dialog lets the worker call the
// server only 100 ms after it opened (its designed barrier); the median is
// reported whole and beyond that barrier, over 10 runs.
#include "OffscreenBenchMain.h"
#include "Zav/SearchCenter/SearchTabLayout.h"
#include "DemoConnection.h"
#include "FrameManager/FrameServices.h"
#include "SearchCenter/QueryExpansion.h"
#include "SearchCenter/SearchCenterServices.h"
#include "SearchCenter/SearchTimes.h"
#include "platform/Semaphore.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>

#include <stdlib.h>

#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int kCorpus = 100000;
// Every message holds one of the two words ("Meldung Nummer", "Message number").
const char16_t* const kTerm = u"Meldung ODER Message";
constexpr double kBarrierMs = 100;

class NoExpansion : public IQueryExpansion {
 public:
  bool IsConnected() override { return false; }
  bool Start(const QString&, HWND, LPARAM) override { return false; }
  void Reap() override {}
};

// The application's part over the demo connection; workers on threads of their own.
class DemoServices : public ISearchCenterServices {
 public:
  explicit DemoServices(IZavConnection* connection) : m_connection(connection) {
    m_times.create = &zavbench::CDemoConnection::NewSuchzeit;
    m_times.now = [] {
      SYSTEMTIME now{};
      GetLocalTime(&now);
      return now;
    };
    SetSearchCenterServices(this);
  }
  ~DemoServices() override {
    Join();
    SetSearchCenterServices(nullptr);
  }
  IZavConnection* Connection() override { return m_connection; }
  QString CostCentre() override { return {}; }
  QString UserName() override { return QStringLiteral("demo"); }
  CDisplaySearchRequest* PendingRequest() override { return nullptr; }
  void FreePendingRequest() override {}
  bool RunWorker(std::function<void()> work) override {
    Start(std::move(work));
    return true;
  }
  IQueryExpansion& QueryExpansion() override { return m_expansion; }
  CSemaphore* StartBarrier() override { return &m_barrier; }
  bool StartSearch(std::shared_ptr<CSearchRequest> request) override {
    Start([this, request] { RunSearchRequest(&m_barrier, request); });
    return true;
  }
  void CancelOperation() override {}
  const SuchzeitSource& TimeSource() override { return m_times; }
  void Join() {
    std::vector<std::thread> threads;
    {
      std::lock_guard guard(m_lock);
      threads.swap(m_threads);
    }
    for (std::thread& t : threads) t.join();
  }

 private:
  void Start(std::function<void()> work) {
    std::lock_guard guard(m_lock);
    m_threads.emplace_back(std::move(work));
  }
  IZavConnection* m_connection;
  NoExpansion m_expansion;
  CSemaphore m_barrier{1, 1};
  SuchzeitSource m_times;
  std::mutex m_lock;
  std::vector<std::thread> m_threads;
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void BM_EnterToResultHandedOver(benchmark::State& state) {
  const zavbench::CDemoConnection demo(kCorpus);
  IZavConnection* connection = demo.Connection();
  if (!connection) {
    state.SkipWithError("sign-in failed");
    return;
  }
  std::vector<double> ms;
  long hits = 0;
  {
    CDefaultFrameServices settings;
    settings.PutDWORD(kOptionMsgNoResult, 0);
    SetFrameServices(&settings);
    DemoServices services(connection);
    sctest::SearchTabLayout tab;
    CDlgSearchCenter* pane = tab.center;
    pane->InitForTab(0, 0, true);
    QElapsedTimer binding;
    binding.start();
    while (pane->IsBinding() && binding.elapsed() < 30000) QApplication::processEvents(QEventLoop::AllEvents, 5);
    if (!pane->HasRecherche()) {
      state.SkipWithError("no session");
      SetFrameServices(nullptr);
      return;
    }
    pane->TimeBand()->SetZeit(searchtimes::Relative(u"BEGIN"), searchtimes::Relative(u"JETZT"));
    pane->SetSuchbegriff(QString::fromStdU16String(kTerm));
    for (auto _ : state) {
      tab.list->SetSuche(nullptr, nullptr, 0, nullptr, QString());
      QApplication::processEvents();
      QElapsedTimer clock;
      clock.start();
      pane->RunGo(); // what Enter in the pane runs; returns once the result is handed over
      const double elapsed = static_cast<double>(clock.nsecsElapsed()) / 1e6;
      if (!tab.list->GetSearch()) {
        state.SkipWithError("no result handed over");
        break;
      }
      hits = tab.list->HostTrefferCount();
      ms.push_back(elapsed);
      state.SetIterationTime(elapsed / 1e3);
    }
    tab.list->SetSuche(nullptr, nullptr, 0, nullptr, QString());
    services.Join();
    SetFrameServices(nullptr);
  }
  if (ms.empty()) return;
  const double median = Median(ms);
  state.counters["median_ms"] = median;
  state.counters["barrier_ms"] = kBarrierMs;
  state.counters["beyond_barrier_ms"] = median - kBarrierMs;
  state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_EnterToResultHandedOver)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunOffscreenBenchmarks(argc, argv); }
