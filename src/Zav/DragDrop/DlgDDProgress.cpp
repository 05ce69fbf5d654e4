/*
 * Shows how far a download has come by polling a shared state from a timer on the dialog's own
 * event loop. The state is neither written nor deleted here, and Cancel does not stop the timer,
 * so the state must stay valid as long as the dialog exists.
 */
#include "DragDrop/DlgDDProgress.h"

#include "DragDrop/DDDownload.h"

#include "FrameManager/FormatText.h"
#include "uikit/Strings.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr UINT kProgressStringReceived = 78;
constexpr UINT kProgressStringCaption = 79;
constexpr UINT kProgressStringCount = 26175;
constexpr UINT kProgressStringCancel = 26174;
constexpr int kProgressPeriodMs = 100;
} // namespace

QString DDProgressCaption(int number, int count) {
  QString caption = zui::loadString(kProgressStringCaption);
  if (count > 1) caption += zui::FormatText(zui::loadString(kProgressStringCount), number, count);
  return caption;
}

// A divisor of 0 becomes 1, because OnTimer divides by it.
CDlgDDProgress::CDlgDDProgress(DDDownloadState* state, int number, int count, DWORD divisor, QWidget* parent)
    : QDialog(parent), m_state(state), m_divisor(divisor ? divisor : 1) {
  setWindowTitle(DDProgressCaption(number, count));
  auto* layout = new QVBoxLayout(this);
  m_text = new QLabel(this);
  m_text->setMinimumWidth(260);
  layout->addWidget(m_text);
  m_bar = new QProgressBar(this);
  m_bar->setRange(0, 100);
  m_bar->setValue(0);
  layout->addWidget(m_bar);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(zui::loadString(kProgressStringCancel), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::rejected, this, &CDlgDDProgress::reject);
  layout->addWidget(buttons);
  m_timer = new QTimer(this);
  m_timer->setInterval(kProgressPeriodMs);
  connect(m_timer, &QTimer::timeout, this, &CDlgDDProgress::OnTimer);
  m_timer->start();
}

void CDlgDDProgress::OnTimer() {
  // The end is tested before the counters, so the dialog can close with the bar still short of
  // 100.
  if (!m_state || m_state->ended) {
    m_timer->stop();
    accept();
    return;
  }
  // Each counter is read once, so that the text and the bar show the same values.
  const DWORD received = m_state->received;
  const DWORD total = m_state->total;
  // Until both counters are above 0 the label stays empty; this also keeps total from dividing by
  // zero below.
  if (!received || !total) return;
  const DWORD receivedUnits = received / m_divisor;
  const DWORD totalUnits = total / m_divisor;
  m_text->setText(zui::FormatText(zui::loadString(kProgressStringReceived), static_cast<int>(receivedUnits),
                                  static_cast<int>(totalUnits)));
  // Below one unit in all the quotient says nothing: the bar follows the bytes.
  const double share = totalUnits ? double(receivedUnits) / totalUnits : double(received) / total;
  // With the megabyte divisor, 1.5 MB of 4 MB gives 1 and 4 units and so a bar at 25, in step with
  // the text.
  m_bar->setValue(static_cast<int>(std::min(100.0, 100.0 * share)));
}
