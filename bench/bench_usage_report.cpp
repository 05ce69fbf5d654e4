// Go in the usage and cost report for a year of 20 users against zavserver in
// process: the window's whole Go (the query on its worker, the answer posted
// back, the record formatted and the six report fields filled), against the
// query's own round trip in the same run (the users put on the query object,
// the call, the rows read into plain values). The window's share is the
// difference. While the window's query runs, a probe posts an event to the
// window thread every two milliseconds and keeps the longest it waited; the
// window thread's processor time of a Go is what the formatting, the filling
// and the answer's handling cost there.
#include "DemoConnection.h"
#include "OffscreenBenchMain.h"

#include "FrameManager/AppServices.h"
#include "SearchControls/SuchzeitValues.h"
#include "SearchControls/ZavZeitbandCtrlDlg.h"
#include "Usage/UsageQueries.h"
#include "Usage/UsageQueryWnd.h"
#include "middleware/interfaces/IZavConnection.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPushButton>
#include <QTimer>

#include <time.h>

#include <algorithm>
#include <memory>

namespace {

constexpr int kUsers = 20, kSearchesPerDay = 12, kSources = 30;

// An event posted to the window thread; its handler posts the next one.
class CLatencyProbe : public QObject {
 public:
  static constexpr QEvent::Type kProbe = static_cast<QEvent::Type>(QEvent::User + 517);
  void Start() {
    m_running = true;
    m_worst = 0;
    Post();
  }
  void Stop() { m_running = false; }
  qint64 WorstNanoseconds() const { return m_worst; }

 protected:
  bool event(QEvent* e) override {
    if (e->type() != kProbe) return QObject::event(e);
    m_worst = std::max(m_worst, m_posted.nsecsElapsed());
    if (m_running) QTimer::singleShot(2, this, [this] { Post(); });
    return true;
  }

 private:
  void Post() {
    if (!m_running) return;
    m_posted.start();
    QCoreApplication::postEvent(this, new QEvent(kProbe));
  }
  QElapsedTimer m_posted;
  qint64 m_worst = 0;
  bool m_running = false;
};

// The calling thread's processor time.
double ThreadCpuMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Fixture {
  Fixture() : demo(200) {
    SetAppServices(&services);
    for (const std::string& name : demo.AddUsageYear(kUsers, kSearchesPerDay, kSources))
      users.names.push_back(QString::fromStdString(name));
    users.text = QStringLiteral("alle");
    if (IZavConnection* c = demo.Connection()) c->CreateRechercheVDBD(&query);
    times.create = &zavbench::CDemoConnection::NewSuchzeit;
    times.now = DefaultSuchzeitSource().now;
  }
  ~Fixture() {
    query.Release();
    SetAppServices(nullptr);
  }
  std::unique_ptr<CUsageQueryWnd> Open() {
    UsageWindowContext context;
    context.query = query;
    context.ownUser = QStringLiteral("demo");
    context.times = times;
    auto w = std::make_unique<CUsageQueryWnd>(std::move(context));
    w->resize(900, 700);
    w->show();
    w->SelectAllCheck()->click();
    // From the first day of last year: the whole year of usage.
    w->TimeBand()->SetVonzeit(NewRelativeSuchzeit(u"VJABE", times));
    w->TimeBand()->SetBiszeit(NewRelativeSuchzeit(u"JETZT", times));
    QCoreApplication::processEvents();
    return w;
  }

  CDefaultAppServices services;
  zavbench::CDemoConnection demo;
  CComPtr<IZavRechercheVDBD> query;
  usage::QueryUsers users;
  SuchzeitSource times;
};

// Made at the first benchmark, gone before the application.
std::unique_ptr<Fixture> g_fixture;
Fixture& Shared() {
  if (!g_fixture) g_fixture = std::make_unique<Fixture>();
  return *g_fixture;
}

// The peer: the query alone, as the window's worker runs it.
void BM_UsageQueryRoundTrip(benchmark::State& state) {
  Fixture& f = Shared();
  if (!f.query) return state.SkipWithError("no usage query");
  std::size_t days = 0;
  for (auto _ : state) {
    const usage::UsageAnswer answer = usage::RunUsageQueries(f.query, {f.users}, {QString(), true});
    if (answer.outcomes.empty() || !answer.outcomes[0].result) return state.SkipWithError("no result");
    days = answer.outcomes[0].result->days.size();
  }
  state.counters["days"] = static_cast<double>(days);
}

// The formatting alone: the record of the answer's rows, as the window builds it.
void BM_UsageRecordFormat(benchmark::State& state) {
  Fixture& f = Shared();
  if (!f.query) return state.SkipWithError("no usage query");
  const usage::UsageAnswer answer = usage::RunUsageQueries(f.query, {f.users}, {QString(), true});
  if (answer.outcomes.empty() || !answer.outcomes[0].result) return state.SkipWithError("no result");
  for (auto _ : state) benchmark::DoNotOptimize(usage::BuildRecord(*answer.outcomes[0].result, f.users.text, true));
}

// The window's Go until the fields show the record; the probe runs meanwhile.
void BM_UsageWindowGo(benchmark::State& state) {
  Fixture& f = Shared();
  if (!f.query) return state.SkipWithError("no usage query");
  std::unique_ptr<CUsageQueryWnd> w = f.Open();
  CLatencyProbe probe;
  qint64 worst = 0;
  double uiCpu = 0;
  for (auto _ : state) {
    const double before = ThreadCpuMilliseconds();
    probe.Start();
    w->GoButton()->click();
    // Blocks until something arrives (the answer, or the probe every two milliseconds).
    while (w->Running()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    probe.Stop();
    uiCpu += ThreadCpuMilliseconds() - before;
    QCoreApplication::processEvents(); // the probe's last event
    worst = std::max(worst, probe.WorstNanoseconds());
    if (w->Records().empty()) return state.SkipWithError("no record");
  }
  state.counters["probe_worst_ms"] = static_cast<double>(worst) / 1e6;
  state.counters["ui_cpu_ms"] = uiCpu / static_cast<double>(state.iterations());
  state.counters["day_chars"] = static_cast<double>(w->Records().front().dayLines.size());
}

BENCHMARK(BM_UsageQueryRoundTrip)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_UsageRecordFormat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UsageWindowGo)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
  OffscreenBenchOptions options;
  options.afterRun = [] { g_fixture.reset(); };
  return RunOffscreenBenchmarks(argc, argv, options);
}
