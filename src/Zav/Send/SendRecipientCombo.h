#pragma once
// The send dialog's recipient field: the address combo box whose
// suggestion list reports clicks and hovering to it; the dialog handles them.
#include "Controls/edits/ComboDropDown.h"
#include "uikit/AppMessage.h"

class CSendRecipientCombo : public CComboDropDown, public zui::AppMessageHandler {
  Q_OBJECT
 public:
  using CComboDropDown::CComboDropDown;
  LRESULT onAppMessage(zui::AppMessage& message) override {
    QWidget* dialog = parentWidget();
    if (!dialog || (message.message != WM_DROPDOWN_CLICK && message.message != WM_DROPDOWN_HOVER)) return 0;
    return zui::sendAppMessage(dialog, message.message, message.wParam, message.lParam);
  }
};
