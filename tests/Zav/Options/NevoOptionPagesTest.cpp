// The monitoring station's options dialog against a settings store and two
// server-side stores of its own, offscreen: what each control shows and
// writes in the registry, the user's store (some keys per login) and the
// station's store; the reset with Cancel and OK; pages never shown; the
// saturation's round trip; the sources of the colour groups; the mode
// controls of a station without night mode; the preview's seconds; the
// page reopened after OK.
#include "../app/AppTestSupport.h"
#include "SqueezedControls.h"

#include "FrameManager/AppServices.h"
#include "Mail/DlgNevoEMailSettings.h"
#include "Options/NevoPropertySheet.h"
#include "Options/SheetWrites.h"
#include "app/settings/NevoColorStore.h"
#include "app/settings/ParameterStore.h"
#include "app/settings/UserSettingsStore.h"
#include "uikit/MessageBox.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QComboBox>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <map>
#include <thread>

namespace {

const char16_t* const kNevoRoot = u"HKEY_CURRENT_USER\\SOFTWARE\\UVO\\ZAV60";

// Holds one server-side store in memory. The section is ignored, so a key must be unique within
// the store. Reads do not count in writes, but a removal does, just like a set.
class NevoMemoryCalls : public IServerOptionCalls {
 public:
  // Looking up a missing key with operator[] adds an empty entry for it. Value below checks first
  // and adds nothing, so it is the one to use when a test also counts entries.
  CString GetOption(const CString&, const CString& key) override { return values[key]; }
  void SetOption(const CString&, const CString& key, const CString& value) override {
    ++writes;
    values[key] = value;
  }
  void DeleteOption(const CString&, const CString& key) override {
    ++writes;
    values.erase(key);
  }
  // The whole section at once, as the sign-in's list holds it.
  LONG GetOptions(const CString&) override { return static_cast<LONG>(values.size()); }
  CString GetOptionsValue(const CString& key) override { return Value(key.str().c_str()); }
  CString Value(const char16_t* key) { return values.count(CString(key)) ? values[CString(key)] : CString(); }
  std::map<CString, CString> values;
  int writes = 0;
};

using NTab = CNevoPropertySheet::Tab;
using NW = CNevoOptionPage::Where;

class NevoOptionPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store.SetSecretStore(&secrets);
    store.Open(kNevoRoot);
    // Choice 0 is the user's store and choice 1 the station's, matching the numbers given to users
    // and stations below. Each gets its calls object through the callback, so a test can fill main
    // or station directly and see what arrives there.
    for (int choice : {0, 1}) {
      UserSettingsHost host;
      host.connection = [this](int c) -> IServerOptionCalls* { return c == 0 ? &main : &station; };
      host.monitoringConnectionOpen = [this] { return nevoOpen; };
      (choice == 0 ? users : stations).SetHost(host);
    }
    context.store = &store;
    context.userSettings = &users;
    context.nevoSettings = &stations;
    context.nevoColors = &colours;
    // This and the login, night mode and connection callbacks read the fixture's fields when they
    // are called. A test can therefore change nevoOpen, login or night after SetUp, and later
    // calls see the new value.
    context.nevoConnected = [this] { return nevoOpen; };
    context.connected = [] { return true; };
    context.userName = [this] { return login; };
    context.ownStation = [] { return QStringLiteral("ZE"); };
    context.nevoStations = [] {
      return std::vector<std::pair<QString, QString>>{
          {QStringLiteral("ZE"), QStringLiteral("Zentrale")}, {QStringLiteral("WI"), QStringLiteral("Wirtschaft")}};
    };
    context.nightModeAvailable = [this] { return night; };
    // Message boxes never open here: each text is recorded and the current boxAnswer returned, so
    // a question cannot block the test.
    previousBox = zui::setMessageBoxHandler([this](const zui::MessageBoxRequest& request) {
      boxes << request.text;
      return boxAnswer;
    });
  }
  // The handler is global and the one set above points into this fixture, so it must be replaced
  // before the fixture goes.
  void TearDown() override { zui::setMessageBoxHandler(previousBox); }

  // The colour and source dialogs are replaced by functions that return chosen and typedSources,
  // which a test fills beforehand. The stores behind the context belong to the fixture and outlive
  // the sheets made here.
  std::unique_ptr<CNevoPropertySheet> Sheet() {
    CNevoPropertySheet::Pages make;
    make.chooser = [this](COLORREF, COptColors::CustomColors&, QWidget*) { return chosen; };
    make.sources = [this](int, const QString&, QWidget*) { return typedSources; };
    auto sheet = std::make_unique<CNevoPropertySheet>(context, nullptr, make);
    sheet->AddPages();
    return sheet;
  }
  // Shows every page as its first showing does, without a window on screen.
  static void ShowAll(CNevoPropertySheet& sheet) {
    // Creating the controls matters because a page's controls do not exist until its first
    // showing; a test that looks at several pages has to call this first.
    for (int i = 0; i < sheet.PageCount(); ++i) sheet.PageAt(static_cast<NTab>(i))->EnsureCreated();
  }
  CString MainValue(const char16_t* key) { return main.Value(key); }

  apptest::AppHome home;
  apptest::MemorySecretStore secrets;
  CParameterStore store;
  NevoMemoryCalls main, station;
  CUserSettingsStore users{0}, stations{1};
  bool nevoOpen = true, night = true;
  // Takes stations by reference in its initializer, so it must stay declared after it.
  CNevoColorStore colours{stations, [this] { return nevoOpen; }};
  COptionsContext context;
  QString login = QStringLiteral("anna");
  std::optional<COLORREF> chosen;
  std::optional<QString> typedSources;
  QStringList boxes;
  int boxAnswer = IDNO;
  zui::MessageBoxHandler previousBox;
};

