// The main options dialog's general, start, alert, folder, hit-list,
// display-mode and article pages against a settings store of their own,
// offscreen: what each control shows for a stored value and what it writes,
// the sheet's reset with Cancel and with OK, pages never shown, stored values
// that no list entry holds, the sounds, the article views, the display modes,
// the language change and the server-side settings while connected.
#include "../app/AppTestSupport.h"
#include "SqueezedControls.h"
#include "StubPanes.h"

#include "Controls/buttons/Checkbox.h"
#include "FrameSupport/ZavPropertySheet.h"
#include "Options/OptAblage.h"
#include "Options/OptAlarm.h"
#include "Options/OptColors.h"
#include "Options/OptDesign.h"
#include "Options/OptFonts.h"
#include "Options/OptFtp.h"
#include "Options/OptGeneral.h"
#include "Options/OptMessage.h"
#include "Options/OptNevo.h"
#include "Options/OptStart.h"
#include "Options/OptTrefferliste.h"
#include "Options/OptTrefferlisteDisplay.h"
#include "FrameSupport/DisplayFonts.h"
#include "app/settings/ParameterStore.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"
#include "utility/Registry.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QTreeWidget>
#include <QFontComboBox>
#include <QListWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

#include <algorithm>

namespace {

// Registry key the store of a test is opened on; one test also reads a value straight from it,
// past the store.
const char16_t* const kRoot = u"HKEY_CURRENT_USER\\SOFTWARE\\UVO\\ZAV60";

// Gives each test a store, a context and a message box handler. The context's callbacks capture
// this and read the members when called, so a test can change connected, nevo, inbox or allowed
// after SetUp, but must do so before it makes the page that is to show the change.
class OptionPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store.SetSecretStore(&secrets);
    store.Open(kRoot);
    context.store = &store;
    // The type is used as an index without a check, so types must lie in 0 to 6, the size of
    // allowed.
    context.rechercheTypeAllowed = [this](int type) { return allowed[type]; };
    context.rechercheTypeTitle = [](int type) { return QStringLiteral("Bereich %1").arg(type); };
    context.receiveNevoAblagen = [this] { return inbox; };
    context.nevoErlaubt = [this] { return nevo; };
    context.connected = [this] { return connected; };
    context.internalMode = [] { return false; };
    context.playSound = [this](int value) { played.push_back(value); };
    // Language 7 is both the current and the default one here; a test that needs them to differ
    // replaces the callback.
    context.currentLanguage = [] { return 7; };
    context.defaultLanguage = [] { return 7; };
    context.requestReLogin = [this] { ++reLogins; };
    context.specialChars = [this] { return serverSpecialChars; };
    context.putSpecialChars = [this](bool on) { sentSpecialChars.push_back(on); };
    context.groups = [] { return std::vector<QString>{QStringLiteral("Redaktion"), QStringLiteral("Wirtschaft")}; };
    context.activeGroup = [] { return QStringLiteral("Redaktion"); };
    context.setGroup = [this](const QString& group) { groupsSet << group; };
    context.updateSearchCenters = [this] { ++searchCenterUpdates; };
    context.emptyCache = [this] { ++cacheClears; };
    context.pdfQualities = [] {
      return std::vector<std::pair<QString, QString>>{{QStringLiteral("150"), QStringLiteral("Mittel")},
                                                      {QStringLiteral("300"), QStringLiteral("Hoch")}};
    };
    // Message boxes are caught: the text goes into boxes and the answer is boxAnswer, so no dialog
    // waits for a user. The handler captures this, so TearDown must put the previous one back
    // before the fixture is gone.
    previousBox = zui::setMessageBoxHandler([this](const zui::MessageBoxRequest& request) {
      boxes << request.text;
      return boxAnswer;
    });
  }
  void TearDown() override { zui::setMessageBoxHandler(previousBox); }

  // A page set up as its first showing does, without a window on screen.
  template <class Page>
  std::unique_ptr<Page> Shown() {
    // The page fills its controls in EnsureCreated, so stored values and context callbacks must be
    // set before this call.
    auto page = std::make_unique<Page>(context);
    page->EnsureCreated();
    return page;
  }
  // Reads the value in force. The store's form with a second argument of true answers the option's
  // default instead, which the reset test compares with.
  DWORD Dword(int id) { return store.Get_DWORD(id); }

  // Declared before the store, so it is built earlier and destroyed later than the store that
  // works on it.
  apptest::AppHome home;
  apptest::MemorySecretStore secrets;
  CParameterStore store;
  COptionsContext context;
  bool allowed[7] = {true, true, true, true, true, true, true};
  bool inbox = true, nevo = true, connected = false, serverSpecialChars = true;
  std::vector<int> played;
  std::vector<bool> sentSpecialChars;
  QStringList groupsSet, boxes;
  int reLogins = 0, searchCenterUpdates = 0, cacheClears = 0, boxAnswer = IDYES;
  zui::MessageBoxHandler previousBox;
};

// Check boxes: control, option, a stored value, whether the box shows ticked.
struct CheckRow {
  // Control numbers belong to one page: 1202 is option 91 on one page and option 2 on another. A
  // row whose stored and ticked disagree describes an inverted box, such as option 15, where a
  // stored 1 shows no tick.
  UINT control;
  int option;
  DWORD stored;
  bool ticked;
};

// Stores all rows first, then makes the page, checks and flips each box and saves once. Flipping
// must turn a stored non-zero into 0 and a 0 into 1, which holds for plain and inverted boxes
// alike: option 15 stored as 1 shows unticked, and ticking it writes 0.
template <class Page>
void ExpectCheckTable(OptionPagesTest& t, CParameterStore& store, std::initializer_list<CheckRow> rows,
                      std::unique_ptr<Page> (OptionPagesTest::*make)()) {
  for (const CheckRow& row : rows) store.Put_DWORD(row.option, row.stored);
  auto page = (t.*make)();
  for (const CheckRow& row : rows) {
    QCheckBox* box = page->Check(row.control);
    // An ASSERT leaves this helper and not the calling test, so the tables that follow in the
    // caller still run.
    ASSERT_NE(box, nullptr) << row.control;
    EXPECT_EQ(box->isChecked(), row.ticked) << "control " << row.control << " option " << row.option;
    box->setChecked(!row.ticked);
  }
  ASSERT_TRUE(page->Save());
  for (const CheckRow& row : rows)
    EXPECT_EQ(store.Get_DWORD(row.option), row.stored ? 0u : 1u) << "control " << row.control << " writes the other value";
}

