#include "app/trace/EventLoopProbe.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>

namespace {

constexpr std::chrono::milliseconds kPostEvery{5};
constexpr std::chrono::milliseconds kToldAtOnce{50};

const QEvent::Type kProbeEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

class CProbeEvent : public QEvent {
 public:
  CProbeEvent() : QEvent(kProbeEvent), posted(std::chrono::steady_clock::now()) {}
  const std::chrono::steady_clock::time_point posted;
};

} // namespace

CEventLoopProbe::CEventLoopProbe(std::function<void(const QString&)> log, QObject* parent)
    : QObject(parent), m_log(std::move(log)), m_secondStarted(std::chrono::steady_clock::now()) {
  // Posted from outside the measured thread: a timer of that thread would
  // stand still with it and post nothing while it is held up.
  m_poster = std::thread([this] {
    std::unique_lock lock(m_mutex);
    while (!m_stop.wait_for(lock, kPostEvery, [this] { return m_stopping; }))
      QCoreApplication::postEvent(this, new CProbeEvent);
  });
}

CEventLoopProbe::~CEventLoopProbe() {
  {
    const std::lock_guard lock(m_mutex);
    m_stopping = true;
  }
  m_stop.notify_all();
  m_poster.join(); // before the object goes: its events still posted are dropped with it
}

bool CEventLoopProbe::event(QEvent* event) {
  if (event->type() != kProbeEvent) return QObject::event(event);
  const auto now = std::chrono::steady_clock::now();
  const auto wait =
      std::chrono::duration_cast<std::chrono::milliseconds>(now - static_cast<CProbeEvent*>(event)->posted);
  // A hold-up worth looking at is told at once, beside what the log says ran
  // then: by its first event, which waited longest (the others queued behind it).
  const bool heldUp = wait >= kToldAtOnce;
  if (heldUp && !m_inHoldUp && m_log) m_log(QStringLiteral("Event loop probe: held up %1 ms").arg(wait.count()));
  m_inHoldUp = heldUp;
  m_secondLongest = std::max(m_secondLongest, wait);
  m_longest = std::max(m_longest, wait);
  if (now - m_secondStarted >= std::chrono::seconds(1)) {
    if (m_log) m_log(QStringLiteral("Event loop probe: longest wait %1 ms").arg(m_secondLongest.count()));
    m_secondStarted = now;
    m_secondLongest = std::chrono::milliseconds(0);
  }
  return true;
}
