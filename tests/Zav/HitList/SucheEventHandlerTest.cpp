// The search-event sink: which events reach the pane and which the
// application, and that a target taken away is called no more.
#include "app/events/SucheEventHandler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

struct RecordingTarget : ISucheEventTarget {
  void OnNewTreffer(USHORT id, ULONG count) override {
    lastId = id;
    newHits += count;
  }
  void OnRemoveTreffer(USHORT, IZavSucheSelection*) override { ++removals; }
  void OnClusteringAvailable(USHORT) override { ++clusterings; }
  // Atomic because the poller thread of the second test adds to it while the test thread reads it.
  // The plain members are read only in the first test, which makes its calls on one thread.
  std::atomic<ULONG> newHits{0};
  USHORT lastId = 0;
  int removals = 0, clusterings = 0;
};

struct RecordingOwner : ISucheEventOwner {
  void OnNewAlarmTreffer(LONG, LONG count, const CString& name) override {
    alarms += count;
    filter = name;
  }
  void PostNewInboxTreffer(LONG, LONG count, LONG) override { inbox += count; }
  LONG alarms = 0, inbox = 0;
  CString filter;
};

TEST(SucheEventHandler, ReloadAndInboxHitsGoToThePaneAlarmsToTheOwnerInAlarmMode) {
  CComPtr<CComObject<CZavSucheEventHandler>> sink;
  ASSERT_EQ(zav::com::MakeObject(sink), S_OK);
  RecordingTarget pane;
  RecordingOwner app;
  sink->SetTarget(&pane, &app, 0);
  CComBSTR name(u"Alarm 1");
  sink->NewTreffer(NTTNachlader, 7, 3, name, 1);
  sink->NewTreffer(NTTInbox, 7, 2, name, 2);
  sink->NewTreffer(NTTAlarm, 7, 5, name, 3);
  // 3 reload hits and 2 inbox hits make 5. The alarm's 5 hits were sent in mode 0 and must show up
  // neither here nor at the owner.
  EXPECT_EQ(pane.newHits.load(), 5u);
  EXPECT_EQ(pane.lastId, 7);
  EXPECT_EQ(app.inbox, 2);
  EXPECT_EQ(app.alarms, 0); // not in alarm mode
  // The third argument switches alarm mode on, so the same kind of event that was dropped before
  // now reaches the owner with its filter name.
  sink->SetTarget(&pane, &app, 1);
  sink->NewTreffer(NTTAlarm, 7, 5, name, 4);
  EXPECT_EQ(app.alarms, 5);
  EXPECT_EQ(app.filter, u"Alarm 1");
  sink->ClusteringAvailable(7);
  sink->RemoveTreffer(7, nullptr);
  EXPECT_EQ(pane.clusterings, 1);
  EXPECT_EQ(pane.removals, 1);
  EXPECT_EQ(sink->Advise(nullptr, false), E_INVALIDARG);
}

TEST(SucheEventHandler, ATargetTakenAwayIsCalledNoMore) {
  CComPtr<CComObject<CZavSucheEventHandler>> sink;
  ASSERT_EQ(zav::com::MakeObject(sink), S_OK);
  RecordingTarget pane;
  sink->SetTarget(&pane, nullptr, 0);
  std::atomic<bool> stop{false};
  std::thread poller([&] {
    while (!stop) sink->NewTreffer(NTTNachlader, 1, 1, nullptr, 0);
  });
  while (pane.newHits.load() < 100) std::this_thread::yield();
  // The poller is still calling the sink here. The count read next is taken as final, so SetTarget
  // may not return while a call into the old pane is still running.
  sink->SetTarget(nullptr, nullptr, 0);
  const ULONG counted = pane.newHits.load();
  // Gives the poller time to deliver further events, for an equal count would prove little if that
  // thread had not run.
  for (int i = 0; i < 1000; ++i) std::this_thread::yield();
  EXPECT_EQ(pane.newHits.load(), counted);
  stop = true;
  poller.join();
}

} // namespace
