// The send dialog against zavserver: its recipients come from the signed-in
// user's recipient list; a folder sent from it reaches the colleague, who
// takes it under a name of his own; suggestions and the summary while
// typing; the send-as choice and the history of each section.
#include "SendSession.h"

#include "Controls/common/Branding.h"
#include "Controls/common/ControlServices.h"
#include "Controls/edits/ListCtrlHighlight.h"
#include "HitList/DlgList.h"
#include "HitList/Control/HitListSettings.h"
#include "FrameManager/ListCommands.h"
#include "HitList/Shared/ListDialog/ZavTrefferListeDlg.h"
#include "Send/DlgAblageSend.h"
#include "Send/RecipientSource.h"
#include "Send/SendData.h"
#include "Send/SendRecipientCombo.h"
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavRechercheAblage.h"
#include "support/UiTest.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimer>

#include <map>

namespace {

// Reads the folder names the connection lists, by index from 0. The count starts at 0, so a call
// that sets nothing gives an empty list. The connection is used directly and must not be null.
QStringList FolderNames(IZavConnection* c) {
  LONG count = 0;
  c->get_m_NrOfAblageNamen(&count);
  QStringList names;
  for (LONG i = 0; i < count; ++i) {
    CComBSTR name;
    c->get_m_AblageNamen(i, &name);
    names << QString::fromStdU16String(std::u16string(name.view()));
  }
  return names;
}

// GoogleTest builds a new fixture object for each test, so the session, record, history and
// remembered choice start fresh and no test sees what another one sent.
class SendDialogTest : public ::testing::Test {
 protected:
  // The language is set before a dialog is built because the tests compare German captions. A
  // failed ASSERT here keeps the test body from running without a signed-in user.
  void SetUp() override {
    zui::setLanguage(zui::Language::German);
    ASSERT_TRUE(session->SignedIn());
  }

  // Replaces the stored settings with members of the fixture. The callbacks hold this, so a dialog
  // built with them must not outlive the test, and what it writes can be checked directly. History
  // is looked up with find so that reading a section creates no entry; the check that a refused
  // commit leaves history empty depends on this.
  SendDialogEnvironment Env() {
    SendDialogEnvironment env;
    env.source = MakeConnectionRecipientSource(session->Connection());
    env.lastSendAs = [this] { return lastSendAs; };
    env.setLastSendAs = [this](int v) { lastSendAs = v; };
    env.readHistory = [this](const QString& section) {
      const auto it = history.find(section);
      return it == history.end() ? QStringList{} : it->second;
    };
    env.writeHistory = [this](const QString& section, const QStringList& h) { history[section] = h; };
    env.storeEmail = [this](const QString& a) { stored << a; };
    return env;
  }

  std::unique_ptr<CSendSession> session = CSendSession::Start();
  CSendData record;
  // -1 means that no choice has been remembered. The dialog then preselects the editorial system
  // where the choice is offered.
  int lastSendAs = -1;
  std::map<QString, QStringList> history;
  QStringList stored;
};

TEST_F(SendDialogTest, AFolderGoesToTheColleagueWhoTakesItUnderHisOwnName) {
  IZavConnection* demo = session->Connection();
  CComPtr<IZavRechercheAblage> folder;
  // The folder has to exist on the server under the sender's name before it can be sent; the
  // dialog only gathers recipients, and the sending is a separate call further down.
  ASSERT_EQ(demo->CreateRechercheAblage(CComBSTR(u"Akte"), CComBSTR(u"4711"), nullptr, nullptr, &folder), S_OK);

  CDlgAblageSend dialog(&record, 0, nullptr, true, 7, Env());
  EXPECT_EQ(dialog.windowTitle(), u"Ablage verschicken"_qs);
  EXPECT_TRUE(dialog.SendAsGroup()->isHidden()) << "folders always go to users";
  EXPECT_FALSE(dialog.SummaryShown());
  EXPECT_EQ(dialog.RecipientLabel()->text(), u"ZAV-Benutzername der Empfängerin/des Empfängers"_qs);
  EXPECT_TRUE(dialog.Directory().usersByName.count(u"kollege"_qs)) << "the colleagues of the demo user's customer";
  EXPECT_FALSE(dialog.Directory().usersByName.count(u"fremd"_qs)) << "another customer's user is no recipient";

  // A user of another customer names no one: the dialog says so and stays.
  zuitest::ScriptedMessageBoxes boxes;
  // The answer is queued before accept() because the refusal is reported in a message box while
  // that call runs.
  boxes.answer(IDOK);
  // kk is valid, but the commit succeeds as a whole or not at all: fremd stops it, the dialog
  // stays open and the text is not added to the history.
  dialog.Combo()->setEditText(u"kk; fremd;"_qs);
  dialog.accept();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, u"Ungültiger Benutzername: fremd"_qs);
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(history.empty());

