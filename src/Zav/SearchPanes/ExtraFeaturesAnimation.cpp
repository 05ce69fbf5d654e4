/*
 * Plays a looping picture in a label and delays its end through a single-shot timer. Start cancels
 * a pending stop, StopLater arms it, and the timer's timeout leads to StopNow.
 */
#include "SearchPanes/ExtraFeaturesAnimation.h"

#include <QMovie>
#include <QTimer>

CEfAnimation::CEfAnimation(QWidget* parent)
    : QLabel(parent), m_movie(new QMovie(QStringLiteral(":/zav/images/busy.gif"), QByteArray(), this)), m_stop(new QTimer(this)) {
  setObjectName(QStringLiteral("ExtraFeaturesBusy"));
  setFixedSize(kSize, kSize);
  setMovie(m_movie);
  m_movie->setCacheMode(QMovie::CacheAll);
  // Loads a picture to show before the first Start.
  m_movie->jumpToFrame(0);
  m_stop->setObjectName(QStringLiteral("ExtraFeaturesAnimationStop"));
  m_stop->setSingleShot(true);
  m_stop->setInterval(kStopDelayMs);
  connect(m_stop, &QTimer::timeout, this, [this] { StopNow(); });
}

CEfAnimation::~CEfAnimation() = default;

void CEfAnimation::Start() {
  m_stop->stop();
  // A running movie is left alone, so repeated calls don't throw it back to the start.
  if (m_movie->state() != QMovie::Running) m_movie->start();
}

void CEfAnimation::StopLater() { m_stop->start(); }

void CEfAnimation::StopNow() {
  m_movie->stop();
  m_movie->jumpToFrame(0);
}

bool CEfAnimation::IsPlaying() const { return m_movie->state() == QMovie::Running; }

int CEfAnimation::CurrentFrame() const { return m_movie->currentFrameNumber(); }
