// "Nachrichteneingang verwalten" and the profile properties against
// zavserver: the favourite name rules, the list with its source codes,
// Cancel after an edit or an insert, the refusals of OK (no source, a term
// the server cannot read, shown with the caret at its place), and a profile
// saved here routing a fed message into the station's inbox.
#include "MonitoringStation/Dialogs/DlgNevoProfileAdmin.h"
#include "MonitoringStation/NevoSession.h"
#include "SearchControls/SourceArea.h"
#include "middleware/interfaces/IZavQuelle.h"
#include "middleware/interfaces/IZavThema.h"

#include "StationServer.h"
#include "support/UiTest.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QLineEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

constexpr UINT WM_PROFILES_SIGNED_IN = 0xA606;

// The table pins both sides of the length limit: 100 characters are taken, 101 are TooLong. Names
// are compared with their letter case, so "sport" is free although "Sport" exists.
TEST(NevoFavouriteName, TheRulesOfAFavouritesName) {
  const QStringList existing{u"Politik"_qs, u"Sport"_qs};
  struct Case {
    const char* what;
    QString name;
    FavouriteNameVerdict verdict;
  } cases[] = {
      {"empty", QString(), FavouriteNameVerdict::Empty},
      {"100 characters", QString(100, u'x'), FavouriteNameVerdict::Take},
      {"101 characters", QString(101, u'x'), FavouriteNameVerdict::TooLong},
      {"an existing name", u"Sport"_qs, FavouriteNameVerdict::Exists},
      {"another letter case", u"sport"_qs, FavouriteNameVerdict::Take},
      {"a new name", u"Wirtschaft"_qs, FavouriteNameVerdict::Take},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckFavouriteName(c.name, existing), c.verdict) << c.what;
}

// Receives the answer to the sign-in, which comes as a message and not as a return value. The
// optional stays empty until a result has arrived, and SetUp pumps messages until it is filled.
class ProfilesSignInWindow : public QWidget, public zui::AppMessageHandler {
 public:
  LRESULT onAppMessage(zui::AppMessage& message) override {
    // The 1 is the same number SetUp hands to SignIn. CurrentResult gives a null pointer when the
    // message holds no such result, and then the member keeps its state. The local pointer hides
    // the member of the same name, hence the "this->" on the left side.
    if (auto* signIn = CurrentResult<NevoSignInResult>(message, 1)) this->signIn = std::move(*signIn);
    return 1;
  }
  std::optional<StationResult<NevoSignInResult>> signIn;
};

QString ProfileTestText(const CComBSTR& text) { return QString::fromStdU16String(std::u16string(text.view())); }

// The tree's sources by code (the first of each), walked from the root.
void CollectSources(IZavThema* topic, std::map<QString, CComPtr<IZavQuelle>>& sources) {
  // A null topic ends the recursion, so callers may pass whatever get_m_Thema left in the pointer.
  if (!topic) return;
  LONG count = 0;
  topic->get_m_NrOfQuellen(&count);
  for (LONG i = 0; i < count; ++i) {
    CComPtr<IZavQuelle> source;
    CComBSTR code;
    // A source that cannot be fetched or has no readable code is passed over. The key is the code
    // in lower case, and emplace leaves an existing entry alone, so a code met again under a later
    // topic does not replace the first one.
    if (SUCCEEDED(topic->get_m_Quelle(i, &source)) && source && SUCCEEDED(source->get_m_Kuerzel(&code)))
      sources.emplace(ProfileTestText(code).toLower(), source);
  }
  topic->get_m_NrOfThemen(&count);
  for (LONG i = 0; i < count; ++i) {
    CComPtr<IZavThema> child;
    // The children come after the topic's own sources, so a source directly at a topic wins over
    // one with the same code further down.
    if (SUCCEEDED(topic->get_m_Thema(i, &child))) CollectSources(child, sources);
  }
}

