// The batch run window offscreen, its jobs searched on zavserver.
#include "Batch/BatchSvSaveWnd.h"
#include "Batch/BatchWnd.h"
#include "Controls/common/ControlServices.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"
#include "ServerSession.h"
#include "middleware/interfaces/IZavConnection.h"
#include "support/HelpRecordingServices.h"
#include "support/UiTest.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace zav::batch;

namespace {

class BatchWndTest : public ::testing::Test {
protected:
  void SetUp() override {
    m_server = CServerSession::Start();
    ASSERT_TRUE(m_server && m_server->SignedIn());
    m_sessions = std::make_shared<CBatchSessions>(m_server->Connection(), QString(),
                                                  [this](IZavSuchzeit** t) { return m_server->NewSuchzeit(t); });
    const std::vector<BatchSource>* sources = m_sessions->Sources(kKindAgentur);
    ASSERT_TRUE(sources && !sources->empty());
    m_code = sources->front().kuerzel;
  }
  // As logout does: the workers end before the connection.
  void TearDown() override { EXPECT_TRUE(m_threads.WaitForAll()); }
  QString Write(const char* name, const QString& text) {
    const QString path = m_dir.filePath(QLatin1String(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toLatin1());
    return path;
  }
  QString Job(const char* name, const char* term) const {
    return QStringLiteral("%1\tA\t%2\tN\tBEGIN\tJETZT\t%3\n").arg(QLatin1String(name), QLatin1String(term), m_code);
  }
  QTemporaryDir m_dir;
  // The application's search threads, which logout waits for.
  CSemaphore m_barrier{1, 1};
  CAppThreadHandler m_threads{&m_barrier, nullptr};
  std::unique_ptr<CServerSession> m_server;
  std::shared_ptr<CBatchSessions> m_sessions;
  QString m_code;
};

QStringList Rows(QListWidget* list) {
  QStringList rows;
  for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
  return rows;
}

TEST_F(BatchWndTest, FiveSearchesRunOneAfterAnotherWithProgressAndHitCounts) {
  for (const char* title : {"Wahlprobe eins Batchlauf", "Wahlprobe zwei Batchlauf", "Sportprobe eins Batchlauf"})
    m_server->AddMessage(m_code.toStdString(), title);
  const QString jobs = Write("jobs.txt", Job("Wahl", "Wahlprobe") + Job("Sport", "Sportprobe") +
                                             Job("Probe", "Batchlauf") + Job("Nichts", "zzqqxxnie") +
                                             QStringLiteral("Kaputt\tA\tx\tJA\tBEGIN\tJETZT\tGIBTESNICHT\n") +
                                             Job("Auch", "eins"));
  const QString results = m_dir.filePath(QStringLiteral("out.txt"));
  std::vector<int> handedKinds;
  CBatchWnd wnd(m_sessions, [&](IZavSuchvorlage* t, int kind) {
    if (t) handedKinds.push_back(kind);
  }, &m_threads);
  wnd.show();
  EXPECT_EQ(wnd.Status()->text(), QStringLiteral("Bitte wählen Sie eine Suchvorlagendatei."));
  EXPECT_FALSE(wnd.StartButton()->isEnabled());

  zuitest::typeText(wnd.JobPath(), jobs);
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !wnd.Loading(); }, 30000));
  EXPECT_EQ(wnd.Status()->text(), QStringLiteral("Bitte wählen Sie eine Ergebnisdatei."));
  zuitest::typeText(wnd.ResultPath(), results);
  // Read once the typing pauses, on a worker, not at every key.
  EXPECT_TRUE(wnd.Loading());
  EXPECT_FALSE(wnd.StartButton()->isEnabled());
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !wnd.Loading(); }, 30000));
  EXPECT_EQ(wnd.Status()->text(), QStringLiteral("Die Suchvorlagendatei ist geladen."));
  EXPECT_TRUE(wnd.StartButton()->isEnabled());
  const QStringList loaded = Rows(wnd.List());
  ASSERT_EQ(loaded.size(), 6);
  EXPECT_EQ(loaded.mid(0, 5), (QStringList{"Wahl", "Sport", "Probe", "Nichts", "Auch"}));
  EXPECT_TRUE(loaded[5].startsWith(QStringLiteral("Kaputt: Fehler in Zeile 5 - Quelle GIBTESNICHT")));

  // An error line hands nothing over; a job its template with its kind.
  wnd.List()->setCurrentRow(5);
  EXPECT_TRUE(wnd.ApplyButton()->isEnabled());
  wnd.ApplyButton()->click();
  EXPECT_TRUE(handedKinds.empty());
  wnd.List()->setCurrentRow(1);
  wnd.ApplyButton()->click();
  EXPECT_EQ(handedKinds, std::vector<int>{kKindAgentur});

  std::vector<bool> batchMode;
  wnd.SetBatchMode([&](bool on) { batchMode.push_back(on); });
  wnd.StartButton()->click();
  EXPECT_TRUE(wnd.Running());
  EXPECT_EQ(batchMode, std::vector<bool>{true}) << "no boxes while the jobs run";
  EXPECT_FALSE(wnd.ApplyButton()->isEnabled());
  wnd.StartButton()->click();  // ignored while running
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !wnd.Running(); }, 60000));
  EXPECT_EQ(batchMode, (std::vector<bool>{true, false})) << "the boxes are back after the run";
  EXPECT_EQ(wnd.Status()->text(), QStringLiteral("Die Abarbeitung der Suchvorlagendatei ist beendet."));
  EXPECT_EQ(wnd.Progress()->value(), 5);
  EXPECT_EQ(wnd.Progress()->maximum(), 5);
  EXPECT_TRUE(wnd.CopyButton()->isEnabled());
  EXPECT_EQ(Rows(wnd.List()).mid(0, 5), (QStringList{"Wahl: 2 Treffer", "Sport: 1 Treffer", "Probe: 3 Treffer",
                                                     "Nichts: 0 Treffer", "Auch: 2 Treffer"}));
  QFile out(results);
  ASSERT_TRUE(out.open(QIODevice::ReadOnly));
  const QString written = QString::fromLatin1(out.readAll());
  EXPECT_EQ(written, QString(wnd.ResultText()).replace(QStringLiteral("\n"), QStringLiteral("\r\n")));
  EXPECT_TRUE(wnd.ResultText().contains(QStringLiteral("Wahl\tA\tWahlprobe\tN\tBEGIN\tJETZT\t%1\t\t2\n").arg(m_code)));
  EXPECT_FALSE(wnd.ResultText().contains(QStringLiteral("Kaputt")));
}

