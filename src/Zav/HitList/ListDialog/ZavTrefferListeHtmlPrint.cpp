// The hits printed as the service's HTML pages: each hit's text rendered by
// the HTML formatter into the page template, consecutive hits on one page
// between article separators, an e-mail hit's fetched mail on a page of its
// own. The pages are laid out by documents that load and run nothing.
#include "HitList/ListDialog/ListOutputRules.h"
#include "HitList/ListDialog/ZavTrefferListeDlg.h"
#include "app/helpers/HitHtmlPrint.h"
#include "Output/HtmlPrintJobs.h"
#include "Output/OutputOptions.h"
#include "Output/PrintJob.h"
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "middleware/interfaces/ValueListTypes.h"

namespace {

QString Text(IZavTreffer* hit, HRESULT (IZavTreffer::*get)(BSTR*)) {
  CComBSTR value;
  return SUCCEEDED((hit->*get)(&value)) ? QString::fromStdU16String(std::u16string(value.view())) : QString();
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
    item.title = HitTitle(hit);
    if (mailPrintPage && IsMailHit(hit)) item.mailPage = mailPrintPage(hit);
    if (item.mailPage.isEmpty()) item.rendering = HitHtmlRendering(hit, options.searchSpans, options.highlightBold);
    items.push_back(std::move(item));
  }
  return HitHtmlPages(items, Connection(), options.copies, options.header);
}

PrintResult CZavTrefferListeDlg::PrintTrefferHtml(const TLHtmlPrintOptions* options, QPrinter& printer) {
  std::shared_ptr<CHtmlPagesPrintJob> pages = MakeHtmlPrintJob(options);
  if (!pages) return PrintResult::Nothing;
  COutputOptions run;
  run.printRun = 1;
  CPrintJob job(run, {pages});
  return job.Print(printer, [this](int, int) { return m_bCancelExport; });
}
