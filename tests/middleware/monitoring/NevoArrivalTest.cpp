// Messages that arrive while the station is signed in: routed by its profile
// into the inbox, or by an automatic filter into another storage, they reach
// the storages' lists through the monitoring connection's polling.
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

} // namespace
