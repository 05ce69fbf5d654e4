#pragma once
// The main of a benchmark that makes widgets: an application on the offscreen
// platform, by default with the font the layouts are measured in, then the
// benchmarks, then what the benchmark must let go while the application still
// exists (a shared connection, say).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFont>

#include <cstdlib>
#include <functional>

struct OffscreenBenchOptions {
  bool layoutFont = true; // false: the platform's own font
  std::function<void()> afterRun;
};

inline int RunOffscreenBenchmarks(int argc, char** argv, const OffscreenBenchOptions& options = {}) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  if (options.layoutFont) QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (options.afterRun) options.afterRun();
  return 0;
}
