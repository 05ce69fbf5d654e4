// Hits of a monitoring station sent where the station cannot deliver them
// itself, against zavserver: messages handed to the editorial system
// through the server's export service (and its refusals), and the e-mail
// recipients' step, whose mail goes to an SMTP server of the test.
#include "LoopbackSmtpServer.h"
#include "StationSendSession.h"
#include "app/AppTestSupport.h"

#include "HitList/DlgList.h"
#include "HitList/Control/HitListSettings.h"
#include "FrameManager/ListCommands.h"
#include "HitList/Shared/ListDialog/ZavTrefferListeDlg.h"
#include "Mail/AppEmailConnection.h"
#include "Mail/DlgNevoEMailSettings.h"
#include "Mail/MimeParser.h"
#include "Message/DlgText.h"
#include "Message/MessageServices.h"
#include "Send/SendData.h"
#include "Send/SendFlow.h"
#include "Send/ZorbExport.h"
#include "app/settings/ParameterStore.h"
#include "app/startup/ZavApp.h"
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "support/UiTest.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

class SendOnwardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zui::setLanguage(zui::Language::German);
    SetHitListSettings(&settings);
    previousBox = zui::setMessageBoxHandler([this](const zui::MessageBoxRequest& request) {
      boxes << request.text;
      return IDOK;
    });
    ASSERT_TRUE(station->Connected());
  }
  void TearDown() override {
    zui::setMessageBoxHandler(previousBox);
    SetHitListSettings(nullptr);
    SetAppEmailConnection(nullptr);
  }
  CZavTrefferListeDlg& Open(IZavSuche* list) {
    pane.SetDisplayMode(8);
    pane.CreateDlg(nullptr);
    pane.resize(800, 400);
    pane.show();
    pane.SetSuche(list, nullptr, 0, nullptr, QString());
    CZavTrefferListeDlg& dialog = pane.ListDialog();
    dialog.SetConnection(station->Root());
    dialog.SetNevoConnection(station->Station());
    dialog.SetSelection(-1, false);
    EXPECT_GE(dialog.SelectTreffer(0, false), 0);
    return dialog;
  }
  void MoveWhileAMailIsMarked(const std::function<void(CZavTrefferListeDlg&)>& act);
  static CComPtr<IZavTreffer> First(IZavSuche* list) {
    CComPtr<IZavTreffer> hit;
    EXPECT_EQ(list->get_m_Treffer(0, 0, &hit), S_OK);
    return hit;
  }

  CDefaultHitListSettings settings;
  std::unique_ptr<CStationSendSession> station = CStationSendSession::Start();
  CDlgList pane;
  zui::MessageBoxHandler previousBox;
  QStringList boxes;
};

// Several messages go to the export service in one request, and each of
// them is marked and moved; a request the service refuses leaves them all
// unmarked where they are, with the service's text among the problems.
TEST_F(SendOnwardTest, MessagesSentToTheEditorialSystemGoThroughTheExportServiceInOneRequestAndAreMarkedAndMoved) {
  const std::int64_t first = station->Arrive("Bahn Meldung eins");
  const std::int64_t second = station->Arrive("Bahn Meldung zwei");
  station->Arrive("Bahn Meldung drei");
  CComPtr<IZavSuche> inbox = station->ListWith(0, 3);
  ASSERT_TRUE(inbox);
  CZavTrefferListeDlg& dialog = Open(inbox);
  const auto hitsAt = [&](std::initializer_list<LONG> places) {
    std::vector<CComPtr<IZavTreffer>> hits;
    for (LONG place : places) {
      CComPtr<IZavTreffer> hit;
      EXPECT_EQ(inbox->get_m_Treffer(place, 0, &hit), S_OK);
      hits.push_back(hit);
    }
    return hits;
  };
  const auto sendTo = [&](std::vector<CComPtr<IZavTreffer>> hits, const QString& user, QStringList& problemsOut) {
    auto record = std::make_shared<CSendData>();
    auto problems = std::make_shared<QStringList>();
    SendFlowOptions options;
    options.paneType = 8;
    dialog.AddEditorialHandOver(options, record, problems);
    CSendFlow flow(inbox, std::move(hits), *record, options);
    flow.Prepare();
    record->SetEntries({user}, kTargetZorb, 0);
    const SendFlowResult result = flow.Send();
    problemsOut = *problems;
    return result;
  };

  QStringList problems;
  std::int64_t services = station->Calls("r_CallHttpService");
  const SendFlowResult refused = sendTo(hitsAt({0, 1}), u"niemand"_qs, problems);
  EXPECT_EQ(station->Calls("r_CallHttpService"), services + 1);
  ASSERT_EQ(problems.size(), 1) << problems.join(u'|').toStdString();
  EXPECT_TRUE(problems[0].contains(u"niemand"_qs)) << problems[0].toStdString();
  EXPECT_FALSE(refused.moved);
  EXPECT_EQ(station->InFolder("NEVO1", "COMPLETE"), 0) << "a refused hand-over moves nothing";

  services = station->Calls("r_CallHttpService");
  const SendFlowResult result = sendTo(hitsAt({0, 1}), u"redakteur"_qs, problems);
  EXPECT_TRUE(result.zorbStep);
  EXPECT_EQ(station->Calls("r_CallHttpService"), services + 1) << "one request for both messages";
  EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
  EXPECT_TRUE(problems.isEmpty()) << problems.join(u'|').toStdString();
  EXPECT_FALSE(station->StatusOf(first).empty()) << "each handed-over message is marked";
  EXPECT_FALSE(station->StatusOf(second).empty());
  EXPECT_TRUE(result.moved);
  EXPECT_EQ(station->InFolder("NEVO1", "COMPLETE"), 2);
}

