// The typed-cell list with 100,000 hit-like rows (read flag, picture flag,
// date, source, title, relevance): model reset plus the first paint, a page
// scroll with its paint, sorting by a column, and the list's own memory a row
// beyond the hits themselves (counter "list_bytes_per_row").
#include "OffscreenBenchMain.h"
#include "Controls/list/ListControl.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QTimeZone>
#include <QPainter>
#include <QScrollBar>

#include <malloc.h>
#include <stdlib.h>

#include <memory>
#include <vector>

namespace {

constexpr int kRows = 100000;

struct Hit {
  QString title;
  QString source;
  qint64 stamp; // seconds since the epoch
  int relevance;
  bool read;
  bool picture;
};

std::vector<Hit> MakeHits(int count) {
  static const char* kTitles[] = {"Bundesregierung beschliesst Haushalt fuer das kommende Jahr",
                                  "Zentralbank laesst den Leitzins unveraendert",
                                  "Unwetter im Sueden: Bahnstrecken gesperrt",
                                  "Koalition einigt sich auf Rentenpaket"};
  static const char* kSources[] = {"ZAV", "DPA", "REUTERS", "AFP"};
  std::vector<Hit> hits;
  hits.reserve(count);
  // The multipliers scatter the values without a random generator, so each run gets the same rows.
  // 7919 shares no factor with 100000, which gives every row its own minute in shuffled order: row
  // 1 gets 1700000000 + 7919 * 60 = 1700475140, source index 7 % 4 = 3 and relevance 31. The
  // product i * 7919 is an int, which holds for i up to 271181.
  for (int i = 0; i < count; ++i)
    hits.push_back({QStringLiteral("%1 (%2)").arg(QLatin1String(kTitles[i % 4])).arg(i), QLatin1String(kSources[(i * 7) % 4]),
                    1700000000 + static_cast<qint64>((i * 7919) % kRows) * 60, (i * 31) % 100, (i & 1) != 0,
                    i % 3 == 0});
  return hits;
}

std::shared_ptr<CImageList> Images() {
  auto list = std::make_shared<CImageList>(12, 12);
  QImage strip(8 * 12, 12, QImage::Format_RGB32);
  strip.fill(Qt::white);
  QPainter p(&strip);
  for (int i = 0; i < 8; ++i) p.drawRect(i * 12 + 1, 1, 9, 9);
  p.end();
  list->Add(strip);
  return list;
}

// These keys tie cells and sort keys to a column and start at 1. SortByColumn takes the column's
// position in the list instead, counted from 0, so the date has key 3 but position 2 in the
// fixture.
enum Column : UINT_PTR { kRead = 1, kPicture, kDate, kSource, kTitle, kRelevance };

// The hit list's model over the hits: cells are made only for rows in view.
class HitRows : public CZavListSourceModel {
 public:
  HitRows(const std::vector<Hit>& hits, std::shared_ptr<CImageList> images) : m_hits(hits), m_images(std::move(images)) {}

 protected:
  int SourceRowCount() const override { return static_cast<int>(m_hits.size()); }
  void FillEntry(int row, CZavListEntry& entry) override {
    const Hit& hit = m_hits[row];
    entry.SetCell(kRead, std::make_shared<CZavListEntryItemCheck>(kRead, m_images, kImageCenter | kImageVCenter, hit.read));
    auto picture = std::make_shared<CZavListEntryItemImage>(kPicture, m_images, kImageCenter | kImageVCenter);
    picture->SetState(hit.picture ? 4 : 0);
    entry.SetCell(kPicture, picture);
    // UTC keeps the text independent of the machine's time zone: row 0 with stamp 1700000000 reads
    // 14.11.23 22:13.
    entry.SetCell(kDate, std::make_shared<CZavListEntryItem>(
                             kDate, QDateTime::fromSecsSinceEpoch(hit.stamp, Qt::UTC).toString(QStringLiteral("dd.MM.yy hh:mm"))));
    entry.SetCell(kSource, std::make_shared<CZavListEntryItem>(kSource, hit.source));
    entry.SetCell(kTitle, std::make_shared<CZavListEntryItem>(kTitle, hit.title));
    entry.SetCell(kRelevance, std::make_shared<CZavListEntryItem>(kRelevance, QString::number(hit.relevance)));
  }
  // Hands out the raw field, not the cell's text: as text, 02.01.24 would come before 14.11.23,
  // while the stamps order by time. A key without a case of its own falls to relevance.
  QVariant SourceSortKey(int row, UINT_PTR key) const override {
    const Hit& hit = m_hits[row];
    switch (key) {
      case kRead: return hit.read;
      case kPicture: return hit.picture;
      case kDate: return hit.stamp;
      case kSource: return hit.source;
      case kTitle: return hit.title;
      default: return hit.relevance;
    }
  }

