// From a new hit handed to the similar-documents window to the titles of the
// documents like it painted in its list area, over the demo corpus of a
// zavserver in process (through the middleware's connection over loopback):
// the window keeps its similarity template, runs the similar search on a
// worker, reads the closest titles there and posts them to itself with the
// generation of the request; the list area is then painted. The peer in the
// same run is the same similar search (the same session, template and hit) as
// the hit list's "Similar documents" command runs it once the user has said
// yes: the search procedure on a worker, its result shown in a hit-list pane
// until the page in view has its hits. Neither side counts the question box
// nor the wait dialog's start barrier, both of which wait for a person or a
// designed delay rather than for work. The aim is at most 1.1 times the peer.
//
// The user-interface thread's latency while similar searches run: a probe
// posts an event to that thread every millisecond (from a thread of its own,
// while none is waiting) and keeps how long each waited, while the window is
// handed two hits in a row (the first hit's search ended on the server, the
// second searched once the first is over) until the second's titles are
// painted. Its max and 99th percentile stand beside the same probe while the
// hit list's command runs the same similar search and shows it, and while
// the thread idles. The aim is a max below 16 ms, one frame.
#include "DemoConnection.h"
#include "HitListSearch.h"
#include "OffscreenBenchMain.h"
#include "ShownHitList.h"
#include "Output/TripString.h"
#include "SearchPanes/SimilarDocumentsDlg.h"
#include "app/procedures/SearchProcedures.h"
#include "middleware/interfaces/IZavConnection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

using zavbench::CShownList;
using zavbench::PumpUntil;

constexpr int kCorpus = 40000;

// Let go at the end of main (afterRun): as a function's static it would be torn
// down after the main thread's thread-local storage, which signing out still uses.
std::unique_ptr<zavbench::CDemoConnection>& DemoSlot() {
  static std::unique_ptr<zavbench::CDemoConnection> demo;
  return demo;
}

zavbench::CDemoConnection& Demo() {
  if (!DemoSlot()) DemoSlot() = std::make_unique<zavbench::CDemoConnection>(kCorpus);
  return *DemoSlot();
}

// The server calls an iteration made, as counters.
struct CServerCalls {
  static constexpr const char* kProcedures[] = {"r_DoRechercheCrossRe", "r_Cancel", "r_GetTreffer", "r_GetTrefferVD",
                                                "r_GetTrefferDokPEXVD"};
  CServerCalls() {
    for (std::size_t i = 0; i < std::size(kProcedures); ++i) m_before[i] = Demo().ServerCalls(kProcedures[i]);
  }
  void Report(benchmark::State& state) const {
    const double runs = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    for (std::size_t i = 0; i < std::size(kProcedures); ++i)
      state.counters[kProcedures[i]] = static_cast<double>(Demo().ServerCalls(kProcedures[i]) - m_before[i]) / runs;
  }
  std::array<long long, std::size(kProcedures)> m_before{};
};

// A thread for each piece of work, as the program's search threads take them; joined at the end.
class CWorkers {
 public:
  ~CWorkers() { JoinAll(); }
  bool Run(std::function<void()> work) {
    std::lock_guard lock(m_mutex);
    m_threads.emplace_back(std::move(work));
    return true;
  }
  void JoinAll() {
    std::vector<std::thread> threads;
    {
      std::lock_guard lock(m_mutex);
      threads.swap(m_threads);
    }
    for (std::thread& thread : threads) thread.join();
  }

 private:
  std::mutex m_mutex;
  std::vector<std::thread> m_threads;
};

// Two hits of a demo search, handed in turn so that every change is a new hit.
struct CHits {
  CComPtr<IZavSuche> search;
  std::array<CComPtr<IZavTreffer>, 2> hits;
  bool Load() {
    search = zavbench::AgencySearch(Demo().Connection(), u"Polizei ODER Police");
    LONG count = 0;
    if (!search || FAILED(search->get_m_NrOfTreffer(&count)) || count < 2) return false;
    for (LONG i = 0; i < 2; ++i)
      if (FAILED(search->get_m_Treffer(count - 1 - i, 0, &hits[static_cast<std::size_t>(i)])) || !hits[static_cast<std::size_t>(i)])
        return false;
    return true;
  }
};