TEST_F(SendOnwardTest, TheExportServiceRefusesAHandOverToNoOneAndItsErrorTextIsGiven) {
  station->Arrive("Bahn Meldung");
  CComPtr<IZavSuche> inbox = station->ListWith(0, 1);
  ASSERT_TRUE(inbox);
  CComPtr<IZavTreffer> hit = First(inbox);
  CSendData record;
  record.m_nTarget = kTargetZorb;
  CZorbExport exporter({});
  QString error;
  exporter.m_mode = ZEMFolder;
  EXPECT_FALSE(exporter.ExportViaService(station->Root(), {hit}, &record, &error));
  EXPECT_EQ(error, u"Kein Zielordner angegeben."_qs);
  exporter.m_mode = ZEMUser;
  EXPECT_FALSE(exporter.ExportViaService(station->Root(), {hit}, &record, &error));
  EXPECT_EQ(error, u"Kein Empfänger angegeben."_qs);
  EXPECT_FALSE(exporter.ExportViaService(station->Root(), {hit}, nullptr, &error)) << "no record, no request";

  // A responsible recipient named as a user and as a role is told, and the
  // request goes without users and roles, which the service then refuses.
  record.SetEntries({u"chef"_qs}, kTargetZorb, 0);
  record.SetEntries({u"chef"_qs}, kTargetNevo, 0);
  record.SetMainRecipient(u"chef"_qs);
  EXPECT_FALSE(exporter.ExportViaService(station->Root(), {hit}, &record, &error));
  EXPECT_EQ(exporter.m_ambiguousResponsible, u"chef,chef"_qs);
  record.SetEntries({}, kTargetNevo, 0);
  EXPECT_TRUE(exporter.ExportViaService(station->Root(), {hit}, &record, &error)) << error.toStdString();
  EXPECT_TRUE(exporter.m_ambiguousResponsible.isEmpty());

  EXPECT_EQ(XmlElementTextOr(u"<a><error>kaputt</error></a>"_qs, u"error"_qs), u"kaputt"_qs);
  EXPECT_EQ(XmlElementTextOr(u"Serverfehler"_qs, u"error"_qs), u"Serverfehler"_qs);
}

