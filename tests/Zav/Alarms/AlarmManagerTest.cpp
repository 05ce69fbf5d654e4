// The alarm manager with recorded displays: what each mode shows for an
// announced and a suppressed hit, the fallback without a tray, the batch
// rule with its summary and the drained rest, the queue's bound, sounds,
// the popup menu by the kind of alarm and the ticker's entries.
#include "AlarmTestDoubles.h"

#include "Alarms/AlarmStrings.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

namespace {

using namespace alarmtest;
using namespace alarms;

// The manager is declared last and so destroyed first, while the hits, displays and program it
// works on still exist. A test changes these directly and tells the manager afterwards.
class AlarmManagerTest : public ::testing::Test {
 protected:
  // Puts `before` hits into the list ahead of the manager's start, so they count as old and are
  // not announced. With the default of two, the first arriving hit has index 2 and the title Titel
  // 2, which tests below rely on.
  void Start(int kind = kAlarm, int before = 2) {
    for (int i = 0; i < before; ++i) hits.push_back(MakeHit(static_cast<int>(hits.size())));
    auto source = std::make_unique<CHitsSource>(&hits);
    // The raw pointer is taken before the move, because the unique_ptr is null afterwards.
    // Ownership goes to the manager, so `src` is valid only while the manager keeps this source.
    src = source.get();
    manager.Start(std::move(source), kind);
  }
  // `count` hits arrive in one poll with the interval; their first index.
  int Arrive(long count, long interval = 60, LONG filterTyp = AFTAgentur) {
    const int first = static_cast<int>(hits.size());
    for (long i = 0; i < count; ++i) hits.push_back(MakeHit(static_cast<int>(hits.size()), filterTyp));
    AnnounceBatch(manager, u"Alarm"_qs, count, interval);
    return first;
  }
  // The popup on screen closes and the show-next timer runs out.
  void ClosePopupAndWait() {
    // The recorder's flag is cleared before the manager hears of the closing, so PopupShown()
    // already answers false when OnPopupClosed runs.
    displays.ClosePopup();
    manager.OnPopupClosed();
    ASSERT_EQ(manager.ShowNextInterval(), kNextAfterPopupMs);
    manager.OnShowNextTimer();
  }

