// What a station does with the selected hits of a folder's list against
// zavserver: moves and copies into another folder, sends on (into the
// completed folder afterwards), and the status, notes, category, history
// and handling stations the customer's stations share.
#include "MonitoringTestSupport.h"

#include "middleware/interfaces/IZavAnhang.h"
#include "middleware/interfaces/IZavNevoStatusHistory.h"
#include "middleware/interfaces/IZavQuelle.h"
#include "middleware/interfaces/IZavSuchvorlage.h"
#include "middleware/results/SucheKinds.h"
#include "server/store/CorpusGenerator.h"

#include <functional>
#include <map>

namespace {

using namespace monitoringtest;

class NevoListTest : public SignedInStationTest {
 protected:
  // The inbox with n messages of the demo profile ("Bahn"), oldest first.
  CComPtr<IZavSuche> InboxWith(int n) {
    CComPtr<IZavSuche> inbox = ListAt(0);
    for (int i = 0; i < n; ++i) numbers.push_back(Arrive("Bahn Nachricht " + std::to_string(i)));
    EXPECT_TRUE(WaitFor([&] { return Hits(inbox) == n; })) << Hits(inbox);
    return inbox;
  }
  // A folder of the station's own and its list.
  CComPtr<IZavSuche> NewFolder(const char16_t* name, LONG& index) {
    CComPtr<IZavRechercheNevo> folder;
    EXPECT_EQ(nevo->CreateRechercheNevo(CComBSTR(name), &index, &folder), S_OK);
    return ListAt(index);
  }
  std::int64_t InFolder(const std::string& station, const std::string& kind) {
    const auto folder = Stations().FixedFolder(station, kind);
    return folder ? Stations().CountItems(folder->id) : -1;
  }
  static LONG Selected(IZavSuche* list) {
    LONG count = -1;
    list->get_m_NrOfSelectedTL(&count);
    return count;
  }
  zav::server::MessageState StateOf(std::int64_t number) { return Stations().State("4711", number); }