// The similar-documents window as its host makes it, on the demo connection.
struct CSimilarWindow {
  explicit CSimilarWindow(IZavSuche* search) {
    Demo().Connection()->CreateRechercheCross(CComBSTR(u""), &cross);
    CSimilarDocumentsDlg::Services services;
    services.recherche = [this](const QString&) { return cross; };
    services.runWorker = [this](std::function<void()> work) { return workers.Run(std::move(work)); };
    services.showList = [](IZavSuche*, IZavTreffer*) {};
    services.previewType = [] { return TrefferUmgebung; };
    services.cancelSearch = [](USHORT running) { Demo().Connection()->CancelServerRecherche(running); };
    window = std::make_unique<CSimilarDocumentsDlg>(nullptr, std::move(services));
    window->resize(700, 220);
    window->show();
    window->SetSuche(search);
    window->Activate(true);
    QCoreApplication::processEvents();
  }
  ~CSimilarWindow() {
    workers.JoinAll();
    QCoreApplication::processEvents();
    window.reset();
  }
  // Hands the hit and waits until its titles are painted; the titles shown (-1: none came).
  long Show(IZavTreffer* hit) {
    window->SetTreffer(hit, QString());
    return Painted();
  }
  // Hands the first hit and, while its search runs, the second; waits for the second's titles.
  long ShowInARow(IZavTreffer* first, IZavTreffer* second) {
    window->SetTreffer(first, QString());
    QElapsedTimer started;
    started.start();
    PumpUntil([&] { return started.elapsed() >= 5; });
    window->SetTreffer(second, QString());
    return Painted();
  }
  long Painted() {
    if (!PumpUntil([&] { return window->IsReady() && !window->IsSearching(); })) return -1;
    window->ListArea()->repaint();
    return static_cast<long>(window->ShownTitles().size());
  }
  CComPtr<IZavRechercheCross> cross;
  CWorkers workers;
  std::unique_ptr<CSimilarDocumentsDlg> window;
};

// The command's side: the hit's plain text taken on the user-interface thread
// as the search center takes it, the search procedure on a worker with the
// window's own template, the user-interface thread serving events until it is
// done, then the result shown in the hit list.
long RunCommandSearch(CShownList& list, IZavRechercheCross* cross, IZavSuchvorlageCross* vorlage, IZavTreffer* hit) {
  CComBSTR text;
  if (FAILED(hit->get_m_Text(&text))) return -1;
  CTripString parsed;
  parsed.Parse(text.ToString(), nullptr);
  const CString plain = parsed.ToPlainText(0);
  CComPtr<IZavSuche> found;
  std::atomic<bool> done{false};
  std::thread worker([&] {
    SimilarSearchArgs args;
    args.recherche = cross;
    args.vorlage = vorlage;
    args.preview = TrefferUmgebung;
    args.source = hit;
    args.sourceText = CComBSTR(plain);
    args.slot = std::addressof(found);
    DoSucheSimilar(args, nullptr);
    done = true;
  });
  const bool finished = PumpUntil([&] { return done.load(); });
  worker.join();
  if (!finished || !found) return -1;
  return list.Show(found);
}

// What the hit list's command searches with: the two hits, the window that
// prepares the template (the source and the hit's period) the command would
// fill the same way, and the list the results show in; each made only once
// the one before it is there.
struct CCommandSearch {
  // False, the bench skipped, when something is missing.
  bool Prepare(benchmark::State& state) {
    if (!hits.Load()) {
      state.SkipWithError("the demo search found no hits");
      return false;
    }
    similar.emplace(hits.search);
    if (similar->Show(hits.hits[0]) < 1) {
      state.SkipWithError("no similar titles were shown");
      return false;
    }
    vorlage = similar->window->StoredTemplate(0);
    if (!vorlage) {
      state.SkipWithError("no similarity template");
      return false;
    }
    list.emplace();
    return true;
  }
  CHits hits;
  std::optional<CSimilarWindow> similar;
  IZavSuchvorlageCross* vorlage = nullptr;
  std::optional<CShownList> list;
};

// The command's search, one an iteration, for the two hits in turn; the last
// one's rows (-1 with no iteration), or none, the bench skipped, once one
// showed nothing.
std::optional<long> RunCommandSearches(benchmark::State& state, CCommandSearch& command) {
  long shown = -1;
  std::size_t turn = 0;
  for (auto _ : state) {
    shown = RunCommandSearch(*command.list, command.similar->cross, command.vorlage, command.hits.hits[turn]);
    if (shown < 1) {
      state.SkipWithError("the command's search showed nothing");
      return std::nullopt;
    }
    turn ^= 1;
  }
  return shown;
}

void BM_SimilarTitlesOfANewHit(benchmark::State& state) {
  CHits hits;
  if (!hits.Load()) return state.SkipWithError("the demo search found no hits");
  CSimilarWindow similar(hits.search);
  long shown = -1;
  std::size_t turn = 0;
  const CServerCalls before;
  for (auto _ : state) {
    shown = similar.Show(hits.hits[turn]);
    if (shown < 1) return state.SkipWithError("no similar titles were shown");
    turn ^= 1;
  }
  state.counters["titles"] = static_cast<double>(shown);
  before.Report(state);
}
BENCHMARK(BM_SimilarTitlesOfANewHit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40)->Repetitions(3);

