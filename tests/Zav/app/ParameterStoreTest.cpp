/*
 * Checks the settings store from two sides: what its getters answer and what really lands below
 * the root key. On the usual path a put stores a deviation and deletes a value equal to the
 * default; a get then takes the stored value or finds a default in the table, the edition or the
 * installation file. Passwords leave this path for a secret store that is handed in. The last
 * tests reach the same store through the frame and control services, whose process-wide pointers
 * are set first and cleared before the service objects die.
 */
#include "AppTestSupport.h"
#include "app/settings/ParameterStore.h"
#include "app/settings/ParameterTables.h"
#include "app/settings/UserSettingsStore.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>

namespace {

const CString kRoot = u"HKEY_CURRENT_USER\\SOFTWARE\\UVO\\ZAV60";

class ParameterStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The store works with a plain pointer to the secrets. They are declared before it and so are
    // destroyed after it.
    store.SetSecretStore(&secrets);
    store.Open(kRoot);
  }
  void TearDown() override { zui::setLanguage(zui::Language::German); }

  apptest::AppHome home;
  apptest::MemorySecretStore secrets;
  CParameterStore store;
};

TEST(ParameterTablesTest, TablesHoldTheirRecordsAndExactNames) {
  EXPECT_EQ(DwordOptions().size(), 113u);
  EXPECT_EQ(StringOptions().size(), 45u);
  EXPECT_EQ(ColorOptions().size(), 73u);
  // The names are the keys of the stored values, so neither the closing blank nor the doubled text
  // may be tidied: values that users already have would no longer be found.
  EXPECT_EQ(CString(FindDwordOption(68)->name), u"Prefs\\SearchWarning ");
  EXPECT_EQ(CString(FindDwordOption(141)->name),
            u"Prefs\\NevoEMailOptimalMessageStoreNevoEMailOptimalMessageStore");
  // Having no record does not mean having no answer: Get_DWORD serves 11, 75 and 103 by rules of
  // its own, and Get_Color does the same for 17 and 72.
  for (int missing : {11, 62, 75, 103, 119, 136}) EXPECT_EQ(FindDwordOption(missing), nullptr) << missing;
  for (int missing : {4, 12}) EXPECT_EQ(FindStringOption(missing), nullptr) << missing;
  for (int missing : {17, 72}) EXPECT_EQ(FindColorOption(missing), nullptr) << missing;
}

TEST(ParameterStoreClosedTest, WithoutSettingsObjectOnlyDefaultsAnswer) {
  apptest::AppHome home;
  CParameterStore store;
  store.Put_DWORD(18, 0);
  EXPECT_EQ(store.Get_DWORD(18), 1u);
  EXPECT_EQ(store.Get_String(10), u"RMINP");
  // Changing the user fails with 0 here, where an open store answers 1. The hive stays wholly
  // empty, without even a key.
  EXPECT_EQ(store.SetUser(u"bob", nullptr), 0);
  EXPECT_EQ(store.ResetUser(), 0);
  EXPECT_TRUE(store.DumpRegistry().IsEmpty());
  EXPECT_EQ(home.UserHive(), "");
}

TEST_F(ParameterStoreTest, DefaultsAreDeletedAndDeviationsStored) {
  store.Put_DWORD(18, 0);
  EXPECT_EQ(apptest::RawDword(kRoot, u"Prefs\\ShowStatusBar"), 0u);
  EXPECT_EQ(store.Get_DWORD(18), 0u);
  // The second argument passes over the stored 0 and asks for the default. Putting that default,
  // 1, then deletes the value instead of storing it.
  EXPECT_EQ(store.Get_DWORD(18, true), 1u);
  store.Put_DWORD(18, 1);
  EXPECT_EQ(apptest::RawDword(kRoot, u"Prefs\\ShowStatusBar"), std::nullopt);
  EXPECT_EQ(store.Get_DWORD(18), 1u);

  store.Put_DWORD(11, 1); // the maximised pane is never stored
  EXPECT_EQ(store.Get_DWORD(11), 0u);

  // An unknown id answers -1, which is 0xFFFFFFFF as a DWORD, and has an empty name.
  EXPECT_EQ(store.Get_DWORD(999), 0xFFFFFFFFu);
  EXPECT_EQ(store.Get_DWORDDefault(999), -1);
  EXPECT_TRUE(store.Get_DWORDValueName(999).IsEmpty());
  EXPECT_EQ(store.Get_DWORDDefault(124), -1);
  EXPECT_EQ(store.Get_DWORDDefault(7), 7);
}