TEST_F(BatchWndTest, ClosingTheWindowDuringARunEndsTheBatchMode) {
  const QString jobs = Write("two.txt", Job("Eins", "Batchlauf") + Job("Zwei", "Batchlauf"));
  std::vector<bool> batchMode;
  {
    CBatchWnd wnd(m_sessions, nullptr, &m_threads);
    wnd.SetBatchMode([&](bool on) { batchMode.push_back(on); });
    wnd.show();
    wnd.JobPath()->setText(jobs);
    wnd.ResultPath()->setText(m_dir.filePath(QStringLiteral("out.txt")));
    wnd.LoadJobFile();
    ASSERT_TRUE(zuitest::pumpUntil([&] { return !wnd.Loading(); }, 30000));
    wnd.Start();
    ASSERT_TRUE(wnd.Running());
    wnd.reject();
    EXPECT_EQ(batchMode, (std::vector<bool>{true, false}));
  }
  EXPECT_EQ(batchMode.size(), 2u) << "switched off once";
}

TEST_F(BatchWndTest, AFileOfErrorLinesOnlyDoesNotStart) {
  const QString jobs = Write("bad.txt", QStringLiteral("Kaputt\tX\n"));
  CBatchWnd wnd(m_sessions, nullptr, &m_threads);
  wnd.show();
  wnd.JobPath()->setText(jobs);
  wnd.ResultPath()->setText(m_dir.filePath(QStringLiteral("out.txt")));
  wnd.LoadJobFile();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !wnd.Loading(); }, 30000));
  ASSERT_EQ(wnd.List()->count(), 1);
  EXPECT_FALSE(wnd.StartButton()->isEnabled()) << "no job to run";
  wnd.Start();
  EXPECT_FALSE(wnd.Running());
  EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("out.txt"))));
  // Without a hand-over the button stays off.
  wnd.List()->setCurrentRow(0);
  EXPECT_FALSE(wnd.ApplyButton()->isEnabled());
}

