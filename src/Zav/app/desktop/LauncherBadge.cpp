/*
 * Turns a badge request into two outputs: a window icon with a red disc and text painted over it,
 * and a D-Bus signal carrying the count. Both follow the same visibility decision, so hiding
 * restores the plain icon and sends a count of 0. The plain icon is captured on the first call, so
 * badges are painted on it and not on top of each other.
 */
#include "app/desktop/LauncherBadge.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>

CLauncherBadge::CLauncherBadge(QString desktopId) : m_desktopId(std::move(desktopId)) {}

void CLauncherBadge::SetOverlayIcon(UINT iconId, const QString& description) {
  if (!m_captured) { // the icon as it was before any badge
    m_plainIcon = QGuiApplication::windowIcon();
    m_captured = true;
  }
  const bool visible = iconId != IDI_OVERLAY_NONE && !description.isEmpty();
  m_shown = visible ? description : QString();

  QIcon icon = m_plainIcon;
  if (visible) {
    QPixmap pixmap = m_plainIcon.isNull() ? QPixmap(64, 64) : m_plainIcon.pixmap(64, 64);
    // A new QPixmap holds undefined pixels, so it is cleared before the disc is drawn.
    if (m_plainIcon.isNull()) pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF badge(28, 28, 36, 36);
    painter.setBrush(QColor(200, 0, 0));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(badge);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(description.size() > 1 ? 16 : 22);
    painter.setFont(font);
    painter.drawText(badge, Qt::AlignCenter, description);
    painter.end();
    icon = QIcon(pixmap);
  }
  QGuiApplication::setWindowIcon(icon);

  // Without a session bus the signal simply goes nowhere.
  QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/de/uvo/Zav"),
                                                   QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                                   QStringLiteral("Update"));
  // Without a plus, left(-1) yields the whole text, so "7" gives 7; "9+" is cut at the plus and
  // gives 9.
  const qlonglong count = visible ? description.left(description.indexOf(u'+')).toLongLong() : 0;
  signal << QStringLiteral("application://") + m_desktopId
         << QVariantMap{{QStringLiteral("count"), count}, {QStringLiteral("count-visible"), visible}};
  QDBusConnection::sessionBus().send(signal);
}
