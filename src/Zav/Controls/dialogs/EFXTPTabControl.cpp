#include "Controls/dialogs/EFXTPTabControl.h"

bool CEFXTPTabControl::Create(const QRect& rect, QWidget* parent, int controlId) {
  setParent(parent);
  setGeometry(rect);
  setCursor(Qt::ArrowCursor);
  setAutoFillBackground(false);
  setProperty("controlId", controlId);
  show();
  return true;
}