  std::vector<std::int64_t> numbers;
};

TEST_F(NevoListTest, MovesAndCopiesReachTheOtherFolderAndTheOwnFolderIsNoTarget) {
  CComPtr<IZavSuche> inbox = InboxWith(3);
  LONG place = 0;
  CComPtr<IZavSuche> archive = NewFolder(u"Archiv", place);
  ASSERT_TRUE(inbox && archive);
  LONG own = -1;
  inbox->get_m_RechId(&own);

  // Into its own folder: no call, the selection stays.
  const std::int64_t moves = Calls("r_NevoMoveTreffer");
  ASSERT_EQ(inbox->AddSelectedTL(0, 0), S_OK);
  EXPECT_EQ(inbox->DoMoveNevoSelectedTLRechId(own, 1), S_OK);
  EXPECT_EQ(Calls("r_NevoMoveTreffer"), moves);
  EXPECT_EQ(Selected(inbox), 1);

  // Hits 2 and 0, selected out of order, go; the one between stays.
  ASSERT_EQ(inbox->AddSelectedTL(2, 2), S_OK);
  EXPECT_EQ(inbox->AddSelectedTL(3, 3), E_INVALIDARG);
  EXPECT_EQ(inbox->DoMoveNevoSelectedTLERI(place, 0), S_OK);
  EXPECT_EQ(Hits(inbox), 1);
  EXPECT_EQ(Selected(inbox), 0);
  EXPECT_EQ(TitleAt(inbox, 0), u"Bahn Nachricht 1");
  EXPECT_TRUE(WaitFor([&] { return Hits(archive) == 2; })) << Hits(archive);

  // A folder the station does not have: refused, nothing asked of the server, the hit stays.
  ASSERT_EQ(inbox->AddSelectedTL(0, 0), S_OK);
  EXPECT_EQ(inbox->DoMoveNevoSelectedTLERI(999, 0), E_INVALIDARG);
  EXPECT_EQ(inbox->DoCopyNevoSelectedTLERI(999), E_INVALIDARG);
  EXPECT_EQ(Calls("r_NevoMoveTreffer"), moves + 1);
  EXPECT_EQ(Hits(inbox), 1);
  inbox->ClearSelectedTL();

  // A copy leaves the list as it is and clears the selection.
  ASSERT_EQ(inbox->AddSelectedTL(0, 0), S_OK);
  EXPECT_EQ(inbox->DoCopyNevoSelectedTLSuche(archive), S_OK);
  EXPECT_EQ(Hits(inbox), 1);
  EXPECT_EQ(Selected(inbox), 0);
  EXPECT_TRUE(WaitFor([&] { return Hits(archive) == 3; })) << Hits(archive);

  // One hit by its object, back into the inbox.
  CComPtr<IZavTreffer> hit;
  ASSERT_EQ(archive->get_m_Treffer(0, 0, &hit), S_OK);
  EXPECT_EQ(archive->DoMoveNevoSelectedTLSucheTreffer(hit, inbox, 0), S_OK);
  EXPECT_EQ(Hits(archive), 2);
  EXPECT_TRUE(WaitFor([&] { return Hits(inbox) == 2; })) << Hits(inbox);

  EXPECT_EQ(inbox->DoMoveNevoSelectedTLSuche(nullptr, 0), E_INVALIDARG);
  EXPECT_EQ(inbox->DoCopyNevoSelectedTLSucheTreffer(nullptr, archive), E_INVALIDARG);
}

TEST_F(NevoListTest, ASendToAnotherStationReachesItsInboxAndMovesTheHitsIntoTheCompletedFolder) {
  CComPtr<IZavSuche> inbox = InboxWith(2);
  CComPtr<IZavSuche> complete = ListAt(2);
  ASSERT_TRUE(inbox && complete);
  ASSERT_EQ(inbox->AddSelectedTL(1, 1), S_OK);
  ASSERT_EQ(inbox->AddNevoRecipientList(CComBSTR(u"NEVO2")), S_OK);
  LONG success = 0;
  EXPECT_EQ(inbox->DoSendNevoSelectedTL(ERTNevo, CComBSTR(u"zur Übernahme"), 1, 0, &success), S_OK);
  EXPECT_EQ(Hits(inbox), 1);
  EXPECT_EQ(InFolder("NEVO2", "INBOX"), 1);
  EXPECT_TRUE(WaitFor([&] { return Hits(complete) == 1; })) << Hits(complete);
  EXPECT_EQ(TitleAt(complete, 0), u"Bahn Nachricht 1");

  // From the completed folder a send moves nothing; a refused send moves nothing either.
  ASSERT_EQ(complete->AddSelectedTL(0, 0), S_OK);
  ASSERT_EQ(complete->AddNevoRecipientList(CComBSTR(u"NEVO2")), S_OK);
  EXPECT_EQ(complete->DoSendNevoSelectedTL(ERTNevo, CComBSTR(u""), 1, 0, &success), S_OK);
  EXPECT_EQ(Hits(complete), 1);
  ASSERT_EQ(inbox->AddSelectedTL(0, 0), S_OK);
  ASSERT_EQ(inbox->AddNevoRecipientList(CComBSTR(u"FREMD")), S_OK);
  EXPECT_NE(inbox->DoSendNevoSelectedTL(ERTNevo, CComBSTR(u""), 1, 0, &success), S_OK);
  EXPECT_EQ(Hits(inbox), 1);
}

TEST_F(NevoListTest, TheOtherStationSeesWhatWasSentToItWithItsHistoryAndNote) {
  // A colleague signed in on a client of their own, with the customer's second station.
  CComPtr<CComObject<CZavConnection>> colleague;
  ASSERT_EQ(zav::com::MakeObject<CZavConnection>(colleague), S_OK);
  InstallNevoConnections(*colleague);
  {
    CComBSTR name(u"kollege"), password(u"passwort"), info(u"test"), version(u"6.8.2.0"), language(u"de");
    LONG doUpdate = 0;
    BSTR url = nullptr;
    CComPtr<IZavUser> user;
    ErrorLevel level = None;
    ASSERT_EQ(colleague->Connect(name, password, info, 0, 1, version, language, &doUpdate, &url, &user, &level), S_OK);
    SysFreeString(url);
  }
  CComPtr<IZavNevoConnection> second;
  ASSERT_EQ(colleague->CreateNevoConnection(CComBSTR(u"nevo2"), CComBSTR(u"6.8.2.0"), 1, &second), S_OK);
  ASSERT_TRUE(second);
  CComPtr<IZavSuche> theirs = ListAt(second, 0);
  ASSERT_TRUE(theirs);

  CComPtr<IZavSuche> inbox = InboxWith(1);
  ASSERT_EQ(inbox->AddSelectedTL(0, 0), S_OK);
  ASSERT_EQ(inbox->SetNoteNevoSelectedTL(CComBSTR(u"Bitte übernehmen")), S_OK);
  ASSERT_EQ(inbox->AddNevoRecipientList(CComBSTR(u"NEVO2")), S_OK);
  LONG success = 0;
  ASSERT_EQ(inbox->DoSendNevoSelectedTL(ERTNevo, CComBSTR(u"für euch"), 0, 0, &success), S_OK);
  ASSERT_TRUE(WaitFor([&] { return Hits(theirs) == 1; })) << Hits(theirs);
  EXPECT_EQ(TitleAt(theirs, 0), u"Bahn Nachricht 0");

  // The note and the history are the customer's: the other station reads them too.
  ASSERT_EQ(theirs->AddSelectedTL(0, 0), S_OK);
  LONG notes = 0;
  ASSERT_EQ(theirs->get_m_NrOfNevoNotes(&notes), S_OK);
  ASSERT_EQ(notes, 1);
  CComBSTR note;
  ASSERT_EQ(theirs->get_m_NevoNote(0, &note), S_OK);
  EXPECT_EQ(Text(note), u"Bitte übernehmen");
  CComPtr<IZavNevoStatusHistory> history;
  ASSERT_EQ(theirs->GetNevoStatusHistory(0, EHSUnikey, &history), S_OK);
  LONG entries = 0;
  if (history) history->get_m_NrOfElements(&entries);
  EXPECT_GE(entries, 2);
  history.Release();
  theirs.Release();
  ErrorLevel level = None;
  second->DisConnect(&level);
  second.Release();
  colleague->DisConnect(&level);
}

TEST_F(NevoListTest, StatusNotesAndCategoryAreKeptOnTheServerForTheCustomersStations) {
  CComPtr<IZavSuche> inbox = InboxWith(2);
  ASSERT_TRUE(inbox);
  ASSERT_EQ(inbox->AddSelectedTL(0, 1), S_OK);

  // A status needs recipients; each recipient gets its own call.
  EXPECT_EQ(inbox->SetNevoStatusSelectedTL(ESAusgedruckt, CComBSTR(u"")), E_INVALIDARG);
  ASSERT_EQ(inbox->AddNevoRecipientList(CComBSTR(u"NEVO2")), S_OK);
  ASSERT_EQ(inbox->AddNevoRecipientList(CComBSTR(u"demo")), S_OK);
  const std::int64_t statuses = Calls("r_NevoSetStatus");
  EXPECT_EQ(inbox->SetNevoStatusSelectedTL(ESAusgedruckt, CComBSTR(u"gedruckt")), S_OK);
  EXPECT_EQ(Calls("r_NevoSetStatus"), statuses + 2);
  EXPECT_EQ(StateOf(numbers[1]).status, "AUSGEDRUCKT demo");
  // A status the server refuses (it has no word) is no success, and changes nothing.
  EXPECT_EQ(inbox->SetNevoStatusSelectedTL(static_cast<NevoStatus>(99), CComBSTR(u"")), kZavRefusedTold);
  EXPECT_EQ(StateOf(numbers[1]).status, "AUSGEDRUCKT demo");

  EXPECT_EQ(inbox->SetNoteNevoSelectedTL(CComBSTR(u"Bitte prüfen")), S_OK);
  EXPECT_EQ(StateOf(numbers[0]).note, "Bitte prüfen");
  EXPECT_EQ(StateOf(numbers[1]).note, "Bitte prüfen");

  // The notes are fetched once per selection.
  const std::int64_t fetches = Calls("r_NevoGetNotiz");
  LONG notes = 0;
  EXPECT_EQ(inbox->get_m_NrOfNevoNotes(&notes), S_OK);
  EXPECT_EQ(notes, 2);
  EXPECT_EQ(inbox->get_m_NrOfNevoNotes(&notes), S_OK);
  CComBSTR note;
  EXPECT_EQ(inbox->get_m_NevoNote(1, &note), S_OK);
  EXPECT_EQ(Text(note), u"Bitte prüfen");
  EXPECT_EQ(inbox->get_m_NevoNote(2, &note), E_INVALIDARG);
  EXPECT_EQ(Calls("r_NevoGetNotiz"), fetches + 1);
  ASSERT_EQ(inbox->ClearSelectedTL(), S_OK);
  ASSERT_EQ(inbox->AddSelectedTL(1, 1), S_OK);
  EXPECT_EQ(inbox->get_m_NrOfNevoNotes(&notes), S_OK);
  EXPECT_EQ(notes, 1);
  EXPECT_EQ(Calls("r_NevoGetNotiz"), fetches + 2);

  EXPECT_EQ(inbox->DeleteNoteNevoSelectedTL(), S_OK);
  EXPECT_EQ(StateOf(numbers[1]).note, "");
  EXPECT_EQ(StateOf(numbers[0]).note, "Bitte prüfen");
  EXPECT_EQ(inbox->SetCategorySelectedTL(7), S_OK);
  EXPECT_EQ(StateOf(numbers[1]).category, 7);
  EXPECT_EQ(StateOf(numbers[0]).category, 0);
}

TEST_F(NevoListTest, TheLoadedHitsShowANoteOrCategoryTheListSetWithoutANewLoad) {
  CComPtr<IZavSuche> inbox = InboxWith(2);
  ASSERT_TRUE(inbox);
  CComPtr<IZavTreffer> first, second;
  ASSERT_EQ(inbox->get_m_Treffer(0, 0, &first), S_OK);
  ASSERT_EQ(inbox->get_m_Treffer(1, 0, &second), S_OK);
  ASSERT_TRUE(first && second);
  LONG noted = -1;
  USHORT category = 99;
  ASSERT_EQ(second->get_m_NevoNoteExist(&noted), S_OK);
  EXPECT_EQ(noted, 0);
  // The first hit holds its note's text.
  ASSERT_EQ(first->put_m_NevoNote(CComBSTR(u"alt")), S_OK);

  ASSERT_EQ(inbox->AddSelectedTL(1, 1), S_OK);
  ASSERT_EQ(inbox->SetNoteNevoSelectedTL(CComBSTR(u"Rückruf")), S_OK);
  ASSERT_EQ(inbox->SetCategorySelectedTL(4), S_OK);
  EXPECT_EQ(second->get_m_NevoNoteExist(&noted), S_OK);
  EXPECT_EQ(noted, 1);
  EXPECT_EQ(second->get_m_NevoCategory(&category), S_OK);
  EXPECT_EQ(category, 4);
  EXPECT_EQ(first->get_m_NevoCategory(&category), S_OK);
  EXPECT_EQ(category, 0) << "an unselected hit keeps its own";

  // A deletion takes the text the hit held away too.
  ASSERT_EQ(inbox->ClearSelectedTL(), S_OK);
  ASSERT_EQ(inbox->AddSelectedTL(0, 0), S_OK);
  ASSERT_EQ(inbox->DeleteNoteNevoSelectedTL(), S_OK);
  EXPECT_EQ(first->get_m_NevoNoteExist(&noted), S_OK);
  EXPECT_EQ(noted, 0);
  const std::int64_t fetches = Calls("r_NevoGetNotiz");
  CComBSTR note;
  ASSERT_EQ(first->get_m_NevoNote(&note), S_OK);
  EXPECT_EQ(Text(note), u"");
  EXPECT_EQ(Calls("r_NevoGetNotiz"), fetches + 1) << "a hit without a note of its own asks the server";
}

TEST_F(NevoListTest, AHitStoresItsNoteOnTheServerAndReadsAColleaguesNoteFromThereEveryTime) {
  CComPtr<IZavSuche> inbox = InboxWith(1);
  ASSERT_TRUE(inbox);
  CComPtr<IZavTreffer> hit;
  ASSERT_EQ(inbox->get_m_Treffer(0, 0, &hit), S_OK);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->get_m_NevoNote(nullptr), E_POINTER);