  std::vector<AlarmHit> hits;
  CHitsSource* src = nullptr;
  CRecordingDisplays displays;
  CRecordingProgram program;
  CAlarmManager manager{displays, program};
};

TEST_F(AlarmManagerTest, EachModeShowsAnAnnouncedHitItsWayAndASuppressedOneNowhere) {
  struct Row {
    int mode;
    bool suppressed;
    bool trayAvailable;
    bool sound, tray, popup, ticker;
    int windowRows, tooltips, trayCount, notifications;
  };
  // A suppressed hit still raises the tray count in both tray modes as long as a tray exists, but
  // brings no sound, tooltip or popup. Without a tray an announced hit gives the same window row
  // and notification in either mode.
  const Row rows[] = {
      {kModeWindow, false, true, true, false, false, false, 1, 0, 0, 0},
      {kModeWindow, true, true, false, false, false, false, 0, 0, 0, 0},
      {kModeTickerBlink, false, true, true, false, false, true, 0, 0, 0, 0},
      {kModeTicker, true, true, false, false, false, false, 0, 0, 0, 0},
      {kModeTray, false, true, true, true, false, false, 0, 1, 1, 0},
      {kModeTray, true, true, false, false, false, false, 0, 0, 1, 0},
      {kModeTrayPopups, false, true, true, true, true, false, 0, 1, 1, 0},
      {kModeTrayPopups, true, true, false, false, false, false, 0, 0, 1, 0},
      // Without a notification area: the alarm window and a desktop notification.
      {kModeTrayPopups, false, false, true, false, false, false, 1, 0, 0, 1},
      {kModeTray, false, false, true, false, false, false, 1, 0, 0, 1},
      {kModeTray, true, false, false, false, false, false, 0, 0, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "mode " << row.mode << " suppressed " << row.suppressed << " tray "
                                    << row.trayAvailable);
    CRecordingDisplays d;
    CRecordingProgram p;
    d.trayAvailable = row.trayAvailable;
    p.mode = row.mode;
    std::vector<AlarmHit> list{MakeHit(0)};
    CAlarmManager m(d, p);
    auto source = std::make_unique<CHitsSource>(&list);
    CHitsSource* s = source.get();
    m.Start(std::move(source), kAlarm);
    list.push_back(MakeHit(1));
    // The suppressed keys live in a map that outlasts the manager. An entry left over from one row
    // would silence the hit of a later one, since MakeHit(1) gives the key K1 each time; the check
    // for an empty map below guards against that.
    if (row.suppressed) SuppressedAlarms()[list.back().key] = list.back().title;
    AnnounceBatch(m, u"Alarm"_qs, 1, 60);
    EXPECT_EQ(!d.sounds.empty(), row.sound);
    EXPECT_EQ(d.tray, row.tray);
    EXPECT_EQ(d.popupShown, row.popup);
    EXPECT_EQ(d.ticker, row.ticker);
    EXPECT_EQ(d.windowRows.size(), row.windowRows);
    EXPECT_EQ(d.tooltips.size(), row.tooltips);
    EXPECT_EQ(m.TrayCount(), row.trayCount);
    EXPECT_EQ(d.notifications.size(), row.notifications);
    EXPECT_EQ(s->locks, 0) << "the poller lock is given back";
    EXPECT_TRUE(SuppressedAlarms().empty()) << "a suppressed key is silent once";
    EXPECT_EQ(p.tabCounts, std::vector<int>{2}) << "the alarm tab counts it either way";
  }
}

// A search whose events could not be advised: the manager reads its options
// all the same but says it is not started.
TEST(AlarmManagerStart, AFailedAdviceIsReportedAfterTheOptionsAreRead) {
  CRecordingDisplays d;
  CRecordingProgram p;
  p.mode = kModeTicker;
  std::vector<AlarmHit> list{MakeHit(0)};
  CAlarmManager m(d, p);
  EXPECT_FALSE(m.Start(std::make_unique<CHitsSource>(&list), kAlarm, std::nullopt, false));
  EXPECT_FALSE(m.IsStarted());
  EXPECT_EQ(m.Mode(), kModeTicker);
  EXPECT_TRUE(m.Start(std::make_unique<CHitsSource>(&list), kAlarm));
  EXPECT_TRUE(m.IsStarted());
}

TEST_F(AlarmManagerTest, ASuppressedKeyIsSilentOnceAndTheNextArrivalIsAnnounced) {
  Start();
  hits.push_back(MakeHit(2));
  SuppressedAlarms()[hits.back().key] = hits.back().title;
  AnnounceBatch(manager, u"Alarm"_qs, 1, 60);
  EXPECT_TRUE(displays.popups.empty());
  // A copy of the same hit brings key K2 again, now at index 3. Its suppression was used up by the
  // first arrival, so the popup appears. push_back may take a reference into its own vector even
  // when it has to grow.
  hits.push_back(hits.back());
  AnnounceBatch(manager, u"Alarm"_qs, 1, 60);
  ASSERT_EQ(displays.popups.size(), 1u);
  EXPECT_EQ(displays.popups[0].title, u"Titel 2"_qs);
  EXPECT_EQ(manager.TrayCount(), 2) << "the silent one counts as well";
}

TEST(AlarmBatchRule, ABatchIsShownSinglyWhenItsPopupsFitIntoThePollingInterval) {
  // The rows agree with eight seconds per popup, limit included: 7 popups need 56 of 60 s and fit,
  // 8 would need 64 and do not, and 2 fit into exactly 16 s but not into 15. A lone hit is shown
  // singly even with an interval of 0.
  struct Row {
    long count, interval;
    bool single;
  } rows[] = {{1, 0, true}, {1, 60, true}, {5, 60, true}, {7, 60, true}, {8, 60, false},
              {10, 60, false}, {2, 15, false}, {2, 16, true}, {30, 60, false}, {500, 60, false}};
  for (const Row& row : rows)
    EXPECT_EQ(ShowBatchSingly(row.count, row.interval), row.single) << row.count << " in " << row.interval << " s";
}

TEST_F(AlarmManagerTest, ABatchTooLargeForTheIntervalShowsOneSummaryAndDrainsTheRestQuietly) {
  Start();
  Arrive(10, 60);
  ASSERT_EQ(displays.popups.size(), 1u);
  EXPECT_EQ(displays.popups[0].title, TrayTooltip(kAlarm, 10));
  EXPECT_EQ(displays.popups[0].title, zui::loadString(alarmstrings::kAlarms).replace(u"%ld"_qs, u"10"_qs));
  EXPECT_TRUE(displays.popups[0].preview.isEmpty());
  EXPECT_EQ(manager.TrayCount(), 10);
  EXPECT_EQ(displays.tooltips.back(), TrayTooltip(kAlarm, 10));
  EXPECT_EQ(manager.QueuedCount(), 9u);
  ClosePopupAndWait();
  // With the run inside ClosePopupAndWait the timer fires ten times for nine waiting entries, and
  // it must be armed again before each run. The number of popups stays at one, so the entries go
  // without being shown.
  for (int dropped = 0; dropped < 9; ++dropped) {
    ASSERT_EQ(manager.ShowNextInterval(), kNextAfterPopupMs) << "one dropped entry every 500 ms";
    manager.OnShowNextTimer();
  }
  EXPECT_EQ(manager.QueuedCount(), 0u);
  EXPECT_EQ(displays.popups.size(), 1u);
  EXPECT_FALSE(manager.IsShowing());
}

TEST_F(AlarmManagerTest, ABatchThatFitsShowsEveryHitsPopupOneAfterTheOther) {
  Start();
  const int first = Arrive(5, 60);
  // The batch starts at index 2, so the titles run from Titel 2 to Titel 6. The popup count
  // checked at the top of each round shows that the next popup waits until the one before has
  // closed and the timer has run.
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(displays.popups.size(), static_cast<std::size_t>(i + 1));
    EXPECT_EQ(displays.popups[static_cast<std::size_t>(i)].title, u"Titel %1"_qs.arg(first + i));
    EXPECT_EQ(displays.popups[static_cast<std::size_t>(i)].preview, u"Vorschau %1"_qs.arg(first + i));
    EXPECT_EQ(manager.CurrentTreffer(), first + i);
    ClosePopupAndWait();
  }
  EXPECT_EQ(displays.popups.size(), 5u);
}

