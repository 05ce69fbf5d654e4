// Dragging a handle of the time band across its track: one mouse move of
// the held handle, from the event to the band and its edits painted again
// (the posted paints included), back and forth over the whole track. The
// aim is a frame: under 8 ms per move.
#include "OffscreenBenchMain.h"
#include "../tests/Zav/SearchControls/FixedClock.h"
#include "SearchControls/DragButton.h"
#include "SearchControls/ZavZeitbandCtrlDlg.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

// Delivers the event synchronously, so the handler has finished on return and the event can live
// on the stack. The global position is derived from the local one, so both name the same point for
// handlers that read either.
void Send(QWidget* target, QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons buttons) {
  QMouseEvent event(type, QPointF(local), QPointF(target->mapToGlobal(local)), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

void DragHandle(benchmark::State& state, bool fromHandle) {
  auto clock = std::make_shared<searchcontrolstest::Clock>();
  const SuchzeitSource source = searchcontrolstest::FixedSource(clock);
  QWidget owner;
  owner.resize(1000, 80);
  auto* band = new CZavZeitbandCtrlDlg(&owner, source);
  std::vector<std::pair<CComPtr<IZavSuchzeit>, bool>> presets;
  for (const char16_t* k : {u"BEGIN", u"LE5J", u"LE90T", u"LE30T", u"LE7TA", u"GESTV", u"HEUTE"})
    presets.emplace_back(searchcontrolstest::At(source, k), true);
  for (const char16_t* k : {u"GESTB", u"JETZT", u"ZULET"}) presets.emplace_back(searchcontrolstest::At(source, k), false);
  band->SetTimePresets(presets);
  band->SetBeginn(QStringLiteral("2000"));
  band->SetZeit(searchcontrolstest::At(source, u"BEGIN"), searchcontrolstest::At(source, u"JETZT"));
  band->setGeometry(0, 0, 1000, band->sizeHint().height());
  owner.show();
  // Lets the pending show and layout events run before the track and the handle's position are
  // read below.
  QApplication::processEvents();

  CXTDragButton* handle = fromHandle ? band->FromHandle() : band->ToHandle();
  const QRect track = band->Layout().track;
  const int y = track.center().y();
  // The geometry is in the parent's coordinates, so the centre is mapped from the band into the
  // handle's own.
  Send(handle, QEvent::MouseButtonPress, handle->mapFrom(band, handle->geometry().center()), Qt::LeftButton,
       Qt::LeftButton);
  std::vector<double> moves;
  int x = track.left(), step = 3;
  for (auto _ : state) {
    x += step;
    // Turns round at either end. With left 10 and width 100, x runs 13, 16 up to 112, then back to
    // 10 and up again, so it passes the right end by at most 2 pixels.
    if (x >= track.left() + track.width() || x <= track.left()) step = -step;
    // Each move is timed by hand because the median and the percentile need single samples, while
    // the benchmark's own timer yields only an average.
    const auto start = std::chrono::steady_clock::now();
    // Mapped anew for each move, since the handle's own coordinates shift as it follows the mouse.
    // A move changes no button, hence NoButton with the left one still held.
    Send(handle, QEvent::MouseMove, handle->mapFrom(band, QPoint(x, y)), Qt::NoButton, Qt::LeftButton);
    QApplication::processEvents(); // the posted paints of the edits and labels
    moves.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  Send(handle, QEvent::MouseButtonRelease, handle->mapFrom(band, QPoint(x, y)), Qt::LeftButton, Qt::NoButton);
  std::sort(moves.begin(), moves.end());
  if (!moves.empty()) {
    // With 600 samples this reads index 300, and the next line index 570.
    state.counters["median_ms"] = moves[moves.size() / 2];
    state.counters["p95_ms"] = moves[std::min(moves.size() - 1, moves.size() * 95 / 100)];
    state.counters["max_ms"] = moves.back();
  }
}

void BM_DragFromHandle(benchmark::State& state) { DragHandle(state, true); }
void BM_DragToHandle(benchmark::State& state) { DragHandle(state, false); }
BENCHMARK(BM_DragFromHandle)->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(BM_DragToHandle)->Unit(benchmark::kMillisecond)->Iterations(600);

} // namespace

int main(int argc, char** argv) { return RunOffscreenBenchmarks(argc, argv); }
