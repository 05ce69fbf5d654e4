// The hits printed as the service's HTML pages: each hit's text rendered by
// the HTML formatter into the page template, consecutive hits on one page
// between article separators, an e-mail hit's fetched mail on a page of its
// own. The pages are laid out by documents that load and run nothing.
#include "HitList/ListDialog/ListOutputRules.h"
#include "HitList/ListDialog/ZavTrefferListeDlg.h"
#include "Output/HtmlPage.h"
#include "Output/HtmlPrintJobs.h"
#include "Output/OutputOptions.h"
#include "Output/PrintJob.h"
#include "Output/TripStringFormatterHTML.h"
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "middleware/interfaces/ValueListTypes.h"

#include <QFile>

namespace {

constexpr qint64 kMaxStyleSheetBytes = 1 << 20;

QString Text(IZavTreffer* hit, HRESULT (IZavTreffer::*get)(BSTR*)) {
  CComBSTR value;
  return SUCCEEDED((hit->*get)(&value)) ? QString::fromStdU16String(std::u16string(value.view())) : QString();
}

QString ConnectionText(IZavConnection* connection, HRESULT (IZavConnection::*get)(BSTR*)) {
  CComBSTR value;
  return connection && SUCCEEDED((connection->*get)(&value)) ? QString::fromStdU16String(std::u16string(value.view()))
                                                             : QString();
}

// The service's style sheet of the pages, a file of the program's resources.
QString StyleSheet(const QString& path) {
  QFile file(path);
  if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.read(kMaxStyleSheetBytes));
}

// The hit's text read in its HTML form. The service answers that form with
// a page of markup: its body joins the printed page as it stands (the text
// formatter would print its tags). A text that is no page is rendered by
// the HTML formatter, which escapes it.
QString Rendering(IZavTreffer* hit, const TLHtmlPrintOptions& options) {
  MeldungsFormat before{};
  const bool hadFormat = SUCCEEDED(hit->get_m_MeldungsFormat(&before));
  hit->put_m_MeldungsFormat(VollFormatHTML);
  const QString text = Text(hit, &IZavTreffer::get_m_Text);
  if (hadFormat) hit->put_m_MeldungsFormat(before);
  if (IsHtmlPage(text)) return HtmlBodyContent(text);
  CTripStringFormatterHTML formatter;
  CTripString parsed;
  parsed.Parse(CString(text.toStdU16String()), &formatter);
  std::u16string body;
  formatter.GetHtmlBody(body, parsed, options.searchSpans, options.highlightBold);
  return QString::fromStdU16String(body);
}

bool IsMailHit(IZavTreffer* hit) {
  trefferTyp type{};
  return SUCCEEDED(hit->get_m_Typ(&type)) && type == EMail &&
         !Text(hit, &IZavTreffer::get_m_EMailMessageId).isEmpty();
}

} // namespace

std::shared_ptr<CHtmlPagesPrintJob> CZavTrefferListeDlg::MakeHtmlPrintJob(const TLHtmlPrintOptions* given) {
  const TLHtmlPrintOptions options = given ? *given : TLHtmlPrintOptions{};
  m_bCancelExport = false;
  if (!m_pActive || !LoadScopeTreffer(options.scope)) return nullptr;
  if (CollectSelectedList(options.scope, true, true, false, nullptr) <= 0 || m_bCancelExport) return nullptr;
  std::vector<HtmlPrintItem> items;
  for (const CComPtr<IZavTreffer>& hit : m_aTreffers) {
    HtmlPrintItem item;
    item.title = Text(hit, &IZavTreffer::get_m_Titel);
    if (mailPrintPage && IsMailHit(hit)) item.mailPage = mailPrintPage(hit);
    if (item.mailPage.isEmpty()) item.rendering = Rendering(hit, options);
    items.push_back(std::move(item));
  }
  IZavConnection* connection = Connection();
  const std::vector<HtmlPrintJob> jobs =
      BuildHtmlPrintJobs(items, ConnectionText(connection, &IZavConnection::get_m_HTMLTemplateMeldungsHTML),
                         options.copies);
  if (jobs.empty()) return nullptr;
  auto pages = std::make_shared<CHtmlPagesPrintJob>(
      jobs, StyleSheet(ConnectionText(connection, &IZavConnection::get_m_FilenameCSSMeldungsHTML)));
  pages->SetHeaderText(options.header);
  return pages;
}

PrintResult CZavTrefferListeDlg::PrintTrefferHtml(const TLHtmlPrintOptions* options, QPrinter& printer) {
  std::shared_ptr<CHtmlPagesPrintJob> pages = MakeHtmlPrintJob(options);
  if (!pages) return PrintResult::Nothing;
  COutputOptions run;
  run.printRun = 1;
  CPrintJob job(run, {pages});
  return job.Print(printer, [this](int, int) { return m_bCancelExport; });
}
