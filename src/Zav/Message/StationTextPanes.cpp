/*
 * Registers itself as the provider of station text panes on construction and builds each pane as a
 * text dialog in monitoring station mode, moving the caller's hooks into it.
 */
#include "Message/StationTextPanes.h"

#include "Message/DlgText.h"
#include "Message/MessagePresentation.h"
#include "Message/MessageServices.h"

#include <utility>

CStationTextPanes::CStationTextPanes() { SetStationTextPanes(this); }

CStationTextPanes::~CStationTextPanes() {
  // Deregisters only if this object is still the registered one, so destroying an older provider
  // leaves a newer one in place.
  if (StationTextPanes() == this) SetStationTextPanes(nullptr);
}

CZavDialogBase* CStationTextPanes::MakeTextPane(QWidget* parent, StationTextHooks hooks) {
  auto* text = new CDlgText;
  text->SetFormatOption(msgopt::NevoMessageFormat);
  text->CreateDlg(parent);
  text->SetDisplayMode(static_cast<unsigned>(displaymode::MonitoringStation));
  text->runSendDialog = std::move(hooks.runSendDialog);
  text->barZorbExport = std::move(hooks.barZorbExport);
  text->barZorbEnabled = std::move(hooks.barZorbEnabled);
  text->zorbExport = std::move(hooks.zorbExport);
  text->stationZorbAdd = std::move(hooks.stationZorbAdd);
  return text;
}
