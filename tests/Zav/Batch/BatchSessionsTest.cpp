// Batch jobs checked and run through a signed-in connection against zavserver.
#include "Batch/BatchErrorWatch.h"
#include "Batch/BatchFile.h"
#include "Batch/BatchSessions.h"
#include "ServerSession.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

using namespace zav::batch;

namespace {

class BatchSessionsTest : public ::testing::Test {
protected:
  void SetUp() override {
    m_server = CServerSession::Start();
    ASSERT_TRUE(m_server && m_server->SignedIn());
    m_sessions = std::make_unique<CBatchSessions>(m_server->Connection(), QString(),
                                                  [this](IZavSuchzeit** t) { return m_server->NewSuchzeit(t); });
    const std::vector<BatchSource>* sources = m_sessions->Sources(kKindAgentur);
    ASSERT_TRUE(sources && !sources->empty());
    m_code = sources->front().kuerzel;
  }
  QString WriteJobs(const QString& text) {
    const QString path = m_dir.filePath(QStringLiteral("jobs.txt"));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toLatin1());
    return path;
  }
  QTemporaryDir m_dir;
  std::unique_ptr<CServerSession> m_server;
  std::unique_ptr<CBatchSessions> m_sessions;
  QString m_code;
};

TEST_F(BatchSessionsTest, JobsOfAFileRunAgainstTheServerWithTheirHitCounts) {
  for (const char* title : {"Batchprobe eins", "Batchprobe zwei", "Batchprobe drei"})
    m_server->AddMessage(m_code.toStdString(), title);
  const QString path = WriteJobs(QStringLiteral("Drei\tA\tBatchprobe\tN\tBEGIN\tJETZT\t%1\n"
                                                "Keine\tA\tzzqqxxnie\tN\tBEGIN\tJETZT\t%1\t\n"
                                                "Falsch\tA\tx\tN\tBEGIN\tJETZT\tGIBTESNICHT\n")
                                     .arg(m_code));
  CBatchFile file;
  EXPECT_FALSE(file.Read(path, *m_sessions));
  ASSERT_EQ(file.Jobs().size(), 2u);
  ASSERT_EQ(file.Errors().size(), 1);
  EXPECT_TRUE(file.Errors()[0].contains(QStringLiteral("Quelle GIBTESNICHT nicht vorhanden")));

  EXPECT_EQ(m_sessions->RunJob(file.Jobs()[0]), 3);
  EXPECT_EQ(m_sessions->RunJob(file.Jobs()[1]), 0);
}

TEST_F(BatchSessionsTest, AJobSeesOnlyTheErrorsItsOwnThreadReportsWhileItRuns) {
  const QString path = WriteJobs(QStringLiteral("Eins\tA\tx\tN\tBEGIN\tJETZT\t%1\n").arg(m_code));
  CBatchFile file;
  ASSERT_TRUE(file.Read(path, *m_sessions));
  ASSERT_EQ(file.Jobs().size(), 1u);
  m_server->SetFault("status:r_DoRechercheAgentur:3:Mehr als 45.678 Treffer gefunden");
  EXPECT_EQ(m_sessions->RunJob(file.Jobs()[0]), 45678);

  // The connection keeps that report until the next one; a later job must
  // not read it as its own.
  CComBSTR stored;
  ErrorLevel level = None;
  ASSERT_TRUE(SUCCEEDED(m_server->Connection()->get_m_Error(&stored, &level)));
  ASSERT_EQ(level, StopOp);
  const CBatchErrorWatch watch(m_server->Connection());
  EXPECT_EQ(watch.Level(), None);
  EXPECT_TRUE(watch.Text().isEmpty());

  // Another thread's report (the user's own search beside the run) is not the job's.
  std::thread([&] { EXPECT_EQ(m_sessions->RunJob(file.Jobs()[0]), 45678); }).join();
  EXPECT_EQ(watch.Level(), None);
  EXPECT_TRUE(watch.Text().isEmpty());

  m_server->ClearFaults();
  m_server->SetFault("status:r_DoRechercheAgentur:1:Begriff abgelehnt");
  EXPECT_EQ(m_sessions->RunJob(file.Jobs()[0]), -1);
  EXPECT_EQ(watch.Level(), ShowUser);
  EXPECT_TRUE(watch.Text().startsWith(QStringLiteral("Begriff abgelehnt"))) << watch.Text().toStdString();
}