  dialog.Combo()->setEditText(u"kk; Kollege"_qs);
  dialog.PersonalMessage()->setPlainText(u"Bitte lesen"_qs);
  dialog.NotifyBox()->setChecked(false);
  dialog.accept();
  ASSERT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(record.GetEntries(kTargetZav, 0), QStringList{u"kollege"_qs}) << "shortcut and name are one user";
  EXPECT_EQ(record.GetText(), u"Bitte lesen"_qs);
  EXPECT_EQ(record.GetTextCaption(), u"Persönliche Nachricht:"_qs);
  // The history keeps the text as typed, not the resolved login, so the same line can be offered
  // and resolved again later.
  EXPECT_EQ(history[u"Prefs\\Ablage"_qs], QStringList{u"kk; Kollege"_qs});

  // Takes the folder by name and the recipients and message from the record that the dialog has
  // filled. The colleague's own connection is then asked, which proves that the folder arrived at
  // the server and not merely that the call returned.
  SendAblageToRecipients(demo, u"Akte"_qs, record);
  IZavConnection* kollege = session->Colleague(u"kollege");
  ASSERT_TRUE(kollege);
  EXPECT_EQ(FolderNames(kollege), QStringList{u"Akte"_qs});
  // Until it is approved the folder carries the sender's name in the colleague's list. Approving
  // it with a new name replaces that entry, so the list still has one folder.
  EXPECT_EQ(kollege->ApproveAblage(1, CComBSTR(u"Akte"), CComBSTR(u"Akte von demo")), S_OK);
  EXPECT_EQ(FolderNames(kollege), QStringList{u"Akte von demo"_qs});
  EXPECT_TRUE(FolderNames(session->Colleague(u"kathrin")).isEmpty()) << "sent to no one else";
}