// The search center's options: numbers and texts are apart even under one id,
// and the name of the search warning keeps its closing blank.
TEST_F(ParameterStoreTest, NumberAndTextIdsAreApartAndNamesKeepTheirBlanks) {
  store.Put_DWORD(68, 0);
  EXPECT_EQ(apptest::RawDword(kRoot, u"Prefs\\SearchWarning "), 0u);
  EXPECT_EQ(apptest::RawDword(kRoot, u"Prefs\\SearchWarning"), std::nullopt);
  EXPECT_EQ(store.Get_DWORD(68), 0u);
  // Number 40 is the search term's line count, text 40 the sources of the monitoring similar search.
  EXPECT_EQ(store.Get_DWORD(40), 1u);
  EXPECT_EQ(store.Get_String(40), u"UVO");
  // Both are written before either is read back, so a mix-up of the two would show: text 40 lies
  // under Save, number 40 under Prefs.
  store.Put_String(40, u"UVO#PEX");
  store.Put_DWORD(40, 3);
  EXPECT_EQ(apptest::RawString(kRoot, u"Save\\NevoSimilarSearchQuellen"), CString(u"UVO#PEX"));
  EXPECT_EQ(apptest::RawDword(kRoot, u"Prefs\\SBLineCount"), 3u);
  EXPECT_EQ(store.Get_String(40), u"UVO#PEX");
  EXPECT_EQ(store.Get_DWORD(40), 3u);
}

TEST_F(ParameterStoreTest, AWrongValueTypeReadsAsTheDefault) {
  CRegistry raw(kRoot);
  // The text is not converted: that would give 0, while the default is 1.
  raw.WriteString(u"Prefs\\ShowStatusBar", u"0");
  EXPECT_EQ(store.Get_DWORD(18), 1u);
}

TEST_F(ParameterStoreTest, MessageFormatsFollowTheEdition) {
  CRegistry raw(kRoot);
  // The edition at the start does not take 9 and answers 5. The stored 9 stays as it is and counts
  // as soon as the edition is KIV.
  raw.WriteDWORD(u"Prefs\\MessageFormat", 9);
  EXPECT_EQ(store.Get_DWORD(37), 5u);
  store.SetEdition(u"KIV");
  EXPECT_EQ(store.Get_DWORD(37), 9u);
  EXPECT_EQ(store.Get_DWORD(93), 9u); // the Kiv default
  store.Put_DWORD(93, 5);             // rule-based ids are always written
  EXPECT_EQ(apptest::RawDword(kRoot, u"Prefs\\NevoMessageFormat"), 5u);
  EXPECT_EQ(store.Get_DWORD(93), 5u);
  EXPECT_EQ(store.Get_DWORD(103), 0u);
  store.SetEdition(u"kiv"); // the comparison is case-sensitive
  EXPECT_EQ(store.Get_DWORD(103), 1u);
}

TEST_F(ParameterStoreTest, DragAndDropOptionsComeFromTheInstallation) {
  struct Case {
    const char* ini;
    DWORD expected;
  } cases[] = {
      {"[ZAV]\nDDUSEROPTIONS=  1a  \n", 0x1A},
      {"[ZAV]\nDDUSEROPTIONS=0\n", 0x21100000},
      {"[ZAV]\nDDUSEROPTIONS=zz\n", 0x21100000},
      {"", 0x21100000},
  };
  // The entry is read as hexadecimal with the blanks trimmed, so 1a is 26. Zero, text that is no
  // number and a missing entry fall back to 0x21100000.
  for (const Case& c : cases) {
    home.WriteIni(c.ini);
    EXPECT_EQ(store.Get_DWORD(75), c.expected) << c.ini;
  }
  store.Put_DWORD(75, 0x21100000); // written although it equals the default
  // A stored value wins over the installation file. Had the put above dropped the default as
  // usual, the 1a would be answered now.
  home.WriteIni("[ZAV]\nDDUSEROPTIONS=1a\n");
  EXPECT_EQ(store.Get_DWORD(75), 0x21100000u);

  EXPECT_FALSE(store.Get_DDAllowBrowserDrop());
  home.WriteIni("[ZAV]\nDDPREFETCHPICTURE=1\n");
  EXPECT_TRUE(store.Get_DDAllowBrowserDrop());
  // The drop needs both sides: the entry in the installation file and option 138, which allows it
  // until it is switched off.
  store.Put_DWORD(138, 0);
  EXPECT_FALSE(store.Get_DDAllowBrowserDrop());
}

