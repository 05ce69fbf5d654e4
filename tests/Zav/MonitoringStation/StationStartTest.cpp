// The monitoring start: which station is signed in (the name that came with
// the start, the saved one, the choice), the station choice dialog, and the
// sign-in, its failure and the sign-out against zavserver.
#include "MonitoringStation/Dialogs/DlgNevoStations.h"
#include "MonitoringStation/FrameWndNevo.h"
#include "MonitoringStation/NevoSession.h"
#include "MonitoringStation/NevoTabGroup.h"
#include "middleware/interfaces/IZavRechercheNevo.h"
#include "middleware/interfaces/IZavSuche.h"
#include "middleware/interfaces/IZavTreffer.h"

#include "StationServer.h"
#include "support/UiTest.h"
#include "uikit/Strings.h"

#include <QCoreApplication>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

constexpr UINT WM_STATIONS = 0xA601, WM_SIGNED_IN = 0xA602;

const std::vector<NevoStationEntry> kStations = {
    {QStringLiteral("NEVO1"), QStringLiteral("Nachrichtenredaktion"), QStringLiteral("nevo1")},
    {QStringLiteral("NEVO2"), QStringLiteral("Sportredaktion"), QStringLiteral("nevo2")},
};

TEST(StationStartTest, TheStationToSignInAs) {
  struct Case {
    const char* what;
    QString given, saved;
    bool alwaysAsk;
    QString chosen; // the dialog's answer, empty for Cancel
    QString expected;
    bool asked;
  };
  const std::vector<Case> cases = {
      {"a name with the start", u"nevo2"_qs, u"NEVO1"_qs, true, u"nevo1"_qs, u"nevo2"_qs, false},
      {"saved station, option 98 off", {}, u"NEVO2"_qs, false, {}, u"nevo2"_qs, false},
      {"saved station, option 98 on", {}, u"NEVO2"_qs, true, u"nevo1"_qs, u"nevo1"_qs, true},
      {"unknown saved code", {}, u"GONE"_qs, false, u"nevo1"_qs, u"nevo1"_qs, true},
      {"Cancel", {}, {}, false, {}, {}, true},
  };
  for (const Case& c : cases) {
    bool asked = false;
    const QString user = ChooseNevoStationUser(c.given, c.saved, c.alwaysAsk, kStations, [&] {
      asked = true;
      return c.chosen;
    });
    EXPECT_EQ(user, c.expected) << c.what;
    EXPECT_EQ(asked, c.asked) << c.what;
  }
  EXPECT_EQ(GetSavedNevoStationUser(u"NEVO2"_qs, kStations), u"nevo2"_qs);
  EXPECT_EQ(GetSavedNevoStationUser(u"nevo2"_qs, kStations), QString()) << "codes match exactly";
  EXPECT_EQ(GetSavedNevoStationUser({}, kStations), QString());
}

TEST(StationStartTest, TheChoiceStoresTheStationOnlyOnOk) {
  QString stored = u"untouched"_qs;
  {
    CDlgNevoStations dialog(kStations, u"NEVO2"_qs, [&](const QString& code) { stored = code; });
    EXPECT_EQ(dialog.Combo()->currentText(), u"Sportredaktion"_qs) << "the saved station is chosen";
    dialog.reject();
    EXPECT_EQ(stored, u"untouched"_qs);
  }
  {
    CDlgNevoStations dialog(kStations, u"GONE"_qs, [&](const QString& code) { stored = code; });
    EXPECT_EQ(dialog.Combo()->currentIndex(), -1) << "an unknown code chooses nothing";
    zuitest::ScriptedMessageBoxes boxes;
    boxes.answer(IDOK);
    dialog.accept();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, zui::loadString(900));
    EXPECT_EQ(dialog.result(), 0) << "the dialog stays open";
    dialog.Combo()->setCurrentIndex(0);
    dialog.accept();
    EXPECT_EQ(dialog.m_strUserName, u"nevo1"_qs);
    EXPECT_EQ(stored, u"NEVO1"_qs);
  }
}