TEST_F(SendDialogTest, SuggestionsAndSummaryWhileTyping) {
  SendDialogEnvironment env = Env();
  env.internalMode = true; // the send-as choice and the summary are shown
  CDlgAblageSend dialog(&record, 1, nullptr, true, 8, env);
  EXPECT_EQ(dialog.windowTitle(), u"Meldung verschicken"_qs);
  EXPECT_FALSE(dialog.SendAsGroup()->isHidden());
  EXPECT_TRUE(dialog.SendAsZorb()->isChecked()) << "first use preselects the editorial system";
  dialog.SendAsZav()->click();
  EXPECT_EQ(dialog.SendAs(), 0);
  EXPECT_EQ(dialog.RecipientLabel()->text(), u"ZAV/Nevo-Benutzername der Empfängerin/des Empfängers"_qs);
  dialog.show();
  // The suggestions depend on real focus and key events, so the window is shown, activated and
  // given focus first. pumpUntil keeps events running until the condition holds instead of
  // checking at once.
  QApplication::setActiveWindow(&dialog);
  dialog.Combo()->lineEdit()->setFocus();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return dialog.Combo()->hasFocus(); }));
  zuitest::typeText(dialog.Combo()->lineEdit(), u"kollege; Ka"_qs);
  ASSERT_TRUE(zuitest::pumpUntil([&] { return dialog.Suggestions()->isVisible(); }))
      << "the list shows once typing pauses";
  CListCtrlHighlight* list = dialog.Suggestions();
  ASSERT_GE(list->topLevelItemCount(), 2);
  EXPECT_EQ(list->topLevelItem(0)->text(0), u"kathrin"_qs) << "two fields match: her login and her name";
  EXPECT_EQ(list->GetHighlightText(), u"Ka"_qs);
  EXPECT_EQ(list->geometry().top(), dialog.Combo()->geometry().bottom() + 1) << "right under the field";
  EXPECT_LE(list->height(), list->topLevelItemCount() * list->RowHeight() + 2 * list->frameWidth())
      << "as high as its rows";
  // Typing uses the preview form of the parse: the unfinished "Ka" names no one and is skipped,
  // while kollege already shows in the summary.
  EXPECT_EQ(dialog.SummaryValue(1)->text(), u"kollege"_qs);
  zuitest::saveArtefact(zuitest::grabWidget(&dialog), u"send_dialog_suggestions"_qs);

  // A click takes the row into the field; the summary follows.
  const QRect row = list->visualItemRect(list->topLevelItem(0));
  // visualItemRect gives coordinates within the viewport, so the click has to go to the viewport
  // and not to the list widget.
  zuitest::click(list->viewport(), row.center());
  EXPECT_FALSE(list->isVisible());
  // The typed fragment is replaced, not extended: "Ka" becomes "kathrin; ", with the separator
  // ready for the next name. The token before it is untouched.
  EXPECT_EQ(dialog.Combo()->currentText(), u"kollege; kathrin; "_qs);
  // Runs the delayed update directly rather than waiting for the timer to fire after the click.
  dialog.OnTimer();
  EXPECT_EQ(dialog.SummaryValue(1)->text(), u"kathrin,kollege"_qs);

  // Sending as the editorial system keeps the text and its own history.
  history[u"Prefs\\Zorb"_qs] = {u"früher"_qs};
  // Switching reads the history of the other section, which is why früher was stored just before.
  // The text in the field survives both this switch and the one back.
  dialog.SendAsZorb()->click();
  EXPECT_EQ(dialog.Combo()->currentText(), u"kollege; kathrin; "_qs);
  EXPECT_EQ(dialog.Combo()->count(), 1);
  EXPECT_EQ(dialog.Combo()->itemText(0), u"früher"_qs);
  dialog.SendAsZav()->click();
  dialog.accept();
  ASSERT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(lastSendAs, 0);
  // The users come out in alphabetical order, whereas the main recipient is the first one typed.
  // Kollege therefore stays the main recipient although kathrin leads the list.
  EXPECT_EQ(record.GetEntries(kTargetZav, 0), (QStringList{u"kathrin"_qs, u"kollege"_qs}));
  EXPECT_EQ(record.GetMainRecipient(), u"kollege"_qs);
  EXPECT_EQ(history[u"Prefs\\Treffer"_qs], QStringList{u"kollege; kathrin; "_qs});
}

