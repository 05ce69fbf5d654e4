// "Sendeoptionen Nevo": which candidates each kind lists, the search, the
// short form and what OK hands back or refuses.
#include "MonitoringStation/Dialogs/DlgNevoSendOptions.h"
#include "MonitoringStation/Editorial/DlgZorbFolders.h"

#include "support/UiTest.h"
#include "uikit/Strings.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace nevo_send_options;

namespace {

// Builds a station record: userTyp 1 and a short code, but no e-mail address and no editorTyp.
RecipientRecord Station(const char16_t* login, const char16_t* display, const char16_t* code) {
  RecipientRecord r;
  r.benutzername = QString::fromStdU16String(login);
  r.displayBenutzername = QString::fromStdU16String(display);
  r.kuerzel = QString::fromStdU16String(code);
  r.beschreibung = u"Desk "_qs + r.kuerzel;
  r.userTyp = 1;
  return r;
}

// The last name is "Muster" for every editor, so it differs from the display name. A search for
// "Huber" can thus be traced to the login "huber", and one for "Anna Huber" has no field to match
// but the display name.
RecipientRecord Editor(const char16_t* login, const char16_t* display, const char16_t* first, const char16_t* email,
                       int editorTyp, const char16_t* shortcut = u"") {
  RecipientRecord r;
  r.benutzername = QString::fromStdU16String(login);
  r.displayBenutzername = QString::fromStdU16String(display);
  r.vorname = QString::fromStdU16String(first);
  r.nachname = u"Muster"_qs;
  r.email = QString::fromStdU16String(email);
  r.userShortcut = QString::fromStdU16String(shortcut);
  r.editorTyp = editorTyp;
  return r;
}

// Provides the dialog's environment and records what the dialog stores as the last kind used.
struct Fixture {
  std::vector<int> storedTypes;
  NevoSendOptionsEnvironment Env(int editorsNeeded = 3) {
    NevoSendOptionsEnvironment env;
    // The editors differ in editorTyp and address. Type 1 (Anna) is listed for kZav, type 2 (Karl)
    // for kZorb, and type 3 (Lea) for both. Karl has no address and so is missing from the e-mail
    // list.
    env.users = {Station(u"nevo_inland", u"Inland", u"INL"), Station(u"nevo_sport", u"Sport", u"SPO"),
                 Editor(u"huber", u"Anna Huber", u"Anna", u"anna.huber@zav.example", 1, u"AHU"),
                 Editor(u"kern", u"Karl Kern", u"Karl", u"", 2), Editor(u"lenz", u"Lea Lenz", u"Lea", u"lea@zav.example", 3)};
    env.regions = {{u"Tirol"_qs, u"tirol@zav.example"_qs}};
    env.ownStation = u"Inland"_qs;
    env.editorsNeeded = editorsNeeded;
    // The callback holds a pointer to this Fixture, so the Fixture has to outlive the dialog; the
    // tests declare it first.
    env.storeLastType = [this](int type) { storedTypes.push_back(type); };
    return env;
  }
};

// Reads the rows in the order shown, so a comparison checks the sorting as well as the contents.
QStringList Column(const QTreeWidget* list, int column) {
  QStringList texts;
  for (int i = 0; i < list->topLevelItemCount(); ++i) texts << list->topLevelItem(i)->text(column);
  return texts;
}

TEST(NevoSendOptionsTest, TheKindsListTheirCandidatesWithoutTheOwnStation) {
  zui::setLanguage(zui::Language::German);
  Fixture f;
  CDlgNevoSendOptions dialog(f.Env());
  // The kind is given as a stored number before InitDialog, which opens the dialog on it: 0 opens
  // kNevo here, and in the other tests 1 stands for kZav, 2 for kEMail and 3 for kZorb.
  dialog.SetRecipientType(0);
  dialog.InitDialog();
  EXPECT_EQ(dialog.SendAs(), kNevo);
  EXPECT_EQ(dialog.List()->columnCount(), 3);
  EXPECT_EQ(Column(dialog.List(), 0), QStringList{u"Sport"_qs}) << "the own station is never offered";
  EXPECT_EQ(dialog.OkButton()->text(), u"Nevo-Station zuweisen"_qs);
  {
    // The running station knows itself by its user name, not its description.
    NevoSendOptionsEnvironment byLogin = f.Env();
    // The same station under its login: "nevo_inland" must hide the row just as the display name
    // "Inland" does.
    byLogin.ownStation = u"nevo_inland"_qs;
    CDlgNevoSendOptions other(byLogin);
    other.SetRecipientType(0);
    other.InitDialog();
    EXPECT_EQ(Column(other.List(), 0), QStringList{u"Sport"_qs}) << "the own station by its user name";
  }

  // The third e-mail row has an empty name because it is the region's address and not a user.
  // kNevo comes last, so the list also has to go back from five columns to three.
  struct Case {
    int sendAs;
    QStringList names;
  } cases[] = {{kZav, {u"Anna Huber"_qs, u"Lea Lenz"_qs}},
               {kEMail, {u"Anna Huber"_qs, u"Lea Lenz"_qs, u""_qs}},
               {kZorb, {u"Karl Kern"_qs, u"Lea Lenz"_qs}},
               {kNevo, {u"Sport"_qs}}};
  for (const Case& c : cases) {
    dialog.OnSendAs(c.sendAs);
    EXPECT_EQ(Column(dialog.List(), 0), c.names) << c.sendAs;
    EXPECT_EQ(dialog.List()->columnCount(), c.sendAs == kNevo ? 3 : 5) << c.sendAs;
  }
  // The regional address is an e-mail candidate named by its state.
  dialog.OnSendAs(kEMail);
  // The region's name is not in the name column, but the receiver behind the row carries it as its
  // key.
  EXPECT_EQ(dialog.RowReceiver(2)->m_strKey, u"Tirol"_qs);
  EXPECT_EQ(Column(dialog.List(), 3).last(), u"tirol@zav.example"_qs);
  dialog.resize(dialog.minimumSize());
  dialog.show();
  zuitest::saveArtefact(zuitest::grabWidget(&dialog), u"nevo-send-options"_qs);
}

TEST(NevoSendOptionsTest, EditorsNotNeededHideTheirKindsAndMoveThePreset) {
  Fixture f;
  // Each pair is the stored kind and the kind that opens instead. With editors not needed, 1
  // (kZav) moves to kEMail and 3 (kZorb) to kNevo, while 2 is still offered and stays.
  for (const auto& [preset, opens] : std::vector<std::pair<int, int>>{{1, kEMail}, {3, kNevo}, {2, kEMail}}) {
    CDlgNevoSendOptions dialog(f.Env(0));
    dialog.SetRecipientType(preset);
    dialog.InitDialog();
    EXPECT_EQ(dialog.SendAs(), opens) << preset;
    EXPECT_TRUE(dialog.KindButton(opens)->isChecked());
    // isHidden tells whether the button itself was hidden, so it can be asked although this dialog
    // is not shown. isVisible would be false for all four buttons.
    EXPECT_TRUE(dialog.KindButton(kZav)->isHidden() && dialog.KindButton(kZorb)->isHidden());
    EXPECT_FALSE(dialog.KindButton(kEMail)->isHidden() || dialog.KindButton(kNevo)->isHidden());
  }
}

TEST(NevoSendOptionsTest, TheSearchNarrowsAfterThePauseAndNotByTheDisplayName) {
  Fixture f;
  CDlgNevoSendOptions dialog(f.Env());
  dialog.SetRecipientType(1);
  dialog.InitDialog();
  struct Case {
    const char16_t* typed;
    QStringList names;
  } cases[] = {{u"LEA", {u"Lea Lenz"_qs}},           // first name, any case
               {u"ahu", {u"Anna Huber"_qs}},         // the user's shortcut
               {u"Huber", {u"Anna Huber"_qs}},       // the login
               {u"Anna Huber", {}},                  // only the display name: nothing
               {u"", {u"Anna Huber"_qs, u"Lea Lenz"_qs}}};
  for (const Case& c : cases) {
    dialog.SearchEdit()->setText(QString::fromStdU16String(c.typed));
    // Qt's setText does not emit textEdited, so the signal is sent by hand to act as typing; it is
    // what starts the search timer.
    emit dialog.SearchEdit()->textEdited(dialog.SearchEdit()->text());
    EXPECT_TRUE(dialog.SearchTimer().isActive());
    EXPECT_EQ(dialog.SearchTimer().interval(), 300);
    // Runs the search at once instead of waiting out the 300 ms. The list is compared after this
    // call, because typing alone just starts the timer.
    dialog.OnSearchTimer();
    EXPECT_EQ(Column(dialog.List(), 0), c.names) << QString::fromStdU16String(c.typed).toStdString();
  }
}

TEST(NevoSendOptionsTest, TheChosenRowProposesItsShortForm) {
  Fixture f;
  CDlgNevoSendOptions dialog(f.Env());
  dialog.SetRecipientType(2);
  dialog.InitDialog();
  EXPECT_TRUE(dialog.ShortFormEdit()->text().isEmpty()) << "the first row, selected as the dialog opens, proposes nothing";
  // Row 0 must not be tried first: it is current from the start, so choosing it would change
  // nothing and leave the field empty. The expected "AHU" is Anna's shortcut, while "LEA" and
  // "TIR" are the first three letters of addresses without a dot before the @.
  struct Case {
    int row;
    const char16_t* shortForm;
  } cases[] = {{1, u"LEA"}, {2, u"TIR"}, {0, u"AHU"}}; // station code, else the address's initials
  for (const Case& c : cases) {
    dialog.List()->setCurrentItem(dialog.List()->topLevelItem(c.row));
    EXPECT_EQ(dialog.ShortFormEdit()->text(), QString::fromStdU16String(c.shortForm)) << c.row;
  }
  // An address with dots gives the first letter of each part: max, m and mayer become MMM.
  NevoReceiver dotted;
  dotted.m_strEMail = u"max.m.mayer@x.at"_qs;
  EXPECT_EQ(ShortFormFor(dotted, kEMail), u"MMM"_qs);
  dialog.OnSendAs(kNevo);
  dialog.List()->setCurrentItem(dialog.List()->topLevelItem(0));
  EXPECT_EQ(dialog.ShortFormEdit()->text(), u"SPO"_qs);
  // Overwrites the proposed "SPO"; the typed form must be what comes back as the alias.
  dialog.ShortFormEdit()->setText(u"Sportdesk"_qs);
  dialog.accept();
  ASSERT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.GetRecipientType(), 0);
  EXPECT_EQ(dialog.Result().m_strKey, u"nevo_sport"_qs);
  EXPECT_EQ(dialog.Result().m_strAlias, u"Sportdesk"_qs);
  // Exactly one of the four flags may be set, the one for the chosen kind.
  EXPECT_TRUE(dialog.Result().m_bStation && !dialog.Result().m_bEMail && !dialog.Result().m_bUser && !dialog.Result().m_bZorb);
  // The kind in use at OK is stored, once: 0 for kNevo, although the dialog was opened with 2.
  EXPECT_EQ(f.storedTypes, std::vector<int>{0});
}

