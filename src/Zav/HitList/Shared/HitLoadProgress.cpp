/*
 * Shows a window-modal progress dialog with a bar from 0 to 100 and a cancel button while hits
 * load. LoadProgressPercent turns row counts into a percentage, and SetPercent puts one on the bar
 * and, for a sorting load, into the first label. The button and the Escape key both end in reject,
 * which hides the dialog and calls the owner's callback; the dialog does not stop the load itself.
 */
#include "HitList/Shared/HitLoadProgress.h"

#include "uikit/Strings.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr UINT kStringCancel = 154;
constexpr UINT kStringLoading = 843; // "Treffer werden geladen..."
constexpr UINT kStringSorted = 844;  // "%d %% sortiert"

QString SortedText(int percent) {
  QString text = zui::loadString(kStringSorted);
  text.replace(QStringLiteral("%d"), QString::number(percent));
  text.replace(QStringLiteral("%%"), QStringLiteral("%"));
  return text;
}

} // namespace

int LoadProgressPercent(int rowsBefore, int stretchRows, int done, int total, int rangeRows) {
  if (rangeRows <= 0) return 0;
  // The stretch counts by its finished share. With 200 rows before, a stretch of 100 rows, 25 of
  // 50 done and a range of 400, that is 200 + 50 of 400, cut down to 62 percent.
  const double stretch = total > 0 ? static_cast<double>(stretchRows) * std::clamp(done, 0, total) / total : 0.0;
  return std::clamp(static_cast<int>(100.0 * (std::max(rowsBefore, 0) + stretch) / rangeRows), 0, 100);
}

CHitLoadProgress::CHitLoadProgress(QWidget* parent, bool sorting, std::function<void()> cancelled)
    : QDialog(parent), m_sorting(sorting), m_cancelled(std::move(cancelled)) {
  setObjectName(QStringLiteral("HitLoadProgress"));
  setWindowTitle(QGuiApplication::applicationDisplayName());
  setWindowModality(Qt::WindowModal);
  m_first = new QLabel(this);
  m_second = new QLabel(m_sorting ? zui::loadString(kStringLoading) : QString(), this);
  m_bar = new QProgressBar(this);
  m_bar->setRange(0, 100);
  m_bar->setTextVisible(false);
  m_cancel = new QPushButton(zui::loadString(kStringCancel), this);
  connect(m_cancel, &QPushButton::clicked, this, &CHitLoadProgress::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_first);
  layout->addWidget(m_second);
  layout->addWidget(m_bar);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_cancel);
  buttons->addStretch();
  layout->addLayout(buttons);
  setMinimumWidth(320);
  SetPercent(0);
}

void CHitLoadProgress::SetPercent(int percent) {
  percent = std::clamp(percent, 0, 100);
  m_bar->setValue(percent);
  m_first->setText(m_sorting ? SortedText(percent) : zui::loadString(kStringLoading));
}

int CHitLoadProgress::Percent() const { return m_bar->value(); }

void CHitLoadProgress::reject() {
  // The callback below runs from a local copy, because destroying the dialog inside it would
  // destroy m_cancelled in the middle of its own call.
  hide();
  // The owner ends the load and may destroy this window: nothing of it is used after.
  if (auto cancelled = m_cancelled) cancelled();
}