TEST_F(SendDialogTest, OutsideTheInternalModeMessagesGoToUsersAndAddressesAreKept) {
  // Env() leaves internalMode unset, so the remembered 1 must be overruled and not merely hidden:
  // with the group out of sight the user could not change it back.
  lastSendAs = 1; // the editorial system last time: not offered here
  record.AddNote(u"Notiz"_qs);
  record.AddNote(u"Notiz"_qs);
  CDlgAblageSend dialog(&record, 1, nullptr, true, 8, Env());
  EXPECT_EQ(dialog.SendAs(), 0);
  EXPECT_TRUE(dialog.SendAsGroup()->isHidden());
  EXPECT_FALSE(dialog.SummaryShown());
  EXPECT_TRUE(dialog.NotifyBox()->isHidden());
  EXPECT_EQ(dialog.PersonalMessage()->toPlainText(), u"Notiz"_qs) << "the notes the hits share";
  // The shared note has moved into the personal message. Leaving it in the record as well would
  // keep it in two places.
  EXPECT_TRUE(record.Notes().isEmpty());
  dialog.Combo()->setEditText(u"Neu@Example.org; Kathrin"_qs);
  dialog.accept();
  ASSERT_EQ(dialog.result(), QDialog::Accepted);
  // The address is handed over in lower case and once, and the record gets the same spelling.
  // Kathrin is resolved as a user and does not appear among the stored addresses.
  EXPECT_EQ(stored, QStringList{u"neu@example.org"_qs});
  EXPECT_EQ(record.GetEntries(kTargetEmail, 0), QStringList{u"neu@example.org"_qs});
  EXPECT_EQ(record.GetEntries(kTargetZav, 0), QStringList{u"kathrin"_qs});
}

// Every text of the send dialog: caption, labels, buttons, group titles.
QStringList DialogTexts(QWidget& dialog) {
  QStringList texts{dialog.windowTitle()};
  // findChildren descends through nested widgets and includes hidden ones, so words in a group
  // that is not shown are checked too. A widget of a kind not handled below adds no text.
  for (QWidget* w : dialog.findChildren<QWidget*>()) {
    if (auto* b = qobject_cast<QAbstractButton*>(w)) texts << b->text();
    else if (auto* l = qobject_cast<QLabel*>(w)) texts << l->text();
    else if (auto* g = qobject_cast<QGroupBox*>(w)) texts << g->title();
  }
  // An empty QString equals a null one in Qt, so this removes blank texts of both sorts.
  texts.removeAll(QString());
  return texts;
}

// The Kiv edition's send dialog speaks of its own product and stations
// throughout: no caption, label or button keeps the standard edition's
// words, which the standard dialog shows.
TEST_F(SendDialogTest, TheKivEditionsSendDialogCarriesItsOwnWords) {
  // Switches the edition for one block. The services are installed before the CBranding object is
  // constructed, which is needed only for what its constructor does. The destructor takes the
  // global pointer back first, while the services member still exists, and then constructs another
  // CBranding for the default state.
  struct EditionScope {
    explicit EditionScope(const char* type) {
      services.SetSessionType(QString::fromLatin1(type));
      SetControlServices(&services);
      CBranding refresh;
    }
    ~EditionScope() {
      SetControlServices(nullptr);
      CBranding refresh;
    }
    CDefaultControlServices services;
  };
  const QStringList standardWords{zui::loadString(1006), zui::loadString(1010), zui::loadString(840)};
  // Lists a text once for each standard word it contains; an empty result means that none was
  // found.
  const auto withWord = [&](const QStringList& texts) {
    QStringList found;
    for (const QString& text : texts)
      for (const QString& word : standardWords)
        if (text.contains(word)) found << text;
    return found;
  };
  for (const int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    {
      // This inner block ends before the Kiv scope begins, because both set the same global
      // services. It also serves as a control: only when the words are found in the standard
      // dialog does their absence in the other one mean anything.
      EditionScope standard("ZAV");
      CDlgAblageSend dialog(&record, mode, nullptr, true, mode ? 8 : 7, Env());
      EXPECT_FALSE(withWord(DialogTexts(dialog)).isEmpty()) << "the standard dialog names its product";
    }
    EditionScope kiv("KIV");
    SendDialogEnvironment env = Env();
    // The dialog takes its edition from the environment, separately from the session type set by
    // the scope, so the test sets both.
    env.kiv = true;
    CDlgAblageSend dialog(&record, mode, nullptr, true, mode ? 8 : 7, env);
    const QStringList texts = DialogTexts(dialog);
    EXPECT_EQ(withWord(texts), QStringList{}) << texts.join(u" | "_qs).toStdString();
    // Folders go to the edition's users; hits to its station or, sending as Zorb, its folders.
    if (mode == 0) EXPECT_TRUE(dialog.RecipientLabel()->text().startsWith(zui::loadString(1011)));
    else EXPECT_EQ(dialog.RecipientLabel()->text(), zui::loadString(dialog.SendAs() == 1 ? 3 : 971));
  }
}