// A control bound to one value: the value stored, whether the control then
// shows checked, and the value its opposite writes.
struct NevoRow {
  NTab tab;
  UINT control;
  // Selects which of the two fields that follow is used: the option number for Registry, the key
  // otherwise. PerUser and Main both live in the main store, and only Nevo in the station's.
  NW where;
  const char16_t* key; // server key (per user: without the login), or null for a registry option
  int option;          // registry option
  LONG stored;
  // Need not agree with stored. Control 1710 is stored as 1 and shows unchecked because it is
  // inverted, and a radio for the other value of a pair does the same.
  bool checked;
  LONG flipped;
};

TEST_F(NevoOptionPagesTest, EachControlShowsAndWritesItsValueInItsStore) {
  const NevoRow rows[] = {
      {NTab::General, 1358, NW::Registry, nullptr, 101, 0, false, 1},
      {NTab::General, 1819, NW::Registry, nullptr, 123, 1, true, 0},
      {NTab::General, 1681, NW::Registry, nullptr, 100, 1, false, 0},            // radio index = value
      {NTab::General, 1817, NW::PerUser, u"NEVO_SHOW_USER_TASKS", 0, 0, false, 1},
      {NTab::General, 1357, NW::PerUser, u"NEVO_AUTO_CHANGE_INBOX_LIST", 0, 1, true, 0},
      {NTab::General, 1356, NW::Main, u"NEVO_BTN_PERSONAL_SETTINGS", 0, 1, true, 0},
      {NTab::Mode, 1710, NW::Registry, nullptr, 102, 1, false, 0},               // inverted
      {NTab::Mode, 1737, NW::Registry, nullptr, 105, 0, false, 1},               // first radio = 1
      {NTab::Alarm, 1356, NW::Nevo, u"NEVO_ALARM_SOUND", 0, 1, true, 0},
      {NTab::BtnList, 1777, NW::Main, u"NEVO_SHOW_NEVO_STATION", 0, 1, false, 0}, // inverted
      {NTab::BtnList, 1774, NW::Main, u"NEVO_HIDE_PRINT_BTN", 0, 1, true, 0},
      {NTab::Email, 1359, NW::Main, u"NEVO_EMAIL_ZAV_PRINTING", 0, 0, true, 1},  // inverted
      {NTab::Email, 1208, NW::Registry, nullptr, 141, 1, true, 0},
      {NTab::Trefferliste, 1200, NW::Nevo, u"NEVO_FOCUS_AKTUELL", 0, 1, true, 0}, // first = value
      {NTab::Trefferliste, 1198, NW::Nevo, u"NEVO_NEW_MSG_TOP", 0, 1, false, 0},  // second = value
      {NTab::Trefferliste, 1754, NW::Nevo, u"NEVO_OPEN_FOCUS_OPTION", 0, 1, false, 0},
      {NTab::Trefferliste, 1204, NW::Registry, nullptr, 108, 0, false, 1},
      {NTab::Completed, 1200, NW::Nevo, u"NEVO_COMPLETED_FOCUS_ATKUELL", 0, 0, false, 1},
      {NTab::Completed, 1199, NW::Nevo, u"NEVO_COMPLETED_NEW_MSG_TOP", 0, 1, true, 0},
      {NTab::Colors, 1357, NW::Nevo, u"NEVO_USE_COLOR_MELDUNGSTEXT", 0, 1, true, 0},
  };
  // For a per-user row the login is part of the key: with "anna" the first one becomes
  // NEVO_SHOW_USER_TASKS\anna.
  const auto serverKey = [this](const NevoRow& row) {
    return row.where == NW::PerUser ? CString(row.key) + u"\\" + CString(login.toStdU16String()) : CString(row.key);
  };
  // All values go in before the sheet is made, since the pages take them up when their controls
  // are created.
  for (const NevoRow& row : rows) {
    if (row.where == NW::Registry) store.Put_DWORD(row.option, static_cast<DWORD>(row.stored));
    else (row.where == NW::Nevo ? station : main).values[serverKey(row)] = CString::Formatted(u"%d", int(row.stored));
  }
  auto sheet = Sheet();
  ShowAll(*sheet);
  for (const NevoRow& row : rows) {
    auto* page = sheet->PageAt(row.tab);
    auto* button = qobject_cast<QAbstractButton*>(page->Item(row.control));
    ASSERT_NE(button, nullptr) << row.control;
    EXPECT_EQ(button->isChecked(), row.checked) << "tab " << int(row.tab) << " control " << row.control;
    // A check box can simply be flipped. A checked radio cannot be unchecked by itself in an
    // exclusive group, so the other radio of the pair is chosen; an unchecked one is chosen
    // directly.
    if (!button->autoExclusive() && !qobject_cast<QRadioButton*>(button)) {
      button->setChecked(!row.checked);
    } else if (row.checked) {
      // A radio pair: choosing the other radio.
      for (QAbstractButton* other : page->findChildren<QAbstractButton*>())
        if (other != button && other->group() && other->group() == button->group()) other->setChecked(true);
    } else {
      button->setChecked(true);
    }
  }
  // One OK writes the changes of all pages. The sheet must not be closed page by page, as several
  // rows share a store.
  sheet->OnOK();
  // A value equal to its default is removed from the server.
  const auto serverDefault = [](const char16_t* key) {
    for (const NevoOption& option : CUserSettingsStore::NevoOptions())
      if (CString(option.key) == CString(key)) return option.def;
    // No row expects -1, so a key that is neither stored nor in the list of options fails the
    // comparison below instead of passing by chance.
    return LONG(-1);
  };
  for (const NevoRow& row : rows) {
    auto& values = (row.where == NW::Nevo ? station : main).values;
    // A missing server key is read as its default. NEVO_HIDE_PRINT_BTN, for example, goes from 1
    // to its default 0, so it is removed, and the 0 comes from the list of options.
    const LONG written = row.where == NW::Registry ? static_cast<LONG>(store.Get_DWORD(row.option))
                         : values.count(serverKey(row)) ? DecimalValue(values[serverKey(row)])
                                                        : serverDefault(row.key);
    EXPECT_EQ(written, row.flipped) << "tab " << int(row.tab) << " control " << row.control;
  }
  // Another login sees none of the first one's per-user values.
  login = QStringLiteral("bert");
  auto other = Sheet();
  ShowAll(*other);
  EXPECT_TRUE(other->Get<COptNevoGeneral>(NTab::General)->Check(1817)->isChecked()) << "the default, not anna's";
}