TEST_F(SendOnwardTest, TheEmailRecipientsGetTheMessagesByMailAndTheHitsAreMarkedSentByEmail) {
  const std::int64_t message = station->Arrive("Bahn Meldung\r\nBcc: alle@example.net");
  CComPtr<IZavSuche> inbox = station->ListWith(0, 1);
  ASSERT_TRUE(inbox);
  QTemporaryDir dir;
  mailtest::LoopbackSmtpServer smtp("station@example.org", "geheim");
  CZavEmailConnection mail(u"IMAP"_qs);
  const MailAccount account{u"localhost"_qs, u"station@example.org"_qs, u"geheim"_qs, u"station@example.org"_qs,
                            u"INBOX"_qs};
  ASSERT_TRUE(mail.Initialize(&account));
  mail.Imap()->SetSmtpPort(smtp.Port());
  mail.Imap()->SetCaFile(QString::fromStdString(smtp.WriteCaFile(dir.path().toStdString())));
  SetAppEmailConnection(&mail);

  CZavTrefferListeDlg& dialog = Open(inbox);
  dialog.runSendDialog = [](CSendData& record, bool, int) {
    record.SetEntries({u"kollege@example.org"_qs}, kTargetEmail, 0);
    record.SetText(u"Zur Kenntnis"_qs);
    record.SetNoShift(true); // the hit stays in the inbox for the sends below
    return true;
  };
  // A slow mail server: the list goes on answering (its timer keeps firing)
  // while the mail waits for the server's answer, and the hits are marked
  // only once it has come.
  smtp.HoldAnswers();
  const std::int64_t before = station->Calls("r_NevoSetStatus");
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start(5);
  ASSERT_TRUE(dialog.onCommand(tlcmd::SendArticle));
  ASSERT_TRUE(zuitest::pumpUntil([&] { return smtp.HoldsMail() && ticks >= 3; }));
  EXPECT_TRUE(dialog.MailSendsPending());
  EXPECT_EQ(dialog.cursor().shape(), Qt::BusyCursor);
  EXPECT_EQ(station->Calls("r_NevoSetStatus"), before) << "nothing is marked before the server has answered";
  smtp.Release();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return dialog.SendsInFlight() == 0 && !dialog.MailSendsPending(); }));
  EXPECT_EQ(dialog.cursor().shape(), Qt::ArrowCursor);
  EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
  const std::vector<mailtest::ReceivedMail> mails = smtp.Mails();
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0].rcptTo, std::vector<std::string>{"kollege@example.org"});
  const ParsedMail sent = ParseMimeMessage(QByteArray::fromStdString(mails[0].data));
  EXPECT_TRUE(sent.data.subject.startsWith(zui::loadString(946))) << sent.data.subject.toStdString();
  EXPECT_FALSE(sent.data.subject.contains(u'\n'));
  EXPECT_TRUE(sent.data.bcc.isEmpty());
  EXPECT_TRUE(sent.data.body.startsWith(u"Zur Kenntnis"_qs)) << sent.data.body.toStdString();
  EXPECT_NE(station->StatusOf(message).find("kollege@example.org"), std::string::npos) << station->StatusOf(message);

  // A mail server that is gone: the failure comes from the worker as 901,
  // and nothing is marked.
  int gonePort = 0;
  {
    mailtest::LoopbackSmtpServer gone("station@example.org", "geheim");
    gonePort = gone.Port();
  }
  mail.Imap()->SetSmtpPort(gonePort);
  const std::int64_t marked = station->Calls("r_NevoSetStatus");
  ASSERT_TRUE(dialog.onCommand(tlcmd::SendArticle));
  ASSERT_TRUE(zuitest::pumpUntil([&] { return dialog.SendsInFlight() == 0 && !dialog.MailSendsPending(); }));
  EXPECT_EQ(boxes, QStringList{zui::loadString(901)});
  EXPECT_EQ(station->Calls("r_NevoSetStatus"), marked);
  boxes.clear();

  // Without a usable mail connection nothing is marked and 901 is shown.
  CZavEmailConnection none(u"IMAP"_qs);
  SetAppEmailConnection(&none);
  const std::int64_t statuses = station->Calls("r_NevoSetStatus");
  ASSERT_TRUE(dialog.onCommand(tlcmd::SendArticle));
  ASSERT_TRUE(zuitest::pumpUntil([&] { return dialog.SendsInFlight() == 0 && !dialog.MailSendsPending(); }));
  EXPECT_EQ(boxes, QStringList{zui::loadString(901)});
  EXPECT_EQ(station->Calls("r_NevoSetStatus"), statuses);
}

// What a station's full-text pane needs of the program: the station's
// connection, and a thread of its own for each piece of work.
class StationPaneServices : public IMessageServices {
 public:
  explicit StationPaneServices(IZavConnection* connection) : m_connection(connection) {}
  ~StationPaneServices() override {
    for (std::thread& thread : m_threads) thread.join();
  }
  IZavConnection* Connection() override { return m_connection; }
  bool IsLoggedIn() override { return true; }
  bool IsKivEdition() override { return false; }
  DWORD Option(int id) override { return id == msgopt::HtmlZoomFactor ? 100 : id == msgopt::MessageFormat ? 5 : 1; }
  void PutOption(int, DWORD) override {}
  COLORREF Color(int) override { return CLR_NONE; }
  QString IniString(const QString&, const QString&, const QString& fallback) override { return fallback; }
  bool RunWorker(std::function<void()> work) override {
    std::lock_guard lock(m_mutex);
    m_threads.emplace_back(std::move(work));
    return true;
  }
  bool OpenUrl(const QString&) override { return true; }
  bool ZoomMessageFonts(bool) override { return false; }
  QString CostCentre() override { return {}; }

