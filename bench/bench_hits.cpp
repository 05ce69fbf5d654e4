// Hits as a result list makes them: 100,000 hit objects filled from records
// like the server's (copied out of the decoded reply first, or already
// copied), then read for their title line and the other display texts of a
// hit-list row. Reports the time per hit and the memory a filled hit takes
// (heap in use per hit, measured around the fill).
#include "support/TrefferTestOwner.h"

#include "platform/SettingsCheckScope.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <vector>

namespace {

constexpr int kHits = 100000;
constexpr int kBlock = 35; // hits a block, as a list loads them

// A record as the server sends one of an agency search (a dozen fields).
TrefferRecord Record(int i) {
  TrefferRecord r;
  const CString n = CString::Formatted(u"%d", i);
  r.title = u"Berlin: Die Bundesregierung kündigt an neue Klimaziele " + n;
  r.preview = u"Berlin (DPA) - Die Bundesregierung kündigt an neue Klimaziele.";
  r.kind = u'A';
  r.affinity = static_cast<USHORT>(i % 1000);
  r.mutationNames = {u"Aktuell"};
  r.fields = {u"QUELLE=DPA",
              u"RESSORT=POL",
              u"MELDUNGSKEY=" + n,
              u"UNIKEY=DPA-" + n,
              u"DATUM=20260105120000",
              u"TSTAMP=1767614400",
              u"PRIO=5",
              u"TYP=T",
              u"HEADER=05.01.2026 12:00\tDPA\tPOL",
              u"SPRACHE=de",
              u"ORT=Berlin",
              u"RESSORTNAME=Politik",
              u"WORDCOUNT=57",
              u"ORIGINALBILDID=" + n + u":1"};
  return r;
}

CComPtr<CComObject<CTreffer>> NewHit(CTrefferTestOwner& list, int i) {
  CComPtr<CComObject<CTreffer>> hit;
  zav::com::MakeObject(hit);
  hit->Init(i, &list, false, CString()); // the hits go before the list
  return hit;
}

void ReadTitle(IZavTreffer* hit) {
  BSTR title = nullptr;
  hit->get_m_Titel(&title);
  benchmark::DoNotOptimize(title);
  SysFreeString(title);
}

// Fill from records already copied out of the reply, plus the title line.
// The records come a block at a time, as a list fills each block right after
// its reply was decoded (the reply is warm in the cache, the hits are new).
void BM_FillAndTitle(benchmark::State& state) {
  CTrefferTestHost host;
  host.persistent = false;
  CTrefferTestOwner list;
  list.host = &host;
  const TrefferFillSettings settings{};
  std::size_t heapPerHit = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<CComPtr<CComObject<CTreffer>>> hits;
    hits.reserve(kHits);
    const std::size_t heapBefore = mallinfo2().uordblks;
    state.ResumeTiming();
    const zav::SettingsCheckScope scope; // one list call: settings checked once
    for (int first = 0; first < kHits; first += kBlock) {
      state.PauseTiming();
      std::vector<TrefferRecord> block;
      for (int i = first; i < first + kBlock && i < kHits; ++i) block.push_back(Record(i));
      state.ResumeTiming();
      for (std::size_t k = 0; k < block.size(); ++k) {
        CComPtr<CComObject<CTreffer>> hit = NewHit(list, first + static_cast<int>(k));
        hit->Fill(std::move(block[k]), settings);
        ReadTitle(hit);
        hits.push_back(std::move(hit));
      }
    }
    state.PauseTiming();
    heapPerHit = (mallinfo2().uordblks - heapBefore) / kHits;
    hits.clear();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kHits);
  state.counters["heap_bytes_per_hit"] = static_cast<double>(heapPerHit);
  state.counters["object_bytes"] = static_cast<double>(sizeof(CComObject<CTreffer>));
  // The record's texts as UTF-16, what the reply carries of a hit.
  const TrefferRecord sample = Record(kHits / 2);
  std::size_t chars = sample.title.GetLength() + sample.preview.GetLength();
  for (std::size_t i = 0; i < sample.fields.size(); ++i) chars += sample.fields[i].size() + 1;
  state.counters["record_text_bytes"] = static_cast<double>(chars * sizeof(char16_t));
}

