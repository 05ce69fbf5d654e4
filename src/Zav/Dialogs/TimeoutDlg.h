#pragma once
// The automatic sign-out time in hours and minutes (dialog 163). The value
// goes in and out in seconds; OK takes it only when it is whole numbers and
// lies between the installation's shortest and longest time-out, otherwise a
// box names the range and the user's entry stays for correcting.
#include "uikit/WinDefs.h"

#include <QDialog>

class QLineEdit;

class CTimeoutDlg : public QDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 163;
  static constexpr UINT IDC_HOURS = 1156, IDC_MINUTES = 1158;
  static constexpr DWORD kHelpContext = 0x21000;

  // `seconds`: the time-out now; `minSeconds` and `maxSeconds`: the range OK accepts.
  CTimeoutDlg(int seconds, int minSeconds, int maxSeconds, QWidget* parent = nullptr);

  int GetSeconds() const { return m_nSeconds; }
  QLineEdit* HoursEdit() const { return m_edtHours; }
  QLineEdit* MinutesEdit() const { return m_edtMinutes; }

  void accept() override;

 protected:
  bool event(QEvent* event) override;

 private:
  long m_nHours = 0;
  long m_nMinutes = 0;
  int m_nSeconds;
  int m_minSeconds, m_maxSeconds;
  QLineEdit* m_edtHours = nullptr; // children of the dialog
  QLineEdit* m_edtMinutes = nullptr;
};
