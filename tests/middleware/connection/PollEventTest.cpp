/*
 * Checks the timed events of the poller, the list that queues them and the wait until the next
 * one. Due times are whole seconds of PollClockNow, and the list keeps its events sorted by them.
 * Taking an event leaves the list locked by the calling thread, even when there was none to take,
 * so each take has to be followed by UnlockList on that thread. A repeating event goes back into
 * the list with a later due time as it is taken.
 */
#include "middleware/connection/PollEvent.h"
#include "middleware/connection/PollWait.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>
#include <vector>

namespace {

// The poller's own clock: time() may lag it by a few milliseconds.
LONGLONG Now() { return PollClockNow(); }

// An event due at an exact time.
CPollEvent At(PollingEventType type, LONGLONG due, LONGLONG interval = 30, LONG repeat = 1, LONG search = -1) {
  // Built with a valid interval and then overwritten. This goes round the constructor's cap and
  // its own clock reading, so a test can fix the exact due second or set an interval of -1.
  CPollEvent event(type, repeat, 1, search, true);
  event.m_Interval = interval;
  event.m_DueTime = due;
  return event;
}

struct Queued {
  PollingEventType type;
  LONGLONG due;
  LONG search;
  bool operator==(const Queued&) const = default;
};

// Works on a snapshot, and leaves out interval and repeat; tests that care about those look at the
// events themselves.
std::vector<Queued> Queue(CPollEventList& list) {
  std::vector<Queued> out;
  for (const CPollEvent& e : list.Snapshot()) out.push_back({e.m_Type, e.m_DueTime, e.m_RechercheId});
  return out;
}

} // namespace

// Intervals above 600 become 600, and zero or less becomes -1 with no due time, even if the event
// was asked to be due at once. For example 3600 gives a due time 600 seconds ahead, while 180 with
// dueNow is due immediately.
TEST(PollEvent, IntervalsAreCappedAndNonPositiveOnesGiveNoDueTime) {
  struct Case {
    LONG interval;
    bool dueNow;
    LONGLONG expectedInterval;
    LONGLONG dueOffset; // from now; -2 for "no due time"
  };
  const Case cases[] = {{0, true, -1, -2}, {-5, false, -1, -2}, {1, false, 1, 1},
                        {599, false, 599, 599}, {600, false, 600, 600}, {3600, false, 600, 600}, {180, true, 180, 0}};
  for (const Case& c : cases) {
    // The constructor reads the clock itself, and the second may change meanwhile. Readings before
    // and after it give the range in which the due time must lie.
    const LONGLONG before = Now();
    const CPollEvent event(PollingEventCheck, 1, c.interval, -1, c.dueNow);
    EXPECT_EQ(event.m_Interval, c.expectedInterval) << c.interval;
    if (c.dueOffset == -2) {
      EXPECT_EQ(event.m_DueTime, -1) << c.interval;
    } else {
      EXPECT_GE(event.m_DueTime, before + c.dueOffset) << c.interval;
      EXPECT_LE(event.m_DueTime, Now() + c.dueOffset) << c.interval;
    }
  }
  const CPollEvent empty;
  EXPECT_EQ(empty.m_Type, PollingEventCheck);
  EXPECT_EQ(empty.m_Repeat, 0);
  EXPECT_EQ(empty.m_Interval, -1);
  EXPECT_EQ(empty.m_DueTime, -1);
  EXPECT_EQ(empty.m_RechercheId, -1);
}