TEST_F(ParameterStoreTest, TextOptionsWithEditionAndInstallationDefaults) {
  store.Put_String(35, u"mail.user.example");
  EXPECT_EQ(store.Get_String(35), u"mail.user.example");
  // The order is the reverse of the drag-and-drop options: the installation's server overrules the
  // one the user stored.
  home.WriteIni("[NEVO]\nIMAP_SMTP_SERVER=mail.corp.example\n");
  EXPECT_EQ(store.Get_String(35), u"mail.corp.example");

  EXPECT_EQ(store.Get_String(31), u"MAPI");
  store.SetEdition(u"KIV");
  EXPECT_EQ(store.Get_String(31), u"IMAP");
  EXPECT_EQ(store.Get_String(14), u"Brisel kiv-Direct&b&d");
  // KIV answers this text by default anyway, but storing it makes it outlive the change to ZAV
  // below.
  store.Put_String(14, u"Brisel kiv-Direct&b&d"); // not the table default: stored
  store.SetEdition(u"ZAV");
  EXPECT_EQ(store.Get_String(14), u"Brisel kiv-Direct&b&d");

  EXPECT_TRUE(store.Get_String(4).IsEmpty());
  store.Put_String(4, u"x");
  EXPECT_EQ(home.UserHive().find("x\""), std::string::npos);
}

TEST_F(ParameterStoreTest, FooterKeepsTheLanguageItWasStoredIn) {
  zui::setLanguage(zui::Language::English);
  EXPECT_EQ(store.Get_String(15), u"&s&bPage &p of &P");
  // The put compares with the German text of the table, so the English default counts as a
  // deviation and is stored. That is why the footer stays English after the switch.
  store.Put_String(15, u"&s&bPage &p of &P");
  zui::setLanguage(zui::Language::German);
  EXPECT_EQ(store.Get_String(15), u"&s&bPage &p of &P");
  store.Put_String(15, u"&s&bSeite &p von &P"); // the table default: deleted
  EXPECT_EQ(store.Get_String(15), u"&s&bSeite &p von &P");
  store.SetEdition(u"OXA");
  EXPECT_EQ(store.Get_String(15), u"&u&bSeite &p von &P");
}

TEST_F(ParameterStoreTest, ColoursByNameAndEdition) {
  store.Put_Color(1, 0x123456);
  EXPECT_EQ(apptest::RawDword(kRoot, u"Prefs\\Color\\SelBg"), 0x123456u);
  store.Put_Color(1, 0xC6D6EF);
  EXPECT_EQ(apptest::RawDword(kRoot, u"Prefs\\Color\\SelBg"), std::nullopt);

  EXPECT_EQ(store.Get_Color(17), 0x804000u);
  store.SetEdition(u"OXA");
  EXPECT_EQ(store.Get_Color(17), 0u);
  // The default of colour 17 depends on the edition, 0x804000 before and 0 for OXA, and a put is
  // judged against the one in force: 0xFF is stored, 0 deletes the value.
  store.Put_Color(17, 0x0000FF);
  EXPECT_EQ(apptest::RawDword(kRoot, u"Prefs\\Color\\MSGPRIO34"), 0xFFu);
  store.Put_Color(17, 0);
  EXPECT_EQ(apptest::RawDword(kRoot, u"Prefs\\Color\\MSGPRIO34"), std::nullopt);
  // This entry is decimal, 255 being 0xFF, unlike the hexadecimal one for drag and drop.
  home.WriteIni("[USERTYPE]\nPRIO34COLOREXTSEARCH=255\n");
  EXPECT_EQ(store.Get_Color(72), 255u);

  EXPECT_EQ(store.Get_Color(75), 0x808080u);
  store.Put_Color(75, 1);
  EXPECT_EQ(store.Get_Color(75), 0x808080u);

  EXPECT_EQ(store.Get_CustomColor(3), 0xFFFFFFu);
  store.Put_CustomColor(3, 0x10);
  EXPECT_EQ(apptest::RawDword(kRoot, u"Prefs\\CustomColors\\CustomColor3"), 0x10u);
  EXPECT_EQ(store.Get_CustomColor(3, true), 0xFFFFFFu);
}