// A job's list gives its server session back when it goes, and the session
// makes a new one for the next job; where that cannot be made, the next job
// makes its own and fails without it, whatever count came before.
TEST_F(BatchSessionsTest, AJobWithoutTheNewServerSessionItNeedsHasNoCount) {
  m_server->AddMessage(m_code.toStdString(), "Batchprobe eins");
  const QString path = WriteJobs(QStringLiteral("Eins\tA\tBatchprobe\tN\tBEGIN\tJETZT\t%1\n").arg(m_code));
  CBatchFile file;
  ASSERT_TRUE(file.Read(path, *m_sessions));
  ASSERT_EQ(file.Jobs().size(), 1u);
  const BatchJob& job = file.Jobs()[0];
  EXPECT_EQ(m_sessions->RunJob(job), 1);
  m_server->SetFault("close:r_CreateRechercheAgentur");
  // This job searches in the server session made after the first one; the
  // closed connection meets the new session wanted after it, once its count is in.
  EXPECT_EQ(m_sessions->RunJob(job), 1);
  EXPECT_EQ(m_sessions->RunJob(job), -1) << "its own new server session failed";
  m_server->ClearFaults();
  EXPECT_EQ(m_sessions->RunJob(job), 1);
}

// A search that fails without any report (a reply without an error status)
// leaves the connection's stored error as an earlier job left it.
TEST_F(BatchSessionsTest, AJobThatFailsWithoutANewErrorDoesNotGetTheEarlierJobsCount) {
  const QString path = WriteJobs(QStringLiteral("Eins\tA\tx\tN\tBEGIN\tJETZT\t%1\n").arg(m_code));
  CBatchFile file;
  ASSERT_TRUE(file.Read(path, *m_sessions));
  ASSERT_EQ(file.Jobs().size(), 1u);
  m_server->SetFault("status:r_DoRechercheAgentur:3:Mehr als 45.678 Treffer gefunden");
  EXPECT_EQ(m_sessions->RunJob(file.Jobs()[0]), 45678);
  m_server->ClearFaults();
  m_server->SetFault("nostatus:r_DoRechercheAgentur");
  EXPECT_EQ(m_sessions->RunJob(file.Jobs()[0]), -1);
  CComBSTR stored;
  ErrorLevel level = None;
  ASSERT_TRUE(SUCCEEDED(m_server->Connection()->get_m_Error(&stored, &level)));
  EXPECT_EQ(level, StopOp) << "no new error was reported";
  EXPECT_NE(std::u16string(stored.view()).find(u"45.678"), std::u16string::npos);
}

TEST_F(BatchSessionsTest, SessionsThatCannotBeOpenedAndBadTimesAreLineErrors) {
  CBatchSessions offline(nullptr, QString(), [this](IZavSuchzeit** t) { return m_server->NewSuchzeit(t); });
  const QString path = WriteJobs(QStringLiteral("A1\tA\tx\tN\tBEGIN\tJETZT\t%1\nT1\tT\tx\tN\tBEGIN\tJETZT\t%1\n")
                                     .arg(m_code));
  CBatchFile file;
  EXPECT_FALSE(file.Read(path, offline));
  EXPECT_EQ(file.Errors(),
            (QStringList{QStringLiteral("A1: Fehler in Zeile 1 - Recherche (Agenturen) kann nicht geöffnet werden "
                                        "[A1 A x N BEGIN JETZT %1]")
                             .arg(m_code),
                         QStringLiteral("T1: Fehler in Zeile 2 - Recherche (Termine) kann nicht geöffnet werden "
                                        "[T1 T x N BEGIN JETZT %1]")
                             .arg(m_code)}));

  // The time object is the middleware's own; one it refuses is a time error.
  CBatchSessions noTimes(m_server->Connection(), QString(), [](IZavSuchzeit**) { return E_FAIL; });
  const QString again = WriteJobs(QStringLiteral("A1\tA\tx\tN\tBEGIN\tJETZT\t%1\n").arg(m_code));
  EXPECT_FALSE(file.Read(again, noTimes));
  ASSERT_EQ(file.Errors().size(), 1);
  EXPECT_TRUE(file.Errors()[0].contains(QStringLiteral("Zeitfehler (Com exception) [Von-Zeit] ")));
}

} // namespace