// The two Recherche events join into one: the earlier due time t + 10, the smaller interval 10,
// and repeat 0 | 1 = 1. The alarm is due at t + 5 and so stays in front.
TEST(PollEventList, MergingTypesBecomeOneEventWithTheSmallerValues) {
  CPollEventList list;
  const LONGLONG t = Now() + 100;
  list.AddEvent(At(PollingEventRecherche, t + 30, 30, 0), true);
  list.AddEvent(At(PollingEventAlarm, t + 5, 60), true);
  list.AddEvent(At(PollingEventRecherche, t + 10, 10, 1), true);
  // A named copy, because the references taken below point into it.
  const std::list<CPollEvent> queue = list.Snapshot();
  ASSERT_EQ(queue.size(), 2u);
  const CPollEvent& merged = queue.back();
  EXPECT_EQ(merged.m_Type, PollingEventRecherche);
  EXPECT_EQ(merged.m_Interval, 10);
  EXPECT_EQ(merged.m_DueTime, t + 10);
  EXPECT_EQ(merged.m_Repeat, 1); // ORed
  EXPECT_EQ(queue.front().m_Type, PollingEventAlarm);
}

TEST(PollEventList, AnEventWithoutIntervalIsNeverQueuedButStillMerges) {
  CPollEventList list;
  const LONGLONG t = Now() + 100;
  list.AddEvent(At(PollingEventZorbTasks, t), true);
  list.AddEvent(At(PollingEventCluster, t, 1, 0, 4), true);
  // An interval of 0 is stored as -1. Merged with the queued 30 the smaller value wins, which
  // leaves an event without interval, and such an event is not kept.
  list.AddEvent(CPollEvent(PollingEventZorbTasks, 0, 0, -1, false), true); // removes the queued one
  list.AddEvent(CPollEvent(PollingEventCluster, 0, 0, 4, false), true);    // clusters never merge
  EXPECT_EQ(Queue(list), (std::vector<Queued>{{PollingEventCluster, t, 4}}));
}

TEST(PollEventList, OrderIsByDueTimeThenByInsertion) {
  CPollEventList list;
  const LONGLONG t = Now() + 100;
  list.AddEvent(At(PollingEventCluster, t + 1, 1, 0, 7), true);
  list.AddEvent(At(PollingEventCluster, t + 1, 1, 0, 8), true);
  list.AddEvent(At(PollingEventCheck, t + 2), true);
  list.AddEvent(At(PollingEventUserWerteListe, t), true);
  // Due at the same second as both clusters but added last, so it comes after them and still ahead
  // of the check at t + 2.
  list.AddEvent(At(PollingEventUserWerteListe, t + 1), true); // never merges either
  EXPECT_EQ(Queue(list), (std::vector<Queued>{{PollingEventUserWerteListe, t, -1},
                                              {PollingEventCluster, t + 1, 7},
                                              {PollingEventCluster, t + 1, 8},
                                              {PollingEventUserWerteListe, t + 1, -1},
                                              {PollingEventCheck, t + 2, -1}}));
}

TEST(PollEventList, RemovingBySearchOrType) {
  CPollEventList list;
  const LONGLONG t = Now() + 100;
  list.AddEvent(At(PollingEventCluster, t, 1, 0, 0x10007), true); // compared as 16-bit: 7
  list.AddEvent(At(PollingEventCluster, t, 1, 0, 8), true);
  list.AddEvent(At(PollingEventRecherche, t), true);
  list.AddEvent(At(PollingEventAlarm, t), true);
  // The Recherche and alarm events carry search -1, whose low 16 bits are 0xFFFF. They must not
  // match here, and false reports that nothing was removed.
  EXPECT_FALSE(list.RemoveRechercheEvents(0xFFFF));
  EXPECT_EQ(Queue(list).size(), 4u);
  EXPECT_TRUE(list.RemoveRechercheEvents(7));
  EXPECT_TRUE(list.RemoveEventsOfType(PollingEventAlarm));
  EXPECT_EQ(Queue(list), (std::vector<Queued>{{PollingEventCluster, t, 8}, {PollingEventRecherche, t, -1}}));
}