 private:
  IZavConnection* m_connection;
  std::mutex m_mutex;
  std::vector<std::thread> m_threads;
};

// The full-text pane's send takes its e-mail recipients through the hit
// list's mail step: the mail goes out on a worker, and once it has, the
// station's hit is marked "sent by e-mail" for the address, as from the list.
TEST_F(SendOnwardTest, TheTextPanesSendMailsItsEmailRecipientsAndTheHitIsMarkedSentByEmail) {
  const std::int64_t message = station->Arrive("Bahn Meldung");
  CComPtr<IZavSuche> inbox = station->ListWith(0, 1);
  ASSERT_TRUE(inbox);
  QTemporaryDir dir;
  mailtest::LoopbackSmtpServer smtp("station@example.org", "geheim");
  CZavEmailConnection mail(u"IMAP"_qs);
  const MailAccount account{u"localhost"_qs, u"station@example.org"_qs, u"geheim"_qs, u"station@example.org"_qs,
                            u"INBOX"_qs};
  ASSERT_TRUE(mail.Initialize(&account));
  mail.Imap()->SetSmtpPort(smtp.Port());
  mail.Imap()->SetCaFile(QString::fromStdString(smtp.WriteCaFile(dir.path().toStdString())));
  SetAppEmailConnection(&mail);
  StationPaneServices services(station->Root());
  SetMessageServices(&services);
  const auto reset = qScopeGuard([] { SetMessageServices(nullptr); });
  {
    CDlgText pane;
    pane.SetTreffer(First(inbox), true, 0, false, false);
    pane.runSendDialog = [](CSendData& record, bool, int) {
      record.SetEntries({u"kollege@example.org"_qs}, kTargetEmail, 0);
      record.SetText(u"Zur Kenntnis"_qs);
      return true;
    };
    const std::int64_t before = station->Calls("r_NevoSetStatus");
    ASSERT_TRUE(pane.SendTreffer(nullptr));
    ASSERT_TRUE(zuitest::pumpUntil([&] { return !pane.SendPending() && !pane.MailSendsPending(); }));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    const std::vector<mailtest::ReceivedMail> mails = smtp.Mails();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].rcptTo, std::vector<std::string>{"kollege@example.org"});
    const ParsedMail sent = ParseMimeMessage(QByteArray::fromStdString(mails[0].data));
    EXPECT_TRUE(sent.data.body.startsWith(u"Zur Kenntnis"_qs)) << sent.data.body.toStdString();
    EXPECT_GT(station->Calls("r_NevoSetStatus"), before);
    EXPECT_NE(station->StatusOf(message).find("kollege@example.org"), std::string::npos) << station->StatusOf(message);
  }
}

// Settings that name no way to mail are asked for at the send: Cancel is
// told as such, and OK with the account still incomplete is the send's
// failure, told once. Neither marks a hit.
TEST_F(SendOnwardTest, MailSettingsLeftIncompleteAtTheSendAreToldOnceAndMarkNothing) {
  apptest::AppHome home;
  apptest::MemorySecretStore secrets;
  CZavApp app;
  app.OpenSettingsRoot();
  app.Parameters().SetSecretStore(&secrets);
  app.Parameters().Put_String(31, u"IMAP");
  ASSERT_FALSE(MailSettingsComplete());
  station->Arrive("Bahn Meldung");
  CComPtr<IZavSuche> inbox = station->ListWith(0, 1);
  ASSERT_TRUE(inbox);
  CZavTrefferListeDlg& dialog = Open(inbox);
  dialog.runSendDialog = [](CSendData& record, bool, int) {
    record.SetEntries({u"kollege@example.org"_qs}, kTargetEmail, 0);
    record.SetNoShift(true);
    return true;
  };
  const std::int64_t before = station->Calls("r_NevoSetStatus");
  struct Case {
    bool ok;
    QString told;
  };
  for (const Case& answer : {Case{false, u"Benutzeraktion wurde abgebrochen."_qs}, Case{true, zui::loadString(901)}}) {
    boxes.clear();
    int asked = 0;
    zuitest::whenModalShows([&](QWidget* modal) {
      ++asked;
      auto* settings = static_cast<QDialog*>(modal);
      answer.ok ? settings->accept() : settings->reject();
    });
    ASSERT_TRUE(dialog.onCommand(tlcmd::SendArticle));
    ASSERT_TRUE(zuitest::pumpUntil([&] { return asked == 1 && dialog.SendsInFlight() == 0 && !dialog.MailSendsPending(); }));
    EXPECT_EQ(boxes, QStringList{answer.told}) << answer.ok;
  }
  EXPECT_EQ(station->Calls("r_NevoSetStatus"), before);
}

