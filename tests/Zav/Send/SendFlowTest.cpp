// Sending hits of a monitoring station on, against zavserver: to the
// editorial system (a task as a task, a message handed over as a task file)
// with the status and the move into the completed folder, and to another
// station, whose inbox receives the selection.
#include "StationSendSession.h"

#include "Send/SendData.h"
#include "Send/SendFlow.h"
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

namespace {

std::vector<CComPtr<IZavTreffer>> HitsOf(IZavSuche* list, int count) {
  std::vector<CComPtr<IZavTreffer>> hits;
  for (int i = 0; i < count; ++i) {
    CComPtr<IZavTreffer> hit;
    EXPECT_EQ(list->get_m_Treffer(i, 0, &hit), S_OK);
    hits.push_back(hit);
  }
  return hits;
}

class SendFlowTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(station->Connected()); }
  std::unique_ptr<CStationSendSession> station = CStationSendSession::Start();
  CSendData record;
};

TEST_F(SendFlowTest, AnEditorialSendMarksAndMovesWhatItSent) {
  station->PutTask("T-1", "Aufgabe eins");
  const std::int64_t message = station->Arrive("Bahn Meldung");
  CComPtr<IZavSuche> inbox = station->ListWith(0, 2);
  ASSERT_TRUE(inbox);
  std::vector<IZavTreffer*> handedOver;
  SendFlowOptions options;
  options.paneType = 8;
  options.handOverToZorb = [&](const std::vector<IZavTreffer*>& hits) {
    handedOver.insert(handedOver.end(), hits.begin(), hits.end());
    return true;
  };
  CSendFlow flow(inbox, HitsOf(inbox, 2), record, options);
  flow.Prepare();
  record.SetEntries({u"NEVO2"_qs}, kTargetZorb, 0);
  const std::int64_t statuses = station->Calls("r_NevoSetStatus");
  const SendFlowResult result = flow.Send();
  EXPECT_TRUE(result.zorbStep);
  EXPECT_EQ(handedOver.size(), 1u) << "only the message goes as a task file";
  EXPECT_EQ(station->TaskStation("T-1"), "NEVO2") << "the task goes as a task";
  // The task send empties the recipients; named again, the status and the move follow.
  EXPECT_GT(station->Calls("r_NevoSetStatus"), statuses);
  EXPECT_FALSE(station->StatusOf(message).empty());
  EXPECT_TRUE(result.moved);
  EXPECT_GE(station->InFolder("NEVO1", "COMPLETE"), 1);
  EXPECT_EQ(record.GetEntryCount(kTargetZorb, 0), 0) << "the record is cleared after the send";
}

TEST_F(SendFlowTest, AnotherStationReceivesTheSelectionWhichMovesOnlyWithoutMail) {
  station->Arrive("Bahn Meldung eins");
  station->Arrive("Bahn Meldung zwei");
  CComPtr<IZavSuche> inbox = station->ListWith(0, 2);
  ASSERT_TRUE(inbox);
  SendFlowOptions options;
  options.paneType = 8;
  CSendFlow flow(inbox, HitsOf(inbox, 2), record, options);
  flow.Prepare();
  record.SetEntries({u"NEVO2"_qs}, kTargetNevo, 0);
  // Another work's selection on the search meanwhile: the send takes its own hits.
  ASSERT_EQ(inbox->ClearSelectedTL(), S_OK);
  ASSERT_EQ(inbox->AddSelectedTL(0, 0), S_OK);
  const SendFlowResult result = flow.Send();
  EXPECT_FALSE(result.zorbStep);
  EXPECT_TRUE(result.stationsStep);
  EXPECT_EQ(station->InFolder("NEVO2", "INBOX"), 2);
  EXPECT_TRUE(station->ListWith(0, 0)) << "sent without mail, the hits leave the inbox";
}