// Each call builds a page of its own, and the rows mix plain and inverted boxes. Option 31 is
// inverted with a stored 0, so the box starts ticked and unticking it writes 1.
TEST_F(OptionPagesTest, CheckBoxesShowAndWriteTheirOptionsInvertedWhereTheyMeanTheOpposite) {
  ExpectCheckTable<COptGeneral>(*this, store,
                                {{1193, 15, 1, false}, {1195, 43, 0, false}, {1198, 17, 1, true}, {1196, 54, 1, true},
                                 {1197, 55, 1, true}, {1356, 52, 1, true}, {1440, 125, 0, false}, {1357, 128, 0, false},
                                 {1817, 130, 0, false}, {1483, 68, 0, false}},
                                &OptionPagesTest::Shown<COptGeneral>);
  ExpectCheckTable<COptAlarm>(*this, store, {{1428, 31, 0, true}}, &OptionPagesTest::Shown<COptAlarm>);
  ExpectCheckTable<COptAblage>(*this, store, {{1201, 90, 0, false}, {1202, 91, 0, false}, {1604, 79, 1, true}},
                               &OptionPagesTest::Shown<COptAblage>);
  ExpectCheckTable<COptTrefferliste>(*this, store, {{1202, 2, 0, false}, {1203, 4, 0, false}, {1204, 1, 0, false}},
                                     &OptionPagesTest::Shown<COptTrefferliste>);
  ExpectCheckTable<COptMessage>(*this, store,
                                {{1237, 21, 0, false}, {1258, 13, 0, false}, {1259, 82, 1, true}, {1261, 86, 0, false},
                                 {1260, 83, 0, false}, {1262, 109, 0, false}, {1356, 110, 0, false},
                                 {1837, 129, 1, true}, {1838, 137, 0, false}, {1440, 84, 1, false}, {1194, 127, 1, true}},
                                &OptionPagesTest::Shown<COptMessage>);
}

// "Display searches with no hits" is the program's own check box, offered in the internal mode.
TEST_F(OptionPagesTest, TheEmptySearchesBoxIsTheProgramsOwnCheckBox) {
  // The fixture answers false here, so the callback is replaced before the page is made.
  context.internalMode = [] { return true; };
  store.Put_DWORD(139, 1);
  auto page = Shown<COptGeneral>();
  CCheckbox* box = page->OwnCheck(COptGeneral::IDC_EMPTY_SEARCHES);
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(box->isHidden());
  EXPECT_EQ(box->GetCheck(), 1);
  // A click goes through the box's own handling, unlike a value set from code; the stored 1 must
  // come back as 0.
  box->click();
  ASSERT_TRUE(page->Save());
  EXPECT_EQ(Dword(139), 0u);
}

TEST_F(OptionPagesTest, CombosMapTheirOptions) {
  store.Put_DWORD(24, 5);   // any non-zero: the speech bubble
  store.Put_DWORD(42, 2);
  store.Put_DWORD(140, 4);
  store.Put_DWORD(69, 25);
  store.Put_DWORD(3, 0);    // ascending
  store.Put_DWORD(0, 0);    // the oldest
  store.Put_DWORD(28, 3);
  store.Put_DWORD(27, 90);
  auto general = Shown<COptGeneral>();
  EXPECT_EQ(general->Combo(COptGeneral::IDC_RELATED)->currentIndex(), 1);
  EXPECT_EQ(general->Combo(COptGeneral::IDC_PURGE)->currentIndex(), 2);
  EXPECT_EQ(general->Combo(COptGeneral::IDC_TASKBAR)->currentIndex(), 4);
  EXPECT_EQ(general->Edit(COptGeneral::IDC_SOURCES)->text(), QStringLiteral("25"));
  // Entry 0 must write 0, although the value stored before was 5 and not the 1 of the other
  // entry's index.
  general->Combo(COptGeneral::IDC_RELATED)->setCurrentIndex(0);
  general->Edit(COptGeneral::IDC_SOURCES)->setText(QStringLiteral("40"));
  ASSERT_TRUE(general->Save());
  EXPECT_EQ(Dword(24), 0u);
  EXPECT_EQ(Dword(69), 40u);

  auto list = Shown<COptTrefferliste>();
  EXPECT_TRUE(qobject_cast<QAbstractButton*>(list->Item(COptTrefferliste::IDC_ASCENDING))->isChecked());
  EXPECT_TRUE(qobject_cast<QAbstractButton*>(list->Item(COptTrefferliste::IDC_FOCUS_OLDEST))->isChecked());
  // Option 5 is not stored in this test, so the list shows its default: index 1 stands for the
  // value 3.
  EXPECT_EQ(list->Combo(COptTrefferliste::IDC_PREVIEW)->currentIndex(), 1) << "index = option - 2";
  qobject_cast<QAbstractButton*>(list->Item(COptTrefferliste::IDC_DESCENDING))->click();
  // Index 0 plus 2 gives the 2 expected in option 5 below.
  list->Combo(COptTrefferliste::IDC_PREVIEW)->setCurrentIndex(0);
  ASSERT_TRUE(list->Save());
  EXPECT_EQ(Dword(3), 1u);
  // The focus choice was not touched, so saving must write back the 0 it was loaded with.
  EXPECT_EQ(Dword(0), 0u);
  EXPECT_EQ(Dword(5), 2u);

  auto message = Shown<COptMessage>();
  EXPECT_EQ(message->Combo(COptMessage::IDC_BUSY)->currentIndex(), 3);
  EXPECT_EQ(message->Edit(COptMessage::IDC_DURATION)->text(), QStringLiteral("90"));
  EXPECT_TRUE(message->Combo(COptMessage::IDC_ABSTRACT)->isHidden()) << "kept, not offered";
  EXPECT_EQ(message->Combo(COptMessage::IDC_ABSTRACT)->count(), 21);
}