TEST_F(SendDialogTest, WithoutConnectionTheDirectoryLoadFails) {
  SendDialogEnvironment env = Env();
  env.source = MakeConnectionRecipientSource(nullptr);
  zuitest::ScriptedMessageBoxes boxes;
  // The directory is loaded during construction, so the answer must be queued before the dialog
  // exists. The failure is reported once, and Loaded() tells callers not to go on.
  boxes.answer(IDOK);
  CDlgAblageSend dialog(&record, 0, nullptr, false, 7, env);
  EXPECT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(dialog.Directory().usersByName.empty());
  EXPECT_FALSE(dialog.Loaded()) << "callers do not run it";
}

// The list of a storage tab, whose folder the pane names.
class CStorageTabPane : public CDlgList {
 public:
  // Gives the pane a folder name that the test can set. The panes in enabledIn leave it empty; the
  // one that sends uses Akte.
  QString TabFolderName() override { return folder; }
  QString folder;
};

// The storage tab's "Verschicken", on only there, sends the tab's folder to
// the users named in the dialog (no one when it is cancelled). The server
// sends the folder on a worker,
// the list answers while the server holds the call and takes no second send
// meanwhile; a refusal is told once, in the server's words, by the connection.
TEST_F(SendDialogTest, AStorageTabsListSendsItsFolderToTheNamedUsersOnAWorker) {
  // Declared before restore and therefore destroyed after it, so the global pointer is reset while
  // the settings still exist.
  CDefaultHitListSettings settings;
  SetHitListSettings(&settings);
  // Undoes the global changes on each way out, including an ASSERT that leaves the test early.
  // Clearing the fault also releases a call the server may still be holding.
  struct Restore {
    CSendSession& session;
    ~Restore() {
      session.Fault("");
      SetHitListSettings(nullptr);
    }
  } restore{*session};
  IZavConnection* demo = session->Connection();
  CComPtr<IZavRechercheAblage> created;
  ASSERT_EQ(demo->CreateRechercheAblage(CComBSTR(u"Akte"), CComBSTR(u"4711"), nullptr, nullptr, &created), S_OK);
  // Builds a separate pane for each type, since the display mode is set before CreateDlg, and asks
  // the list whether the send command is on. Types 0 and 8 say no; type 5 below says yes.
  auto enabledIn = [&](int paneType) {
    CStorageTabPane pane;
    pane.SetDisplayMode(static_cast<unsigned>(paneType));
    pane.CreateDlg(nullptr);
    pane.ListDialog().SwitchTrefferListenView(2, 1);
    zui::CmdUI update(tlcmd::SendFolder);
    pane.ListDialog().onUpdateCommand(update);
    return update.enabled();
  };
  EXPECT_FALSE(enabledIn(0));
  EXPECT_FALSE(enabledIn(8));

  CStorageTabPane pane;
  pane.folder = u"Akte"_qs;
  pane.SetDisplayMode(5);
  pane.CreateDlg(nullptr);
  CZavTrefferListeDlg& list = pane.ListDialog();
  list.SwitchTrefferListenView(2, 1);
  list.SetConnection(demo);
  // A CmdUI carries the answer of one query, so each check uses a new one.
  const auto sendEnabled = [&] {
    zui::CmdUI update(tlcmd::SendFolder);
    EXPECT_TRUE(list.onUpdateCommand(update));
    return update.enabled();
  };
  EXPECT_TRUE(sendEnabled());
  bool accept = false;
  int asked = 0;
  // Stands in for the modal dialog and counts how often it is asked for. It fills the record even
  // when it then reports a cancel, so the check after the first command shows that a cancelled
  // send leaves no recipient behind.
  list.runSendDialog = [&](CSendData& sent, bool, int) {
    ++asked;
    sent.AddEntry(u"kollege"_qs, kTargetZav, 0);
    sent.SetText(u"Zur Durchsicht"_qs);
    return accept;
  };
  zuitest::ScriptedMessageBoxes boxes;
  // The server's counters run on, so the test notes the value here and compares with the
  // difference at the end.
  const long long sends = session->ServerCalls("r_SendAblage");
  ASSERT_TRUE(list.onCommand(tlcmd::SendFolder));
  EXPECT_EQ(list.SendsInFlight(), 0) << "cancelled: nothing sent";
  EXPECT_EQ(AppSendData().GetEntryCount(kTargetZav, 0), 0) << "the record is free again";

  // The server keeps its answer: the command has returned, the list answers
  // (its timer fires), the folder is not there yet, and no second send starts.
  session->Fault("hold:r_SendAblage");
  const long long held = session->ServerCalls("held:r_SendAblage");
  accept = true;
  ASSERT_TRUE(list.onCommand(tlcmd::SendFolder));
  EXPECT_EQ(AppSendData().GetEntryCount(kTargetZav, 0), 0) << "the send took its own copy of the record";
  // The command has already returned, so waiting for the held counter to rise shows that the call
  // reached the server from another thread.
  ASSERT_TRUE(zuitest::pumpUntil([&] { return session->ServerCalls("held:r_SendAblage") > held; }))
      << "the folder was sent on the user-interface thread, or not at all";
  // A timer fires only while the event loop runs. Three ticks with the server still holding the
  // call show that the user interface is not blocked.
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start(5);
  ASSERT_TRUE(zuitest::pumpUntil([&] { return ticks >= 3; })) << "the list waits for the server";
  EXPECT_EQ(list.SendsInFlight(), 1);
  EXPECT_FALSE(sendEnabled()) << "held while the folder is on its way";
  // The command still counts as handled, but it opens no dialog: asked stays at 2, one for the
  // cancelled send and one for the accepted one.
  ASSERT_TRUE(list.onCommand(tlcmd::SendFolder));
  EXPECT_EQ(asked, 2) << "a second send asked nothing while the first is on its way";
  session->Fault("");
  ASSERT_TRUE(zuitest::pumpUntil([&] { return list.SendsInFlight() == 0; }));
  // One call more than at the start covers the cancelled, the accepted and the blocked attempt
  // together.
  EXPECT_EQ(session->ServerCalls("r_SendAblage"), sends + 1);
  EXPECT_TRUE(sendEnabled());
  EXPECT_EQ(FolderNames(session->Colleague(u"kollege")), QStringList{u"Akte"_qs});
  EXPECT_TRUE(FolderNames(session->Colleague(u"kathrin")).isEmpty());
  EXPECT_TRUE(boxes.shown().empty());

  // The server refuses: the connection tells its reason; the list adds no box of its own.
  session->Fault("status:r_SendAblage:3:Empfänger gesperrt");
  ASSERT_TRUE(list.onCommand(tlcmd::SendFolder));
  // The count returns to 0 after a refusal as well; otherwise the command would stay off for good.
  ASSERT_TRUE(zuitest::pumpUntil([&] { return list.SendsInFlight() == 0; }));
  CComBSTR reason;
  ErrorLevel level = None;
  // get_m_Error itself returns S_OK, and the refusal is in the text it hands back. That text must
  // be the server's own, umlaut included.
  ASSERT_EQ(demo->get_m_Error(&reason, &level), S_OK);
  EXPECT_EQ(QString::fromStdU16String(reason.ToString().str()), u"Empfänger gesperrt"_qs);
  EXPECT_TRUE(boxes.shown().empty()) << "told once, by the connection";
  EXPECT_TRUE(sendEnabled());
}

} // namespace
