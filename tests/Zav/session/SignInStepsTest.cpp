// What follows a sign-in and what a sign-out leaves for the next one, through
// the application, the registered middleware and zavserver over loopback:
// the start tabs of the stored start configuration, the start page's
// request, the e-mail address the server lacks, the layout profile, the
// printer and the page margins; the open storage tabs kept at sign-out; the
// repair of a lost session in place, and boxes of a lost session that never
// act on the session after it; the demo user a new server makes, whose
// address the server has; the Help menu's documents that the server hands
// out.
#include "../../server/ServerTestSupport.h"
#include "Controls/common/EnumPrinters.h"
#include "FrameLayouts/LayoutProfile.h"
#include "app/startup/ZavApp.h"
#include "support/AppAgainstServer.h"
#include "support/TempHome.h"
#include "support/UiTest.h"
#include "uikit/Strings.h"
#include "utility/Registry.h"

#include <QDate>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

namespace {

// The main frame as far as the sign-in steps use it: each call noted.
class FrameStandIn : public zuitest::RecordingWindow, public IMainFrame {
 public:
  HWND FrameId() override { return zui::windowId(this); }
  void Activate() override {}
  void SetFocusToFrame() override {}
  void SetInactivityTimeout(LONG) override {}
  void LoadUserCommandBars() override {}
  bool CloseMonitoringFrame() override { return true; }
  void ResetAfterLogout() override { Note("Reset"); }
  void ShowStartPage(int) override {}
  bool OpenStartProduct(int type) override { return Note("Select " + std::to_string(type)), true; }
  int OpenSearchTab(int type) override {
    Note("Open " + std::to_string(type));
    return nextNumber[type]++;
  }
  void LoadTemplateIntoTab(int type, int number, const CString& name, const CString& user, bool run) override {
    Note("Template " + std::to_string(type) + "/" + std::to_string(number) + " " + name.ToUtf8() + " of " +
         user.ToUtf8() + (run ? " run" : ""));
  }
  std::vector<CString> OpenAblageTabNames() override { return openStorages; }
  void StartNewAblage(const std::vector<QString>&) override {}
  QWidget* MonitoringFrame() override { return nullptr; }
  QWidget* FrameWindow() override { return this; }
  void RunStartRequest(int state, int type, const CString& term) override {
    Note("Request " + std::to_string(state) + " " + std::to_string(type) + " " + term.ToUtf8());
  }
  void MarkMonitoringStart() override { Note("Monitoring"); }
  void OpenAblageTab(const CString& name) override { Note("Storage " + name.ToUtf8()); }
  void CloseAblageTab(const CString&) override {}
  void RefreshMainView() override {}
  void RepeatSearchesOfLostSession() override { Note("Repeat searches"); }
  void SetStatusText(const CString&) override {}
  bool OnDisplayRequest(const CDisplaySearchRequest&) override { return true; }
  void SetOverlayIcon(UINT, const QString&) override {}

  std::vector<std::string> calls;
  std::map<int, int> nextNumber;
  std::vector<CString> openStorages;

 private:
  void Note(const std::string& call) { calls.push_back(call); }
};

// The dialogs: the e-mail address answers from a script, the rest cancel.
class DialogsStandIn : public IAppDialogs {
 public:
  std::optional<CString> AskNewPassword(bool) override { return std::nullopt; }
  void ShowProgress(const CString&, const CString&) override {}
  void HideProgress() override {}
  void SetProgressDetails(const CString&, int) override {}
  IOutputProgress* Progress() override { return nullptr; }
  void ShowAbout(int) override {}
  // Notes each received folder's question with the folders it was given.
  int AskAblageReceived(const CString& proposed, const CString&, const CString&, const QStringList& existing) override {
    received.push_back({proposed.ToUtf8(), existing});
    if (onReceived) onReceived();
    return receivedChoice;
  }
  struct Received {
    std::string proposed;
    QStringList existing;
  };
  std::vector<Received> received;
  int receivedChoice = kAblageNotAsked;
  std::function<void()> onReceived;
  std::optional<CString> AskAblageName(const CString&, const QString& = {}, const std::vector<QString>* = nullptr,
                                       QWidget* = nullptr, const QStringList* = nullptr) override {
    return std::nullopt;
  }
  bool PageSetup(LONG (&)[4], CString&, CString&) override { return false; }
  std::optional<CString> AskEmailAddress(const CString& current, bool forced, bool) override {
    asked.push_back({current.ToUtf8(), forced});
    return address;
  }
  void ShowProgressFile(const ProgressFileTexts& display) override { progress = display; }
  int MessageBoxCheck(const CString&, bool&, UINT, QWidget*) override { return IDOK; }
  int QuestionBoxCheck(const CString&, bool&, UINT) override { return IDYES; }