TEST_F(OptionPagesTest, OutOfRangeNumbersKeepTheSheetOnThePageWithAMessage) {
  auto message = Shown<COptMessage>();
  // The four texts are one below the range, one above it, one that is no number and an empty one.
  // The range is 1 to 1439, and the message has to name its upper end.
  for (const char* text : {"0", "1440", "zehn", ""}) {
    message->Edit(COptMessage::IDC_DURATION)->setText(QString::fromLatin1(text));
    // Emptied on each pass, so the size check proves exactly one message for this text.
    boxes.clear();
    EXPECT_FALSE(message->Validate()) << text;
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("1439"))) << boxes[0].toStdString();
  }
  // The upper end itself is accepted.
  message->Edit(COptMessage::IDC_DURATION)->setText(QStringLiteral("1439"));
  EXPECT_TRUE(message->Validate());
  auto general = Shown<COptGeneral>();
  // A value of 101 is refused while the warning is ticked. Taking the tick away disables the field
  // and drops it from the validation, so the same text no longer holds the user on the page.
  general->Edit(COptGeneral::IDC_SOURCES)->setText(QStringLiteral("101"));
  EXPECT_FALSE(general->Validate());
  general->Check(COptGeneral::IDC_WARNING)->setChecked(false);
  EXPECT_TRUE(general->Validate()) << "the number counts only with the warning on";
  EXPECT_FALSE(general->Edit(COptGeneral::IDC_SOURCES)->isEnabled());
}

TEST_F(OptionPagesTest, StoredValuesThatNoEntryHoldsShowNoSelectionAndSurviveOk) {
  // Both settings shorten the lists before the pages are made: the taskbar list falls to two
  // entries, and area 3 is missing from the start page's list.
  nevo = false;
  allowed[3] = false;
  store.Put_DWORD(5, 4);      // preview "4": the list has two entries
  store.Put_DWORD(140, 3);    // monitoring's taskbar choice, for a user without monitoring
  store.Put_DWORD(7, 3);      // an area the user may no longer use
  // The value comes first and the area second. Area 0 becomes a table of 12 lines, above the ten
  // that the list offers, so no entry matches.
  store.Put_MessageListType(1, 0);
  store.Put_LineHeight(12, 0);
  store.Put_AlarmSound(0);
  auto list = Shown<COptTrefferliste>();
  auto general = Shown<COptGeneral>();
  auto start = Shown<COptStart>();
  auto alarm = Shown<COptAlarm>();
  EXPECT_EQ(list->Combo(COptTrefferliste::IDC_PREVIEW)->currentIndex(), -1);
  EXPECT_EQ(list->Combo(COptTrefferliste::kAreaCombos[0])->currentIndex(), -1);
  EXPECT_EQ(general->Combo(COptGeneral::IDC_TASKBAR)->count(), 2) << "only \"Yes\" and \"No\"";
  EXPECT_EQ(general->Combo(COptGeneral::IDC_TASKBAR)->currentIndex(), -1);
  EXPECT_EQ(start->Combo(COptStart::IDC_AREA)->currentIndex(), -1);
  EXPECT_EQ(alarm->Combo(COptAlarm::IDC_SOUND)->currentIndex(), -1);
  // All four pages must accept and save with nothing selected. An index of -1 has to mean that the
  // stored value is left alone; if it were mapped like a real entry, pressing OK would overwrite
  // settings the user could not even see.
  for (IOptionPage* page : std::initializer_list<IOptionPage*>{list.get(), general.get(), start.get(), alarm.get()}) {
    EXPECT_TRUE(page->Validate());
    EXPECT_TRUE(page->Save());
  }
  EXPECT_EQ(Dword(5), 4u);
  EXPECT_EQ(Dword(140), 3u);
  EXPECT_EQ(Dword(7), 3u);
  EXPECT_EQ(store.Get_LineHeight(0), 12u);
  EXPECT_EQ(store.Get_AlarmSound(), 0);
}

