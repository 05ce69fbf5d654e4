// The topic and source selection over a catalogue of 5,000 sources: the tree
// and the bundle of all sources built and "all" checked, painted; and one
// keystroke of the quick search over all sources to its result painted.
#include "OffscreenBenchMain.h"
#include "Controls/edits/XPEdit.h"
#include "Controls/trees/TreeCtrls.h"
#include "SearchControls/ZavThemenQuellenAuswahlDlg.h"
#include "uikit/Strings.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>

#include <memory>

namespace {

constexpr int kSources = 5000;

// Forty topics of 250 sources each in four groups; every source in two topics.
std::shared_ptr<const SourceTopic> MakeCatalogue() {
  static const char* kWords[] = {"Nachrichten", "Zeitung", "Dienst", "Rundschau", "Anzeiger", "Kurier", "Bote", "Presse"};
  std::vector<QuelleRef> sources;
  for (int i = 0; i < kSources; ++i) {
    auto r = std::make_shared<QuelleRecord>();
    r->kuerzel = QStringLiteral("Q%1").arg(i, 4, 10, QLatin1Char('0'));
    r->name = QStringLiteral("%1 %2 %3").arg(QChar('A' + i % 26)).arg(QLatin1String(kWords[i % 8])).arg(i);
    r->berechtigt = i % 17 != 0;
    r->typ = 'T';
    sources.push_back(std::move(r));
  }
  auto root = std::make_shared<SourceTopic>();
  for (int g = 0; g < 4; ++g) {
    SourceTopic group;
    group.name = QStringLiteral("Gruppe %1").arg(g);
    for (int t = 0; t < 10; ++t) {
      SourceTopic topic;
      topic.name = QStringLiteral("Thema %1-%2").arg(g).arg(t);
      const int first = (g * 10 + t) * 125;
      for (int k = 0; k < 250; ++k) topic.sources.push_back(sources[static_cast<size_t>((first + k) % kSources)]);
      group.topics.push_back(std::move(topic));
    }
    root->topics.push_back(std::move(group));
  }
  return root;
}

void BM_BuildTreeAndCheckAll(benchmark::State& state) {
  zui::InstallStringTables();
  const auto catalogue = MakeCatalogue();
  CZavThemenQuellenAuswahlDlg dlg;
  dlg.resize(1000, 600);
  dlg.show();
  QApplication::processEvents();
  QImage canvas(1000, 600, QImage::Format_RGB32);
  for (auto _ : state) {
    dlg.Load(catalogue, nullptr, false);
    CBuendelItemData* all = dlg.Model().AllSources();
    dlg.Tree()->setCurrentItem(dlg.NodeOf(all));
    dlg.CheckNode(all, 1);
    dlg.render(&canvas);
    benchmark::DoNotOptimize(dlg.GetSelectedSourceCount());
  }
  state.counters["selected"] = dlg.GetSelectedSourceCount();
}

void BM_QuickSearchKeystroke(benchmark::State& state) {
  zui::InstallStringTables();
  const auto catalogue = MakeCatalogue();
  CZavThemenQuellenAuswahlDlg dlg;
  dlg.resize(1000, 600);
  dlg.Load(catalogue, nullptr, false);
  dlg.show();
  QApplication::processEvents();
  QImage canvas(1000, 600, QImage::Format_RGB32);
  int round = 0;
  for (auto _ : state) {
    // The typing pause ended: the search over all sources, then its result painted.
    dlg.SearchField()->setText(round++ % 2 ? QStringLiteral("rundschau 4") : QStringLiteral("kurier, q0042"));
    dlg.RunQuickSearch();
    dlg.AvailableList()->render(&canvas);
    benchmark::DoNotOptimize(dlg.AvailableList()->count());
  }
  state.counters["found"] = dlg.AvailableList()->count();
}

BENCHMARK(BM_BuildTreeAndCheckAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuickSearchKeystroke)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunOffscreenBenchmarks(argc, argv); }
