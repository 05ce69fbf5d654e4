#pragma once
// The batch run window: loads a job file, lists its jobs and error lines,
// runs the jobs one after another with a progress bar, writes the result
// file, copies the results and hands one job's template to a search tab.
#include "Batch/BatchFile.h"
#include "Batch/BatchSessions.h"
#include "app/procedures/AppThreads.h"
#include "uikit/AppMessage.h"

#include <QDialog>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTimer;

class CBatchWnd : public QDialog, public zui::AppMessageHandler {
  Q_OBJECT
public:
  static constexpr UINT IDD = 160;
  static constexpr DWORD kHelpContext = 0x21017; // F1
  static constexpr UINT IDC_JOBFILE = 1139, IDC_OPEN = 1140, IDC_RESULTFILE = 1141, IDC_SAVEAS = 1142,
                        IDC_LIST = 1143, IDC_APPLY = 1145, IDC_START = 1146, IDC_COPY = 1248, IDC_STATUS = 1150,
                        IDC_PROGRESS = 1151;
  // Given a job's template and its kind (0 agency, 1 cross, 2 dates).
  using TakeOver = std::function<void(IZavSuchvorlage*, int kind)>;
  // Switches the application's batch mode, in which its error display shows
  // no boxes for the middleware's errors (an Ask counts as confirmed) and
  // keeps the last error; on for the run, off when it ends or is closed.
  using BatchMode = std::function<void(bool on)>;

  // The loads and the jobs run on threads of the table (the application's
  // search threads, which logout and exit wait for before the connection
  // ends); without a table they do not run and report a failure.
  CBatchWnd(std::shared_ptr<zav::batch::CBatchSessions> sessions, TakeOver takeOver, CAppThreadHandler* threads,
            QWidget* parent = nullptr);
  ~CBatchWnd() override;

  QLineEdit* JobPath() const { return m_jobPath; }
  QLineEdit* ResultPath() const { return m_resultPath; }
  QListWidget* List() const { return m_list; }
  QPushButton* StartButton() const { return m_start; }
  QPushButton* ApplyButton() const { return m_apply; }
  QPushButton* CopyButton() const { return m_copy; }
  QLabel* Status() const { return m_status; }
  QProgressBar* Progress() const { return m_progress; }
  const QString& ResultText() const { return m_resultText; }
  bool Running() const { return m_nextJob >= 0; }
  const zav::batch::CBatchFile& File() const { return m_file; }

  void SetBatchMode(BatchMode batchMode) { m_batchMode = std::move(batchMode); }
  // What sounds when a job's search was cancelled (the system's beep unless set).
  void SetBeep(std::function<void()> beep) { m_beep = std::move(beep); }
  // Loads the job file of the two fields on a worker (at once; typing in a
  // field loads it after a pause). The list and "Starten" follow when it is in.
  void LoadJobFile();
  // A load is under way or waiting for the typing to pause.
  bool Loading() const;
  void Start();

  LRESULT onAppMessage(zui::AppMessage& message) override;
  void reject() override;

private:
  void StartLoad();
  void LoadDone(zav::batch::CBatchFile file, const QString& refusal);
  void ScheduleNextJob();
  void RunNextJob();
  void JobDone(int index, int hits);
  void Finish();
  void Apply();
  void SetRunning(bool running);

  std::shared_ptr<zav::batch::CBatchSessions> m_sessions;
  CAppThreadHandler* m_threads = nullptr;
  TakeOver m_takeOver;
  BatchMode m_batchMode;
  std::function<void()> m_beep;
  bool m_inBatchMode = false;
  zav::batch::CBatchFile m_file;
  QString m_resultText;
  int m_nextJob = -1;
  WPARAM m_generation = 0;  // a run's jobs report under its number; a later run ignores them
  WPARAM m_loadGeneration = 0;  // the same for a load of the job file
  bool m_loading = false;       // a load worker runs; one at a time, as they share the sessions
  bool m_loadAgain = false;     // the fields changed while it ran
  QTimer* m_loadTimer = nullptr;
  QLineEdit* m_jobPath = nullptr;
  QLineEdit* m_resultPath = nullptr;
  QPushButton* m_open = nullptr;
  QPushButton* m_saveAs = nullptr;
  QListWidget* m_list = nullptr;
  QPushButton* m_apply = nullptr;
  QPushButton* m_start = nullptr;
  QPushButton* m_copy = nullptr;
  QPushButton* m_close = nullptr;
  QLabel* m_status = nullptr;
  QProgressBar* m_progress = nullptr;
};
