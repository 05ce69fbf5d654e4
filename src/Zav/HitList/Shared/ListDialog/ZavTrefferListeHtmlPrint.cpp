// The hits printed as the service's HTML pages: each hit's text rendered by
// the HTML formatter into the page template, an e-mail hit's fetched mail as
// a page of its own. The preview shows consecutive hits on one page between
// article separators; the print batch prints each hit as a document of its
// own under the service's print template. Documents load and run nothing.
#include "HitList/Shared/ListDialog/ListOutputRules.h"
#include "HitList/Shared/ListDialog/ZavTrefferListeDlg.h"
#include "FrameManager/ProgramPanes.h"
#include "Mail/AppEmailConnection.h"
#include "app/helpers/HitHtmlPrint.h"
#include "app/bridges/AppCore.h"
#include "app/settings/ParameterStore.h"
#include "app/settings/UserSettingsStore.h"
#include "Output/HtmlPrintJobs.h"
#include "Output/OutputOptions.h"
#include "Output/PrintJob.h"
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "middleware/interfaces/ValueListTypes.h"

#include <QFile>

namespace {

constexpr int kNevoOptionZavPrinting = 35; // NEVO_EMAIL_ZAV_PRINTING: 0 prints an e-mail hit as its mail
constexpr int kOptionSetRead = 115;        // Prefs\NevoEMailSetRead

QString Text(IZavTreffer* hit, HRESULT (IZavTreffer::*get)(BSTR*)) {
  CComBSTR value;
  return SUCCEEDED((hit->*get)(&value)) ? QString::fromStdU16String(std::u16string(value.view())) : QString();
}

bool IsMailHit(IZavTreffer* hit) {
  trefferTyp type{};
  return SUCCEEDED(hit->get_m_Typ(&type)) && type == EMail &&
         !Text(hit, &IZavTreffer::get_m_EMailMessageId).isEmpty();
}

// The page an e-mail hit prints as: its mail fetched through the program's
// mail connection, when the monitoring options print mails as such and some
// hit is a mail. Settings that name no way to mail are asked for over
// parent first; without a connection after that the mails print as hits.
// Asked on the gathering's worker: the mail server may take its time. A
// mail not found, or without a sender, gives no page.
std::function<QString(IZavTreffer*)> ProgramMailPrintPage(const std::vector<CComPtr<IZavTreffer>>& hits, QWidget* parent) {
  if (std::none_of(hits.begin(), hits.end(), [](IZavTreffer* hit) { return IsMailHit(hit); })) return {};
  IAppCore* app = AppCore();
  LONG zavPrinting = 0;
  try {
    // The user's own setting, where the station's options (e-mail page) write
    // it; without a station it keeps its default, and nothing asks the server.
    if (app && app->NevoConnection()) zavPrinting = app->UserSettings(0).Get_NevoOption(kNevoOptionZavPrinting);
  } catch (const _com_error&) {
    zavPrinting = 0;
  }
  if (zavPrinting > 0) return {};
  std::shared_ptr<CZavEmailConnection> connection = AskAppEmailConnection(parent).connection;
  if (!connection) return {};
  const bool setRead = app && app->Parameters().Get_DWORD(kOptionSetRead) != 0;
  return [connection, setRead](IZavTreffer* hit) -> QString {
    const EMailData mail =
        connection->GetMessageData(Text(hit, &IZavTreffer::get_m_EMailMessageId), Text(hit, &IZavTreffer::get_m_EMailMailBox),
                                   setRead, !Text(hit, &IZavTreffer::get_m_EMailLotusNotesUrl).isEmpty());
    // The printed page loads nothing: the pictures written for the mail go at once.
    for (const QString& path : mail.strEmbeddedAttachments) QFile::remove(path);
    if (mail.emailConnection.isEmpty() || (mail.from.isEmpty() && mail.fromAddress.isEmpty())) return {};
    return MailPrintPage(mail.htmlBody, mail.body);
  };
}

} // namespace

std::function<std::function<std::shared_ptr<IPrintable>()>(const std::atomic<bool>&)> CZavTrefferListeDlg::HtmlPrintGather(const TLHtmlPrintOptions* given) {
  const TLHtmlPrintOptions options = given ? *given : TLHtmlPrintOptions{};
  m_bCancelExport = false;
  if (!m_pActive || !LoadScopeTreffer(options.scope)) return {};
  if (CollectSelectedList(options.scope, true, true, false, nullptr) <= 0 || m_bCancelExport) return {};
  // The gathering holds its own references and copies: the list may change,
  // or go, while it runs.
  return [hits = m_aTreffers, mailPage = mailPrintPage ? mailPrintPage : ProgramMailPrintPage(m_aTreffers, this), options,
          connection = CComPtr<IZavConnection>(Connection())](const std::atomic<bool>& stop) -> IOutputPane::DirectPrintMaker {
    std::vector<HtmlPrintItem> items;
    for (const CComPtr<IZavTreffer>& hit : hits) {
      if (stop.load()) return {};
      HtmlPrintItem item;
      item.title = HitTitle(hit);
      if (mailPage && IsMailHit(hit)) item.mailPage = mailPage(hit);
      if (item.mailPage.isEmpty()) item.rendering = HitHtmlRendering(hit, options.searchSpans, options.highlightBold);
      items.push_back(std::move(item));
    }
    // The pages a preview shows, carrying the documents a print batch prints.
    return [items = std::move(items), frame = ReadHitHtmlBatchFrame(connection), options] {
      return std::shared_ptr<IPrintable>(MakeHitHtmlBatchPages(items, frame, options.copies, options.header));
    };
  };
}
