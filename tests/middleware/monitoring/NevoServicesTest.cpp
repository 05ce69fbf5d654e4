// What the signed-in monitoring connection serves against zavserver: its
// storages (created, deleted, renamed, found), the day and night mode with the
// stations handled then, the station search, the user polling list, the note
// check boxes of the settings, the station's options and the editorial
// system's folder tree.
#include "MonitoringTestSupport.h"

namespace {

using namespace monitoringtest;

// Holds one signed-in connection for the test body. The settings text is handed to the base before
// the sign-in, so a derived fixture can add sections that the session finds in place from the
// start.
class NevoServicesTest : public MonitoringTest {
 protected:
  // ASSERT macros cannot stand in a constructor, so a failed sign-in is recorded here as a failure
  // and the test body still runs.
  explicit NevoServicesTest(const std::string& extraIni = "") : MonitoringTest(extraIni) {
    nevo = Open();
    EXPECT_EQ(State(nevo), Connected);
  }
  // Runs before the base fixture is taken down, so the sign-out still has its server. A test may
  // have signed out already; the second call then finds the connection not connected.
  ~NevoServicesTest() override {
    ErrorLevel level = None;
    if (nevo) nevo->DisConnect(&level);
  }

  // An empty or invalid place also answers S_OK, so the pointer and not the result tells whether a
  // storage is there; "(none)" stands for a null one.
  CString NameAt(LONG index) {
    CComPtr<IZavRechercheNevo> storage;
    EXPECT_EQ(nevo->get_m_RechercheNevo(index, &storage), S_OK);
    if (!storage) return u"(none)";
    CComBSTR name;
    storage->get_m_Name(&name);
    return Text(name);
  }
  // Starts at -2 because -1 is a real answer, the one for a name that is not found.
  LONG IndexOf(const char16_t* name) {
    LONG index = -2;
    EXPECT_EQ(nevo->IndexRechercheNevo(CComBSTR(name), &index), S_OK);
    return index;
  }
  // Counts places, not storages: a place left empty by a deletion is still included.
  LONG Count() {
    LONG count = -1;
    nevo->get_m_NrOfRechercheNevo(&count);
    return count;
  }