TEST_F(OptionPagesTest, ResetThenCancelStoresNothingAndResetThenOkStoresTheDefaults) {
  stubs::ScopedServices services;
  services.app.nevoErlaubt = false;
  // The factory set here is used by every sheet made later, so the previous one is kept. Pages
  // without a case answer nullptr and are not part of this test.
  const OptionPageFactory previous = SetOptionPageFactory([this](OptionPage page) -> std::unique_ptr<IOptionPage> {
    switch (page) {
      case OptionPage::General: return std::make_unique<COptGeneral>(context);
      case OptionPage::Start: return std::make_unique<COptStart>(context);
      case OptionPage::Alarm: return std::make_unique<COptAlarm>(context);
      case OptionPage::Ablage: return std::make_unique<COptAblage>(context);
      case OptionPage::Trefferliste: return std::make_unique<COptTrefferliste>(context);
      case OptionPage::TrefferlisteDisplay: return std::make_unique<COptTrefferlisteDisplay>(context);
      case OptionPage::Message: return std::make_unique<COptMessage>(context);
      default: return nullptr;
    }
  });
  // Runs on every way out of the test, also when an ASSERT returns early, so no later sheet calls
  // a factory that captures this fixture.
  const auto restore = qScopeGuard([&] { SetOptionPageFactory(previous); });
  const int options[] = {15, 43, 17, 54, 55, 52, 125, 128, 130, 24, 42, 68, 69, 140, 31, 90, 91, 79,
                         3,  0,  2,  4,  1,  5,  21, 13,  82,  86,  83, 109, 110, 129, 137, 27, 28, 84, 127, 7, 38};
  // Moves each option off its default: a default of 0 becomes 2, any other becomes 0. Without
  // that, the check after OK could pass although the reset had stored nothing.
  for (int id : options) store.Put_DWORD(id, store.Get_DWORD(id, true) ? 0 : 2);
  // These three get values that their pages can hold: 2 is the first preview entry, 1 is an area,
  // and 30 lies within 1 to 1439.
  store.Put_DWORD(5, 2);
  store.Put_DWORD(7, 1);
  store.Put_DWORD(27, 30);
  store.Put_AlarmModus(1);
  store.Put_TrefferListenView(2, 0);
  store.Put_MessageListType(1, 0);
  store.Put_LineHeight(4, 0);
  store.Put_DWORD(56, 0);
  // Taken after all the writes above, so a difference later can come from the sheet alone.
  const std::string before = home.UserHive();
  {
    // The sheet lives in a block of its own, so that its destructor has also run before the hive
    // is compared.
    CZavPropertySheet sheet(396);
    ASSERT_TRUE(sheet.AddPages());
    // One page has its controls on screen when the reset comes, while the test shows none of the
    // others, so both kinds are reset and then cancelled.
    sheet.Page(OptionPage::General).Widget()->show();
    sheet.ResetAllPages();
    sheet.reject();
  }
  EXPECT_EQ(home.UserHive(), before) << "reset, then Cancel";
  {
    CZavPropertySheet sheet(396);
    sheet.AddPages();
    // The test shows no page of this second sheet, yet OK must store the defaults: a reset page
    // counts as changed even without having been shown. The display page is the exception, as the
    // checks below tell.
    sheet.ResetAllPages();
    sheet.OnOK();
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
  }
  // Compares the value in force with the default for each option moved away above.
  for (int id : options) EXPECT_EQ(store.Get_DWORD(id), store.Get_DWORD(id, true)) << "option " << id;
  EXPECT_EQ(store.Get_AlarmModus(), 4u);
  EXPECT_EQ(store.Get_MessageListType(0), store.Get_MessageListType(0, true));
  EXPECT_EQ(store.Get_TrefferListenView(0), 2u) << "the display page was never shown: its modes stay";
  EXPECT_EQ(Dword(56), 0u) << "and so does its check";
  EXPECT_EQ(home.UserHive().find("Prefs\\\\AutomaticZavClose"), std::string::npos) << "values equal to defaults go";
}

TEST_F(OptionPagesTest, APageNeverShownWritesNothing) {
  // The 7 fits neither a check box nor several of the lists, so a page that wrote its controls'
  // state back would change the hive.
  for (int id : {15, 43, 31, 90, 3, 5, 56, 21, 27}) store.Put_DWORD(id, 7);
  const std::string before = home.UserHive();
  // The pages are only constructed, without EnsureCreated and without a reset. Save then answers
  // false, which tells the caller that nothing was stored.
  COptGeneral general(context);
  COptAlarm alarm(context);
  COptAblage ablage(context);
  COptTrefferliste list(context);
  COptTrefferlisteDisplay display(context);
  COptMessage message(context);
  COptStart start(context);
  for (IOptionPage* page : std::initializer_list<IOptionPage*>{&general, &alarm, &ablage, &list, &display, &message, &start})
    EXPECT_FALSE(page->Save());
  EXPECT_EQ(home.UserHive(), before);
}

TEST_F(OptionPagesTest, TheSoundListPlaysAndStoresTheToneValues) {
  // SoundIndex maps a stored value to its list entry. An unknown non-zero value such as 7 falls
  // back to entry 1, the same as -1, while 0 gives -1, no selection.
  const struct {
    int stored, index;
  } reads[] = {{-2, 0}, {-1, 1}, {64, 2}, {48, 3}, {16, 4}, {32, 5}, {7, 1}, {0, -1}};
  for (const auto& r : reads) EXPECT_EQ(COptAlarm::SoundIndex(r.stored), r.index) << r.stored;
  auto alarm = Shown<COptAlarm>();
  EXPECT_FALSE(alarm->Item(COptAlarm::IDC_INBOX_GROUP)->isHidden());
  for (int index = 0; index < 6; ++index) {
    alarm->Combo(COptAlarm::IDC_SOUND)->setCurrentIndex(index);
    // The inbox list runs the other way, so the two lists differ on every pass (0 with 5, 2 with
    // 3) and a mix-up between the two stored sounds shows.
    alarm->Combo(COptAlarm::IDC_INBOX_SOUND)->setCurrentIndex(5 - index);
    // The button plays the selection of the first list at once, before anything is saved. Six
    // clicks leave five entries in played, since the first entry is silent.
    alarm->Button(COptAlarm::IDC_PLAY)->click();
    ASSERT_TRUE(alarm->Save());
    EXPECT_EQ(store.Get_AlarmSound(), COptAlarm::kSounds[index]);
    EXPECT_EQ(store.Get_AlarmSoundEingang(), COptAlarm::kSounds[5 - index]);
  }
  EXPECT_EQ(played, (std::vector<int>{-1, 64, 48, 16, 32})) << "\"No Sound\" plays nothing";
  // Changed before the next page is made, as a page decides when it is created whether the inbox
  // group shows.
  inbox = false;
  store.Put_AlarmModusEingang(2);
  auto noInbox = Shown<COptAlarm>();
  EXPECT_TRUE(noInbox->Item(COptAlarm::IDC_INBOX_GROUP)->isHidden());
  ASSERT_TRUE(noInbox->Save());
  EXPECT_EQ(store.Get_AlarmModusEingang(), 2u) << "a hidden inbox group writes nothing";
}

