#pragma once
// The wait dialog of a search, display or digest request (dialog 135): one
// line of text and Cancel. Its caller holds the start barrier when it opens
// the dialog; the dialog gives it back 100 ms later (a worker never calls the
// server before the dialog is on the screen) and then lets the user cancel.
// Every 110 ms it asks whether the watched work has ended and closes when it
// has; the work may also say so at once (WM_YIELD_WORK_ENDED to the dialog).
// After Cancel it stops asking and waits for that message or for the
// connection's end of yielding, which closes it at once (Finish); the work
// may then still run, and its caller no longer waits for it.
#include "uikit/AppMessage.h"
#include "uikit/Timers.h"
#include "uikit/WinDefs.h"

#include <QDialog>

#include <functional>

class CSemaphore;

// Posted to the wait dialog by the work it watches when that work has ended.
constexpr UINT WM_YIELD_WORK_ENDED = 0xA4F2;
class QLabel;
class QPushButton;

// What the dialog works with: the barrier it gives back, the cancel of the
// running operation and the question whether the watched work has ended
// (none: only Finish closes the dialog). With start set, the caller did not
// get the barrier (a worker was passing it): the dialog takes it itself
// without waiting, at its show and then at each short tick, and starts the
// work once it has it (false: nothing started, the dialog closes). Cancel
// before that closes the dialog and starts nothing.
struct YieldEnvironment {
  CSemaphore* barrier = nullptr;
  std::function<void()> cancel;
  std::function<bool()> finished;
  std::function<bool()> start;
};

class CYieldDlg : public QDialog, public zui::AppMessageHandler {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 135;
  static constexpr UINT IDC_TEXT = 1034;
  static constexpr UINT kUnlockTimer = 4712, kPollTimer = 4711, kTakeTimer = 4713;
  static constexpr int kUnlockMs = 100, kPollMs = 110, kTakeMs = 10;

  CYieldDlg(bool waitForAll, YieldEnvironment environment, QWidget* parent = nullptr);
  ~CYieldDlg() override;

  void SetText(const QString& text) { m_strText = text; }
  void HideCancel();
  // The end of the operation: closes the dialog (flag set: Cancel is disabled first).
  void Finish(bool flag);
  // The dialog that gave back the barrier and has not finished (null when none).
  static CYieldDlg* Current() { return s_pCurrent; }
  // Finish of the current dialog, when there is one.
  static void FinishCurrent();

  bool WasCancelled() const { return m_bCancelled; }
  bool BarrierGivenBack() const { return m_barrierGivenBack; }
  QPushButton* CancelButton() const { return m_btnCancel; }
  bool IsPolling() const { return m_timers.isActive(kPollTimer); }
  // Still waiting for a worker to let go of the barrier before the work starts.
  bool IsTakingBarrier() const { return m_taking; }

  void reject() override;
  void accept() override;
  LRESULT onAppMessage(zui::AppMessage& message) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void OnUnlockTimer();
  void OnPollTimer();
  void OnTakeTimer();
  void StartTimers();
  void GiveBackBarrier();

  QString m_strText;
  bool m_bCancelled = false;
  bool m_bHideCancel = false;
  QLabel* m_text = nullptr;
  QPushButton* m_btnCancel = nullptr;
  bool m_bFinished = false;
  bool m_bWaitForAll;
  bool m_started = false;
  bool m_barrierGivenBack = false;
  bool m_taking = false;
  YieldEnvironment m_environment;
  zui::TimerSet m_timers;
  static CYieldDlg* s_pCurrent;
};
