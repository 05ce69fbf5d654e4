// The editorial tasks of a station in its folders' lists against zavserver:
// fetched and polled into the inbox before its messages, moved, forwarded
// and closed in the editorial system, each hit reporting its merged index.
#include "MonitoringTestSupport.h"
#include "../results/ResultListFixture.h"

#include "middleware/results/SucheMergeNevo.h"
#include "middleware/search/RechercheNevo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

using namespace monitoringtest;

// Leaves the sign-in to the test body, so that a test can first put tasks, users or faults on the
// server and then see what the sign-in and the polls make of them.
class NevoTasksTest : public MonitoringTest {
 protected:
  // Task polls every second, so that the editorial system's changes arrive soon.
  explicit NevoTasksTest(const std::string& extraDebug = "")
      : MonitoringTest("[NEVO]\nZORBPOLLINGTIMER=1\n", {}, extraDebug) {
    // The second station's user makes it a recipient the editorial system knows by its code.
    using namespace zav::server;
    // The new user goes through the users file: the existing users are loaded, the record is added
    // and the file saved before the running server is told to take it up. Saving without loading
    // first would drop the other users.
    CUserDirectory users = CUserDirectory::Load(server.UsersPath());
    users.Put(UserRecord{"nevo2", HashPassword("passwort", 1000), "", "Zweite Station", "4711", "Redaktion"});
    users.Save(server.UsersPath());
    server.Core().Users(true);
  }
  // The pointer is null when a test did not sign in or has released the connection itself.
  ~NevoTasksTest() override {
    ErrorLevel level = None;
    if (nevo) nevo->DisConnect(&level);
  }

  // The defaults give the task to the signed-in station NEVO1 and its customer. It is written
  // straight into the server's store, so a list learns of it through the fetch at the sign-in or a
  // later poll.
  void PutTask(const std::string& key, const std::string& title, bool info = false,
               const std::string& station = "NEVO1", const std::string& customer = "4711",
               const std::string& user = "") {
    zav::server::EditorialTask task;
    task.key = key;
    task.user = user;
    task.customer = customer;
    task.station = station;
    task.info = info;
    task.title = title;
    task.text = title + " – Einzelheiten.";
    Stations().PutTask(task);
  }
  // Kept out of the constructor because ASSERT needs a function it can return from. A failure ends
  // this helper, not the test that called it.
  void SignIn() {
    nevo = Open();
    ASSERT_EQ(State(nevo), Connected);
  }
  // Place 0 is the inbox, 1 its storage and 2 the completed folder; created folders follow from 3
  // on.
  CComPtr<IZavSuche> ListAt(LONG place) { return StorageList(nevo, place); }
  // The errors shown to the user that carry this text.
  std::size_t ErrorLines(std::u16string_view text) const {
    // The lines add up over the whole test, so callers compare the count before and after a step.
    std::size_t lines = 0;
    for (const auto& line : signIn.sink->dual)
      if (line.rfind(u"ErrorCallback ", 0) == 0 && line.find(text) != std::u16string::npos) ++lines;
    return lines;
  }
  static LONG Hits(IZavSuche* list) { return HitCount(list); }
  static CString TitleAt(IZavSuche* list, LONG index) { return HitTitle(list, index); }
  // One title for each merged index, so that comparing the result checks the order as well as the
  // content.
  static std::vector<CString> Titles(IZavSuche* list) {
    std::vector<CString> titles;
    for (LONG i = 0; i < Hits(list); ++i) titles.push_back(TitleAt(list, i));
    return titles;
  }
  // Every hit reports its place in the merged list.
  static void ExpectIndexesMatch(IZavSuche* list) {
    for (LONG i = 0; i < Hits(list); ++i) {
      CComPtr<IZavTreffer> hit;
      ASSERT_EQ(list->get_m_Treffer(i, 0, &hit), S_OK);
      LONG at = -1;
      hit->get_m_IndexSuche(&at);
      EXPECT_EQ(at, i);
    }
  }
  // Counts the tasks without the folder's messages, unlike Hits. It gives -1 when the list is not
  // a merged one or has no task list, which keeps that apart from a task list with 0 entries.
  static LONG TasksOf(IZavSuche* list) {
    auto* merged = dynamic_cast<CSucheMergeNevo*>(list);
    return merged && merged->GetZorbSuche() ? merged->GetZorbSuche()->TaskCount() : -1;
  }

