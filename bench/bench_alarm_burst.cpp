// A burst of 500 alarm hits in one poll through the alarm manager with its
// real popup on the offscreen platform (tray mode with popups): the time
// from the batch's arrival to the summary popup on screen (aim: under
// 500 ms), the longest stall of the event loop meanwhile and in the second
// after it, while the rest drains (a 1 ms timer's largest gap; aim: under
// 50 ms), and the resident memory after each of ten bursts (aim: flat; the
// queue keeps 100).
//
// The same 500 hits fed over a minute of polls while the user scrolls a hit
// list of 10,000 rows a line every 16 ms (BM_AlarmFeedWhileScrolling, the
// argument the alarm-polling interval in seconds). The minute is compressed
// tenfold: a poll of n seconds comes every n × 100 ms, and its batch is
// announced with its real interval, so the choice between single popups and
// a summary is the one the program makes. Counters: the hits the tray and the
// alarm tab count (500 each: every alarm counted once), the popups shown and
// the batches (a batch this size is summarised: at most one popup a batch),
// and the largest gap between answered 1 ms timer events, with the feed
// (gap_feed_ms, aim: under 50 ms) and for the same scroll without it
// (gap_scroll_only_ms).
#include "OffscreenBenchMain.h"

#include "Alarms/AlarmManager.h"
#include "Alarms/AlarmPopup.h"
#include "HitList/Control/HitListSettings.h"
#include "HitList/Shared/ListDialog/ZavTrefferListeDlg.h"
#include "HitList/Control/TLControl.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kBurst = 500;

long ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

class BurstSource : public IAlarmSource {
 public:
  int Count() override { return static_cast<int>(hits.size()); }
  std::optional<AlarmHit> Hit(int index) override {
    if (index < 0 || index >= Count()) return std::nullopt;
    return hits[static_cast<std::size_t>(index)];
  }
  bool LockPoller(bool) override { return true; }
  LONG RechercheId() override { return 1; }
  void SetWantVorschau(int) override {}
  IZavSuche* Suche() override { return nullptr; }
  std::vector<AlarmHit> hits;
};

// The desktop's popup itself; the rest as a desktop with a tray would answer.
class PopupDisplays : public IAlarmDisplays {
 public:
  bool PlaySound(int) override { return true; }
  bool TrayAvailable() override { return true; }
  bool TrayShown() override { return m_tray; }
  void ShowTray(bool shown) override { m_tray = shown; }
  void SetTrayTooltip(const QString&) override {}
  void ShowPopup(const alarms::PopupContent& content) override {
    m_popup.SetContent(content);
    m_popup.ShowPopup();
    if (onPopup) onPopup();
  }
  void ClosePopup() override { m_popup.ClosePopup(); }
  bool PopupShown() override { return m_popup.IsShown(); }
  void HoldPopup(bool hold) override { m_popup.Hold(hold); }
  bool TickerShown() override { return false; }
  void ShowTicker(bool) override {}
  void SetTickerText(const QString&, bool) override {}
  bool AlarmWindowExists() override { return false; }
  void HideAlarmWindow() override {}
  void AddAlarmWindowRow(const QString&) override {}
  void SetAlarmWindowFirst(int) override {}
  void Notify(const QString&, const QString&) override {}
  void Log(const QString&) override {}
  int RunPopupMenu(const PopupMenu&) override { return 0; }
  std::function<void()> onPopup;

 private:
  CAlarmPopup m_popup;
  bool m_tray = false;
};

class TrayPopupsProgram : public IAlarmProgram {
 public:
  int AlarmMode(int) override { return alarms::kModeTrayPopups; }
  std::optional<long> StoredSound(int) override { return std::nullopt; }
  int PreviewKind() override { return 3; }
  void ShowTreffer(int, int, bool) override {}
  void UpdateListTab(int, int count) override { tabCount = count; }
  int tabCount = 0;
  void DeactivateAlarm(const AlarmHit&) override {}
  void DeleteWatchThisAlarm(const AlarmHit&) override {}
  void EditTemplates() override {}
};