TEST_F(NevoOptionPagesTest, ResetThenCancelStoresNothingResetThenOkStoresTheDefaults) {
  store.Put_DWORD(101, 0);
  store.Put_DWORD(123, 0);
  station.values[CString(u"NEVO_ALARM_SOUND")] = u"1";
  main.values[CString(u"NEVO_HIDE_NOTE_BTN")] = u"1";
  // The whole user hive is kept as text, so a write to any registry value shows up in the
  // comparison, not only one to the two options set above.
  const std::string before = home.UserHive();
  {
    auto sheet = Sheet();
    ShowAll(*sheet);
    sheet->Get<COptNevoGeneral>(NTab::General)->Button(COptNevoGeneral::IDC_RESET)->click();
    EXPECT_TRUE(sheet->Get<COptNevoGeneral>(NTab::General)->Check(1819)->isChecked()) << "the task warning resets too";
    sheet->reject();
  }
  EXPECT_EQ(home.UserHive(), before);
  EXPECT_EQ(main.writes + station.writes, 0);

  auto sheet = Sheet();
  ShowAll(*sheet);
  sheet->ResetAllPages(false);
  sheet->OnOK();
  // The two kinds of store treat defaults differently: the registry options read 1 again, while
  // the server keys disappear.
  EXPECT_EQ(store.Get_DWORD(101), 1u);
  EXPECT_EQ(store.Get_DWORD(123), 1u);
  EXPECT_EQ(station.values.count(CString(u"NEVO_ALARM_SOUND")), 0u) << "a default is removed";
  EXPECT_EQ(main.values.count(CString(u"NEVO_HIDE_NOTE_BTN")), 0u);
}

TEST_F(NevoOptionPagesTest, PagesNeverShownWriteNothingAndOkReopensOnTheLastPage) {
  const std::string before = home.UserHive();
  {
    auto sheet = Sheet();
    // Only the page made active is brought up here; the other pages have no controls that could
    // supply values at OK.
    sheet->SetActivePage(static_cast<int>(NTab::Colors));
    sheet->OnOK();
    EXPECT_EQ(sheet->HelpId(), 4114 + 0x20000);
  }
  EXPECT_EQ(main.writes + station.writes, 0);
  // Option 32 keeps the index of the page that was active at OK, and the next sheet starts from
  // it.
  EXPECT_EQ(store.Get_Int(32), static_cast<int>(NTab::Colors));
  auto sheet = Sheet();
  EXPECT_EQ(sheet->GetActiveIndex(), static_cast<int>(NTab::Colors));
  EXPECT_EQ(sheet->PageCount(), 9);
}

