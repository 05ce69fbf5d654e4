#include "FrameSupport/OptionsPaneFit.h"

#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

COptionsPaneFit::COptionsPaneFit(QDialog* dialog, QScrollArea* area, QWidget* pane)
    : QObject(dialog), m_dialog(dialog), m_area(area), m_pane(pane) {
  availableSize = [dialog] { return AvailableFor(dialog); };
  pane->installEventFilter(this);
}

QSize COptionsPaneFit::AvailableFor(const QWidget* dialog) {
  const QScreen* screen = dialog->screen() ? dialog->screen() : QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry().size() : QSize(10000, 10000);
}

void COptionsPaneFit::Fit(QSize available) {
  m_fittedHint = m_pane->sizeHint();
  const int paneHeight = m_fittedHint.height();
  m_area->setMinimumHeight(0);
  m_area->setMaximumHeight(QWIDGETSIZE_MAX);
  m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The window's frame (none before it shows) is part of what the screen holds.
  const int frame = std::max(0, m_dialog->frameGeometry().height() - m_dialog->height());
  const int screenHeight = std::max(0, available.height() - frame);
  // The dialog's own controls at the height they ask for, on a very low screen
  // no more than two thirds of it (and never below their least).
  const int restWanted = m_dialog->sizeHint().height() - m_area->sizeHint().height();
  const int restLeast = m_dialog->minimumSizeHint().height() - m_area->minimumSizeHint().height();
  const int rest = std::min(restWanted, std::max(restLeast, screenHeight * 2 / 3));
  int height = 0;
  if (rest + paneHeight > screenHeight) {
    // The dialog takes what the screen holds, and the pane all of that below the dialog's own controls.
    const int share = std::max(0, screenHeight - rest);
    m_area->setMinimumHeight(share);
    m_area->setMaximumHeight(share);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    height = screenHeight;
  } else {
    m_area->setMinimumHeight(paneHeight);
    height = std::max(m_dialog->height(), m_dialog->minimumSizeHint().height());
  }
  const QMargins margins = m_dialog->layout() ? m_dialog->layout()->contentsMargins() : QMargins();
  const int wanted = m_fittedHint.width() + margins.left() + margins.right() + m_area->verticalScrollBar()->sizeHint().width() + 4;
  m_dialog->resize(std::min(std::max(m_dialog->width(), wanted), available.width()), std::min(height, screenHeight));
}

bool COptionsPaneFit::eventFilter(QObject* watched, QEvent* event) {
  // Groups shown or hidden change what the pane needs: fit again once the event loop turns.
  if (watched == m_pane && event->type() == QEvent::LayoutRequest && !m_refitPending) {
    m_refitPending = true;
    QTimer::singleShot(0, this, [this] {
      m_refitPending = false;
      if (m_pane->sizeHint() != m_fittedHint) Fit(availableSize());
    });
  }
  return QObject::eventFilter(watched, event);
}