void BM_AlarmBurst(benchmark::State& state) {
  PopupDisplays displays;
  TrayPopupsProgram program;
  CAlarmManager manager(displays, program);
  auto owned = std::make_unique<BurstSource>();
  BurstSource* source = owned.get();
  manager.Start(std::move(owned), alarms::kAlarm);
  double worstToPopup = 0, worstStall = 0;
  long firstRss = 0, lastRss = 0;
  int bursts = 0;
  for (auto _ : state) {
    const int first = source->Count();
    for (int i = 0; i < kBurst; ++i) {
      AlarmHit hit;
      hit.key = QStringLiteral("K%1").arg(first + i);
      hit.title = QStringLiteral("Meldung %1 des Alarms").arg(first + i);
      hit.preview = QStringLiteral("Reykjavik (DPA) - Die Meldung %1 im Wortlaut.").arg(first + i);
      hit.filterName = QStringLiteral("Vulkan-Alarm");
      hit.filterTyp = AFTAgentur;
      source->hits.push_back(std::move(hit));
    }
    QEventLoop loop;
    QElapsedTimer clock;
    double toPopup = -1;
    displays.onPopup = [&] {
      if (toPopup < 0) toPopup = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    };
    // The loop's largest gap, watched by a 1 ms timer for the burst and the second after it.
    QElapsedTimer tick;
    double stall = 0;
    QTimer watch;
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, [&] {
      stall = std::max(stall, static_cast<double>(tick.nsecsElapsed()) / 1e6);
      tick.restart();
    });
    tick.start();
    watch.start();
    clock.start();
    QTimer::singleShot(0, [&] { AnnounceBatch(manager, QStringLiteral("Vulkan-Alarm"), kBurst, 60); });
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    loop.exec();
    watch.stop();
    displays.onPopup = nullptr;
    manager.ClearAlarms();
    worstToPopup = std::max(worstToPopup, toPopup);
    worstStall = std::max(worstStall, stall);
    lastRss = ResidentKilobytes();
    if (bursts++ == 0) firstRss = lastRss;
  }
  state.counters["to_summary_ms"] = worstToPopup;
  state.counters["longest_stall_ms"] = worstStall;
  state.counters["rss_first_kb"] = static_cast<double>(firstRss);
  state.counters["rss_last_kb"] = static_cast<double>(lastRss);
}
BENCHMARK(BM_AlarmBurst)->Iterations(10)->Unit(benchmark::kMillisecond);

AlarmHit MakeHit(int number) {
  AlarmHit hit;
  hit.key = QStringLiteral("K%1").arg(number);
  hit.title = QStringLiteral("Meldung %1 des Alarms").arg(number);
  hit.preview = QStringLiteral("Reykjavik (DPA) - Die Meldung %1 im Wortlaut.").arg(number);
  hit.filterName = QStringLiteral("Vulkan-Alarm");
  hit.filterTyp = AFTAgentur;
  return hit;
}

// A hit list of rows as a pane sets it up, scrolled a line every 16 ms (back
// to the top at the bottom) while it lives.
class ScrolledList {
 public:
  ScrolledList() {
    SetHitListSettings(&m_settings);
    m_host.resize(900, 700);
    m_dialog = std::make_unique<CZavTrefferListeDlg>(&m_host);
    m_dialog->resize(900, 700);
    m_host.show();
    m_dialog->SwitchTrefferListenView(2, 1);
    m_dialog->SetTrefferCount(10000);
    QCoreApplication::processEvents();
    m_scroll.setInterval(16);
    QObject::connect(&m_scroll, &QTimer::timeout, [this] {
      QScrollBar* bar = m_dialog->ActiveList()->verticalScrollBar();
      if (bar->value() >= bar->maximum()) bar->setValue(0);
      else bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
      ++steps;
    });
    m_scroll.start();
  }
  ~ScrolledList() {
    m_scroll.stop();
    m_dialog.reset();
    SetHitListSettings(nullptr);
  }
  int steps = 0;

