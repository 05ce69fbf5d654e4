#pragma once
// CNevoButtonDrop: one send button of the station's bar, bound to a
// receiver (a station, a colleague, an e-mail address, an editorial
// receiver) or to a group of them, or a free place of the bar's pool. Its
// caption is the receiver's short name, its tip the display name; a polled
// receiver tints it green while online and red while offline.
// CNevoXTPButtonTheme draws that tint over the style's own button.
#include "MonitoringStation/Bar/NevoBarRules.h"
#include "MonitoringStation/Bar/NevoButtonConfig.h"

#include "uikit/WinDefs.h"

#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>

class CNevoButtonDrop : public QPushButton {
  Q_OBJECT
 public:
  CNevoButtonDrop(QWidget* parent, UINT id);

  UINT m_nId;
  NevoReceiver m_Receiver;
  int m_nType = 0;
  int m_nFunction = nevo_bar::kFreeFunction;
  bool m_bGroup = false;
  QList<NevoButtonConfigEntry> m_Members;
  bool m_bPolled = false;
  LONG m_nOnline = 0;
  int m_nPosition = 0, m_nOnlineOrder = 0, m_nOfflineOrder = 0;
  // The release that ended a move by drag is no click.
  bool m_bSwallowClick = false;
  // The fixed buttons of the bar: their function is their action.
  bool m_bFixed = false;
  // The colour tints' alpha, 0..255.
  int m_onlineAlpha = 45, m_offlineAlpha = 55;

  bool IsConfigured() const { return m_nFunction == 0 && (m_bGroup || !m_Receiver.IsEmpty()); }
  void UpdateCaption();
  void UpdateToolTip(bool kivEdition);
  // True when the state changed.
  bool SetOnline(LONG online);
  nevo_bar::OrderKey OrderKey() const;
  // The entry the configuration saves.
  NevoButtonConfigEntry ConfigEntry() const;
  // Becomes a free place again.
  void Free();
};

// The station buttons' theme: the style's button, the online or offline
// tint of a polled send button, and the caption 10 pixels up when the
// button shows a picture above it.
class CNevoXTPButtonTheme : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  static const QColor kOnline, kOffline;
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override;
};