// Signs in to a server of its own for each test and opens the dialog on that connection. A test
// sets up the properties dialog with Answer, calls a method of the admin dialog that opens it, and
// then reads last and lastCursor.
class NevoProfileAdminTest : public ::testing::Test {
 protected:
  // Sign-in and loading both finish through messages, so each is pumped for up to 30 seconds
  // before its result is used. A failed ASSERT here makes googletest skip the test body but still
  // run TearDown, which therefore has to cope with an admin that was not created.
  void SetUp() override {
    zui::setLanguage(zui::Language::German);
    session.SignIn(zui::windowId(&window), WM_PROFILES_SIGNED_IN, 1, u"nevo1"_qs, u"6.8.2.0"_qs, 0);
    ASSERT_TRUE(zuitest::pumpUntil([&] { return window.signIn.has_value(); }, 30000));
    ASSERT_FALSE(window.signIn->Failed()) << window.signIn->error.toStdString();
    // The session has to get the connection before the dialog is built, because the dialog's
    // constructor is given session.Connection().
    session.SetConnection(window.signIn->value.connection);
    admin = std::make_unique<CDlgNevoProfileAdmin>(session.Connection(), server->Main(), QString(), session.Jobs());
    admin->show();
    ASSERT_TRUE(zuitest::pumpUntil([&] { return !admin->Loading(); }, 30000));
    ASSERT_TRUE(admin->ProfileList());
    ASSERT_TRUE(admin->Agency());
    CComPtr<IZavThema> root;
    ASSERT_EQ(admin->Agency()->get_m_Thema(&root), S_OK);
    CollectSources(root, sources);
    // Two sources are the least the insert test needs: "dpa" and another one to join with it.
    ASSERT_GE(sources.size(), 2u);
    ASSERT_TRUE(sources.count(u"dpa"_qs));
  }
  // The dialog goes first because it was given the session's connection and jobs. Finish then gets
  // 10 seconds to complete, and a session that does not end in that time fails the test.
  void TearDown() override {
    admin.reset();
    session.SignOut();
    EXPECT_TRUE(session.Finish(std::chrono::milliseconds(10000)));
  }
  // Asks the profile list behind the dialog and not the tree widget, so that tests can compare the
  // two.
  LONG Count() {
    LONG count = 0;
    admin->ProfileList()->get_m_NrOfNevoProfiles(&count);
    return count;
  }
  // The properties run by the test: the term, the sources, then OK (or Cancel).
  void Answer(const QString& term, const std::vector<IZavQuelle*>& chosen, bool ok) {
    const QString artefact = shot;
    // The dialog runs later, inside OnInsert, so term, sources and artefact name are captured by
    // copy. The name is read from shot when Answer is called, which is why a test can clear shot
    // before OnInsert. The source pointers are plain ones and stay valid through the fixture's
    // sources map.
    admin->runProperties = [=, this](CDlgNevoProfileProperties& dialog) {
      dialog.Init();
      dialog.show();
      dialog.TermEdit()->setText(term);
      dialog.Sources()->TopicDialog()->SetSelectedSources(chosen);
      if (!artefact.isEmpty()) zuitest::saveArtefact(zuitest::grabWidget(&dialog), artefact);
      if (ok) {
        dialog.accept();
        // The result of OK is known once Busy has ended; read earlier, a term still being checked
        // would look like a refusal.
        zuitest::pumpUntil([&] { return !dialog.Busy(); }, 30000);
      } else {
        dialog.reject();
      }
      // A refused OK leaves the result at something other than Accepted, so it is recorded as
      // IDCANCEL just like a real Cancel. Tests tell the two apart by the message box.
      last = dialog.result() == QDialog::Accepted ? IDOK : IDCANCEL;
      lastCursor = dialog.TermEdit()->cursorPosition();
      return last;
    };
  }
  // The code must be given in lower case, as the map's keys are. An unknown code makes at() throw
  // and so fails the test. The map keeps ownership of the returned source.
  IZavQuelle* Source(const char* code) { return sources.at(QString::fromLatin1(code)); }
  static QString Code(IZavQuelle* source) {
    CComBSTR code;
    source->get_m_Kuerzel(&code);
    return ProfileTestText(code);
  }

