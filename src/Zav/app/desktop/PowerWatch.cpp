/*
 * Subscribes to logind's sleep signal on construction and runs the stored callback from the slot;
 * m_watching records whether the subscription succeeded.
 */
#include "app/desktop/PowerWatch.h"

#include <QDBusConnection>

CPowerWatch::CPowerWatch(std::function<void()> onSuspend) : m_onSuspend(std::move(onSuspend)) {
  QDBusConnection bus = QDBusConnection::systemBus();
  if (bus.isConnected())
    m_watching = bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                             QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
                             SLOT(OnPrepareForSleep(bool)));
}

void CPowerWatch::OnPrepareForSleep(bool start) {
  // An empty callback is accepted and nothing happens.
  if (start && m_onSuspend) m_onSuspend();
}
