#include "Dialogs/YieldDlg.h"

#include "Controls/common/Branding.h"
#include "app/trace/TraceLog.h"
#include "platform/Semaphore.h"
#include "uikit/Strings.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr UINT IDS_YIELD_SEARCHING = 19114;
constexpr UINT IDS_YIELD_CANCEL = 19115;

void Trace(const char16_t* line) { WriteTraceLog(CString(line), kTraceLock); }

} // namespace

CYieldDlg* CYieldDlg::s_pCurrent = nullptr;

CYieldDlg::CYieldDlg(bool waitForAll, YieldEnvironment environment, QWidget* parent)
    : QDialog(parent),
      m_bWaitForAll(waitForAll),
      m_environment(std::move(environment)),
      m_timers(this, [this](UINT id) {
        if (id == kTakeTimer) OnTakeTimer();
        else if (id == kUnlockTimer) OnUnlockTimer();
        else OnPollTimer();
      }) {
  setObjectName(QStringLiteral("CYieldDlg"));
  setWindowTitle(CBranding::GetProductName());
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setWindowFlag(Qt::WindowCloseButtonHint, false);
  setModal(true);
  m_text = new QLabel(zui::loadString(IDS_YIELD_SEARCHING), this);
  m_text->setObjectName(QStringLiteral("text"));
  m_text->setAlignment(Qt::AlignCenter);
  m_btnCancel = new QPushButton(zui::loadString(IDS_YIELD_CANCEL), this);
  m_btnCancel->setObjectName(QStringLiteral("cancel"));
  // The dialog that takes the barrier itself owes none yet.
  m_taking = static_cast<bool>(m_environment.start);
  m_barrierGivenBack = m_taking;
  m_btnCancel->setEnabled(m_taking); // else until the barrier is given back
  m_btnCancel->setAutoDefault(false);
  connect(m_btnCancel, &QPushButton::clicked, this, &CYieldDlg::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_btnCancel);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_text);
  layout->addLayout(buttons);
  setMinimumWidth(fontMetrics().averageCharWidth() * 40);
}

CYieldDlg::~CYieldDlg() {
  if (s_pCurrent == this) s_pCurrent = nullptr;
  // A dialog that goes before its first tick still owes the barrier.
  GiveBackBarrier();
}

void CYieldDlg::HideCancel() {
  m_bHideCancel = true;
  if (!m_btnCancel) return;
  m_btnCancel->hide();
  // The text stands a third down the dialog.
  const int top = (height() - m_text->height()) / 3;
  m_text->move(m_text->x(), std::max(0, top));
}

void CYieldDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (m_started) return;
  m_started = true;
  Trace(u"RACE_DEBUG: CYieldDlg::OnInitDialog");
  m_bCancelled = false;
  if (!m_strText.isEmpty()) m_text->setText(m_strText);
  if (m_bHideCancel) HideCancel();
  if (m_taking) {
    m_timers.SetTimer(kTakeTimer, kTakeMs);
    OnTakeTimer();
    return;
  }
  StartTimers();
}

void CYieldDlg::StartTimers() {
  m_timers.SetTimer(kUnlockTimer, kUnlockMs);
  m_timers.SetTimer(kPollTimer, kPollMs);
}

void CYieldDlg::OnTakeTimer() {
  // Never a wait on this thread: a worker passing the barrier lets go of it
  // at once, and the next tick finds it free.
  if (!m_taking || (m_environment.barrier && !m_environment.barrier->Lock(0))) return;
  m_timers.KillTimer(kTakeTimer);
  m_taking = false;
  m_barrierGivenBack = !m_environment.barrier;
  Trace(u"RACE_DEBUG: CYieldDlg::OnTimer YieldMutex lock");
  m_btnCancel->setEnabled(false); // until the barrier is given back
  if (!m_environment.start()) {
    GiveBackBarrier();
    QMetaObject::invokeMethod(this, &CYieldDlg::accept, Qt::QueuedConnection);
    return;
  }
  StartTimers();
}

void CYieldDlg::GiveBackBarrier() {
  if (m_barrierGivenBack) return;
  m_barrierGivenBack = true;
  if (m_environment.barrier) m_environment.barrier->Unlock();
}

void CYieldDlg::OnUnlockTimer() {
  m_timers.KillTimer(kUnlockTimer);
  if (!m_bFinished) s_pCurrent = this;
  Trace(u"RACE_DEBUG: CYieldDlg::OnTimer YieldMutex unlock");
  GiveBackBarrier();
  if (!m_bCancelled && !m_bFinished) m_btnCancel->setEnabled(true);
}

void CYieldDlg::OnPollTimer() {
  // Only once the workers may pass: a dialog never closes before it gave the barrier back.
  if (!m_barrierGivenBack || !m_environment.finished || !m_environment.finished()) return;
  Trace(u"RACE_DEBUG: CYieldDlg::OnTimer kill timer");
  m_timers.KillTimer(kPollTimer);
  QMetaObject::invokeMethod(this, &CYieldDlg::accept, Qt::QueuedConnection);
}

LRESULT CYieldDlg::onAppMessage(zui::AppMessage& message) {
  if (message.message != WM_YIELD_WORK_ENDED) return 0;
  OnPollTimer(); // the same look as the timer's, now
  return 1;
}

void CYieldDlg::accept() {
  if (!isVisible()) return;
  Trace(u"RACE_DEBUG: CYieldDlg::OnOK");
  // The watched work has ended or the connection ended the operation: no
  // wait on the user-interface thread for any further worker (the callers'
  // request records take a late result).
  (void)m_bWaitForAll;
  m_timers.killAll();
  GiveBackBarrier();
  if (s_pCurrent == this) s_pCurrent = nullptr;
  QDialog::accept();
}

void CYieldDlg::reject() {
  if (m_taking) {
    // Nothing started yet: the dialog simply goes.
    m_taking = false;
    m_bCancelled = true;
    m_timers.killAll();
    QDialog::reject();
    return;
  }
  // Esc and Cancel ask the connection to cancel; the dialog closes when the
  // operation ends: the work says so (WM_YIELD_WORK_ENDED) or the connection
  // does (Finish). It no longer asks at every tick.
  if (m_bCancelled || !m_btnCancel->isEnabled()) return;
  m_bCancelled = true;
  m_btnCancel->setEnabled(false);
  m_timers.KillTimer(kUnlockTimer);
  m_timers.KillTimer(kPollTimer);
  if (m_environment.cancel) m_environment.cancel();
}

void CYieldDlg::Finish(bool flag) {
  if (flag) m_btnCancel->setEnabled(false);
  m_bFinished = true;
  if (s_pCurrent == this) s_pCurrent = nullptr;
  QMetaObject::invokeMethod(this, &CYieldDlg::accept, Qt::QueuedConnection);
}

void CYieldDlg::FinishCurrent() {
  if (s_pCurrent) s_pCurrent->Finish(true);
}