// A window that keeps the session's answers.
class AnswerWindow : public QWidget, public zui::AppMessageHandler {
 public:
  LRESULT onAppMessage(zui::AppMessage& message) override {
    if (auto* stations = CurrentResult<std::vector<NevoStationEntry>>(message, 1)) this->stations = *stations;
    if (auto* signIn = CurrentResult<NevoSignInResult>(message, 1)) this->signIn = std::move(*signIn);
    ++answers;
    return 1;
  }
  int answers = 0;
  std::optional<StationResult<std::vector<NevoStationEntry>>> stations;
  std::optional<StationResult<NevoSignInResult>> signIn;
};

class StationSessionTest : public ::testing::Test {
 protected:
  std::unique_ptr<CStationServer> server = CStationServer::Start();
  AnswerWindow window;
};

TEST_F(StationSessionTest, TheDemoUserStartsItsStationAndClosingSignsItOut) {
  CNevoSession session(server->Main());
  session.FetchStations(zui::windowId(&window), WM_STATIONS, 1);
  ASSERT_TRUE(zuitest::pumpUntil([&] { return window.stations.has_value(); }));
  ASSERT_FALSE(window.stations->Failed()) << window.stations->error.toStdString();
  bool found = false;
  for (const NevoStationEntry& station : window.stations->value) found = found || station.benutzername == u"nevo1"_qs;
  EXPECT_TRUE(found);

  session.SignIn(zui::windowId(&window), WM_SIGNED_IN, 1, u"nevo1"_qs, u"6.8.2.0"_qs, 0);
  ASSERT_TRUE(zuitest::pumpUntil([&] { return window.signIn.has_value(); }, 30000));
  ASSERT_FALSE(window.signIn->Failed()) << window.signIn->error.toStdString();
  ASSERT_TRUE(window.signIn->value.connection);
  EXPECT_TRUE(server->HasSessionOf("nevo1"));
  session.SetConnection(window.signIn->value.connection);
  window.signIn.reset();
  // The folders were read on the runner: their counts are there without a wait.
  LONG folders = 0;
  ASSERT_EQ(session.Connection()->get_m_NrOfRechercheNevo(&folders), S_OK);
  EXPECT_GE(folders, 3);

  session.SignOut();
  EXPECT_FALSE(session.Connection());
  ASSERT_TRUE(session.Finish(std::chrono::milliseconds(10000)));
  EXPECT_FALSE(server->HasSessionOf("nevo1")) << "no session of the station is left";
}

TEST_F(StationSessionTest, TheStationOffersTheStandardNotesOfTheServersClientSettings) {
  CNevoSession session(server->Main());
  session.SignIn(zui::windowId(&window), WM_SIGNED_IN, 1, u"nevo1"_qs, u"6.8.2.0"_qs, 0);
  ASSERT_TRUE(zuitest::pumpUntil([&] { return window.signIn.has_value(); }, 30000));
  ASSERT_FALSE(window.signIn->Failed()) << window.signIn->error.toStdString();
  session.SetConnection(window.signIn->value.connection);
  IZavNevoConnection* station = session.Connection();
  LONG count = 0;
  ASSERT_EQ(station->get_m_NrOfNoteChecks(&count), S_OK);
  ASSERT_EQ(count, 3) << "the notes came with the sign-in of the main connection";
  const auto text = [](CComBSTR value) { return QString::fromStdU16String(std::u16string(value.view())); };
  CComBSTR box, note;
  ASSERT_EQ(station->get_m_NoteCheckBoxText(1, &box), S_OK);
  ASSERT_EQ(station->get_m_NoteCheckNoteText(1, &note), S_OK);
  EXPECT_EQ(text(box), u"Eilt"_qs);
  EXPECT_EQ(text(note), u"Eilt – bitte sofort bearbeiten."_qs);
  box.Empty();
  note.Empty();
  ASSERT_EQ(station->get_m_NoteCheckBoxText(2, &box), S_OK);
  ASSERT_EQ(station->get_m_NoteCheckNoteText(2, &note), S_OK);
  EXPECT_EQ(text(note), text(box)) << "a note without its own text sends the box's";
  session.SignOut();
  ASSERT_TRUE(session.Finish(std::chrono::milliseconds(10000)));
}

