// Messages that arrive while the station is signed in: routed by its profile
// into the inbox, or by an automatic filter into another storage, they reach
// the storages' lists through the monitoring connection's polling; a station
// whose session the server ended asks for its repair and, made again, receives
// in its new session.
#include "MonitoringTestSupport.h"

#include "middleware/interfaces/IZavSuche.h"
#include "middleware/interfaces/IZavTreffer.h"

namespace {

using namespace monitoringtest;

using NevoArrivalTest = SignedInStationTest;

TEST_F(NevoArrivalTest, AProfilesMessageReachesTheInboxAndAFiltersMoveItsStorage) {
  LONG index = 0;
  CComPtr<IZavRechercheNevo> traffic;
  ASSERT_EQ(nevo->CreateRechercheNevo(CComBSTR(u"Verkehr"), &index, &traffic), S_OK);
  ASSERT_TRUE(Stations().PutFilter({"NEVO1", "Streik", "Verkehr", "Streik", true, true}));
  CComPtr<IZavSuche> inbox = ListAt(0), moved = ListAt(index);
  ASSERT_TRUE(inbox && moved);
  ASSERT_EQ(Hits(inbox), 0);
  Arrive("Die Bahn erhöht die Preise");
  Arrive("Streik bei der Bahn");
  Arrive("Das Wetter bleibt sonnig");
  ASSERT_TRUE(WaitFor([&] { return Hits(inbox) == 1 && Hits(moved) == 1; }))
      << "inbox " << Hits(inbox) << ", storage " << Hits(moved);
  EXPECT_EQ(TitleAt(inbox, 0), u"Die Bahn erhöht die Preise");
  EXPECT_EQ(TitleAt(moved, 0), u"Streik bei der Bahn");
}

TEST_F(NevoArrivalTest, AMessageArrivingAgainWithinTheWindowGoesOnIntoTheCompletedFolderWhenTheStationAsks) {
  CComPtr<IZavSuche> inbox = ListAt(0), complete = ListAt(2);
  ASSERT_TRUE(inbox && complete);
  const auto completed = Stations().FixedFolder("NEVO1", "COMPLETE");
  ASSERT_TRUE(completed);
  ASSERT_EQ(nevo->put_m_DuplicatesMove2Complete(1), S_OK);
  Arrive("Bahn: Tarifeinigung", {"MELDUNGSKEY=dpa-4711"});
  ASSERT_TRUE(WaitFor([&] { return Hits(inbox) == 1; })) << Hits(inbox);
  Arrive("Bahn: Tarifeinigung", {"MELDUNGSKEY=dpa-4711"});
  Arrive("Bahn: Neue Strecke", {"MELDUNGSKEY=dpa-4712"});
  ASSERT_TRUE(WaitFor([&] { return Hits(inbox) == 2 && Hits(complete) == 1; }))
      << "inbox " << Hits(inbox) << ", completed " << Hits(complete);
  EXPECT_EQ(TitleAt(complete, 0), u"Bahn: Tarifeinigung");
  EXPECT_EQ(TitleAt(inbox, 1), u"Bahn: Neue Strecke");
  EXPECT_EQ(Stations().CountItems(completed->id), 1);

  // Without the setting a repeat stays in the inbox.
  ASSERT_EQ(nevo->put_m_DuplicatesMove2Complete(0), S_OK);
  Arrive("Bahn: Tarifeinigung", {"MELDUNGSKEY=dpa-4711"});
  ASSERT_TRUE(WaitFor([&] { return Hits(inbox) == 3; })) << Hits(inbox);
  EXPECT_EQ(Stations().CountItems(completed->id), 1);
  EXPECT_EQ(Hits(complete), 1);
}

TEST_F(NevoArrivalTest, AStationWhoseSessionTheServerEndedAsksForItsRepairAndComesBackWithNewFolders) {
  const auto lost = Of(nevo).m_SessionId;
  server.Core().Sessions().End(lost);
  ASSERT_TRUE(WaitFor([&] { return signIn.Saw(u"Repair 1"); })) << "the station's poll meets its session gone";
  // The program's repair of a station: sign it out and make it again.
  ErrorLevel level = None;
  nevo->DisConnect(&level);
  nevo.Release();
  nevo = Open();
  ASSERT_EQ(State(nevo), Connected);
  EXPECT_NE(Of(nevo).m_SessionId, lost);
  CComPtr<IZavSuche> again = ListAt(0);
  ASSERT_TRUE(again);
  const LONG held = Hits(again);
  Arrive("Bahn nach der Reparatur");
  EXPECT_TRUE(WaitFor([&] { return Hits(again) == held + 1; })) << Hits(again);
}

} // namespace
