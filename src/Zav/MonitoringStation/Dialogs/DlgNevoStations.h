#pragma once
// "Nevo Stationenauswahl": the user picks the station the monitoring
// terminal signs in as. The stations come from the start job (the main
// connection lists them); the code of the one chosen is stored as the last
// station for the next start.
#include "MonitoringStation/NevoSession.h"

#include <QComboBox>
#include <QDialog>

#include <functional>

class CDlgNevoStations : public QDialog {
  Q_OBJECT
 public:
  static constexpr UINT IDD = 1023, IDC_STATION = 1610;
  // saveCode stores the chosen station's code (string option 30).
  CDlgNevoStations(std::vector<NevoStationEntry> stations, const QString& savedCode,
                   std::function<void(const QString&)> saveCode, QWidget* parent = nullptr);

  int DoModal();
  QComboBox* Combo() const { return m_combo; }
  // The chosen station's user name; empty until OK.
  QString m_strUserName;

  // OK: without a chosen station a message, and the dialog stays open.
  void accept() override;

 private:
  std::vector<NevoStationEntry> m_stations;
  std::function<void(const QString&)> m_saveCode;
  QComboBox* m_combo = nullptr;
};
