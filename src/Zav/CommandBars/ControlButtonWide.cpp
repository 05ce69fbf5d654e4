/*
 * Draws a command's wide picture itself, because the style would lay it out its own way:
 * paintEvent lets the style paint an empty button, then puts the pixmap where ImageRect says.
 * Without a picture, size and painting fall back to QToolButton. AddWideButton ties the button's
 * visibility on a bar to its command.
 */
#include "CommandBars/ControlButtonWide.h"

#include <QAction>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolBar>

CXTPControlButtonWide::CXTPControlButtonWide(QAction* command, QWidget* parent) : QToolButton(parent) {
  setDefaultAction(command);
  setToolButtonStyle(command->icon().isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
  setAutoRaise(true);
  setIconSize(QSize(kWideImageWidth, kWideImageHeight));
}

QRect CXTPControlButtonWide::ImageRect(const QRect& r, Qt::Orientation barOrientation) {
  // Rect edges as the original counts them: right and bottom exclusive.
  const int left = r.left(), top = r.top(), right = r.right() + 1, bottom = r.bottom() + 1;
  // For a 49 x 23 button at 0,0 a vertical bar gives x = 49/2 - 21 = 3 and y = 4; a horizontal one
  // gives x = 3 and y = 23/2 - 8 = 3.
  if (barOrientation == Qt::Vertical)
    return {(left + right) / 2 - kWideImageWidth / 2, top + 4, kWideImageWidth, kWideImageHeight};
  return {left + 3, (top + bottom) / 2 - kWideImageHeight / 2, kWideImageWidth, kWideImageHeight};
}

QSize CXTPControlButtonWide::sizeHint() const {
  if (icon().isNull()) return QToolButton::sizeHint().expandedTo(QSize(49, 23));
  return {49, 23};
}

void CXTPControlButtonWide::paintEvent(QPaintEvent* event) {
  if (icon().isNull()) {
    QToolButton::paintEvent(event);
    return;
  }
  QStylePainter painter(this);
  QStyleOptionToolButton option;
  initStyleOption(&option);
  // The style draws background and frame; the picture is placed by hand.
  option.icon = QIcon();
  option.text.clear();
  painter.drawComplexControl(QStyle::CC_ToolButton, option);
  if (icon().isNull()) return;
  const auto* bar = qobject_cast<const QToolBar*>(parentWidget());
  const Qt::Orientation orientation = bar ? bar->orientation() : Qt::Horizontal;
  QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
  // A disabled button keeps its disabled picture even under the mouse.
  if (isEnabled() && (isDown() || underMouse())) mode = QIcon::Active;
  const QIcon::State state = isChecked() ? QIcon::On : QIcon::Off;
  // A picture of another shape keeps its proportions within the 42 x 16 place.
  const QRect target = ImageRect(rect(), orientation);
  painter.drawPixmap(target.topLeft(), icon().pixmap(target.size(), devicePixelRatioF(), mode, state));
}

QAction* AddWideButton(QToolBar* bar, QAction* command) {
  QAction* holder = bar->addWidget(new CXTPControlButtonWide(command, bar));
  // The signal below reports later changes only, so the present state is set first. With holder as
  // context, the connection ends when holder is destroyed.
  holder->setVisible(command->isVisible());
  QObject::connect(command, &QAction::changed, holder, [holder, command] { holder->setVisible(command->isVisible()); });
  return holder;
}