TEST_F(AlarmManagerTest, TheQueueHoldsAHundredAndDropsTheOldestFirst) {
  Start();
  const int shown = Arrive(1, 60);
  ASSERT_EQ(manager.CurrentTreffer(), shown);
  // 101 more, each in its own poll, while the first popup stays.
  int first = 0;
  // A single poll with 101 hits would not fit into 60 s and would become a summary, hence one poll
  // per hit. The popup shows index 2, the waiting hits are 3 to 103, and the last of them pushes
  // out index 3, so index 4 comes next.
  for (int i = 0; i < 101; ++i) {
    const int index = Arrive(1, 60);
    if (i == 0) first = index;
  }
  EXPECT_EQ(manager.QueuedCount(), kMaxQueued);
  ClosePopupAndWait();
  EXPECT_EQ(manager.CurrentTreffer(), first + 1) << "the oldest waiting hit went";
}

TEST_F(AlarmManagerTest, AHitWithoutPreviewSaysSoAndMarkupShowsAsPlainText) {
  Start();
  hits.push_back(MakeHit(2));
  hits.back().preview.reset();
  hits.back().title = u"Erste Zeile\n\nZweite\nDritte"_qs;
  AnnounceBatch(manager, u"Alarm"_qs, 1, 60);
  ASSERT_EQ(displays.popups.size(), 1u);
  EXPECT_EQ(displays.popups[0].preview, zui::loadString(alarmstrings::kBrokenAlarm));
  EXPECT_FALSE(displays.popups[0].title.contains(u'\n'));
  EXPECT_TRUE(displays.popups[0].title.startsWith(u"Erste Zeile"_qs));
}

TEST_F(AlarmManagerTest, SoundValuesAndASoundThatCannotPlayIsToldOnce) {
  // From 2 on, the stored value is the sound plus 2: 2 gives 0 and 0x32 gives 0x30. A stored 0
  // means silence, and a missing value counts like 1, the simple beep. An empty `played` expects
  // no PlaySound call.
  struct Row {
    std::optional<long> stored;
    std::optional<int> played;
  } rows[] = {{std::nullopt, kSoundSimpleBeep}, {0, std::nullopt}, {1, kSoundSimpleBeep}, {2, 0}, {0x32, 0x30}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.stored ? *row.stored : -99);
    EXPECT_EQ(SoundFromStored(row.stored), row.played ? *row.played : kSoundSilent);
    CRecordingDisplays d;
    CRecordingProgram p;
    p.sound = row.stored;
    std::vector<AlarmHit> list{MakeHit(0)};
    CAlarmManager m(d, p);
    m.Start(std::make_unique<CHitsSource>(&list), kAlarm);
    list.push_back(MakeHit(1));
    AnnounceBatch(m, u"Alarm"_qs, 1, 60);
    EXPECT_EQ(d.sounds, row.played ? std::vector<int>{*row.played} : std::vector<int>{});
  }
  // Three hits fit into the interval and are treated singly, so the sound is tried three times
  // although the first popup is still open. The recorder notes a sound even when it reports
  // failure.
  displays.soundPlays = false;
  Start();
  Arrive(3, 60);
  EXPECT_EQ(displays.sounds.size(), 3u);
  EXPECT_EQ(displays.notifications.size(), 1u) << "told once, not per alarm";
  EXPECT_EQ(displays.log.size(), 1u);
}