  // What a sink on both interfaces heard of arrivals and removals (announcements of nothing left out).
  static std::vector<resulttest::Heard> Changes(resulttest::CSucheSink& sink) {
    // The ids and the filter vary or do not matter here; they are blanked so that what was heard
    // compares equal to the entries built by Arrived and Removed.
    std::vector<resulttest::Heard> changes;
    for (resulttest::Heard& heard : sink.Take()) {
      if (heard.event == u"NewTreffer" && heard.count == 0) continue;
      if (heard.event == u"ClusteringAvailable") continue;
      heard.rechercheId = 0;
      heard.eventId = 0;
      heard.filter = CString();
      changes.push_back(std::move(heard));
    }
    return changes;
  }
  // The next n changes, waited for: a list counts a hit before it announces it.
  static std::vector<resulttest::Heard> Await(resulttest::CSucheSink& sink, std::size_t n) {
    // Stops when n changes are there or when a wait ends without news, so a missing event gives a
    // short list and a failed comparison, not a hang. One round may bring more than n, and the
    // surplus shows up in the comparison too.
    std::vector<resulttest::Heard> changes;
    while (changes.size() < n && sink.WaitFor(1))
      for (resulttest::Heard& heard : Changes(sink)) changes.push_back(std::move(heard));
    return changes;
  }
  // Builds the expected entry for one interface, 'I' or 'D'. The ids stay 0 to match what Changes
  // leaves.
  static resulttest::Heard Arrived(char face, ULONG count, NewTrefferTyp typ) {
    return {face, u"NewTreffer", 0, count, 0, {}, typ};
  }
  // The range includes both ends: from 1 to 1 is a single hit.
  static resulttest::Heard Removed(char face, LONG from, LONG to) {
    return {face, u"RemoveTreffer", 0, 0, 0, {{from, to}}};
  }

  CComPtr<IZavNevoConnection> nevo;
};

TEST_F(NevoTasksTest, TasksStandBeforeTheMessagesAndThePollBringsNewOnesAndTakesClosedOnesAway) {
  PutTask("T-1", "Aufgabe eins");
  // Belongs to another station and another customer. The inbox has to settle at one hit, with this
  // task left out.
  PutTask("FREMD-1", "Aufgabe eines anderen Kunden", false, "FREMD", "9999");
  SignIn();
  CComPtr<IZavSuche> inbox = ListAt(0);
  ASSERT_TRUE(inbox);
  ASSERT_TRUE(WaitFor([&] { return Hits(inbox) == 1; })) << Hits(inbox);
  EXPECT_EQ(TitleAt(inbox, 0), CString(u"Aufgabe eins"));

  // Waiting for the count before the next item is sent fixes the merged order: task, message,
  // task. A task polled in later thus goes behind the messages already listed and leaves their
  // indexes as they are.
  Arrive("Bahn streicht Züge");
  ASSERT_TRUE(WaitFor([&] { return Hits(inbox) == 2; })) << Hits(inbox);
  PutTask("T-2", "Aufgabe zwei", true);
  ASSERT_TRUE(WaitFor([&] { return Hits(inbox) == 3; })) << Hits(inbox);
  EXPECT_EQ(Titles(inbox), (std::vector<CString>{u"Aufgabe eins", u"Bahn streicht Züge", u"Aufgabe zwei"}));
  ExpectIndexesMatch(inbox);
  // A task's text comes from the editorial system, without carriage returns.
  CComPtr<IZavTreffer> task;
  ASSERT_EQ(inbox->get_m_Treffer(2, 0, &task), S_OK);
  CComBSTR text;
  ASSERT_EQ(task->get_m_Text(&text), S_OK);
  const CString body = Text(text);
  EXPECT_GE(body.Find(u"Aufgabe zwei – Einzelheiten."), 0) << body.ToUtf8();
  EXPECT_LT(body.Find(u"\r"), 0);
  CComPtr<IZavTreffer> none;
  // With three hits the valid indexes are 0 to 2. The hit getter refuses others with an error,
  // whereas the storage getter of the connection answers S_OK with null.
  EXPECT_EQ(inbox->get_m_Treffer(3, 0, &none), E_INVALIDARG);
  EXPECT_EQ(inbox->get_m_Treffer(-1, 0, &none), E_INVALIDARG);
  CComPtr<IZavNevoStatusHistory> history;
  EXPECT_EQ(inbox->GetNevoStatusHistory(0, static_cast<NevoHistoryStatus>(0), &history), S_OK);
  EXPECT_FALSE(history) << "a task has no status history";

  // The editorial system closes the first task: it leaves the inbox for the completed folder.
  CComPtr<IZavSuche> complete = ListAt(2);
  ASSERT_TRUE(complete);
  ASSERT_TRUE(Stations().CloseTask("T-1"));
  // With the first task gone the others close up: the message moves from 1 to 0 and the second
  // task from 2 to 1, which the hits themselves must report as well.
  ASSERT_TRUE(WaitFor([&] { return Hits(inbox) == 2; })) << Hits(inbox);
  EXPECT_EQ(Titles(inbox), (std::vector<CString>{u"Bahn streicht Züge", u"Aufgabe zwei"}));
  ExpectIndexesMatch(inbox);
  EXPECT_EQ(TasksOf(complete), 1);
  EXPECT_EQ(TitleAt(complete, 0), CString(u"Aufgabe eins"));
}

