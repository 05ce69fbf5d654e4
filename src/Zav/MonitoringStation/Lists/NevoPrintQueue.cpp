/*
 * Turns hits into documents that print without going back to the middleware. Gathering reads a hit
 * either as a finished mail page or as a record of text, fields and pictures, and a hit it cannot
 * print is marked as skipped. The two Make functions then choose the printable by which of these a
 * document carries. The remaining helpers settle the printer, the order of copies and the PDF file
 * names, and share no state with the gathering. The mail fetcher has to be made before the run,
 * because it may need a window, and is handed to the gathering as a plain function.
 */
#include "MonitoringStation/Lists/NevoPrintQueue.h"

#include "Controls/common/EnumPrinters.h"
#include "HitList/Shared/ListDialog/ListOutputRules.h"
#include "HitList/Shared/ListDialog/TrefferOutputHit.h"
#include "Mail/AppEmailConnection.h"
#include "Output/PrintJob.h"
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/ValueListTypes.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPrinter>

#include <algorithm>
#include <map>

namespace {

// A null hit or a failing getter gives an empty string, so callers see a field that could not be
// read as one that is not there.
QString Text(IZavTreffer* hit, HRESULT (IZavTreffer::*get)(BSTR*)) {
  CComBSTR value;
  return hit && SUCCEEDED((hit->*get)(&value)) ? QString::fromStdU16String(std::u16string(value.view())) : QString();
}

// An attachment as the runner read it: its description, and the pictures
// of the formats the print takes. Printing reads only these.
class CNevoPrintAttachment : public IOutputAttachment {
 public:
  // The rights and the warning flag are copied before the loop, which needs them to decide on the
  // full-quality picture.
  CNevoPrintAttachment(IOutputAttachment& read, const std::vector<CString>& pictureFormats)
      : m_typ(read.Typ()), m_formats(read.Formats()), m_full(read.Vollberechtigung()), m_warn(read.Warnen()),
        m_warnText(read.WarnText()) {
    for (const CString& format : pictureFormats) {
      // A format asked for twice is read only once.
      if (format.IsEmpty() || m_pictures.count(format) || !read.IsFormatAvailable(format)) continue;
      // A full-quality picture is fetched only for a user who may have it,
      // and not when it asks first whether to pay for it: the runner cannot ask.
      if (format == u"VOLLB" && (!m_full || m_warn)) continue;
      m_pictures.emplace(format, read.Image(format));
    }
  }
  CString Typ() override { return m_typ; }
  // Still the source's whole list; IsFormatAvailable answers only for the pictures taken over
  // here.
  CString Formats() override { return m_formats; }
  long Groesse(const CString&) override { return 0; }
  bool Vollberechtigung() override { return m_full; }
  bool Warnen() override { return m_warn; }
  // Changes this copy's flag only. The pictures were settled in the constructor, so clearing the
  // warning later brings in no full-quality picture.
  void SetWarnen(bool warn) override { m_warn = warn; }
  CString WarnText() override { return m_warnText; }
  CString FileExtension(const CString&) override { return {}; }
  bool IsFormatAvailable(const CString& format) override { return m_pictures.count(format) != 0; }
  bool Save(const CString&, QIODevice&) override { return false; } // printing only
  QImage Image(const CString& format) override {
    const auto found = m_pictures.find(format);
    return found != m_pictures.end() ? found->second : QImage();
  }

 private:
  CString m_typ, m_formats;
  bool m_full = false, m_warn = false;
  CString m_warnText;
  std::map<CString, QImage> m_pictures;
};

} // namespace

QString NevoChosenPrinter(const QString& dialogPrinter, const QString& appPrinter, const QString& systemDefault) {
  if (!dialogPrinter.isEmpty()) return dialogPrinter;
  if (!appPrinter.isEmpty()) return appPrinter;
  return systemDefault;
}

std::vector<CComPtr<IZavTreffer>> NevoPrintOrder(const std::vector<CComPtr<IZavTreffer>>& hits, int copies) {
  std::vector<CComPtr<IZavTreffer>> order;
  // Zero or negative copies count as one, so no hit drops out of the run. Hits A and B with 2
  // copies give A, A, B, B.
  const int each = std::max(1, copies);
  order.reserve(hits.size() * static_cast<std::size_t>(each));
  for (const CComPtr<IZavTreffer>& hit : hits)
    for (int n = 0; n < each; ++n) order.push_back(hit);
  return order;
}

QString NevoPdfDocumentFile(const QString& asked, int document, int count) {
  if (count <= 1 || asked.isEmpty()) return asked;
  const QFileInfo info(asked);
  // Only the last suffix is split off: document 2 of 3 for "Report.v2.pdf" becomes
  // "Report.v2-2.pdf" in the same directory, and a bare "Report" becomes "Report-2.pdf".
  const QString suffix = info.suffix().isEmpty() ? u"pdf"_qs : info.suffix();
  return info.dir().filePath(QStringLiteral("%1-%2.%3").arg(info.completeBaseName()).arg(document).arg(suffix));
}

