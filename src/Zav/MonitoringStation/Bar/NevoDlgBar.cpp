#include "MonitoringStation/Bar/NevoDlgBar.h"

#include "FrameManager/FormatText.h"
#include "uikit/Strings.h"

#include <QMenu>

CNevoDlgBar::CNevoDlgBar(QWidget* parent, std::function<int()> selectedCount,
                         std::function<void(const QString&)> showSelection)
    : QWidget(parent), m_selectedCount(std::move(selectedCount)), m_showSelection(std::move(showSelection)) {
  setObjectName(QStringLiteral("nevoButtonBar"));
  setFixedHeight(kHeight);
  setMinimumWidth(kWidth);
  SetNevoBar(this);
}

CNevoDlgBar::~CNevoDlgBar() {
  if (NevoBar() == this) SetNevoBar(nullptr);
}

void CNevoDlgBar::AddSendButtonItems(QMenu& menu) {
  // "Senden an..." opens the station's send dialog, which comes with the
  // sending: offered, but off until that dialog is there.
  QAction* sendTo = menu.addAction(zui::loadString(ID_SEND_TO) + u'\t' + zui::loadString(IDS_SEND_TO_KEY));
  sendTo->setData(static_cast<int>(ID_SEND_TO));
  sendTo->setEnabled(false);
  // One entry per configured send button follows here, behind a separator.
}

bool CNevoDlgBar::UpdateButtonStates() {
  const int count = m_selectedCount ? m_selectedCount() : -1;
  if (count < 0) return false; // no active pane: nothing to follow
  if (m_showSelection) m_showSelection(zui::FormatText(zui::loadString(IDS_SELECTED), count));
  // Opening in Zorb comes with the editorial exchange.
  return false;
}
