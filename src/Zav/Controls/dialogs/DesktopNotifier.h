#pragma once
// Shows a notification on the desktop: through the freedesktop notification
// service where one runs, else as a message of a tray icon, else not at all.
#include <QString>

#include <functional>

enum class NotificationRoute { None, Freedesktop, Tray };

// Returns the way the notification went.
NotificationRoute ShowDesktopNotification(const QString& title, const QString& text);

// Replaces the delivery (tests); an empty function restores it.
using DesktopNotificationSink = std::function<NotificationRoute(const QString& title, const QString& text)>;
DesktopNotificationSink SetDesktopNotificationSink(DesktopNotificationSink sink);
