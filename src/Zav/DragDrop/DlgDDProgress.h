#pragma once
// The progress of a video attachment's download while a drop waits for its
// file: "Received n MB of m MB" and a bar, read from the worker's counters
// every 100 ms. It ends with OK once the worker has ended (or at once with
// no worker); Cancel ends it at once, without waiting for the worker.
#include "platform/WinTypes.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QTimer;
struct DDDownloadState;

class CDlgDDProgress : public QDialog {
  Q_OBJECT
 public:
  static constexpr DWORD kMegabyte = 0x100000;

  // number: this download's running number among count downloads.
  CDlgDDProgress(DDDownloadState* state, int number, int count, DWORD divisor = kMegabyte, QWidget* parent = nullptr);

  void OnTimer();
  QLabel* Text() const { return m_text; }
  QProgressBar* Bar() const { return m_bar; }

 private:
  DDDownloadState* m_state;
  DWORD m_divisor;
  QLabel* m_text = nullptr;
  QProgressBar* m_bar = nullptr;
  QTimer* m_timer = nullptr;
};

// The caption: "Download", with " (n/count) ..." when more than one is loaded.
QString DDProgressCaption(int number, int count);
