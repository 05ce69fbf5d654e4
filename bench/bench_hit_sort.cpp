// Sorting a 100,000-hit list by a column, keys included: the hit objects
// are the middleware's, filled from records like the server's with varied
// titles and dates, and the order reads each hit's key once through its
// interface, then sorts the keys. Reported per sort of the whole list.
#include "HitList/Shared/SortKeys.h"
#include "HitList/Shared/TrefferSortOrder.h"
#include "OffscreenBenchMain.h"
#include "platform/SettingsCheckScope.h"
#include "support/TrefferTestOwner.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

constexpr int kHits = 100000;

const char16_t* const kWords[] = {u"Berlin", u"Regierung", u"Klimaziele", u"Börse", u"Äpfel", u"Wahl", u"Sturm",
                                  u"Fußball", u"Zoll", u"Hafen", u"Bahn", u"Streik", u"Ölpreis", u"Gipfel"};

TrefferRecord Record(int i, std::mt19937& random) {
  TrefferRecord r;
  std::uniform_int_distribution<int> word(0, static_cast<int>(std::size(kWords)) - 1), day(1, 28), minute(0, 59),
      hour(0, 23);
  CString title = kWords[word(random)];
  for (int w = 0; w < 5; ++w) title += CString(u" ") + kWords[word(random)];
  r.title = title + CString::Formatted(u" %d", i);
  r.kind = u'A';
  const CString date = CString::Formatted(u"202601%02d%02d%02d00", day(random), hour(random), minute(random));
  r.fields = {u"QUELLE=DPA", u"RESSORT=POL", u"MELDUNGSKEY=" + CString::Formatted(u"%d", i), u"DATUM=" + date,
              u"PRIO=5", u"TYP=T"};
  return r;
}

struct Hits {
  CTrefferTestHost host;
  CTrefferTestOwner list;
  std::vector<CComPtr<CComObject<CTreffer>>> hits;
  Hits() {
    host.persistent = false;
    list.host = &host;
    std::mt19937 random(57);
    const TrefferFillSettings settings{};
    const zav::SettingsCheckScope scope;
    hits.reserve(kHits);
    for (int i = 0; i < kHits; ++i) {
      CComPtr<CComObject<CTreffer>> hit;
      zav::com::MakeObject(hit);
      hit->Init(i, &list, false, CString());
      hit->Fill(Record(i, random), settings);
      hits.push_back(std::move(hit));
    }
  }
};

Hits& SharedHits() {
  static Hits hits; // made once for every benchmark of the run
  return hits;
}

void SortBy(benchmark::State& state, int criterion) {
  Hits& hits = SharedHits();
  CTrefferSortOrder order;
  order.SetHitSource([] { return kHits; }, [&](int i) { return CComPtr<IZavTreffer>(hits.hits[static_cast<std::size_t>(i)].get()); });
  int direction = 1;
  for (auto _ : state) {
    const zav::SettingsCheckScope scope;
    direction = 3 - direction; // a real change each time, as the header's clicks give
    order.SetSort(criterion, direction);
    benchmark::DoNotOptimize(order.Order().data());
  }
  state.SetItemsProcessed(state.iterations() * kHits);
}

void BM_SortByDate(benchmark::State& state) { SortBy(state, kSortDate); }
void BM_SortByTitle(benchmark::State& state) { SortBy(state, kSortTitle); }

BENCHMARK(BM_SortByDate)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_SortByTitle)->Unit(benchmark::kMillisecond)->Iterations(6);

} // namespace

int main(int argc, char** argv) { return RunOffscreenBenchmarks(argc, argv); }
