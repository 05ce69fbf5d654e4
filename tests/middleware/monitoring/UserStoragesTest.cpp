// The user's monitoring storages on the connection object: loaded by the
// sign-in for a user who may receive them, with the session's default source
// beside them; they are the storages of the station that admits the user. A
// repair lets the lost session's storages go and loads them again under the
// new session's ids, and the inbox keeps receiving messages. A message sent
// to a colleague no station admits is in the inbox the program shows them.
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
  // The list the program's inbox tab and inbox alarm read: place 0.
  static CComPtr<IZavSuche> InboxList(CZavConnection& connection) {
    CComPtr<IZavRechercheNevo> inbox;
    connection.get_m_RechercheNevo(0, &inbox);
    CComPtr<IZavSuche> list;
    if (inbox) inbox->get_m_Suche(&list);
    return list;
  }
  LONG InboxHits() { return HitCount(InboxList(Root())); }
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

TEST_F(UserStoragesTest, AMessageSentToAUserNoStationAdmitsIsInTheInboxTheProgramShowsThem) {
  {
    using namespace zav::server;
    CUserDirectory users = CUserDirectory::Load(server.UsersPath());
    users.Put(UserRecord{"ohne", HashPassword("passwort", 1000), "", "Otto Ohne", "4711", "Redaktion"});
    users.Save(server.UsersPath());
    server.Server().Catalogue().SetRights("ohne", server.Server().Catalogue().Rights("demo"));
  }
  // The colleague signed in on a client of their own.
  CComPtr<CComObject<CZavConnection>> colleague;
  ASSERT_EQ(zav::com::MakeObject<CZavConnection>(colleague), S_OK);
  {
    CComBSTR name(u"ohne"), password(u"passwort"), info(u"test"), version(u"6.8.2.0"), language(u"de");
    LONG doUpdate = 0;
    BSTR url = nullptr;
    CComPtr<IZavUser> user;
    ErrorLevel level = None;
    ASSERT_EQ(colleague->Connect(name, password, info, 0, 1, version, language, &doUpdate, &url, &user, &level), S_OK);
    SysFreeString(url);
  }
  CComPtr<IZavSuche> theirs = InboxList(*colleague);
  ASSERT_TRUE(theirs);
  EXPECT_EQ(HitCount(theirs), 0) << "only what colleagues send";

  const LONG held = InboxHits();
  Arrive("Bahn: für Otto");
  ASSERT_TRUE(WaitFor([&] { return InboxHits() == held + 1; }));
  CComPtr<IZavSuche> mine = InboxList(Root());
  LONG sent = -1;
  for (LONG i = 0; i < HitCount(mine); ++i)
    if (HitTitle(mine, i) == u"Bahn: für Otto") sent = i;
  ASSERT_GE(sent, 0);
  ASSERT_EQ(mine->AddSelectedTL(sent, sent), S_OK);
  ASSERT_EQ(mine->AddNevoRecipientList(CComBSTR(u"ohne")), S_OK);
  LONG success = 0;
  ASSERT_EQ(mine->DoSendNevoSelectedTL(ERTZav, CComBSTR(u"zur Info"), 0, 0, &success), S_OK);

  // Signed in, the colleague's poll brings it into the inbox list.
  ASSERT_TRUE(WaitFor([&] { return HitCount(theirs) == 1; })) << HitCount(theirs);
  EXPECT_EQ(HitTitle(theirs, 0), u"Bahn: für Otto");
  ErrorLevel level = None;
  colleague->DisConnect(&level);
}

} // namespace