  const std::int64_t fetches = Calls("r_NevoGetNotiz");
  ASSERT_EQ(hit->put_m_NevoNote(CComBSTR(u"abc")), S_OK);
  EXPECT_EQ(StateOf(numbers[0]).note, "abc");
  CComBSTR note;
  ASSERT_EQ(hit->get_m_NevoNote(&note), S_OK);
  EXPECT_EQ(Text(note), u"abc");
  EXPECT_EQ(Calls("r_NevoGetNotiz"), fetches) << "read from the hit's fields";
  LONG noted = 0;
  EXPECT_EQ(hit->get_m_NevoNoteExist(&noted), S_OK);
  EXPECT_EQ(noted, 1);

  // A note the server refuses is reported; both sides keep the one before.
  ASSERT_EQ(hit->put_m_NevoNote(CComBSTR(std::u16string(5000, u'x').c_str())), S_OK);
  EXPECT_EQ(StateOf(numbers[0]).note, "abc");
  note.Empty();
  ASSERT_EQ(hit->get_m_NevoNote(&note), S_OK);
  EXPECT_EQ(Text(note), u"abc");

  // An empty note (or none) deletes it.
  ASSERT_EQ(hit->put_m_NevoNote(nullptr), S_OK);
  EXPECT_EQ(StateOf(numbers[0]).note, "");
  EXPECT_EQ(hit->get_m_NevoNoteExist(&noted), S_OK);
  EXPECT_EQ(noted, 0);

