// The Protocol Buffers peer of the codec benchmarks: the same hit list, encoded
// (size and serialisation into a buffer) and decoded into an arena. Linked into
// bench_wire_codec, so that one run prints both sides.
#include <benchmark/benchmark.h>
#include <google/protobuf/arena.h>

#include <string>
#include <vector>

#include "HitListFixture.h"
#include "hit_list.pb.h"

using namespace zav::wire;
using namespace zav::bench;

namespace {

std::string Utf16Bytes(const char16_t* text) {
  return std::string(reinterpret_cast<const char*>(text), 2 * std::char_traits<char16_t>::length(text));
}

// The same records as our wire list, text for text.
void CopyHits(const _CTrefferListe* hit, google::protobuf::RepeatedPtrField<zavbench::Hit>* out) {
  for (; hit; hit = hit->pNext) {
    zavbench::Hit* h = out->Add();
    if (hit->Title) h->set_title(Utf16Bytes(hit->Title));
    if (hit->Preview2) h->set_preview2(Utf16Bytes(hit->Preview2));
    if (hit->Preview3) h->set_preview3(Utf16Bytes(hit->Preview3));
    for (const _CTextList* a = hit->Attributes; a; a = a->pNext) h->add_attributes(Utf16Bytes(a->Text));
    h->set_hit_type(hit->HitType);
    h->set_relevance(hit->Relevance);
    h->set_read(hit->Read != 0);
    for (const _CTextList* m = hit->MutationNames; m; m = m->pNext) h->add_mutation_names(Utf16Bytes(m->Text));
    CopyHits(hit->pChild, h->mutable_children());
  }
}

zavbench::HitList MakeList(std::int64_t count) {
  BenchStream values;
  zavbench::HitList list;
  CopyHits(MakeHits(values.pool, count), list.mutable_hits());
  return list;
}

void BM_Protobuf_Encode(benchmark::State& state) {
  const zavbench::HitList list = MakeList(state.range(0));
  std::vector<char> buffer(list.ByteSizeLong());
  for (auto _ : state) {
    // Measures, then writes: the same two passes as our encoder.
    if (!list.SerializeToArray(buffer.data(), static_cast<int>(buffer.size()))) state.SkipWithError("encode failed");
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(buffer.size()));
}

void BM_Protobuf_ArenaDecode(benchmark::State& state) {
  std::string encoded;
  MakeList(state.range(0)).SerializeToString(&encoded);
  std::uint64_t arenaBytes = 0;
  for (auto _ : state) {
    google::protobuf::Arena arena;
    auto* list = google::protobuf::Arena::CreateMessage<zavbench::HitList>(&arena);
    if (!list->ParseFromArray(encoded.data(), static_cast<int>(encoded.size()))) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(list);
    arenaBytes = arena.SpaceAllocated();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(encoded.size()));
  state.counters["heap/msg"] = double(arenaBytes) / double(encoded.size());
}

}  // namespace

BENCHMARK(BM_Protobuf_Encode)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Protobuf_ArenaDecode)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
