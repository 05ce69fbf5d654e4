// The press-release usage report window on a stand-in query.
#include "Controls/buttons/CheckListCtrl.h"
#include "FakeUsageQuery.h"
#include "SearchControls/FixedClock.h"
#include "SearchControls/ZavZeitbandCtrlDlg.h"
#include "Usage/UQEdit.h"
#include "Usage/UsageQueryPexWnd.h"
#include "support/UiTest.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QMimeData>
#include <QPushButton>

namespace {

// The window's work does not run by itself here: start puts it into pending, and a test decides
// with RunPending when the query happens. That makes the time between Go and the answer something
// a test can look into.
struct PexWindow : ::testing::Test {
  void SetUp() override {
    zui::setLanguage(zui::Language::English);
    ASSERT_EQ(zav::com::MakeObject(query), S_OK);
    // Given out of alphabetical order; the window is expected to list aktiv first and to ask in
    // sorted order.
    query->all = {u"ots", u"dpa", u"aktiv"};
  }
  std::unique_ptr<CUsageQueryPexWnd> Open() {
    UsagePexWindowContext context;
    context.query = query;
    context.times = searchcontrolstest::FixedSource(clock);
    context.start = [this](std::function<void()> body) {
      pending.push_back(std::move(body));
      // Tells the window that its work was started, although it is merely stored.
      return true;
    };
    context.clipboard = [this](std::unique_ptr<QMimeData> data) { copied = std::move(data); };
    auto w = std::make_unique<CUsageQueryPexWnd>(std::move(context));
    w->show();
    zuitest::pump();
    return w;
  }
  void RunPending() {
    std::vector<std::function<void()>> bodies;
    // Swapped out first, because a body that starts new work would append to pending during the
    // loop. Such work waits for the next call.
    bodies.swap(pending);
    for (auto& body : bodies) body();
    zuitest::pump();
  }
  std::shared_ptr<searchcontrolstest::Clock> clock = std::make_shared<searchcontrolstest::Clock>();
  CComPtr<CComObject<usagefake::CPexQuery>> query;
  std::vector<std::function<void()>> pending;
  std::unique_ptr<QMimeData> copied;
};

TEST_F(PexWindow, AllSendersStartCheckedAndGoNeedsOne) {
  auto w = Open();
  EXPECT_EQ(w->Headline(), "ACME");
  CCheckListCtrl* list = w->SenderList();
  ASSERT_EQ(list->GetItemCount(), 3);
  EXPECT_EQ(list->GetItemText(0), "aktiv");
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(list->GetCheck(i));
  EXPECT_TRUE(w->SelectAllCheck()->isChecked());
  EXPECT_TRUE(w->GoButton()->isEnabled());
  // Row -1 stands for all rows. The window is then told directly through OnSenderItemChanged.
  list->SetCheck(-1, false);
  w->OnSenderItemChanged();
  EXPECT_FALSE(w->GoButton()->isEnabled());
  EXPECT_FALSE(w->SelectAllCheck()->isChecked());
}

TEST_F(PexWindow, GoShowsTheDeliveredDatesAndCopiesRtfAndText) {
  auto w = Open();
  w->GoButton()->click();
  // Go stays disabled while the stored query has not run.
  EXPECT_FALSE(w->GoButton()->isEnabled());
  RunPending();
  EXPECT_EQ(query->asked, (std::vector<std::u16string>{u"aktiv", u"dpa", u"ots"}));
  EXPECT_EQ(query->from, u"20240701");
  EXPECT_TRUE(w->Field(1179)->toPlainText().contains("2024-07-01"));
  EXPECT_TRUE(w->Field(1180)->toPlainText().contains("90"));
  w->CopyButton()->click();
  ASSERT_TRUE(copied);
  EXPECT_TRUE(copied->hasFormat("text/rtf"));
  EXPECT_FALSE(copied->hasFormat("text/csv"));
  EXPECT_TRUE(copied->text().contains("Sender: aktiv, dpa, ots"));
}

// Both windows share one query object. The closed window's work still has to read its period from
// it, so a second Go must be refused before it writes anything there.
TEST_F(PexWindow, AGoWhileAClosedWindowsQueryRunsChangesNothing) {
  zuitest::ScriptedMessageBoxes boxes;
  const SuchzeitSource source = searchcontrolstest::FixedSource(clock);
  auto shown = Open();
  shown->GoButton()->click();
  RunPending();
  auto closed = Open();
  closed->GoButton()->click();
  // This body outlives its window: it stays in pending after the reset and runs later without
  // touching the destroyed window.
  ASSERT_EQ(pending.size(), 1u);
  closed.reset();
  // Senders and period now differ from the result on display, so both a write to the shared query
  // and a copy made from the current controls would show up below.
  shown->SenderList()->SetCheck(shown->SenderList()->FindItemByText("ots"), false);
  shown->OnSenderItemChanged();
  shown->TimeBand()->SetZeit(searchcontrolstest::At(source, 2024, 1, 1), searchcontrolstest::At(source, 2024, 1, 31));
  // The answer is laid ready before the click that opens the box.
  boxes.answer(IDOK);
  shown->GoButton()->click();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, "The last query is still running. Try again in a moment.");
  RunPending();
  // Still July: the refused Go left January out of the shared query.
  EXPECT_EQ(query->askedPeriod, u"20240701-20240731");
  // The copy names the senders and period of the result it shows.
  shown->CopyButton()->click();
  ASSERT_TRUE(copied);
  EXPECT_TRUE(copied->text().contains("Sender: aktiv, dpa, ots")) << copied->text().toStdString();
  EXPECT_TRUE(copied->text().contains("20240701-20240731")) << copied->text().toStdString();
}

TEST_F(PexWindow, AnEmptyCurrentDateSaysThereIsNoData) {
  zuitest::ScriptedMessageBoxes boxes;
  query->today = u"";
  auto w = Open();
  boxes.answer(IDOK);
  w->GoButton()->click();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, "No usage data available.");
  // The empty date is noticed before any work is started, so nothing waits to run.
  EXPECT_TRUE(pending.empty());
}

} // namespace