// The same from the decoded reply's nodes, the copy out of the reply
// included: one block's nodes stand for every reply.
void BM_FillFromWireAndTitle(benchmark::State& state) {
  CTrefferTestOwner list;
  const TrefferFillSettings settings{};
  std::vector<TrefferRecord> source;
  for (int i = 0; i < kBlock; ++i) source.push_back(Record(i));
  std::vector<std::vector<CString>> texts(kBlock); // the reply's texts, NUL-terminated
  std::vector<std::vector<zav::wire::_CTextList>> items(kBlock);
  std::vector<zav::wire::_CTextList> names(kBlock);
  std::vector<zav::wire::_CTrefferListe> nodes(kBlock);
  for (std::size_t i = 0; i < static_cast<std::size_t>(kBlock); ++i) {
    const TrefferRecord& r = source[i];
    texts[i] = r.fields.ToVector();
    auto& fields = items[i];
    fields.resize(texts[i].size());
    for (std::size_t f = 0; f < texts[i].size(); ++f) {
      fields[f].Text = const_cast<char16_t*>(texts[i][f].c_str());
      fields[f].pNext = f + 1 < texts[i].size() ? &fields[f + 1] : nullptr;
    }
    names[i].Text = const_cast<char16_t*>(r.mutationNames[0].c_str());
    auto& node = nodes[i];
    node.Title = const_cast<char16_t*>(r.title.c_str());
    node.Preview2 = const_cast<char16_t*>(r.preview.c_str());
    node.Attributes = fields.data();
    node.HitType = 'A';
    node.Relevance = r.affinity;
    node.MutationNames = &names[i];
  }
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<CComPtr<CComObject<CTreffer>>> hits;
    hits.reserve(kHits);
    state.ResumeTiming();
    const zav::SettingsCheckScope scope;
    for (int i = 0; i < kHits; ++i) {
      CComPtr<CComObject<CTreffer>> hit = NewHit(list, i);
      hit->Fill(TrefferRecordFromWire(nodes[static_cast<std::size_t>(i % kBlock)]), settings);
      ReadTitle(hit);
      hits.push_back(std::move(hit));
    }
    state.PauseTiming();
    hits.clear();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kHits);
}

// A hit-list row's texts of filled hits: title, preview, column header,
// marks, source code, time and read mark.
void BM_DisplayTexts(benchmark::State& state) {
  CTrefferTestHost host;
  CTrefferTestOwner list;
  list.host = &host;
  list.sort = Relevance;
  list.vorschau = Vorschau;
  std::vector<CComPtr<CComObject<CTreffer>>> hits;
  for (int i = 0; i < kHits; ++i) {
    hits.push_back(NewHit(list, i));
    hits.back()->Fill(Record(i), TrefferFillSettings{});
  }
  for (auto _ : state) {
    for (const auto& hit : hits) {
      ReadTitle(hit);
      for (auto get : {&IZavTreffer::get_m_Vorschau, &IZavTreffer::get_m_Spaltenheader,
                       &IZavTreffer::get_m_QuellenKuerzel}) {
        BSTR text = nullptr;
        (hit->*get)(&text);
        SysFreeString(text);
      }
      char mark = 0;
      hit->get_m_PrioChar(&mark);
      hit->get_m_KettenartChar(&mark);
      LONG read = 0;
      hit->get_m_Gelesen(&read);
      CComPtr<IZavSuchzeit> time;
      hit->get_m_Time(&time);
      benchmark::DoNotOptimize(time);
    }
  }
  state.SetItemsProcessed(state.iterations() * kHits);
}

} // namespace

BENCHMARK(BM_FillAndTitle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillFromWireAndTitle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DisplayTexts)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
