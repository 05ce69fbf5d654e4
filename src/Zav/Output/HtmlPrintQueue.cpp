/*
 * Prints HTML documents from a queue, one per turn of the event loop, and reports an outcome for
 * each. PrintQueued starts a run, PrintNext takes one job after another until none is left, and
 * PrintJob lays the job out and paints it. Consecutive jobs for the same printer share a Session,
 * whose painter stays active between them so that they form one printer job. The service's
 * template becomes a header band filled anew for each sheet.
 */
#include "Output/HtmlPrintQueue.h"

#include "Controls/common/Branding.h"
#include "Output/HtmlPrintJobs.h"
#include "Output/PrintDevice.h"
#include "uikit/Strings.h"
#include "utility/Registry.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>

#include <array>

namespace {

constexpr UINT kStringDocumentPage = 956, kStringPrintPrefix = 958;

// Stands for the sheet number in a filled template until the sheet is printed.
constexpr char16_t kSheetMark = u'\uE000';

} // namespace

QString FillPrintTemplate(const QString& printTemplate, const QString& count, const QString& banner,
                          const QString& prefix) {
  const std::array<std::pair<QLatin1String, const QString*>, 3> placeholders{{
      {QLatin1String("#count#"), &count},
      {QLatin1String("#banner#"), &banner},
      {QLatin1String("#prefix#"), &prefix},
  }};
  QString filled;
  filled.reserve(printTemplate.size() + count.size() + banner.size() + prefix.size());
  qsizetype at = 0;
  // One pass over the template only: inserted text is not searched again, so a "#banner#" inside
  // the prefix stays as it is.
  while (at < printTemplate.size()) {
    bool replaced = false;
    if (printTemplate[at] == u'#')
      for (const auto& [name, text] : placeholders)
        if (QStringView(printTemplate).mid(at).startsWith(name)) {
          filled += *text;
          at += name.size();
          replaced = true;
          break;
        }
    // A "#" that begins no placeholder is copied like any other character.
    if (!replaced) filled += printTemplate[at++];
  }
  return filled;
}

HtmlPrintTexts LoadHtmlPrintTexts() {
  return {zui::loadString(kStringDocumentPage), LoadBrandedString(kStringPrintPrefix)};
}

// Off when the setting is missing, as the default is 0.
bool HtmlPrintsQueued() { return CRegistry::GetPrivateProfileLong(u"USERTYPE", u"TASK_SCHED_PRINTING", 0) != 0; }

// One printer in use for consecutive documents: they print as one run.
struct CHtmlPrintJobs::Session {
  QString printerName;
  std::unique_ptr<QPrinter> printer;
  // Declared after the printer and so destroyed before it: a painter must not outlive the device
  // it paints on.
  QPainter painter;
  std::unique_ptr<CPrinterDc> dc;
  PrintDeviceCaps caps;
};

CHtmlPrintJobs::CHtmlPrintJobs(QString printTemplate, QString styleSheet, QImage banner, HtmlPrintTexts texts,
                               QObject* parent)
    : QObject(parent), m_template(std::move(printTemplate)), m_styleSheet(std::move(styleSheet)),
      m_banner(std::move(banner)), m_texts(std::move(texts)) {
  // A mark in the service's text would be taken for a sheet number.
  m_template.remove(QChar(kSheetMark));
}

CHtmlPrintJobs::~CHtmlPrintJobs() { EndSession(); }

QString CHtmlPrintJobs::HeaderOf(int documentNumber, int sheet) const {
  const QString count = QString(m_texts.countPattern).replace(QStringLiteral("%d"), QString::number(documentNumber));
  // The mark goes in with the count and becomes the sheet number afterwards: with the pattern
  // "D%d/S", document 3 shows D3/S2 on its second sheet.
  QString filled = FillPrintTemplate(m_template, count + QChar(kSheetMark), kPrintBannerUrl.toString(), m_texts.prefix);
  return filled.replace(QChar(kSheetMark), QString::number(sheet));
}

std::shared_ptr<IPrintable> CHtmlPrintJobs::PartOf(const HtmlPrintQueueJob& job) const {
  auto part = std::make_shared<CHtmlPagesPrintJob>(std::vector<HtmlPrintJob>{{job.html, {}}},
                                                   job.withTemplate ? m_styleSheet : QString());
  if (job.withTemplate && !m_template.isEmpty()) {
    const int number = job.documentNumber;
    // The band calls back into this object, so the part must not outlive it. The number is copied,
    // since the job may be gone by the time a sheet is made.
    part->SetHeaderBand([this, number](int sheet) { return HeaderOf(number, sheet); }, m_banner, kPrintBannerUrl);
  }
  return part;
}

void CHtmlPrintJobs::AddTemplateJob(const QString& html, bool printDialog, int documentNumber, const QString& printer) {
  // An empty name is stored as "*", which PrintJob leaves to the system's default printer; jobs
  // without a name thus compare equal and can share a session.
  m_jobs.push_back({html, true, printDialog, documentNumber, printer.isEmpty() ? QStringLiteral("*") : printer});
}

void CHtmlPrintJobs::AddJob(const QString& html, const QString& printer) {
  m_jobs.push_back({html, false, false, 0, printer.isEmpty() ? QStringLiteral("*") : printer});
}

