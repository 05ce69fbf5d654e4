#pragma once
// The sharing and alarm settings of a template being saved: general, group,
// and the alarm channels (in the program, SMS, e-mail with or without the
// full text, push, which is only shown). Which parts show is set before the
// control is built; the e-mail box tells its state to the embedding dialog.
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

class CDlgSVAlarmControl : public QWidget {
  Q_OBJECT
 public:
  struct Switches {
    bool showAllgemein = false;
    bool showGroup = false;
    bool showAlarm = false;
    bool showVolltext = false;
    bool emailAlwaysEnabled = false; // the digest needs the address even without e-mail alarms
  };
  CDlgSVAlarmControl(const Switches& switches, QWidget* parent);

  const Switches& Visibility() const { return m_switches; }
  bool GetAllgemein() const;
  void SetAllgemein(bool on);
  QString GetGroupName() const { return m_groupName; }
  // Selects the entry of exactly that name; a name not in the list keeps
  // the selection (another group's name that begins the same is no match).
  void SetGroupName(const QString& name);
  bool GetAlarmAktiv() const;
  void SetAlarmAktiv(bool on);
  bool GetEmailVolltext() const;
  void SetEmailVolltext(bool on);
  bool GetEmailAktiv() const;
  void SetEmailAktiv(bool on);
  bool GetSMSAktiv() const;
  void SetSMSAktiv(bool on);
  QString GetEmail() const;
  void SetEmail(const QString& address);
  QString GetSMS() const;
  void SetSMS(const QString& number);
  bool GetPushAktiv() const;
  void SetPushAktiv(bool on);
  QLineEdit* GetEmailEdit() const { return m_email; }
  QLineEdit* GetSMSEdit() const { return m_sms; }
  QCheckBox* EmailBox() const { return m_emailBox; }
  QCheckBox* SmsBox() const { return m_smsBox; }
  QCheckBox* VolltextBox() const { return m_volltext; }
  QLabel* AgencyNote() const { return m_note; }
  QComboBox* GroupList() const { return m_groups; }

  void UpdateSMSAvailability(bool onlyAgencies, bool digestLayout);
  void UpdateVolltextEnable();
  // The digest layout: no frame, no full-text box (the digest control has its own).
  void MakeCompact();
  // Re-evaluates what hangs on the e-mail box and tells the parent.
  void OnEmailClicked();

 signals:
  void EmailChanged(bool checked);

 private:
  void OnSMSNumberEdited();

  Switches m_switches;
  QString m_groupName;
  QWidget* m_firstRow;
  QCheckBox* m_allgemein;
  QLabel* m_groupLabel;
  QComboBox* m_groups;
  QGroupBox* m_frame;
  QCheckBox* m_alarm;
  QCheckBox* m_push;
  QCheckBox* m_smsBox;
  QLineEdit* m_sms;
  QCheckBox* m_emailBox;
  QLineEdit* m_email;
  QCheckBox* m_volltext;
  QLabel* m_note;
};
