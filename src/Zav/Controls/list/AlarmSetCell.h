#pragma once
// The alarm-settings cell of the typed-cell list: an embedded alarm settings
// panel whose values the cell hands through; its changes reach the list's
// owner through the panel's change report, with the values already read.
#include "Controls/list/AlarmSettingsDlg.h"
#include "Controls/list/ListCells.h"

class CZavListEntryItemAlarmSetDialog : public CZavListEntryItemDialog {
 public:
  // value: kept by the panel for its owner; rights: the channels the user may use.
  CZavListEntryItemAlarmSetDialog(UINT cellId, CZavListControl* list, int value, AlarmChannelRights rights);

  CAlarmSettingsDlg* GetDlg() const { return static_cast<CAlarmSettingsDlg*>(GetDialog()); }
  // The setters change the panel's values; with update they show in its controls.
  void SetAlertCheck(bool on, bool update = true) { GetDlg()->SetAlarm(on, update); }
  bool GetAlertCheck() const { return GetDlg()->GetAlarm(); }
  void SetEmailCheck(bool on, bool update = true) { GetDlg()->SetEmail(on, update); }
  bool GetEmailCheck() const { return GetDlg()->GetEmail(); }
  void SetSmsCheck(bool on, bool update = true) { GetDlg()->SetSms(on, update); }
  bool GetSmsCheck() const { return GetDlg()->GetSms(); }
  void SetPushCheck(bool on, bool update = true) { GetDlg()->SetPush(on, update); }
  bool GetPushCheck() const { return GetDlg()->GetPush(); }
  // The texts show at the next update into the controls.
  void SetEmailAddress(const QString& text) { GetDlg()->SetEmailAddress(text); }
  QString GetEmailAddress() const { return GetDlg()->GetEmailAddress(); }
  void SetSmsNumber(const QString& text) { GetDlg()->SetSmsNumber(text); }
  QString GetSmsNumber() const { return GetDlg()->GetSmsNumber(); }
  // save: the controls into the values, else the values into the controls.
  bool UpdateData(bool save) { return GetDlg()->UpdateData(save); }
  // Nothing for a control the panel does not have.
  void FocusControl(int controlId) { GetDlg()->FocusControl(controlId); }
  // The e-mail and SMS parts, as far as the user's rights and the flag allow.
  void EnableByRights(bool enable) { GetDlg()->EnableChannels(enable); }
};
