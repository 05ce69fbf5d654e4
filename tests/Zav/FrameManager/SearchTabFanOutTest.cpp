#include "SearchTabFanOutTest.h"

#include "FrameManager/SearchTabFanOut.h"
#include "FrameManager/ZavFrameSetInfo.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace fanouttest {
namespace {

// A search as the panes see it: only its identity counts.
struct Token : IUnknown {
  HRESULT QueryInterface(REFIID, void** ppv) override {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
};

constexpr int kCenter = 139, kVisualisation = 142, kList = 143, kStatistics = 145, kExtra = 852, kPictures = 921,
              kPdf = 927, kExtern = 1022;

class Factory : public IFrameFactory {
 public:
  std::set<int> placeholders; // frame ids that get a pane answering none of the interfaces
  QWidget* CreateFrame(int id) override {
    if (placeholders.count(id)) return new fmtest::TestPane;
    switch (id) {
      case kCenter: return new CDlgSearchCenter;
      case kVisualisation: return new CDlgVisualisation;
      case kStatistics: return new CDlgStatistics;
      case kExtra: return new CDlgExtraFeatures;
      case kPictures: return new CDlgSimilarImageParameter;
      case kPdf: return new CDlgPdfViewer;
      case kExtern: return new CDlgExternSearch;
      default: return id >= 500 ? static_cast<QWidget*>(new CFMSplitterBase) : new fmtest::TestPane;
    }
  }
  void DestroyFrame(QWidget* object, int) override { delete object; }
};

// A tab of the list and the given panes, each in a splitter of its own.
struct Tab {
  Factory factory;
  fmtest::HostView host;
  std::unique_ptr<CFMFrameInfo> root;
  std::unique_ptr<CZavFrameSetInfo> frameSet;
  std::unique_ptr<CSearchTabFanOut> fanOut;

