// The station's send dialog offscreen: its checks of the recipients (the
// table of cases), what OK writes into the send record and keeps on the
// server, the layout for a station and for e-mail, and the standard notes.
#include "MonitoringStation/Dialogs/NevoSendDlg.h"

#include "Controls/edits/EditAutocomplete.h"
#include "FrameManager/FormatText.h"
#include "Send/SendData.h"
#include "app/helpers/SearchHelpers.h"

#include "support/UiTest.h"
#include "uikit/Strings.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace {

// Three users with different gaps: Karl has an e-mail address, Anna has none, and the station has
// a short name in addition to its login. The cases below depend on these differences, so a changed
// field here changes their expected results.
NevoSendDlgEnvironment Environment(bool kiv = false) {
  NevoSendDlgEnvironment env;
  env.kiv = kiv;
  const auto record = [](QString name, QString display, QString email) {
    RecipientRecord r;
    r.benutzername = std::move(name);
    r.displayBenutzername = std::move(display);
    r.email = std::move(email);
    return r;
  };
  RecipientRecord karl = record(u"kollege"_qs, u"Karl Kollege"_qs, u"karl@zav.de"_qs);
  karl.editorTyp = 2;
  RecipientRecord anna = record(u"anna"_qs, u"Anna Berg"_qs, {});
  RecipientRecord station = record(u"nevo2"_qs, u"Zweite Station"_qs, {});
  // The short name differs from the login "nevo2" in letter case, so a test can tell which of the
  // two was written into the record.
  station.kuerzel = u"NEVO2"_qs;
  station.userTyp = 1;
  env.users = {karl, anna, station};
  env.regions = {{u"Wien"_qs, u"wien@zav.at"_qs}};
  env.standardNotes = {{u"Bitte prüfen"_qs, u"Bitte die Meldung prüfen."_qs}, {u"Eilt"_qs, u"Eilt!"_qs}};
  // Turns a station's display name into its short name; any other entry gives a null string, which
  // stands for no station.
  env.findStation = [](const QString& entry) { return entry == u"Zweite Station" ? u"NEVO2"_qs : QString(); };
  return env;
}

