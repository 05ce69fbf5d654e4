// A batch file of 100 saved searches run against an in-process zavserver
// (10,000 generated messages) through the real middleware connection: the
// jobs' searches one after another as the run's worker makes them, and the
// whole run in the batch window, which starts one job per 100 ms tick (so
// it can do no more than ten a second). Both report searches a second.
#include "OffscreenBenchMain.h"
#include "Batch/BatchSessions.h"
#include "Batch/BatchWnd.h"
#include "DemoConnection.h"

#include <benchmark/benchmark.h>

#include <QEventLoop>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

namespace {

using namespace zav::batch;

constexpr int kCorpus = 10000;
constexpr int kJobs = 100;
// Every generated message holds one of the two words; the jobs vary the term.
const char* const kTerms[] = {"Meldung", "Message", "Meldung ODER Message", "Nummer", "number"};

std::shared_ptr<CBatchSessions> Sessions(IZavConnection* connection) {
  return std::make_shared<CBatchSessions>(connection, QString(), &zavbench::CDemoConnection::NewSuchzeit);
}

// The job file of kJobs agency searches over the whole stored time.
QString WriteJobs(const QTemporaryDir& dir, CBatchSessions& sessions) {
  const std::vector<BatchSource>* sources = sessions.Sources(kKindAgentur);
  if (!sources || sources->empty()) return {};
  QString text;
  for (int i = 0; i < kJobs; ++i)
    text += QStringLiteral("Job%1\tA\t%2\tN\tBEGIN\tJETZT\t%3\n")
                .arg(i)
                .arg(QLatin1String(kTerms[i % std::size(kTerms)]), sources->front().kuerzel);
  const QString path = dir.filePath(QStringLiteral("jobs.txt"));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return {};
  file.write(text.toLatin1());
  return path;
}

void BM_BatchJobs(benchmark::State& state) {
  zavbench::CDemoConnection demo(kCorpus);
  if (!demo.Connection()) return state.SkipWithError("no sign-in");
  auto sessions = Sessions(demo.Connection());
  QTemporaryDir dir;
  CBatchFile file;
  const QString jobs = WriteJobs(dir, *sessions);
  if (jobs.isEmpty() || !file.Read(jobs, *sessions) || int(file.Jobs().size()) != kJobs)
    return state.SkipWithError("no job file");
  double seconds = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    for (const BatchJob& job : file.Jobs())
      if (sessions->RunJob(job) < 0) return state.SkipWithError("a job failed");
    seconds = timer.nsecsElapsed() / 1e9;
    state.SetIterationTime(seconds);
  }
  state.counters["searches_per_s"] = kJobs / seconds;
}
BENCHMARK(BM_BatchJobs)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_BatchWindowRun(benchmark::State& state) {
  zavbench::CDemoConnection demo(kCorpus);
  if (!demo.Connection()) return state.SkipWithError("no sign-in");
  auto sessions = Sessions(demo.Connection());
  QTemporaryDir dir;
  const QString jobs = WriteJobs(dir, *sessions);
  if (jobs.isEmpty()) return state.SkipWithError("no job file");
  double seconds = 0;
  // The application's search threads, which the window's jobs run on.
  CSemaphore barrier{1, 1};
  CAppThreadHandler threads{&barrier, nullptr};
  for (auto _ : state) {
    CBatchWnd wnd(sessions, nullptr, &threads);
    wnd.JobPath()->setText(jobs);
    wnd.ResultPath()->setText(dir.filePath(QStringLiteral("out.txt")));
    wnd.LoadJobFile();
    QElapsedTimer timer;
    timer.start();
    wnd.Start();
    // The run's own event loop, as the modal window has it; checked every 10 ms.
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
      if (!wnd.Running()) loop.quit();
    });
    check.start(10);
    loop.exec();
    seconds = timer.nsecsElapsed() / 1e9;
    state.SetIterationTime(seconds);
  }
  threads.WaitForAll();
  state.counters["searches_per_s"] = kJobs / seconds;
}
BENCHMARK(BM_BatchWindowRun)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunOffscreenBenchmarks(argc, argv); }
