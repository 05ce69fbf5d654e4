#pragma once
// Messages printed as HTML with the service's print template: the template
// is filled for each document ("#count#", "#banner#", "#prefix#") and
// printed as the header band of every sheet, the sheet number after the
// count text. Documents are kept in memory (nothing is written to files);
// the template's banner is the only picture a page may show, by its
// identity, and nothing else is loaded. Queued documents print one per turn
// of the event loop, so the program answers meanwhile, as one run on one
// printer session while they name the same printer and ask no dialog.
#include "Output/PrintJob.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <deque>
#include <functional>
#include <memory>

class QPainter;
class QPrinter;

// The reference "#banner#" becomes: the banner picture added to the header's document.
inline const QUrl kPrintBannerUrl(QStringLiteral("zav-print-banner:banner"));

// Every placeholder replaced in one pass: a text put in is never read for
// placeholders again (a prefix holding "#banner#" stays as it is).
QString FillPrintTemplate(const QString& printTemplate, const QString& count, const QString& banner,
                          const QString& prefix);

// The texts the queue fills the template with (the string table's, branded).
struct HtmlPrintTexts {
  QString countPattern; // "Dokument:%d/Seite:": the document number for %d
  QString prefix;       // "Nevo ausdrucken:"
};
HtmlPrintTexts LoadHtmlPrintTexts();

struct HtmlPrintQueueJob {
  QString html;
  bool withTemplate = true;
  bool printDialog = false;
  int documentNumber = 0;
  QString printer = QStringLiteral("*"); // "*": the system's default printer
};

struct HtmlPrintOutcome {
  int documentNumber = 0;
  PrintResult result = PrintResult::Nothing;
  QString error; // why it did not print
};

class CHtmlPrintJobs : public QObject {
 public:
  // printTemplate: the service's print template; styleSheet: the program's
  // style sheet for message HTML; banner: the service's banner picture.
  CHtmlPrintJobs(QString printTemplate, QString styleSheet, QImage banner, HtmlPrintTexts texts,
                 QObject* parent = nullptr);
  ~CHtmlPrintJobs() override;

  // Prints one document at once, with the template.
  PrintResult PrintWithTemplate(const QString& html, bool printDialog, int documentNumber, const QString& printer = {});
  void AddTemplateJob(const QString& html, bool printDialog, int documentNumber, const QString& printer);
  // A document printed as it is, without template and style sheet.
  void AddJob(const QString& html, const QString& printer);
  // Starts printing the queued documents, one per turn of the event loop;
  // completed comes once at the run's end, also for an empty queue. Jobs
  // added meanwhile join the run.
  void PrintQueued();
  // Drops the documents not yet printed; the run under way ends after the
  // one printing now and completes as usual.
  void ClearPending() { m_jobs.clear(); }
  bool Running() const { return m_running; }
  std::size_t Pending() const { return m_jobs.size(); }

  // The filled template of a document's sheet (count text, sheet number, banner reference).
  QString HeaderOf(int documentNumber, int sheet) const;

  // Told of each document: printed, cancelled at its dialog, or failed with why.
  std::function<void(const HtmlPrintOutcome&)> documentDone;
  std::function<void()> completed;
  // Readies a printer before it is used (tests name a PDF file); the named
  // printer is set first, the system's default is never changed.
  std::function<void(QPrinter&)> preparePrinter;
  // The print dialog of a job that asks for one; false cancels that job.
  // Tests answer it; the system's print dialog otherwise.
  std::function<bool(QPrinter&)> askPrintDialog;

 private:
  struct Session;
  void PrintNext();
  HtmlPrintOutcome PrintJob(const HtmlPrintQueueJob& job, bool last);
  void EndSession();
  std::shared_ptr<IPrintable> PartOf(const HtmlPrintQueueJob& job) const;

  QString m_template, m_styleSheet;
  QImage m_banner;
  HtmlPrintTexts m_texts;
  std::deque<HtmlPrintQueueJob> m_jobs;
  std::unique_ptr<Session> m_session;
  bool m_running = false;
};

// Whether documents of the HTML print window queue and print as one run
// ([USERTYPE] TASK_SCHED_PRINTING non-zero) or each prints at once.
bool HtmlPrintsQueued();