TEST(NevoSendDlg, RecipientChecks) {
  zui::setLanguage(zui::Language::German);
  // The question is whether the argument is null, not whether it is empty: an empty argument that
  // is not null is still formatted into the string.
  const auto text = [](UINT id, const QString& arg = {}) {
    return arg.isNull() ? zui::loadString(id) : zui::FormatText(zui::loadString(id), arg);
  };
  // accepted and message are independent of each other. The copies case shows a box and is
  // accepted all the same, because that box is a notice and not a refusal.
  struct Case {
    const char* what;
    int kind;
    QString to, additional, cc;
    bool alsoEmail, kiv, folderMode;
    bool accepted;
    QString message; // the box shown, empty for none
  } cases[] = {
      {"empty", kTargetZav, {}, {}, {}, false, false, false, false, text(982)},
      {"\"; \" alone names nobody", kTargetZav, u"; "_qs, {}, {}, false, false, false, false, text(833, u""_qs)},
      {"\"; \" for e-mail", kTargetEmail, u"; "_qs, {}, {}, false, false, false, false, text(830, u""_qs)},
      {"two recipients", kTargetZav, u"kollege; anna"_qs, {}, {}, false, false, false, false, text(1)},
      {"a bad address", kTargetEmail, u"karl@"_qs, {}, {}, false, false, false, false, text(830, u"karl@"_qs)},
      {"an X.500 address", kTargetEmail, u"/o=Zav/ou=Wien/cn=Recipients/cn=karl"_qs, {}, {}, false, false, false, true, {}},
      {"an unknown user", kTargetZav, u"niemand"_qs, {}, {}, false, false, false, false, text(833, u"niemand"_qs)},
      {"another letter case", kTargetZav, u"Kollege"_qs, {}, {}, false, false, false, false, text(833, u"Kollege"_qs)},
      {"a display name", kTargetZav, u"Karl Kollege"_qs, {}, {}, false, false, false, true, {}},
      {"a station by its name", kTargetNevo, u"Zweite Station"_qs, {}, {}, false, false, false, true, {}},
      {"an unknown further recipient", kTargetZav, u"kollege"_qs, u"; niemand;"_qs, {}, false, false, false, false,
       text(833, u"niemand"_qs)},
      {"copies to users without address", kTargetZav, u"kollege"_qs, u"anna"_qs, {}, true, false, false, true,
       text(945, u"\n\tanna"_qs)},
      {"one responsible person only", kTargetZorb, u"Politik"_qs, u"Karl Kollege; Anna Berg"_qs, {}, false, true, true,
       false, text(974)},
      {"a responsible person not found", kTargetZorb, u"Politik"_qs, u"Niemand"_qs, {}, false, true, true, false,
       text(372, u"Niemand"_qs)},
      {"the responsible person", kTargetZorb, u"Politik"_qs, u"Karl Kollege"_qs, {}, false, true, true, true, {}},
  };
  for (const Case& c : cases) {
    zuitest::ScriptedMessageBoxes boxes;
    // An answer is scripted just for the cases that expect a box; the size check after accept()
    // demands exactly one box or none.
    if (!c.message.isEmpty()) boxes.answer(IDOK);
    CSendData record(c.kiv);
    // The target and the folder mode belong to the record and are set before SetSendData hands it
    // to the dialog.
    record.m_nTarget = c.kind;
    record.SetZorbFolderTargets(c.folderMode);
    std::vector<QString> stored;
    NevoSendDlgEnvironment env = Environment(c.kiv);
    // The callback writes into a local vector, which is declared before the dialog and so outlives
    // it.
    env.storeEmail = [&stored](const QString& address) { stored.push_back(address); };
    CNevoSendDlg dialog(env, nullptr);
    dialog.SetSendData(&record);
    dialog.ToEdit()->setText(c.to);
    dialog.AdditionalEdit()->setText(c.additional);
    dialog.CcEdit()->setText(c.cc);
    dialog.AlsoEmail()->setChecked(c.alsoEmail);
    dialog.accept();
    EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted) << c.what;
    ASSERT_EQ(boxes.shown().size(), c.message.isEmpty() ? 0u : 1u) << c.what;
    if (!c.message.isEmpty()) {
      EXPECT_EQ(boxes.shown()[0].text, c.message) << c.what;
    }
    // What the record holds is checked after an accepted OK; a refused case ends here.
    if (!c.accepted) continue;
    // The further checks find their case by its "what" text, so a case renamed in the table must
    // be renamed here too, or its check is skipped without notice.
    if (QString(c.what) == u"a display name") {
      // The typed display name "Karl Kollege" is stored as the login "kollege".
      EXPECT_EQ(record.GetEntries(kTargetZav, 0), QStringList{u"kollege"_qs});
    } else if (QString(c.what) == u"a station by its name") {
      EXPECT_EQ(record.GetEntries(kTargetNevo, 0), QStringList{u"NEVO2"_qs}) << "stored under its short name";
    } else if (QString(c.what) == u"copies to users without address") {
      // With the e-mail box ticked, both logins remain recipients, but the address list gets
      // Karl's alone. Anna has no address, which is what the box with her name reports.
      EXPECT_EQ(record.GetEntries(kTargetZav, 0), (QStringList{u"kollege"_qs, u"anna"_qs}));
      EXPECT_EQ(record.GetEntries(kTargetEmail, 0), QStringList{u"karl@zav.de"_qs});
      EXPECT_EQ(stored, std::vector<QString>{u"karl@zav.de"_qs}) << "OK keeps the addresses";
    } else if (QString(c.what) == u"the responsible person") {
      // The responsible person was typed into the additional field by display name and comes back
      // as the login.
      EXPECT_EQ(record.GetMainRecipient(), u"kollege"_qs);
      EXPECT_TRUE(record.GetOwnChoice()) << "the send keeps the person the user named";
    }
  }
}

