#include "Batch/BatchWnd.h"

#include "Batch/BatchRunTexts.h"
#include "Controls/common/ControlServices.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>

using zav::batch::BatchJob;
using zav::batch::BatchJobTexts;
using zav::batch::CBatchSessions;

namespace {

constexpr UINT WM_BATCH_JOB_DONE = 0x8000 + 0x0B60;  // wParam: the run's generation; payload: JobResult
constexpr UINT WM_BATCH_FILE_LOADED = 0x8000 + 0x0B61;  // wParam: the load's generation; payload: LoadResult
constexpr int kTickMs = 100;
constexpr int kTypingPauseMs = 400;  // a typed path is loaded once the typing pauses

struct JobResult {
  int index = 0;
  int hits = -1;
  bool cancelled = false; // the user cancelled the job's search
};

struct LoadResult {
  zav::batch::CBatchFile file;
  QString refusal;  // why the file is not run, over what the file itself says
};

// The two paths name one file: its results would overwrite the jobs.
bool SameFile(const QString& jobs, const QString& results) {
  const QFileInfo a(jobs), b(results);
  if (!b.exists()) return false;
  const QString ca = a.canonicalFilePath(), cb = b.canonicalFilePath();
  return !ca.isEmpty() && ca == cb;
}

// The run window's status texts.
constexpr UINT IDS_BATCH_NO_JOB_FILE = 34, IDS_BATCH_NO_RESULT_FILE = 35, IDS_BATCH_LOADING = 36, IDS_BATCH_LOADED = 37,
               IDS_BATCH_RUNNING = 38, IDS_BATCH_DONE = 39;
// Its title, buttons, labels and messages.
constexpr UINT IDS_BATCH_TITLE = 21520, IDS_BATCH_OPEN = 21521, IDS_BATCH_SAVE_AS = 21522, IDS_BATCH_APPLY = 21523,
               IDS_BATCH_START = 21524, IDS_BATCH_COPY = 21525, IDS_BATCH_CLOSE = 21526, IDS_BATCH_JOB_FILE = 21527,
               IDS_BATCH_RESULT_FILE = 21528, IDS_BATCH_JOBS = 21529, IDS_BATCH_WRITE_FAILED = 21530,
               IDS_BATCH_SAME_FILE = 21531, IDS_BATCH_UNREADABLE = 21532;

QPushButton* Button(const QString& text, UINT id, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setProperty("controlId", id);
  button->setAutoDefault(false);
  return button;
}

} // namespace