PrintResult CHtmlPrintJobs::PrintWithTemplate(const QString& html, bool printDialog, int documentNumber,
                                              const QString& printer) {
  // Prints at once, past the waiting jobs, and ends its printer's job when done. An exception
  // reaches the caller here, while PrintNext turns it into a failed outcome.
  const HtmlPrintOutcome outcome =
      PrintJob({html, true, printDialog, documentNumber, printer.isEmpty() ? QStringLiteral("*") : printer}, true);
  if (documentDone) documentDone(outcome);
  return outcome.result;
}

void CHtmlPrintJobs::PrintQueued() {
  if (m_running) return; // the run under way takes the new jobs too
  m_running = true;
  // Started from the event loop, so no callback runs before PrintQueued has returned.
  QTimer::singleShot(0, this, &CHtmlPrintJobs::PrintNext);
}

void CHtmlPrintJobs::PrintNext() {
  if (m_jobs.empty()) {
    EndSession();
    // Cleared before completed is called, so that the callback can queue more and start a new run;
    // CHtmlPrintBatch feeds its documents one at a time this way.
    m_running = false;
    if (completed) completed();
    return;
  }
  // Taken off the queue before it prints, so that a callback may add jobs or clear the waiting
  // ones meanwhile.
  const HtmlPrintQueueJob job = std::move(m_jobs.front());
  m_jobs.pop_front();
  HtmlPrintOutcome outcome;
  try {
    outcome = PrintJob(job, m_jobs.empty());
  } catch (const std::exception& error) {
    // A session broken off midway is not used again; the next document opens a new one.
    EndSession();
    outcome = {job.documentNumber, PrintResult::Failed, QString::fromUtf8(error.what())};
  } catch (...) {
    EndSession();
    outcome = {job.documentNumber, PrintResult::Failed, QStringLiteral("the document could not be printed")};
  }
  if (documentDone) documentDone(outcome);
  // The next document on the next turn: the program answers in between.
  QTimer::singleShot(0, this, &CHtmlPrintJobs::PrintNext);
}

void CHtmlPrintJobs::EndSession() {
  if (!m_session) return;
  // Ending the painter closes the printer's job, so it comes before the session and its printer
  // are destroyed.
  if (m_session->painter.isActive()) m_session->painter.end();
  m_session.reset();
}

HtmlPrintOutcome CHtmlPrintJobs::PrintJob(const HtmlPrintQueueJob& job, bool last) {
  HtmlPrintOutcome outcome{job.documentNumber, PrintResult::Nothing, {}};
  // A document that asks its dialog, or names another printer, starts a session of its own.
  if (m_session && (job.printDialog || m_session->printerName != job.printer)) EndSession();
  if (!m_session) {
    // Held locally until the printer has proved valid, so a refused dialog or a missing printer
    // leaves no half-made session behind.
    auto session = std::make_unique<Session>();
    // The name the job asked for, not the one picked in the dialog: later jobs queued under the
    // same name stay in this session and so go to the picked printer.
    session->printerName = job.printer;
    session->printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (job.printer != u"*") session->printer->setPrinterName(job.printer);
    if (preparePrinter) preparePrinter(*session->printer);
    if (job.printDialog) {
      const bool accepted = askPrintDialog ? askPrintDialog(*session->printer)
                                           : QPrintDialog(session->printer.get()).exec() == QDialog::Accepted;
      if (!accepted) {
        outcome.result = PrintResult::Cancelled;
        return outcome;
      }
    }
    if (!session->printer->isValid()) {
      outcome.result = PrintResult::Failed;
      outcome.error = QStringLiteral("the printer \"%1\" is not available").arg(job.printer);
      return outcome;
    }
    session->printer->setFullPage(true); // the margins are the program's own
    session->caps = CapsOf(*session->printer);
    m_session = std::move(session);
  }
  const std::shared_ptr<IPrintable> part = PartOf(job);
  COutputOptions options;
  CPrintInfo info;
  info.options = &options;
  CMemoryPrinterDc memory(m_session->caps);
  const int sheets = part->Paginate(memory.Get(), info);
  if (sheets <= 0) {
    // The result stays Nothing; the text lets CHtmlPrintBatch list the document as one with
    // nothing to print.
    outcome.error = QStringLiteral("the document has nothing to print");
    return outcome;
  }
  // Only the session's first document with sheets begins painting; later ones carry on in the same
  // printer job.
  if (!m_session->painter.isActive()) {
    if (!m_session->painter.begin(m_session->printer.get())) {
      outcome.result = PrintResult::Failed;
      outcome.error = QStringLiteral("the printer \"%1\" does not take the document").arg(job.printer);
      m_session.reset();
      return outcome;
    }
    m_session->dc = std::make_unique<CPrinterDc>(m_session->painter, m_session->caps, m_session->printer.get());
  }
  info.maxPage = sheets;
  for (int sheet = 1; sheet <= sheets; ++sheet) {
    if (!m_session->dc->StartPage()) {
      outcome.result = PrintResult::Failed;
      outcome.error = QStringLiteral("the printer stopped");
      EndSession();
      return outcome;
    }
    info.currentPage = sheet;
    part->PrintPage(*m_session->dc, info, sheet);
  }
  // Asked only after all sheets are painted, so an error met on the way makes the whole document
  // count as failed.
  outcome.result = m_session->printer->printerState() == QPrinter::Error ? PrintResult::Failed : PrintResult::Printed;
  if (outcome.result == PrintResult::Failed) outcome.error = QStringLiteral("the printer reported an error");
  // A document printed at once, or the run's last, ends its printer's job.
  if (last || outcome.result == PrintResult::Failed) EndSession();
  return outcome;
}