TEST_F(NevoTasksTest, ATaskForwardedToAStationOrClosedGoesIntoTheCompletedFolder) {
  PutTask("T-1", "Zu prüfen");
  PutTask("T-2", "Zur Kenntnis", true);
  SignIn();
  CComPtr<IZavSuche> inbox = ListAt(0), complete = ListAt(2);
  ASSERT_TRUE(inbox && complete);
  ASSERT_TRUE(WaitFor([&] { return Hits(inbox) == 2; })) << Hits(inbox);

  // Without recipients nothing is sent.
  ASSERT_EQ(inbox->AddSelectedTL(0, 0), S_OK);
  LONG success = 0;
  const std::int64_t forwards = Calls("r_ZorbForwardAufgabe");
  // The refusal leaves the selection in place: the send below goes out without selecting the task
  // again.
  EXPECT_EQ(inbox->DoSendNevoSelectedTL(ERTZorb, CComBSTR(u""), 1, 0, &success), E_INVALIDARG);
  EXPECT_EQ(Calls("r_ZorbForwardAufgabe"), forwards);

  ASSERT_EQ(inbox->AddNevoRecipientList(CComBSTR(u"NEVO2")), S_OK);
  EXPECT_EQ(inbox->DoSendNevoSelectedTL(ERTZorb, CComBSTR(u"Bitte übernehmen"), 1, 0, &success), S_OK);
  EXPECT_EQ(success, 1);
  // Checked without waiting: when the send returns, the server's record names the new station and
  // both local lists have already changed.
  EXPECT_EQ(Stations().Task("T-1")->station, "NEVO2");
  EXPECT_EQ(Titles(inbox), std::vector<CString>{u"Zur Kenntnis"});
  EXPECT_EQ(TasksOf(complete), 1);

  // Given back to this station, it is still the completed folder's: a poll adds nothing.
  ASSERT_TRUE(Stations().AssignTask("T-1", "NEVO1", ""));
  const std::int64_t polls = Calls("r_ZorbGetAufgaben");
  // Waits for two further polls: when the second is counted, the first has been answered and
  // worked in, so a task wrongly added would show by now.
  ASSERT_TRUE(WaitFor([&] { return Calls("r_ZorbGetAufgaben") >= polls + 2; }));
  EXPECT_EQ(TasksOf(inbox), 1);

  ASSERT_EQ(inbox->AddSelectedTL(0, 0), S_OK);
  // The remaining task moved up to index 0, which is why 0 was selected again. Closing it marks it
  // closed on the server and moves it between the local lists in the same call.
  EXPECT_EQ(inbox->DeleteZorbTaskNevoSelectedTL(), S_OK);
  EXPECT_FALSE(Stations().Task("T-2")->open);
  EXPECT_EQ(Hits(inbox), 0);
  EXPECT_EQ(TasksOf(complete), 2);
  ExpectIndexesMatch(complete);
}

TEST_F(NevoTasksTest, MessagesMovedOutOfAFolderWithTasksLeaveTheTasksWhereTheyStand) {
  PutTask("T-1", "Aufgabe");
  SignIn();
  CComPtr<IZavSuche> inbox = ListAt(0);
  ASSERT_TRUE(inbox);
  ASSERT_TRUE(WaitFor([&] { return Hits(inbox) == 1; }));
  // The two messages stand behind the task at 0, at 1 and 2 in the merged list but at 0 and 1 in
  // the folder's own.
  Arrive("Bahn eins");
  Arrive("Bahn zwei");
  ASSERT_TRUE(WaitFor([&] { return Hits(inbox) == 3; })) << Hits(inbox);
  LONG place = 0;
  CComPtr<IZavRechercheNevo> folder;
  ASSERT_EQ(nevo->CreateRechercheNevo(CComBSTR(u"Archiv"), &place, &folder), S_OK);
  CComPtr<IZavSuche> archive = ListAt(place);
  ASSERT_TRUE(archive);

  // The range covers the task and the first message: both are moved, each by its own list.
  ASSERT_EQ(inbox->AddSelectedTL(0, 1), S_OK);
  LONG selected = 0;
  inbox->get_m_NrOfSelectedTL(&selected);
  EXPECT_EQ(selected, 2);
  // Index 3 lies past the last hit, so the range is refused as a whole. Hits 1 and 2 do not join
  // the selection, as the move below takes just the first two hits.
  EXPECT_EQ(inbox->AddSelectedTL(1, 3), E_INVALIDARG);
  LONG archiveId = -1;
  // The move names its target by the id of the target's list, not by the place that creating the
  // folder returned.
  archive->get_m_RechId(&archiveId);
  EXPECT_EQ(inbox->DoMoveNevoSelectedTLRechId(archiveId, 0), S_OK);
  EXPECT_EQ(Titles(inbox), std::vector<CString>{u"Bahn zwei"});
  ExpectIndexesMatch(inbox);
  // The task is in the target's list as soon as the move returns. The message comes in separately,
  // which is why the total of 2 is waited for.
  EXPECT_EQ(TasksOf(archive), 1);
  ASSERT_TRUE(WaitFor([&] { return Hits(archive) == 2; })) << Hits(archive);
  ExpectIndexesMatch(archive);
}