  struct Asked {
    std::string current;
    bool forced;
  };
  std::vector<Asked> asked;
  std::optional<CString> address;
  ProgressFileTexts progress;
};

class PrintersStandIn : public IPrinterSystem {
 public:
  std::vector<PrinterInfo> EnumPrinters() override {
    return {{QStringLiteral("Keller"), {}, {}, QStringLiteral("keller")}, {QStringLiteral("Büro"), {}, {}, QStringLiteral("buero")}};
  }
  std::optional<DevMode> OpenPrinter(const QString& name) override { return DevMode{name, DMORIENT_PORTRAIT}; }
  QString DefaultPrinter() override { return QStringLiteral("Büro"); }
};

class SignInStepsTest : public ::testing::Test {
 protected:
  SignInStepsTest() = default;
  explicit SignInStepsTest(const std::function<void(zav::server::ServerOptions&)>& adjust) : server(false, adjust) {}
  void SetUp() override {
    zuitest::PrepareAppAgainstServer(home, server.Server().MainPort());
    SetPrinterSystem(&printers);
    app.OpenSettingsRoot();
    app.SetMainFrame(&frame);
    app.SetDialogs(&dialogs);
    ASSERT_TRUE(app.CreateConnection());
  }
  void TearDown() override {
    app.Logout(TRUE);
    app.SetDialogs(nullptr);
    app.SetMainFrame(nullptr);
    SetPrinterSystem(nullptr);
    LayoutProfile().SetLayoutProfile(0);
    CRegistry::SetIniFile(u"Zav.ini");
  }
  // Signs in; the settings of the user are open from here on.
  void SignIn() { ASSERT_TRUE(app.Login(u"demo", u"geheim")); }
  void StartConfiguration(int type, DWORD display, DWORD lastOpened, std::vector<StartProductSearch> searches) {
    StartProductConfig config;
    config.rechercheType = type;
    config.display = display;
    config.lastOpened = lastOpened;
    config.count = static_cast<DWORD>(searches.size());
    config.searches = std::move(searches);
    app.Parameters().Put_StartProduct(config);
  }
  // The server forgets the user's session, as a restart of the server does.
  void LoseSession() {
    server.Core().Sessions().EndUsers([](const std::string& user) { return user == "demo"; });
  }
  CString Option(const char16_t* key) {
    CComBSTR value;
    EXPECT_EQ(app.Connection()->GetOption(CComBSTR(u"USERSETTINGS"), CComBSTR(key), &value), S_OK);
    return BstrText(value);
  }

