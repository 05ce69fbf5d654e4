// The user's monitoring storages on the connection object: loaded by the
// sign-in for a user who may receive them, with the session's default source
// beside them; they are the storages of the station that admits the user. A
// repair lets the lost session's storages go and loads them again under the
// new session's ids, and the inbox keeps receiving messages.
#include "MonitoringTestSupport.h"

#include "middleware/interfaces/IZavSuche.h"
#include "middleware/search/RechercheNevo.h"

namespace {

using namespace monitoringtest;

class UserStoragesTest : public MonitoringTest {
 protected:
  UserStoragesTest() : MonitoringTest("", {"EMO_ZAVINB"}) {}

  USHORT InboxId() {
    CComPtr<IZavRechercheNevo> inbox;
    EXPECT_EQ(Root().get_m_RechercheNevo(0, &inbox), S_OK);
    return inbox ? dynamic_cast<CRechercheNevo*>(inbox.get())->RechercheId() : 0;
  }
  LONG InboxHits() {
    CComPtr<IZavRechercheNevo> inbox;
    Root().get_m_RechercheNevo(0, &inbox);
    CComPtr<IZavSuche> list;
    if (inbox) inbox->get_m_Suche(&list);
    LONG count = -1;
    if (list) list->get_m_NrOfTreffer(&count);
    return count;
  }
};

TEST_F(UserStoragesTest, TheSignInLoadsThemAndARepairLoadsThemAgainUnderTheNewSession) {
  EXPECT_TRUE(Root().m_NevoAblagenGeladen) << "the sign-in loaded them";
  EXPECT_EQ(Calls("r_GetUserAblagen"), 1);
  ASSERT_EQ(Root().m_DefaultQuellen.size(), 1u);
  EXPECT_EQ(Root().m_DefaultQuellen[0]->m_Name, u"Zorb-Aufgabe");
  const USHORT before = InboxId();
  ASSERT_NE(before, 0);
  const LONG held = InboxHits();
  Arrive("Bahn: eine Meldung für den Posteingang");
  ASSERT_TRUE(WaitFor([&] { return InboxHits() == held + 1; })) << "the inbox receives what arrives";

  // The server ends the session: the next poll meets it gone and asks for the repair.
  server.Core().Sessions().End(Root().m_SessionId);
  ASSERT_TRUE(WaitFor([&] { return signIn.Saw(u"Repair 0"); }));
  LONG repaired = 0;
  ASSERT_EQ(Root().Repair(CComBSTR(u"6.8.2.0"), &repaired), S_OK);
  ASSERT_EQ(repaired, 1);
  EXPECT_EQ(Calls("r_GetUserAblagen"), 2);
  const USHORT after = InboxId();
  ASSERT_NE(after, 0);
  const auto inboxState = [&] {
    const auto session = server.Core().Sessions().Find(Root().m_SessionId, server.Core().Now());
    std::lock_guard lock(session->mutex);
    const auto it = session->searches.find(after);
    return it == session->searches.end() ? 0 : it->second.stationFolder;
  };
  EXPECT_EQ(inboxState(), Stations().FixedFolder("NEVO1", "INBOX")->id)
      << "the new session's search stands for the station's inbox";
  const LONG again = InboxHits();
  Arrive("Bahn: noch eine Meldung für den Posteingang");
  EXPECT_TRUE(WaitFor([&] { return InboxHits() == again + 1; })) << "and keeps receiving";
}

} // namespace
