// Generating a demo store as `zavserver --generate N` does: the time, the bytes
// the process wrote (to the disk, and through write calls) and the size of the
// store. Set ZAV_BENCH_STORE_DIR to a folder on the disk being measured (the
// default is the temporary folder); the store there is written anew each run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "server/store/CorpusGenerator.h"
#include "server/store/NewsStore.h"

using namespace zav::server;

namespace {

// A counter of /proc/self/io ("write_bytes", "wchar").
std::int64_t IoCounter(const std::string& name) {
  std::ifstream io("/proc/self/io");
  std::string key;
  std::int64_t value = 0;
  while (io >> key >> value)
    if (key == name + ":") return value;
  return 0;
}

void BM_GenerateStore(benchmark::State& state) {
  const char* dir = std::getenv("ZAV_BENCH_STORE_DIR");
  const std::string path =
      ((dir ? std::filesystem::path(dir) : std::filesystem::temp_directory_path()) / "generated.db").string();
  for (auto _ : state) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(path + suffix);
    const std::int64_t written = IoCounter("write_bytes");
    const std::int64_t wchar = IoCounter("wchar");
    {
      CNewsStore store(path);
      CorpusOptions corpus;
      corpus.count = state.range(0);
      store.Load([&](const CNewsStore::DocumentSink& sink) { GenerateCorpus(corpus, 10000, sink); });
    }
    state.counters["written_MB"] = static_cast<double>(IoCounter("write_bytes") - written) / 1e6;
    state.counters["wchar_MB"] = static_cast<double>(IoCounter("wchar") - wchar) / 1e6;
    std::uintmax_t size = 0;
    for (const char* suffix : {"", "-wal"})
      if (std::filesystem::exists(path + suffix)) size += std::filesystem::file_size(path + suffix);
    state.counters["store_MB"] = static_cast<double>(size) / 1e6;
  }
}
BENCHMARK(BM_GenerateStore)->Arg(100000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