// An empty list gives -1, and an overdue event gives 0 instead of a negative number, so the two
// cases stay distinct. The range 49 to 50 allows for a second passing between the two clock
// readings.
TEST(PollEventList, SecondsToTheNextEvent) {
  CPollEventList list;
  EXPECT_EQ(list.GetSecondsToNextEvent(), -1);
  list.AddEvent(At(PollingEventCheck, Now() + 50), true);
  const LONGLONG seconds = list.GetSecondsToNextEvent();
  EXPECT_GE(seconds, 49);
  EXPECT_LE(seconds, 50);
  list.AddEvent(At(PollingEventAlarm, Now() - 100), true);
  EXPECT_EQ(list.GetSecondsToNextEvent(), 0); // overdue
}

TEST(PollEventList, NextEventLeavesTheListLockedAndRequeuesRepeatingEvents) {
  CPollEventList list;
  const CPollEvent none = list.GetNextEvent(nullptr, true);
  EXPECT_EQ(none.m_DueTime, -1);
  // True means this call released the lock; the second call finds nothing held and returns false.
  EXPECT_TRUE(list.UnlockList(nullptr)); // it was held by this thread
  EXPECT_FALSE(list.UnlockList(nullptr));

  const LONGLONG overdue = Now() - 5;
  list.AddEvent(At(PollingEventCheck, overdue, 180, 1), true);
  list.AddEvent(At(PollingEventCluster, overdue + 1, 1, 0, 3), true);
  const LONGLONG taken = Now();
  const CPollEvent check = list.GetNextEvent(nullptr, true);
  EXPECT_EQ(check.m_Type, PollingEventCheck);
  // The returned event already carries its new due time, counted from the moment it was taken and
  // not from the overdue second.
  EXPECT_GE(check.m_DueTime, taken + 180); // the re-queued copy
  // Another thread cannot change the list meanwhile; the holder may, and releases it.
  EXPECT_TRUE(list.AddEvent(At(PollingEventAlarm, overdue + 2), false));
  EXPECT_TRUE(list.UnlockList(nullptr));

  // The cluster was due one second before the alarm just added, so it comes first.
  const CPollEvent cluster = list.GetNextEvent(nullptr, true); // one-shot: gone after this
  list.UnlockList(nullptr);
  EXPECT_EQ(cluster.m_Type, PollingEventCluster);
  const std::vector<Queued> rest = Queue(list);
  ASSERT_EQ(rest.size(), 2u);
  EXPECT_EQ(rest[0].type, PollingEventAlarm);
  EXPECT_EQ(rest[1].type, PollingEventCheck);
  EXPECT_GE(rest[1].due, taken + 180);
  EXPECT_LE(rest[1].due, Now() + 180);

  // Without pop the event stays where it is.
  EXPECT_EQ(list.GetNextEvent(nullptr, false).m_Type, PollingEventAlarm);
  // Looking without removing takes the lock as well, so the release is still owed.
  list.UnlockList(nullptr);
  EXPECT_EQ(Queue(list).size(), 2u);
}

TEST(PollEventList, AnEventIsTakenOnlyOnceItsSecondHasBegun) {
  CPollEventList list;
  EXPECT_FALSE(list.TakeDueEvent(nullptr, Now()));
  EXPECT_TRUE(list.UnlockList(nullptr)) << "left held for the caller";
  // The time is passed in as an argument, so the test can place the event 100 seconds ahead and
  // step up to its second without waiting.
  const LONGLONG due = Now() + 100;
  list.AddEvent(At(PollingEventRecherche, due, 1), true);
  // A timer that fires a moment early: the event stays for its second.
  EXPECT_FALSE(list.TakeDueEvent(nullptr, due - 1));
  EXPECT_TRUE(list.UnlockList(nullptr));
  EXPECT_EQ(Queue(list), (std::vector<Queued>{{PollingEventRecherche, due, -1}}));
  const std::optional<CPollEvent> taken = list.TakeDueEvent(nullptr, due);
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->m_Type, PollingEventRecherche);
  EXPECT_TRUE(list.UnlockList(nullptr));
  EXPECT_FALSE(list.UnlockList(nullptr)) << "taken once, released once";
  ASSERT_EQ(Queue(list).size(), 1u);
  EXPECT_GE(Queue(list)[0].due, Now() + 1) << "re-queued for a later second";
}

