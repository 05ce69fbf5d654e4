// The monitoring connection called from several threads while its poller
// works: the user polling list and its poll event stay in step, storages made
// and deleted on two threads keep every place once while arrivals are told to
// them, and the connection object going while another thread uses the
// monitoring connection through it leaves that thread a signed-out station;
// hits moved out of the inbox while others arrive and a third thread reads
// them are each in one folder at the end, on the server and in the lists; a
// folder the server did not fill, read on two threads at once, is filled once;
// the station ends when the program lets go of it while its poller is loading
// an arrival.
#include "MonitoringTestSupport.h"

#include <atomic>
#include <latch>
#include <thread>

namespace {

using namespace monitoringtest;

class NevoThreadsTest : public MonitoringTest {};
using NevoListThreadsTest = SignedInStationTest;

TEST_F(NevoListThreadsTest, HitsMovedWhileOthersArriveAndAreReadEndInOneFolderEach) {
  constexpr int kMessages = 30;
  CComPtr<IZavSuche> inbox = ListAt(0);
  LONG place = -1;
  CComPtr<IZavRechercheNevo> folder;
  ASSERT_EQ(nevo->CreateRechercheNevo(CComBSTR(u"Ablage Bahn"), &place, &folder), S_OK);
  CComPtr<IZavSuche> archive = ListAt(place);
  ASSERT_TRUE(inbox);
  ASSERT_TRUE(archive) << place;
  std::atomic<bool> fed{false};
  std::thread feed([&] {
    for (int i = 0; i < kMessages; ++i) {
      Arrive("Bahn " + std::to_string(i));
      std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    fed = true;
  });
  // The mover takes the oldest hit out until every message has reached the inbox and left it.
  std::thread mover([&] {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < limit &&
           !(fed && Hits(inbox) == 0 && Hits(archive) == kMessages)) {
      inbox->ClearSelectedTL();
      if (inbox->AddSelectedTL(0, 0) == S_OK) inbox->DoMoveNevoSelectedTLERI(place, 0);
    }
  });
  std::thread reader([&] {
    while (!fed) {
      const LONG n = Hits(inbox);
      for (LONG i = 0; i < n; ++i) {
        CComPtr<IZavTreffer> hit;
        inbox->get_m_Treffer(i, 0, &hit);
      }
    }
  });
  feed.join();
  mover.join();
  reader.join();
  const auto inboxFolder = Stations().FixedFolder("NEVO1", "INBOX");
  const auto own = Stations().FolderNamed("NEVO1", "Ablage Bahn");
  ASSERT_TRUE(inboxFolder && own);
  EXPECT_EQ(Stations().CountItems(inboxFolder->id), 0);
  EXPECT_EQ(Stations().CountItems(own->id), kMessages);
  EXPECT_EQ(Hits(inbox), 0);
  EXPECT_EQ(Hits(archive), kMessages);
}

TEST_F(NevoThreadsTest, AFolderTheServerDidNotFillIsFilledOnceWhenTwoThreadsReadItAtOnce) {
  using zav::server::FaultKind;
  ErrorLevel level = None;
  {
    // A message reaches the inbox while the station is signed in.
    const CComPtr<IZavNevoConnection> earlier = Open();
    const CComPtr<IZavSuche> inbox = StorageList(earlier, 0);
    ASSERT_TRUE(inbox);
    Arrive("Bahn streicht Züge");
    ASSERT_TRUE(WaitFor([&] { return HitCount(inbox) == 1; })) << HitCount(inbox);
    ASSERT_EQ(earlier->DisConnect(&level), S_OK);
  }
  server.Core().Faults().Set({FaultKind::Status, "r_InitNevoAblage", 1, "Nicht jetzt"});
  CComPtr<IZavNevoConnection> nevo = Open();
  server.Core().Faults().Clear();
  ASSERT_EQ(State(nevo), Connected);
  CComPtr<IZavSuche> inbox = StorageList(nevo, 0);
  ASSERT_TRUE(inbox);
  const std::int64_t before = Calls("r_InitNevoAblage");
  // A slow answer keeps the first reader's call running while the second one asks.
  server.Core().Faults().Set({FaultKind::Slow, "r_InitNevoAblage", 0, "", 100});
  std::latch start(2);
  LONG counts[2] = {-1, -1};
  auto read = [&](LONG& count) {
    start.arrive_and_wait();
    EXPECT_EQ(inbox->get_m_NrOfTrefferNotInitialised(&count), S_OK);
  };
  std::thread first(read, std::ref(counts[0])), second(read, std::ref(counts[1]));
  first.join();
  second.join();
  server.Core().Faults().Clear();
  EXPECT_EQ(Calls("r_InitNevoAblage"), before + 1);
  // The reader that came second waited for the filled folder instead of reading it empty.
  EXPECT_EQ(counts[0], 1);
  EXPECT_EQ(counts[1], 1);
  EXPECT_EQ(HitCount(inbox), 1);
  EXPECT_EQ(HitTitle(inbox, 0), CString(u"Bahn streicht Züge"));
  EXPECT_EQ(nevo->DisConnect(&level), S_OK);
}

TEST_F(NevoThreadsTest, UserPollingFromSeveralThreadsKeepsItsPollEventWhileAnyoneIsListed) {
  CComPtr<IZavNevoConnection> nevo = Open();
  ASSERT_EQ(State(nevo), Connected);
  CNevoConnection& c = Of(nevo);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      const CComBSTR name(CString::Formatted(u"nutzer%d", t));
      for (int i = 0; i < 39; ++i) { // the last round, 38, adds without removing
        nevo->AddUserPolling(name, RETZAV);
        LONG online = 0;
        nevo->get_m_UserOnline(name, RETZAV, &online);
        if (i % 3 != 2) nevo->RemoveUserPolling(name, RETZAV);
      }
    });
  for (auto& thread : threads) thread.join();
  int events = 0;
  for (const CPollEvent& event : c.m_PollEventList.Snapshot()) events += event.m_Type == PollingEventUserWerteListe;
  EXPECT_EQ(c.m_UserValues.size(), 4u) << "each thread's last add stays";
  EXPECT_EQ(events, 1);
  EXPECT_EQ(nevo->ClearUserPolling(), S_OK);
  events = 0;
  for (const CPollEvent& event : c.m_PollEventList.Snapshot()) events += event.m_Type == PollingEventUserWerteListe;
  EXPECT_EQ(events, 0);
}