TEST_F(NevoOptionPagesTest, WithoutAMonitoringConnectionTheStationStoreIsNotWritten) {
  nevoOpen = false;
  auto sheet = Sheet();
  ShowAll(*sheet);
  // The box can still be changed while the connection is down. It is the write at OK that must not
  // happen, which the count of station writes checks.
  sheet->Get<COptNevoAlarm>(NTab::Alarm)->Check(COptNevoAlarm::IDC_SOUND)->setChecked(true);
  EXPECT_FALSE(sheet->Get<COptNevoGeneral>(NTab::General)->Combo(COptNevoGeneral::IDC_STATION)->isEnabled());
  sheet->OnOK();
  EXPECT_EQ(station.writes, 0);
}

// Without a station the sheet's writes to the user's settings go, at the
// real OK, to the options' worker (never the user-interface thread) and
// reach the server's calls there; a failed write is told on the
// user-interface thread; a station's runner that already takes the store's
// writes keeps them, also when it came while the sheet was open.
TEST_F(NevoOptionPagesTest, WithoutAStationTheUsersSettingsAreWrittenOnTheOptionsWorker) {
  // Passes calls on to the memory store and notes the key and the thread of each write. The note
  // is taken before a refusal is thrown, so failed attempts are recorded too. The reference
  // members let several recorders share one list; refuse is copied when a recorder is made.
  struct Recorder : IServerOptionCalls {
    NevoMemoryCalls& to;
    std::vector<std::pair<CString, std::thread::id>>& seen;
    bool refuse;
    Recorder(NevoMemoryCalls& t, std::vector<std::pair<CString, std::thread::id>>& s, bool r) : to(t), seen(s), refuse(r) {}
    CString GetOption(const CString& section, const CString& key) override { return to.GetOption(section, key); }
    void SetOption(const CString& section, const CString& key, const CString& value) override {
      seen.emplace_back(key, std::this_thread::get_id());
      // The same exception type that a failed COM call raises; its HRESULT is what the failure
      // callback receives below.
      if (refuse) throw _com_error(E_ACCESSDENIED);
      to.SetOption(section, key, value);
    }
    void DeleteOption(const CString& section, const CString& key) override {
      seen.emplace_back(key, std::this_thread::get_id());
      if (refuse) throw _com_error(E_ACCESSDENIED);
      to.DeleteOption(section, key);
    }
    LONG GetOptions(const CString& section) override { return to.GetOptions(section); }
    CString GetOptionsValue(const CString& key) override { return to.GetOptionsValue(key); }
  };
  // Chosen so that the two toggles take both routes: the first goes from 1 to its default and
  // becomes a DeleteOption, the second goes from 0 to 1 and becomes a SetOption.
  main.values[CString(u"NEVO_HIDE_PRINT_BTN")] = u"1";
  main.values[CString(u"NEVO_EMAIL_ZAV_PRINTING")] = u"0";
  QWidget anchor;
  auto* worker = new COptionsFetcher(&anchor);
  std::vector<std::pair<CString, std::thread::id>> seen;
  std::vector<HRESULT> failures;
  bool refuse = false;
  COptionsSheetWrites writes(
      worker, [&]() -> std::unique_ptr<IServerOptionCalls> { return std::make_unique<Recorder>(main, seen, refuse); },
      [&](HRESULT hr) { failures.push_back(hr); });
  const auto okWithTwoChanges = [&] {
    // Declared before the sheet, so the sheet is destroyed first and the queue stays in place for
    // as long as the sheet exists.
    CSheetWriteScope scope(users, &writes);
    auto sheet = Sheet();
    ShowAll(*sheet);
    for (auto [tab, control] : {std::pair{NTab::BtnList, 1774u}, std::pair{NTab::Email, 1359u}})
      if (auto* box = qobject_cast<QAbstractButton*>(sheet->PageAt(tab)->Item(control))) box->toggle();
    sheet->OnOK();
  };
  okWithTwoChanges();
  EXPECT_EQ(users.WriteQueue(), nullptr) << "the sheet's queue goes with the sheet";
  // seen and main are changed on the worker's thread without a lock, so the test must wait for the
  // worker to finish before it reads them.
  ASSERT_TRUE(COptionsFetcher::Drain(20000));
  ASSERT_EQ(seen.size(), 2u) << "both changes, and only through the worker";
  for (const auto& [key, thread] : seen) EXPECT_NE(thread, std::this_thread::get_id()) << key.ToUtf8();
  EXPECT_EQ(main.writes, 2);
  EXPECT_EQ(main.Value(u"NEVO_HIDE_PRINT_BTN"), CString()) << "back to its default: removed";
  EXPECT_EQ(main.Value(u"NEVO_EMAIL_ZAV_PRINTING"), CString(u"1"));

  refuse = true;
  okWithTwoChanges();
  ASSERT_TRUE(COptionsFetcher::Drain(20000));
  // Failures are reported on this thread, which means events have to be processed here before they
  // arrive. The deadline of 20 seconds ends the loop if they do not.
  QDeadlineTimer deadline(20000);
  while (failures.size() < 2 && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  // One report for each refused write, not one for the sheet as a whole.
  EXPECT_EQ(failures, (std::vector<HRESULT>{E_ACCESSDENIED, E_ACCESSDENIED}));

  NevoMemoryCalls stationRunner;
  users.SetWriteQueue(&stationRunner);
  {
    // A queue is already set, so the scope must neither replace it on entry nor clear it on exit.
    CSheetWriteScope scope(users, &writes);
    EXPECT_EQ(users.WriteQueue(), &stationRunner);
  }
  EXPECT_EQ(users.WriteQueue(), &stationRunner);
  users.SetWriteQueue(nullptr);
  {
    CSheetWriteScope scope(users, &writes);
    // The queue changes while the scope is active. On leaving, the scope may take back only its
    // own queue; clearing whatever is set would cut off the station's.
    users.SetWriteQueue(&stationRunner); // a station signed in meanwhile
  }
  EXPECT_EQ(users.WriteQueue(), &stationRunner);
  // stationRunner is a local variable while users belongs to the fixture, so the pointer is
  // cleared before the local goes.
  users.SetWriteQueue(nullptr);
}

TEST_F(NevoOptionPagesTest, TheStationListLeavesOutTheOwnStationAndKeepsTheChoice) {
  station.values[CString(u"NevoMonitoringStation")] = u"WI";
  auto sheet = Sheet();
  auto* general = sheet->Get<COptNevoGeneral>(NTab::General);
  general->EnsureCreated();
  QComboBox* combo = general->Combo(COptNevoGeneral::IDC_STATION);
  // ZE is the own station and is left out, so of the two stations only WI remains beside the empty
  // entry.
  ASSERT_EQ(combo->count(), 2) << "the empty entry and Wirtschaft";
  EXPECT_EQ(combo->currentText(), QStringLiteral("Wirtschaft"));
  combo->setCurrentIndex(0);
  // 30 is the highest value accepted, and 31 is the first to fail. It has to be corrected before
  // OK, because a page that does not validate keeps the sheet open.
  general->Edit(COptNevoGeneral::IDC_HISTORY)->setText(QStringLiteral("31"));
  EXPECT_FALSE(general->Validate());
  general->Edit(COptNevoGeneral::IDC_HISTORY)->setText(QStringLiteral("30"));
  sheet->OnOK();
  EXPECT_TRUE(station.Value(u"NevoMonitoringStation").IsEmpty());
  EXPECT_EQ(store.Get_DWORD(117), 30u);
}

TEST_F(NevoOptionPagesTest, TheSimilarDocumentsButtonEditsItsScopeThatOkStoresAndCancelDrops) {
  {
    auto sheet = Sheet();
    auto* general = sheet->Get<COptNevoGeneral>(NTab::General);
    general->EnsureCreated();
    EXPECT_FALSE(general->Button(COptNevoGeneral::IDC_SIMILAR)->isEnabled()) << "nothing behind it";
  }
  std::vector<QStringList> offered;
  bool take = true;
  // The three strings are passed in with the current scope and changed in place; the return value
  // says whether the change counts. The arguments are recorded before they are overwritten, so
  // offered shows what the page handed in.
  context.editNevoSimilarSearch = [&](QString& sources, QString& to, QString& from, QWidget*) {
    offered.push_back({sources, to, from});
    if (!take) {
      sources = QStringLiteral("dropped"); // a cancelled dialog's scope is not the page's
      return false;
    }
    sources = QStringLiteral("dpa#APA");
    to = QStringLiteral("JETZT");
    from = QStringLiteral("3.2.2026,8:5");
    return true;
  };
  // With ok false the sheet is simply destroyed at the end of the call, without OK, so the edited
  // scope goes with it.
  const auto run = [&](bool ok) {
    auto sheet = Sheet();
    auto* general = sheet->Get<COptNevoGeneral>(NTab::General);
    general->EnsureCreated();
    EXPECT_TRUE(general->Button(COptNevoGeneral::IDC_SIMILAR)->isEnabled());
    general->Button(COptNevoGeneral::IDC_SIMILAR)->click();
    if (ok) sheet->OnOK();
  };
  run(false);
  ASSERT_EQ(offered.size(), 1u);
  EXPECT_EQ(offered[0], (QStringList{QStringLiteral("UVO"), QString(), QString()})) << "the defaults";
  EXPECT_EQ(store.Get_String(40), CString(u"UVO")) << "the sheet was cancelled";

  run(true);
  EXPECT_EQ(store.Get_String(40), CString(u"dpa#APA"));
  EXPECT_EQ(store.Get_String(41), CString(u"JETZT"));
  EXPECT_EQ(store.Get_String(42), CString(u"3.2.2026,8:5"));

  take = false;
  run(true);
  EXPECT_EQ(offered.back()[0], QStringLiteral("dpa#APA")) << "the stored scope goes in";
  EXPECT_EQ(store.Get_String(40), CString(u"dpa#APA")) << "a cancelled dialog changes nothing";
}

TEST_F(NevoOptionPagesTest, SaturationIsWrittenOnlyWhenTheUserChangesThePercent) {
  // The numbers fit a scale of 255 rounded to the nearest whole: 45 is 17.6 percent, shown as 18,
  // and 18 percent is 45.9, stored as 46. 200 shows as 78, which would come back as 199, so
  // writing the shown percent unasked would shift the stored value.
  EXPECT_EQ(COptNevoColors::ToPercent(45), 18);
  EXPECT_EQ(COptNevoColors::FromPercent(18), 46);
  EXPECT_EQ(COptNevoColors::FromPercent(COptNevoColors::ToPercent(200)), 199) << "a round trip moves the value";
  station.values[CString(u"NEVO_ONLINE_TRANSP")] = u"200";
  {
    auto sheet = Sheet();
    ShowAll(*sheet);
    EXPECT_EQ(sheet->Get<COptNevoColors>(NTab::Colors)->Edit(COptNevoColors::IDC_ONLINE)->text(), QStringLiteral("78"));
    sheet->OnOK();
  }
  EXPECT_EQ(station.Value(u"NEVO_ONLINE_TRANSP"), CString(u"200")) << "untouched stays as stored";
  auto sheet = Sheet();
  ShowAll(*sheet);
  QLineEdit* edit = sheet->Get<COptNevoColors>(NTab::Colors)->Edit(COptNevoColors::IDC_ONLINE);
  // Selecting everything makes the typed digits replace the 78. Real key strokes are used because
  // setText does not emit textEdited, the signal by which Qt tells a user's edit from a program's.
  edit->selectAll();
  QTest::keyClicks(edit, QStringLiteral("18"));
  sheet->OnOK();
  EXPECT_EQ(station.Value(u"NEVO_ONLINE_TRANSP"), CString(u"46"));
}

TEST_F(NevoOptionPagesTest, SourcesEditACopyThatOkCommitsAndCancelDrops) {
  station.values[CString(u"NEVO_GROUP1_SOURCES")] = u"DPA";
  typedSources = QStringLiteral("AFP|REU");
  {
    auto sheet = Sheet();
    ShowAll(*sheet);
    auto* page = sheet->Get<COptNevoColors>(NTab::Colors);
    page->Button(COptNevoColors::IDC_SOURCES1)->click();
    // The label shows the edited copy at once, with the stored '|' turned into a comma, although
    // nothing has been committed yet.
    EXPECT_TRUE(page->Label(COptNevoColors::IDC_GROUP1)->text().endsWith(QStringLiteral("AFP, REU")));
    sheet->reject();
  }
  EXPECT_EQ(colours.GetSourceGroup(1), CString(u"DPA"));
  EXPECT_EQ(station.writes, 0);
  auto sheet = Sheet();
  ShowAll(*sheet);
  sheet->Get<COptNevoColors>(NTab::Colors)->Button(COptNevoColors::IDC_SOURCES1)->click();
  sheet->OnOK();
  EXPECT_EQ(colours.GetSourceGroup(1), CString(u"AFP|REU"));
  EXPECT_EQ(station.Value(u"NEVO_GROUP1_SOURCES"), CString(u"AFP|REU"));
}

TEST_F(NevoOptionPagesTest, ResetAsksAboutSourceColoursOnlyWhenTheyDiffer) {
  // The groups' colours as the server holds them at their defaults.
  station.values[CString(u"NEVO_GROUP1_FORECOLOR")] = CString::Formatted(u"%d", 0x0000FF);
  // Colours are stored as decimal text with red in the lowest byte: 0x0000FF is "255" and pure
  // red, 0x008000 is "32768" and a green, 0x800000 is "8388608" and a dark blue.
  station.values[CString(u"NEVO_GROUP2_FORECOLOR")] = CString::Formatted(u"%d", 0x008000);
  station.values[CString(u"NEVO_GROUP3_FORECOLOR")] = CString::Formatted(u"%d", 0x800000);
  auto sheet = Sheet();
  ShowAll(*sheet);
  EXPECT_FALSE(sheet->AskResetSourceColours());
  EXPECT_TRUE(boxes.isEmpty()) << "default groups: no question";
  station.values[CString(u"NEVO_GROUP2_SOURCES")] = u"AFP";
  // The source was put straight into the server's map, past both stores. They have to drop what
  // they hold before a new sheet is made, or it would still show the groups without sources.
  stations.Clear();
  colours.MarkStale();
  sheet = Sheet();
  ShowAll(*sheet);
  boxAnswer = IDNO;
  sheet->Get<COptNevoGeneral>(NTab::General)->Button(COptNevoGeneral::IDC_RESET)->click();
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_EQ(sheet->Get<COptNevoColors>(NTab::Colors)->Sources(2), QStringLiteral("AFP")) << "No keeps the groups";
  // The answer is read when the box is raised, so the same button on the same sheet now takes the
  // Yes route and empties the group.
  boxAnswer = IDYES;
  sheet->Get<COptNevoGeneral>(NTab::General)->Button(COptNevoGeneral::IDC_RESET)->click();
  EXPECT_TRUE(sheet->Get<COptNevoColors>(NTab::Colors)->Sources(2).isEmpty());
}

TEST_F(NevoOptionPagesTest, WithoutNightModeOnlyTheCloseConfirmationStaysEnabled) {
  store.Put_DWORD(111, 0);
  store.Put_DWORD(103, 0);
  store.Put_DWORD(104, 0);
  store.Put_DWORD(105, 0);
  // The first round is the control: the same ids are enabled with night mode, so the second round
  // shows that its absence is what disables them.
  for (bool available : {true, false}) {
    night = available;
    auto sheet = Sheet();
    auto* mode = sheet->Get<COptNevoMode>(NTab::Mode);
    mode->EnsureCreated();
    for (UINT id : {1440u, 1711u, 1737u, 1738u, 1712u, 1739u, 1740u})
      EXPECT_EQ(mode->Item(id)->isEnabled(), available) << id;
    EXPECT_TRUE(mode->Item(COptNevoMode::IDC_CONFIRM_CLOSE)->isEnabled());
    if (available) {
      mode->Check(COptNevoMode::IDC_FORCE)->setChecked(true);
      EXPECT_FALSE(mode->Item(COptNevoMode::IDC_START_CHECK)->isEnabled()) << "the general reminder rules";
      EXPECT_FALSE(mode->Item(COptNevoMode::IDC_START_SWITCH)->isEnabled());
      // Unchecked again before OK, so that the sheet ends with the mode it started with.
      mode->Check(COptNevoMode::IDC_FORCE)->setChecked(false);
    }
    sheet->OnOK();
    EXPECT_EQ(store.Get_DWORD(105), 0u) << "kept as stored";
  }
}

TEST_F(NevoOptionPagesTest, PreviewSecondsAreClampedAndKeptWhileThePreviewIsOff) {
  store.Put_DWORD(95, 50);
  auto sheet = Sheet();
  auto* list = sheet->Get<COptNevoTrefferliste>(NTab::Trefferliste);
  list->EnsureCreated();
  QLineEdit* seconds = list->Edit(COptNevoTrefferliste::IDC_SECONDS);
  // Each input builds on the one before: 0 rises to 1, 20000 falls to 10000, and an empty text
  // falls back to the last valid number, which is that 10000.
  for (auto [typed, shown] : {std::pair{"0", "1"}, std::pair{"20000", "10000"}, std::pair{"", "10000"}}) {
    seconds->setText(QString::fromLatin1(typed));
    // setText does not emit editingFinished, and the limits are applied on that signal, so the
    // test emits it itself.
    emit seconds->editingFinished();
    EXPECT_EQ(seconds->text(), QString::fromLatin1(shown)) << typed;
  }
  list->Btn(COptNevoTrefferliste::IDC_NEVER)->click();
  EXPECT_FALSE(seconds->isEnabled());
  EXPECT_TRUE(seconds->text().isEmpty());
  list->Combo(COptNevoTrefferliste::IDC_VIEW)->setCurrentIndex(4);
  sheet->OnOK();
  EXPECT_EQ(store.Get_DWORD(112), 0u);
  // The field went through 1 and 10000 above, yet with the preview off none of that is stored.
  EXPECT_EQ(store.Get_DWORD(95), 50u) << "never: the seconds stay as stored";
  // The stored number is one more than the list index: entry 4 gives 5.
  EXPECT_EQ(store.Get_LineHeight(8), 5u);
}

TEST_F(NevoOptionPagesTest, AlarmNumbersAreCheckedAndTheButtonFontSizeMapsItsRadios) {
  store.Put_DWORD(120, 13);
  auto sheet = Sheet();
  ShowAll(*sheet);
  auto* alarm = sheet->Get<COptNevoAlarm>(NTab::Alarm);
  // 101 is refused and 7 further down is accepted. The sheet checks the pages before it closes,
  // moves to the page that failed and shows one message, so a second OK is possible after the
  // correction.
  alarm->Edit(COptNevoAlarm::IDC_PRI6)->setText(QStringLiteral("101"));
  sheet->OnOK();
  EXPECT_EQ(sheet->GetActiveIndex(), static_cast<int>(NTab::Alarm)) << "the sheet stays on the broken page";
  ASSERT_EQ(boxes.size(), 1);
  alarm->Edit(COptNevoAlarm::IDC_PRI6)->setText(QStringLiteral("7"));
  auto* fonts = sheet->Get<COptNevoFonts>(NTab::Fonts);
  // The radios stand for point sizes: radio 1 is checked for the stored 13, and choosing radio 2
  // stores 14.
  EXPECT_TRUE(fonts->SizeRadio(1)->isChecked()) << "13 points shows as Normal";
  fonts->SizeRadio(2)->setChecked(true);
  fonts->SelectElement(false, 3);
  EXPECT_FALSE(fonts->Button(COptFonts::IDC_ITALIC)->isEnabled()) << "the fixed-width screen font";
  sheet->OnOK();
  EXPECT_EQ(station.Value(u"NEVO_ALARM_SIGNALS_PRI6"), CString(u"7"));
  EXPECT_EQ(store.Get_DWORD(120), 14u);
}

} // namespace