TEST_F(StationSessionTest, AFailedSignInIsShownWithItsText) {
  // An unknown station, and one of the customer whose users the demo user is
  // not among: the server's reason comes with the text, each time it is asked.
  struct Case {
    QString user;
    QString reason; // empty: the middleware has none
  } const cases[] = {{u"niemand"_qs, {}},
                     {u"nevo2"_qs, u"Die Überwachungsstation steht Ihnen nicht zur Verfügung."_qs},
                     {u"nevo2"_qs, u"Die Überwachungsstation steht Ihnen nicht zur Verfügung."_qs},
                     {u"niemand"_qs, {}}};
  CNevoSession session(server->Main());
  for (const Case& c : cases) {
    window.signIn.reset();
    session.SignIn(zui::windowId(&window), WM_SIGNED_IN, 1, c.user, u"6.8.2.0"_qs, 0);
    ASSERT_TRUE(zuitest::pumpUntil([&] { return window.signIn.has_value(); }, 30000));
    EXPECT_TRUE(window.signIn->Failed());
    EXPECT_FALSE(window.signIn->value.connection);
    const std::string error = window.signIn->error.toStdString();
    EXPECT_TRUE(window.signIn->error.contains(c.user)) << error;
    if (c.reason.isEmpty()) {
      EXPECT_FALSE(window.signIn->error.contains(u"Verfügung"_qs)) << "no reason of an earlier try: " << error;
    } else {
      EXPECT_TRUE(window.signIn->error.contains(c.reason)) << error;
    }
    EXPECT_FALSE(server->HasSessionOf(c.user.toStdString()));
  }
}

} // namespace

namespace {

TEST_F(StationSessionTest, ArrivingMessagesCountOnTheirTabAndFlagATabNotOnView) {
  CNevoSession session(server->Main());
  session.SignIn(zui::windowId(&window), WM_SIGNED_IN, 1, u"nevo1"_qs, u"6.8.2.0"_qs, 0);
  ASSERT_TRUE(zuitest::pumpUntil([&] { return window.signIn.has_value(); }, 30000));
  ASSERT_FALSE(window.signIn->Failed()) << window.signIn->error.toStdString();
  session.SetConnection(window.signIn->value.connection);
  LONG created = -1;
  CComPtr<IZavRechercheNevo> folder;
  ASSERT_EQ(session.Connection()->CreateRechercheNevo(CComBSTR(u"Politik"), &created, &folder), S_OK);
  NevoFrameHost host;
  host.getOption = [](int) -> DWORD { return 0; };
  host.putOption = [](int, DWORD) {};
  host.kiv = [] { return false; };
  {
    CFrameWndNevo frame(session, host, window.signIn->value);
    frame.CreateBars();
    ASSERT_EQ(frame.Tabs()->count(), 3) << "inbox, completed and the new folder";
    const QString before = frame.Tabs()->tabText(0);
    server->Arrive("Bahn streikt");
    ASSERT_TRUE(zuitest::pumpUntil([&] { return frame.Tabs()->tabText(0) != before; }, 30000)) << before.toStdString();
    EXPECT_FALSE(frame.IsTabFlagged(0)) << "the tab on view";
    // What the lists report, taken together at the end of the turn: the
    // completed folder never flags, a folder not on view does.
    zui::sendAppMessage(&frame, WM_NEVO_FOLDER_ARRIVED, 1, 2);
    zui::sendAppMessage(&frame, WM_NEVO_FOLDER_ARRIVED, 1, created);
    EXPECT_FALSE(frame.IsTabFlagged(frame.TabOfFolder(created))) << "not before the turn's arrivals are taken";
    ASSERT_TRUE(zuitest::pumpUntil([&] { return frame.IsTabFlagged(frame.TabOfFolder(created)); }, 30000));
    EXPECT_FALSE(frame.IsTabFlagged(frame.TabOfFolder(2)));
    frame.Tabs()->setCurrentIndex(frame.TabOfFolder(created));
    EXPECT_FALSE(frame.IsTabFlagged(frame.TabOfFolder(created))) << "looked at";
    frame.PrepareClose();
  }
  session.SignOut();
  ASSERT_TRUE(session.Finish(std::chrono::milliseconds(10000)));
}

} // namespace

