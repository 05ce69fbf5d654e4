// Hits that are no editorial tasks go to the editorial system through the
// server's export service when the selection is sent there.
#include "HitList/ListDialog/ZavTrefferListeDlg.h"
#include "Send/SendData.h"
#include "Send/SendFlow.h"
#include "Send/ZorbExport.h"
#include "app/settings/ParameterStore.h"
#include "app/startup/ZavApp.h"
#include "middleware/interfaces/IZavConnection.h"
#include "utility/Registry.h"

#include <memory>

namespace zorbsend {

constexpr int kPaneMonitoring = 8;

ZorbExportSettings ExportSettings(bool kiv, bool fromMonitoring, const QString& station) {
  return ZorbExportSettings::FromProgram(kiv, fromMonitoring, station);
}

} // namespace zorbsend

void CZavTrefferListeDlg::AddEditorialHandOver(SendFlowOptions& options, std::shared_ptr<CSendData> record,
                                               std::shared_ptr<QStringList> problems) {
  const ZorbExportSettings settings = zorbsend::ExportSettings(
      options.kiv, GetRechercheType() == zorbsend::kPaneMonitoring, OwnStationShortcut());
  // After a refusal the other hits are not offered to the service again.
  auto refused = std::make_shared<bool>(false);
  options.handOverToZorb = [connection = CComPtr<IZavConnection>(Connection()), settings, refused, record,
                            problems](IZavTreffer* hit) {
    if (*refused || !connection) return false;
    CZorbExport exporter(settings);
    exporter.m_mode = CZorbExport::ModeFor(*record, settings.kiv);
    QString error;
    const bool handedOver = exporter.ExportViaService(connection, {hit}, record.get(), &error);
    if (!exporter.m_ambiguousResponsible.isEmpty()) *problems << exporter.m_ambiguousResponsible;
    if (!handedOver) {
      *refused = true;
      if (!error.isEmpty()) *problems << error;
    }
    return handedOver;
  };
}
