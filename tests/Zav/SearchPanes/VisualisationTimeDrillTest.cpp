// The time tab while its distribution is fetched on the search thread: the
// "in progress" hint shows on the first paint, on every step of a drill-down
// (a narrower search, another interval) and on the way back, and the chart
// replaces it when the worker's answer arrives; an answer for a step the
// user has already left is dropped.
#include "PaneSearches.h"
#include "SearchPanes/VisualisationControlDlg.h"
#include "VisualisationTestAppearance.h"
#include "Visualisation/TimeDistWnd.h"
#include "support/UiTest.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

using zuitest::pumpUntil;

class VisualisationTimeDrillTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    zui::setLanguage(zui::Language::German);
    server = CServerSession::Start().release();
    ASSERT_TRUE(server->SignedIn());
    AddClusterStories(*server);
  }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  void SetUp() override {
    ASSERT_EQ(server->Connection()->CreateRechercheAgentur(CComBSTR(u"4711"), &session), S_OK);
    // The fetches wait until the test lets them run.
    control = std::make_unique<CZavVisualisationControlDlg>(&pane, [this](std::function<void()> work) {
      held.push_back(std::move(work));
      return true;
    });
    control->resize(700, 400);
    pane.resize(700, 400);
    pane.show();
    control->show();
    control->SetAppearance(PlainVisualisationAppearance());
    control->SelectTabNotify(control->TabOfKind(VisTab::TimeDistribution));
    ASSERT_TRUE(pumpUntil([&] { return control->TimeWindow()->width() > 0; }));
  }
  void TearDown() override {
    control.reset();
    for (std::thread& t : workers) t.join();
  }
  // Paints the window and gives back whether it shows the "in progress" hint with one fetch held.
  // The window's paint asks for the distribution: the fetch is held, the hint shows.
  testing::AssertionResult ShowsFetching(std::size_t fetches = 1) {
    zuitest::grabWidget(control->TimeWindow()); // painted now
    const QString hint = control->TimeWindow()->GetHintText();
    if (held.size() == fetches && hint == zui::loadString(31202)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << held.size() << " fetches held, hint \"" << hint.toStdString() << '"';
  }
  void ReleaseFetch() {
    for (auto& work : held) workers.emplace_back(std::move(work));
    held.clear();
  }
  bool ShowsChart() {
    return pumpUntil([&] {
      zuitest::grabWidget(control->TimeWindow());
      return control->TimeWindow()->GetHintText().isEmpty() && control->TimeWindow()->GetItemCount() > 0;
    });
  }

  static inline CServerSession* server = nullptr;
  CComPtr<IZavRechercheAgentur> session;
  QWidget pane;
  std::unique_ptr<CZavVisualisationControlDlg> control;
  std::vector<std::function<void()>> held;
  std::vector<std::thread> workers;
};

TEST_F(VisualisationTimeDrillTest, EveryStepShowsTheInProgressHintUntilItsDistributionArrives) {
  CComPtr<IZavSuche> wide = AgencySearch(*server, session, u"Gletscherbahn ODER Lawinengefahr");
  CComPtr<IZavSuche> narrow = AgencySearch(*server, session, u"Gletscherbahn");
  ASSERT_TRUE(control->TimeWindow()->isVisible());

  control->SetSuche(wide, {}, -1, Tag);
  EXPECT_TRUE(ShowsFetching()) << "the first paint";
  EXPECT_FALSE(zuitest::saveArtefact(zuitest::grabWidget(control->TimeWindow()), QStringLiteral("time_tab_fetching"))
                   .isEmpty());
  ReleaseFetch();
  ASSERT_TRUE(ShowsChart());

  control->SetSuche(narrow, {}, -1, Tag); // a step down: the narrower search
  EXPECT_TRUE(ShowsFetching()) << "a drill-down step";
  ReleaseFetch();
  ASSERT_TRUE(ShowsChart());

  // The same search in a finer interval, as the "Time period" menu asks for it.
  control->SetTimeInterval(Stunde);
  control->RequestTimeDistribution(-1, -1, false);
  EXPECT_TRUE(ShowsFetching()) << "another interval";

  // Back before that answer came: the answer is dropped, the way back fetches and shows its own.
  control->SetSuche(wide, {}, -1, Tag);
  EXPECT_TRUE(ShowsFetching(2)) << "back";
  ReleaseFetch();
  ASSERT_TRUE(ShowsChart());
  EXPECT_EQ(control->TimeWindow()->GetSearch(), wide.p) << "the chart of the step the user is on";

  // The same search again with a selection fetches nothing.
  control->SetSuche(wide, {0}, 0, Tag);
  zuitest::grabWidget(control->TimeWindow());
  EXPECT_TRUE(held.empty());
  EXPECT_TRUE(control->TimeWindow()->GetHintText().isEmpty());
}

} // namespace
