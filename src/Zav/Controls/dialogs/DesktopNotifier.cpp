#include "Controls/dialogs/DesktopNotifier.h"

#include <QApplication>
#include <QStyle>
#include <QSystemTrayIcon>

#ifdef ZAV_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#endif

#include <QPointer>

namespace {

DesktopNotificationSink& Sink() {
  static DesktopNotificationSink sink;
  return sink;
}

#ifdef ZAV_HAVE_DBUS
bool ViaFreedesktop(const QString& title, const QString& text) {
  const QString service = QStringLiteral("org.freedesktop.Notifications");
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(service)) return false;
  QDBusMessage call = QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/Notifications"), service,
                                                     QStringLiteral("Notify"));
  // The body is plain text: servers that render markup must not get ours.
  QString body = text;
  body.replace(u'&', QLatin1String("&amp;")).replace(u'<', QLatin1String("&lt;")).replace(u'>', QLatin1String("&gt;"));
  call << QApplication::applicationName() << 0u << QString() << title << body << QStringList() << QVariantMap() << -1;
  return bus.send(call);
}
#endif

bool ViaTray(const QString& title, const QString& text) {
  if (!QSystemTrayIcon::isSystemTrayAvailable() || !QSystemTrayIcon::supportsMessages()) return false;
  static QPointer<QSystemTrayIcon> tray; // one icon for the program's notifications, owned by the application
  if (!tray) {
    tray = new QSystemTrayIcon(QApplication::windowIcon().isNull()
                                   ? QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation)
                                   : QApplication::windowIcon(),
                               qApp);
    tray->show();
  }
  tray->showMessage(title, text, QSystemTrayIcon::Information);
  return true;
}

} // namespace

DesktopNotificationSink SetDesktopNotificationSink(DesktopNotificationSink sink) {
  return std::exchange(Sink(), std::move(sink));
}

NotificationRoute ShowDesktopNotification(const QString& title, const QString& text) {
  if (Sink()) return Sink()(title, text);
#ifdef ZAV_HAVE_DBUS
  if (ViaFreedesktop(title, text)) return NotificationRoute::Freedesktop;
#endif
  if (ViaTray(title, text)) return NotificationRoute::Tray;
  return NotificationRoute::None;
}
