// The time window against zavserver with a host that fetches on a worker:
// the first paint asks once and shows "in progress" until the answer, a new
// search asks again, an older or orphaned answer is dropped, one activated
// slice posts the apply command, printing leaves the window alone, a resize
// rebuilds, and the window's state archives. The item selector's window
// rules (deferred layout, the menu on a selected item) on the same window.
#include "ServerSearches.h"
#include "SliceFixtures.h"
#include "TimeHost.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QDir>
#include <QImage>
#include <QPainter>

namespace {

using zuitest::pumpUntil;

class TimeDistWndTest : public ServerSearchTest {
 protected:
  // Shows the window with the search and waits for its distribution.
  void ShowFetched(CTimeHost& host, IZavSuche* search) {
    // The search is set before the window is shown, because the first paint is what makes the
    // window ask its host for the distribution. Without a paint no answer would ever come.
    host.wnd->SetSearch(search);
    host.show();
    ASSERT_TRUE(pumpUntil([&] { return host.answers > 0; }));
    // Paints at once instead of on a later event, so the tests go on with a window that has
    // already been painted with the answer.
    host.wnd->repaint();
  }
};

TEST_F(TimeDistWndTest, FirstPaintAsksTheHostOnceAndShowsInProgressUntilTheAnswer) {
  CComPtr<IZavSuche> search = Search(u"Gletscherbahn");
  CTimeHost host;
  EXPECT_EQ(host.wnd->GetHintText(), QStringLiteral("no search"));
  host.wnd->SetSearch(search);
  EXPECT_EQ(host.wnd->GetDataState(), zvis::kNotComputed);
  // Has to be set before the window is shown: the first paint starts the fetch, and a worker
  // running at once could answer before the test has seen the "fetching" hint.
  host.holdWork = true;
  host.show();
  ASSERT_TRUE(pumpUntil([&] { return host.asked > 0; }));
  host.wnd->repaint();
  EXPECT_EQ(host.asked, 1);
  EXPECT_EQ(host.wnd->GetHintText(), QStringLiteral("fetching")) << "until the worker answers";
  // From here the answer takes its full path: the worker posts a message, the host's onAppMessage
  // takes it and tells the window, and only then does answers rise.
  host.ReleaseWork();
  ASSERT_TRUE(pumpUntil([&] { return host.answers == 1; }));
  EXPECT_EQ(host.wnd->GetDataState(), zvis::kReady);
  host.wnd->repaint();
  host.wnd->repaint();
  EXPECT_EQ(host.asked, 1) << "later paints do not ask again";
  ASSERT_GE(host.wnd->GetItemCount(), 1);
  // The hits are summed over all slices, so the result does not depend on how the messages are
  // spread over the days.
  unsigned hits = 0;
  for (int i = 0; i < host.wnd->Chart().GetSliceCount(); ++i) hits += host.wnd->Chart().GetHitCount(i);
  EXPECT_EQ(hits, 4u) << "the four railway openings";
  QDir().mkpath(QStringLiteral(ZAV_ARTEFACTS_DIR));
  host.grab().save(QStringLiteral(ZAV_ARTEFACTS_DIR "/time-chart-offscreen.png"));

  host.wnd->SetSearch(Search(u"Lawinengefahr"));
  EXPECT_EQ(host.wnd->GetDataState(), zvis::kNotComputed);
  // No repaint is called here: setting the search must by itself bring about the paint that asks
  // the host again.
  ASSERT_TRUE(pumpUntil([&] { return host.asked == 2; })) << "a new search is asked for again";
  ASSERT_TRUE(pumpUntil([&] { return host.answers == 2; }));
}

TEST_F(TimeDistWndTest, AnOlderAnswerAndOneForAClosedWindowAreDropped) {
  CComPtr<IZavSuche> search = Search(u"Gletscherbahn");
  std::vector<std::function<void()>> queued;
  auto receiver = std::make_unique<QWidget>();
  // The work is only stored, not run, so two fetches can be under way together and the test
  // decides when each one finishes. Returning true tells the fetch that its work was accepted.
  CTimeDistributionFetch fetch(receiver.get(), [&](std::function<void()> work) {
    queued.push_back(std::move(work));
    return true;
  });
  ASSERT_TRUE(fetch.Start(search, Tag));
  ASSERT_TRUE(fetch.Start(search, Tag));
  // Each thread is joined before the next one starts, so the messages arrive in the order of the
  // fetches and answers[0] belongs to the first.
  for (auto& work : queued) std::thread(work).join();
  auto answers = zui::takeAppMessages(zui::windowId(receiver.get()), WM_VIS_TIMEDISTRIBUTION, WM_VIS_TIMEDISTRIBUTION);
  ASSERT_EQ(answers.size(), 2u);
  // Both fetches ran to their end and posted. Take alone tells them apart and yields nothing for
  // any but the latest one.
  EXPECT_FALSE(fetch.Take(answers[0])) << "the first fetch was overtaken";
  auto current = fetch.Take(answers[1]);
  ASSERT_TRUE(current);
  EXPECT_TRUE(current->Succeeded());
  EXPECT_FALSE(fetch.Pending());

  // The finished work is cleared away, so that front() below is the work of the third fetch.
  queued.clear();
  ASSERT_TRUE(fetch.Start(search, Tag));
  // The order is the point here: cancel, then destroy the receiver, then run the work. The worker
  // finishes with no window to post to and must leave the queue empty.
  fetch.Cancel();
  EXPECT_FALSE(fetch.Pending());
  receiver.reset(); // the window closes while the worker still runs
  std::thread(queued.front()).join();
  EXPECT_EQ(zui::pendingAppMessages(), 0u) << "nothing is queued for a window that is gone";
}

TEST_F(TimeDistWndTest, OneActivatedSlicePostsTheApplyCommandAndSelectionsReachTheHost) {
  CTimeHost host;
  ShowFetched(host, Search(u"Gletscherbahn"));
  host.wnd->OnItemsActivated({0});
  host.wnd->OnItemsActivated({0, 1});
  ASSERT_TRUE(pumpUntil([&] { return !host.commands.empty(); }));
  // One more round of events, so that a command wrongly posted for the two activated slices would
  // have arrived before the list is compared.
  QApplication::processEvents();
  EXPECT_EQ(host.commands, (std::vector<int>{CTimeDistWnd::kApplySelectionCommand}));
  host.wnd->OnSelectionChosen({0}, true);
  EXPECT_EQ(host.reported, (std::vector<std::vector<int>>{{0}}));
  EXPECT_TRUE(host.lastDelayed) << "a keyboard selection is reported delayed";
  host.wnd->SetAvailable(false);
  host.wnd->OnSelectionChosen({0}, false);
  EXPECT_EQ(host.reported.size(), 1u) << "an unavailable view reports nothing";
}

TEST_F(TimeDistWndTest, ASliceWithoutHitsIsSkippedByTheArrowsButHasItsTip) {
  CTimeHost host;
  TimeSliceList slices = Days(QDate(2027, 3, 1), 3);
  slices[1]->count = 0;
  // The chart is built directly with a fixed text measure, without a search or a fetch, so the
  // window answers for exactly these three days.
  host.wnd->Chart().SetMeasure(FixedMeasure);
  host.wnd->Chart().Build(slices, nullptr, {300, 200}, {2, 2}, true);
  EXPECT_TRUE(host.wnd->IsItemSelectable(0));
  EXPECT_FALSE(host.wnd->IsItemSelectable(1));
  EXPECT_EQ(host.wnd->Chart().GetTipText(1), QStringLiteral("Tuesday, 02. March 2027\n0 articles"));
  CItemSelection rules;
  rules.SetFocus(0);
  // The rules know no window: they get the number of items and a test for each. Going right from 0
  // they find 1 not selectable and move on to 2.
  const auto out = rules.KeyDown(CItemSelection::Key::Right, {},
                                 {host.wnd->GetItemCount(), [&](int i) { return host.wnd->IsItemSelectable(i); }});
  EXPECT_EQ(out.focus, 2);
}

TEST_F(TimeDistWndTest, PrintingLeavesTheWindowsChartSelectionAndHoverAlone) {
  CTimeHost host;
  ShowFetched(host, Search(u"Gletscherbahn"));
  host.wnd->SetSelection({0}, 0);
  // The chart's archive serves as a snapshot: comparing the bytes before and after covers all the
  // state that it stores, not just a few chosen fields.
  CArchive before;
  host.wnd->Chart().Serialize(before);
  // The page has another size than the window, so printing needs a layout of its own. If that
  // layout were left in the window's chart, the second archive would differ.
  QImage page(1200, 500, QImage::Format_RGB32);
  page.fill(Qt::white);
  {
    QPainter painter(&page);
    zui::Dc dc(painter);
    const zui::Rect r(0, 0, 1200, 500);
    host.wnd->DrawToDC(&dc, nullptr, &r);
  }
  CArchive after;
  host.wnd->Chart().Serialize(after);
  EXPECT_EQ(after.buffer(), before.buffer());
  EXPECT_EQ(host.wnd->GetSelection(), (std::vector<int>{0}));
  EXPECT_NE(page.pixel(600, 400), QColor(Qt::white).rgb()) << "the print shows the bars";
}

TEST_F(TimeDistWndTest, AResizeRebuildsTheChartForTheNewWidth) {
  CTimeHost host;
  host.wnd->setGeometry(0, 0, 400, 300);
  ShowFetched(host, Search(u"Gletscherbahn"));
  const int n = host.wnd->GetItemCount();
  ASSERT_GE(n, 1);
  // With the window 400 wide, the last bar ends at 400 at the latest. An end beyond 400 after
  // widening can therefore only come from a new layout.
  const int narrow = host.wnd->Chart().state.bars.back().right;
  EXPECT_LE(narrow, 400);
  host.wnd->setGeometry(0, 0, 800, 300);
  host.wnd->repaint();
  EXPECT_GT(host.wnd->Chart().state.bars.back().right, 400);
}

TEST_F(TimeDistWndTest, TheWindowsStateArchivesAndRebuildsAfterLoading) {
  CTimeHost host;
  ShowFetched(host, Search(u"Gletscherbahn"));
  host.wnd->SetSelection({0}, 0);
  CArchive out;
  host.wnd->Serialize(out);
  CTimeHost other;
  // An archive made from a buffer reads, one made empty writes; Serialize handles both directions.
  CArchive in(out.buffer());
  other.wnd->Serialize(in);
  EXPECT_TRUE(in.atEnd());
  EXPECT_EQ(other.wnd->GetSelection(), (std::vector<int>{0}));
  // The second window was never shown and has no search, so its bars can only come from the
  // archive. It is still marked for a rebuild.
  EXPECT_EQ(other.wnd->Chart().state.bars, host.wnd->Chart().state.bars);
  EXPECT_EQ(other.wnd->GetState().sliceTimes.size(), host.wnd->GetState().sliceTimes.size());
  EXPECT_EQ(other.wnd->GetSliceBegin(0), host.wnd->GetSliceBegin(0));
  EXPECT_TRUE(other.wnd->GetState().needsRebuild);
  EXPECT_EQ(other.wnd->GetSliceBegin(99).GetStatus(), CHighTime().GetStatus()) << "no slice, a default time";

  // Cut after 3 bytes, in the middle and one byte before the end. Each time loading must throw and
  // leave the window without items instead of with a half-read chart.
  for (std::size_t n : {std::size_t{3}, out.buffer().size() / 2, out.buffer().size() - 1}) {
    CTimeHost target;
    CArchive shortArchive(std::vector<std::uint8_t>(out.buffer().begin(), out.buffer().begin() + static_cast<long>(n)));
    EXPECT_THROW(target.wnd->Serialize(shortArchive), CArchiveException) << n;
    EXPECT_EQ(target.wnd->GetItemCount(), 0) << n;
  }
}

// The item selector's window rules: a hidden view is laid out once when shown,
// the context menu opens only on a selected item.
class CProbeSelector : public IItemSelectorWnd {
 public:
  using IItemSelectorWnd::IItemSelectorWnd;
  int GetItemCount() override { return 5; }
  // Five items of 20 pixels stand in a row, so items 1 to 2 cover x from 20 to 60. A negative
  // first index gives an empty rectangle.
  zui::Rect GetItemsRect(int first, int last) override {
    return first < 0 ? zui::Rect() : zui::Rect(first * 20, 0, last * 20 + 20, 20);
  }
  zui::Rect GetItemRect(int i) override { return GetItemsRect(i, i); }
  // x = 30 hits item 30 / 20 = 1, while x = 150 lies past the fifth item and hits nothing. The
  // menu checks below use both points.
  int HitTest(zui::Point p) override { return p.y < 20 && p.x >= 0 && p.x < 100 ? p.x / 20 : -1; }
  void OnLayout(int cx, int cy) override { layouts.push_back({cx, cy}); }
  void Draw(zui::Dc* dc) override { dc->FillSolidRect(zui::Rect::fromQRect(rect()), 0xFFFFFF); }
  bool OnKey(int) override { return false; }
  void OnSelectionChosen(std::vector<int> items, bool) override { SetSelection(items, items.empty() ? -1 : items[0]); }
  void OnItemsActivated(std::vector<int>) override {}
  void ResetData() override {}
  int GetDataState() override { return zvis::kReady; }
  void DrawToDC(zui::Dc*, CTripStringFormatter*, const zui::Rect*) override {}
  std::vector<zui::Size> layouts;
};

TEST(ItemSelectorWnd, AHiddenViewIsLaidOutWhenShownAndTheMenuOpensOnlyOnASelection) {
  CTimeHost host;
  auto* probe = new CProbeSelector(&host);
  probe->m_pHost = &host;
  probe->hide();
  probe->resize(200, 50);
  host.show();
  QApplication::processEvents();
  // A second size while still hidden: showing the view must lay it out once, for the last size,
  // and not once for every resize missed.
  probe->resize(300, 60);
  QApplication::processEvents();
  EXPECT_TRUE(probe->layouts.empty()) << "nothing while hidden";
  probe->show();
  QApplication::processEvents();
  EXPECT_EQ(probe->layouts, (std::vector<zui::Size>{{300, 60}}));
  probe->hide();
  probe->show();
  QApplication::processEvents();
  EXPECT_EQ(probe->layouts.size(), 1u) << "shown again at the same size: nothing";

  auto menuAt = [&](int x) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(x, 5), probe->mapToGlobal(QPoint(x, 5)));
    QApplication::sendEvent(probe, &event);
    // The host keeps its menu after it has opened, so it is closed here before the next event is
    // sent.
    if (host.menu) host.menu->close();
  };
  menuAt(30);
  EXPECT_EQ(host.menus, 0) << "item 1 is not selected";
  probe->SetSelection({1}, 1);
  menuAt(30);
  EXPECT_EQ(host.menus, 1);
  menuAt(150);
  EXPECT_EQ(host.menus, 1) << "empty space";
}

} // namespace