  // A colleague's note the fields do not hold is asked of the server at every read.
  Stations().SetNote("4711", numbers[0], "vom Kollegen");
  for (int read = 1; read <= 2; ++read) {
    note.Empty();
    ASSERT_EQ(hit->get_m_NevoNote(&note), S_OK);
    EXPECT_EQ(Text(note), u"vom Kollegen");
    EXPECT_EQ(Calls("r_NevoGetNotiz"), fetches + read);
  }
}

TEST_F(NevoListTest, TheHistoryAndTheHandlingStationsOfTheSelectedHits) {
  CComPtr<IZavSuche> inbox = InboxWith(2);
  ASSERT_TRUE(inbox);
  ASSERT_EQ(inbox->AddSelectedTL(0, 0), S_OK);
  ASSERT_EQ(inbox->AddNevoRecipientList(CComBSTR(u"NEVO2")), S_OK);
  LONG success = 0;
  ASSERT_EQ(inbox->DoSendNevoSelectedTL(ERTNevo, CComBSTR(u"Hinweis"), 0, 0, &success), S_OK);

  CComPtr<IZavNevoStatusHistory> history;
  EXPECT_EQ(inbox->GetNevoStatusHistory(0, EHSSingleMessage, nullptr), E_POINTER);
  EXPECT_EQ(inbox->GetNevoStatusHistory(2, EHSSingleMessage, &history), E_INVALIDARG);
  ASSERT_EQ(inbox->GetNevoStatusHistory(0, EHSUnikey, &history), S_OK);
  ASSERT_TRUE(history);
  LONG entries = 0;
  history->get_m_NrOfElements(&entries);
  ASSERT_GE(entries, 2); // received by NEVO2, sent by NEVO1
  bool sent = false;
  for (LONG i = 0; i < entries; ++i) {
    CComPtr<IZavNevoStatusHistoryElement> entry;
    history->get_m_StatusHistoryElement(i, &entry);
    CComBSTR status, note;
    entry->get_m_Statustext(&status);
    entry->get_m_Note(&note);
    sent = sent || (Text(status) == u"VERSENDET_NEVO NEVO2" && Text(note) == u"Hinweis");
  }
  EXPECT_TRUE(sent);

  // Both hits selected: each other station once, in order; the asking station's own work is not named.
  ASSERT_EQ(inbox->ClearSelectedTL(), S_OK);
  ASSERT_EQ(inbox->AddSelectedTL(0, 1), S_OK);
  LONG stations = 0;
  ASSERT_EQ(inbox->get_m_NrOfStationsHandledSelectedTL(&stations), S_OK);
  std::vector<CString> names;
  for (LONG i = 0; i < stations; ++i) {
    CComBSTR name;
    ASSERT_EQ(inbox->get_m_StationHandledSelectedTL(i, &name), S_OK);
    names.push_back(Text(name));
  }
  EXPECT_TRUE(std::ranges::is_sorted(names));
  EXPECT_EQ(std::ranges::adjacent_find(names), names.end());
  EXPECT_NE(std::ranges::find(names, CString(u"NEVO2")), names.end());
  EXPECT_EQ(std::ranges::find(names, CString(u"NEVO1")), names.end());
  CComBSTR none;
  EXPECT_EQ(inbox->get_m_StationHandledSelectedTL(stations, &none), E_FAIL);
  // The folder's tasks answer for tasks: none of them is selected.
  LONG notOwned = -1;
  EXPECT_EQ(inbox->get_m_NrOfStationsTasksNotOwnedSelectedTL(&notOwned), S_OK);
  EXPECT_EQ(notOwned, 0);
}

