#pragma once
// The main of a benchmark that makes widgets: an application on the offscreen
// platform with the font the layouts are measured in, then the benchmarks.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFont>

#include <cstdlib>

inline int RunOffscreenBenchmarks(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