CBatchWnd::CBatchWnd(std::shared_ptr<CBatchSessions> sessions, TakeOver takeOver, CAppThreadHandler* threads,
                     QWidget* parent)
    : QDialog(parent), m_sessions(std::move(sessions)), m_threads(threads), m_takeOver(std::move(takeOver)) {
  setObjectName(QStringLiteral("CBatchWnd"));
  setWindowTitle(zui::loadString(IDS_BATCH_TITLE));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  new QShortcut(QKeySequence(Qt::Key_F1), this, [this] { ShowContextHelp(this, kHelpContext); });
  m_jobPath = new QLineEdit(this);
  m_jobPath->setProperty("controlId", IDC_JOBFILE);
  m_jobPath->setMaxLength(259);
  m_resultPath = new QLineEdit(this);
  m_resultPath->setProperty("controlId", IDC_RESULTFILE);
  m_resultPath->setMaxLength(259);
  m_open = Button(zui::loadString(IDS_BATCH_OPEN), IDC_OPEN, this);
  m_saveAs = Button(zui::loadString(IDS_BATCH_SAVE_AS), IDC_SAVEAS, this);
  m_list = new QListWidget(this);
  m_list->setProperty("controlId", IDC_LIST);
  m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  m_apply = Button(zui::loadString(IDS_BATCH_APPLY), IDC_APPLY, this);
  m_start = Button(zui::loadString(IDS_BATCH_START), IDC_START, this);
  m_start->setDefault(true);
  m_copy = Button(zui::loadString(IDS_BATCH_COPY), IDC_COPY, this);
  m_close = Button(zui::loadString(IDS_BATCH_CLOSE), 2, this);
  m_status = new QLabel(this);
  m_status->setProperty("controlId", IDC_STATUS);
  m_progress = new QProgressBar(this);
  m_progress->setProperty("controlId", IDC_PROGRESS);
  m_progress->setTextVisible(false);
  m_progress->setValue(0);

  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(zui::loadString(IDS_BATCH_JOB_FILE), this), 0, 0);
  grid->addWidget(m_jobPath, 0, 1);
  grid->addWidget(m_open, 0, 2);
  grid->addWidget(new QLabel(zui::loadString(IDS_BATCH_RESULT_FILE), this), 1, 0);
  grid->addWidget(m_resultPath, 1, 1);
  grid->addWidget(m_saveAs, 1, 2);
  grid->addWidget(new QLabel(zui::loadString(IDS_BATCH_JOBS), this), 2, 0, 1, 3);
  grid->addWidget(m_list, 3, 0, 5, 2);
  grid->addWidget(m_apply, 3, 2);
  grid->addWidget(m_start, 4, 2);
  grid->addWidget(m_copy, 5, 2);
  grid->addWidget(m_close, 7, 2, Qt::AlignBottom);
  grid->addWidget(m_status, 8, 0, 1, 3);
  grid->addWidget(m_progress, 9, 0, 1, 3);
  grid->setRowStretch(6, 1);
  grid->setColumnStretch(1, 1);
  resize(520, 360);

  m_loadTimer = new QTimer(this);
  m_loadTimer->setSingleShot(true);
  m_loadTimer->setInterval(kTypingPauseMs);
  connect(m_loadTimer, &QTimer::timeout, this, &CBatchWnd::LoadJobFile);
  // Not at every key: the file is read once the typing pauses.
  for (QLineEdit* field : {m_jobPath, m_resultPath})
    connect(field, &QLineEdit::textEdited, this, [this] {
      if (!Running()) m_start->setEnabled(false);
      m_loadTimer->start();
    });
  connect(m_open, &QPushButton::clicked, this, [this] {
    const QString path = QFileDialog::getOpenFileName(this, QString(), m_jobPath->text());
    if (!path.isEmpty()) m_jobPath->setText(path);
    LoadJobFile();
  });
  connect(m_saveAs, &QPushButton::clicked, this, [this] {
    const QString path = QFileDialog::getSaveFileName(this, QString(), m_resultPath->text());
    if (!path.isEmpty()) m_resultPath->setText(path);
    LoadJobFile();
  });
  connect(m_list, &QListWidget::itemSelectionChanged, this,
          [this] { m_apply->setEnabled(m_takeOver && !Running() && !m_loading && !m_list->selectedItems().isEmpty()); });
  connect(m_apply, &QPushButton::clicked, this, &CBatchWnd::Apply);
  connect(m_start, &QPushButton::clicked, this, &CBatchWnd::Start);
  connect(m_copy, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(m_resultText); });
  connect(m_close, &QPushButton::clicked, this, &CBatchWnd::reject);

  m_apply->setEnabled(false);
  m_copy->setEnabled(false);
  LoadJobFile();
}

CBatchWnd::~CBatchWnd() {
  if (m_inBatchMode && m_batchMode) m_batchMode(false);
}

void CBatchWnd::LoadJobFile() {
  m_loadTimer->stop();
  if (Running()) return;
  if (m_jobPath->text().isEmpty() || m_resultPath->text().isEmpty()) {
    ++m_loadGeneration; // a load under way no longer counts
    m_loadAgain = false;  // nor does one asked for while it ran: there is nothing to load
    m_status->setText(m_jobPath->text().isEmpty() ? zui::loadString(IDS_BATCH_NO_JOB_FILE) : zui::loadString(IDS_BATCH_NO_RESULT_FILE));
    m_start->setEnabled(false);
    return;
  }
  m_start->setEnabled(false);
  m_apply->setEnabled(false);
  m_status->setText(zui::loadString(IDS_BATCH_LOADING));
  if (m_loading) {
    m_loadAgain = true;
    return;
  }
  StartLoad();
}