void NevoReadyPrinter(QPrinter& printer, const QString& chosen, const QString& pdfFile) {
  if (chosen == PdfFilePrinterName()) {
    // Set explicitly, because QPrinter turns to PDF by itself only for a file name that ends in
    // .pdf.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfFile);
    return;
  }
  printer.setOutputFormat(QPrinter::NativeFormat);
  // With no name chosen, the printer object keeps the one it already has.
  if (!chosen.isEmpty()) printer.setPrinterName(chosen);
}

QString NevoPrintedRecipient(const QString& printer) {
  const QString name = printer.trimmed();
  return name.isEmpty() ? u"printer"_qs : name;
}

// A document ends up with exactly one of three things: the skip flag, a mail page or a record.
// Both Make functions rely on this to tell mails from other hits.
NevoPrintDocument GatherNevoPrintDocument(IZavTreffer* hit, bool mailsAsMails,
                                          const std::function<QString(IZavTreffer*)>& mailPage, IZavConnection* connection,
                                          const std::vector<CString>& pictureFormats) {
  NevoPrintDocument document;
  if (!hit) {
    document.skip = true;
    return document;
  }
  document.title = HitTitle(hit);
  // Preset, so that a getter that writes nothing leaves the hit to print as an ordinary one.
  trefferTyp type = text;
  hit->get_m_Typ(&type);
  if (type == EMail && mailsAsMails) {
    // A mail without its id cannot be fetched: the run goes on with the next hit.
    if (Text(hit, &IZavTreffer::get_m_EMailMessageId).trimmed().isEmpty()) {
      document.skip = true;
      return document;
    }
    if (mailPage) document.mailPage = mailPage(hit);
    // Returning here leaves the record null, which marks the document as a mail. An empty page
    // falls through to the record below.
    if (!document.mailPage.isEmpty()) {
      document.frame = ReadHitHtmlBatchFrame(connection);
      return document;
    }
  }
  CTrefferOutputHit read{CComPtr<IZavTreffer>(hit)};
  auto record = std::make_shared<COutputHitRecord>();
  record->text = read.Text(false);
  record->titel = read.Titel();
  record->source = read.SourceName();
  record->time = read.Time();
  record->mutations = read.MutationNames();
  record->key = read.MeldungsKey();
  record->number = read.Meldungsnummer();
  // Null entries are dropped. Each copy fetches its pictures while it is built, so the slow reads
  // happen here and not during layout.
  for (const std::shared_ptr<IOutputAttachment>& attachment : read.Attachments())
    if (attachment) record->attachments.push_back(std::make_shared<CNevoPrintAttachment>(*attachment, pictureFormats));
  document.record = std::move(record);
  return document;
}

std::shared_ptr<IPrintable> MakeNevoPrintable(const std::vector<NevoPrintDocument>& documents) {
  std::vector<std::shared_ptr<IOutputHit>> hits;
  for (const NevoPrintDocument& document : documents)
    if (!document.skip && document.record) hits.push_back(document.record);
  std::vector<HtmlPrintItem> mails;
  HitHtmlPagesFrame frame;
  for (const NevoPrintDocument& document : documents)
    if (!document.skip && !document.record && !document.mailPage.isEmpty()) {
      mails.push_back({document.title, document.mailPage, {}});
      // One frame serves the whole part, so with several mails the last one's applies.
      frame = document.frame.pages;
    }
  // A mail prints as a page that runs no script and loads nothing it names.
  if (!mails.empty() && hits.empty()) return MakeHitHtmlPages(mails, frame, 1, {});
  // Reached with neither hits nor mails, for instance when every document was skipped.
  if (hits.empty()) return nullptr;
  return std::make_shared<CHitPrintJob>(std::move(hits), kPartHitMessages, true);
}

std::shared_ptr<CHtmlBatchPages> MakeNevoMailBatchPages(const std::vector<NevoPrintDocument>& documents) {
  if (documents.size() != 1) return nullptr;
  const NevoPrintDocument& document = documents.front();
  if (document.skip || document.record || document.mailPage.isEmpty()) return nullptr;
  // Passes the whole frame on, where MakeNevoPrintable takes only its pages part.
  return MakeHitHtmlBatchPages({{document.title, document.mailPage, {}}}, document.frame, 1, {});
}

std::function<QString(IZavTreffer*)> ProgramNevoMailPage(bool markRead, QWidget* parent) {
  std::shared_ptr<CZavEmailConnection> connection = AskAppEmailConnection(parent).connection;
  // The empty function makes GatherNevoPrintDocument pass over the fetch, so e-mail hits print
  // from their own text.
  if (!connection) return {};
  // The connection is captured by shared pointer, so it lives as long as any copy of the returned
  // function.
  return [connection, markRead](IZavTreffer* hit) -> QString {
    const EMailData mail =
        connection->GetMessageData(Text(hit, &IZavTreffer::get_m_EMailMessageId), Text(hit, &IZavTreffer::get_m_EMailMailBox),
                                   markRead, !Text(hit, &IZavTreffer::get_m_EMailLotusNotesUrl).isEmpty());
    // The printed page loads nothing: the pictures written for the mail go at once.
    for (const QString& path : mail.strEmbeddedAttachments) QFile::remove(path);
    // Without a connection or message id in the answer the mail counts as not found. The embedded
    // files are already removed by then, so this return leaves none behind.
    if (mail.emailConnection.isEmpty() || mail.messageId.isEmpty()) return {};
    return MailPrintPage(mail.htmlBody, mail.body);
  };
}