// With delete-on-send, what the inbox sent on is deleted there, and only
// after a send that reached someone: a hit still in the inbox goes into its
// folder of deleted articles, one the send moved on already moves nothing
// else, and without the option or with a refused send the inbox keeps it.
TEST_F(SendFlowTest, TheInboxDeletesWhatItSentOnlyAfterASendThatReachedSomeone) {
  station->Arrive("Bahn Meldung eins");
  station->Arrive("Bahn Meldung zwei");
  station->Arrive("Bahn Meldung drei");
  CComPtr<IZavSuche> inbox = station->ListWith(0, 3);
  ASSERT_TRUE(inbox);
  auto sendFirst = [&](bool deleteOnSend, const QString& station, bool withMail) {
    SendFlowOptions options;
    options.paneType = 6;
    options.inboxDeleteOnSend = deleteOnSend;
    CSendFlow flow(inbox, HitsOf(inbox, 1), record, options);
    flow.Prepare();
    record.SetEntries({station}, kTargetNevo, 0);
    // A mail recipient keeps the hit in place (no move after the send), and
    // without a mail connection nobody mails it.
    if (withMail) record.SetEntries({u"kollege@example.org"_qs}, kTargetEmail, 0);
    return flow.Send();
  };

  EXPECT_FALSE(sendFirst(false, u"NEVO2"_qs, true).deletedFromInbox);
  EXPECT_TRUE(station->ListWith(0, 3)) << "without the option the inbox keeps what it sent";

  EXPECT_FALSE(sendFirst(true, u"NIRGENDS"_qs, true).deletedFromInbox) << "the server refuses an unknown station";
  EXPECT_TRUE(station->ListWith(0, 3)) << "a refused send deletes nothing";

  EXPECT_TRUE(sendFirst(true, u"NEVO2"_qs, true).deletedFromInbox);
  EXPECT_TRUE(station->ListWith(0, 2));
  EXPECT_EQ(station->InFolder("NEVO1", "COMPLETE"), 1);

  // Sent without mail, the send itself moves the hit; the deletion finds it gone.
  EXPECT_TRUE(sendFirst(true, u"NEVO2"_qs, false).deletedFromInbox);
  EXPECT_TRUE(station->ListWith(0, 1)) << "the other hit stays";
  EXPECT_EQ(station->InFolder("NEVO1", "COMPLETE"), 2);
}

// A send the server refuses, whether as an ordinary refusal or by stopping
// the operation, ends the flow without a failure of its own: the user has
// seen the server's reason in the connection's one box, and no second box
// with a bare system message follows. The hit stays where it was.
TEST_F(SendFlowTest, ARefusedSendLeavesTheServersReasonAsTheOnlyErrorText) {
  station->Arrive("Bahn Meldung");
  CComPtr<IZavSuche> inbox = station->ListWith(0, 1);
  ASSERT_TRUE(inbox);
  struct Case {
    const char* fault;
    QString recipient;
    std::u16string reason;
  };
  const Case cases[] = {
      {"", u"NIRGENDS"_qs, u"Die Station"},
      {"status:r_NevoSendMeldung:3:Die Weitergabe ist gesperrt.", u"NEVO2"_qs, u"Die Weitergabe ist gesperrt."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recipient.toStdString() + " " + c.fault);
    station->Fault(c.fault);
    SendFlowOptions options;
    options.paneType = 6;
    options.inboxDeleteOnSend = true;
    CSendFlow flow(inbox, HitsOf(inbox, 1), record, options);
    flow.Prepare();
    record.SetEntries({c.recipient}, kTargetNevo, 0);
    SendFlowResult result;
    EXPECT_NO_THROW(result = flow.Send());
    station->Fault("");
    EXPECT_TRUE(result.stationsStep);
    EXPECT_FALSE(result.deletedFromInbox);
    CComBSTR text;
    ErrorLevel level = None;
    ASSERT_EQ(station->Root()->get_m_Error(&text, &level), S_OK);
    EXPECT_TRUE(std::u16string(text.view()).starts_with(c.reason)) << QString::fromStdU16String(std::u16string(text.view())).toStdString();
    EXPECT_EQ(station->InFolder("NEVO2", "INBOX"), 0);
    EXPECT_TRUE(station->ListWith(0, 1)) << "a refused send moves nothing";
  }
}