TEST_F(NevoListTest, AListAndItsFolderHeldPastTheStationsEndAnswerWithoutIt) {
  CComPtr<IZavSuche> inbox = InboxWith(1);
  CComPtr<IZavRechercheNevo> folder;
  ASSERT_EQ(nevo->get_m_RechercheNevo(0, &folder), S_OK);
  ASSERT_TRUE(inbox && folder);
  CComPtr<IZavTreffer> hit;
  ASSERT_EQ(inbox->get_m_Treffer(0, 0, &hit), S_OK);
  ASSERT_TRUE(hit);
  ErrorLevel level = None;
  nevo->DisConnect(&level);
  nevo.Release();
  EXPECT_EQ(inbox->AddSelectedTL(0, 0), S_OK);
  EXPECT_EQ(inbox->DoMoveNevoSelectedTLERI(1, 0), E_FAIL);
  EXPECT_EQ(inbox->SetCategorySelectedTL(2), E_FAIL);
  // The hit has nothing to store its note with, and reads only its own.
  EXPECT_EQ(hit->put_m_NevoNote(CComBSTR(u"spät")), E_FAIL);
  CComBSTR note;
  EXPECT_EQ(hit->get_m_NevoNote(&note), S_OK);
  EXPECT_EQ(Text(note), u"");
  hit.Release();
  CComBSTR name;
  EXPECT_EQ(folder->get_m_Name(&name), S_OK);
  // The list goes first, then its folder: neither reaches the station that went.
  inbox.Release();
  folder.Release();
}