// The marking and the move after a delivered mail are calls to the server
// like the send itself: they run on the worker, so the list answers while
// the server holds them; and they land even when the list has closed before
// the answer came, which then reaches nothing.
TEST_F(SendOnwardTest, AfterTheMailHasGoneTheHitsAreMarkedAndMovedOffTheUserInterfaceThread) {
  const std::int64_t first = station->Arrive("Bahn Meldung");
  const std::int64_t second = station->Arrive("Bahn Meldung zwei");
  CComPtr<IZavSuche> inbox = station->ListWith(0, 2);
  const auto marked = [&](std::int64_t message) {
    return station->StatusOf(message).find("kollege@example.org") != std::string::npos;
  };
  ASSERT_TRUE(inbox);
  QTemporaryDir dir;
  mailtest::LoopbackSmtpServer smtp("station@example.org", "geheim");
  CZavEmailConnection mail(u"IMAP"_qs);
  const MailAccount account{u"localhost"_qs, u"station@example.org"_qs, u"geheim"_qs, u"station@example.org"_qs,
                            u"INBOX"_qs};
  ASSERT_TRUE(mail.Initialize(&account));
  mail.Imap()->SetSmtpPort(smtp.Port());
  mail.Imap()->SetCaFile(QString::fromStdString(smtp.WriteCaFile(dir.path().toStdString())));
  SetAppEmailConnection(&mail);
  CZavTrefferListeDlg& dialog = Open(inbox);
  ASSERT_GT(dialog.CollectSelectedList(1, true, false, true, nullptr), 0);
  CSendData record;
  record.SetEntries({u"kollege@example.org"_qs}, kTargetEmail, 0);
  record.SetText(u"Zur Kenntnis"_qs);
  record.m_nTarget = kTargetEmail;
  record.SetNoShift(false); // and moved on to the completed list
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start(5);

  // The server holds its answer to the marking: the call has reached it
  // while the send is still under way, and the list's timer keeps firing.
  station->Fault("slow:1500:r_NevoSetStatus");
  const std::int64_t statuses = station->Calls("r_NevoSetStatus");
  const std::int64_t completed = station->InFolder("NEVO1", "COMPLETE");
  ASSERT_TRUE(dialog.SendToEmailRecipients(inbox, record, 0));
  ASSERT_TRUE(zuitest::pumpUntil([&] { return station->Calls("r_NevoSetStatus") > statuses && dialog.MailSendsPending(); }))
      << "the marking ran on the user-interface thread";
  const int heldAt = ticks;
  ASSERT_TRUE(zuitest::pumpUntil([&] { return ticks >= heldAt + 3 || !dialog.MailSendsPending(); }));
  EXPECT_TRUE(dialog.MailSendsPending()) << "the list answered while the server held the marking";
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !dialog.MailSendsPending(); }));
  station->Fault("");
  EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
  EXPECT_EQ(smtp.Mails().size(), 1u);
  EXPECT_NE(marked(first), marked(second)) << "the selected hit is marked, the other is not";
  EXPECT_EQ(station->InFolder("NEVO1", "COMPLETE"), completed + 1) << "moved on to the completed list";

  // A second list on the inbox, now with the other hit, sends and closes
  // while the mail server holds the mail.
  CComPtr<IZavSuche> again = station->ListWith(0, 1);
  ASSERT_TRUE(again);
  auto other = std::make_unique<CDlgList>();
  other->SetDisplayMode(8);
  other->CreateDlg(nullptr);
  other->SetSuche(again, nullptr, 0, nullptr, QString());
  CZavTrefferListeDlg& closing = other->ListDialog();
  closing.SetConnection(station->Root());
  closing.SetNevoConnection(station->Station());
  closing.SetSelection(-1, false);
  ASSERT_GE(closing.SelectTreffer(0, false), 0);
  ASSERT_GT(closing.CollectSelectedList(1, true, false, true, nullptr), 0);
  smtp.HoldAnswers();
  ASSERT_TRUE(closing.SendToEmailRecipients(again, record, 0));
  ASSERT_TRUE(zuitest::pumpUntil([&] { return smtp.HoldsMail(); }));
  other.reset();
  smtp.Release();
  ASSERT_TRUE(zuitest::pumpUntil(
      [&] { return station->InFolder("NEVO1", "COMPLETE") == completed + 2 && !dialog.FolderWorkInFlight(); }))
      << "the mail that went moves its hit on without the list";
  EXPECT_TRUE(marked(first) && marked(second));
  zuitest::pump(50);
  EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
}

