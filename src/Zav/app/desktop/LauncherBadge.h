#pragma once
// The count badge of the program: drawn onto the window icon of every
// window and announced to the desktop's launcher (the launcher-entry
// signal on the session bus, which docks and task bars show as a count).
#include "app/desktop/TaskbarOverlay.h"

#include <QIcon>

class CLauncherBadge : public IOverlaySurface {
 public:
  // desktopId: the program's desktop file, as the launcher knows it.
  explicit CLauncherBadge(QString desktopId = QStringLiteral("zav.desktop"));
  void SetOverlayIcon(UINT iconId, const QString& description) override;
  const QString& Shown() const { return m_shown; }

 private:
  QString m_desktopId;
  QIcon m_plainIcon;
  bool m_captured = false;
  QString m_shown;
};
