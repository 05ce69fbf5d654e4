// The visualisation host's time tab against zavserver: the tab shows the
// time window instead of a placeholder, the window's first paint has the
// host fetch the distribution on a worker, a selection is mirrored back after
// its delay, and applying it (Enter, or a double-clicked slice's command)
// asks the pane for that range of slices.
#include "VisualisationTabFixture.h"
#include "Visualisation/TimeDistWnd.h"
#include "support/UiTest.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>


#include <QTabBar>

#include <thread>

namespace {

using zuitest::pumpUntil;

// The pane's side: the time ranges it is asked for.
class CRangePane : public QWidget, public zui::AppMessageHandler {
 public:
  LRESULT onAppMessage(zui::AppMessage& m) override {
    if (m.message != WM_VIS_TIMERANGE) return 0;
    const auto* range = reinterpret_cast<const TimeSliceRange*>(m.lParam);
    if (range) ranges.push_back(range->indices);
    return 1;
  }
  std::vector<std::vector<int32_t>> ranges;
};

class VisualisationTimeTabTest : public CVisualisationTabTest<zui::Language::German> {
 protected:
  void TearDown() override {
    control.reset();
    for (std::thread& t : workers) t.join();
  }
  void MakeControl() {
    control = std::make_unique<CZavVisualisationControlDlg>(&pane, [this](std::function<void()> work) {
      workers.emplace_back(std::move(work));
      return true;
    });
    control->resize(700, 400);
    pane.resize(700, 400);
    pane.show();
    control->show();
  }
  CRangePane pane;
  std::vector<std::thread> workers;
  std::unique_ptr<CZavVisualisationControlDlg> control;
};

TEST_F(VisualisationTimeTabTest, TheTimeTabFetchesOnAWorkerAndAppliesASelectionAsARange) {
  MakeControl();
  CComPtr<IZavSuche> search = AgencySearch(*server, session, u"Gletscherbahn");
  control->SetSuche(search, {}, -1, Tag);
  control->SelectTabNotify(control->TabOfKind(VisTab::TimeDistribution));
  ASSERT_EQ(control->GetCurrentTab(), VisTab::TimeDistribution);
  CTimeDistWnd* time = control->TimeWindow();
  ASSERT_TRUE(pumpUntil([&] { return time->isVisible(); }));
  EXPECT_TRUE(control->PlaceholderText().isEmpty()) << "no placeholder on the time tab";
  ASSERT_TRUE(pumpUntil([&] { return time->GetDataState() == zvis::kReady && time->GetItemCount() > 0; }));
  EXPECT_EQ(workers.size(), 1u) << "one fetch, off the user-interface thread";
  EXPECT_FALSE(zuitest::saveArtefact(zuitest::grabWidget(control.get()), QStringLiteral("visualisation_time_tab")).isEmpty());

  EXPECT_FALSE(control->HasSelection());
  control->ApplySelection();
  EXPECT_TRUE(pane.ranges.empty()) << "nothing selected, nothing asked";
  time->OnSelectionChosen({0}, false);
  EXPECT_TRUE(control->HasSelection());
  EXPECT_EQ(control->GetTimeSelection(), (std::vector<long>{0}));
  ASSERT_TRUE(pumpUntil([&] { return !pane.ranges.empty(); })) << "the slice's hits after the mouse's delay";
  EXPECT_EQ(pane.ranges, (std::vector<std::vector<int32_t>>{{0, 0}}));
  EXPECT_FALSE(control->HasSelection()) << "the selection is handed over, not kept";
  time->OnItemsActivated({0}); // a double-clicked slice: only a kept selection restricts the period
  zuitest::pump(30);
  EXPECT_EQ(pane.ranges.size(), 1u);

  control->SetSuche(AgencySearch(*server, session, u"Lawinengefahr"), {}, -1, Tag);
  EXPECT_EQ(time->GetDataState(), zvis::kNotComputed) << "a new search is fetched anew";
  ASSERT_TRUE(pumpUntil([&] { return workers.size() == 2 && time->GetDataState() == zvis::kReady; }));
}

TEST_F(VisualisationTimeTabTest, ACrossTabShowsItsReasonInsteadOfTheWindow) {
  MakeControl();
  control->SelectTabNotify(control->TabOfKind(VisTab::TimeDistribution));
  control->SetTabState(VisTab::TimeDistribution, false, QStringLiteral("Termine haben keine Zeitverteilung"));
  EXPECT_FALSE(control->TimeWindow()->isVisible());
  EXPECT_EQ(control->PlaceholderText(), QStringLiteral("Termine haben keine Zeitverteilung"));
  EXPECT_TRUE(workers.empty());
}

} // namespace
