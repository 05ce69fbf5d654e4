#pragma once
// CDlgAlarmOptions: the strip above the alarm tab's list with its two
// commands, "Alarme deaktivieren" (1584) and "Suchvorlage verwalten" (1585).
// The list pane makes it; what the commands open belongs to the alarms and
// the template administration, so the main view hands the strip its actions.
// A button without an action stays disabled.
#include "Panes/ZavDialogBase.h"

#include <functional>

class CZavButtonHighlighted;

class CDlgAlarmOptions : public CZavDialogBase {
  Q_OBJECT
 public:
  static constexpr int kDeactivate = 1584;
  static constexpr int kManageTemplates = 1585;
  static constexpr int kColorOptionText = 1; // the buttons' text colour

  explicit CDlgAlarmOptions(QWidget* parent);

  // The command's action; an empty one disables its button.
  void SetAction(int commandId, std::function<void()> action);
  CZavButtonHighlighted* Button(int commandId) const;
  // The help of the list it stands in, else its own.
  int GetHelpId() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Place();
  void Run(int commandId);

  CZavButtonHighlighted* m_deactivate = nullptr; // children
  CZavButtonHighlighted* m_manage = nullptr;
  std::function<void()> m_deactivateAction;
  std::function<void()> m_manageAction;
};
