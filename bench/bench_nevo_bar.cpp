// The station bar's online pass (its 5-second timer) over 100 configured
// send buttons whose receivers are polled: each pass reads the middleware's
// cache of online states (here a set: the pass makes no server call, which
// the counters show), tints the buttons that changed and lays the column out
// again in the order of their states. A tenth of the receivers changes state
// between two passes. Beside it runs a peer of plain Qt: 100 push buttons
// whose colour follows the same set and which are sorted and placed the
// same way; the bar's pass is reported as its time and as a ratio to the
// peer's (run both, e.g. --benchmark_filter=Pass). The goal is under 2 ms of
// user-interface time a pass.
#include "MonitoringStation/Bar/NevoButtonDrop.h"
#include "MonitoringStation/Bar/NevoDlgBar.h"
#include "OffscreenBenchMain.h"
#include "uikit/Strings.h"

#include <QElapsedTimer>
#include <QPushButton>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace {

constexpr int kButtons = 100;
constexpr int kPitch = 50;
constexpr int kBarHeight = 150 + (kButtons + 8) * kPitch; // the fixed buttons as well

class MemoryButtonStore : public INevoButtonSettings {
 public:
  QString GetText(const QString& key) override { return texts[key]; }
  void PutText(const QString& key, const QString& text) override { texts[key] = text; }
  long GetOption(int id) override { return options[id]; }
  void PutOption(int id, long value) override { options[id] = value; }
  std::map<QString, QString> texts;
  std::map<int, long> options;
};

QString Key(int i) { return QStringLiteral("kollege%1").arg(i); }

// A tenth of the receivers changes state each pass.
void Flip(std::set<QString>& online, int pass) {
  for (int i = pass % 10; i < kButtons; i += 10) {
    const QString key = Key(i);
    if (!online.erase(key)) online.insert(key);
  }
}

void BM_BarOnlinePass(benchmark::State& state) {
  zui::setLanguage(zui::Language::German);
  MemoryButtonStore station, user;
  {
    NevoButtonConfigList list({&station, &user, false}, true, false);
    for (int i = 0; i < kButtons; ++i) {
      NevoReceiver r;
      r.SetKind(1);
      r.m_strKey = Key(i);
      r.m_strFullName = QStringLiteral("Kollege %1").arg(i);
      list.Append({1, 0, {}, i, r});
    }
    list.Save();
  }
  std::set<QString> online;
  long long cacheReads = 0, pollingCalls = 0;
  NevoBarHost host;
  host.stores = {&station, &user, false};
  host.selection = [] {
    nevo_bar::Selection selection;
    selection.pane = nevo_bar::Selection::kList;
    selection.count = 1;
    return selection;
  };
  host.send = [](const NevoReceiver&, int, bool) {};
  host.clearPolling = [&] { ++pollingCalls; };
  host.addPolling = [&](const QString&, int) { ++pollingCalls; };
  host.removePolling = [&](const QString&, int) { ++pollingCalls; };
  host.userOnline = [&](const QString& key, int) -> LONG {
    ++cacheReads;
    return online.count(key) ? 1 : 0;
  };
  // Buttons sorted by their online state, as NEVO_BUTTON_SORTING asks.
  host.option = [](int id) -> LONG { return id == 13 ? 45 : id == 14 ? 55 : id == 32 ? 1 : 0; };
  CNevoDlgBar bar(nullptr, host);
  bar.resize(CNevoDlgBar::kWidth, kBarHeight);
  bar.CreateButtons();
  bar.RefreshButtons(true);
  bar.StopTimer();
  bar.show();
  QCoreApplication::processEvents();
  const int configured = bar.ConfiguredSendButtons();
  int polled = 0;
  for (CNevoButtonDrop* button : bar.SendButtons()) polled += button->m_bPolled ? 1 : 0;
  if (configured != kButtons || polled != kButtons) {
    state.SkipWithError("the bar does not hold 100 polled buttons");
    return;
  }
  pollingCalls = 0;
  cacheReads = 0;
  int pass = 0;
  QElapsedTimer clock;
  qint64 handlerNs = 0;
  for (auto _ : state) {
    Flip(online, pass++);
    // The timer's pass, then the repaint it asks for.
    clock.start();
    bar.OnOnlineTimer();
    handlerNs += clock.nsecsElapsed();
    QCoreApplication::processEvents();
  }
  // The timer's handler alone; the time above adds the repaint of the column.
  state.counters["handler_ms"] = static_cast<double>(handlerNs) / 1e6 / std::max(1, pass);
  state.counters["cache_reads_per_pass"] = benchmark::Counter(static_cast<double>(cacheReads) / std::max(1, pass));
  state.counters["polling_calls"] = static_cast<double>(pollingCalls);
  state.counters["visible"] = static_cast<double>(bar.VisibleSendButtons().size());
}
BENCHMARK(BM_BarOnlinePass)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The peer: the same column of plain push buttons, tinted and ordered by
// the same set, placed at the same pitch.
void BM_PeerColumnPass(benchmark::State& state) {
  QWidget column;
  column.resize(CNevoDlgBar::kWidth, kBarHeight);
  struct Entry {
    QPushButton* button;
    int index;
    bool online = false;
  };
  std::vector<Entry> entries;
  for (int i = 0; i < kButtons; ++i) {
    auto* button = new QPushButton(QStringLiteral("Kollege %1").arg(i), &column);
    button->setToolTip(QStringLiteral("Senden an Kollege %1").arg(i));
    entries.push_back({button, i});
  }
  column.show();
  QCoreApplication::processEvents();
  std::set<QString> online;
  int pass = 0;
  QElapsedTimer clock;
  qint64 handlerNs = 0;
  for (auto _ : state) {
    Flip(online, pass++);
    clock.start();
    column.setUpdatesEnabled(false);
    bool changed = false;
    for (Entry& entry : entries) {
      const bool now = online.count(Key(entry.index)) != 0;
      if (now == entry.online) continue;
      entry.online = now;
      changed = true;
      QPalette palette = entry.button->palette();
      palette.setColor(QPalette::Button, now ? QColor(115, 225, 40) : QColor(244, 130, 130));
      entry.button->setPalette(palette);
    }
    if (changed)
      std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.online != b.online ? a.online : a.index < b.index;
      });
    for (std::size_t i = 0; i < entries.size(); ++i)
      entries[i].button->setGeometry(10, 150 + static_cast<int>(i) * kPitch, 45, 40);
    column.setUpdatesEnabled(true);
    column.update();
    handlerNs += clock.nsecsElapsed();
    QCoreApplication::processEvents();
  }
  state.counters["handler_ms"] = static_cast<double>(handlerNs) / 1e6 / std::max(1, pass);
}
BENCHMARK(BM_PeerColumnPass)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) { return RunOffscreenBenchmarks(argc, argv); }
