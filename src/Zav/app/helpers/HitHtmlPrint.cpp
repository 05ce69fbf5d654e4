#include "app/helpers/HitHtmlPrint.h"

#include "Output/HtmlPage.h"
#include "Output/TripString.h"
#include "Output/TripStringFormatterHTML.h"
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavTreffer.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

namespace {

constexpr qint64 kMaxStyleSheetBytes = 1 << 20;

QString Text(IZavTreffer* hit, HRESULT (IZavTreffer::*get)(BSTR*)) {
  CComBSTR value;
  return hit && SUCCEEDED((hit->*get)(&value)) ? QString::fromStdU16String(std::u16string(value.view())) : QString();
}

QString ConnectionText(IZavConnection* connection, HRESULT (IZavConnection::*get)(BSTR*)) {
  CComBSTR value;
  return connection && SUCCEEDED((connection->*get)(&value)) ? QString::fromStdU16String(std::u16string(value.view()))
                                                             : QString();
}

// The service's style sheet of the pages, a file of the program's resources.
QString StyleSheet(const QString& path) {
  QFile file(path);
  if (path.isEmpty() || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.read(kMaxStyleSheetBytes));
}

// The banner of the service's print template. The connection hands it out as
// a file only: it is written into a folder of the user's own and read back
// at once, so that nothing of it stays on disk.
QImage PrintBanner(IZavConnection* connection) {
  if (!connection) return {};
  QTemporaryDir folder;
  if (!folder.isValid()) return {};
  const QString path = folder.filePath(QStringLiteral("banner.bmp"));
  if (connection->SaveZavHtmlBanner(CComBSTR(path.toStdU16String().c_str())) != S_OK) return {};
  constexpr qint64 kMaxBannerBytes = 16 << 20;
  if (!QFileInfo(path).isFile() || QFileInfo(path).size() > kMaxBannerBytes) return {};
  return QImage(path);
}

} // namespace

QString HitTitle(IZavTreffer* hit) { return Text(hit, &IZavTreffer::get_m_Titel); }

QString HitHtmlRendering(IZavTreffer* hit, bool searchSpans, bool highlightBold) {
  if (!hit) return {};
  // Asked in the HTML format for this read only: the hit is shared with the
  // list, the text pane and their workers, which keep reading their format.
  LONG meta = 1;
  if (FAILED(hit->get_m_MetaText(&meta))) meta = 1;
  CComBSTR value;
  const QString text = SUCCEEDED(hit->GetTextInFormat(VollFormatHTML, meta, &value))
                           ? QString::fromStdU16String(std::u16string(value.view()))
                           : QString();
  // The service answers the HTML form with a page of markup: its body joins
  // the printed page as it stands (the text formatter would print its tags).
  if (IsHtmlPage(text)) return HtmlBodyContent(text);
  CTripStringFormatterHTML formatter;
  CTripString parsed;
  parsed.Parse(CString(text.toStdU16String()), &formatter);
  std::u16string body;
  formatter.GetHtmlBody(body, parsed, searchSpans, highlightBold);
  return QString::fromStdU16String(body);
}

HitHtmlPagesFrame ReadHitHtmlPagesFrame(IZavConnection* connection) {
  return {ConnectionText(connection, &IZavConnection::get_m_HTMLTemplateMeldungsHTML),
          StyleSheet(ConnectionText(connection, &IZavConnection::get_m_FilenameCSSMeldungsHTML))};
}

std::shared_ptr<CHtmlPagesPrintJob> MakeHitHtmlPages(const std::vector<HtmlPrintItem>& items,
                                                     const HitHtmlPagesFrame& frame, int copies, const QString& header) {
  const std::vector<HtmlPrintJob> jobs = BuildHtmlPrintJobs(items, frame.htmlTemplate, copies);
  if (jobs.empty()) return nullptr;
  auto pages = std::make_shared<CHtmlPagesPrintJob>(jobs, frame.styleSheet);
  pages->SetHeaderText(header);
  return pages;
}

HitHtmlBatchFrame ReadHitHtmlBatchFrame(IZavConnection* connection) {
  return {ReadHitHtmlPagesFrame(connection), ConnectionText(connection, &IZavConnection::get_m_PrintTemplate),
          PrintBanner(connection)};
}

std::shared_ptr<CHtmlBatchPages> MakeHitHtmlBatchPages(const std::vector<HtmlPrintItem>& items,
                                                       const HitHtmlBatchFrame& frame, int copies, const QString& header) {
  const std::vector<HtmlPrintJob> pages = BuildHtmlPrintJobs(items, frame.pages.htmlTemplate, copies);
  if (pages.empty()) return nullptr;
  auto batch = std::make_shared<CHtmlBatchPages>(pages, frame.pages.styleSheet,
                                                 BuildHtmlBatchDocuments(items, frame.pages.htmlTemplate, copies),
                                                 HtmlPrintFrame{frame.printTemplate, frame.pages.styleSheet, frame.banner});
  batch->SetHeaderText(header);
  return batch;
}

std::shared_ptr<CHtmlPagesPrintJob> HitHtmlPages(const std::vector<HtmlPrintItem>& items, IZavConnection* connection,
                                                 int copies, const QString& header) {
  return MakeHitHtmlPages(items, ReadHitHtmlPagesFrame(connection), copies, header);
}