  // The order of these members matters: they are destroyed from the last to the first, so sources,
  // dialog and session are gone before the window and the server they were built on.
  std::unique_ptr<CStationServer> server = CStationServer::Start();
  ProfilesSignInWindow window;
  CNevoSession session{server->Main()};
  std::unique_ptr<CDlgNevoProfileAdmin> admin;
  std::map<QString, CComPtr<IZavQuelle>> sources;
  int last = 0;
  int lastCursor = -1;
  QString shot; // the artefact a properties dialog is saved as, none when empty
};

TEST_F(NevoProfileAdminTest, InsertListsTheSourceCodesAndCancelLeavesNoProfileOrTheEditedValues) {
  const LONG before = Count();
  ASSERT_GE(before, 1) << "the demo station's own profile";
  ASSERT_EQ(admin->List()->topLevelItemCount(), before);
  IZavQuelle* dpa = Source("dpa");
  IZavQuelle* other = nullptr;
  // Takes the last code in the map's order that is not "dpa"; which one it is depends on the
  // server's data, so the expected texts below are built with Code().
  for (auto& [code, source] : sources)
    if (code != u"dpa") other = source;
  ASSERT_TRUE(other);

  // Cancel after "Einfügen" leaves no profile.
  Answer(u"Sonderzug"_qs, {dpa}, false);
  admin->OnInsert();
  EXPECT_EQ(Count(), before);
  EXPECT_EQ(admin->List()->topLevelItemCount(), before);

  shot = u"nevo-profile-properties"_qs;
  Answer(u"Sonderzug"_qs, {dpa, other}, true);
  shot.clear();
  admin->OnInsert();
  ASSERT_EQ(last, IDOK);
  ASSERT_EQ(Count(), before + 1);
  // A new profile is appended, so its row is the old count: with one profile before, the new one
  // has index 1.
  QTreeWidgetItem* added = admin->List()->topLevelItem(before);
  ASSERT_TRUE(added);
  EXPECT_EQ(added->text(0), u"Sonderzug"_qs);
  EXPECT_EQ(added->text(1), Code(dpa) + u',' + Code(other)) << "the codes joined by \",\" without blanks";

  // Cancel after an edit gives the profile the values it had when the dialog opened.
  admin->List()->setCurrentItem(added);
  // Replaces the handler set by Answer and writes straight into the profile, past the dialog's
  // fields. Cancel therefore has to restore the profile itself; throwing away the field contents
  // would not be enough.
  admin->runProperties = [&](CDlgNevoProfileProperties& dialog) {
    dialog.Init();
    dialog.m_pProfile->put_m_Suchbegriff(CComBSTR(u"Verändert"));
    // A count of 0 empties the source list, so finding both codes again below shows that the list
    // is restored along with the term.
    dialog.m_pProfile->put_m_NrOfQuellen(0);
    dialog.reject();
    return IDCANCEL;
  };
  admin->EditSelected();
  CComPtr<IZavNevoProfile> profile;
  ASSERT_EQ(admin->ProfileList()->get_m_NevoProfile(before, &profile), S_OK);
  CComBSTR term;
  profile->get_m_Suchbegriff(&term);
  EXPECT_EQ(ProfileTestText(term), u"Sonderzug"_qs);
  EXPECT_EQ(NevoProfileSources(profile), Code(dpa) + u',' + Code(other));
  EXPECT_EQ(admin->List()->topLevelItem(before)->text(0), u"Sonderzug"_qs);
}