namespace {
class HelpRecordingServices : public CDefaultAppServices {
 public:
  void ShowHelpContext(int context) override { contexts.push_back(context); }
  std::vector<int> contexts;
};
} // namespace

TEST_F(NevoOptionPagesTest, F1OpensTheActivePagesHelp) {
  HelpRecordingServices services;
  // The services object is global to the program and this one is a local variable, so it is taken
  // out again before the test ends.
  SetAppServices(&services);
  auto sheet = Sheet();
  sheet->show();
  // F1 has to reach a window that has the focus, so the test waits for the sheet to become active
  // before it sends the first key.
  sheet->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(sheet.get()));
  for (NTab tab : {NTab::General, NTab::Colors, NTab::Fonts, NTab::BtnList}) {
    sheet->SetActivePage(static_cast<int>(tab));
    QTest::keyClick(sheet.get(), Qt::Key_F1);
  }
  SetAppServices(nullptr);
  // Each page's own number is added to 0x20000. General and BtnList share 4110, so the first and
  // last entries are equal although the pages differ.
  EXPECT_EQ(services.contexts, (std::vector<int>{0x20000 + 4110, 0x20000 + 4114, 0x20000 + 4115, 0x20000 + 4110}));
  EXPECT_TRUE(boxes.isEmpty()) << "the help id is named only when [DEBUG] HELP asks";
}

