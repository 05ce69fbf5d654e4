// The gallery's first screen of thumbnails over loopback: a zavserver in
// process whose store holds 1,000 messages with a picture each, a search
// for them bound to a news pane shown as the gallery, timed from binding
// the search until every picture of the first screen shows its thumbnail
// and is painted. Uncached: the persistent cache is emptied before each
// round, so every thumbnail comes from the server (scaled there, decoded
// here); cached: a new search of the same hits finds the thumbnails' files.
#include "DemoConnection.h"
#include "HitList/DlgList.h"
#include "HitList/Control/HitListSettings.h"
#include "HitList/Shared/ListDialog/ZavTrefferListeDlg.h"
#include "HitList/Shared/PictureList/PictureListbox.h"
#include "HitListSearch.h"
#include "OffscreenBenchMain.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <chrono>
#include <memory>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPictureMessages = 1000;
constexpr int kGalleryMode = 4;
constexpr const char16_t* kTerm = u"Bildprobe";

struct Gallery {
  Gallery() : demo(1000) { demo.InsertPictureMessages(kPictureMessages, "Bildprobe"); }
  zavbench::CDemoConnection demo;
};

// Made by the first benchmark, gone before the application: the pane's
// parts it reaches need the application to be there.
std::unique_ptr<Gallery>& SharedSlot() {
  static std::unique_ptr<Gallery> gallery;
  return gallery;
}

Gallery& Shared() {
  if (!SharedSlot()) SharedSlot() = std::make_unique<Gallery>();
  return *SharedSlot();
}

// Every entry of the rows in view holds its thumbnail (and there is one).
bool FirstScreenShown(CPictureListbox& list) {
  const int last = std::min(list.ItemCount(), list.TopRow() + list.VisibleRowCount());
  int pictures = 0;
  for (int r = std::max(0, list.TopRow()); r < last; ++r) {
    picturelist::CRowItem* row = list.Row(r);
    for (int k = 0; row && k < row->GetCount(); ++k) {
      const picturelist::CAttachment* entry = row->GetAt(k);
      if (!entry || entry->m_thumbnail.isNull()) return false;
      ++pictures;
    }
  }
  return pictures > 0;
}

struct Round {
  double ms = 0;
  int pictures = 0;
  LONG hits = 0;
  const char* error = nullptr;
};

// One search bound to a fresh pane shown as the gallery, until its first screen is painted.
Round ShowFirstScreen(IZavConnection* connection) {
  Round round;
  CComPtr<IZavSuche> suche = zavbench::AgencySearch(connection, kTerm);
  if (!suche || FAILED(suche->get_m_NrOfTreffer(&round.hits)) || round.hits < kPictureMessages) {
    round.error = "the search did not find the pictured messages";
    return round;
  }
  auto pane = std::make_unique<CDlgList>();
  pane->SetDisplayMode(0);
  pane->CreateDlg(nullptr);
  pane->resize(1000, 700);
  pane->show();
  QCoreApplication::processEvents();
  const auto start = Clock::now();
  pane->SetSuche(suche, nullptr, 0, nullptr, QString());
  pane->ListDialog().SwitchTrefferListenView(2, kGalleryMode);
  CTLControlBase* shown = pane->ListDialog().Active();
  auto* list = shown ? dynamic_cast<CPictureListbox*>(shown->GetWnd()) : nullptr;
  if (!list) {
    round.error = "no gallery shown";
    return round;
  }
  const auto deadline = start + std::chrono::seconds(30);
  while (!FirstScreenShown(*list)) {
    if (Clock::now() > deadline) {
      round.error = "the first screen did not fill";
      return round;
    }
    list->viewport()->repaint();
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  list->viewport()->repaint();
  round.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  for (int r = list->TopRow(); r < std::min(list->ItemCount(), list->TopRow() + list->VisibleRowCount()); ++r)
    round.pictures += list->Row(r)->GetCount();
  pane.reset();
  QCoreApplication::processEvents();
  return round;
}

void FirstScreen(benchmark::State& state, bool cached) {
  Gallery& shared = Shared();
  IZavConnection* connection = shared.demo.Connection();
  if (!connection) return state.SkipWithError("the sign-in failed");
  CDefaultHitListSettings settings;
  SetHitListSettings(&settings);
  Round round;
  long long imageCalls = 0;
  if (cached) round = ShowFirstScreen(connection); // files the thumbnails of the first screen
  for (auto _ : state) {
    if (round.error) break;
    if (!cached) shared.demo.ClearPersistentCache();
    const long long before = shared.demo.ServerCalls("r_GetImage");
    round = ShowFirstScreen(connection);
    imageCalls += shared.demo.ServerCalls("r_GetImage") - before;
    state.SetIterationTime(round.ms / 1000.0);
  }
  SetHitListSettings(nullptr);
  if (round.error) return state.SkipWithError(round.error);
  state.counters["hits"] = static_cast<double>(round.hits);
  state.counters["pictures_on_screen"] = round.pictures;
  // Picture requests the server answered per round (none when the cache served them).
  const auto rounds = std::max<benchmark::IterationCount>(1, state.iterations());
  state.counters["image_calls"] = static_cast<double>(imageCalls) / static_cast<double>(rounds);
}

void BM_GalleryFirstScreenUncached(benchmark::State& state) { FirstScreen(state, false); }
void BM_GalleryFirstScreenCached(benchmark::State& state) { FirstScreen(state, true); }

BENCHMARK(BM_GalleryFirstScreenUncached)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GalleryFirstScreenCached)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  return RunOffscreenBenchmarks(argc, argv, {.layoutFont = true, .afterRun = [] { SharedSlot().reset(); }});
}