TEST_F(NevoTasksTest, ASearchInAFolderIsGivenBackOnceWhenItsListGoesTheFoldersStayOnTheServer) {
  SignIn();
  CComPtr<IZavRechercheNevo> storage;
  ASSERT_EQ(nevo->get_m_RechercheNevo(0, &storage), S_OK);
  const std::int64_t destroyed = Calls("r_DestroyRecherche");
  {
    USHORT errorPos = 0;
    CComPtr<IZavSuche> found;
    // The block holds the one reference to the found list, so leaving it ends the list and gives
    // the search back to the server.
    ASSERT_EQ(storage->DoSucheNevo(CComBSTR(u"Bahn"), 0, 0, Time, RTNormal, 0, 0, 1, &errorPos, &found), S_OK);
    ASSERT_TRUE(found);
  }
  EXPECT_EQ(Calls("r_DestroyRecherche"), destroyed + 1);
  ErrorLevel level = None;
  // The storage outlives both the sign-out and the connection here. Neither step, nor letting the
  // storage go last, may give a folder's search back.
  ASSERT_EQ(nevo->DisConnect(&level), S_OK);
  nevo.Release();
  storage.Release();
  EXPECT_EQ(Calls("r_DestroyRecherche"), destroyed + 1) << "the folders stay on the server";
}

TEST_F(NevoTasksTest, TheMergedListAnnouncesArrivalsAndRemovalsInItsOwnIndexesOnBothInterfaces) {
  PutTask("T-1", "Aufgabe eins");
  SignIn();
  CComPtr<IZavSuche> inbox = ListAt(0);
  ASSERT_TRUE(inbox);
  // The first task has to be in before the sink is attached; otherwise its arrival would be heard
  // among the changes compared below.
  ASSERT_TRUE(WaitFor([&] { return Hits(inbox) == 1; })) << Hits(inbox);
  CComPtr<CComObject<resulttest::CSucheSink>> sink;
  ASSERT_EQ(zav::com::MakeObject(sink), S_OK);
  resulttest::AdviseBoth(inbox, sink);

  Arrive("Bahn streicht Züge");
  // One arrival is heard twice, first on interface 'I' and then on 'D', each time with a count of
  // 1.
  EXPECT_EQ(Await(*sink, 2), (std::vector{Arrived('I', 1, NTTNachlader), Arrived('D', 1, NTTNachlader)}));
  PutTask("T-2", "Aufgabe zwei");
  EXPECT_EQ(Await(*sink, 2), (std::vector{Arrived('I', 1, NTTNachlader), Arrived('D', 1, NTTNachlader)}));
  ASSERT_EQ(Hits(inbox), 3);

  // The message stands at 1 in the merged list, at 0 in its own: the removal names 1.
  CComPtr<IZavSuche> complete = ListAt(2);
  ASSERT_TRUE(complete);
  LONG completeId = -1;
  complete->get_m_RechId(&completeId);
  ASSERT_EQ(inbox->AddSelectedTL(1, 1), S_OK);
  ASSERT_EQ(inbox->DoMoveNevoSelectedTLRechId(completeId, 0), S_OK);
  EXPECT_EQ(Await(*sink, 2), (std::vector{Removed('I', 1, 1), Removed('D', 1, 1)}));
  // The second task now stands at 1: closed in the editorial system, it leaves from there.
  ASSERT_TRUE(Stations().CloseTask("T-2"));
  EXPECT_EQ(Await(*sink, 2), (std::vector{Removed('I', 1, 1), Removed('D', 1, 1)}));
  EXPECT_EQ(Titles(inbox), std::vector<CString>{u"Aufgabe eins"});
}