bool CBatchWnd::Loading() const { return m_loading || m_loadTimer->isActive(); }

void CBatchWnd::StartLoad() {
  m_loading = true;
  m_loadAgain = false;
  // Read and checked on a worker: the file may be slow to reach, and its
  // checks ask the server for the sessions' sources.
  const HWND target = zui::windowId(this);
  const WPARAM generation = ++m_loadGeneration;
  auto load = [sessions = m_sessions, jobs = m_jobPath->text(), results = m_resultPath->text(), target, generation] {
    auto result = std::make_unique<zui::PayloadOf<LoadResult>>(LoadResult{});
    try {
      if (SameFile(jobs, results))
        result->value.refusal = zui::loadString(IDS_BATCH_SAME_FILE);
      else if (sessions)
        result->value.file.Read(jobs, *sessions);
    } catch (...) {
      result->value.refusal = zui::loadString(IDS_BATCH_UNREADABLE);
    }
    zui::postAppMessage(target, WM_BATCH_FILE_LOADED, generation, 0, std::move(result));
  };
  if (m_threads && m_threads->AddReleasedThread(std::move(load), false, kThreadSearch) != 0) return;
  // No thread: the load ends at once, unread.
  zui::postAppMessage(target, WM_BATCH_FILE_LOADED, generation, 0,
                      std::make_unique<zui::PayloadOf<LoadResult>>(
                          LoadResult{zav::batch::CBatchFile{}, zui::loadString(IDS_BATCH_UNREADABLE)}));
}

void CBatchWnd::LoadDone(zav::batch::CBatchFile file, const QString& refusal) {
  m_file = std::move(file);
  m_list->setUpdatesEnabled(false);
  m_list->clear();
  for (const BatchJob& job : m_file.Jobs()) m_list->addItem(job.name);
  m_list->addItems(m_file.Errors());
  m_list->setUpdatesEnabled(true);
  const QString why = !refusal.isEmpty() ? refusal : m_file.ReadError();
  // Only a file that was read and holds a job can be started.
  m_start->setEnabled(why.isEmpty() && !m_file.Jobs().empty());
  m_status->setText(why.isEmpty() ? zui::loadString(IDS_BATCH_LOADED) : why);
  ControlServices().WriteLog(why.isEmpty() ? QStringLiteral("Batch: job file loaded, %1 jobs, %2 error lines")
                                                 .arg(m_file.Jobs().size())
                                                 .arg(m_file.Errors().size())
                                           : QStringLiteral("Batch: job file refused: ") + why);
}

void CBatchWnd::Start() {
  // A second start while a run goes on is ignored: the run keeps its jobs.
  if (Running() || Loading() || m_file.Jobs().empty()) return;
  m_nextJob = 0;
  ++m_generation;
  SetRunning(true);
  m_status->setText(zui::loadString(IDS_BATCH_RUNNING));
  m_progress->setRange(0, int(m_file.Jobs().size()));
  m_progress->setValue(0);
  ScheduleNextJob();
}

void CBatchWnd::SetRunning(bool running) {
  if (running != m_inBatchMode) {
    m_inBatchMode = running;
    if (m_batchMode) m_batchMode(running);
  }
  for (QWidget* w : std::initializer_list<QWidget*>{m_jobPath, m_resultPath, m_open, m_saveAs, m_start})
    w->setEnabled(!running);
  if (running) {
    m_apply->setEnabled(false);
    m_copy->setEnabled(false);
  }
}

void CBatchWnd::ScheduleNextJob() { QTimer::singleShot(kTickMs, this, &CBatchWnd::RunNextJob); }

