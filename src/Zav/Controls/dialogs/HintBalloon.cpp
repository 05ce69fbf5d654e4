#include "Controls/dialogs/HintBalloon.h"

#include "uikit/AppMessage.h"
#include "uikit/Strings.h"

#include <QCheckBox>
#include <QHideEvent>
#include <QMouseEvent>

namespace {
constexpr UINT kStringDoNotShowAgain = 34031;
constexpr UINT kFurtherInformationMessage = 0xA258; // the pane's expand request, wParam 0
constexpr int kCheckBoxHeight = 20;
constexpr int kShowMs = 5000;
} // namespace

std::unique_ptr<CHintBalloon> CHintBalloon::ShowHintBalloon(const QString& title, const QString& text, QPoint anchor,
                                                            QWidget* anchorWindow, StoreHook store) {
  auto balloon = std::make_unique<CHintBalloon>();
  balloon->m_store = std::move(store);
  QFont titleFont(QStringLiteral("Arial"));
  titleFont.setPixelSize(20);
  balloon->SetHeaderFont(titleFont);
  // The box exists before the balloon measures itself, so its room is there.
  balloon->m_checkBox = new QCheckBox(zui::loadString(kStringDoNotShowAgain), balloon.get());
  if (!balloon->Create(title, text, anchor, 0, anchorWindow, {}, kShowMs)) return nullptr;
  balloon->m_checkBox->show();
  return balloon;
}

// Gone with its window (the program ending): nothing is stored then.
CHintBalloon::~CHintBalloon() { m_stored = true; }

QSize CHintBalloon::MeasureWindowSize() {
  QSize size = CBalloonHelp::MeasureWindowSize();
  size.rheight() += kCheckBoxHeight;
  if (m_checkBox) size.setWidth(std::max(size.width(), m_checkBox->sizeHint().width() + 2 * m_margin + 10));
  return size;
}

void CHintBalloon::PlaceAndShape() {
  CBalloonHelp::PlaceAndShape();
  if (!m_checkBox) return;
  // Below the title, inside the body whichever side the tail is on.
  const QRect client = GetClientRect();
  const int top = client.top() + PaintHeader(nullptr).height() + 4;
  m_checkBox->setGeometry(client.left() + 5, top, m_checkBox->sizeHint().width(), kCheckBoxHeight);
}

void CHintBalloon::OnBeforeHide() {
  // Once, whichever way the balloon goes (click, time-out, a newer hint).
  if (m_stored) return;
  m_stored = true;
  if (m_store) m_store(!(m_checkBox && m_checkBox->isChecked()));
}

void CHintBalloon::hideEvent(QHideEvent* event) {
  if (!event->spontaneous()) OnBeforeHide();
  CBalloonHelp::hideEvent(event);
}

void CHintBalloon::mousePressEvent(QMouseEvent* event) {
  CBalloonHelp::mousePressEvent(event);
  if (event->button() != Qt::LeftButton) return;
  if (m_clickTarget) zui::sendAppMessage(m_clickTarget, kFurtherInformationMessage, 0, 0);
  HideBalloon();
}
