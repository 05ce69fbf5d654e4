// Recipients and monitoring stations through the connection against
// zavserver (users of the same customer merged with the editorial system's
// users, tied to their stations), the look-ups between names, the e-mail
// addresses used before; and the recipient object's own rules.
#include "FolderTestSupport.h"

namespace {

using namespace foldertest;

// The fixture tests fill the server's store with editorial users, stations and a shortcut, sign in
// and read the merged recipients back by count and index. The look-ups by name, station code and
// prefix are then checked against that same list. The tests at the end need no server: they fill
// wire records by hand and initialise recipient objects from them directly.
class RecipientTest : public FolderTest {
 protected:
  // The base class has already created the accounts kollege and fremd. So kollege is account,
  // editorial user and station user at once, zorbi is known to the editorial system only, and ST9
  // belongs to another customer and must not show up.
  RecipientTest() {
    Store().PutEditorialUser({"kollege", "KK", "Kurt", "Anders", "Politik", true, "4711"});
    Store().PutEditorialUser({"zorbi", "ZO", "Zora", "Orb", "Sport", false, "4711"});
    Store().PutStation({"ST1", "Station Eins", "kollege", "4711", true, "D"});
    Store().PutStation({"ST9", "Fremde Station", "fremd", "9999", true, "DN"});
    Store().PutShortcut("demo", "DN");
  }

  // Takes the expected answer because the count is S_FALSE before the sign-in; -1 shows a count
  // that was never written.
  LONG Count(HRESULT expected = S_OK) {
    LONG count = -1;
    EXPECT_EQ(connection().get_m_NrOfRecipientUsers(&count), expected);
    return count;
  }

  // An index past the end also answers S_OK and leaves the pointer null, so callers test the
  // pointer.
  CComPtr<IZavRecipientUser> At(LONG index) {
    CComPtr<IZavRecipientUser> user;
    EXPECT_EQ(connection().get_m_RecipientUser(index, &user), S_OK);
    return user;
  }