TEST_F(NevoTasksTest, RepeatsArrivingThroughTheMergedListGoIntoTheCompletedFolderAndAreNotAnnounced) {
  PutTask("T-1", "Aufgabe");
  SignIn();
  CComPtr<IZavSuche> inbox = ListAt(0), complete = ListAt(2);
  ASSERT_TRUE(inbox && complete);
  // Has to be switched on before the messages arrive, because repeats are sorted out on arrival.
  ASSERT_EQ(nevo->put_m_DuplicatesMove2Complete(1), S_OK);
  ASSERT_TRUE(WaitFor([&] { return Hits(inbox) == 1; })) << Hits(inbox);
  CComPtr<CComObject<resulttest::CSucheSink>> sink;
  ASSERT_EQ(zav::com::MakeObject(sink), S_OK);
  resulttest::AdviseBoth(inbox, sink);

  // Five arrivals, two of them repeats of earlier ones.
  Arrive("Bahn: Tarif", {"MELDUNGSKEY=dpa-1"});
  Arrive("Bahn: Strecke", {"MELDUNGSKEY=dpa-2"});
  // Both originals must be listed before their keys come again, so that the later messages are the
  // ones taken as repeats.
  ASSERT_TRUE(WaitFor([&] { return Hits(inbox) == 3; })) << Hits(inbox);
  Arrive("Bahn: Tarif", {"MELDUNGSKEY=dpa-1"});
  Arrive("Bahn: Strecke", {"MELDUNGSKEY=dpa-2"});
  Arrive("Bahn: Fahrplan", {"MELDUNGSKEY=dpa-3"});
  // One task, two originals and one new message make 4 in the inbox; the two repeats make 2 in the
  // completed folder.
  ASSERT_TRUE(WaitFor([&] { return Hits(inbox) == 4 && Hits(complete) == 2; }))
      << "inbox " << Hits(inbox) << ", completed " << Hits(complete);
  EXPECT_EQ(Titles(inbox), (std::vector<CString>{u"Aufgabe", u"Bahn: Tarif", u"Bahn: Strecke", u"Bahn: Fahrplan"}));
  ExpectIndexesMatch(inbox);
  // Announced only the three new ones, on each interface; the repeats' removal is not announced.
  ULONG announced[2] = {0, 0};
  // An announcement may cover several hits, so the counts are added up for each interface and the
  // number of events is left open. The loop also ends when nothing more is heard.
  while ((announced[0] < 3 || announced[1] < 3) && sink->WaitFor(1)) {
    for (const resulttest::Heard& heard : Changes(*sink)) {
      EXPECT_EQ(heard.event, CString(u"NewTreffer"));
      announced[heard.face == 'D' ? 1 : 0] += heard.count;
    }
  }
  // Whatever is still heard after the three expected hits is one announcement too many and fails
  // the test.
  for (const resulttest::Heard& heard : Changes(*sink)) ADD_FAILURE() << heard.event.ToUtf8() << " " << heard.count;
  EXPECT_EQ(announced[0], 3u);
  EXPECT_EQ(announced[1], 3u);
}

TEST_F(NevoTasksTest, AResponsibleTaskGoesToTheFirstRecipientAndAnInformationTaskToAllAlike) {
  // An editorial user first, then a station: the responsible task is the user's, the information task the station's.
  Directory().PutEditorialUser({"zorbi", "ZO", "Zora", "Orb", "Sport", true, "4711"});
  PutTask("T-R", "Verantwortlich");
  PutTask("T-I", "Zur Kenntnis", true);
  SignIn();
  CComPtr<IZavSuche> inbox = ListAt(0);
  ASSERT_TRUE(inbox);
  ASSERT_TRUE(WaitFor([&] { return Hits(inbox) == 2; })) << Hits(inbox);
  struct Case {
    const char* key;
    const char16_t* title;
    const char *station, *user;
  };
  // Both tasks go to the same recipients in the same order. The responsible one stays with NEVO1
  // and gets the user zorbi; the information task ends up with station NEVO2 and no user.
  for (const Case c : {Case{"T-R", u"Verantwortlich", "NEVO1", "zorbi"}, Case{"T-I", u"Zur Kenntnis", "NEVO2", ""}}) {
    SCOPED_TRACE(c.key);
    // Read anew in each round, because the send of the round before may have taken a task out and
    // shifted the indexes.
    const std::vector<CString> titles = Titles(inbox);
    const auto at = std::ranges::find(titles, CString(c.title));
    ASSERT_NE(at, titles.end());
    const auto index = static_cast<LONG>(at - titles.begin());
    ASSERT_EQ(inbox->ClearSelectedTL(), S_OK);
    ASSERT_EQ(inbox->AddSelectedTL(index, index), S_OK);
    for (const char16_t* recipient : {u"zorbi", u"NEVO2"}) ASSERT_EQ(inbox->AddNevoRecipientList(CComBSTR(recipient)), S_OK);
    LONG success = 0;
    EXPECT_EQ(inbox->DoSendNevoSelectedTL(ERTZorb, CComBSTR(u"Bitte"), 0, 0, &success), S_OK);
    // Counts tasks, not recipients: one task sent to two recipients gives 1.
    EXPECT_EQ(success, 1);
    EXPECT_EQ(Stations().Task(c.key)->station, c.station);
    EXPECT_EQ(Stations().Task(c.key)->user, c.user);
  }
}

