#pragma once
// The monitoring-start page: the terminal the station starts as, whether it
// starts at login and whether the terminal choice is always offered.
#include "Options/OptionPageBase.h"

#include <QString>

#include <utility>
#include <vector>

class COptNevo : public COptionPageBase {
  Q_OBJECT
 public:
  enum : UINT { IDC_TERMINAL_LABEL = 11610, IDC_TERMINAL = 1610, IDC_IMMEDIATE = 1674, IDC_ALWAYS_ASK = 1675 };
  explicit COptNevo(const COptionsContext& context);

 protected:
  void InitDialog() override;
  void Load(bool defaultsOnly) override;
  void ToControls() override;
  void FromControls() override;
  bool Write() override;

 private:
  std::vector<std::pair<QString, QString>> m_stations; // short code, description
  int m_immediate = 0, m_alwaysAsk = 1;
  QString m_station;
};