TEST_F(OptionPagesTest, ArticleViewsAreAListOrATableOfOneToTenLines) {
  // Type 1 is the table, and its number of lines is the index, so 10 lines is entry 10 while 0 and
  // 11 match nothing. Any other type tried here, also the unknown 3, is the list at entry 0,
  // whatever its lines.
  const struct {
    DWORD type, lines;
    int index;
  } reads[] = {{2, 5, 0}, {1, 1, 1}, {1, 10, 10}, {1, 0, -1}, {1, 11, -1}, {3, 4, 0}};
  for (const auto& r : reads) EXPECT_EQ(COptTrefferliste::ViewIndex(r.type, r.lines), r.index) << r.type << "/" << r.lines;
  allowed[2] = false;
  inbox = false;
  auto page = Shown<COptTrefferliste>();
  QComboBox* agencies = page->Combo(COptTrefferliste::kAreaCombos[0]);
  // One list entry and the ten table heights.
  EXPECT_EQ(agencies->count(), 11);
  EXPECT_EQ(agencies->itemText(0), zui::loadString(27220));
  EXPECT_TRUE(page->Combo(COptTrefferliste::kAreaCombos[2])->isHidden()) << "an area the user may not use";
  EXPECT_TRUE(page->Combo(COptTrefferliste::kAreaCombos[6])->isHidden()) << "no inbox without monitoring storages";
  agencies->setCurrentIndex(0);
  // Entry 7 must be split into two stored values, type 1 and line height 7; entry 0 of the other
  // combo is stored as type 2.
  page->Combo(COptTrefferliste::kAreaCombos[1])->setCurrentIndex(7);
  ASSERT_TRUE(page->Save());
  EXPECT_EQ(store.Get_MessageListType(0), 2u);
  EXPECT_EQ(store.Get_MessageListType(1), 1u);
  EXPECT_EQ(store.Get_LineHeight(1), 7u);
}

TEST_F(OptionPagesTest, DisplayModesAreWrittenOnlyWhileTheLastUsedIsNotKept) {
  // The stored mode is not the index of the entry: 4 shows as entry 2 here, and entry 1 is stored
  // as 2 further down.
  store.Put_TrefferListenView(4, 0);
  store.Put_TrefferListenView(9, 1); // unknown: the title view
  store.Put_DWORD(56, 1);
  QStringList logged;
  bool extraLogging = false;
  // The callback refers to the local flag, so the log can be switched on later without a new page.
  context.extraLogging = [&extraLogging] { return extraLogging; };
  context.log = [&logged](const QString& line) { logged << line; };
  auto page = Shown<COptTrefferlisteDisplay>();
  QComboBox* agencies = page->Combo(COptTrefferlisteDisplay::kCombos[0]);
  EXPECT_EQ(agencies->currentIndex(), 2);
  EXPECT_EQ(page->Combo(COptTrefferlisteDisplay::kCombos[1])->currentIndex(), 0);
  EXPECT_FALSE(agencies->isEnabled()) << "ticked: the modes are those used last";
  // A disabled combo can still be changed from code. The save must therefore look at the tick, not
  // at whether the selection differs.
  agencies->setCurrentIndex(1);
  ASSERT_TRUE(page->Save());
  EXPECT_EQ(store.Get_TrefferListenView(0), 4u) << "while ticked only option 56 is stored";
  // The click unticks the box, which has to enable the combos at once, before any save.
  page->Check(COptTrefferlisteDisplay::IDC_STORE_LAST)->click();
  EXPECT_TRUE(agencies->isEnabled());
  agencies->setCurrentIndex(1);
  ASSERT_TRUE(page->Save());
  EXPECT_TRUE(logged.isEmpty()) << "logged only with the extra logging";
  extraLogging = true;
  // The second save writes the same values again, this time with the log on.
  ASSERT_TRUE(page->Save());
  ASSERT_FALSE(logged.isEmpty());
  // The expected line is put together from the area's name and the entry's text, so it follows the
  // language of the list.
  EXPECT_EQ(logged.front(), QStringLiteral("<DisplayMode> %1, COptTrefferlisteDisplay::SaveValues() : "
                                           "Put_TrefferListenView( %2, RechercheAlarm )")
                                .arg(COptTrefferlisteDisplay::kAreas[0])
                                .arg(agencies->currentText()));
  EXPECT_EQ(store.Get_TrefferListenView(0), 2u) << "by text: the film view";
  // The unknown 9 was shown as the title view, so saving replaces it with that view's own value,
  // 1.
  EXPECT_EQ(store.Get_TrefferListenView(1), 1u);
  EXPECT_EQ(Dword(56), 0u);
  // A text that no entry has gives the title view, the same fallback as for an unknown stored
  // value.
  EXPECT_EQ(page->ModeOfText(QStringLiteral("nichts davon")), 1u);
}

TEST_F(OptionPagesTest, ANewLanguageAsksForANewLoginAndTheDefaultOneIsStoredAsNothing) {
  // Each row picks an entry and answers the question. The answer decides on the new login alone;
  // declining still stores the language.
  const struct {
    int pick; // entry of the list
    int answer;
    DWORD stored;
    int reLogins;
    int questions;
  } cases[] = {
      {1, IDYES, 9, 1, 1},  // English
      {3, IDNO, 12, 0, 1},  // French, declined: still stored
      {0, IDYES, 0, 0, 0},  // German, the current and default one: nothing asked
  };
  for (const auto& c : cases) {
    // The 16 is a marker that none of the picks writes. When no question comes, it must still be
    // there afterwards, which is why the last check ignores the stored column for the third row.
    store.Put_DWORD(53, 16);
    reLogins = 0;
    boxes.clear();
    boxAnswer = c.answer;
    auto start = Shown<COptStart>();
    // The list starts at the language in use, 7, and not at the stored 16.
    EXPECT_EQ(start->Combo(COptStart::IDC_LANGUAGE)->currentData().toInt(), 7) << "the language shown now";
    start->Combo(COptStart::IDC_LANGUAGE)->setCurrentIndex(c.pick);
    ASSERT_TRUE(start->Save());
    EXPECT_EQ(boxes.size(), c.questions);
    EXPECT_EQ(reLogins, c.reLogins);
    EXPECT_EQ(Dword(53), c.questions ? c.stored : 16u);
  }
  // Now the current language, 9, differs from the default, 7. Picking the default is a real change
  // this time, and the option reads 0 afterwards instead of 7.
  context.currentLanguage = [] { return 9; };
  auto start = Shown<COptStart>();
  start->Combo(COptStart::IDC_LANGUAGE)->setCurrentIndex(0);
  ASSERT_TRUE(start->Save());
  EXPECT_EQ(Dword(53), 0u) << "back to the default language: removed";
}