  CComPtr<IZavNevoConnection> nevo;
};

TEST_F(NevoServicesTest, StoragesAreCreatedDeletedAndRenamedOnTheServerAndKeepTheirPlaces) {
  LONG index = -1;
  CComPtr<IZavRechercheNevo> made;
  EXPECT_EQ(nevo->CreateRechercheNevo(CComBSTR(u"   "), &index, &made), E_INVALIDARG);
  EXPECT_EQ(nevo->CreateRechercheNevo(CComBSTR(u"  Politik  "), &index, nullptr), E_POINTER);
  ASSERT_EQ(nevo->CreateRechercheNevo(CComBSTR(u"  Politik  "), &index, &made), S_OK);
  ASSERT_TRUE(made);
  // The fixed storages hold places 0 to 2, so the first one created gets 3 and the next 4. The
  // blanks around the name are cut off before it is stored.
  EXPECT_EQ(index, 3);
  EXPECT_EQ(NameAt(3), u"Politik");
  CComPtr<IZavRechercheNevo> sport;
  ASSERT_EQ(nevo->CreateRechercheNevo(CComBSTR(u"Sport"), &index, &sport), S_OK);
  EXPECT_EQ(index, 4);
  // A name the station holds already: the server refuses, nothing is added.
  CComPtr<IZavRechercheNevo> twice;
  // The refusal by the server shows in the null pointer, not in the result. A caller has to check
  // the pointer even after S_OK.
  EXPECT_EQ(nevo->CreateRechercheNevo(CComBSTR(u"Sport"), &index, &twice), S_OK);
  EXPECT_FALSE(twice);
  EXPECT_EQ(Count(), 5);

  // Fixed storages are neither deleted nor renamed, and the server is not asked.
  const std::int64_t deletes = Calls("r_DeleteNevoAblage");
  EXPECT_EQ(nevo->DeleteRechercheNevo(CComBSTR(u"Posteingang")), E_INVALIDARG);
  EXPECT_EQ(nevo->RenameRechercheNevo(CComBSTR(u"Erledigt"), CComBSTR(u"Fertig")), E_INVALIDARG);
  EXPECT_EQ(nevo->DeleteRechercheNevo(CComBSTR(u"Unbekannt")), E_INVALIDARG);
  EXPECT_EQ(Calls("r_DeleteNevoAblage"), deletes);

  // A deleted storage leaves its place empty; the others keep theirs.
  EXPECT_EQ(nevo->DeleteRechercheNevo(CComBSTR(u" Politik ")), S_OK);
  // Three fixed and two created places make 5, with place 3 now empty. Code that walks from 0 to
  // the count must therefore expect null storages on the way.
  EXPECT_EQ(Count(), 5);
  EXPECT_EQ(NameAt(3), u"(none)");
  EXPECT_EQ(IndexOf(u"Politik"), -1);
  EXPECT_EQ(IndexOf(u"Sport"), 4);
  EXPECT_FALSE(Stations().FolderNamed("NEVO1", "Politik"));

  // The new name is trimmed like that of a new storage, and the storage keeps index 4.
  EXPECT_EQ(nevo->RenameRechercheNevo(CComBSTR(u"Sport"), CComBSTR(u"  Fußball ")), S_OK);
  EXPECT_EQ(NameAt(4), u"Fußball");
  EXPECT_TRUE(Stations().FolderNamed("NEVO1", "Fußball"));
  // An empty name is an argument error, whereas an unknown one gives S_OK with index -1.
  EXPECT_EQ(nevo->IndexRechercheNevo(CComBSTR(u""), &index), E_INVALIDARG);
  CComPtr<IZavRechercheNevo> outside;
  // Indexes outside the range are no error here: -1 and the count itself, the first index past the
  // end, both give S_OK and a null storage.
  EXPECT_EQ(nevo->get_m_RechercheNevo(-1, &outside), S_OK);
  EXPECT_FALSE(outside);
  EXPECT_EQ(nevo->get_m_RechercheNevo(Count(), &outside), S_OK);
  EXPECT_FALSE(outside);
}

TEST_F(NevoServicesTest, TheModeIsAskedOnceAndTheStationsHandledFollowIt) {
  const std::int64_t asked = Calls("r_SetNevoModus");
  // Preset to the opposite of the expected mode, so that a getter which leaves the output
  // untouched fails the check.
  NevoModus mode = EMNight;
  EXPECT_EQ(nevo->get_m_NevoModus(&mode), S_OK);
  EXPECT_EQ(mode, EMDay) << "a station in day mode handles itself";
  EXPECT_EQ(nevo->get_m_NevoModus(&mode), S_OK);
  // The count was taken after the sign-in. Two reads raise it by one, so the second read is
  // answered from the value the connection keeps.
  EXPECT_EQ(Calls("r_SetNevoModus"), asked + 1);
  LONG owned = 0;
  EXPECT_EQ(nevo->get_m_NrOfOwnedNevoStations(&owned), S_OK);
  EXPECT_EQ(owned, 1);

  // At night its deputy handles it; the deputy station handles both then.
  Stations().SetDeputy("NEVO2", "NEVO1");
  Stations().SetMode("NEVO2", 'N');
  // The mode put is the one already held, yet it goes to the server. The count read after it is 2:
  // NEVO1 itself and NEVO2, for which it stands in.
  EXPECT_EQ(nevo->put_m_NevoModus(EMDay), S_OK);
  EXPECT_EQ(Calls("r_SetNevoModus"), asked + 2) << "a put always asks";
  EXPECT_EQ(nevo->get_m_NrOfOwnedNevoStations(&owned), S_OK);
  ASSERT_EQ(owned, 2);
  CComBSTR code;
  // The index is zero-based: with two stations handled, 0 and 1 are valid and 2 is refused.
  EXPECT_EQ(nevo->get_m_OwnedNevoStationKuerzel(1, &code), S_OK);
  EXPECT_EQ(Text(code), u"NEVO2");
  EXPECT_EQ(nevo->get_m_OwnedNevoStationKuerzel(2, &code), E_INVALIDARG);

  EXPECT_EQ(nevo->put_m_NevoModus(EMNight), S_OK);
  EXPECT_EQ(Stations().Mode("NEVO1"), 'N');
  EXPECT_EQ(nevo->get_m_NevoModus(&mode), S_OK);
  EXPECT_EQ(mode, EMNight);
  ErrorLevel level = None;
  nevo->DisConnect(&level);
  EXPECT_EQ(nevo->get_m_NevoModus(&mode), S_OK);
  EXPECT_EQ(mode, EMNight) << "signed out: the last known mode";
}

TEST_F(NevoServicesTest, StationsAreSearchedInTheConnectionObjectsList) {
  CComPtr<IZavNevoStation> station;
  // The search looks for the text inside the stations' own texts. No match is S_OK with a null
  // station; E_POINTER is kept for a missing output pointer.
  ASSERT_EQ(nevo->SearchNevoStation(CComBSTR(u"Zweite"), &station), S_OK);
  ASSERT_TRUE(station);
  CComBSTR code;
  station->get_m_Kuerzel(&code);
  EXPECT_EQ(Text(code), u"NEVO2");
  CComPtr<IZavNevoStation> first;
  ASSERT_EQ(nevo->SearchNevoStation(CComBSTR(u""), &first), S_OK);
  ASSERT_TRUE(first) << "an empty text is in every station";
  CComPtr<IZavNevoStation> none;
  EXPECT_EQ(nevo->SearchNevoStation(CComBSTR(u"zweite"), &none), S_OK);
  EXPECT_FALSE(none) << "case counts";
  EXPECT_EQ(nevo->SearchNevoStation(CComBSTR(u"x"), nullptr), E_POINTER);
}

TEST_F(NevoServicesTest, UserPollingKeepsOneEntryPerUserAndTypeAndOnePollWhileAnyIsListed) {
  CNevoConnection& c = Of(nevo);
  // Reads the connection's poll list anew at each call and adds one for each entry of the user
  // value type.
  auto polls = [&] {
    int n = 0;
    for (const CPollEvent& event : c.m_PollEventList.Snapshot()) n += event.m_Type == PollingEventUserWerteListe;
    return n;
  };
  // User and type together make an entry: the colleague added twice counts once, the demo user is
  // the second, and the empty name is accepted but not listed. Both entries share one poll.
  EXPECT_EQ(nevo->AddUserPolling(CComBSTR(u"kollege"), RETZAV), S_OK);
  EXPECT_EQ(nevo->AddUserPolling(CComBSTR(u"kollege"), RETZAV), S_OK);
  EXPECT_EQ(nevo->AddUserPolling(CComBSTR(u"demo"), RETALL), S_OK);
  EXPECT_EQ(nevo->AddUserPolling(CComBSTR(u""), RETZAV), S_OK);
  EXPECT_EQ(c.m_UserValues.size(), 2u);
  EXPECT_EQ(polls(), 1);
  // Online as the recipient list says: the colleague is not signed in, the demo user is.
  LONG online = -1;
  EXPECT_EQ(nevo->get_m_UserOnline(CComBSTR(u"kollege"), RETZAV, &online), S_OK);
  EXPECT_EQ(online, 0);
  EXPECT_EQ(nevo->get_m_UserOnline(CComBSTR(u"demo"), RETALL, &online), S_OK);
  EXPECT_EQ(online, 1);
  EXPECT_EQ(nevo->get_m_UserOnline(CComBSTR(u"demo"), RETZAV, &online), S_OK);
  EXPECT_EQ(online, 0) << "an entry of both types is not one of one type";
  // The colleague was listed under RETZAV and is removed with RETALL. As the list is empty
  // afterwards, RETALL also takes away an entry of the single type.
  EXPECT_EQ(nevo->RemoveUserPolling(CComBSTR(u"kollege"), RETALL), S_OK);
  EXPECT_EQ(nevo->RemoveUserPolling(CComBSTR(u"demo"), RETALL), S_OK);
  EXPECT_TRUE(c.m_UserValues.empty());
  EXPECT_EQ(polls(), 0);
  // Lists a user again so that clearing has an entry to drop; the poll must go with it, just as it
  // went with the last single removal.
  EXPECT_EQ(nevo->AddUserPolling(CComBSTR(u"kollege"), RETZAV), S_OK);
  EXPECT_EQ(nevo->ClearUserPolling(), S_OK);
  EXPECT_EQ(polls(), 0);
}

TEST_F(NevoServicesTest, OptionsAreTheStationsOwnOnTheServer) {
  EXPECT_EQ(nevo->SetOption(CComBSTR(u"NEVO"), CComBSTR(u"SPALTEN"), CComBSTR(u"Titel;Zeit")), S_OK);
  CComBSTR value;
  EXPECT_EQ(nevo->GetOption(CComBSTR(u"NEVO"), CComBSTR(u"SPALTEN"), &value), S_OK);
  EXPECT_EQ(Text(value), u"Titel;Zeit");
  LONG count = 0;
  // Has to come before GetOptionsValue, which takes no section and reads from the one loaded here.
  EXPECT_EQ(nevo->GetOptions(CComBSTR(u"NEVO"), &count), S_OK);
  EXPECT_EQ(count, 1);
  CComBSTR listed;
  EXPECT_EQ(nevo->GetOptionsValue(CComBSTR(u"SPALTEN"), &listed), S_OK);
  EXPECT_EQ(Text(listed), u"Titel;Zeit");
  // Kept under the station's account, apart from the user's own.
  CComBSTR mine;
  EXPECT_EQ(Root().GetOption(CComBSTR(u"NEVO"), CComBSTR(u"SPALTEN"), &mine), S_OK);
  EXPECT_EQ(Text(mine), u"");
  // An option that is gone reads as S_OK with an empty text, the same answer as for one not set
  // under the user's own account.
  EXPECT_EQ(nevo->DeleteOption(CComBSTR(u"NEVO"), CComBSTR(u"SPALTEN")), S_OK);
  EXPECT_EQ(nevo->GetOption(CComBSTR(u"NEVO"), CComBSTR(u"SPALTEN"), &value), S_OK);
  EXPECT_EQ(Text(value), u"");
  EXPECT_EQ(nevo->GetOption(CComBSTR(u""), CComBSTR(u"SPALTEN"), &value), E_INVALIDARG);
  EXPECT_EQ(nevo->SetOption(CComBSTR(u"NEVO"), CComBSTR(u""), CComBSTR(u"x")), E_INVALIDARG);
}

TEST_F(NevoServicesTest, TheEditorialTreeIsFetchedOnceUntilRefreshedAndFoundByIdAndPath) {
  // The second value names the parent: folder 11 lies under 10, and 10 with its empty parent lies
  // at the top. Both are put in before the first fetch, because later reads reuse the fetched
  // tree.
  Directory().PutEditorialFolder({"10", "", "Inland", false, "4711"});
  Directory().PutEditorialFolder({"11", "10", "Politik", false, "4711"});
  const std::int64_t fetched = Calls("r_ZorbGetFolders");
  CComPtr<IZavZorbFolder> root, again;
  ASSERT_EQ(nevo->GetZorbFolders(0, &root), S_OK);
  ASSERT_TRUE(root);
  ASSERT_EQ(nevo->GetZorbFolders(0, &again), S_OK);
  EXPECT_EQ(root.get(), again.get());
  EXPECT_EQ(Calls("r_ZorbGetFolders"), fetched + 1);
  CComPtr<IZavZorbFolder> fresh;
  // A nonzero first argument fetches again and builds a new tree. The old one is still held by
  // root, so its address cannot be reused and comparing the pointers is reliable.
  ASSERT_EQ(nevo->GetZorbFolders(1, &fresh), S_OK);
  EXPECT_NE(fresh.get(), root.get());
  EXPECT_EQ(Calls("r_ZorbGetFolders"), fetched + 2);
  CComPtr<IZavZorbFolder> byId, byPath, top, missing;
  ASSERT_EQ(nevo->GetZorbFolder(CComBSTR(u"11"), &byId), S_OK);
  ASSERT_TRUE(byId);
  // The backslash separates the levels. Path and id lead to the same folder object, as both
  // searches go through the one tree the connection keeps.
  ASSERT_EQ(nevo->GetZorbFolderByPath(CComBSTR(u"Inland\\Politik"), &byPath), S_OK);
  EXPECT_EQ(byPath.get(), byId.get());
  ASSERT_EQ(nevo->GetZorbFolderByPath(CComBSTR(u"\\Inland"), &top), S_OK) << "directly under the root";
  EXPECT_TRUE(top);
  // An unknown id is S_OK with a null folder. A missing output pointer gives E_INVALIDARG here,
  // unlike E_POINTER in the station search.
  EXPECT_EQ(nevo->GetZorbFolder(CComBSTR(u"99"), &missing), S_OK);
  EXPECT_FALSE(missing);
  EXPECT_EQ(nevo->GetZorbFolders(0, nullptr), E_INVALIDARG);
}

// Sets up boxes 0, 1 and 3, leaving a gap at 2, with an empty note text for box 0 and one of its
// own for box 1.
class NevoNoteChecksTest : public NevoServicesTest {
 protected:
  // The base has signed in by the time this body runs. Dropping the external INI any earlier would
  // be undone by that sign-in, and dropping it after the first read of the checks would be too
  // late.
  NevoNoteChecksTest()
      : NevoServicesTest("[NEVO_NOTES]\nNOTE0=Rückruf\nNOTETEXT0=\nNOTE1=Eilt\nNOTETEXT1=Bitte sofort\nNOTE3=Nie gelesen\n") {
    // The server's client settings, fetched at the sign-in, bring notes of
    // their own and are read first: these come from the installation's INI alone.
    CRegistry::SetExtIniFile(u"");
  }
};

TEST_F(NevoNoteChecksTest, ChecksEndAtTheFirstMissingBoxAndTakeTheBoxTextForAnEmptyNote) {
  LONG count = 0;
  EXPECT_EQ(nevo->get_m_NrOfNoteChecks(&count), S_OK);
  // Reading stops at the missing number 2, so NOTE3 is not counted and 2 is the first index
  // refused below.
  ASSERT_EQ(count, 2);
  CComBSTR box, note;
  EXPECT_EQ(nevo->get_m_NoteCheckBoxText(0, &box), S_OK);
  EXPECT_EQ(nevo->get_m_NoteCheckNoteText(0, &note), S_OK);
  EXPECT_EQ(Text(box), u"Rückruf");
  EXPECT_EQ(Text(note), u"Rückruf");
  EXPECT_EQ(nevo->get_m_NoteCheckNoteText(1, &note), S_OK);
  EXPECT_EQ(Text(note), u"Bitte sofort");
  EXPECT_EQ(nevo->get_m_NoteCheckBoxText(2, &box), E_INVALIDARG);
  EXPECT_EQ(nevo->get_m_NoteCheckBoxText(-1, &box), E_INVALIDARG);
}

} // namespace
