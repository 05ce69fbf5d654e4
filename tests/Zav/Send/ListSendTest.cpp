// The hit list of a monitoring station sends its selection on: the station
// menu lists the customer's other stations and sends to one of them; "Send
// article" sends to the recipients typed in the send dialog.
#include "StationSendSession.h"

#include "HitList/DlgList.h"
#include "HitList/Control/HitListSettings.h"
#include "FrameManager/ListCommands.h"
#include "HitList/Shared/ListDialog/ZavTrefferListeDlg.h"
#include "Send/DlgAblageSend.h"
#include "Send/RecipientSource.h"
#include "Send/SendData.h"
#include "Send/SendRecipientCombo.h"
#include "support/UiTest.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>

namespace {

// The count starts at -1, which no list has, so as long as the call writes no number a wait for a
// given count goes on polling.
LONG HitsOf(IZavSuche* list) {
  LONG count = -1;
  list->get_m_NrOfTreffer(&count);
  return count;
}

// Each test gets a session and a pane of its own. Messages are put in with Arrive first, then
// listed and given to Open, and a hit is selected before any command is tried.
class ListSendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zui::setLanguage(zui::Language::German);
    // The settings are registered by address, so TearDown withdraws them while the fixture, and
    // the pane using them, still exists.
    SetHitListSettings(&settings);
    ASSERT_TRUE(station->Connected());
  }
  void TearDown() override { SetHitListSettings(nullptr); }

  // Builds the pane, gives it the list and only then takes its dialog, which needs both
  // connections before a send. The reference is reached through the fixture's pane and must not
  // outlive it.
  CZavTrefferListeDlg& Open(IZavSuche* list) {
    pane.SetDisplayMode(8);
    pane.CreateDlg(nullptr);
    pane.resize(800, 400);
    pane.show();
    pane.SetSuche(list, nullptr, 0, nullptr, QString());
    CZavTrefferListeDlg& dialog = pane.ListDialog();
    dialog.SetConnection(station->Root());
    dialog.SetNevoConnection(station->Station());
    return dialog;
  }

  CDefaultHitListSettings settings;
  std::unique_ptr<CStationSendSession> station = CStationSendSession::Start();
  // Declared last and so destroyed first: the pane goes while the station's connections and the
  // settings are still there.
  CDlgList pane;
};

TEST_F(ListSendTest, TheStationMenuSendsToAnotherStation) {
  station->Arrive("Bahn Meldung eins");
  station->Arrive("Bahn Meldung zwei");
  CComPtr<IZavSuche> inbox = station->ListWith(0, 2);
  ASSERT_TRUE(inbox);
  CZavTrefferListeDlg& dialog = Open(inbox);
  ASSERT_EQ(dialog.GetTrefferCount(), 2);
  // Exactly one of the two hits may go out. Were both selected, the counts of 1 awaited below, in
  // the other inbox and in this list, would not hold.
  dialog.SetSelection(-1, false);
  ASSERT_GE(dialog.SelectTreffer(0, false), 0);
  const std::vector<TLFolderEntry> stations = dialog.FillStationMenu();
  ASSERT_EQ(stations.size(), 1u) << "the station's own is left out";
  EXPECT_EQ(stations[0].caption, u"Zweite Station"_qs);
  // Menu ids count up from FirstStation in the order of the entries: with one station,
  // FirstStation is valid and FirstStation + 1 is still handled, but disabled.
  EXPECT_EQ(stations[0].id, tlcmd::FirstStation);
  EXPECT_EQ(dialog.RecipientNames(), std::vector<QString>{u"NEVO2"_qs});
  zui::CmdUI update(tlcmd::FirstStation + 1);
  ASSERT_TRUE(dialog.onUpdateCommand(update));
  EXPECT_FALSE(update.enabled()) << "an id past the menu's stations";
  ASSERT_TRUE(dialog.onCommand(tlcmd::FirstStation));
  // A selected hit not loaded yet loads on the worker first: the send follows when it is there.
  EXPECT_TRUE(zuitest::pumpUntil([&] { return station->InFolder("NEVO2", "INBOX") == 1; }));
  // A wait of its own, because the message can be in the other inbox before this list has dropped
  // its hit: 2 listed, 1 sent, 1 left.
  EXPECT_TRUE(zuitest::pumpUntil([&] { return HitsOf(inbox) == 1; })) << "sent without mail, the hit moves on";
}