TEST_F(OptionPagesTest, StartAreaPrinterAndLogFile) {
  // With area 4 gone, positions in the list no longer match area numbers, so the checks go by the
  // entry's data.
  allowed[4] = false;
  store.Put_DWORD(7, 5);
  store.Put_DWORD(38, 0);
  int printerChanges = 0;
  context.selectAppPrinter = [&] { ++printerChanges; };
  auto start = Shown<COptStart>();
  QComboBox* area = start->Combo(COptStart::IDC_AREA);
  ASSERT_EQ(area->count(), 6) << "\"last used\" and the five areas offered";
  EXPECT_EQ(area->currentData().toInt(), 5);
  EXPECT_EQ(area->findData(4), -1);
  EXPECT_EQ(start->Combo(COptStart::IDC_PRINTER)->currentIndex(), 0);
  // The first entry, "last used", is stored as 7, one past the last area number, 6.
  area->setCurrentIndex(0);
  start->Combo(COptStart::IDC_PRINTER)->setCurrentIndex(1);
  start->Check(COptStart::IDC_WRITELOG)->setChecked(true);
  ASSERT_TRUE(start->Save());
  EXPECT_EQ(Dword(7), 7u);
  EXPECT_EQ(Dword(38), 1u);
  // Changing the printer choice must reach the callback once for this save.
  EXPECT_EQ(printerChanges, 1);
  // Read from the registry itself, which proves that the value lies directly under the root key.
  EXPECT_EQ(apptest::RawDword(kRoot, u"WriteLog"), std::optional<DWORD>(1));
}

TEST_F(OptionPagesTest, SpecialCharactersAndTheGroupGoToTheServerOnlyWhileConnected) {
  // The server's answer is true, but without a connection the box must stay unticked and nothing
  // may be sent.
  auto offline = Shown<COptGeneral>();
  EXPECT_FALSE(offline->Check(COptGeneral::IDC_SPECIAL_CHARS)->isChecked());
  EXPECT_TRUE(offline->Combo(COptGeneral::IDC_GROUP)->isHidden());
  EXPECT_TRUE(offline->Label(COptGeneral::IDC_GROUP_LABEL)->isHidden());
  ASSERT_TRUE(offline->Save());
  EXPECT_TRUE(sentSpecialChars.empty());
  EXPECT_TRUE(groupsSet.isEmpty());
  // Without a connection the click must not reach the cache callback.
  offline->Button(COptGeneral::IDC_CLEAR_CACHE)->click();
  EXPECT_EQ(cacheClears, 0);

  connected = true;
  // A new page is made because the first one filled its controls while offline.
  auto online = Shown<COptGeneral>();
  EXPECT_TRUE(online->Check(COptGeneral::IDC_SPECIAL_CHARS)->isChecked());
  QComboBox* group = online->Combo(COptGeneral::IDC_GROUP);
  EXPECT_FALSE(group->isHidden());
  EXPECT_EQ(group->count(), 3) << "the empty entry and the two groups";
  EXPECT_EQ(group->currentText(), QStringLiteral("Redaktion"));
  online->Button(COptGeneral::IDC_CLEAR_CACHE)->click();
  EXPECT_EQ(cacheClears, 1) << "at once, not on OK";
  // An unchanged page still sends both values. The search centres stay as they are, since the
  // group sent is the active one.
  ASSERT_TRUE(online->Save());
  EXPECT_EQ(sentSpecialChars, std::vector<bool>{true});
  EXPECT_EQ(groupsSet, QStringList{QStringLiteral("Redaktion")});
  EXPECT_EQ(searchCenterUpdates, 0);
  online->Check(COptGeneral::IDC_SPECIAL_CHARS)->setChecked(false);
  // Entry 0 is the empty one, so entry 2 is the second group. It differs from the active group,
  // which the context still gives as the first, and that difference triggers the refresh.
  group->setCurrentIndex(2);
  ASSERT_TRUE(online->Save());
  EXPECT_EQ(sentSpecialChars.back(), false);
  EXPECT_EQ(groupsSet.back(), QStringLiteral("Wirtschaft"));
  EXPECT_EQ(searchCenterUpdates, 1) << "another group refreshes the search centres";
}

TEST_F(OptionPagesTest, PdfQualitiesComeFromTheConnection) {
  // Strings have a numbering of their own: DWORD option 43 belongs to a check box of the general
  // page.
  store.Put_String(43, CString(u"300"));
  connected = true;
  auto message = Shown<COptMessage>();
  QComboBox* pdf = message->Combo(COptMessage::IDC_PDF);
  // Each quality is a pair of the stored resolution and the text shown, so a stored "300" selects
  // "Hoch".
  ASSERT_EQ(pdf->count(), 2);
  EXPECT_EQ(pdf->currentText(), QStringLiteral("Hoch"));
  pdf->setCurrentIndex(0);
  ASSERT_TRUE(message->Save());
  EXPECT_EQ(store.Get_String(43), CString(u"150"));
  // Offline the list has no entries and so no selection. Saving must not take that for a choice,
  // or the resolution would be lost each time the dialog is used without a connection.
  connected = false;
  auto empty = Shown<COptMessage>();
  EXPECT_EQ(empty->Combo(COptMessage::IDC_PDF)->count(), 0);
  ASSERT_TRUE(empty->Save());
  EXPECT_EQ(store.Get_String(43), CString(u"150")) << "an empty list keeps the stored resolution";
}