// The user's move of another hit, given while a mail's marking is held at
// the server: act gives it (the selection is the other hit by then).
void SendOnwardTest::MoveWhileAMailIsMarked(const std::function<void(CZavTrefferListeDlg&)>& act) {
  const std::int64_t first = station->Arrive("Bahn Meldung");
  const std::int64_t second = station->Arrive("Bahn Meldung zwei");
  CComPtr<IZavSuche> inbox = station->ListWith(0, 2);
  ASSERT_TRUE(inbox);
  const auto marked = [&](std::int64_t message) {
    return station->StatusOf(message).find("kollege@example.org") != std::string::npos;
  };
  QTemporaryDir dir;
  mailtest::LoopbackSmtpServer smtp("station@example.org", "geheim");
  CZavEmailConnection mail(u"IMAP"_qs);
  const MailAccount account{u"localhost"_qs, u"station@example.org"_qs, u"geheim"_qs, u"station@example.org"_qs,
                            u"INBOX"_qs};
  ASSERT_TRUE(mail.Initialize(&account));
  mail.Imap()->SetSmtpPort(smtp.Port());
  mail.Imap()->SetCaFile(QString::fromStdString(smtp.WriteCaFile(dir.path().toStdString())));
  SetAppEmailConnection(&mail);
  CZavTrefferListeDlg& dialog = Open(inbox);
  ASSERT_GT(dialog.CollectSelectedList(1, true, false, true, nullptr), 0);
  CSendData record;
  record.SetEntries({u"kollege@example.org"_qs}, kTargetEmail, 0);
  record.SetText(u"Zur Kenntnis"_qs);
  record.m_nTarget = kTargetEmail;
  record.SetNoShift(false);
  const std::int64_t completed = station->InFolder("NEVO1", "COMPLETE");

  station->Fault("slow:1000:r_NevoSetStatus");
  const std::int64_t statuses = station->Calls("r_NevoSetStatus");
  ASSERT_TRUE(dialog.SendToEmailRecipients(inbox, record, 0));
  ASSERT_TRUE(zuitest::pumpUntil([&] { return station->Calls("r_NevoSetStatus") > statuses; }));
  ASSERT_TRUE(dialog.MailSendsPending());
  // The marking is held at the server: the user takes the other hit to the completed list.
  dialog.SetSelection(-1, false);
  ASSERT_GE(dialog.SelectTreffer(1, false), 0);
  act(dialog);
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !dialog.MailSendsPending(); }));
  station->Fault("");
  ASSERT_TRUE(zuitest::pumpUntil(
      [&] { return station->InFolder("NEVO1", "COMPLETE") == completed + 2 && !dialog.FolderWorkInFlight(); }))
      << "each hit is moved once: " << station->InFolder("NEVO1", "COMPLETE") - completed;
  EXPECT_NE(marked(first), marked(second)) << "only the mail's hit is marked sent by e-mail";
  EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
}

// The user moves another hit while the server holds the marking of a mail's
// hit: the mail's hit alone is marked, and each hit is moved once, the
// user's after the marking.
TEST_F(SendOnwardTest, AMoveGivenWhileAMailIsMarkedMovesTheUsersHitAndLeavesTheMailsHitToTheMail) {
  MoveWhileAMailIsMarked([](CZavTrefferListeDlg& dialog) { EXPECT_TRUE(dialog.RemoveSelectedFromAblage()); });
}

// The Delete key's removal leaves the search's selection to the mail's
// worker too: it works out from the rows whether the shown hit goes.
TEST_F(SendOnwardTest, DeleteGivenWhileAMailIsMarkedLeavesTheMailsSelectionAlone) {
  MoveWhileAMailIsMarked([this](CZavTrefferListeDlg&) { EXPECT_EQ(pane.RemoveSelectedTreffers(0), 1); });
}

