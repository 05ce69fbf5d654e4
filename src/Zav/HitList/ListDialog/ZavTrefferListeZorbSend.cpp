// Hits that are no editorial tasks go to the editorial system through the
// server's export service when the selection is sent there.
#include "HitList/ListDialog/ZavTrefferListeDlg.h"
#include "Send/SendData.h"
#include "Send/SendFlow.h"
#include "Send/ZorbExport.h"
#include "app/settings/ParameterStore.h"
#include "app/startup/ZavApp.h"
#include "uikit/MessageBox.h"
#include "utility/Registry.h"

#include <memory>

namespace zorbsend {

constexpr int kPaneMonitoring = 8;

ZorbExportSettings ExportSettings(bool kiv, bool fromMonitoring, const QString& station) {
  return ZorbExportSettings::FromProgram(kiv, fromMonitoring, station);
}

} // namespace zorbsend

void CZavTrefferListeDlg::AddEditorialHandOver(SendFlowOptions& options, CSendData& record) {
  const ZorbExportSettings settings = zorbsend::ExportSettings(
      options.kiv, GetRechercheType() == zorbsend::kPaneMonitoring, OwnStationShortcut());
  // After a refusal the other hits are not offered to the service again.
  auto refused = std::make_shared<bool>(false);
  options.handOverToZorb = [this, settings, refused, &record](IZavTreffer* hit) {
    if (*refused) return false;
    CZorbExport exporter(settings);
    exporter.m_mode = CZorbExport::ModeFor(record, settings.kiv);
    QString error;
    const bool handedOver = exporter.ExportViaService(Connection(), {hit}, &record, &error);
    if (!exporter.m_ambiguousResponsible.isEmpty())
      zui::messageBox(this, exporter.m_ambiguousResponsible, QString(), MB_OK);
    if (!handedOver) {
      *refused = true;
      if (!error.isEmpty()) zui::messageBox(this, error, QString(), MB_OK | MB_ICONSTOP);
    }
    return handedOver;
  };
}