namespace {

// The user's settings written from the station go to the server on the
// runner, in order; one the server refuses is told, never dropped unseen.
TEST_F(StationSessionTest, AUserSettingTheServerRefusesIsToldAndTheOthersAreStored) {
  CNevoSession session(server->Main());
  IServerOptionCalls& writes = *session.UserWrites();
  zuitest::ScriptedMessageBoxes boxes;
  boxes.answer(IDOK);
  writes.SetOption(u"USERSETTINGS", u"NevoSchrift", u"Arial");
  // Longer than the server keeps for one value.
  writes.SetOption(u"USERSETTINGS", u"NevoButtons", CString(u'x', 70 * 1024));
  writes.SetOption(u"USERSETTINGS", u"NevoFarbe", u"rot");
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !boxes.shown().empty(); }, 30000));
  ASSERT_TRUE(session.Finish(std::chrono::milliseconds(10000)));
  QCoreApplication::sendPostedEvents(); // whatever the runner posted has arrived
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown()[0].text.startsWith(zui::loadString(27965))) << boxes.shown()[0].text.toStdString();
  for (const auto& [key, value] : {std::pair{u"NevoSchrift", u"Arial"}, std::pair{u"NevoFarbe", u"rot"}}) {
    CComBSTR stored;
    ASSERT_EQ(server->Main()->GetOption(CComBSTR(u"USERSETTINGS"), CComBSTR(key), &stored), S_OK);
    EXPECT_EQ(std::u16string(stored.view()), value);
  }
}

} // namespace

