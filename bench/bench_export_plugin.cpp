// The export plug-in and the message-key scan beside plain peers in the same
// process. The export: the sample plug-in asks for the texts of 1,000 hits as
// files, its requests answered on the bridge's worker and the result taken on
// the window's thread; the peer fetches each hit's text the same way and
// writes it to a new file of its own. The scan: 10,000 variants of the
// station's searches into the sorted lines of the key file; the peer reads
// the same fields and joins them into lines.
#include "Export/ExportPluginBridge.h"
#include "Export/MeldungskeyLines.h"
#include "Export/MeldungskeyScan.h"
#include "OffscreenBenchMain.h"
#include "Zav/Export/FakePluginHit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kHits = 1000;

// A message's text of some two kilobytes.
QString MessageText(int n) {
  QString text = u"Meldung "_qs + QString::number(n) + u": "_qs;
  while (text.size() < 2000) text += u"Der Bundestag untersucht Entlastungen für Familien. "_qs;
  return text;
}

struct ExportFixture {
  ExportFixture() {
    program = folder.path() + u"/program"_qs;
    out = folder.path() + u"/out"_qs;
    QDir().mkpath(program);
    QDir().mkpath(out);
    const QString path = program + u"/zavexport-plugin.so"_qs;
    QFile::copy(QString::fromUtf8(ZAV_SAMPLE_EXPORT_PLUGIN), path);
    ::chmod(QFile::encodeName(path).constData(), 0755);
    ::setenv("ZAV_SAMPLE_PLUGIN_SCENARIO", "files", 1);
    ::setenv("ZAV_SAMPLE_PLUGIN_FOLDER", out.toUtf8().constData(), 1);
    ::setenv("ZAV_SAMPLE_PLUGIN_NO_PROGRESS", "1", 1);
    ::unsetenv("ZAV_SAMPLE_PLUGIN_LOG");
    for (int i = 0; i < kHits; ++i) {
      auto hit = CFakePluginHit::Make(u"K"_qs + QString::number(i));
      hit->text = MessageText(i);
      hits.emplace_back(hit);
    }
    QString reason;
    auto plugin = CExportPlugin::Load(path, program, reason);
    if (!plugin) {
      std::fprintf(stderr, "plug-in not loaded: %s\n", reason.toUtf8().constData());
      std::abort();
    }
    CExportPluginBridge::Host host;
    host.runWorker = [this](std::function<void()> work) {
      std::lock_guard lock(threadsMutex);
      threads.emplace_back(std::move(work));
      return true;
    };
    bridge = std::make_unique<CExportPluginBridge>(std::move(plugin), std::move(host));
  }
  ~ExportFixture() {
    bridge.reset();
    for (std::thread& thread : threads) thread.join();
  }
  void ClearOut() {
    QDir dir(out);
    for (const QString& name : dir.entryList(QDir::Files)) dir.remove(name);
  }

  QTemporaryDir folder;
  QString program, out;
  std::vector<CComPtr<IZavTreffer>> hits;
  std::mutex threadsMutex;
  std::vector<std::thread> threads;
  std::unique_ptr<CExportPluginBridge> bridge;
};

ExportFixture& Export() {
  static ExportFixture fixture;
  return fixture;
}

void BM_PluginExportOfThousandTextsAsFiles(benchmark::State& state) {
  ExportFixture& f = Export();
  for (auto _ : state) {
    f.bridge->Execute(33602, f.hits); // "Redaktion?Sport"
    while (f.bridge->Running()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    state.PauseTiming();
    if (f.bridge->LastOutcome() != CExportPluginBridge::Outcome::Done || QDir(f.out).count() != kHits + 2u)
      state.SkipWithError("the export did not write every text");
    f.ClearOut();
    state.ResumeTiming();
  }
}

// The same texts fetched from the hits and written straight to new files.
void BM_PeerWritesTheSameTextsToFiles(benchmark::State& state) {
  ExportFixture& f = Export();
  for (auto _ : state) {
    for (int i = 0; i < kHits; ++i) {
      CComBSTR text;
      f.hits[static_cast<std::size_t>(i)]->GetTextInFormat(VollFormat, 1, &text);
      const QByteArray bytes = QString::fromStdU16String(std::u16string(text.view())).toUtf8();
      const QByteArray path = QFile::encodeName(f.out + u"/K"_qs + QString::number(i) + u".txt"_qs);
      const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (fd < 0 || ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())) != bytes.size())
        state.SkipWithError("a file was not written");
      if (fd >= 0) ::close(fd);
    }
    state.PauseTiming();
    f.ClearOut();
    state.ResumeTiming();
  }
}

// 10 searches of 100 hits of 10 variants each, a time on every one.
class CMemoryKeySource : public IKeySource {
 public:
  CMemoryKeySource() {
    for (int v = 0; v < 10000; ++v)
      m_variants.push_back({u"DPA-"_qs + QString::number(v * 7919 % 10000), QString::number(v),
                            KeyTime{2026, 3, 1 + v % 28, v % 24, v % 60}});
  }
  int SearchCount() override { return 10; }
  int HitCount(int) override { return 100; }
  int VariantCount(int, int) override { return 10; }
  KeyVariant Variant(int search, int hit, int variant) override {
    return m_variants[static_cast<std::size_t>((search * 100 + hit) * 10 + variant)];
  }

 private:
  std::vector<KeyVariant> m_variants;
};

void BM_KeyScanOfTenThousandVariants(benchmark::State& state) {
  CMemoryKeySource source;
  const std::atomic<bool> cancel{false};
  for (auto _ : state) {
    KeyScanResult result = ScanMeldungskeys(source, KeyMinute{202603010000}, std::nullopt, cancel, {});
    benchmark::DoNotOptimize(MeldungskeyFile(std::move(result.lines)));
  }
}

// The same fields read through the same source, joined into sorted lines.
void BM_PeerLoopReadingTheSameFields(benchmark::State& state) {
  CMemoryKeySource source;
  for (auto _ : state) {
    std::vector<std::string> lines;
    for (int s = 0; s < source.SearchCount(); ++s)
      for (int h = 0; h < source.HitCount(s); ++h)
        for (int v = 0; v < source.VariantCount(s, h); ++v) {
          const KeyVariant variant = source.Variant(s, h, v);
          char time[16];
          std::snprintf(time, sizeof time, "%04d%02d%02d_%02d%02d", variant.time->year, variant.time->month,
                        variant.time->day, variant.time->hour, variant.time->minute);
          lines.push_back(variant.key.toStdString() + '\t' + variant.number.toStdString() + '\t' + time);
        }
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    std::string file;
    for (const std::string& line : lines) file += line + "\r\n";
    benchmark::DoNotOptimize(file);
  }
}

BENCHMARK(BM_PluginExportOfThousandTextsAsFiles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PeerWritesTheSameTextsToFiles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_KeyScanOfTenThousandVariants)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerLoopReadingTheSameFields)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunOffscreenBenchmarks(argc, argv, {false, {}}); }
