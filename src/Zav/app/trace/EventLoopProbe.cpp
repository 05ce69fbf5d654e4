#include "app/trace/EventLoopProbe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int kPostEveryMs = 5;

const QEvent::Type kProbeEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

class CProbeEvent : public QEvent {
 public:
  CProbeEvent() : QEvent(kProbeEvent), posted(std::chrono::steady_clock::now()) {}
  const std::chrono::steady_clock::time_point posted;
};

} // namespace

CEventLoopProbe::CEventLoopProbe(std::function<void(const QString&)> log, QObject* parent)
    : QObject(parent), m_log(std::move(log)), m_timer(new QTimer(this)),
      m_secondStarted(std::chrono::steady_clock::now()) {
  m_timer->setTimerType(Qt::PreciseTimer);
  connect(m_timer, &QTimer::timeout, this, &CEventLoopProbe::Post);
  m_timer->start(kPostEveryMs);
}

void CEventLoopProbe::Post() { QCoreApplication::postEvent(this, new CProbeEvent); }

bool CEventLoopProbe::event(QEvent* event) {
  if (event->type() != kProbeEvent) return QObject::event(event);
  const auto now = std::chrono::steady_clock::now();
  const auto wait =
      std::chrono::duration_cast<std::chrono::milliseconds>(now - static_cast<CProbeEvent*>(event)->posted);
  m_secondLongest = std::max(m_secondLongest, wait);
  m_longest = std::max(m_longest, wait);
  if (now - m_secondStarted >= std::chrono::seconds(1)) {
    if (m_log) m_log(QStringLiteral("Event loop probe: longest wait %1 ms").arg(m_secondLongest.count()));
    m_secondStarted = now;
    m_secondLongest = std::chrono::milliseconds(0);
  }
  return true;
}