TEST_F(ListSendTest, SendArticleSendsToTheRecipientsOfTheSendDialog) {
  station->Arrive("Bahn Meldung eins");
  CComPtr<IZavSuche> inbox = station->ListWith(0, 1);
  ASSERT_TRUE(inbox);
  CZavTrefferListeDlg& dialog = Open(inbox);
  dialog.SetSelection(-1, false);
  ASSERT_GE(dialog.SelectTreffer(0, false), 0);
  int shown = 0;
  // Takes the place of the modal run: the real send dialog is filled in and accepted without an
  // event loop of its own. The hook may be called only during the later pump, so what it captures
  // must live until then.
  dialog.runSendDialog = [&](CSendData& record, bool extended, int callerKind) {
    ++shown;
    SendDialogEnvironment env;
    env.source = MakeConnectionRecipientSource(station->Root());
    CDlgAblageSend send(&record, 1, nullptr, extended, callerKind, env);
    EXPECT_TRUE(extended) << "a monitoring list admits stations and addresses";
    send.Combo()->setEditText(u"nevo2"_qs);
    send.accept();
    // A QDialog's result is Rejected until it is accepted, so a name the dialog turned down would
    // count as a cancelled send.
    return send.result() == QDialog::Accepted;
  };
  zui::CmdUI update(tlcmd::SendArticle);
  ASSERT_TRUE(dialog.onUpdateCommand(update));
  EXPECT_TRUE(update.enabled());
  ASSERT_TRUE(dialog.onCommand(tlcmd::SendArticle));
  // As above: the send follows the worker's load of a hit not loaded yet.
  EXPECT_TRUE(zuitest::pumpUntil([&] { return shown == 1 && station->InFolder("NEVO2", "INBOX") == 1; }));
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(AppSendData().GetEntryCount(kTargetNevo, 0), 0) << "the record is cleared after the send";
}