// A test installation names a file (UTF-16) that stands in for every task's text.
class NevoTaskTextFileTest : public NevoTasksTest {
 protected:
  // Taken once: the sandbox moves the temporary folder after the settings are written.
  static const std::string& FilePath() {
    // The constructor and the destructor need the same path, and the temporary folder changes in
    // between. The process id keeps test programs running side by side from sharing the file.
    static const std::string path = ::testing::TempDir() + "zorb-aufgabe-" + std::to_string(::getpid()) + ".txt";
    return path;
  }
  // The path goes into the settings while the base is built, and the file is written afterwards.
  // That is early enough because the station signs in later, in the test body.
  NevoTaskTextFileTest() : NevoTasksTest("MELDUNGSFILEZORB=" + FilePath() + "\n") {
    // The array holds zero bytes and has no terminator, so it is written by its size and not as a
    // string. Binary mode keeps the line break bytes as they are.
    const char bytes[] = {'\xFF', '\xFE', 'A', 0, '\r', 0, '\n', 0, '\xAC', ' '};
    std::ofstream(FilePath(), std::ios::binary).write(bytes, sizeof bytes);
  }
  ~NevoTaskTextFileTest() override { std::remove(FilePath().c_str()); }
};

TEST_F(NevoTaskTextFileTest, ATasksTextIsTheNamedFilesWithoutByteOrderMarkOrCarriageReturn) {
  PutTask("T-1", "Aufgabe");
  SignIn();
  CComPtr<IZavSuche> inbox = ListAt(0);
  ASSERT_TRUE(inbox);
  ASSERT_TRUE(WaitFor([&] { return Hits(inbox) == 1; })) << Hits(inbox);
  CComPtr<IZavTreffer> task;
  ASSERT_EQ(inbox->get_m_Treffer(0, 0, &task), S_OK);
  CComBSTR text;
  ASSERT_EQ(task->get_m_Text(&text), S_OK);
  // The text given by PutTask does not appear. The file's line break comes back as a lone newline.
  EXPECT_EQ(Text(text), CString(u"A\n\u20AC")) << Text(text).ToUtf8();
}

TEST_F(NevoTasksTest, AForwardTheServerQuestionsIsRepeatedOnceInsistingUnlessAlreadyForced) {
  // Tasks of the signed-in user that another station holds: the server asks before forwarding them.
  PutTask("T-1", "Der Benutzerin zugeordnet", false, "NEVO2", "4711", "demo");
  // Held by NEVO2 but assigned to the user demo, and it is the user that brings both tasks into
  // the inbox of NEVO1.
  PutTask("T-2", "Ebenso", false, "NEVO2", "4711", "demo");
  SignIn();
  CComPtr<IZavSuche> inbox = ListAt(0);
  ASSERT_TRUE(inbox);
  ASSERT_TRUE(WaitFor([&] { return Hits(inbox) == 2; })) << Hits(inbox);
  ASSERT_EQ(inbox->AddSelectedTL(0, 1), S_OK);
  LONG notOwned = 0;
  ASSERT_EQ(inbox->get_m_NrOfStationsTasksNotOwnedSelectedTL(&notOwned), S_OK);
  // Both selected tasks are held by NEVO2 and still the value is 1, so it must not be read as the
  // number of such tasks.
  EXPECT_EQ(notOwned, 1);

  struct Case {
    const char* key;
    const char16_t* title;
    LONG force;
    std::int64_t calls;
  };
  // Unforced, the forward takes two calls: one that the server questions and one that insists.
  // Forced, it insists at once and takes a single call. Both ways report one task sent.
  for (const Case c : {Case{"T-1", u"Der Benutzerin zugeordnet", 0, 2}, Case{"T-2", u"Ebenso", 1, 1}}) {
    SCOPED_TRACE(c.key);
    const std::vector<CString> titles = Titles(inbox);
    const auto at = std::ranges::find(titles, CString(c.title));
    ASSERT_NE(at, titles.end());
    const auto index = static_cast<LONG>(at - titles.begin());
    // Both tasks are still selected from the check above; without clearing, the first round would
    // forward the two together.
    ASSERT_EQ(inbox->ClearSelectedTL(), S_OK);
    ASSERT_EQ(inbox->AddSelectedTL(index, index), S_OK);
    ASSERT_EQ(inbox->AddNevoRecipientList(CComBSTR(u"NEVO2")), S_OK);
    const std::int64_t before = Calls("r_ZorbForwardAufgabe");
    LONG success = 0;
    EXPECT_EQ(inbox->DoSendNevoSelectedTL(ERTZorb, CComBSTR(u"Bitte"), 0, c.force, &success), S_OK);
    EXPECT_EQ(success, 1);
    EXPECT_EQ(Calls("r_ZorbForwardAufgabe"), before + c.calls);
    EXPECT_EQ(Stations().Task(c.key)->user, "") << "the station took it over";
  }
}

