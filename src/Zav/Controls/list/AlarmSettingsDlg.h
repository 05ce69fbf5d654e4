#pragma once
// CAlarmSettingsDlg: the alarm channels of one search template in a cell of
// the template administration: the alarm in the program, an e-mail address,
// an SMS number and push alerts for the mobile app. It never touches the
// template; it asks the connection only which channels the user may use,
// and tells its list of every change with the values already read.
#include "uikit/WinDefs.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QLineEdit;

// What the user may use (the connection's e-mail and SMS rights).
struct AlarmChannelRights {
  bool email = false;
  bool sms = false;
};

class CAlarmSettingsDlg : public QWidget {
 public:
  CAlarmSettingsDlg(QWidget* parent, int value, AlarmChannelRights rights);

  // Set before Create: whether the channel controls show at all.
  void SetShowChannels(bool show) { m_bShowChannels = show; }
  void Create();

  void SetAlarm(bool on, bool exchange = true);
  bool GetAlarm() const { return m_bAlarm; }
  void SetEmail(bool on, bool exchange = true);
  bool GetEmail() const { return m_bEmail; }
  void SetSms(bool on, bool exchange = true);
  bool GetSms() const { return m_bSms; }
  void SetPush(bool on, bool exchange = true);
  bool GetPush() const { return m_bPush; }
  void SetEmailAddress(const QString& text) { m_strEmail = text; }
  QString GetEmailAddress() const { return m_strEmail; }
  void SetSmsNumber(const QString& text) { m_strSms = text; }
  QString GetSmsNumber() const { return m_strSms; }
  int Value() const { return m_nValue; }
  // Data exchange: save reads the controls into the values, else the values go to the controls.
  bool UpdateData(bool save) {
    save ? FromControls() : ToControls();
    return true;
  }
  void FocusControl(int id);
  // The e-mail and SMS parts as far as the rights allow (all sources of the template are agencies).
  void EnableChannels(bool enable);

  // The controls as data exchange knows them: 1090 alarm, 1095 e-mail, 1097
  // its address, 1096 SMS, 1098 its number, 1099 push.
  QWidget* Control(int id) const;
  // Every change, the values read first (the list's 0xA082).
  std::function<void(CAlarmSettingsDlg&)> onChanged;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ToControls();
  void FromControls();
  void Changed();

  AlarmChannelRights m_rights;
  QCheckBox* m_alarm = nullptr; // children
  QCheckBox* m_email = nullptr;
  QLineEdit* m_emailEdit = nullptr;
  QCheckBox* m_sms = nullptr;
  QLineEdit* m_smsEdit = nullptr;
  QCheckBox* m_push = nullptr;
  bool m_bAlarm = false, m_bEmail = false, m_bSms = false, m_bPush = false;
  QString m_strEmail, m_strSms;
  int m_nValue = 0;
  bool m_bShowChannels = true;
  bool m_exchanging = false;
};