// The mail has gone but the server refuses its marking, as a plain refusal
// or one that stops the operation: the connection has told the server's
// reason, so the list adds no box of its own, and the hit is neither taken
// for marked nor moved on to the completed list.
TEST_F(SendOnwardTest, AMarkingTheServerRefusesAfterADeliveredMailIsToldOnceAndMovesNothing) {
  QTemporaryDir dir;
  mailtest::LoopbackSmtpServer smtp("station@example.org", "geheim");
  CZavEmailConnection mail(u"IMAP"_qs);
  const MailAccount account{u"localhost"_qs, u"station@example.org"_qs, u"geheim"_qs, u"station@example.org"_qs,
                            u"INBOX"_qs};
  ASSERT_TRUE(mail.Initialize(&account));
  mail.Imap()->SetSmtpPort(smtp.Port());
  mail.Imap()->SetCaFile(QString::fromStdString(smtp.WriteCaFile(dir.path().toStdString())));
  SetAppEmailConnection(&mail);
  const std::int64_t message = station->Arrive("Bahn Meldung");
  CComPtr<IZavSuche> inbox = station->ListWith(0, 1);
  ASSERT_TRUE(inbox);
  CZavTrefferListeDlg& dialog = Open(inbox);
  // The selected hit's block comes from the server: the send takes it once it is here.
  ASSERT_TRUE(zuitest::pumpUntil([&] { return dialog.CollectSelectedList(1, true, false, true, nullptr) > 0; }));
  CSendData record;
  record.SetEntries({u"kollege@example.org"_qs}, kTargetEmail, 0);
  record.m_nTarget = kTargetEmail;
  record.SetNoShift(false); // a marked hit would move on
  struct Clear {
    CStationSendSession& station;
    ~Clear() { station.Fault(""); }
  } clear{*station};

  std::size_t mails = 0;
  for (const char* refusal : {"status:r_NevoSetStatus:1:Status gesperrt", "status:r_NevoSetStatus:3:Status gesperrt"}) {
    SCOPED_TRACE(refusal);
    boxes.clear();
    station->Fault(refusal);
    const std::int64_t moves = station->Calls("r_NevoMoveTreffer");
    const std::int64_t completed = station->InFolder("NEVO1", "COMPLETE");
    ASSERT_TRUE(dialog.SendToEmailRecipients(inbox, record, 0));
    ASSERT_TRUE(zuitest::pumpUntil([&] { return !dialog.MailSendsPending(); }));
    EXPECT_EQ(smtp.Mails().size(), ++mails) << "the mail itself went";
    EXPECT_TRUE(boxes.isEmpty()) << "told once, by the connection: " << boxes.join(u'|').toStdString();
    CComBSTR reason;
    ErrorLevel level = None;
    ASSERT_EQ(station->Root()->get_m_Error(&reason, &level), S_OK);
    EXPECT_EQ(QString::fromStdU16String(reason.ToString().str()), u"Status gesperrt"_qs);
    EXPECT_EQ(station->Calls("r_NevoMoveTreffer"), moves) << "a refused marking moves nothing";
    EXPECT_EQ(station->InFolder("NEVO1", "COMPLETE"), completed);
    EXPECT_EQ(station->StatusOf(message).find("kollege@example.org"), std::string::npos) << station->StatusOf(message);
  }
}