TEST(NevoSendDlg, LayoutNotesAndTheRecord) {
  zui::setLanguage(zui::Language::German);
  CSendData record;
  record.m_nTarget = kTargetNevo;
  // The record is filled before the dialog sees it, as for a message whose station has been chosen
  // already. The dialog must turn the short name back into the station's name.
  record.AddEntry(u"NEVO2"_qs, kTargetNevo, 0);
  record.SetSubject(u"Streik"_qs);
  record.AddNote(u"alt"_qs);
  CNevoSendDlg station(Environment(), nullptr);
  station.SetSendData(&record);
  EXPECT_EQ(station.windowTitle(), u"Versenden an Nevo-Station"_qs);
  EXPECT_EQ(station.ToEdit()->text(), u"Zweite Station"_qs) << "a station shows its name";
  EXPECT_TRUE(station.ToEdit()->isReadOnly());
  EXPECT_TRUE(station.CcEdit()->isHidden()) << "no copies for a station";
  EXPECT_TRUE(station.SubjectEdit()->isHidden());
  EXPECT_TRUE(station.AlsoEmail()->isHidden());
  // SetSendData takes "alt" out of the record. Were it left there, OK would add to it and the note
  // would be sent twice.
  EXPECT_TRUE(record.Notes().isEmpty()) << "the notes went into the note field";
  EXPECT_EQ(station.Recipients().size(), 1u) << "only stations";
  ASSERT_EQ(station.StandardNotes()->count(), 2);
  // The second standard note is titled "Eilt" and its text is "Eilt!". The record must get the
  // text, not the title.
  station.StandardNotes()->item(1)->setCheckState(Qt::Checked);
  station.adjustSize();
  zuitest::saveArtefact(station.grab().toImage(), u"nevo-send-dialog-station"_qs);
  // Replaces the old note "alt" in the field. After OK the typed text is in GetText, and Notes
  // holds the ticked standard note alone.
  station.NoteEdit()->setPlainText(u"Bitte übernehmen"_qs);
  station.accept();
  ASSERT_EQ(station.result(), QDialog::Accepted);
  EXPECT_EQ(record.Notes(), QStringList{u"Eilt!"_qs});
  EXPECT_EQ(record.GetText(), u"Bitte übernehmen"_qs);

  CSendData mail;
  mail.m_nTarget = kTargetEmail;
  CNevoSendDlg email(Environment(), nullptr);
  email.SetSendData(&mail);
  EXPECT_EQ(email.windowTitle(), u"Versenden an E-Mail-Empfänger"_qs);
  email.adjustSize();
  zuitest::saveArtefact(email.grab().toImage(), u"nevo-send-dialog-email"_qs);
  // The opposite of the station dialog above, whose To field was filled from the record and
  // locked.
  EXPECT_FALSE(email.ToEdit()->isReadOnly()) << "an empty To field is written in";
  EXPECT_FALSE(email.CcEdit()->isHidden());
  // The region is given as "Wien" and found under "wien".
  EXPECT_EQ(email.Recipients().count(u"wien"_qs), 1u) << "the regions' addresses";
  EXPECT_EQ(email.Recipients().size(), 4u);

  // The prefix is recognised in either letter case. Both the part after "/o=" and the one after
  // "/cn=" need a value: "/o=/cn=x" lacks the first and "/o=Zav/cn=" the second.
  EXPECT_TRUE(IsExchangeAddress(u"/O=Zav/OU=Wien/cn=Recipients/cn=karl"));
  EXPECT_FALSE(IsExchangeAddress(u"/o=/cn=x"));
  EXPECT_FALSE(IsExchangeAddress(u"karl@zav.de"));
  EXPECT_FALSE(IsExchangeAddress(u"/o=Zav/cn="));
}

} // namespace