 private:
  CDefaultHitListSettings m_settings;
  QWidget m_host;
  std::unique_ptr<CZavTrefferListeDlg> m_dialog;
  QTimer m_scroll;
};

// Runs the event loop for the time, calling `beat` every `every` ms; the
// largest gap between two answers of a 1 ms timer meanwhile. A beat that
// answers true has done its work: the loop ends then, or at the time's end
// at the latest, so a loaded machine's late timer ticks lengthen the run
// instead of leaving the work unfinished.
double LargestGap(int milliseconds, int every, const std::function<bool()>& beat) {
  QEventLoop loop;
  QElapsedTimer tick;
  double gap = 0;
  QTimer watch;
  watch.setInterval(1);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    gap = std::max(gap, static_cast<double>(tick.nsecsElapsed()) / 1e6);
    tick.restart();
  });
  QTimer beats;
  if (beat) {
    beats.setInterval(every);
    QObject::connect(&beats, &QTimer::timeout, [&] {
      if (beat()) loop.quit();
    });
    beats.start();
  }
  tick.start();
  watch.start();
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
  return gap;
}

void BM_AlarmFeedWhileScrolling(benchmark::State& state) {
  const int interval = static_cast<int>(state.range(0)); // seconds between the server's alarm polls
  const int polls = 60 / interval;
  const int every = interval * 100; // the minute compressed tenfold
  double gapFeed = 0, gapScroll = 0;
  int counted = kBurst, tabCounted = kBurst, popups = 0, steps = 0;
  for (auto _ : state) {
    {
      ScrolledList list;
      gapScroll = std::max(gapScroll, LargestGap(polls * every, 0, nullptr));
    }
    ScrolledList list;
    PopupDisplays displays;
    TrayPopupsProgram program;
    CAlarmManager manager(displays, program);
    auto owned = std::make_unique<BurstSource>();
    BurstSource* source = owned.get();
    manager.Start(std::move(owned), alarms::kAlarm);
    int shown = 0, poll = 0;
    displays.onPopup = [&] { ++shown; };
    // Up to ten times the compressed minute: the run ends once every batch is in.
    gapFeed = std::max(gapFeed, LargestGap(10 * (polls * every + every), every, [&] {
      if (poll >= polls) return true;
      // The batch of this poll: the hits fed since the last one.
      const int upTo = kBurst * ++poll / polls;
      const int first = source->Count();
      for (int i = first; i < upTo; ++i) source->hits.push_back(MakeHit(i));
      AnnounceBatch(manager, QStringLiteral("Vulkan-Alarm"), upTo - first, interval);
      return false;
    }));
    displays.onPopup = nullptr;
    counted = std::min(counted, manager.TrayCount());
    tabCounted = std::min(tabCounted, program.tabCount);
    if (manager.TrayCount() != kBurst || program.tabCount != kBurst)
      state.SkipWithError("an alarm was not counted exactly once");
    if (shown > polls) state.SkipWithError("more popups than batches");
    popups = std::max(popups, shown);
    steps = list.steps;
    manager.ClearAlarms();
  }
  state.counters["alarms_counted_tray"] = counted;
  state.counters["alarms_counted_tab"] = tabCounted;
  state.counters["batches"] = polls;
  state.counters["popups"] = popups;
  state.counters["scroll_steps"] = steps;
  state.counters["gap_feed_ms"] = gapFeed;
  state.counters["gap_scroll_only_ms"] = gapScroll;
  state.counters["gap_feed_to_scroll_only"] = gapScroll > 0 ? gapFeed / gapScroll : 0;
}
BENCHMARK(BM_AlarmFeedWhileScrolling)->Arg(1)->Arg(10)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunOffscreenBenchmarks(argc, argv); }