  explicit Tab(const std::vector<int>& panes, std::set<int> placeholders = {}) {
    factory.placeholders = std::move(placeholders);
    FMSelectTheme(0);
    host.resize(800, 600);
    int node = 1;
    CFMFrameInfo* tree = new CFMFrameInfoDialog(node, "List", &factory, kList);
    for (int frameId : panes) {
      auto* pane = new CFMFrameInfoDialog(++node, "Pane", &factory, frameId);
      ++node;
      tree = new CFMFrameInfoSplitter(node, "Split", &factory, 500 + node, 0, 3, tree, pane);
    }
    root.reset(tree);
    host.root = root.get();
    root->Create(root.get(), &host);
    root->GetFrame()->MoveFrame(zui::Rect(0, 0, 800, 600));
    frameSet = std::make_unique<CZavFrameSetInfo>(root.get());
    fanOut = std::make_unique<CSearchTabFanOut>(*frameSet);
  }
  ~Tab() {
    fanOut.reset();
    frameSet.reset();
    root.reset();
  }
  template <class T>
  T& Pane(int frameId) {
    auto* pane = dynamic_cast<T*>(root->FindByFrameId(frameId)->GetWindow());
    EXPECT_NE(pane, nullptr) << frameId;
    return *pane;
  }
};

const std::vector<int> kEveryPane{kCenter, kVisualisation, kStatistics, kExtra, kPictures, kPdf, kExtern};

TEST(SearchTabFanOut, ATakenSearchReachesEveryPaneOnceThroughItsOwnInterface) {
  Tab tab(kEveryPane);
  Token search, parent;
  tab.fanOut->SearchTaken(&search, &parent, 3, 10, 20);

  const Seen& center = tab.Pane<CDlgSearchCenter>(kCenter).seen["UpdateSearchDescription"];
  EXPECT_EQ(center.calls, 1);
  EXPECT_EQ(center.search, &search);
  EXPECT_EQ(center.kind, 3);
  const Seen& statistics = tab.Pane<CDlgStatistics>(kStatistics).seen["SetListSuche"];
  EXPECT_EQ(statistics.calls, 1);
  EXPECT_EQ(statistics.search, &search);
  EXPECT_EQ(statistics.parent, &parent);
  EXPECT_EQ(statistics.kind, 3);
  for (int chart : {kVisualisation, kExtra}) {
    const Seen& seen = tab.Pane<ChartPane>(chart).seen["SetSuche"];
    EXPECT_EQ(seen.calls, 1) << chart;
    EXPECT_EQ(seen.search, &search) << chart;
    EXPECT_EQ(seen.parent, &parent) << chart;
    EXPECT_EQ(seen.kind, 3) << chart;
    EXPECT_EQ(seen.values, (std::array<int, 4>{10, 20, -1, -1})) << chart;
  }
  EXPECT_EQ(tab.Pane<CDlgExternSearch>(kExtern).seen["UpdateLabel"].search, &search);
  const Seen& pictures = tab.Pane<CDlgSimilarImageParameter>(kPictures).seen["SetSuche"];
  EXPECT_EQ(pictures.search, &search);
  EXPECT_EQ(pictures.parent, nullptr); // not a picture filter's result: nothing to filter but the search
  // Each pane got exactly its one call, and the PDF viewer none.
  for (int frameId : kEveryPane)
    EXPECT_EQ(tab.Pane<NotingPane>(frameId).Total(), frameId == kPdf ? 0 : 1) << frameId;

  // A picture filter's result: the picture properties go on filtering the search it came from.
  tab.fanOut->SearchTaken(&search, &parent, 6, -1, -1);
  EXPECT_EQ(tab.Pane<CDlgSimilarImageParameter>(kPictures).seen["SetSuche"].parent, &parent);
  // An emptied list empties the panes.
  tab.fanOut->SearchTaken(nullptr, nullptr, 0, -1, -1);
  EXPECT_EQ(tab.Pane<CDlgVisualisation>(kVisualisation).seen["SetSuche"].search, nullptr);
  EXPECT_EQ(tab.Pane<CDlgSearchCenter>(kCenter).seen["UpdateSearchDescription"].calls, 3);
}

TEST(SearchTabFanOut, PanesTheTabLacksOrThatWentAreSkipped) {
  // No layout at all: nothing to tell.
  CZavFrameSetInfo none;
  CSearchTabFanOut lonely(none);
  Token search;
  lonely.SearchTaken(&search, nullptr, 0, -1, -1);
  lonely.TrefferArrived(&search, 1, true);
  lonely.PicturesKnown(true);
  lonely.ClusteringChanged();

  // The extra features a placeholder; no statistics, pictures, PDF viewer or external search.
  Tab tab({kCenter, kVisualisation, kExtra}, {kExtra});
  tab.fanOut->SearchTaken(&search, nullptr, 0, -1, -1);
  EXPECT_EQ(tab.Pane<CDlgVisualisation>(kVisualisation).seen["SetSuche"].calls, 1);
  EXPECT_EQ(tab.Pane<CDlgSearchCenter>(kCenter).seen["UpdateSearchDescription"].calls, 1);

  // The search center the frame set remembers is replaced and destroyed: the new one is told.
  auto* node = dynamic_cast<CFMFrameInfoDialog*>(tab.root->FindByFrameId(kCenter));
  ASSERT_NE(node, nullptr);
  delete node->Recreate();
  tab.fanOut->RetellSearchCenter(&search, 2);
  const Seen& fresh = tab.Pane<CDlgSearchCenter>(kCenter).seen["UpdateSearchDescription"];
  EXPECT_EQ(fresh.calls, 1);
  EXPECT_EQ(fresh.kind, 2);
}

TEST(SearchTabFanOut, ArrivalsPicturesAndClustersReachThePanesThatTakeThemUp) {
  Tab tab(kEveryPane);
  Token search;
  tab.fanOut->TrefferArrived(&search, 5, true);
  for (int chart : {kVisualisation, kExtra}) {
    const Seen& seen = tab.Pane<ChartPane>(chart).seen["OnNewTreffer"];
    EXPECT_EQ(seen.calls, 1) << chart;
    EXPECT_EQ(seen.search, &search) << chart;
    EXPECT_EQ(seen.kind, 5) << chart;
    EXPECT_TRUE(seen.flag) << chart;
  }
  EXPECT_EQ(tab.Pane<CDlgStatistics>(kStatistics).seen["Rebuild"].calls, 1);
  EXPECT_EQ(tab.Pane<CDlgExtraFeatures>(kExtra).seen["RebuildStatistics"].calls, 1);
  EXPECT_EQ(tab.Pane<CDlgPdfViewer>(kPdf).seen["RefreshNavigation"].calls, 1);
  // A closed PDF viewer is left alone.
  CDlgPdfViewer& pdf = tab.Pane<CDlgPdfViewer>(kPdf);
  ASSERT_TRUE(pdf.SetPaneState(0, false));
  tab.fanOut->TrefferArrived(&search, 1, false);
  EXPECT_EQ(pdf.seen["RefreshNavigation"].calls, 1);
  EXPECT_EQ(tab.Pane<CDlgStatistics>(kStatistics).seen["Rebuild"].calls, 2);

  for (bool available : {true, false}) {
    tab.fanOut->PicturesKnown(available);
    EXPECT_EQ(tab.Pane<CDlgSimilarImageParameter>(kPictures).seen["SetPicturesAvailable"].flag, available);
    EXPECT_EQ(tab.Pane<CDlgExtraFeatures>(kExtra).seen["EnablePictureProperties"].flag, available);
  }

  tab.fanOut->ClusteringChanged();
  EXPECT_EQ(tab.Pane<CDlgVisualisation>(kVisualisation).seen["Refresh"].calls, 1);
  EXPECT_EQ(tab.Pane<CDlgExtraFeatures>(kExtra).seen["RefreshPresentation"].calls, 1);
  EXPECT_EQ(tab.Pane<CDlgSearchCenter>(kCenter).Total(), 0); // none of these is the search center's
}

TEST(SearchTabFanOut, TheHistorysStepsAndAChartsTimeSliceListReachTheChartsThroughIt) {
  Tab tab(kEveryPane);
  Token search, parent;
  // Back in the history, over the panes the step holds.
  const CTabPaneSet panes(tab.root.get());
  CSearchTabFanOut step(panes);
  step.TimeDistributionRestored(&search, &parent, {1, 2, 3, 4});
  step.ClusterRestored(&search, &parent);
  for (int chart : {kVisualisation, kExtra}) {
    const Seen& period = tab.Pane<ChartPane>(chart).seen["SetSuche"];
    EXPECT_EQ(period.calls, 1) << chart;
    EXPECT_EQ(period.search, &search) << chart;
    EXPECT_EQ(period.parent, &parent) << chart;
    EXPECT_EQ(period.kind, 3) << chart;
    EXPECT_EQ(period.values, (std::array<int, 4>{1, 2, 3, 4})) << chart;
    const Seen& cluster = tab.Pane<ChartPane>(chart).seen["SetClusterParent"];
    EXPECT_EQ(cluster.calls, 1) << chart;
    EXPECT_EQ(cluster.search, &search) << chart;
    EXPECT_EQ(cluster.parent, &parent) << chart;
  }
  step.StatisticsCleared();
  EXPECT_EQ(tab.Pane<CDlgStatistics>(kStatistics).seen["SetSuche"].calls, 1);
  EXPECT_EQ(tab.Pane<CDlgStatistics>(kStatistics).seen["SetSuche"].search, nullptr);
  // The list's news need its frame set: over a step's panes they tell nobody.
  step.SearchTaken(&search, nullptr, 0, -1, -1);
  step.TrefferArrived(&search, 1, true);
  EXPECT_EQ(tab.Pane<CDlgSearchCenter>(kCenter).Total(), 0);

  // A chart listed its time slices: the other chart shows that step, the one that listed is not told again.
  tab.fanOut->TimeSlicesListed(&search, &tab.Pane<CDlgVisualisation>(kVisualisation));
  const Seen& listed = tab.Pane<CDlgExtraFeatures>(kExtra).seen["SetSuche"];
  EXPECT_EQ(listed.calls, 2);
  EXPECT_EQ(listed.kind, 4);
  EXPECT_EQ(listed.parent, nullptr);
  EXPECT_EQ(tab.Pane<CDlgVisualisation>(kVisualisation).seen["SetSuche"].calls, 1);
  tab.fanOut->TimeSlicesListed(&search, &tab.Pane<CDlgExtraFeatures>(kExtra));
  EXPECT_EQ(tab.Pane<CDlgVisualisation>(kVisualisation).seen["SetSuche"].kind, 4);
  EXPECT_EQ(tab.Pane<CDlgExtraFeatures>(kExtra).seen["SetSuche"].calls, 2);

  // A new tab's visualisation starts empty; the extra features keep theirs.
  tab.fanOut->VisualisationCleared();
  EXPECT_EQ(tab.Pane<CDlgVisualisation>(kVisualisation).seen["SetSuche"].search, nullptr);
  EXPECT_EQ(tab.Pane<CDlgExtraFeatures>(kExtra).seen["SetSuche"].search, &search);
}

} // namespace
} // namespace fanouttest