 private:
  // Only a reference, so the vector must outlive the model.
  const std::vector<Hit>& m_hits;
  std::shared_ptr<CImageList> m_images;
};

// The member order matters: model binds to hits, so hits must be built first, and since members
// are destroyed in reverse, list goes while the model it was given still exists.
struct Fixture {
  Fixture() : hits(MakeHits(kRows)), model(hits, Images()), list(nullptr), canvas(900, 600, QImage::Format_RGB32) {
    list.resize(900, 620);
    list.AddColumn(std::make_unique<CZavListColumn>(QStringLiteral("%i4"), kRead, 24, 24, 1, false));
    list.AddColumn(std::make_unique<CZavListColumn>(QStringLiteral("%i0"), kPicture, 24, 24, 1, false));
    list.AddColumn(std::make_unique<CZavListColumn>(QStringLiteral("Datum"), kDate, 110, 60, 1, false));
    list.AddColumn(std::make_unique<CZavListColumn>(QStringLiteral("Quelle"), kSource, 80, 40, 1, false));
    list.AddColumn(std::make_unique<CZavListColumn>(QStringLiteral("Titel"), kTitle, 400, 100, 1, true));
    list.AddColumn(std::make_unique<CZavListColumn>(QStringLiteral("%rRelevanz"), kRelevance, 70, 40, 1, false));
    list.SetListModel(&model);
  }
  // Draws the viewport straight into canvas within the call, so a paint is finished when this
  // returns, without a shown window or a turn of the event loop.
  void Paint() { list.viewport()->render(&canvas); }

  std::vector<Hit> hits;
  HitRows model;
  CZavListControl list;
  QImage canvas;
};

// Built on the first call and shared by the benchmarks that call it, so the hits are made once and
// outside the timed loops; the list's state passes from one benchmark to the next.
Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

void BM_ResetAndFirstPaint(benchmark::State& state) {
  Fixture& f = TheFixture();
  for (auto _ : state) {
    f.model.Reset();
    f.Paint();
  }
  state.counters["rows"] = f.list.GetRowCount();
}
BENCHMARK(BM_ResetAndFirstPaint)->Unit(benchmark::kMillisecond);

void BM_PageScroll(benchmark::State& state) {
  Fixture& f = TheFixture();
  f.model.Reset();
  f.Paint();
  for (auto _ : state) {
    // At the end a page step would move nothing, so the list goes back to the top. The jump and
    // its paint run with the clock stopped, and the next timed step starts from a painted first
    // page.
    if (f.list.GetTopIndex() >= f.list.GetLargestTop()) {
      state.PauseTiming();
      f.list.SetTopIndex(0);
      f.Paint();
      state.ResumeTiming();
    }
    f.list.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    f.Paint();
  }
}
BENCHMARK(BM_PageScroll)->Unit(benchmark::kMicrosecond);

// Painting a page whose rows are made already (what a scroll adds is making rows).
void BM_RepaintPage(benchmark::State& state) {
  Fixture& f = TheFixture();
  f.model.Reset();
  f.Paint();
  for (auto _ : state) f.Paint();
}
BENCHMARK(BM_RepaintPage)->Unit(benchmark::kMicrosecond);

void BM_SortByColumn(benchmark::State& state) {
  Fixture& f = TheFixture();
  const int column = static_cast<int>(state.range(0));
  f.model.Reset();
  f.Paint();
  bool ascending = true;
  for (auto _ : state) {
    // The direction flips each round, so no round asks for the order the round before left in
    // place.
    f.list.SortByColumn(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    f.Paint();
    ascending = !ascending;
  }
}
// Date (numbers) and title (texts by collation).
BENCHMARK(BM_SortByColumn)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

// The list's memory a row beyond the hits: model, view and the rows made for
// the screen, after a reset, a paint, a sort and a walk over many pages.
void BM_BytesPerRow(benchmark::State& state) {
  for (auto _ : state) {
    // The hits are made before the first reading, so their bytes are in both readings and cancel
    // out.
    std::vector<Hit> hits = MakeHits(kRows);
    malloc_trim(0);
    const std::size_t before = mallinfo2().uordblks;
    {
      // The inner block keeps model and list alive until the second reading; list is declared
      // after model so that it is destroyed first.
      HitRows model(hits, Images());
      CZavListControl list;
      list.resize(900, 620);
      list.AddColumn(std::make_unique<CZavListColumn>(QStringLiteral("Titel"), kTitle, 400, 100, 1, true));
      list.AddColumn(std::make_unique<CZavListColumn>(QStringLiteral("Datum"), kDate, 110, 60, 1, false));
      list.SetListModel(&model);
      model.Reset();
      QImage canvas(900, 600, QImage::Format_RGB32);
      list.viewport()->render(&canvas);
      list.SortByColumn(1, Qt::AscendingOrder);
      for (int i = 0; i < 200; ++i) {
        list.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
        list.viewport()->render(&canvas);
      }
      const std::size_t after = mallinfo2().uordblks;
      // Fixed costs are spread over the rows too: 2,400,000 more bytes in use would show as 24 a
      // row.
      state.counters["list_bytes_per_row"] = static_cast<double>(after - before) / kRows;
      state.counters["rows_made"] = static_cast<double>(model.MadeRowCount());
    }
  }
}
// One pass is enough, since the results are the counters; a further pass would overwrite them, not
// add to them.
BENCHMARK(BM_BytesPerRow)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunOffscreenBenchmarks(argc, argv); }