// A job whose search the closed connection cut off writes the failure text,
// not a count; the next job runs and counts.
TEST_F(BatchWndTest, AJobCutOffByAClosedConnectionWritesTheFailureText) {
  m_server->AddMessage(m_code.toStdString(), "Abbruchprobe Batchlauf");
  const QString jobs = Write("cut.txt", Job("Weg", "Abbruchprobe") + Job("Da", "Abbruchprobe"));
  const QString results = m_dir.filePath(QStringLiteral("out.txt"));
  CBatchWnd wnd(m_sessions, nullptr, &m_threads);
  wnd.show();
  wnd.JobPath()->setText(jobs);
  wnd.ResultPath()->setText(results);
  wnd.LoadJobFile();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !wnd.Loading(); }, 30000));
  m_server->SetFault("close:r_DoRechercheAgentur");
  wnd.Start();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return wnd.List()->item(0)->text() != QStringLiteral("Weg"); }, 30000));
  m_server->ClearFaults();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !wnd.Running(); }, 60000));
  EXPECT_EQ(Rows(wnd.List()), (QStringList{"Weg: Suchvorlage konnte nicht erstellt werden", "Da: 1 Treffer"}));
  EXPECT_TRUE(wnd.ResultText().contains(QStringLiteral("\tSuchvorlage konnte nicht erstellt werden.\n")));
  EXPECT_FALSE(wnd.ResultText().contains(QStringLiteral("\t\t0\n")));
}

// A job whose search the user cancels is heard once; the run goes on.
TEST_F(BatchWndTest, AJobWhoseSearchIsCancelledBeeps) {
  m_server->AddMessage(m_code.toStdString(), "Abbrechprobe Batchlauf");
  const QString jobs = Write("cancel.txt", Job("Halt", "Abbrechprobe"));
  CBatchWnd wnd(m_sessions, nullptr, &m_threads);
  int beeps = 0;
  wnd.SetBeep([&] { ++beeps; });
  wnd.show();
  wnd.JobPath()->setText(jobs);
  wnd.ResultPath()->setText(m_dir.filePath(QStringLiteral("out.txt")));
  wnd.LoadJobFile();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !wnd.Loading(); }, 30000));
  m_server->SetFault("slow:1500:r_DoRechercheAgentur");
  wnd.Start();
  // The search clears the flag when it starts: the cancel is given until it holds.
  IZavConnection* connection = m_server->Connection();
  ASSERT_TRUE(zuitest::pumpUntil([&] {
    if (wnd.Running()) connection->put_m_Canceled(1);
    return !wnd.Running();
  }, 60000));
  m_server->ClearFaults();
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(wnd.Status()->text(), QStringLiteral("Die Abarbeitung der Suchvorlagendatei ist beendet."));
}