// A connection that breaks mid-send (the session lost, a fatal transport
// error) leaves the middleware without words of its own: the send fails
// with the program's text naming the send, not the code's system text, and
// nothing is marked sent, moved or deleted that did not go.
TEST_F(SendFlowTest, ABrokenConnectionFailsTheSendWithTheProgramsOwnText) {
  station->Arrive("Bahn Meldung");
  CComPtr<IZavSuche> inbox = station->ListWith(0, 1);
  ASSERT_TRUE(inbox);
  struct Case {
    const char* fault;
    int target;
    int paneType;
  };
  const Case cases[] = {
      {"status:r_NevoSendMeldung:4:Die Sitzung ist abgelaufen.", kTargetNevo, 6},
      {"status:r_NevoSendMeldung:7:Die Verbindung ist unterbrochen.", kTargetNevo, 6},
      {"status:r_NevoSetStatus:7:Die Verbindung ist unterbrochen.", kTargetZorb, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    SendFlowOptions options;
    options.paneType = c.paneType;
    options.inboxDeleteOnSend = true;
    options.handOverToZorb = [](const std::vector<IZavTreffer*>&) { return true; };
    CSendFlow flow(inbox, HitsOf(inbox, 1), record, options);
    flow.Prepare();
    record.SetEntries({u"NEVO2"_qs}, c.target, 0);
    station->Fault(c.fault);
    QString text;
    try {
      flow.Send();
    } catch (const _com_error& failed) {
      text = QString::fromStdU16String(std::u16string(failed.Description().str()));
    }
    station->Fault("");
    EXPECT_EQ(text.toStdString(), zui::loadString(CSendFlow::kStringSendFailed).toStdString());
    EXPECT_EQ(station->InFolder("NEVO2", "INBOX"), 0);
    EXPECT_EQ(station->InFolder("NEVO1", "COMPLETE"), 0) << "nothing moved or deleted as sent";
    EXPECT_TRUE(station->ListWith(0, 1)) << "the hit stays in the inbox";
    record.Clear();
  }
}

// A move the server refuses after the send went (into the completed folder
// after an editorial send, or the inbox's delete-on-send) has been told by
// the connection: the send is no failure, nothing throws, so no second box
// follows and the mail step after it still runs; the hits stay in place.
TEST_F(SendFlowTest, AMoveTheServerRefusesAfterTheSendIsNoFailureOfTheSend) {
  struct Case {
    int paneType;
    int target;
  };
  const Case cases[] = {{8, kTargetZorb}, {6, kTargetNevo}};
  int inInbox = 0; // each case's hit stays there
  for (const Case& c : cases) {
    SCOPED_TRACE(c.paneType);
    const std::int64_t message = station->Arrive("Bahn Meldung");
    CComPtr<IZavSuche> inbox = station->ListWith(0, ++inInbox);
    ASSERT_TRUE(inbox);
    SendFlowOptions options;
    options.paneType = c.paneType;
    options.inboxDeleteOnSend = true;
    options.handOverToZorb = [](const std::vector<IZavTreffer*>&) { return true; };
    int mailed = 0;
    options.sendEmail = [&](CSendData&) { ++mailed; };
    CSendFlow flow(inbox, HitsOf(inbox, 1), record, options);
    flow.Prepare();
    record.SetEntries({u"NEVO2"_qs}, c.target, 0);
    // The editorial send moves only when it is the send's one step.
    if (c.paneType == 6) record.SetEntries({u"kollege@example.org"_qs}, kTargetEmail, 0);
    station->Fault("status:r_NevoMoveTreffer:3:Die Ablage ist gesperrt.");
    SendFlowResult result;
    EXPECT_NO_THROW(result = flow.Send());
    station->Fault("");
    EXPECT_FALSE(result.moved);
    EXPECT_FALSE(result.deletedFromInbox);
    if (c.paneType == 8) EXPECT_FALSE(station->StatusOf(message).empty()) << "the status was set";
    else EXPECT_EQ(mailed, 1) << "the mail step ran";
    EXPECT_EQ(station->InFolder("NEVO1", "COMPLETE"), 0);
    EXPECT_TRUE(station->ListWith(0, inInbox)) << "the hit stays where it was";
    record.Clear();
  }
}

} // namespace