namespace {

LONG ListCount(IZavSuche* list) {
  LONG count = -1;
  if (list) list->get_m_NrOfTreffer(&count);
  return count;
}

bool ListHolds(IZavSuche* list, const QString& title) {
  for (LONG i = 0; i < ListCount(list); ++i) {
    CComPtr<IZavTreffer> hit;
    CComBSTR text;
    if (SUCCEEDED(list->get_m_Treffer(i, 0, &hit)) && hit && SUCCEEDED(hit->get_m_Titel(&text)) &&
        QString::fromStdU16String(std::u16string(text.view())) == title)
      return true;
  }
  return false;
}

CComPtr<IZavSuche> FolderList(IZavNevoConnection* station, LONG index) {
  CComPtr<IZavRechercheNevo> folder;
  CComPtr<IZavSuche> list;
  if (SUCCEEDED(station->get_m_RechercheNevo(index, &folder)) && folder) folder->get_m_Suche(&list);
  return list;
}

// What the station's options change in what arrives, against zavserver: with
// the repeats' rule on, a repeat of an earlier message goes on into the
// completed folder; a watched station's editorial tasks arrive in the inbox
// beside the station's own. After the options are changed, neither holds.
TEST(StationOptionsTest, RepeatsAndAWatchedStationsTasksArriveAsTheOptionsSay) {
  // The editorial tasks are polled every second.
  std::unique_ptr<CStationServer> server = CStationServer::Start("[NEVO]\nZORBPOLLINGTIMER=1\n");
  AnswerWindow window;
  CNevoSession session(server->Main());
  session.SignIn(zui::windowId(&window), WM_SIGNED_IN, 1, u"nevo1"_qs, u"6.8.2.0"_qs, 1);
  ASSERT_TRUE(zuitest::pumpUntil([&] { return window.signIn.has_value(); }, 30000));
  ASSERT_FALSE(window.signIn->Failed()) << window.signIn->error.toStdString();
  session.SetConnection(window.signIn->value.connection);
  IZavNevoConnection* station = session.Connection();
  LONG duplicates = 1;
  QString watched = u"NEVO2"_qs;
  NevoFrameHost host;
  host.getOption = [](int) -> DWORD { return 0; };
  host.putOption = [](int, DWORD) {};
  host.kiv = [] { return false; };
  host.nevoOption = [&duplicates](int id) -> LONG { return id == 48 ? duplicates : 0; };
  host.monitoredStation = [&watched] { return watched; };
  const CComPtr<IZavSuche> inbox = FolderList(station, 0);
  ASSERT_TRUE(inbox);
  const auto duplicatesRule = [station] {
    LONG on = -1;
    station->get_m_DuplicatesMove2Complete(&on);
    return on;
  };
  {
    CFrameWndNevo frame(session, host, window.signIn->value);
    frame.CreateBars();
    ASSERT_TRUE(zuitest::pumpUntil([&] { return duplicatesRule() == 1; }, 30000));
    const long long completed = server->InFolder("NEVO1", "COMPLETE");
    server->ArriveWith("Bahn: Tarif", {"MELDUNGSKEY=dpa-4711"});
    ASSERT_TRUE(zuitest::pumpUntil([&] { return ListHolds(inbox, u"Bahn: Tarif"_qs); }, 30000));
    const LONG held = ListCount(inbox);
    server->ArriveWith("Bahn: Tarif", {"MELDUNGSKEY=dpa-4711"});
    // The list lets the repeat go once the server's move has answered.
    EXPECT_TRUE(zuitest::pumpUntil(
        [&] { return server->InFolder("NEVO1", "COMPLETE") == completed + 1 && ListCount(inbox) == held; }, 30000))
        << "the repeat goes on into the completed folder: " << ListCount(inbox) << " in the inbox";
    server->PutTask("SPORT-1", "Aufgabe der Sportredaktion", "NEVO2");
    EXPECT_TRUE(zuitest::pumpUntil([&] { return ListHolds(inbox, u"Aufgabe der Sportredaktion"_qs); }, 30000))
        << "the watched station's task arrives";

    duplicates = 0;
    watched.clear();
    frame.ApplyOptions();
    ASSERT_TRUE(zuitest::pumpUntil([&] { return duplicatesRule() == 0; }, 30000));
    server->ArriveWith("Bahn: Tarif", {"MELDUNGSKEY=dpa-4711"});
    ASSERT_TRUE(zuitest::pumpUntil([&] { return ListCount(inbox) == held + 2; }, 30000))
        << "the repeat stays in the inbox, beside the task";
    EXPECT_EQ(server->InFolder("NEVO1", "COMPLETE"), completed + 1);
    // A task of the station no longer watched stays away; the station's own comes.
    server->PutTask("SPORT-2", "Zweite Aufgabe der Sportredaktion", "NEVO2");
    server->PutTask("NACHRICHT-1", "Aufgabe der Nachrichtenredaktion", "NEVO1");
    ASSERT_TRUE(zuitest::pumpUntil([&] { return ListHolds(inbox, u"Aufgabe der Nachrichtenredaktion"_qs); }, 30000));
    const long long polls = server->Calls("r_ZorbGetAufgaben");
    ASSERT_TRUE(zuitest::pumpUntil([&] { return server->Calls("r_ZorbGetAufgaben") >= polls + 2; }, 30000));
    EXPECT_FALSE(ListHolds(inbox, u"Zweite Aufgabe der Sportredaktion"_qs));
    frame.PrepareClose();
  }
  session.SignOut();
  ASSERT_TRUE(session.Finish(std::chrono::milliseconds(10000)));
}

} // namespace
