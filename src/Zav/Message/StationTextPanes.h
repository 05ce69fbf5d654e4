#pragma once
// The maker of the message text beside a monitoring station's lists
// (FrameManager/StationTextPane.h), installed while it lives.
#include "FrameManager/StationTextPane.h"

class CStationTextPanes : public IStationTextPanes {
 public:
  CStationTextPanes();
  ~CStationTextPanes() override;
  CStationTextPanes(const CStationTextPanes&) = delete;
  CStationTextPanes& operator=(const CStationTextPanes&) = delete;

  CZavDialogBase* MakeTextPane(QWidget* parent, StationTextHooks hooks) override;
};