  // Takes the member as a pointer so that the look-ups with this signature share one check; the
  // items are names or codes separated by semicolons.
  CString Look(HRESULT (CZavConnection::*member)(BSTR, BSTR*), const char16_t* items) {
    CComBSTR found;
    EXPECT_EQ((connection().*member)(CComBSTR(items), &found), S_OK);
    return Text(found);
  }
};

// The user must not be null, since the getter is called through it unchecked.
CString Field(IZavRecipientUser* user, HRESULT (IZavRecipientUser::*getter)(BSTR*)) {
  CComBSTR text;
  EXPECT_EQ((user->*getter)(&text), S_OK);
  return Text(text);
}

TEST_F(RecipientTest, ListMergesEditorialUsersAndTiesStations) {
  EXPECT_EQ(Count(S_FALSE), 0) << "before the sign-in there is nobody";
  ASSERT_EQ(SignIn(), None);
  // The mixed case matters at the end of this test, where the same address in another spelling
  // must be recognised as the user's own.
  connection().put_m_Emailaddress(CComBSTR(u"Demo@Example.org"));
  // These are demo, kollege and zorbi; fremd belongs to customer 9999 and is left out.
  ASSERT_EQ(Count(), 3) << "an earlier count before the sign-in does not leave the list empty";
  CComBSTR shortcut;
  EXPECT_EQ(connection().get_m_UserShortcut(&shortcut), S_OK);
  EXPECT_EQ(shortcut.view(), u"DN") << "the own recipient's shortcut is the user's";

  CComPtr<IZavRecipientUser> colleague = At(1);
  ASSERT_TRUE(colleague);
  EXPECT_EQ(Field(colleague, &IZavRecipientUser::get_m_Benutzername), u"kollege");
  // The station's name replaces the user name for display, while the first name stays Karl from
  // the account and does not become Kurt from the editorial record.
  EXPECT_EQ(Field(colleague, &IZavRecipientUser::get_m_DisplayBenutzername), u"Station Eins");
  EXPECT_EQ(Field(colleague, &IZavRecipientUser::get_m_Vorname), u"Karl") << "its own names stay";
  EXPECT_EQ(Field(colleague, &IZavRecipientUser::get_m_UserShortcut), u"KK") << "an empty shortcut is filled";
  EXPECT_EQ(Field(colleague, &IZavRecipientUser::get_m_Team), u"Politik");
  EXPECT_EQ(Field(colleague, &IZavRecipientUser::get_m_Kuerzel), u"ST1");
  RecipientEditorTyp editors{};
  LONG loggedIn = -1;
  RecipientUserTyp kind{};
  colleague->get_m_EditorTyp(&editors);
  colleague->get_m_IsLoggedIn(&loggedIn);
  colleague->get_m_UserTyp(&kind);
  // Known both as an account and to the editorial system, so both editor kinds apply.
  EXPECT_EQ(editors, RETALL);
  EXPECT_EQ(loggedIn, 2) << "signed in to the editorial system only";
  // The tie to ST1 decides the kind; a user without a station is RUTEditor, as the last test
  // shows.
  EXPECT_EQ(kind, RUTNevo);
  EXPECT_EQ(Field(At(2), &IZavRecipientUser::get_m_Benutzername), u"zorbi");
  EXPECT_FALSE(At(5)) << "past the list and the addresses there is none";

  EXPECT_TRUE(connection().IsRecipientLoggedIn(u"kollege", RETZORB));
  // No connection has signed in as kollege in this test; just the editorial record marks him as
  // signed in.
  EXPECT_FALSE(connection().IsRecipientLoggedIn(u"kollege", RETZAV));
  EXPECT_TRUE(connection().IsRecipientLoggedIn(u"demo", RETALL));
  EXPECT_EQ(connection().FindRecipientUser(u"ST1"), connection().FindRecipientUser(u"kollege")) << "by station code";

  // Unknown names are dropped without an error, and demo, having no station, is shown by its user
  // name.
  EXPECT_EQ(Look(&CZavConnection::GetRecipientUserDisplayNames, u"kollege; unbekannt; demo"), u"Station Eins; demo");
  EXPECT_EQ(Look(&CZavConnection::GetRecipientUserDisplayNamesByKuerzel, u"ST1; ST9"), u"Station Eins");
  // The way back from display name to user name; input without a space after the semicolon is
  // accepted, and the result is joined with "; ".
  EXPECT_EQ(Look(&CZavConnection::GetRecipientUserNames, u"Station Eins;zorbi"), u"kollege; zorbi");
  // With an edition prefix, a name without it is found after the prefix is put in front.
  connection().m_SessionPrefix = u"zo";
  CComPtr<IZavRecipientUser> found;
  // "rbi" alone matches nobody; with "zo" in front it becomes "zorbi".
  EXPECT_EQ(connection().GetRecipientUser(CComBSTR(u"rbi"), &found), S_OK);
  ASSERT_TRUE(found);
  EXPECT_EQ(Field(found, &IZavRecipientUser::get_m_Benutzername), u"zorbi");
  EXPECT_EQ(Look(&CZavConnection::GetRecipientUserDisplayNames, u"rbi"), u"zorbi");

  // Addresses used before: stored once, trimmed and in lower case; a recipient's own is not.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(connection().AddRecipientUserEMail(CComBSTR(u"  Foo@Example.ORG ")), S_OK);
  EXPECT_EQ(connection().AddRecipientUserEMail(CComBSTR(u"demo@example.ORG")), S_OK);
  // Three recipients and one address: of the three additions above, the second repeats the first
  // and the third is demo's own address.
  EXPECT_EQ(Count(), 4);
  // Addresses follow the recipients in the index, so the first one comes at 3, with an e-mail and
  // no user name.
  CComPtr<IZavRecipientUser> address = At(3);
  ASSERT_TRUE(address);
  EXPECT_EQ(Field(address, &IZavRecipientUser::get_m_Email), u"foo@example.org");
  EXPECT_EQ(Field(address, &IZavRecipientUser::get_m_Benutzername), u"");
}

TEST_F(RecipientTest, StationsOfTheOwnCustomer) {
  LONG count = -1;
  EXPECT_EQ(connection().get_m_NrOfNevoStations(&count), S_FALSE);
  ASSERT_EQ(SignIn(), None);
  EXPECT_EQ(connection().get_m_NrOfNevoStations(&count), S_OK);
  ASSERT_EQ(count, 1) << "another customer's station is not listed";
  CComPtr<IZavNevoStation> station, none;
  ASSERT_EQ(connection().get_m_NevoStation(0, &station), S_OK);
  CComBSTR code;
  station->get_m_Kuerzel(&code);
  EXPECT_EQ(code.view(), u"ST1");
  // Starting at -1 shows whether each mode was really answered. ST1 was stored with "D", so day
  // gives 1, while night and the value 2 give 0.
  LONG day = -1, night = -1, other = -1;
  station->IsModeAvailable(EMDay, &day);
  station->IsModeAvailable(EMNight, &night);
  station->IsModeAvailable(static_cast<NevoModus>(2), &other);
  EXPECT_EQ(day, 1);
  EXPECT_EQ(night, 0);
  EXPECT_EQ(other, 0);
  EXPECT_EQ(connection().get_m_NevoStation(1, &none), S_OK);
  EXPECT_FALSE(none);
  // Noted after the list was read, so the next count must come from what the connection already
  // holds.
  const auto asked = Calls("r_GetStationen");
  connection().get_m_NrOfNevoStations(&count);
  EXPECT_EQ(Calls("r_GetStationen"), asked) << "once per login";
}

// A station whose user is no account of its own is a recipient beside the
// colleagues, tied to its station, and signed in while its session lives.
TEST_F(RecipientTest, AStationWithoutAnAccountIsAStationRecipient) {
  Store().PutStation({"ST2", "Station Zwei", "station2", "4711", true, "D"});
  ASSERT_EQ(SignIn(), None);
  const LONG count = Count();
  CComPtr<IZavRecipientUser> station;
  int seen = 0;
  // Runs through the whole list instead of stopping at the first match, so that a station listed
  // twice shows in the counter.
  for (LONG i = 0; i < count; ++i)
    if (CComPtr<IZavRecipientUser> user = At(i); user && Field(user, &IZavRecipientUser::get_m_Benutzername) == u"station2")
      station = user, ++seen;
  ASSERT_TRUE(station) << "the station's user is not listed";
  EXPECT_EQ(seen, 1);
  RecipientUserTyp kind{};
  station->get_m_UserTyp(&kind);
  EXPECT_EQ(kind, RUTNevo);
  EXPECT_EQ(Field(station, &IZavRecipientUser::get_m_DisplayBenutzername), u"Station Zwei");
  EXPECT_EQ(Field(station, &IZavRecipientUser::get_m_Kuerzel), u"ST2");
  EXPECT_FALSE(connection().IsRecipientLoggedIn(u"station2", RETZAV)) << "not signed in";
  // The station whose user is an account is listed once, as that account.
  int kollege = 0;
  // kollege could enter the list three times, as account, as editorial user and as user of ST1,
  // and must come out as one entry.
  for (LONG i = 0; i < count; ++i)
    if (CComPtr<IZavRecipientUser> user = At(i); user && Field(user, &IZavRecipientUser::get_m_Benutzername) == u"kollege")
      ++kollege;
  EXPECT_EQ(kollege, 1);
}

TEST_F(RecipientTest, OnlyWantedEditorsAreFetched) {
  // Appended to the existing settings and written before SignIn, so the sign-in already runs with
  // it.
  signIn.sandbox.WriteIni(ReadBytes(signIn.sandbox.IniPath()) + "[USERTYPE]\nRECIPIENTEDITORSNEEDED=1\n");
  ASSERT_EQ(SignIn(), None);
  // demo and kollege remain; zorbi, known only to the editorial system, is missing because that
  // system is not asked.
  EXPECT_EQ(Count(), 2);
  EXPECT_EQ(Calls("r_ZorbGetUser"), 0);
  RecipientEditorTyp wanted{};
  EXPECT_EQ(connection().get_m_RecipientEditorTyp(&wanted), S_OK);
  EXPECT_EQ(wanted, RETZAV);
}

// --- the recipient object ---------------------------------------------------------------

CComPtr<CComObject<CRecipientUser>> FromUser(const char16_t* name, const NevoStationList& stations,
                                             const CString& prefix, const char16_t* email = nullptr) {
  CComPtr<CComObject<CRecipientUser>> user;
  EXPECT_EQ(zav::com::MakeObject(user), S_OK);
  zav::wire::_CUserWerteliste record{};
  // The wire record has non-const pointers, so the cast is needed; the text is a literal and must
  // only be read. The record lives just for this call.
  record.Text1 = const_cast<char16_t*>(name);
  // May be null, which stands for a user without an address.
  record.Text4 = const_cast<char16_t*>(email);
  record.Flag = 1;
  user->InitFromZavUser(record, stations, prefix);
  return user;
}

TEST(RecipientUserTest, DisplayNameLosesTheLeadingPrefixOnly) {
  // In turn: the prefix is cut off, a name equal to the prefix becomes empty, a prefix further
  // inside the name stays, and an empty prefix changes nothing.
  const struct {
    const char16_t* name;
    const char16_t* prefix;
    const char16_t* shown;
  } cases[] = {
      {u"ag-anna", u"ag-", u"anna"},
      {u"ag-", u"ag-", u""},
      {u"xag-b", u"ag-", u"xag-b"},
      {u"ag-c", u"", u"ag-c"},
  };
  for (const auto& c : cases) EXPECT_EQ(FromUser(c.name, {}, c.prefix)->m_DisplayBenutzername, c.shown) << CString(c.name).ToUtf8();
}

TEST(RecipientUserTest, StationMatchesTheExactUserNameAndZorbUsersKeepTheirDisplayName) {
  CComPtr<CComObject<CNevoStation>> station;
  ASSERT_EQ(zav::com::MakeObject(station), S_OK);
  zav::wire::_CNevoStationInfo element{};
  element.Text1 = const_cast<char16_t*>(u"S1");
  element.Text2 = const_cast<char16_t*>(u"Nachtdienst");
  // The user the station belongs to, with a capital A: "anna" below must miss it and "Anna" must
  // match.
  element.Text3 = const_cast<char16_t*>(u"Anna");
  station->Load(element);
  const NevoStationList stations{station};

  // The spaces and capitals in the address check that it is trimmed and put in lower case.
  auto other = FromUser(u"anna", stations, u"", u"  Anna@Example.ORG ");
  EXPECT_EQ(other->m_Kuerzel, u"") << "the letter case counts";
  EXPECT_EQ(other->m_UserTyp, RUTEditor);
  EXPECT_EQ(other->m_Email, u"anna@example.org");

  CComPtr<CComObject<CRecipientUser>> editorial;
  ASSERT_EQ(zav::com::MakeObject(editorial), S_OK);
  zav::wire::_CZorbUser record{};
  record.Text1 = const_cast<char16_t*>(u"Anna");
  record.Flag = 1;
  editorial->InitFromZorbUser(record, stations, u"");
  EXPECT_EQ(editorial->m_Kuerzel, u"S1");
  // The station is tied by its code, yet its name "Nachtdienst" is not taken for display, unlike
  // for a user initialised from an account.
  EXPECT_EQ(editorial->m_DisplayBenutzername, u"Anna");
  EXPECT_EQ(editorial->m_IsLoggedIn, 2);
  EXPECT_EQ(editorial->m_EditorTyp, RETZORB);
}

} // namespace