// The user moves a hit out of the inbox while the mail server still holds
// the mail of the second row's hit. The mail's hit moved out leaves nothing
// to mark: said once, and no other hit takes the marking. The other hit
// moved out renumbers the rows: the marking follows the mail's hit.
TEST_F(SendOnwardTest, AMarkingAfterAFolderCommandFollowsTheMailsHitOrSaysOnceThatItMovedOut) {
  QTemporaryDir dir;
  mailtest::LoopbackSmtpServer smtp("station@example.org", "geheim");
  CZavEmailConnection mail(u"IMAP"_qs);
  const MailAccount account{u"localhost"_qs, u"station@example.org"_qs, u"geheim"_qs, u"station@example.org"_qs,
                            u"INBOX"_qs};
  ASSERT_TRUE(mail.Initialize(&account));
  mail.Imap()->SetSmtpPort(smtp.Port());
  mail.Imap()->SetCaFile(QString::fromStdString(smtp.WriteCaFile(dir.path().toStdString())));
  SetAppEmailConnection(&mail);
  CSendData record;
  record.SetEntries({u"kollege@example.org"_qs}, kTargetEmail, 0);
  record.m_nTarget = kTargetEmail;
  record.SetNoShift(true); // the marked hit stays where it is
  const auto marked = [&](const std::string& number) {
    return station->StatusOf(std::stoll(number)).find("kollege@example.org") != std::string::npos;
  };
  const auto numberAt = [](IZavSuche* list, LONG index) {
    CComPtr<IZavTreffer> hit;
    CComBSTR number;
    if (SUCCEEDED(list->get_m_Treffer(index, 0, &hit)) && hit) hit->get_m_Meldungsnummer(&number);
    return QString::fromStdU16String(std::u16string(number.view())).toStdString();
  };
  for (const bool mailsHitMoves : {true, false}) {
    SCOPED_TRACE(mailsHitMoves ? "the mail's hit moves out" : "the other hit moves out");
    boxes.clear();
    station->Arrive("Bahn Meldung");
    station->Arrive("Bahn Meldung zwei");
    // The second round finds the hit the first left in the inbox.
    CComPtr<IZavSuche> inbox = station->ListWith(0, mailsHitMoves ? 2 : 3);
    ASSERT_TRUE(inbox);
    CDlgList listPane;
    listPane.SetDisplayMode(8);
    listPane.CreateDlg(nullptr);
    listPane.resize(800, 400);
    listPane.show();
    listPane.SetSuche(inbox, nullptr, 0, nullptr, QString());
    CZavTrefferListeDlg& dialog = listPane.ListDialog();
    dialog.SetConnection(station->Root());
    dialog.SetNevoConnection(station->Station());
    const std::string mailed = numberAt(inbox, 1), other = numberAt(inbox, 0);
    dialog.SetSelection(-1, false);
    ASSERT_GE(dialog.SelectTreffer(1, false), 0);
    ASSERT_TRUE(zuitest::pumpUntil([&] { return dialog.CollectSelectedList(1, true, false, true, nullptr) > 0; }));
    smtp.HoldAnswers();
    ASSERT_TRUE(dialog.SendToEmailRecipients(inbox, record, 0));
    ASSERT_TRUE(zuitest::pumpUntil([&] { return smtp.HoldsMail(); }));
    dialog.SetSelection(-1, false);
    ASSERT_GE(dialog.SelectTreffer(mailsHitMoves ? 1 : 0, false), 0);
    ASSERT_TRUE(dialog.RemoveSelectedFromAblage());
    ASSERT_TRUE(zuitest::pumpUntil([&] { return !dialog.FolderWorkInFlight(); }));
    smtp.Release();
    ASSERT_TRUE(zuitest::pumpUntil([&] { return !dialog.MailSendsPending(); }));
    zuitest::pump(50);
    EXPECT_EQ(marked(mailed), !mailsHitMoves);
    EXPECT_FALSE(marked(other)) << "another hit took the mail's marking";
    if (mailsHitMoves) {
      ASSERT_EQ(boxes.size(), 1) << boxes.join(u'|').toStdString();
      EXPECT_EQ(boxes[0], zui::loadString(22193).arg(1));
    } else {
      EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    }
  }
  EXPECT_EQ(smtp.Mails().size(), 2u);
}

TEST_F(SendOnwardTest, AMailOnlyOpenedInTheDesktopMailProgramLeavesTheHitsUnmarkedAndInPlace) {
  const std::int64_t message = station->Arrive("Bahn Meldung");
  CComPtr<IZavSuche> inbox = station->ListWith(0, 1);
  ASSERT_TRUE(inbox);
  CZavEmailConnection mail(u"MAPI"_qs);
  // The composer starts on the mail worker, once the selected hit has loaded.
  std::mutex startedLock;
  QStringList started;
  std::atomic<bool> composerStarted{false};
  mail.SetComposerStart([&](const QStringList& arguments) {
    {
      const std::lock_guard lock(startedLock);
      started = arguments;
    }
    composerStarted = true;
    return true;
  });
  SetAppEmailConnection(&mail);
  EXPECT_FALSE(mail.SendsItself());

  CZavTrefferListeDlg& dialog = Open(inbox);
  dialog.runSendDialog = [](CSendData& record, bool, int) {
    record.SetEntries({u"kollege@example.org"_qs}, kTargetEmail, 0);
    record.SetText(u"Zur Kenntnis"_qs);
    return true;
  };
  const std::int64_t statuses = station->Calls("r_NevoSetStatus");
  const std::int64_t moves = station->Calls("r_NevoMoveTreffer");
  ASSERT_TRUE(dialog.onCommand(tlcmd::SendArticle));
  // The send waits for the selected hit's load first: no pending mail yet says nothing.
  ASSERT_TRUE(zuitest::pumpUntil([&] { return composerStarted && !dialog.MailSendsPending(); }))
      << boxes.join(u'|').toStdString();
  EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
  const std::lock_guard lock(startedLock);
  EXPECT_TRUE(started.contains(u"mailto:kollege@example.org"_qs)) << started.join(u' ').toStdString();
  // The user may still discard the mail there: no "sent by e-mail", no move.
  EXPECT_EQ(station->Calls("r_NevoSetStatus"), statuses);
  EXPECT_EQ(station->Calls("r_NevoMoveTreffer"), moves);
  EXPECT_EQ(station->StatusOf(message).find("kollege@example.org"), std::string::npos) << station->StatusOf(message);
}

} // namespace