TEST_F(NevoOptionPagesTest, TheEmailPageEmbedsTheMailAccountAndSavesItWithTheSheet) {
  store.Put_String(36, u"alt@example.org");
  auto sheet = Sheet();
  sheet->SetActivePage(static_cast<int>(NTab::Email));
  ShowAll(*sheet);
  auto* email = sheet->Get<COptNevoEmail>(NTab::Email);
  ASSERT_TRUE(email->MailSettings());
  // The sheet is not shown in this test, so isVisible would be false for every widget. isVisibleTo
  // asks whether the box would show if the account panel did, and so finds out whether it was
  // hidden on purpose.
  for (QDialogButtonBox* box : email->MailSettings()->findChildren<QDialogButtonBox*>())
    EXPECT_FALSE(box->isVisibleTo(email->MailSettings())) << "the sheet's OK and Cancel serve";
  email->resize(500, 600);
  QApplication::sendPostedEvents();
  // A page that was never shown has not been laid out. Posted events are sent and the layout
  // activated by hand; without that the positions compared below would mean nothing.
  email->layout()->activate();
  EXPECT_LT(email->MailSettings()->geometry().bottom(), email->Item(COptNevoEmail::IDC_RTF)->geometry().top())
      << "the account stands above the check boxes";
  EXPECT_EQ(email->MailSettings()->UserEdit()->text(), QStringLiteral("alt@example.org"));
  email->MailSettings()->UserEdit()->setText(QStringLiteral("neu@example.org"));
  // The account has no OK of its own here, so the sheet's OK must save it together with the pages.
  sheet->OnOK();
  EXPECT_EQ(store.Get_String(36), CString(u"neu@example.org"));
}

TEST_F(NevoOptionPagesTest, EveryPageShowsAllItsControlsAtTheSizeTheSheetOpensWith) {
  auto sheet = Sheet();
  sheet->show();
  // The sheet opens at its own choice of size, which a 1280x800 screen holds.
  EXPECT_LE(sheet->frameGeometry().height(), 800);
  EXPECT_LE(sheet->frameGeometry().width(), 1280);
  for (int i = 0; i < sheet->PageCount(); ++i) {
    sheet->SetActivePage(i);
    // Lets the newly active page finish its layout before its controls are measured.
    QCoreApplication::processEvents();
    COptionPageBase* page = sheet->PageAt(static_cast<NTab>(i));
    // The names of the squeezed controls are joined into one text, so a failure lists them all at
    // once with the title of the page; an empty text means that each control has the room it
    // needs.
    EXPECT_EQ(optiontest::SqueezedControls(page).join(QStringLiteral("; ")).toStdString(), "") << page->Title().toStdString();
  }
}