TEST_F(NevoProfileAdminTest, OkRefusesAProfileWithoutSourceAndShowsAnInvalidTermAtItsPlace) {
  const LONG before = Count();
  {
    // Each block has its own script, so the count of shown boxes belongs to that one refusal. The
    // answer is queued before OnInsert because the box comes up while that call is running.
    zuitest::ScriptedMessageBoxes boxes;
    boxes.answer(IDOK);
    Answer(u"Bahn"_qs, {}, true);
    admin->OnInsert();
    EXPECT_EQ(last, IDCANCEL);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, zui::loadString(882));
  }
  {
    zuitest::ScriptedMessageBoxes boxes;
    boxes.answer(IDOK);
    // The bracket is left open. The term has 16 characters, so the caret must end up between 1 and
    // 16.
    const QString term = u"Bahn AND (Streik"_qs;
    Answer(term, {Source("dpa")}, true);
    admin->OnInsert();
    EXPECT_EQ(last, IDCANCEL) << "the dialog stays open";
    ASSERT_EQ(boxes.shown().size(), 1u) << "the refusal is shown, not swallowed";
    EXPECT_FALSE(boxes.shown()[0].text.isEmpty());
    EXPECT_GT(lastCursor, 0) << "the caret stands where the term went wrong";
    EXPECT_LE(lastCursor, term.size());
  }
  // Both refused inserts must have taken their new profile out of the list again.
  EXPECT_EQ(Count(), before);
}

TEST_F(NevoProfileAdminTest, AProfileSavedHereRoutesAFedMessageIntoTheInbox) {
  Answer(u"Sonderzug"_qs, {Source("dpa")}, true);
  admin->OnInsert();
  ASSERT_EQ(last, IDOK);
  admin->accept();
  // Saving goes on after accept() has returned, so the result is not valid until Saving has ended.
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !admin->Saving(); }, 30000));
  ASSERT_EQ(admin->result(), QDialog::Accepted);
  // Counted after the save and before the message is fed, so that the expected increase by one
  // comes from this message.
  const long long inbox = server->InFolder("NEVO1", "INBOX");
  server->Arrive("Ein Sonderzug fährt nach Wien");
  EXPECT_TRUE(zuitest::pumpUntil([&] { return server->InFolder("NEVO1", "INBOX") == inbox + 1; }, 30000));
}

TEST_F(NevoProfileAdminTest, ARefusedSaveKeepsTheDialogOpenAndLeavesTheConnectionsBoxAlone) {
  Answer(u"Sonderzug"_qs, {Source("dpa")}, true);
  admin->OnInsert();
  ASSERT_EQ(last, IDOK);
  const LONG count = Count();
  // The term goes wrong after the properties checked it: the server refuses it at saving.
  CComPtr<IZavNevoProfile> added;
  // The profile just inserted is the last one, at count - 1. Changing it directly avoids the check
  // the properties dialog makes on OK.
  ASSERT_EQ(admin->ProfileList()->get_m_NevoProfile(count - 1, &added), S_OK);
  ASSERT_EQ(added->put_m_Suchbegriff(CComBSTR(u"Bahn AND (Streik")), S_OK);
  zuitest::ScriptedMessageBoxes boxes;
  admin->accept();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !admin->Saving(); }, 30000));
  EXPECT_NE(admin->result(), QDialog::Accepted) << "a refused save is no save";
  EXPECT_FALSE(NevoConnectionError(server->Main()).isEmpty()) << "the connection reported the refusal";
  EXPECT_TRUE(boxes.shown().empty()) << "its box is the only one";

  // A second dialog loads its list anew from the server, while the first still holds the unsaved
  // profile. With one stored profile, count is 2 here and the new list must show 1.
  CDlgNevoProfileAdmin again(session.Connection(), server->Main(), QString(), session.Jobs());
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !again.Loading(); }, 30000));
  EXPECT_EQ(again.List()->topLevelItemCount(), count - 1) << "nothing stored";
}

TEST_F(NevoProfileAdminTest, DeletingAndCancellingKeepsTheProfileOnTheServer) {
  const LONG before = Count();
  // The deletion needs a current row; the first one exists because the station starts with a
  // profile.
  admin->List()->setCurrentItem(admin->List()->topLevelItem(0));
  admin->OnDelete();
  EXPECT_EQ(Count(), before - 1);
  EXPECT_EQ(admin->List()->topLevelItemCount(), before - 1);
  admin->reject();
  // The count had already dropped in the first dialog, so a fresh load is what shows that the
  // deletion was not sent without OK.
  CDlgNevoProfileAdmin again(session.Connection(), server->Main(), QString(), session.Jobs());
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !again.Loading(); }, 30000));
  EXPECT_EQ(again.List()->topLevelItemCount(), before);
}

} // namespace