void BM_PeerSimilarSearchOfTheHitListsCommand(benchmark::State& state) {
  CCommandSearch command;
  if (!command.Prepare(state)) return;
  const CServerCalls before;
  const std::optional<long> shown = RunCommandSearches(state, command);
  if (!shown) return;
  state.counters["rows"] = static_cast<double>(*shown);
  before.Report(state);
}
BENCHMARK(BM_PeerSimilarSearchOfTheHitListsCommand)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40)->Repetitions(3);

// Events posted to the user-interface thread from a thread of the probe's
// own, one a millisecond while none is waiting, each stamped when posted:
// how long each waited there. Posted from outside, a stall of the thread
// keeps its event waiting and so shows in full.
class CLatencyProbe : public QObject {
 public:
  static constexpr QEvent::Type kProbe = static_cast<QEvent::Type>(QEvent::User + 518);
  ~CLatencyProbe() override { Stop(); }
  void Start() {
    m_running = true;
    m_pacer = std::thread([this] {
      while (m_running) {
        if (!m_waiting.exchange(true)) QCoreApplication::postEvent(this, new CProbeEvent);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
  }
  void Stop() {
    m_running = false;
    if (m_pacer.joinable()) m_pacer.join();
  }
  const std::vector<double>& WaitsMs() const { return m_waits; }

 protected:
  bool event(QEvent* e) override {
    if (e->type() != kProbe) return QObject::event(e);
    const auto waited = std::chrono::steady_clock::now() - static_cast<CProbeEvent*>(e)->posted;
    m_waits.push_back(std::chrono::duration<double, std::milli>(waited).count());
    m_waiting = false;
    return true;
  }

 private:
  struct CProbeEvent : QEvent {
    CProbeEvent() : QEvent(kProbe) {}
    std::chrono::steady_clock::time_point posted = std::chrono::steady_clock::now();
  };
  std::vector<double> m_waits; // the user-interface thread's
  std::atomic<bool> m_running{false};
  std::atomic<bool> m_waiting{false};
  std::thread m_pacer;
};

double Percentile(std::vector<double> values, double share) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto at = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(at, values.size() - 1)];
}

void ReportWaits(benchmark::State& state, const CLatencyProbe& probe) {
  const std::vector<double>& waits = probe.WaitsMs();
  state.counters["probe_max_ms"] = waits.empty() ? 0 : *std::max_element(waits.begin(), waits.end());
  state.counters["probe_p99_ms"] = Percentile(waits, 0.99);
  state.counters["probe_events"] = static_cast<double>(waits.size());
}

void BM_UiLatencyWhileTheWindowSearchesTwoHitsInARow(benchmark::State& state) {
  CHits hits;
  if (!hits.Load()) return state.SkipWithError("the demo search found no hits");
  CSimilarWindow similar(hits.search);
  if (similar.Show(hits.hits[1]) < 1) return state.SkipWithError("no similar titles were shown");
  CLatencyProbe probe;
  probe.Start();
  const CServerCalls before;
  for (auto _ : state) {
    if (similar.ShowInARow(hits.hits[0], hits.hits[1]) < 1) return state.SkipWithError("no similar titles were shown");
  }
  probe.Stop();
  QCoreApplication::processEvents(); // the probe's last event
  ReportWaits(state, probe);
  before.Report(state);
}
BENCHMARK(BM_UiLatencyWhileTheWindowSearchesTwoHitsInARow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40)->Repetitions(3);

void BM_PeerUiLatencyWhileTheHitListsCommandSearches(benchmark::State& state) {
  CCommandSearch command;
  if (!command.Prepare(state)) return;
  CLatencyProbe probe;
  probe.Start();
  const CServerCalls before;
  if (!RunCommandSearches(state, command)) return;
  probe.Stop();
  QCoreApplication::processEvents();
  ReportWaits(state, probe);
  before.Report(state);
}
BENCHMARK(BM_PeerUiLatencyWhileTheHitListsCommandSearches)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40)->Repetitions(3);

// The floor: the same probe while the thread has nothing else to do.
void BM_PeerUiLatencyOfAnIdleThread(benchmark::State& state) {
  CLatencyProbe probe;
  probe.Start();
  for (auto _ : state) {
    QElapsedTimer idle;
    idle.start();
    PumpUntil([&] { return idle.elapsed() >= 25; });
  }
  probe.Stop();
  QCoreApplication::processEvents();
  ReportWaits(state, probe);
}
BENCHMARK(BM_PeerUiLatencyOfAnIdleThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40)->Repetitions(3);

} // namespace

int main(int argc, char** argv) {
  return RunOffscreenBenchmarks(argc, argv, {.layoutFont = true, .afterRun = [] { DemoSlot().reset(); }});
}
