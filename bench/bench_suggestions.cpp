// The search box's suggestions against the demo corpus (20,000 generated
// messages): from the end of the typing pause to the list painted under the
// edit, through the real middleware connection to an in-process zavserver,
// the request on a worker and its answer posted back. Reports the median and
// the 95th percentile over many typed prefixes.
#include "OffscreenBenchMain.h"
#include "SearchCenter/ZavSuchbegriffCtrlDlg.h"
#include "DemoConnection.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

constexpr int kCorpus = 20000;
const char* const kPrefixes[] = {"Bun", "Ber", "Ham", "Zen", "Gew", "Pol", "Sta", "Lei", "Dre", "Mün", "Ene", "Uni",
                                 "Aut", "Fuß", "Opp", "Lan", "Ver", "Ent", "Kri", "Reg", "Mus", "Aus", "Bah", "Kli",
                                 "Frank", "Stutt", "Brem", "Hann", "Kö", "Di"};

// Each request on a thread of its own, as the application's worker runs it.
class ConnectionExpansion : public IQueryExpansion {
 public:
  explicit ConnectionExpansion(IZavConnection* connection) : m_connection(connection) {}
  ~ConnectionExpansion() override { Join(); }
  bool IsConnected() override { return true; }
  bool Start(const QString& text, HWND box, LPARAM generation) override {
    m_threads.emplace_back([connection = m_connection, text, box, generation] {
      PostQueryExpansionResult(box, generation, ExpandQueryText(*connection, text));
    });
    return true;
  }
  void Join() {
    for (std::thread& t : m_threads) t.join();
    m_threads.clear();
  }

 private:
  IZavConnection* m_connection;
  std::vector<std::thread> m_threads;
};

// Notes when the list paints after the pause ended.
class PaintWatch : public QObject {
 public:
  bool painted = false;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted = true;
    return false;
  }
};

double Percentile(std::vector<double> values, double share) {
  std::sort(values.begin(), values.end());
  const std::size_t at = std::min(values.size() - 1, static_cast<std::size_t>(share * static_cast<double>(values.size())));
  return values[at];
}

void BM_PauseToSuggestionsPainted(benchmark::State& state) {
  const zavbench::CDemoConnection demo(kCorpus);
  IZavConnection* connection = demo.Connection();
  if (!connection) {
    state.SkipWithError("sign-in failed");
    return;
  }
  std::vector<double> ms;
  double shown = 0;
  {
    ConnectionExpansion expansion(connection);
    QWidget host;
    host.resize(700, 400);
    auto* entry = new CZavSuchbegriffCtrlDlg(&host); // owned by the host
    entry->setGeometry(20, 20, 560, entry->GetHeightForLines(1));
    CSBComboBoxExpanded* box = entry->SuggestionBox();
    box->SetExpansion(&expansion);
    box->SetEnabledBySetting([] { return true; });
    host.show();
    QApplication::processEvents();
    PaintWatch watch;
    box->List()->installEventFilter(&watch);
    std::size_t next = 0;
    for (auto _ : state) {
      const QString typed = QString::fromUtf8(kPrefixes[next++ % std::size(kPrefixes)]);
      box->CloseList();
      box->Empty();
      entry->OneLineEdit()->setText(typed);
      QApplication::processEvents();
      watch.painted = false;
      QElapsedTimer clock;
      clock.start();
      entry->OneLineEdit()->OnTypingTimer(); // the pause ends here
      while (!(watch.painted && box->IsListOpen()) && clock.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 1);
      const double elapsed = static_cast<double>(clock.nsecsElapsed()) / 1e6;
      if (!box->IsListOpen()) {
        state.SkipWithError(("no suggestions for " + typed.toStdString()).c_str());
        break;
      }
      ms.push_back(elapsed);
      shown += box->GetCount();
      state.SetIterationTime(elapsed / 1e3);
    }
    box->CloseList();
  }
  if (ms.empty()) return;
  state.counters["median_ms"] = Percentile(ms, 0.5);
  state.counters["p95_ms"] = Percentile(ms, 0.95);
  state.counters["suggestions"] = shown / static_cast<double>(ms.size()); // entries per list
}
BENCHMARK(BM_PauseToSuggestionsPainted)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunOffscreenBenchmarks(argc, argv); }
