// Hits that are no editorial tasks go to the editorial system through the
// server's export service when the selection is sent there.
#include "HitList/Shared/ListDialog/ZavTrefferListeDlg.h"
#include "Send/EditorialHandOver.h"
#include "Send/SendData.h"
#include "Send/SendFlow.h"
#include "Send/ZorbExport.h"
#include "app/settings/ParameterStore.h"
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
  options.handOverToZorb = EditorialHandOver(CComPtr<IZavConnection>(Connection()), settings, std::move(record),
                                             std::move(problems));
}