// The jobs run on the application's search threads: closing the window in
// the middle of a job lets it go on, and logout, which waits for those
// threads, finds nothing of the run left on the connection afterwards.
TEST_F(BatchWndTest, ClosingTheWindowDuringAJobLeavesNothingOnTheConnectionAfterLogout) {
  m_server->AddMessage(m_code.toStdString(), "Schliessprobe Batchlauf");
  const QString jobs = Write("close.txt", Job("Zu", "Schliessprobe") + Job("Danach", "Schliessprobe"));
  auto wnd = std::make_unique<CBatchWnd>(m_sessions, nullptr, &m_threads);
  wnd->show();
  wnd->JobPath()->setText(jobs);
  wnd->ResultPath()->setText(m_dir.filePath(QStringLiteral("out.txt")));
  wnd->LoadJobFile();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !wnd->Loading(); }, 30000));
  ASSERT_TRUE(wnd->StartButton()->isEnabled());
  const long held = m_sessions.use_count(); // the fixture's and the window's
  m_server->SetFault("slow:800:r_DoRechercheAgentur");
  wnd->Start();
  // The job's worker holds the sessions while its search runs.
  ASSERT_TRUE(zuitest::pumpUntil([&] { return m_sessions.use_count() > held; }, 30000));
  wnd->reject();
  EXPECT_FALSE(wnd->Running());
  EXPECT_TRUE(m_threads.WaitForAll());
  EXPECT_EQ(m_sessions.use_count(), held) << "a worker of the closed window still runs on the connection";
  m_server->ClearFaults();
  // Its late count finds the window closed: no further job starts.
  zuitest::pump();
  EXPECT_EQ(m_threads.GetCount(), 0u);
  EXPECT_EQ(m_sessions.use_count(), held);
  wnd.reset();
}

// The windows speak the interface's language: title, labels, buttons and status.
TEST_F(BatchWndTest, TheWindowsSpeakTheInterfacesLanguage) {
  zui::setLanguage(zui::Language::English);
  {
    CBatchWnd wnd(m_sessions, nullptr, &m_threads);
    EXPECT_EQ(wnd.windowTitle(), QStringLiteral("Batch mode"));
    EXPECT_EQ(wnd.Status()->text(), QStringLiteral("Select a search template file."));
    EXPECT_EQ(wnd.StartButton()->text(), QStringLiteral("S&tart"));
    QStringList labels;
    for (QLabel* label : wnd.findChildren<QLabel*>()) labels << label->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("Search template file:"))) << labels.join(u'|').toStdString();
    wnd.JobPath()->setText(m_dir.filePath(QStringLiteral("missing.txt")));
    wnd.ResultPath()->setText(m_dir.filePath(QStringLiteral("out.txt")));
    wnd.LoadJobFile();
    ASSERT_TRUE(zuitest::pumpUntil([&] { return !wnd.Loading(); }, 30000));
    EXPECT_EQ(wnd.Status()->text(), QStringLiteral("The search template file does not exist."));
    CBatchSvSaveWnd save(nullptr, CBatchSvSaveWnd::FileSetting{});
    EXPECT_EQ(save.windowTitle(), QStringLiteral("Add search template"));
    EXPECT_EQ(save.SaveButton()->text(), QStringLiteral("&Save"));
  }
  zui::setLanguage(zui::Language::German);
}

