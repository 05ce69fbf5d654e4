#include "MonitoringStation/Bar/NevoButtonDrop.h"

#include <QPainter>
#include <QStyleOptionButton>

const QColor CNevoXTPButtonTheme::kOnline = QColor(115, 225, 40);
const QColor CNevoXTPButtonTheme::kOffline = QColor(244, 130, 130);

CNevoButtonDrop::CNevoButtonDrop(QWidget* parent, UINT id) : QPushButton(parent), m_nId(id) {
  setObjectName(QStringLiteral("nevoSendButton%1").arg(id));
  setFocusPolicy(Qt::NoFocus);
}

void CNevoButtonDrop::UpdateCaption() {
  // A caption wraps at its blanks rather than being cut off by the narrow column.
  QString caption = m_Receiver.GetShortName();
  if (m_bFixed) caption = m_Receiver.m_strFullName;
  setText(caption);
}

void CNevoButtonDrop::UpdateToolTip(bool kivEdition) {
  const QString tip = m_bFixed ? m_Receiver.m_strFullName : m_Receiver.GetDisplayName(kivEdition);
  // The tip wraps at 500 pixels: rich text lets it.
  setToolTip(tip.isEmpty() ? QString()
                           : QStringLiteral("<p style='white-space:pre-wrap; max-width:500px'>%1</p>").arg(tip.toHtmlEscaped()));
}

bool CNevoButtonDrop::SetOnline(LONG online) {
  const bool changed = (m_nOnline != 0) != (online != 0);
  m_nOnline = online;
  if (changed) update();
  return changed;
}

nevo_bar::OrderKey CNevoButtonDrop::OrderKey() const {
  return {m_nFunction, m_bGroup ? nevo_bar::kTypeGroup : m_nType, m_nOnline != 0, m_nOnlineOrder, m_nOfflineOrder,
          m_nPosition, m_Receiver.GetShortName()};
}

NevoButtonConfigEntry CNevoButtonDrop::ConfigEntry() const {
  return {m_bGroup ? nevo_buttons::kGroupType : m_nType, 0, m_Members, m_nPosition, m_Receiver};
}

void CNevoButtonDrop::Free() {
  m_Receiver = NevoReceiver{};
  m_nType = 0;
  m_nFunction = nevo_bar::kFreeFunction;
  m_bGroup = false;
  m_Members.clear();
  m_bPolled = false;
  m_nOnline = 0;
  setText(QString());
  setToolTip(QString());
}

void CNevoXTPButtonTheme::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                      const QWidget* widget) const {
  const auto* button = qobject_cast<const CNevoButtonDrop*>(widget);
  const auto* buttonOption = qstyleoption_cast<const QStyleOptionButton*>(option);
  if (element != CE_PushButton || !button || !buttonOption) {
    QProxyStyle::drawControl(element, option, painter, widget);
    return;
  }
  QProxyStyle::drawControl(CE_PushButtonBevel, option, painter, widget);
  if (button->m_bPolled) {
    const bool online = button->m_nOnline != 0;
    painter->save();
    painter->setOpacity(std::clamp(online ? button->m_onlineAlpha : button->m_offlineAlpha, 0, 255) / 255.0);
    painter->fillRect(option->rect.adjusted(2, 2, -2, -2), online ? kOnline : kOffline);
    painter->restore();
  }
  QStyleOptionButton label = *buttonOption;
  if (!label.icon.isNull() && !label.text.isEmpty()) label.rect.translate(0, -10);
  QProxyStyle::drawControl(CE_PushButtonLabel, &label, painter, widget);
}