TEST_F(ParameterStoreTest, SystemColourDefaultsAreTakenAtStartUp) {
  FillColorTable();
  const COLORREF atStart = store.Get_Color(50);
  QPalette changed = QApplication::palette();
  changed.setColor(QPalette::Button, QColor(1, 2, 3));
  // The palette belongs to the whole application and has to be put back for later tests. EXPECT
  // lets the test run on to that line even when the check fails.
  const QPalette before = QApplication::palette();
  QApplication::setPalette(changed);
  EXPECT_EQ(store.Get_Color(50), atStart);
  QApplication::setPalette(before);
}

TEST_F(ParameterStoreTest, RectanglesAreWrittenWhole) {
  EXPECT_EQ(store.Get_Rect(0), (ParameterRect{1000, 1000, 1000, 1000}));
  EXPECT_EQ(store.Get_Rect(1), ParameterRect{});
  // Unlike the usual number option, a rectangle equal to its default is stored, each side as a
  // value of its own. The single change to top below therefore shows as 20 beside three times
  // 1000.
  store.Put_Rect(0, {1000, 1000, 1000, 1000});
  EXPECT_EQ(apptest::RawDword(kRoot, u"Print\\Margin\\left"), 1000u);
  CRegistry raw(kRoot);
  raw.WriteDWORD(u"Print\\Margin\\top", 20);
  EXPECT_EQ(store.Get_Rect(0), (ParameterRect{1000, 20, 1000, 1000}));
}

TEST_F(ParameterStoreTest, UsersHaveTheirOwnOptions) {
  EXPECT_EQ(store.SetUser(u"bob", nullptr), 1);
  store.Put_DWORD(18, 0);
  EXPECT_EQ(apptest::RawDword(kRoot + u"\\bob", u"Prefs\\ShowStatusBar"), 0u);
  EXPECT_EQ(store.ResetUser(), 1);
  EXPECT_EQ(store.Get_DWORD(18), 1u);
  store.SetUser(u"bob", nullptr);
  store.Open(kRoot); // a new settings object starts on the root key
  EXPECT_EQ(store.Get_DWORD(18), 1u);
  // Only bob's key holds this name, so the dump from the root must reach into the keys of the
  // users.
  EXPECT_NE(store.DumpRegistry().Find(u"ShowStatusBar"), -1);
}

TEST_F(ParameterStoreTest, PasswordsGoToTheSecretStoreOnly) {
  store.SetUser(u"bob", nullptr);
  store.Put_String(20, u"ftp-s3cret");
  EXPECT_EQ(store.Get_String(20), u"ftp-s3cret");
  EXPECT_EQ(home.UserHive().find("s3cret"), std::string::npos);
  // The next line dereferences begin(), which an empty container does not allow, hence ASSERT. The
  // user is part of the secret's name, which keeps the passwords of two users apart.
  ASSERT_EQ(secrets.secrets.size(), 1u);
  EXPECT_EQ(secrets.secrets.begin()->first, "HKEY_CURRENT_USER\\SOFTWARE\\UVO\\ZAV60\\bob\\Prefs\\FTPPass");
  store.Put_String(20, u""); // the empty default removes it
  EXPECT_TRUE(secrets.secrets.empty());
  EXPECT_TRUE(store.Get_String(20).IsEmpty());
}

TEST_F(ParameterStoreTest, APasswordLeftInTheSettingsMovesAtFirstRead) {
  CRegistry raw(kRoot);
  raw.WriteString(u"Save\\NevoImapPassword", u"old-clear");
  // The first read answers the clear text, hands it to the secret store and deletes it from the
  // settings. The second read can then get it only from the secret store.
  EXPECT_EQ(store.Get_String(37), u"old-clear");
  EXPECT_EQ(home.UserHive().find("old-clear"), std::string::npos);
  EXPECT_EQ(store.Get_String(37), u"old-clear");

  CParameterStore withoutKeyring; // nowhere safe to keep it: not stored at all
  withoutKeyring.Open(kRoot);
  withoutKeyring.Put_String(37, u"new-secret");
  EXPECT_EQ(home.UserHive().find("new-secret"), std::string::npos);
  EXPECT_TRUE(withoutKeyring.Get_String(37).IsEmpty());
}

} // namespace

#include "app/bridges/ServiceBridges.h"
#include "Controls/edits/ComboDropDown.h"
#include "Controls/edits/ListCtrlHighlight.h"
#include "Send/DlgAblageSend.h"

#include <QTreeWidgetItem>