// The send waits for the server on a worker: the list answers meanwhile, its
// send commands are off until the send is done, and a refusal is told from
// the user-interface thread when it is.
TEST_F(ListSendTest, TheSendWaitsForTheServerOnAWorker) {
  station->Arrive("Bahn Meldung eins");
  CComPtr<IZavSuche> inbox = station->ListWith(0, 1);
  ASSERT_TRUE(inbox);
  CZavTrefferListeDlg& dialog = Open(inbox);
  dialog.SetSelection(-1, false);
  ASSERT_GE(dialog.SelectTreffer(0, false), 0);
  std::vector<QString> boxes;
  // Answers each box at once, so that none blocks the event loop, and keeps its text for the
  // checks. The handler is global and refers to a local vector, hence its removal at the end.
  zui::setMessageBoxHandler([&](const zui::MessageBoxRequest& box) {
    boxes.push_back(box.text);
    return IDOK;
  });
  // Measures how long this thread stays busy after the confirmation: the zero timer fires only
  // when the event loop turns again. A send run on this thread under the 1500 ms delay would give
  // at least 1500, one on a worker far less. -1 means the loop has not turned yet.
  QElapsedTimer confirmed;
  qint64 turnedAfter = -1;
  dialog.runSendDialog = [&](CSendData& record, bool extended, int callerKind) {
    SendDialogEnvironment env;
    env.source = MakeConnectionRecipientSource(station->Root());
    CDlgAblageSend send(&record, 1, nullptr, extended, callerKind, env);
    send.Combo()->setEditText(u"nevo2"_qs);
    send.accept();
    confirmed.start();
    turnedAfter = -1;
    QTimer::singleShot(0, [&] { turnedAfter = confirmed.elapsed(); });
    return send.result() == QDialog::Accepted;
  };
  const auto sendArticle = [&] {
    zui::CmdUI update(tlcmd::SendArticle);
    dialog.onUpdateCommand(update);
    return update.enabled();
  };

  station->Fault("status:r_NevoSendMeldung:17:Die Station schläft");
  ASSERT_TRUE(dialog.onCommand(tlcmd::SendArticle));
  // Both conditions are needed: no send is in flight before the first one starts either, so the
  // count alone could end the wait too early.
  ASSERT_TRUE(zuitest::pumpUntil([&] { return turnedAfter >= 0 && dialog.SendsInFlight() == 0; }, 30000));
  EXPECT_EQ(boxes.size(), 1u) << "the refusal is told once";
  EXPECT_EQ(station->InFolder("NEVO2", "INBOX"), 0);

  constexpr unsigned kHeldMs = 1500;
  station->Fault("slow:" + std::to_string(kHeldMs) + ":r_NevoSendMeldung");
  boxes.clear();
  // The refused send must have switched the command on again and left the hit selected, or there
  // would be nothing to send here.
  ASSERT_TRUE(sendArticle());
  ASSERT_TRUE(dialog.onCommand(tlcmd::SendArticle));
  ASSERT_TRUE(zuitest::pumpUntil([&] { return turnedAfter >= 0; }, 30000));
  EXPECT_LT(turnedAfter, kHeldMs) << "the user-interface thread waited for the server";
  EXPECT_EQ(AppSendData().GetEntryCount(kTargetNevo, 0), 0) << "the record is free again at once";
  // Checked only while the send is still under way: on a slow machine it may be over by now, and
  // the command rightly enabled again.
  if (dialog.SendsInFlight() == 1) {
    EXPECT_FALSE(sendArticle()) << "one send at a time";
  }
  ASSERT_TRUE(zuitest::pumpUntil([&] { return dialog.SendsInFlight() == 0; }, 30000));
  EXPECT_EQ(station->InFolder("NEVO2", "INBOX"), 1);
  // The message after the check is evaluated only when it fails, and then there is a first box to
  // show.
  EXPECT_TRUE(boxes.empty()) << boxes.front().toStdString();
  station->Fault("");
  zui::setMessageBoxHandler({});
}

// Not on the fixture, whose session is started with the default rights before the test body runs;
// the steps of Open are therefore repeated here on local objects.
TEST(ListSendRightTest, WithoutTheRightToSendOnNeitherSendCommandSends) {
  CDefaultHitListSettings settings;
  SetHitListSettings(&settings);
  std::unique_ptr<CStationSendSession> station = CStationSendSession::Start(false);
  ASSERT_TRUE(station->Connected());
  station->Arrive("Bahn Meldung eins");
  CComPtr<IZavSuche> inbox = station->ListWith(0, 1);
  ASSERT_TRUE(inbox);
  CDlgList pane;
  pane.SetDisplayMode(8);
  pane.CreateDlg(nullptr);
  pane.resize(800, 400);
  pane.show();
  pane.SetSuche(inbox, nullptr, 0, nullptr, QString());
  CZavTrefferListeDlg& dialog = pane.ListDialog();
  dialog.SetConnection(station->Root());
  dialog.SetNevoConnection(station->Station());
  dialog.SetSelection(-1, false);
  ASSERT_GE(dialog.SelectTreffer(0, false), 0);
  int shown = 0;
  // Counts the call and returns false, as a cancelled dialog would, so nothing is sent even if the
  // hook is reached.
  dialog.runSendDialog = [&](CSendData&, bool, int) { return ++shown, false; };
  // "Send to..." runs the same send as "Send article" and needs the same right.
  for (UINT id : {tlcmd::SendArticle, tlcmd::SendTo}) {
    zui::CmdUI update(id);
    ASSERT_TRUE(dialog.onUpdateCommand(update));
    EXPECT_FALSE(update.enabled()) << id;
    // A disabled entry does not stop its id from being fired, so the command must check the right
    // itself. It still returns true: the id is handled, though nothing is sent.
    EXPECT_TRUE(dialog.onCommand(id)) << id;
  }
  EXPECT_EQ(shown, 0) << "a command fired without the right opens no send dialog";
  SetHitListSettings(nullptr);
}

} // namespace
