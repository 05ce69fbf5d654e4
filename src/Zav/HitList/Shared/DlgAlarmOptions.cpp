/*
 * Builds two command buttons, lays them out in a row and runs the action stored for the one
 * clicked. Both start disabled, and SetAction stores an action and sets its button's state
 * together, so the two agree. The widths follow the captions, and the layout is repeated at each
 * resize.
 */
#include "HitList/Shared/DlgAlarmOptions.h"

#include "Controls/buttons/Buttons.h"
#include "Controls/common/ControlServices.h"
#include "Controls/pictures/ControlBitmaps.h"
#include "HitList/Shared/HitListPane.h"
#include "HitList/Control/HitListStrings.h"
#include "uikit/Strings.h"

#include <QResizeEvent>

namespace {
// The strip's buttons, in pixels: its dialog's 234 × 32 units hold them side by side.
constexpr int kMargin = 8;
constexpr int kGap = 8;
constexpr int kButtonHeight = 30;
} // namespace

CDlgAlarmOptions::CDlgAlarmOptions(QWidget* parent) : CZavDialogBase(parent) {
  setObjectName(u"alarmOptions"_qs);
  const COLORREF text = ControlServices().GetColor(kColorOptionText);
  auto make = [&](int id, UINT caption, const QString& name) {
    auto* button = new CZavButtonHighlighted(this); // owned by the strip
    button->setObjectName(name);
    button->setText(zui::loadString(caption));
    button->SetTextColor(text);
    button->setEnabled(false);
    // The handler captures the id and not the action, so an action set or replaced later is the
    // one found at the click.
    connect(button, &QPushButton::clicked, this, [this, id] { Run(id); });
    return button;
  };
  m_deactivate = make(kDeactivate, kStringAlarmsOff, u"alarmsOff"_qs);
  m_deactivate->SetLeadBitmap(IDB_BUTTON_LEAD);
  m_manage = make(kManageTemplates, kStringManageTemplate, u"manageTemplate"_qs);
  Place();
}

CZavButtonHighlighted* CDlgAlarmOptions::Button(int commandId) const {
  // Any other id gives null; SetAction relies on this to turn unknown commands away before its
  // two-way choice.
  return commandId == kDeactivate ? m_deactivate : commandId == kManageTemplates ? m_manage : nullptr;
}

void CDlgAlarmOptions::SetAction(int commandId, std::function<void()> action) {
  CZavButtonHighlighted* button = Button(commandId);
  if (!button) return;
  // Tested before the move below, which leaves action in an unspecified state.
  button->setEnabled(static_cast<bool>(action));
  (commandId == kDeactivate ? m_deactivateAction : m_manageAction) = std::move(action);
}

void CDlgAlarmOptions::Run(int commandId) {
  // A copy: the action may replace the strip's actions while it runs.
  const std::function<void()> action = commandId == kDeactivate ? m_deactivateAction : m_manageAction;
  if (action) action();
}

int CDlgAlarmOptions::GetHelpId() const {
  if (auto* list = dynamic_cast<const CHitListPane*>(parentWidget())) return list->GetHelpId();
  return CZavDialogBase::GetHelpId();
}

void CDlgAlarmOptions::resizeEvent(QResizeEvent* event) {
  CZavDialogBase::resizeEvent(event);
  Place();
}

void CDlgAlarmOptions::Place() {
  int x = kMargin;
  // Centred: a height of 50 gives y = 10, and a strip lower than the button gives 0 instead of a
  // negative position.
  const int y = std::max(0, (height() - kButtonHeight) / 2);
  for (CZavButtonHighlighted* button : {m_deactivate, m_manage}) {
    // The leading bitmap and the text side by side, with room on both ends.
    const int width = button->fontMetrics().horizontalAdvance(button->text()) + 60;
    button->setGeometry(x, y, width, kButtonHeight);
    x += width + kGap;
  }
}