  zavtest::CTestServer server;
  zavtest::TempHome home;
  PrintersStandIn printers;
  CZavApp app;
  FrameStandIn frame;
  DialogsStandIn dialogs;
};

TEST_F(SignInStepsTest, TheStartConfigurationOpensItsTabsAndTheStartPagesRequestFollows) {
  server.Server().UserData().CreateFolder("demo", "Mappe A");
  SignIn();
  StartConfiguration(0, 1, 0, {{}, {}});
  StartConfiguration(1, 1, 0, {{u"Wahlen", u"demo", 1}, {u"Nur Name", u"", 1}});
  StartConfiguration(2, 0, 0, {{}});
  StartConfiguration(5, 1, 1, {});
  app.Parameters().Put_LastOpenedSearchesList(5, u"Mappe A;Nicht da");
  app.Parameters().Put_Int(kParamInitialRechercheType, 1);
  app.SetPendingStart(1, 1, u"Bahn");
  dialogs.address = CString(u"demo@example.org");
  auto today = [] { return CString(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")).toStdU16String()); };
  const CString dayBefore = today();
  app.OnLoggedIn();
  const CString dayAfter = today(); // the sign-in may cross midnight

  const std::vector<std::string> expected = {
      "Open 0", "Open 0",                                          // two empty news tabs
      "Open 1", "Template 1/0 Wahlen of demo run", "Open 1",       // a template needs its owner too
      "Open 3", "Open 4",                                          // the field groups and alarm tabs
      "Storage Mappe A",                                           // the server's storages only
      "Select 1", "Request 1 1 Bahn"};
  EXPECT_EQ(frame.calls, expected);
  // The server had no address: the user was asked for one, in the forced form.
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_TRUE(dialogs.asked[0].forced);
  EXPECT_EQ(app.GetEmailAddress(), u"demo@example.org");
  const CString checked = Option(u"EMAIL_LAST_CHECKED");
  EXPECT_TRUE(checked == dayBefore || checked == dayAfter) << "the day of the sign-in";
  EXPECT_EQ(app.PrintMargins(), (ParameterRect{1800, 1440, 1800, 1440}));
  EXPECT_EQ(app.GetPrinterName(), u"Büro") << "the system's default printer";
  // The usage-data queries are made once per session.
  const CComPtr<IZavRechercheVDBD> usage = app.GetRechercheVDBD();
  ASSERT_TRUE(usage);
  EXPECT_EQ(app.GetRechercheVDBD().get(), usage.get());
  ASSERT_TRUE(app.GetRechercheVDPEX());

  // Once the start page's request ran, the next sign-in has none.
  frame.calls.clear();
  app.OnLoggedIn();
  EXPECT_EQ(std::count(frame.calls.begin(), frame.calls.end(), "Request 1 1 Bahn"), 0);
}

TEST_F(SignInStepsTest, AnAddressLeftEmptyIsAskedForTwiceAndThenNoMore) {
  // Each forced question the user leaves empty counts; after two the sign-in stops asking.
  for (const auto& [round, asks] : {std::pair{1, true}, std::pair{2, true}, std::pair{3, false}}) {
    SignIn();
    dialogs.asked.clear();
    dialogs.address = CString();
    app.OnLoggedIn();
    EXPECT_EQ(dialogs.asked.size(), asks ? 1u : 0u) << "sign-in " << round;
    if (asks) {
      EXPECT_EQ(Option(u"EMPTY_EMAIL_TRY_COUNT"), CString::Formatted(u"%d", round));
    }
    app.Logout(FALSE);
  }
  // An address the user removed on purpose is not asked for again.
  SignIn();
  dialogs.asked.clear();
  ASSERT_EQ(app.Connection()->SetOption(CComBSTR(u"USERSETTINGS"), CComBSTR(u"EMPTY_EMAIL_TRY_COUNT"), CComBSTR(u"-1")),
            S_OK);
  app.OnLoggedIn();
  EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(SignInStepsTest, AnAddressGivenOnceIsKeptForTheNextSignIns) {
  SignIn();
  dialogs.address = CString(u"demo@example.org");
  app.OnLoggedIn();
  ASSERT_EQ(dialogs.asked.size(), 1u);
  app.Logout(FALSE);
  SignIn();
  EXPECT_EQ(app.GetEmailAddress(), u"demo@example.org") << "the server kept it";
  app.OnLoggedIn();
  EXPECT_EQ(dialogs.asked.size(), 1u) << "and the sign-in does not ask again";
}

// A server at its first start, which makes its user file with the demo user.
class FirstStartSignInTest : public SignInStepsTest {
 protected:
  FirstStartSignInTest()
      : SignInStepsTest([](zav::server::ServerOptions& o) {
          o.usersPath = (std::filesystem::path(o.storePath).parent_path() / "first-users.txt").string();
          o.hashIterations = 1000;
        }) {}
};

TEST_F(FirstStartSignInTest, TheDemoUserItMadeHasAnAddressAndIsNotAskedForOne) {
  ASSERT_TRUE(app.Login(u"demo", u"demo"));
  app.OnLoggedIn();
  EXPECT_TRUE(dialogs.asked.empty()) << "the first sign-in goes straight through";
  EXPECT_EQ(app.GetEmailAddress(), u"demo@example.com");
}

TEST_F(SignInStepsTest, AFullWindowUserIsOfferedTheEditorialProfileOnceAndTheAnswerStays) {
  for (const auto& [answer, profile] : {std::pair{IDNO, 0}, std::pair{IDYES, 1}}) {
    SignIn();
    app.Parameters().Put_VersionUsed(0);
    app.Parameters().Put_DWORD(kParamFullWindowWorkflow, 1);
    {
      zuitest::ScriptedMessageBoxes boxes;
      boxes.answer(answer);
      app.OnLoggedIn();
      ASSERT_EQ(boxes.shown().size(), 1u);
      EXPECT_EQ(boxes.shown()[0].text, zui::loadString(258));
    }
    EXPECT_EQ(LayoutProfile().GetLayoutProfile(), profile);
    EXPECT_EQ(app.Parameters().Get_DWORD(kParamFullWindowWorkflow), 0u);
    // The next sign-in asks nothing and keeps the profile.
    zuitest::ScriptedMessageBoxes none;
    LayoutProfile().SetLayoutProfile(2);
    app.OnLoggedIn();
    EXPECT_TRUE(none.shown().empty());
    EXPECT_EQ(LayoutProfile().GetLayoutProfile(), profile);
    app.Logout(FALSE);
  }
}

TEST_F(SignInStepsTest, ASignOutKeepsTheOpenStorageTabsWhenTheStartConfigurationAsks) {
  for (const auto& [lastOpened, kept] :
       {std::pair<DWORD, const char16_t*>{1, u"Mappe A;Mappe B"}, std::pair<DWORD, const char16_t*>{0, u"alt"}}) {
    SignIn();
    StartConfiguration(5, 1, lastOpened, {});
    app.Parameters().Put_LastOpenedSearchesList(5, u"alt");
    frame.openStorages = {u"Mappe A", u"Mappe B"};
    app.Logout(FALSE);
    SignIn(); // the settings of that user again
    CString stored;
    app.Parameters().Get_LastOpenedSearchesList(5, stored);
    EXPECT_EQ(stored, CString(kept)) << "last opened " << lastOpened;
    app.Logout(FALSE);
  }
}

// A folder another user sent: its question is asked only once a worker has
// read the user's folders (a name among them cannot be taken as it stands);
// an approved folder's tab opens without the names being read again, a
// refused approval opens none, and a failed read is told and asks nothing.
TEST_F(SignInStepsTest, AReceivedFolderIsAskedWithTheNamesAWorkerRead) {
  zav::server::CUserDataStore& data = server.Server().UserData();
  ASSERT_TRUE(data.CreateFolder("demo", "Mappe A"));
  ASSERT_TRUE(data.CreateFolder("anna", "Wahl"));
  const auto sent = data.Folder("anna", "Wahl");
  ASSERT_TRUE(sent);
  ASSERT_EQ(data.SendFolder(sent->id, {"demo"}, "Notiz").outcome, zav::server::CUserDataStore::Sending::Sent);
  SignIn();
  frame.reply = [&](zui::AppMessage& m) -> LRESULT {
    if (m.message == WM_ZAV_FOLDERNAMES) app.OnReceivedFolderNames(m);
    return 0;
  };
  dialogs.receivedChoice = 0; // accepted under its own name
  long long readsWhenAsked = -1;
  dialogs.onReceived = [&] { readsWhenAsked = server.Core().Counters().Calls("r_GetAblageNamen"); };
  zuitest::ScriptedMessageBoxes boxes;
  struct Case {
    const char* what;
    const char16_t* notice;
    bool readFails;
    const char* tab;       // the tab opened, if any
    const char16_t* told;  // the connection's box of a refused approval
  } cases[] = {
      {"approved", u"Wahl:anna:0:Wahl:Notiz", false, "Storage Wahl", nullptr},
      {"the read fails", u"Wahl:anna:0:Wahl:Notiz", true, nullptr, nullptr},
      {"the approval refused", u"Fremd:anna:0:Fremd:", false, nullptr, u"Die Ablage ist nicht bekannt."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dialogs.received.clear();
    frame.calls.clear();
    if (c.readFails) {
      server.Core().Faults().Set({zav::server::FaultKind::Status, "r_GetAblageNamen", ShowUser, "Ablagen nicht lesbar", 0});
      boxes.answer(IDOK);
    }
    if (c.told) boxes.answer(IDOK);
    const std::size_t shown = boxes.shown().size();
    app.ProcessAblageReceived(c.notice);
    EXPECT_TRUE(dialogs.received.empty()) << "asked before a worker read the names";
    ASSERT_TRUE(zuitest::pumpUntil([&] { return !dialogs.received.empty() || boxes.shown().size() > shown; }, 10000));
    zuitest::pump(20);
    server.Core().Faults().Clear();
    if (c.readFails) {
      EXPECT_TRUE(dialogs.received.empty()) << "a failed read is no empty list of folders";
      EXPECT_EQ(boxes.shown().size(), shown + 1);
      continue;
    }
    ASSERT_EQ(dialogs.received.size(), 1u);
    EXPECT_TRUE(dialogs.received[0].existing.contains(u"Mappe A"_qs));
    EXPECT_EQ(server.Core().Counters().Calls("r_GetAblageNamen"), readsWhenAsked) << "the names were read again after the approval";
    const bool opened = std::find_if(frame.calls.begin(), frame.calls.end(),
                                     [](const std::string& call) { return call.rfind("Storage ", 0) == 0; }) != frame.calls.end();
    EXPECT_EQ(opened, c.tab != nullptr);
    if (c.tab) {
      EXPECT_NE(std::find(frame.calls.begin(), frame.calls.end(), c.tab), frame.calls.end());
    }
    if (c.told) {
      ASSERT_EQ(boxes.shown().size(), shown + 1);
      EXPECT_EQ(boxes.shown().back().text, QString::fromStdU16String(c.told));
    }
  }
  EXPECT_FALSE(data.Folder("demo", "Fremd")) << "a refused approval makes no folder";
}

TEST_F(SignInStepsTest, ALostSessionIsRepairedInPlaceAfterOneQuestionAndTheTabsSearchAgain) {
  SignIn();
  // A start configuration that lists searches: the open tabs stay all the same.
  StartConfiguration(0, 1, 0, {{}});
  IZavConnection* const connection = app.Connection();
  const WPARAM lost = app.SessionGeneration();
  LoseSession();
  std::vector<QString> shown;
  bool askedAgain = false;
  const zui::MessageBoxHandler previous = zui::setMessageBoxHandler([&](const zui::MessageBoxRequest& box) {
    shown.push_back(box.text);
    if (box.text != zui::loadString(671)) return IDOK;
    // Another call that met the lost session asks for the repair while the question is open.
    if (!std::exchange(askedAgain, true)) app.Repair(0, lost);
    return IDYES;
  });
  frame.calls.clear();
  app.Repair(0, lost);
  // A request that comes after the repair is of the lost session.
  app.Repair(0, lost);
  zui::setMessageBoxHandler(previous);
  // "The connection to the server was lost. Revert to the previous state?"
  // Yes; "Previous state restored successfully". The server knows the
  // address the user signed in from: no word of another user.
  EXPECT_EQ(shown, (std::vector<QString>{zui::loadString(671), zui::loadString(640)}));
  EXPECT_TRUE(app.IsLoggedIn());
  EXPECT_EQ(app.Connection(), connection) << "repaired in place, not signed out and in";
  EXPECT_FALSE(app.IsCurrentSession(lost));
  EXPECT_EQ(server.Core().Sessions().Size(), 1u);
  EXPECT_EQ(frame.calls, std::vector<std::string>{"Repeat searches"}) << "no tab closed, their searches run again";
}

TEST_F(SignInStepsTest, ARepairThatFailsSaysWhyInItsOneBoxAndSignsOut) {
  SignIn();
  const WPARAM lost = app.SessionGeneration();
  LoseSession();
  server.Core().Faults().Set({zav::server::FaultKind::Status, "r_GetUserInfo", Fatal, "Benutzerdaten gesperrt", 0});
  std::vector<QString> shown;
  const zui::MessageBoxHandler previous = zui::setMessageBoxHandler([&](const zui::MessageBoxRequest& box) {
    shown.push_back(box.text);
    return box.text == zui::loadString(671) ? IDYES : IDOK;
  });
  app.Repair(0, lost);
  zui::setMessageBoxHandler(previous);
  EXPECT_EQ(shown, (std::vector<QString>{zui::loadString(671),
                                         zui::loadString(641) + QStringLiteral("\n\nBenutzerdaten gesperrt")}))
      << shown.back().toStdString();
  EXPECT_FALSE(app.IsLoggedIn());
}

// A box of the lost session is open when the repair is asked for (in the
// box's event loop): the question waits until the user has answered the box,
// and what that answer leads to acts on nothing of the repaired session; an
// error of the lost session that comes after the repair shows no box at all.
TEST_F(SignInStepsTest, ABoxOfALostSessionNeverActsOnTheSessionAfterIt) {
  SignIn();
  for (const auto& [level, answer] : {std::pair{Fatal, IDOK}, std::pair{Ask, IDNO}}) {
    SCOPED_TRACE(level);
    const WPARAM lost = app.SessionGeneration();
    LoseSession();
    std::vector<QString> shown;
    const zui::MessageBoxHandler previous = zui::setMessageBoxHandler([&](const zui::MessageBoxRequest& box) {
      shown.push_back(box.text);
      if (box.text == zui::loadString(671)) return IDYES;
      if (box.text == QStringLiteral("Sitzung beendet")) {
        app.Repair(0, lost);
        return answer;
      }
      return IDOK;
    });
    frame.records.clear();
    app.ShowErrorCallback(u"Sitzung beendet", level, 0, lost);
    EXPECT_TRUE(zuitest::pumpUntil([&] { return !app.IsCurrentSession(lost); }));
    app.ShowErrorCallback(u"Noch eine Meldung", StopOp, 0, lost);
    zuitest::pump(20);
    zui::setMessageBoxHandler(previous);
    EXPECT_EQ(shown, (std::vector<QString>{QStringLiteral("Sitzung beendet"), zui::loadString(671), zui::loadString(640)}));
    ASSERT_TRUE(app.IsLoggedIn());
    // The end of the session the error box asks the frame for names the lost
    // session, which the frame then leaves alone.
    std::vector<WPARAM> endsAsked;
    for (const auto& record : frame.records)
      if (record.message == WM_ZAV_CONNECTIONERROR) endsAsked.push_back(record.wParam);
    EXPECT_EQ(endsAsked, level == Fatal ? std::vector<WPARAM>{lost} : std::vector<WPARAM>{});
    // "No" was the lost operation's answer: the repaired session's next one is not cancelled.
    LONG canceled = -1;
    ASSERT_EQ(app.Connection()->get_m_Canceled(&canceled), S_OK);
    EXPECT_EQ(canceled, 0);
  }
}

// The boxes of the connection's events come one at a time. While an error box
// is open, the events its event loop delivers wait: the repair of the lost
// session asks after the box is closed, the same error waiting twice is shown
// once, and an error of the lost session that waited past the repair is
// dropped, as is one that comes while the repair's question is open.
TEST_F(SignInStepsTest, TheConnectionsBoxesComeOneAtATime) {
  SignIn();
  std::vector<QString> shown;
  int open = 0, mostOpen = 0;
  std::function<void(const QString&)> meanwhile;
  const zui::MessageBoxHandler previous = zui::setMessageBoxHandler([&](const zui::MessageBoxRequest& box) {
    shown.push_back(box.text);
    mostOpen = std::max(mostOpen, ++open);
    if (meanwhile) meanwhile(box.text);
    --open;
    return box.type & MB_YESNO ? IDYES : IDOK;
  });

  // In one session: what waited is shown after the open box, once.
  const WPARAM current = app.SessionGeneration();
  meanwhile = [&](const QString& text) {
    if (text != QStringLiteral("Suche abgebrochen")) return;
    app.ShowErrorCallback(u"Server antwortet nicht", ShowUser, 0, current);
    app.ShowErrorCallback(u"Server antwortet nicht", ShowUser, 0, current);
    app.ShowErrorCallback(u"Auftrag verworfen", StopOp, 0, current);
  };
  app.ShowErrorCallback(u"Suche abgebrochen", StopOp, 0, current);
  zuitest::pump(20);
  EXPECT_EQ(shown, (std::vector<QString>{QStringLiteral("Suche abgebrochen"), QStringLiteral("Server antwortet nicht"),
                                         QStringLiteral("Auftrag verworfen")}));

  // The session is lost while an error box is open.
  shown.clear();
  const WPARAM lost = app.SessionGeneration();
  LoseSession();
  meanwhile = [&](const QString& text) {
    if (text == QStringLiteral("Suche abgebrochen")) {
      app.Repair(0, lost);
      app.ShowErrorCallback(u"Server antwortet nicht", ShowUser, 0, lost);
    } else if (text == zui::loadString(671)) {
      app.ShowErrorCallback(u"Verbindung unterbrochen", ShowUser, 0, lost);
    }
  };
  app.ShowErrorCallback(u"Suche abgebrochen", StopOp, 0, lost);
  EXPECT_TRUE(zuitest::pumpUntil([&] { return !app.IsCurrentSession(lost); }));
  zuitest::pump(20);
  zui::setMessageBoxHandler(previous);
  EXPECT_EQ(shown, (std::vector<QString>{QStringLiteral("Suche abgebrochen"), zui::loadString(671), zui::loadString(640)}));
  EXPECT_EQ(mostOpen, 1) << "never a box over another";
  EXPECT_TRUE(app.IsLoggedIn());
  EXPECT_EQ(app.ConnectionBoxes().Waiting(), 0u);
}

// The session the repair restored is lost again while the repair's last box
// ("Previous state restored successfully") is open: its requests ask once,
// after that box has closed, and one of the first lost session asks nothing.
TEST_F(SignInStepsTest, ARequestWhileTheRepairsLastBoxIsOpenAsksOnceAfterIt) {
  SignIn();
  const WPARAM lost = app.SessionGeneration();
  LoseSession();
  std::vector<QString> shown;
  int open = 0, mostOpen = 0;
  const zui::MessageBoxHandler previous = zui::setMessageBoxHandler([&](const zui::MessageBoxRequest& box) {
    shown.push_back(box.text);
    mostOpen = std::max(mostOpen, ++open);
    if (box.text == zui::loadString(640) && shown.size() == 2) {
      const WPARAM restored = app.SessionGeneration();
      LoseSession();
      app.Repair(0, restored);
      app.Repair(0, restored);
      app.Repair(0, lost);
    }
    --open;
    return box.text == zui::loadString(671) ? IDYES : IDOK;
  });
  app.Repair(0, lost);
  EXPECT_TRUE(zuitest::pumpUntil([&] { return shown.size() >= 4; }));
  zuitest::pump(20);
  zui::setMessageBoxHandler(previous);
  EXPECT_EQ(shown, (std::vector<QString>{zui::loadString(671), zui::loadString(640), zui::loadString(671),
                                         zui::loadString(640)}));
  EXPECT_EQ(mostOpen, 1) << "never a box over another";
  EXPECT_TRUE(app.IsLoggedIn());
  EXPECT_EQ(app.ConnectionBoxes().Waiting(), 0u);
}

// The server still holds a session of the user (another workstation's, or
// the one a program that was killed left): the sign-in asks once, with "Ja"
// and "Nein", whether to end it, and the answer is acted on once.
TEST_F(SignInStepsTest, ASessionStillHeldElsewhereIsAskedAboutOnceAndTheAnswerActs) {
  const QString question =
      QStringLiteral("Sie sind bereits an einer anderen Stelle angemeldet. Soll die andere Sitzung beendet werden?");
  for (const int answer : {IDNO, IDYES}) {
    SCOPED_TRACE(answer == IDYES ? "Ja" : "Nein");
    const auto elsewhere =
        server.Core().Sessions().Create(*server.Core().Users()->users.Find("demo"), server.Core().Now(), "10.0.0.9");
    ASSERT_TRUE(elsewhere);
    server.Core().Counters().Clear();
    std::vector<zui::MessageBoxRequest> shown;
    const zui::MessageBoxHandler previous = zui::setMessageBoxHandler([&](const zui::MessageBoxRequest& box) {
      shown.push_back(box);
      return box.type & MB_YESNO ? answer : IDOK;
    });
    const bool signedIn = app.Login(u"demo", u"geheim");
    zuitest::pump(20);
    zui::setMessageBoxHandler(previous);
    ASSERT_EQ(shown.size(), 1u) << shown.front().text.toStdString();
    EXPECT_EQ(shown[0].text, question);
    EXPECT_EQ(shown[0].type & 0xF, UINT{MB_YESNO});
    EXPECT_EQ(signedIn, answer == IDYES);
    EXPECT_EQ(server.Core().Counters().Calls("r_DoLogin"), answer == IDYES ? 2 : 1);
    // "Nein" leaves the other session alone; "Ja" ends it for this one.
    EXPECT_EQ(server.Core().Sessions().Size(), 1u);
    EXPECT_EQ(server.Core().Sessions().Find(elsewhere->id, server.Core().Now()) != nullptr, answer == IDNO);
    server.Core().Sessions().End(elsewhere->id);
    app.Logout(FALSE);
  }
}

TEST_F(SignInStepsTest, TheProgressWindowShowsAFinishedCopyWithItsFolder) {
  app.ShowProgressFile(u"/home/demo/Export/Meldung.rtf");
  EXPECT_EQ(dialogs.progress.lines[0], CString(zui::loadString(748).toStdU16String()));
  EXPECT_EQ(dialogs.progress.lines[1], u"/home/demo/Export/Meldung.rtf");
  EXPECT_EQ(dialogs.progress.lines[3], u"/home/demo/Export");
  EXPECT_EQ(dialogs.progress.firstPosition, 100);
  EXPECT_EQ(dialogs.progress.button, CString(zui::loadString(157).toStdU16String()));
}

// The price list and the keyword list are documents of the server, fetched
// by a worker and opened when the frame hands the answer back; a name the
// server lacks says so, and without a connection nothing is asked for.
// The program ends without a session (never signed in, or the connection
// broke), through its exit or only by going: as at logout, a worker still
// running keeps the connection until it has ended, and only then does the
// program let it go.
TEST(AppEndTest, WithoutASessionTheConnectionGoesOnlyAfterTheWorkers) {
  zavtest::CTestServer server;
  for (const bool exit : {true, false}) {
    SCOPED_TRACE(exit ? "exit" : "gone");
    zavtest::TempHome home;
    zuitest::PrepareAppAgainstServer(home, server.Server().MainPort());
    auto app = std::make_unique<CZavApp>();
    app->OpenSettingsRoot();
    ASSERT_TRUE(app->CreateConnection());
    CComPtr<IZavConnection> mine = app->Connection();
    ASSERT_TRUE(mine);
    ErrorLevel level = None;
    mine->DisConnect(&level); // as the end does first: what the count shows next is the program's hold
    const auto count = [raw = mine.p] {
      raw->AddRef();
      return raw->Release();
    };
    const ULONG held = count();
    std::atomic<bool> started{false}, releasedWhileRunning{false};
    ASSERT_NE(app->SearchThreads().AddReleasedThread(
                  [&] {
                    started = true;
                    // Watches for a while whether the program lets go of its reference.
                    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(800);
                    while (std::chrono::steady_clock::now() < end) {
                      if (count() < held) {
                        releasedWhileRunning = true;
                        return;
                      }
                      std::this_thread::yield();
                    }
                  },
                  false, kThreadSearch),
              0u);
    while (!started) std::this_thread::yield();
    if (exit) {
      app->ExitInstance();
      EXPECT_EQ(app->Connection(), nullptr);
    }
    app.reset();
    EXPECT_FALSE(releasedWhileRunning) << "the connection went while a worker ran";
    EXPECT_LT(count(), held) << "the program let it go in the end";
    CRegistry::SetIniFile(u"Zav.ini");
  }
}

// The program's own exit with a session: it signs out on the server while a
// worker still runs, and lets go of the connection only once the worker has
// ended.
TEST_F(SignInStepsTest, TheExitSignsOutAndLetsTheConnectionGoOnlyAfterTheWorkers) {
  SignIn();
  ASSERT_EQ(server.Core().Sessions().Size(), 1u);
  CComPtr<IZavConnection> mine = app.Connection();
  ASSERT_TRUE(mine);
  const auto count = [raw = mine.p] {
    raw->AddRef();
    return raw->Release();
  };
  std::atomic<bool> signedOutWhileRunning{false};
  std::atomic<ULONG> heldAtEnd{0};
  ASSERT_NE(app.SearchThreads().AddReleasedThread(
                [&] {
                  // A worker still at the server: it runs until the exit has signed out there.
                  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
                  while (server.Core().Sessions().Size() != 0 && std::chrono::steady_clock::now() < limit)
                    std::this_thread::yield();
                  signedOutWhileRunning = server.Core().Sessions().Size() == 0;
                  heldAtEnd = count();
                },
                false, kThreadSearch),
            0u);
  app.ExitInstance();
  EXPECT_TRUE(signedOutWhileRunning) << "the exit signs out before it waits for the workers";
  EXPECT_EQ(app.Connection(), nullptr);
  EXPECT_GT(heldAtEnd.load(), count()) << "the program let go of the connection after the worker's end";
  EXPECT_EQ(server.Core().Sessions().Size(), 0u);
}

TEST_F(SignInStepsTest, TheHelpMenusDocumentsComeFromTheServerAndNothingWithoutAConnection) {
  std::vector<std::string> opened;
  app.SetDocumentOpener([&](const CString& path) {
    std::ifstream file(path.ToUtf8(), std::ios::binary);
    opened.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return true;
  });
  frame.reply = [&](zui::AppMessage& message) -> LRESULT {
    if (message.message != WM_ZAV_RESOURCEREAD) return 0;
    if (const CString* path = message.payloadAs<CString>()) app.OnResourceRead(message.wParam, message.lParam, *path);
    return 1;
  };
  SignIn();
  zuitest::ScriptedMessageBoxes boxes;
  app.OnPriceList();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return opened.size() == 1; }));
  app.OnKeywordList();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return opened.size() == 2; }));
  EXPECT_TRUE(opened[0].starts_with("%PDF-"));
  EXPECT_NE(opened[0].find("(Kesto-Host-Preisliste)"), std::string::npos);
  EXPECT_NE(opened[1].find("(Stichwortliste)"), std::string::npos);
  EXPECT_TRUE(boxes.shown().empty());
  boxes.answer(IDOK);
  app.OpenResourceDocument(u"gibtesnicht");
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !boxes.shown().empty(); }));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, zui::loadString(269));
  EXPECT_EQ(opened.size(), 2u);
  EXPECT_FALSE(app.ResourceDocumentPending());
  app.Logout(TRUE); // no connection from here on
  app.OnPriceList();
  app.OnKeywordList();
  zuitest::pump(20);
  EXPECT_EQ(opened.size(), 2u);
  EXPECT_EQ(boxes.shown().size(), 1u);
}