TEST_F(AlarmManagerTest, TheFallbackWithoutATrayIsLoggedOnceAndASummaryIsNotifiedOnce) {
  displays.trayAvailable = false;
  Start();
  Arrive(1, 60);
  Arrive(20, 60);
  EXPECT_EQ(displays.windowRows.size(), 21u) << "every alarm reaches the alarm window";
  // The single hit is notified by its title and the batch of 20 by its summary text, which makes
  // two messages for 21 window rows.
  ASSERT_EQ(displays.notifications.size(), 2u);
  EXPECT_TRUE(displays.notifications[0].endsWith(u"Titel 2"_qs));
  EXPECT_TRUE(displays.notifications[1].endsWith(TrayTooltip(kAlarm, 20)));
  EXPECT_EQ(displays.log.size(), 1u);
}

TEST_F(AlarmManagerTest, ThePopupMenuOffersWhatTheAlarmsKindAllowsAndActsOnThePopupsHit) {
  struct Row {
    LONG filterTyp;
    long count;
    bool deactivate, deleteWatch, greyed;
  } rows[] = {{AFTWatchThis, 1, false, true, false},
              {AFTAgentur, 1, true, false, false},
              {AFTCrossRe, 1, true, false, false},
              {AFTNotValid, 1, true, true, false},
              {AFTAgentur, 20, true, false, true}};
  Start();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.filterTyp);
    // The popup of the previous row must be gone, or the next hit would wait in the queue and the
    // menu would still belong to the old one. The menu list is emptied per row, while `held` runs
    // on and ends with one true and false pair for each of the five menus.
    manager.ClearAlarms();
    manager.OnShowNextTimer();
    displays.menus.clear();
    Arrive(row.count, 60, row.filterTyp);
    manager.OnPopupItemClicked(kPopupMenuId);
    ASSERT_EQ(displays.menus.size(), 1u);
    EXPECT_EQ(displays.menus[0].deactivate, row.deactivate);
    EXPECT_EQ(displays.menus[0].deleteWatch, row.deleteWatch);
    EXPECT_EQ(displays.menus[0].greyed, row.greyed);
  }
  EXPECT_EQ(displays.held, (std::vector<bool>{true, false, true, false, true, false, true, false, true, false}));
  manager.OnPopupMenuCommand(33305);
  manager.OnPopupMenuCommand(33304);
  EXPECT_EQ(program.deactivated.size(), 1u);
  EXPECT_EQ(program.deletedWatches.size(), 1u);
  manager.OnPopupMenuCommand(33302);
  ASSERT_FALSE(program.shown.empty());
  EXPECT_EQ(program.shown.back(), (std::pair{manager.CurrentTreffer(), true}));
  EXPECT_FALSE(displays.popupShown);
  EXPECT_FALSE(displays.tray);
}

TEST_F(AlarmManagerTest, TheTickerShowsEachTitleForThreeSecondsAndBlinksInModeOne) {
  program.mode = kModeTickerBlink;
  Start();
  hits.push_back(MakeHit(2));
  hits.back().title = u"Müller & Söhne"_qs;
  hits.push_back(MakeHit(3));
  AnnounceBatch(manager, u"Alarm"_qs, 2, 60);
  EXPECT_TRUE(displays.ticker);
  ASSERT_EQ(displays.tickerTexts.size(), 1u);
  EXPECT_EQ(displays.tickerTexts[0], u"Müller & Söhne"_qs);
  EXPECT_EQ(manager.ShowNextInterval(), kTickerEntryMs);
  manager.OnShowNextTimer();
  EXPECT_EQ(displays.tickerTexts, (QStringList{u"Müller & Söhne"_qs, u"Titel 3"_qs}));
  EXPECT_EQ(displays.blinks, (std::vector<bool>{true, true}));
  // The second entry is on the ticker by now, so the clicks lead to index 3 rather than 2. One
  // click shows the hit without activating it, two clicks activate it.
  manager.OnTickerClicks(1);
  EXPECT_EQ(program.shown.back(), (std::pair{3, false}));
  manager.OnTickerClicks(2);
  EXPECT_EQ(program.shown.back(), (std::pair{3, true}));
}