TEST_F(NevoTasksTest, EachFolderIsFilledOnTheServerAtTheSignInAndOneRefusedThenOnItsFirstRead) {
  const std::int64_t before = Calls("r_InitNevoAblage");
  SignIn();
  LONG folders = 0;
  ASSERT_EQ(nevo->get_m_NrOfRechercheNevo(&folders), S_OK);
  ASSERT_GE(folders, 3);
  // One call for each folder. The later comparisons rely on this sum to show that reading a filled
  // folder adds none.
  EXPECT_EQ(Calls("r_InitNevoAblage"), before + folders);
  CComPtr<IZavSuche> inbox = ListAt(0);
  ASSERT_TRUE(inbox);
  Arrive("Bahn streicht Züge");
  ASSERT_TRUE(WaitFor([&] { return Hits(inbox) == 1; })) << Hits(inbox);
  EXPECT_EQ(TitleAt(inbox, 0), CString(u"Bahn streicht Züge"));
  EXPECT_EQ(Calls("r_InitNevoAblage"), before + folders) << "a filled folder is read as it is";
  ErrorLevel level = None;
  ASSERT_EQ(nevo->DisConnect(&level), S_OK);
  // Lets go of the old list and connection, so that the next sign-in builds new ones. The message
  // stays in its folder on the server.
  inbox.Release();
  nevo.Release();

  // Refused at the next sign-in, the inbox is filled when its message is first read.
  server.Core().Faults().Set({zav::server::FaultKind::Status, "r_InitNevoAblage", 1, "Nicht jetzt"});
  SignIn();
  // The fault covers the sign-in alone. The count taken next includes the refused calls, so that
  // the one call made on the first read stands out.
  server.Core().Faults().Clear();
  const std::int64_t refused = Calls("r_InitNevoAblage");
  inbox = ListAt(0);
  ASSERT_TRUE(inbox);
  EXPECT_EQ(TitleAt(inbox, 0), CString(u"Bahn streicht Züge"));
  EXPECT_EQ(Calls("r_InitNevoAblage"), refused + 1);

  // A folder the server does not initialise is not searched; once it does, it is.
  CComPtr<IZavRechercheNevo> storage;
  ASSERT_EQ(nevo->get_m_RechercheNevo(2, &storage), S_OK);
  ASSERT_TRUE(storage);
  dynamic_cast<CRechercheNevo*>(storage.p)->ReleaseSuche();
  const std::int64_t searches = Calls("r_DoRechercheNevo");
  USHORT errorPos = 0;
  CComPtr<IZavSuche> found;
  server.Core().Faults().Set({zav::server::FaultKind::Status, "r_InitNevoAblage", 1, "Nicht jetzt"});
  const std::size_t shown = ErrorLines(u"Nicht jetzt");
  // A refused preparation is not an error result: the call gives S_OK with a null list, and the
  // search request is not sent at all.
  EXPECT_EQ(storage->DoSucheNevo(CComBSTR(u"Bahn"), 0, 0, Time, RTNormal, 0, 0, 1, &errorPos, &found), S_OK);
  EXPECT_FALSE(found);
  EXPECT_EQ(Calls("r_DoRechercheNevo"), searches);
  EXPECT_EQ(ErrorLines(u"Nicht jetzt"), shown + 1) << "the user is told why the search did not run";
  server.Core().Faults().Clear();
  // The refusal is not remembered: the same call on the same storage prepares the folder again and
  // then searches it.
  ASSERT_EQ(storage->DoSucheNevo(CComBSTR(u"Bahn"), 0, 0, Time, RTNormal, 0, 0, 1, &errorPos, &found), S_OK);
  EXPECT_TRUE(found);
  EXPECT_EQ(Calls("r_DoRechercheNevo"), searches + 1);
}

TEST_F(NevoTasksTest, APictureChainOfAFoldersMessageComesBackAsAMergedListAndATaskHasNone) {
  PutTask("T-1", "Aufgabe");
  SignIn();
  CComPtr<IZavSuche> inbox = ListAt(0);
  ASSERT_TRUE(inbox);
  ASSERT_TRUE(WaitFor([&] { return Hits(inbox) == 1; })) << Hits(inbox);
  Arrive("Bahn streicht Züge");
  ASSERT_TRUE(WaitFor([&] { return Hits(inbox) == 2; })) << Hits(inbox);

  const std::int64_t chains = Calls("r_DoRechercheBilderKette");
  CComPtr<IZavSuche> chain;
  // Index 0 is the task, so the request is turned down locally and the server's call count stays
  // as it was.
  EXPECT_EQ(inbox->DoSucheBilderKette(0, 1, &chain), E_INVALIDARG);
  EXPECT_FALSE(chain);
  EXPECT_EQ(Calls("r_DoRechercheBilderKette"), chains);
  // The message stands at 1 behind the task; the server knows it as its folder's first.
  ASSERT_EQ(inbox->DoSucheBilderKette(1, 1, &chain), S_OK);
  ASSERT_TRUE(chain);
  EXPECT_EQ(Calls("r_DoRechercheBilderKette"), chains + 1);
  EXPECT_NE(dynamic_cast<CSucheMergeNevo*>(chain.p), nullptr) << "a merged list like the folder's";
  const std::vector<CString> titles = Titles(chain);
  // The chain may hold further messages, so the check looks for the title anywhere in it and for
  // the task's absence.
  EXPECT_NE(std::ranges::find(titles, CString(u"Bahn streicht Züge")), titles.end());
  EXPECT_EQ(std::ranges::find(titles, CString(u"Aufgabe")), titles.end());
  ExpectIndexesMatch(chain);
}