TEST_F(OptionPagesTest, ColoursArePickedWithThePagesCustomColoursAndADefaultOneIsNotStored) {
  store.Put_Color(12, 0x112233);
  store.Put_CustomColor(3, 0x445566);
  std::vector<COLORREF> offered;
  COLORREF answer = 0x0000FF;
  // Stands in for the colour dialog. It notes the colour it is opened with, changes a custom
  // colour and gives back answer, which the test sets before each click; 0xFFFFFFFF stands for
  // Cancel.
  COptColors page(context, [&](COLORREF initial, COptColors::CustomColors& custom, QWidget*) -> std::optional<COLORREF> {
    offered.push_back(initial);
    EXPECT_EQ(custom[3], 0x445566u) << "the page's custom colours go in";
    custom[5] = 0x010203;
    if (answer == 0xFFFFFFFF) return std::nullopt;
    return answer;
  });
  // Made by hand instead of through Shown, which passes the context alone and has no place for the
  // picker.
  page.EnsureCreated();
  // The pair holds the text colour first and the background second.
  EXPECT_EQ(page.SampleColours(COptColors::IDC_ODD).second, 0x112233u);
  page.Button(COptColors::IDC_PRIO12_TEXT)->click();
  // Colour 16 was not stored, so the dialog must open with its default.
  EXPECT_EQ(offered.back(), store.Get_Color(16, true));
  EXPECT_EQ(page.SampleColours(COptColors::IDC_PRIO12).first, 0x0000FFu) << "the sample shows the choice at once";
  // Colour 12 is stored as 0x112233. Choosing the default again has to remove the stored value
  // rather than write the default out.
  answer = store.Get_Color(12, true); // back to the default
  page.Button(COptColors::IDC_ODD_BG)->click();
  answer = 0xFFFFFFFF; // cancelled
  page.Button(COptColors::IDC_SEL_BG)->click();
  // A cancelled dialog leaves the colour as it was.
  EXPECT_EQ(page.Colour(1), store.Get_Color(1, true));
  ASSERT_TRUE(page.Save());
  EXPECT_EQ(store.Get_Color(16), 0x0000FFu);
  EXPECT_EQ(store.Get_CustomColor(5), 0x010203u) << "the dialog's custom colours stay in the page";
  EXPECT_EQ(home.UserHive().find("OddLine"), std::string::npos) << "a colour equal to its default is removed";
}

TEST_F(OptionPagesTest, FontsOfScreenAndPrinterWithTheArticleViewsPlainScreenFonts) {
  auto page = Shown<COptFonts>();
  ASSERT_EQ(page->ScreenList()->count(), 9);
  EXPECT_EQ(page->FaceCombo()->fontFilters(), QFontComboBox::AllFonts);
  EXPECT_TRUE(page->Label(COptFonts::IDC_SAMPLE)->text().contains(page->FaceCombo()->currentFont().family()));
  // Element 6 is the article view's fixed width (font 2), element 5 its rich text (font 1).
  page->SelectElement(false, 6);
  EXPECT_EQ(page->FaceCombo()->fontFilters(), QFontComboBox::MonospacedFonts) << "fixed-pitch faces only";
  page->SelectElement(false, 5);
  EXPECT_EQ(page->FaceCombo()->fontFilters(), QFontComboBox::AllFonts);
  // The screen variant of the rich text offers neither italic nor underline, whereas its printer
  // variant does offer italic below.
  EXPECT_FALSE(page->Button(COptFonts::IDC_ITALIC)->isEnabled());
  EXPECT_FALSE(page->Button(COptFonts::IDC_UNDERLINE)->isEnabled());
  ASSERT_TRUE(page->Check(COptFonts::IDC_SAME)->isChecked()) << "the default";
  EXPECT_FALSE(page->PrinterList()->isEnabled());
  // Takes the tick away, so that the printer variants can be edited apart from the screen's.
  page->Check(COptFonts::IDC_SAME)->click();
  page->SelectElement(true, 5);
  EXPECT_TRUE(page->Button(COptFonts::IDC_ITALIC)->isEnabled()) << "the printer variant may be italic";
  page->Button(COptFonts::IDC_ITALIC)->click();
  page->Combo(COptFonts::IDC_SIZE)->setCurrentIndex(page->Combo(COptFonts::IDC_SIZE)->findText(QStringLiteral("14")));
  page->SelectElement(false, 1);
  // Worked out before the click: a bold font must go to 400, any other to 700, so the test does
  // not depend on the default weight.
  const LONG toggled = page->Button(COptFonts::IDC_BOLD)->isChecked() ? 400 : 700;
  page->Button(COptFonts::IDC_BOLD)->click();
  EXPECT_EQ(page->ElementAt(false, 1).font.lfWeight, toggled);
  EXPECT_NE(page->ElementAt(true, 1).font.lfWeight, toggled) << "the other variant stays";
  // "Use screen fonts for printing" disables the printer list; both variants are still stored.
  page->Check(COptFonts::IDC_SAME)->click();
  EXPECT_FALSE(page->PrinterList()->isEnabled());
  ASSERT_TRUE(page->Save());
  EXPECT_EQ(Dword(19), 1u);
  // List positions are not font numbers: element 1 is font 3, and element 5 is font 1.
  EXPECT_EQ(store.Get_Font(3, false)->lfWeight, toggled);
  const LOGFONT printed = *store.Get_Font(1, true);
  EXPECT_EQ(printed.lfItalic, 1);
  // The font holds a height, not points, so it is converted back before the comparison with 14.
  EXPECT_EQ(FontHeightToPoints(printed.lfHeight), 14);
  EXPECT_EQ(store.Get_Font(1, false)->lfItalic, 0);
}

