#pragma once
// The dialog that writes the message keys of a period at a monitoring
// station into a text file: the period's ends checked first, the station's
// searches scanned on a worker (progress and the result posted back with a
// generation number, a cancel answered between two variants), and the file
// written beside its target and renamed.
#include "Export/MeldungskeyScan.h"
#include "uikit/AppMessage.h"

#include <QDialog>

#include <atomic>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

inline constexpr UINT WM_KEYSCAN_PROGRESS = 0xA700; // wParam: generation; payload KeyScanProgress
inline constexpr UINT WM_KEYSCAN_DONE = 0xA701;     // wParam: generation; payload KeyScanOutcome

// What the worker hands back: the scan, or the text of the failure that ended it.
struct KeyScanOutcome {
  KeyScanResult scan;
  QString error;
  bool noStation = false; // nothing to scan: only the path is kept
};

class CSaveMeldungskeyDlg : public QDialog, public zui::AppMessageHandler {
 public:
  // Makes the source on the worker; null: no monitoring connection.
  using SourceFactory = std::function<std::unique_ptr<IKeySource>()>;
  // Runs work on a worker thread; false when it cannot.
  using Runner = std::function<bool(std::function<void()>)>;

  CSaveMeldungskeyDlg(SourceFactory source, QWidget* parent = nullptr, Runner run = {});
  ~CSaveMeldungskeyDlg() override;

  QLineEdit* FromEdit() const { return m_from; }
  QLineEdit* ToEdit() const { return m_to; }
  QLineEdit* FileEdit() const { return m_file; }
  QPushButton* SaveButton() const { return m_save; }
  QPushButton* CancelButton() const { return m_cancel; }
  bool Scanning() const { return m_scanning; }

  LRESULT onAppMessage(zui::AppMessage& message) override;

 protected:
  void reject() override;

 private:
  void OnBrowse();
  void OnSave();
  void Finish(const KeyScanOutcome& outcome);
  void StorePath();
  void UpdateSave();

  SourceFactory m_sourceFactory;
  Runner m_run;
  QLineEdit* m_from = nullptr;
  QLineEdit* m_to = nullptr;
  QLineEdit* m_file = nullptr;
  QPushButton* m_browse = nullptr;
  QPushButton* m_save = nullptr;
  QPushButton* m_cancel = nullptr;
  QProgressBar* m_progress = nullptr;
  QLabel* m_progressText = nullptr;
  bool m_scanning = false;
  WPARAM m_generation = 0;
  std::shared_ptr<std::atomic<bool>> m_cancelFlag;
};