TEST_F(NevoTasksTest, AFolderATaskMovesIntoIsFilledOnTheServerWhenItWasNotYetByTheUserOrThePoller) {
  PutTask("T-1", "Aufgabe eins");
  PutTask("T-2", "Aufgabe zwei");
  // Refuses the preparation of the folders during the sign-in, so that they start out unfilled;
  // cleared before the moves, it lets those fill their targets.
  server.Core().Faults().Set({zav::server::FaultKind::Status, "r_InitNevoAblage", 1, "Nicht jetzt"});
  SignIn();
  server.Core().Faults().Clear();
  CComPtr<IZavSuche> inbox = ListAt(0), storage = ListAt(1), complete = ListAt(2);
  ASSERT_TRUE(inbox && storage && complete);
  ASSERT_TRUE(WaitFor([&] { return Hits(inbox) == 2; })) << Hits(inbox);
  const std::int64_t refused = Calls("r_InitNevoAblage");

  // Moved by the user into the inbox's storage: filled there once, moved again it is not filled again.
  LONG storageId = -1;
  storage->get_m_RechId(&storageId);
  ASSERT_EQ(inbox->AddSelectedTL(0, 0), S_OK);
  ASSERT_EQ(inbox->DoMoveNevoSelectedTLRechId(storageId, 0), S_OK);
  // The one added call is for the folder moved into. The inbox, which the task left, is not filled
  // by the move.
  EXPECT_EQ(Calls("r_InitNevoAblage"), refused + 1);
  EXPECT_EQ(Titles(storage), std::vector<CString>{u"Aufgabe eins"});
  ExpectIndexesMatch(storage);

  // Closed in the editorial system: the poller moves it into the completed folder and fills that.
  ASSERT_TRUE(Stations().CloseTask("T-2"));
  // Two separate waits, because the poller's move in the list and its call to the server need not
  // be seen at the same moment. The total of 2 is one call for the storage and one for the
  // completed folder.
  ASSERT_TRUE(WaitFor([&] { return TasksOf(complete) == 1; })) << TasksOf(complete);
  ASSERT_TRUE(WaitFor([&] { return Calls("r_InitNevoAblage") == refused + 2; })) << Calls("r_InitNevoAblage");
  EXPECT_EQ(Titles(complete), std::vector<CString>{u"Aufgabe zwei"});
  ExpectIndexesMatch(complete);
  EXPECT_EQ(Hits(inbox), 0);
}

TEST_F(NevoTasksTest, ATaskSelectedTwiceByOverlappingRangesMovesOnceAndTheTaskBehindItStays) {
  PutTask("T-1", "Aufgabe eins");
  PutTask("T-2", "Aufgabe zwei");
  PutTask("T-3", "Aufgabe drei");
  SignIn();
  CComPtr<IZavSuche> inbox = ListAt(0), storage = ListAt(1);
  ASSERT_TRUE(inbox && storage);
  ASSERT_TRUE(WaitFor([&] { return Hits(inbox) == 3; })) << Hits(inbox);
  // The three tasks come in together, so their order is taken from the list and not assumed from
  // the order they were put in.
  const std::vector<CString> before = Titles(inbox);
  LONG storageId = -1;
  storage->get_m_RechId(&storageId);
  // The ranges 0 to 1 and 1 to 1 both name the second task. Were it taken out twice, the second
  // removal at 1 would hit the third task, which has moved up from 2 to 1 by then.
  ASSERT_EQ(inbox->AddSelectedTL(0, 1), S_OK);
  ASSERT_EQ(inbox->AddSelectedTL(1, 1), S_OK);
  ASSERT_EQ(inbox->DoMoveNevoSelectedTLRechId(storageId, 0), S_OK);
  EXPECT_EQ(Titles(storage), (std::vector<CString>{before[0], before[1]}));
  EXPECT_EQ(Titles(inbox), std::vector<CString>{before[2]});
  ExpectIndexesMatch(inbox);
  // The task left behind is still the inbox's own: it moves on as well.
  ASSERT_EQ(inbox->AddSelectedTL(0, 0), S_OK);
  ASSERT_EQ(inbox->DoMoveNevoSelectedTLRechId(storageId, 0), S_OK);
  // All three tasks are now in the storage in the order they had in the inbox: the one moved later
  // is added at the end.
  EXPECT_EQ(Titles(storage), before);
  EXPECT_EQ(Hits(inbox), 0);
  ExpectIndexesMatch(storage);
}

} // namespace