namespace {

// "Prefer the e-mail address" reaches the send dialog and the address combo
// from what the user's store holds, and an empty store answers the default
// without asking a server (the stores here have none to ask).
TEST_F(ParameterStoreTest, TheSendDialogPrefersTheAddressWhenTheUsersStoreSaysSo) {
  // Reads the user's setting in two ways: through the send dialog's environment, reported in the
  // second parameter, and through the combo when it accepts the row. The service pointer is
  // process-wide and names an object on this function's stack, so it must be cleared before the
  // return.
  const auto acceptAnna = [this](CUserSettingsStore& user, bool& environmentPrefers) {
    CAppControlServices controls(store, &user);
    SetControlServices(&controls);
    environmentPrefers = AppSendDialogEnvironment().autocompleteEmail;
    QWidget host;
    auto* combo = new CComboDropDown(&host); // owned by the host
    auto* list = new CListCtrlHighlight(&host); // owned by the host
    list->SetOwner(combo);
    list->setColumnCount(2);
    auto* row = new QTreeWidgetItem(QStringList{QStringLiteral("Anna Meier"), QStringLiteral("anna@example.de")});
    row->setData(0, kDropDownKindRole, 0);
    list->addTopLevelItem(row); // owned by the list
    combo->m_list = list;
    combo->setEditText(QStringLiteral("ann"));
    EXPECT_TRUE(combo->AcceptSelection(3, 3));
    SetControlServices(nullptr);
    return combo->currentText();
  };

  CUserSettingsStore prefers(0);
  prefers.Take({{CString(u"NEVO_AUTOCOMPLETE_EMAIL"), CString(u"1")}});
  bool environmentPrefers = false;
  EXPECT_EQ(acceptAnna(prefers, environmentPrefers), QStringLiteral("anna@example.de; "));
  EXPECT_TRUE(environmentPrefers);

  CUserSettingsStore holdsNothing(0);
  // Set to the opposite of the expected answer, so a flag that was not written would fail the
  // check.
  environmentPrefers = true;
  EXPECT_EQ(acceptAnna(holdsNothing, environmentPrefers), QStringLiteral("Anna Meier; "));
  EXPECT_FALSE(environmentPrefers);
  EXPECT_TRUE(holdsNothing.ServerReads()) << "the read leaves the store's own setting as it was";
}

TEST_F(ParameterStoreTest, FramesAndControlsReadTheirOptionsFromTheStore) {
  CAppFrameServices frames(store, QStringLiteral("KIV"));
  CAppControlServices controls(store);
  SetFrameServices(&frames);
  SetControlServices(&controls);
  store.Put_Color(kColorFrmMgrSplitter, 0x010203);
  EXPECT_EQ(FrameServices().GetColor(kColorFrmMgrSplitter), 0x010203u);
  FrameServices().PutBool(18, false);
  EXPECT_EQ(store.Get_DWORD(18), 0u);
  ControlServices().PutString(10, QStringLiteral("XY"));
  EXPECT_EQ(store.Get_String(10), u"XY");
  EXPECT_EQ(ControlServices().GetDWORD(7), 7u);
  // Both service objects end with this test; a pointer left set would reach a dead object in a
  // later one.
  SetFrameServices(nullptr);
  SetControlServices(nullptr);
}

TEST_F(ParameterStoreTest, DisplayFontsAreTheStoredOnesAndMonitoringFontsTheServerSideOnes) {
  CUserSettingsStore monitoring(1); // without its connection: defaults
  CAppFrameServices services(store, QStringLiteral("ZAV"), &monitoring);
  LOGFONT title = *store.Get_Font(0);
  title.lfWeight = 400;
  store.Put_Font(title, 0);
  EXPECT_EQ(services.GetDisplayFont(0, false).lfWeight, 400);
  EXPECT_EQ(services.GetDisplayFont(0, true).lfWeight, 700) << "the printer variant is apart";
  EXPECT_EQ(services.GetDisplayFont(2, false).FaceName(), u"Courier New");
  // Font 12 is a monitoring font. Its store has no connection here, so the default is answered.
  EXPECT_EQ(services.GetNevoFont(12).FaceName(), u"Courier New");
  EXPECT_EQ(services.GetNevoFont(13).lfWeight, 700) << "the alarm notification title is a local font";
  EXPECT_EQ(services.GetNevoOption(16), 1u) << "the printer uses the display fonts by default";
}

} // namespace