TEST(NevoSendOptionsTest, ATypedAddressIsTakenAsTypedAndABadOneKeepsTheDialogOpen) {
  zui::setLanguage(zui::Language::German);
  struct Case {
    const char16_t* typed;
    bool closes;
    const char16_t* message;
  } cases[] = {{u"neu@presse.example", true, u""},
               {u"kein-at-zeichen", false, u"Die Adresse 'kein-at-zeichen' ist syntaktisch inkorrekt. Bitte korrigieren Sie die Adresse."},
               {u"", false, u"Bitte wählen Sie einen gültigen Empfänger."}};
  for (const Case& c : cases) {
    Fixture f;
    CDlgNevoSendOptions dialog(f.Env());
    dialog.SetRecipientType(2);
    dialog.InitDialog();
    const QString typed = QString::fromStdU16String(c.typed);
    // The list must be empty, or OK could take a selected row instead of the typed text. An empty
    // search would list every candidate, so the empty case first filters with "zzz".
    dialog.SearchEdit()->setText(typed.isEmpty() ? u"zzz"_qs : typed);
    dialog.OnSearchTimer();
    ASSERT_EQ(dialog.List()->topLevelItemCount(), 0) << "no candidate matches";
    // Puts the real text back without running the search again, so the list stays empty whatever
    // the field now holds.
    dialog.SearchEdit()->setText(typed);
    zuitest::ScriptedMessageBoxes boxes;
    if (!c.closes) boxes.answer(IDOK);
    dialog.accept();
    EXPECT_EQ(dialog.result() == QDialog::Accepted, c.closes) << typed.toStdString();
    // The kind is stored even when OK is then refused, so the refused cases expect the same single
    // entry as the accepted one.
    EXPECT_EQ(f.storedTypes, std::vector<int>{2}) << "written before any check";
    if (c.closes) {
      EXPECT_EQ(dialog.Result().m_strEMail, typed);
      EXPECT_TRUE(dialog.Result().m_bEMail);
      // A typed address belongs to no candidate, so there is an address but no key.
      EXPECT_TRUE(dialog.Result().m_strKey.isEmpty());
    } else {
      ASSERT_EQ(boxes.shown().size(), 1u);
      EXPECT_EQ(boxes.shown()[0].text, QString::fromStdU16String(c.message));
    }
  }
}

