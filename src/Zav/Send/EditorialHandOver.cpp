/*
 * Packs the connection, settings, send record and problem list into a function that exports a
 * batch of hits later.
 */
#include "Send/EditorialHandOver.h"

#include "Send/SendData.h"
#include "middleware/interfaces/IZavConnection.h"

std::function<bool(const std::vector<IZavTreffer*>& hits)> EditorialHandOver(CComPtr<IZavConnection> connection,
                                                                             const ZorbExportSettings& settings,
                                                                             std::shared_ptr<CSendData> record,
                                                                             std::shared_ptr<QStringList> problems) {
  // Captured by value: the COM pointer and shared pointers keep their objects alive after the
  // caller has returned.
  return [connection, settings, record, problems](const std::vector<IZavTreffer*>& hits) {
    if (!connection || hits.empty()) return false;
    CZorbExport exporter(settings);
    // Worked out at each call, so the record's state at sending counts; record must not be null.
    exporter.m_mode = CZorbExport::ModeFor(*record, settings.kiv);
    QString error;
    const bool handedOver = exporter.ExportViaService(connection, hits, record.get(), &error);
    // Noted even when the export succeeds, unlike the error text.
    if (!exporter.m_ambiguousResponsible.isEmpty()) *problems << exporter.m_ambiguousResponsible;
    if (!handedOver && !error.isEmpty()) *problems << error;
    return handedOver;
  };
}
