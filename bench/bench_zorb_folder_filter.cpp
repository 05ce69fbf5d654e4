// Filtering the editorial folder picker's tree of 5,000 folders per
// keystroke, against a recursive QSortFilterProxyModel over the same tree.
#include "MonitoringStation/Editorial/ZorbFolderFilter.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>

#include <memory>

namespace {

// 10 top-level folders, 10 below each, 49 below each of those: 5,000 in all.
std::vector<ZorbFolderEntry> Folders() {
  std::vector<ZorbFolderEntry> folders;
  for (int a = 0; a < 10; ++a) {
    // Taken before the push, so an id is also the folder's index in the vector: the second
    // top-level folder gets 491, after one top, 10 middle and 480 leaf folders. Parents thus
    // precede their children.
    const int top = static_cast<int>(folders.size());
    folders.push_back({QString::number(top), QStringLiteral("Ressort %1").arg(a), false, -1});
    for (int b = 0; b < 10; ++b) {
      const int mid = static_cast<int>(folders.size());
      folders.push_back({QString::number(mid), QStringLiteral("Thema %1-%2").arg(a).arg(b), false, top});
      for (int c = 0; c < 48; ++c)
        folders.push_back({QString::number(folders.size()), QStringLiteral("Ordner %1 %2 %3").arg(a).arg(b).arg(c), a == 9, mid});
    }
  }
  return folders;
}

// Each text extends the one before, as typing does. In the proxy's substring match, "or" still
// hits "Ressort"; from "ord" on only the "Ordner" leaves match by name.
const QStringList kKeystrokes = {QStringLiteral("o"), QStringLiteral("or"), QStringLiteral("ord"),
                                 QStringLiteral("ordn"), QStringLiteral("ordner 4"), QStringLiteral("ordner 4 7")};

void BM_CachedTreeFilter(benchmark::State& state) {
  // Built outside the timed loop, so only filtering is measured.
  const CZorbFolderTree tree(Folders());
  std::vector<char> shown;
  int key = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(tree.Filter(kKeystrokes[key++ % kKeystrokes.size()], shown));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CachedTreeFilter)->Unit(benchmark::kMillisecond);

void BM_RecursiveProxyFilter(benchmark::State& state) {
  const std::vector<ZorbFolderEntry> folders = Folders();
  QStandardItemModel model;
  std::vector<QStandardItem*> items;
  for (const ZorbFolderEntry& folder : folders) {
    auto* item = new QStandardItem(folder.name);
    items.push_back(item);
    // The parent's item already exists because parents come first. The model takes ownership of
    // the items; the vector only borrows them.
    if (folder.parent < 0) model.appendRow(item);
    else items[static_cast<std::size_t>(folder.parent)]->appendRow(item);
  }
  QSortFilterProxyModel proxy;
  proxy.setSourceModel(&model);
  // Keeps the ancestors of a match: "ordner 4 7" also leaves "Thema 4-7" and "Ressort 4" visible.
  proxy.setRecursiveFilteringEnabled(true);
  proxy.setAutoAcceptChildRows(true);
  proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
  int key = 0;
  for (auto _ : state) {
    // Neighbouring texts differ, even on wrapping from the sixth to the first, so every iteration
    // changes the filter.
    proxy.setFilterFixedString(kKeystrokes[key++ % kKeystrokes.size()]);
    benchmark::DoNotOptimize(proxy.rowCount());
  }
}
BENCHMARK(BM_RecursiveProxyFilter)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  // Qt keeps a reference to argc, so both arguments must outlive the application object.
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