TEST_F(AlarmManagerTest, AModeChangedInTheOptionsHidesEverythingAtTheNextReload) {
  Start();
  // The first hit opens the popup and the second has to wait, so the reload comes in the middle of
  // a showing. Two hits before the start and two after it give the window's first index of 4.
  Arrive(1, 60);
  Arrive(1, 60);
  ASSERT_TRUE(displays.popupShown);
  ASSERT_TRUE(displays.tray);
  program.mode = kModeWindow;
  const int applied = displays.windowOptionsApplied;
  manager.ReloadOptions();
  EXPECT_EQ(displays.windowOptionsApplied, applied + 1) << "the alarm window's list takes up the options";
  EXPECT_FALSE(displays.popupShown);
  EXPECT_FALSE(displays.tray);
  EXPECT_FALSE(manager.IsShowing());
  EXPECT_EQ(displays.windowFirst, 4) << "the alarm window starts at the current count";
  // 3 is the preview kind that CRecordingProgram returns, and it has to reach the source.
  EXPECT_EQ(src->vorschau, 3);
}

// A new search the poller filled before the manager watched it: its hits
// are announced once, a batch per alarm, and the next poll's hits follow on.
TEST_F(AlarmManagerTest, HitsANewSearchHeldBeforeTheStartAreAnnouncedOnceAlarmByAlarm) {
  program.mode = kModeWindow;
  hits = {MakeHit(0), MakeHit(1), MakeHit(2)};
  hits[1].filterName = hits[0].filterName;
  auto source = std::make_unique<CHitsSource>(&hits);
  // The start index 0 makes the manager begin with the hits already held instead of at the current
  // count of 3. `src` stays null in this test, since the fixture's Start is bypassed.
  manager.Start(std::move(source), kAlarm, 0);
  manager.AnnounceHeld(3, 60);
  EXPECT_EQ(displays.windowRows, (QStringList{u"Alarm 0"_qs, u"Alarm 0"_qs, u"Alarm 2"_qs}));
  EXPECT_EQ(manager.NextTreffer(), 3);
  Arrive(1, 60);
  EXPECT_EQ(displays.windowRows.size(), 4);
  EXPECT_EQ(manager.NextTreffer(), 4);
  // More than the search holds (it shrank meanwhile): only what is there.
  manager.Start(std::make_unique<CHitsSource>(&hits), kAlarm, 2);
  // Four hits exist and the start is at index 2, so of the ten asked for just indices 2 and 3 are
  // there, and the next index stops at 4.
  manager.AnnounceHeld(10, 60);
  EXPECT_EQ(manager.NextTreffer(), 4);
}

TEST_F(AlarmManagerTest, OnlyHitsArrivingAfterTheStartAreAnnouncedAndTheTrayShowsTheNewest) {
  Start(kAlarm, 5);
  EXPECT_EQ(manager.NextTreffer(), 5);
  Arrive(2, 60);
  // Opening from the tray goes straight to the newest hit, index 6, passes over 5 and sets the
  // tray count back to zero.
  manager.OnTrayDisplay();
  EXPECT_EQ(program.shown.back(), (std::pair{6, true}));
  EXPECT_FALSE(displays.tray);
  EXPECT_EQ(manager.TrayCount(), 0);
  manager.Stop();
  EXPECT_FALSE(manager.OnNewAlarm(u"Alarm"_qs, true, 1)) << "a stopped manager has no search";
}

TEST_F(AlarmManagerTest, TheInboxCountsArticlesAndClampsItsCurrentHit) {
  Start(kInbox);
  hits.push_back(MakeHit(2));
  hits.back().note = u"Eins\r\nZwei\r\nDrei"_qs;
  AnnounceBatch(manager, QString(), 1, 60);
  ASSERT_EQ(displays.popups.size(), 1u);
  EXPECT_EQ(displays.popups[0].kind, kInbox);
  EXPECT_EQ(displays.popups[0].note, u"Eins\r\nZwei\r\n ..."_qs);
  EXPECT_EQ(displays.tooltips.back(), zui::loadString(alarmstrings::kOneInbox));
  hits.resize(1); // the inbox lost hits meanwhile
  // The current hit was index 2, but one hit is left, so the index is drawn back to 0, the last
  // one there.
  manager.OnPopupItemClicked(kPopupOpenId);
  EXPECT_EQ(program.shown.back(), (std::pair{0, true}));
  manager.OnPopupItemClicked(kPopupMenuId);
  EXPECT_TRUE(displays.menus.empty()) << "the inbox popup has no menu";
}

} // namespace