TEST_F(OptionPagesTest, TheDesignGridShowsStoredValuesWritesItsEditorsAndIgnoresAReset) {
  store.Put_Color(42, 0x123456);
  store.Put_DWORD(8, 0);
  COptDesign page(context, [](COLORREF, COptColors::CustomColors&, QWidget*) -> std::optional<COLORREF> { return 0x00FF00; });
  // The page has no controls yet. On other pages a reset makes the next save store defaults; here
  // Save must agree and still leave the store alone.
  page.Reset(1);
  ASSERT_TRUE(page.Save()) << "the design page always agrees";
  EXPECT_EQ(store.Get_Color(42), 0x123456u) << "a reset alone writes nothing";
  page.EnsureCreated();
  EXPECT_EQ(page.Grid()->topLevelItemCount(), 10) << "the categories";
  // Entries are found by their caption, so the texts here must match the grid's exactly.
  EXPECT_EQ(page.ColourOf(QStringLiteral("Tabfarbe von Agenturen")), 0x123456u);
  auto* underline = qobject_cast<QCheckBox*>(page.Editor(QStringLiteral("Hyperlinks unterstreichen")));
  ASSERT_NE(underline, nullptr);
  EXPECT_FALSE(underline->isChecked());
  underline->setChecked(true);
  // The click opens the picker passed in above, which answers 0x00FF00 at once.
  qobject_cast<QPushButton*>(page.Editor(QStringLiteral("Marker")))->click();
  // A reset after an edit must not take the edit back, and the save that follows still stores it.
  page.Reset(1);
  EXPECT_EQ(page.ColourOf(QStringLiteral("Marker")), 0x00FF00u) << "the reset leaves the grid";
  ASSERT_TRUE(page.Save());
  EXPECT_EQ(store.Get_Color(15), 0x00FF00u);
  EXPECT_EQ(Dword(8), 1u);
  // An entry that was shown but not edited keeps its stored value.
  EXPECT_EQ(store.Get_Color(42), 0x123456u);
}

TEST_F(OptionPagesTest, TheMonitoringStartPageStoresTheTerminalsShortCode) {
  // Each station is a pair of the short code that is stored and the name that is shown. The
  // fixture sets no stations, so the test does.
  context.nevoStations = [] {
    return std::vector<std::pair<QString, QString>>{{QStringLiteral("NR1"), QStringLiteral("Nachrichtenraum 1")},
                                                    {QStringLiteral("SPO"), QStringLiteral("Sportdesk")}};
  };
  store.Put_String(30, CString(u"SPO"));
  connected = true;
  auto page = Shown<COptNevo>();
  QComboBox* terminal = page->Combo(COptNevo::IDC_TERMINAL);
  ASSERT_EQ(terminal->count(), 3) << "the empty entry and the two stations";
  EXPECT_EQ(terminal->currentText(), QStringLiteral("Sportdesk"));
  // Entry 0 is the empty one, so entry 1 is the first station and its code, NR1, is stored.
  terminal->setCurrentIndex(1);
  page->Check(COptNevo::IDC_IMMEDIATE)->setChecked(true);
  ASSERT_TRUE(page->Save());
  EXPECT_EQ(store.Get_String(30), CString(u"NR1"));
  EXPECT_EQ(Dword(96), 1u);
  // Reset before the page was ever shown: no list, the default terminal on OK.
  COptNevo unshown(context);
  // The reset is remembered without any controls, so Save answers true and replaces the NR1 stored
  // just before.
  unshown.Reset(1);
  ASSERT_TRUE(unshown.Save());
  EXPECT_EQ(store.Get_String(30), CString());
}

} // namespace

TEST_F(OptionPagesTest, EveryPageShowsAllItsControlsAtTheSizeTheSheetOpensWith) {
  stubs::ScopedServices services;
  // Monitoring and internal mode are both on, so that the sheet takes in all the pages walked
  // through below.
  services.app.nevoErlaubt = true;
  services.app.internal = true;
  const OptionPageFactory previous = SetOptionPageFactory([this](OptionPage page) -> std::unique_ptr<IOptionPage> {
    switch (page) {
      case OptionPage::General: return std::make_unique<COptGeneral>(context);
      case OptionPage::Start: return std::make_unique<COptStart>(context);
      case OptionPage::Alarm: return std::make_unique<COptAlarm>(context);
      case OptionPage::Ablage: return std::make_unique<COptAblage>(context);
      case OptionPage::Trefferliste: return std::make_unique<COptTrefferliste>(context);
      case OptionPage::TrefferlisteDisplay: return std::make_unique<COptTrefferlisteDisplay>(context);
      case OptionPage::Message: return std::make_unique<COptMessage>(context);
      case OptionPage::Fonts: return std::make_unique<COptFonts>(context);
      case OptionPage::Colors: return std::make_unique<COptColors>(context);
      case OptionPage::Ftp: return std::make_unique<COptFtp>(context);
      case OptionPage::Nevo: return std::make_unique<COptNevo>(context);
      default: return nullptr;
    }
  });
  // Set up before the sheet, so the sheet is destroyed first and the factory is put back
  // afterwards.
  const auto restore = qScopeGuard([&] { SetOptionPageFactory(previous); });
  CZavPropertySheet sheet(396);
  ASSERT_TRUE(sheet.AddPages());
  sheet.show();
  // The sheet opens at its own choice of size, which a 1280x800 screen holds.
  EXPECT_LE(sheet.frameGeometry().height(), 800);
  EXPECT_LE(sheet.frameGeometry().width(), 1280);
  for (OptionPage page : {OptionPage::General, OptionPage::Start, OptionPage::Trefferliste,
                          OptionPage::TrefferlisteDisplay, OptionPage::Message, OptionPage::Alarm, OptionPage::Fonts,
                          OptionPage::Ablage, OptionPage::Colors, OptionPage::Ftp, OptionPage::Nevo}) {
    QWidget* widget = sheet.Page(page).Widget();
    ASSERT_NE(widget, nullptr);
    const std::vector<OptionPage> added = sheet.AddedPages();
    // The sheet wants a tab position, which need not follow the order of the enum, so it is looked
    // up among the pages added.
    sheet.SetActivePage(static_cast<int>(std::find(added.begin(), added.end(), page) - added.begin()));
    // Lets pending show and layout events run; otherwise the controls could be measured before
    // they have their final size.
    QCoreApplication::processEvents();
    ASSERT_TRUE(widget->isVisible()) << sheet.Page(page).Title().toStdString();
    // Compared as one joined text, so a failure prints which controls are too small.
    EXPECT_EQ(optiontest::SqueezedControls(widget).join(QStringLiteral("; ")).toStdString(), "") << sheet.Page(page).Title().toStdString();
  }
}