TEST_F(NevoThreadsTest, StoragesMadeAndDeletedOnTwoThreadsWhileArrivalsAreToldKeepEachPlaceOnce) {
  CComPtr<IZavNevoConnection> nevo = Open();
  ASSERT_EQ(State(nevo), Connected);
  std::atomic<bool> done{false};
  std::thread feed([&] {
    for (int i = 0; !done; ++i) {
      Arrive("Bahn-Meldung " + std::to_string(i));
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  auto work = [&](const char16_t* prefix) {
    for (int i = 0; i < 6; ++i) {
      const CString name = CString::Formatted(u"%s%d", prefix, i);
      LONG index = -1;
      CComPtr<IZavRechercheNevo> made;
      EXPECT_EQ(nevo->CreateRechercheNevo(CComBSTR(name), &index, &made), S_OK);
      if (i % 2 == 0) {
        EXPECT_EQ(nevo->DeleteRechercheNevo(CComBSTR(name)), S_OK);
      }
    }
  };
  std::thread one([&] { work(u"Eins"); }), two([&] { work(u"Zwei"); });
  one.join();
  two.join();
  done = true;
  feed.join();
  LONG count = 0;
  ASSERT_EQ(nevo->get_m_NrOfRechercheNevo(&count), S_OK);
  EXPECT_EQ(count, 3 + 12);
  std::vector<CString> names;
  for (LONG place = 3; place < count; ++place) {
    CComPtr<IZavRechercheNevo> storage;
    nevo->get_m_RechercheNevo(place, &storage);
    if (!storage) continue;
    CComBSTR name;
    storage->get_m_Name(&name);
    names.push_back(Text(name));
  }
  std::ranges::sort(names);
  EXPECT_EQ(names, (std::vector<CString>{u"Eins1", u"Eins3", u"Eins5", u"Zwei1", u"Zwei3", u"Zwei5"}));
  EXPECT_EQ(Stations().Folders("NEVO1").size(), 3u + 6u);
}

TEST_F(NevoThreadsTest, TheStationEndsWhenItsPollerLoadingAnArrivalHeldItsLastReference) {
  using zav::server::FaultKind;
  CComPtr<IZavNevoConnection> nevo = Open();
  ASSERT_EQ(State(nevo), Connected);
  {
    // A filled inbox: the poller loads what arrives in it.
    const CComPtr<IZavSuche> inbox = StorageList(nevo, 0);
    ASSERT_GE(HitCount(inbox), 0);
  }
  server.Core().Faults().Set({FaultKind::Hold, "r_GetTreffer", 0, ""});
  Arrive("Bahn-Meldung");
  ASSERT_TRUE(WaitFor([&] { return Calls("held:r_GetTreffer") >= 1; }));
  // Only the poller's load still reaches the station when the program lets go of it.
  ASSERT_EQ(Root().DetachNevoConnection(), S_OK);
  const std::int64_t logouts = Calls("r_DoLogoutRe");
  std::atomic<bool> released{false};
  std::thread release([&] {
    nevo.Release();
    released = true;
  });
  // The load answers once the station is let go of, or once its end has begun.
  WaitFor([&] { return released || Calls("r_DoLogoutRe") > logouts; });
  server.Core().Faults().Clear();
  release.join();
  EXPECT_TRUE(WaitFor([] { return CNevoConnection::Live() == 0; })) << "the station's end waits for itself";
}

TEST_F(NevoThreadsTest, TheConnectionObjectGoingWhileAnotherThreadUsesTheStationLeavesItSignedOut) {
  CComPtr<IZavNevoConnection> nevo = Open();
  ASSERT_EQ(State(nevo), Connected);
  std::atomic<bool> started{false}, stop{false};
  std::thread user([&] {
    while (!stop) {
      CComBSTR value;
      nevo->GetOption(CComBSTR(u"NEVO"), CComBSTR(u"SPALTEN"), &value);
      CComPtr<IZavNevoStation> station;
      nevo->SearchNevoStation(CComBSTR(u"NEVO"), &station);
      NevoModus mode = EMNight;
      nevo->get_m_NevoModus(&mode);
      started = true;
    }
  });
  ASSERT_TRUE(WaitFor([&] { return started.load(); }));
  signIn.connection.Release();
  ASSERT_TRUE(WaitFor([&] { return State(nevo) == NotConnected; }));
  stop = true;
  user.join();
  EXPECT_FALSE(server.Core().Sessions().FindByUser("nevo1", server.Core().Now()));
  CComBSTR value;
  EXPECT_EQ(nevo->GetOption(CComBSTR(u"NEVO"), CComBSTR(u"SPALTEN"), &value), E_POINTER) << "no connection object";
}

} // namespace
