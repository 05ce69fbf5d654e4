// The monitoring connection's session against zavserver: made for a station
// of the list by user name or code, signed in as the station for the user of
// the connection object, its tries, the binding an earlier session left, the
// clean-up age of the settings, and its end (its own, the connection object's
// sign-out, and the connection object going before the program lets it go).
#include "MonitoringTestSupport.h"

namespace {

using namespace monitoringtest;

class NevoSignInTest : public MonitoringTest {};

TEST_F(NevoSignInTest, IsMadeForAStationOfTheListAndSignsInAsIt) {
  CComPtr<IZavNevoConnection> made;
  EXPECT_EQ(Root().CreateNevoConnection(CComBSTR(u"nevo1"), CComBSTR(u"6.8.2.0"), 1, nullptr), E_POINTER);
  EXPECT_EQ(Root().CreateNevoConnection(CComBSTR(u"niemand"), CComBSTR(u"6.8.2.0"), 1, &made), E_INVALIDARG);
  EXPECT_FALSE(made);
  // Found by its code, the station signs in under its user name.
  made = Open(u"NEVO1");
  ASSERT_TRUE(made);
  EXPECT_EQ(State(made), Connected);
  CComBSTR name;
  EXPECT_EQ(made->get_m_Benutzername(&name), S_OK);
  EXPECT_EQ(Text(name), u"nevo1");
  CComPtr<IZavNevoStation> station;
  ASSERT_EQ(made->get_m_NevoStation(&station), S_OK);
  ASSERT_TRUE(station);
  CComBSTR code;
  station->get_m_Kuerzel(&code);
  EXPECT_EQ(Text(code), u"NEVO1");
  EXPECT_TRUE(server.Core().Sessions().FindByUser("nevo1", server.Core().Now()));
  // Its storages: the fixed places, named by the server.
  LONG count = 0;
  ASSERT_EQ(made->get_m_NrOfRechercheNevo(&count), S_OK);
  ASSERT_EQ(count, 3);
  for (const auto& [place, expected] : {std::pair{0, u"Posteingang"}, {1, u"Eingangsablage"}, {2, u"Erledigt"}}) {
    CComPtr<IZavRechercheNevo> storage;
    ASSERT_EQ(made->get_m_RechercheNevo(place, &storage), S_OK);
    ASSERT_TRUE(storage);
    CComBSTR storageName;
    storage->get_m_Name(&storageName);
    EXPECT_EQ(Text(storageName), expected);
  }
  // A name that matches no station keeps the connection the object holds.
  CComPtr<IZavNevoConnection> none;
  EXPECT_EQ(Root().CreateNevoConnection(CComBSTR(u"niemand"), CComBSTR(u"6.8.2.0"), 1, &none), E_INVALIDARG);
  EXPECT_EQ(Of(made).NevoLoggedIn(), true);
  ErrorLevel level = StopOp;
  EXPECT_EQ(made->DisConnect(&level), S_OK);
  EXPECT_EQ(level, None);
  EXPECT_EQ(State(made), NotConnected);
  EXPECT_EQ(Of(made).m_SessionId, 0u);
  EXPECT_FALSE(server.Core().Sessions().FindByUser("nevo1", server.Core().Now()));
  const std::int64_t logouts = Calls("r_DoLogoutRe");
  level = StopOp;
  EXPECT_EQ(made->DisConnect(&level), S_OK);
  EXPECT_EQ(level, StopOp) << "not connected: the value is left as it was";
  EXPECT_EQ(Calls("r_DoLogoutRe"), logouts);
}

TEST_F(NevoSignInTest, AStationOfOtherUsersIsRefusedOnceAndStaysSignedOut) {
  const std::int64_t logins = Calls("r_DoLogin");
  CComPtr<IZavNevoConnection> made = Open(u"nevo2");
  ASSERT_TRUE(made) << "the caller reads the state";
  EXPECT_EQ(State(made), NotConnected);
  EXPECT_EQ(Calls("r_DoLogin"), logins + 1) << "a refusal that stops is not tried again";
  EXPECT_TRUE(signIn.Saw(u"Die Überwachungsstation steht Ihnen nicht zur Verfügung."));
  LONG count = -1;
  made->get_m_NrOfRechercheNevo(&count);
  EXPECT_EQ(count, 0);
}

TEST_F(NevoSignInTest, SixFailedTriesEndNotConnected) {
  server.Core().Faults().Set(zav::server::CFaultSwitches::Parse("status:r_DoLogin:1:Nicht jetzt").value());
  const std::int64_t logins = Calls("r_DoLogin");
  CComPtr<IZavNevoConnection> made = Open();
  server.Core().Faults().Clear();
  ASSERT_TRUE(made);
  EXPECT_EQ(Calls("r_DoLogin"), logins + 6);
  EXPECT_EQ(State(made), NotConnected);
  EXPECT_EQ(Of(made).m_SessionId, 0u);
}

TEST_F(NevoSignInTest, ASecondConnectionOfTheStationEndsTheFirstsSessionThroughItsBinding) {
  CComPtr<IZavNevoConnection> first = Open();
  ASSERT_EQ(State(first), Connected);
  const ULONG firstSession = Of(first).m_SessionId;
  const std::int64_t logins = Calls("r_DoLogin");
  CComPtr<IZavNevoConnection> second = Open();
  EXPECT_EQ(State(second), Connected);
  EXPECT_EQ(Calls("r_DoLogin"), logins + 2) << "the second try names the binding the first answer gave";
  EXPECT_NE(Of(second).m_SessionId, firstSession);
  EXPECT_FALSE(server.Core().Sessions().Find(firstSession, server.Core().Now()));
  // The first stays a working object for the program that holds it.
  CComBSTR name;
  EXPECT_EQ(first->get_m_Benutzername(&name), S_OK);
  EXPECT_EQ(Text(name), u"nevo1");
}

TEST_F(NevoSignInTest, TheConnectionObjectsSignOutAndEndTakeTheStationWithThem) {
  {
    CComPtr<IZavNevoConnection> made = Open();
    ASSERT_EQ(State(made), Connected);
  }
  // The connection object still holds it: the station stays signed in.
  EXPECT_TRUE(server.Core().Sessions().FindByUser("nevo1", server.Core().Now()));
  ErrorLevel level = None;
  EXPECT_EQ(Root().DisConnect(&level), S_OK);
  EXPECT_FALSE(server.Core().Sessions().FindByUser("nevo1", server.Core().Now()));
  EXPECT_EQ(CNevoConnection::Live(), 0);

  // Held by the program when the connection object goes: it signs out then.
  EXPECT_EQ(signIn.Connect(u"demo", u"geheim").level, None);
  CComPtr<IZavNevoConnection> held = Open();
  ASSERT_EQ(State(held), Connected);
  signIn.connection.Release();
  EXPECT_EQ(State(held), NotConnected);
  EXPECT_FALSE(server.Core().Sessions().FindByUser("nevo1", server.Core().Now()));
  LONG count = -1;
  EXPECT_EQ(held->get_m_NrOfRechercheNevo(&count), S_OK);
  EXPECT_EQ(count, 0);
  CComPtr<IZavNevoStation> station;
  EXPECT_EQ(held->get_m_NevoStation(&station), S_OK);
  EXPECT_FALSE(station);
}

class NevoCleanupAgeTest : public MonitoringTest {
 protected:
  NevoCleanupAgeTest() : MonitoringTest("[NEVO]\nCLEANUPCOUNTDAYS=10\nCLEANUPCOUNTDAYS_NEVO1=3\n") {}
};

TEST_F(NevoCleanupAgeTest, TheStationsOwnAgeCleansUpItsStoragesAtTheSignIn) {
  const auto inbox = Stations().FixedFolder("NEVO1", "INBOX");
  ASSERT_TRUE(inbox);
  const std::int64_t now = std::time(nullptr);
  Stations().AddItems(inbox->id, {1}, now - 4 * 86400);
  Stations().AddItems(inbox->id, {2}, now - 2 * 86400);
  CComPtr<IZavNevoConnection> made = Open();
  ASSERT_EQ(State(made), Connected);
  const auto items = Stations().Items(inbox->id);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].number, 2);
}

} // namespace