// A server slow to hand out the document holds up neither the command nor the
// window: the frame answers meanwhile, a second ask starts no second fetch,
// and the document opens when it is there.
TEST_F(SignInStepsTest, ASlowDocumentLeavesTheWindowAnsweringAndOpensWhenItIsThere) {
  std::vector<CString> opened;
  app.SetDocumentOpener([&](const CString& path) { return opened.push_back(path), true; });
  std::vector<UINT> order;
  constexpr UINT kPing = 0xB0F7; // a message of this test only
  frame.reply = [&](zui::AppMessage& message) -> LRESULT {
    if (message.message == kPing) order.push_back(kPing);
    if (message.message != WM_ZAV_RESOURCEREAD) return 0;
    order.push_back(WM_ZAV_RESOURCEREAD);
    if (const CString* path = message.payloadAs<CString>()) app.OnResourceRead(message.wParam, message.lParam, *path);
    return 1;
  };
  SignIn();
  server.Core().Counters().Clear();
  server.Core().Faults().Set({zav::server::FaultKind::Slow, "r_GetBinaryResource", 0, "", 500});
  app.OnPriceList();
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(app.ResourceDocumentPending());
  app.OnKeywordList(); // the menu's other document waits for this one
  ASSERT_TRUE(zui::postAppMessage(&frame, kPing));
  ASSERT_TRUE(zuitest::pumpUntil([&] { return std::ranges::find(order, kPing) != order.end(); }));
  EXPECT_TRUE(opened.empty()) << "the window answered only after the document came";
  ASSERT_TRUE(zuitest::pumpUntil([&] { return opened.size() == 1; }));
  server.Core().Faults().Clear();
  EXPECT_EQ(order, (std::vector<UINT>{kPing, WM_ZAV_RESOURCEREAD}));
  EXPECT_FALSE(app.ResourceDocumentPending());
  EXPECT_EQ(server.Core().Counters().Calls("r_GetBinaryResource"), 1);
  std::ifstream file(opened[0].ToUtf8(), std::ios::binary);
  const std::string content{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  EXPECT_NE(content.find("(Kesto-Host-Preisliste)"), std::string::npos);
}

} // namespace
