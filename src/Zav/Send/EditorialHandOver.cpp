#include "Send/EditorialHandOver.h"

#include "Send/SendData.h"
#include "middleware/interfaces/IZavConnection.h"

std::function<bool(IZavTreffer* hit)> EditorialHandOver(CComPtr<IZavConnection> connection,
                                                        const ZorbExportSettings& settings,
                                                        std::shared_ptr<CSendData> record,
                                                        std::shared_ptr<QStringList> problems) {
  auto refused = std::make_shared<bool>(false);
  return [connection, settings, refused, record, problems](IZavTreffer* hit) {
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