// A job file that cannot be read says why and cannot be started; none of
// them makes the window wait: a FIFO is refused, not opened for reading.
TEST_F(BatchWndTest, AJobFileThatCannotBeReadSaysWhyAndLeavesStartOff) {
  const QString good = Write("good.txt", Job("Eins", "Batchlauf"));
  const QString fifo = m_dir.filePath(QStringLiteral("fifo"));
  ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
  const QString big = Write("big.txt", QString(int(kMaxBatchFileBytes), QLatin1Char('x')) + QStringLiteral("\n"));
  const QString results = m_dir.filePath(QStringLiteral("out.txt"));
  struct Case {
    QString jobs, results, status;
  } cases[] = {
      {m_dir.filePath(QStringLiteral("fehlt.txt")), results, QStringLiteral("Die Suchvorlagendatei ist nicht vorhanden.")},
      {fifo, results, QStringLiteral("Die Suchvorlagendatei ist keine gewöhnliche Datei.")},
      {m_dir.path(), results, QStringLiteral("Die Suchvorlagendatei ist keine gewöhnliche Datei.")},
      {big, results, QStringLiteral("Die Suchvorlagendatei ist zu groß (höchstens 1024 KB).")},
      {good, good, QStringLiteral("Die Ergebnisdatei ist die Suchvorlagendatei. Bitte wählen Sie eine andere "
                                  "Ergebnisdatei.")},
  };
  CBatchWnd wnd(m_sessions, nullptr, &m_threads);
  wnd.show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.jobs.toStdString());
    // A readable file first, so that the refusal must also clear what it showed.
    wnd.JobPath()->setText(good);
    wnd.ResultPath()->setText(results);
    wnd.LoadJobFile();
    ASSERT_TRUE(zuitest::pumpUntil([&] { return !wnd.Loading(); }, 30000));
    ASSERT_TRUE(wnd.StartButton()->isEnabled());
    wnd.JobPath()->setText(c.jobs);
    wnd.ResultPath()->setText(c.results);
    wnd.LoadJobFile();
    ASSERT_TRUE(zuitest::pumpUntil([&] { return !wnd.Loading(); }, 30000));
    EXPECT_EQ(wnd.Status()->text(), c.status);
    EXPECT_FALSE(wnd.StartButton()->isEnabled());
    EXPECT_EQ(wnd.List()->count(), 0);
    wnd.Start();
    EXPECT_FALSE(wnd.Running());
  }
  // Paths changed while a load runs, then the job path cleared: the window
  // asks for a job file and loads nothing more.
  wnd.JobPath()->setText(good);
  wnd.ResultPath()->setText(results);
  wnd.LoadJobFile();
  wnd.LoadJobFile(); // the first load's answer is not in yet
  wnd.JobPath()->clear();
  wnd.LoadJobFile();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !wnd.Loading(); }, 30000));
  EXPECT_EQ(wnd.Status()->text(), QStringLiteral("Bitte wählen Sie eine Suchvorlagendatei."));
  EXPECT_FALSE(wnd.StartButton()->isEnabled());
  QFile kept(good);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_TRUE(kept.readAll().startsWith("Eins\t")) << "the job file was not written over";
}

} // namespace

namespace {

// F1 opens the run window's and the save dialog's help; with [DEBUG] HELP
// set the call is shown and logged first.
TEST(BatchHelpTest, F1OpensTheContextHelpOfTheRunWindowAndOfTheSaveDialog) {
  zuitest::CHelpRecordingServices services;
  SetControlServices(&services);
  QStringList boxes;
  const zui::MessageBoxHandler previous = zui::setMessageBoxHandler([&](const zui::MessageBoxRequest& request) {
    boxes << request.text;
    return IDOK;
  });
  {
    CBatchWnd window(nullptr, {}, nullptr);
    window.show();
    QApplication::setActiveWindow(&window);
    zuitest::pump();
    QTest::keyClick(window.JobPath(), Qt::Key_F1);
    CComPtr<IZavSuchvorlage> none;
    CBatchSvSaveWnd save(none.get(), {});
    save.show();
    QApplication::setActiveWindow(&save);
    zuitest::pump();
    QTest::keyClick(save.Name(), Qt::Key_F1);
  }
  zui::setMessageBoxHandler(previous);
  SetControlServices(nullptr);
  EXPECT_EQ(services.contexts, (std::vector<DWORD>{135191, 135192}));
  EXPECT_EQ(boxes, (QStringList{QStringLiteral("HtmlHelp 15 (0xf), 135191 (0x21017)\n"),
                                QStringLiteral("HtmlHelp 15 (0xf), 135192 (0x21018)\n")}));
  EXPECT_EQ(services.logged, boxes);
}

} // namespace