TEST(NevoStatusWordTest, EveryStatusHasTheServersWordAndNoOtherValueHasOne) {
  const std::pair<LONG, const char16_t*> cases[] = {
      {0, u"ERZEUGT"},       {3, u"EMPFANGEN_ZAV "}, {4, u"VERSCHOBEN"}, {6, u"VERSENDET_EMAIL_LEER"},
      {12, u"AUSGEDRUCKT"}, {13, u""},               {-1, u""}};
  for (const auto& [value, word] : cases)
    EXPECT_EQ(CSucheNevo::NevoStatusToText(static_cast<NevoStatus>(value)), CString(word)) << value;
}

} // namespace

namespace {

TEST_F(NevoListTest, AStationFilterFindsBySourceCodeAndByCategoryAlsoWithoutATerm) {
  CComPtr<IZavSuche> inbox = InboxWith(2);
  numbers.push_back(Arrive("Bahn aus Paris", {}, "afp"));
  ASSERT_TRUE(WaitFor([&] { return Hits(inbox) == 3; })) << Hits(inbox);
  ASSERT_EQ(inbox->AddSelectedTL(0, 0), S_OK);
  ASSERT_EQ(inbox->SetCategorySelectedTL(3), S_OK);
  inbox->ClearSelectedTL();
  CComPtr<IZavRechercheNevo> storage;
  ASSERT_EQ(nevo->get_m_RechercheNevo(0, &storage), S_OK);
  struct Case {
    const char16_t* term;
    SHORT category;
    LONG hits;
  };
  for (const Case& c : std::vector<Case>{{u"DOCSRC=afp", -1, 1},
                                         {u"DOCSRC=dpa", -1, 2},
                                         {u"QUELLE=afp", -1, 1},
                                         {u"Bahn", -1, 3},
                                         {u"Bahn", 0, 2},
                                         {u"Bahn", 3, 1},
                                         {u"", 3, 1},
                                         {u"", 0, 2},
                                         {u"  ", 5, 0}}) {
    USHORT errorPos = 0;
    CComPtr<IZavSuche> found;
    ASSERT_EQ(storage->DoSucheNevo(CComBSTR(c.term), c.category, 0, Time, RTNormal, 0, 0, 1, &errorPos, &found), S_OK);
    ASSERT_TRUE(found) << "term \"" << CString(c.term).ToUtf8() << "\", category " << c.category;
    EXPECT_EQ(Hits(found), c.hits) << "term \"" << CString(c.term).ToUtf8() << "\", category " << c.category;
  }
}


// The source combo of a station's filter is filled from the server's source
// statistic of the folder's list and of a search within it: each source with
// its number of messages there.
TEST_F(NevoListTest, AStationsFolderAndItsSearchesAnswerTheSourceStatistic) {
  CComPtr<IZavSuche> inbox = InboxWith(2);
  numbers.push_back(Arrive("Bahn aus Paris", {}, "afp"));
  numbers.push_back(Arrive("Bahn: Streik in Paris", {}, "afp"));
  ASSERT_TRUE(WaitFor([&] { return Hits(inbox) == 4; })) << Hits(inbox);
  // Source code -> messages, from the statistic's leaves.
  const auto statistic = [](IZavSuche* search) {
    std::map<std::string, LONG> counts;
    std::function<void(IZavSuche*, int)> walk = [&](IZavSuche* node, int depth) {
      LONG branches = 0;
      EXPECT_EQ(node->get_m_NrOfStatistikBranches(&branches), S_OK);
      if (branches == 0 && depth > 0) {
        CComPtr<IZavSuchvorlage> form;
        LONG sources = 0;
        CComPtr<IZavQuelle> source;
        CComBSTR code;
        if (SUCCEEDED(node->get_m_Suchvorlage(&form)) && form && SUCCEEDED(form->get_m_NrOfQuellen(&sources)) &&
            sources > 0 && SUCCEEDED(form->get_m_Quelle(0, &source)) && source && SUCCEEDED(source->get_m_Kuerzel(&code)))
          counts[CString(std::u16string(code.view())).ToUtf8()] += Hits(node);
        return;
      }
      for (LONG i = 0; i < branches; ++i) {
        CComPtr<IZavSuche> branch;
        if (SUCCEEDED(node->get_m_StatistikBranch(i, &branch)) && branch) walk(branch, depth + 1);
      }
    };
    walk(search, 0);
    return counts;
  };
  EXPECT_EQ(statistic(inbox), (std::map<std::string, LONG>{{"AFP", 2}, {"DPA", 2}}));
  CComPtr<IZavRechercheNevo> storage;
  ASSERT_EQ(nevo->get_m_RechercheNevo(0, &storage), S_OK);
  USHORT errorPos = 0;
  CComPtr<IZavSuche> found;
  ASSERT_EQ(storage->DoSucheNevo(CComBSTR(u"Paris"), -1, 0, Time, RTNormal, 0, 0, 1, &errorPos, &found), S_OK);
  ASSERT_TRUE(found);
  EXPECT_EQ(statistic(found), (std::map<std::string, LONG>{{"AFP", 2}}));
}

// A picture of the station's inbox offers what the user's rights for its
// source grant, the full-size picture among them, as in the user's own
// searches: the hit knows its source from the catalogue, also when the feed
// wrote the code in another case. A code the catalogue lacks leaves the hit
// without a source, and its picture offers only the preview.
TEST_F(NevoListTest, AStationsPictureHitKnowsItsSourceAndOffersTheFullSizePicture) {
  CComPtr<IZavSuche> inbox = ListAt(0);
  struct Case {
    const char* source;
    bool known;
  };
  const Case cases[] = {{"DPA", true}, {"dpa", true}, {"XYZ", false}};
  for (const Case& c : cases) {
    std::vector<zav::server::NewsDocument> batch(1);
    batch[0].title = std::string("Bahn Bild ") + c.source;
    batch[0].text = batch[0].title + " – mehr dazu.";
    batch[0].source = c.source;
    batch[0].section = "pol";
    batch[0].language = "de";
    batch[0].timestamp = std::time(nullptr);
    batch[0].pictures.push_back({"image/png", "Bild", zav::server::SamplePicturePng()});
    server.Server().Store().Insert(batch);
  }
  ASSERT_TRUE(WaitFor([&] { return Hits(inbox) == 3; })) << Hits(inbox);
  for (LONG i = 0; i < 3; ++i) {
    CComPtr<IZavTreffer> hit;
    ASSERT_EQ(inbox->get_m_Treffer(i, 0, &hit), S_OK);
    CComBSTR code;
    hit->get_m_QuellenKuerzel(&code);
    const Case* c = nullptr;
    for (const Case& each : cases)
      if (Text(code).ToUtf8() == each.source) c = &each;
    ASSERT_TRUE(c) << Text(code).ToUtf8();
    CComPtr<IZavQuelle> source;
    EXPECT_EQ(hit->get_m_Quelle(&source), S_OK);
    EXPECT_EQ(source != nullptr, c->known) << c->source;
    LONG attachments = 0;
    ASSERT_EQ(hit->get_m_NrOfAttachments(&attachments), S_OK);
    ASSERT_EQ(attachments, 1) << c->source;
    CComPtr<IZavAnhang> picture;
    ASSERT_EQ(hit->get_m_Attachment(0, &picture), S_OK);
    CComBSTR formats;
    ASSERT_EQ(picture->GetFormats(&formats), S_OK);
    EXPECT_EQ(Text(formats).Find(u"VOLLB") >= 0, c->known) << c->source << ": " << Text(formats).ToUtf8();
  }
}

} // namespace