TEST(NevoSendOptionsTest, AHeaderClickSortsAndASecondReverses) {
  Fixture f;
  CDlgNevoSendOptions dialog(f.Env());
  dialog.SetRecipientType(2);
  dialog.InitDialog();
  dialog.SortByColumn(3);
  EXPECT_EQ(Column(dialog.List(), 3), (QStringList{u"anna.huber@zav.example"_qs, u"lea@zav.example"_qs, u"tirol@zav.example"_qs}));
  dialog.SortByColumn(3);
  EXPECT_EQ(Column(dialog.List(), 3).first(), u"tirol@zav.example"_qs);
  EXPECT_EQ(dialog.RowReceiver(0)->m_strKey, u"Tirol"_qs) << "a row keeps its own receiver when sorted";
  // A click on another column starts in ascending order again, and the region's empty name sorts
  // before the editors.
  dialog.SortByColumn(0);
  EXPECT_EQ(Column(dialog.List(), 0), (QStringList{u""_qs, u"Anna Huber"_qs, u"Lea Lenz"_qs}));
}

TEST(NevoSendOptionsTest, TheKivFolderChoiceRefusesNoFolderAReadOnlyOneAndAnUnknownResponsible) {
  zui::setLanguage(zui::Language::German);
  Fixture f;
  NevoSendOptionsEnvironment env = f.Env();
  env.kiv = true;
  // "Politik" can be chosen, while "Archiv" beneath it is marked read-only by the true in its
  // third field. The last field is the full path, which the valid case expects as alias.
  env.zorbFolders = {{u"1"_qs, u"Politik"_qs, false, -1, u"Politik"_qs},
                     {u"2"_qs, u"Archiv"_qs, true, 0, u"Politik/Archiv"_qs}};
  struct Case {
    const char* what;
    // The read-only case leaves the responsible person empty and still expects the folder's
    // message, so the folder is judged without regard to that field.
    const char16_t* folder; // id, empty for none
    const char16_t* responsible;
    const char16_t* message;
  } cases[] = {{"no folder", u"", u"", u"Node not selected!"},
               {"read-only", u"2", u"", u"Node readonly"},
               {"unknown responsible", u"1", u"Niemand", u"Zuständiger \"Niemand\" konnte nicht gefunden werden, bitte wählen Sie einen anderen Benutzer aus."},
               {"valid", u"1", u"Karl Kern", u""}};
  for (const Case& c : cases) {
    CDlgNevoSendOptions dialog(env);
    dialog.SetRecipientType(3);
    NevoReceiver preset;
    preset.m_strZorbFolder = QString::fromStdU16String(c.folder);
    // The preset has to be in place before InitDialog, which selects the folder with this id in
    // the tree.
    dialog.SetSelectedRecipient(preset);
    dialog.InitDialog();
    ASSERT_TRUE(dialog.Folders() && !dialog.Folders()->isHidden() && dialog.List()->isHidden()) << c.what;
    EXPECT_EQ(dialog.OkButton()->text(), u"Zorb-Folder zuweisen"_qs);
    // Without a preset the tree may still have a current folder, so it is cleared here to make
    // sure that none is chosen.
    if (preset.m_strZorbFolder.isEmpty()) dialog.Folders()->Tree()->setCurrentItem(nullptr);
    dialog.ResponsibleEdit()->setText(QString::fromStdU16String(c.responsible));
    zuitest::ScriptedMessageBoxes boxes;
    const QString message = QString::fromStdU16String(c.message);
    if (!message.isEmpty()) boxes.answer(IDOK);
    dialog.accept();
    EXPECT_EQ(dialog.result() == QDialog::Accepted, message.isEmpty()) << c.what;
    if (!message.isEmpty()) {
      ASSERT_EQ(boxes.shown().size(), 1u) << c.what;
      EXPECT_EQ(boxes.shown()[0].text, message) << c.what;
      // A refused case has no result to look at; the checks below are for the valid one.
      continue;
    }
    EXPECT_EQ(dialog.Result().m_strZorbFolder, u"1"_qs);
    // The responsible person is typed by display name; the result carries the login as key and the
    // display name as full name.
    EXPECT_EQ(dialog.Result().m_strKey, u"kern"_qs);
    EXPECT_EQ(dialog.Result().m_strFullName, u"Karl Kern"_qs);
    EXPECT_EQ(dialog.Result().m_strAlias, u"Politik"_qs) << "without a short form the folder's path";
    EXPECT_TRUE(dialog.Result().m_bZorb);
  }
}

} // namespace
