#pragma once
// The schedule of a template's digest e-mail: daily at checked hours, weekly
// or monthly at one hour from a start date (typed, or picked in a calendar
// that Esc closes without taking the day). It reads and writes the
// template's digest filter only; the address, format and the mail without
// hits belong to the digest control around it.
#ifndef Q_MOC_RUN // C++20 that moc cannot read; moc needs nothing of it
#include "middleware/interfaces/IZavSuchvorlage.h"
#endif

#include <QDate>
#include <QDialog>
#include <QWidget>

class QButtonGroup;
class QCalendarWidget;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QToolButton;

class CSvDigestSettingsControl : public QWidget {
  Q_OBJECT
 public:
  explicit CSvDigestSettingsControl(QWidget* parent = nullptr);
  ~CSvDigestSettingsControl() override;

  // Holds the template (may be null) and shows its digest filter.
  void SetSuchvorlage(IZavSuchvorlage* suchvorlage);
  void FillFromDigestfilter(IZavDigestfilter* filter);
  // False after showing the message of the first rule that fails.
  bool CheckSettings();
  // Writes the schedule into the template's digest filter (none: nothing written).
  bool SaveToDigestfilter();
  void EnableAll(bool on);
  // A filter is shown (none: the control is disabled and cannot be saved).
  bool ShowsFilter() const { return m_showsFilter; }

  // What the user set (tests and the host read them).
  int Interval() const { return m_interval; }
  QDate StartDate() const;
  QStringList CheckedTimes() const;
  QListWidget* TimeList() const { return m_times; }
  QComboBox* WeeklyCombo() const { return m_weekly; }
  QComboBox* MonthlyCombo() const { return m_monthly; }
  QLineEdit* StartEdit() const { return m_startEdit; }
  QToolButton* CalendarButton() const { return m_calendarButton; }
  QCalendarWidget* Calendar() const { return m_calendar; }
  void SetInterval(int interval);

 private:
  void ApplyIntervalRule(bool on = true);
  void OpenCalendar();
  bool eventFilter(QObject* watched, QEvent* event) override;

  CComPtr<IZavSuchvorlage> m_suchvorlage;
  int m_interval = 0;
  bool m_showsFilter = false;
  QDate m_pauseFrom, m_pauseTo;
  QLabel* m_startLabel;
  QLineEdit* m_startEdit;
  QToolButton* m_calendarButton;
  QWidget* m_calendarPopup;
  QCalendarWidget* m_calendar;
  QButtonGroup* m_intervalGroup;
  QListWidget* m_times;
  QComboBox* m_weekly;
  QComboBox* m_monthly;
};

// The schedule of one template in a dialog of its own (from the template
// administration); Save writes the filter only when the schedule is valid.
class CSvDigestSettingsDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CSvDigestSettingsDlg(QWidget* parent = nullptr);
  CSvDigestSettingsControl& Control() { return *m_control; }
  void accept() override;

 private:
  CSvDigestSettingsControl* m_control;
};