// A type with no event gives 0. The event with -1 does not count, and 45 is met before 90 because
// it is due earlier.
TEST(PollEventList, IntervalOfTypeIsTheFirstPositiveOne) {
  CPollEventList list;
  EXPECT_EQ(list.GetIntervalOfType(PollingEventCluster), 0);
  list.AddEvent(At(PollingEventCluster, Now() + 1, -1, 0, 1), true);
  list.AddEvent(At(PollingEventCluster, Now() + 2, 45, 0, 2), true);
  list.AddEvent(At(PollingEventCluster, Now() + 3, 90, 0, 3), true);
  EXPECT_EQ(list.GetIntervalOfType(PollingEventCluster), 45);
}

TEST(PollEventList, AnotherThreadWaitsForTheListLock) {
  CPollEventList list;
  ASSERT_TRUE(list.LockList(nullptr));
  std::atomic<bool> added{false};
  std::thread producer([&] {
    list.AddEvent(At(PollingEventCheck, Now() + 10), true);
    added = true;
  });
  // Gives the producer time to reach the lock. If it is slower than that, the check below still
  // passes, so a busy machine causes no false failure.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(added);
  // The async policy forces a different thread. Its refused release must leave the lock with the
  // owner, who gives it back on the next line.
  EXPECT_FALSE(std::async(std::launch::async, [&] { return list.UnlockList(nullptr); }).get()); // not the owner
  list.UnlockList(nullptr);
  producer.join();
  EXPECT_TRUE(added);
}

// GetIntervalOfType has to answer without either lock, or its caller would be stuck for as long as
// a poll is being handled.
TEST(PollEventList, TheIntervalOfATypeIsReadWhileThePollerHoldsBothLocks) {
  CPollEventList list;
  list.AddEvent(At(PollingEventAlarm, Now() + 5, 60), true);
  std::promise<void> held, letGo;
  std::thread poller([&] { // handling a poll
    list.LockList(nullptr);
    list.LockMessages(nullptr);
    held.set_value();
    letGo.get_future().wait();
    list.UnlockMessages(nullptr);
    list.UnlockList(nullptr);
  });
  // Without this wait the question could be asked before the poller holds its locks, and the test
  // would prove nothing.
  held.get_future().wait();
  std::future<LONGLONG> interval = std::async(std::launch::async, [&] { return list.GetIntervalOfType(PollingEventAlarm); });
  // The result is only noted here and checked after the poller is released and joined. A blocked
  // question then shows up as a failure, not as a hang.
  const bool answered = interval.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  letGo.set_value();
  poller.join();
  EXPECT_TRUE(answered) << "the question waits for no poll";
  EXPECT_EQ(interval.get(), 60);
}

// The wait is the due second in milliseconds less the current time, and never below zero: 101 *
// 1000 - 100900 = 100, while a due second of 100 at 100500 gives 0.
TEST(PollEvent, ThePollerWaitsUntilTheDueSecondBeginsToTheMillisecond) {
  struct Case {
    LONGLONG due, nowMs, wait;
  };
  // A poll handled late in its second waits only for the rest of it, not a whole second more.
  const Case cases[] = {{101, 100'000, 1000}, {101, 100'900, 100}, {101, 100'999, 1}, {101, 101'000, 0}, {100, 100'500, 0}};
  for (const Case& c : cases) EXPECT_EQ(PollWaitMilliseconds(c.due, c.nowMs), c.wait) << c.due << " " << c.nowMs;
  // The seconds are read between two millisecond readings. Cut to whole seconds, those must
  // enclose it if both functions use one clock.
  const LONGLONG before = PollClockNowMs();
  const LONGLONG seconds = PollClockNow();
  EXPECT_LE(before / 1000, seconds) << "the same clock as the due times";
  EXPECT_GE(PollClockNowMs() / 1000, seconds);
}