void CBatchWnd::RunNextJob() {
  if (!Running()) return;
  const int index = m_nextJob;
  // The search runs on a worker; its count comes back as a message to this
  // window, which may be gone by then. The sessions live as long as the
  // worker, and logout waits for it before the connection goes.
  const HWND target = zui::windowId(this);
  const WPARAM generation = m_generation;
  auto run = [sessions = m_sessions, job = m_file.Jobs()[std::size_t(index)], target, generation, index] {
    int hits = -1;
    LONG cancelled = 0;
    try {
      if (sessions) hits = sessions->RunJob(job);
      if (IZavConnection* connection = sessions ? sessions->Connection() : nullptr)
        if (FAILED(connection->get_m_Canceled(&cancelled))) cancelled = 0;
    } catch (...) {
      hits = -1;
    }
    zui::postAppMessage(target, WM_BATCH_JOB_DONE, generation, 0,
                        std::make_unique<zui::PayloadOf<JobResult>>(JobResult{index, hits, cancelled != 0}));
  };
  if (m_threads && m_threads->AddReleasedThread(std::move(run), false, kThreadSearch) != 0) return;
  // No thread: the job counts as failed and the run goes on.
  zui::postAppMessage(target, WM_BATCH_JOB_DONE, generation, 0,
                      std::make_unique<zui::PayloadOf<JobResult>>(JobResult{index, -1, false}));
}

LRESULT CBatchWnd::onAppMessage(zui::AppMessage& message) {
  if (message.message == WM_BATCH_FILE_LOADED) {
    LoadResult* loaded = message.payloadAs<LoadResult>();
    if (!loaded) return 0;
    m_loading = false;
    if (m_loadAgain) {
      StartLoad(); // the fields changed meanwhile: this one is out of date
      return 1;
    }
    if (message.wParam == m_loadGeneration && !Running()) LoadDone(std::move(loaded->file), loaded->refusal);
    return 1;
  }
  if (message.message != WM_BATCH_JOB_DONE) return 0;
  const JobResult* result = message.payloadAs<JobResult>();
  if (!result || message.wParam != m_generation || result->index != m_nextJob) return 0;
  // A search the user cancelled is heard; the run goes on with the next job.
  if (result->cancelled) m_beep ? m_beep() : QApplication::beep();
  JobDone(result->index, result->hits);
  return 1;
}

void CBatchWnd::JobDone(int index, int hits) {
  BatchJob& job = m_file.Jobs()[std::size_t(index)];
  const BatchJobTexts texts = zav::batch::BatchJobDoneTexts(job.name, hits);
  job.result = texts.result;
  for (int row = 0; row < m_list->count(); ++row)
    if (m_list->item(row)->text().startsWith(job.name, Qt::CaseInsensitive)) {
      m_list->item(row)->setText(texts.listLine);
      break;
    }
  m_progress->setValue(index + 1);
  if (++m_nextJob < int(m_file.Jobs().size())) ScheduleNextJob();
  else Finish();
}

void CBatchWnd::Finish() {
  SetRunning(false); // the boxes are back before the result file's
  if (!m_file.WriteResults(m_resultPath->text(), m_resultText))
    zui::messageBox(this, zui::loadString(IDS_BATCH_WRITE_FAILED), QString(), MB_OK | MB_ICONWARNING);
  m_nextJob = -1;
  m_copy->setEnabled(true);
  m_apply->setEnabled(m_takeOver && !m_list->selectedItems().isEmpty());
  m_status->setText(zui::loadString(IDS_BATCH_DONE));
}

void CBatchWnd::Apply() {
  const int row = m_list->currentRow();
  // Error lines stand after the jobs and hand nothing over.
  if (!m_takeOver || !m_sessions || m_loading || row < 0 || row >= int(m_file.Jobs().size())) return;
  const BatchJob& job = m_file.Jobs()[std::size_t(row)];
  if (CComPtr<IZavSuchvorlage> tmpl = m_sessions->BuildTemplate(job)) m_takeOver(tmpl, job.kind);
}

void CBatchWnd::reject() {
  // Closing ends a run: later counts find no window and are dropped.
  m_nextJob = -1;
  ++m_generation;
  ++m_loadGeneration;
  m_loadTimer->stop();
  SetRunning(false);
  m_jobPath->clear();
  m_resultPath->clear();
  m_list->clear();
  m_copy->setEnabled(false);
  m_apply->setEnabled(false);
  m_progress->setValue(0);
  QDialog::reject();
}
