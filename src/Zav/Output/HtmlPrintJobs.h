#pragma once
// Hits printed as HTML pages: the renderings of consecutive hits go into one
// page of the service's template, separated by the article separator; a
// mail of the monitoring station is a page of its own. The pages print as
// laid out documents that run nothing and load nothing they name.
#include "Output/PrintJob.h"
#include "uikit/Geometry.h"

#include <QImage>
#include <QString>
#include <QTextDocument>
#include <QUrl>

#include <functional>

#include <memory>
#include <vector>

struct HtmlPrintJob {
  QString page;
  QString title;
  bool operator==(const HtmlPrintJob&) const = default;
};

// One gathered hit: its own page when it is a mail that was fetched,
// otherwise its HTML rendering.
struct HtmlPrintItem {
  QString title;
  QString mailPage;
  QString rendering;
};

// The separator the program puts between two hits of one page.
inline const QString kArticleSeparator = QStringLiteral("<div class=\"article-seperator\">&nbsp;</div>");

// The printed page of a fetched mail: its HTML body; without one its plain
// body, framed as preformatted text unless it is a page itself.
QString MailPrintPage(const QString& htmlBody, const QString& textBody);

// copies: how often each hit's rendering is repeated (at least once).
std::vector<HtmlPrintJob> BuildHtmlPrintJobs(const std::vector<HtmlPrintItem>& items, const QString& htmlTemplate,
                                             int copies = 1, const QString& separator = kArticleSeparator);

// A document that never reads a resource its page names (pictures, style
// sheets): each is answered empty and counted.
class CSafeHtmlDocument : public QTextDocument {
 public:
  using QTextDocument::QTextDocument;
  int RefusedLoads() const { return m_refused; }

 protected:
  QVariant loadResource(int type, const QUrl& name) override;

 private:
  int m_refused = 0;
};

// The pages as one part of a print job, each page starting on a new sheet.
class CHtmlPagesPrintJob : public IPrintable {
 public:
  CHtmlPagesPrintJob(const std::vector<HtmlPrintJob>& jobs, const QString& styleSheet = {});
  // A page as it is shown (a viewer's own document, which loads nothing),
  // copied; heading: HTML put before it (a mail's sender, recipients, subject).
  explicit CHtmlPagesPrintJob(const QTextDocument& shownPage, const QString& heading = {});
  ~CHtmlPagesPrintJob() override;
  int Paginate(CPrinterDc& dc, CPrintInfo& info) override;
  void PrintPage(CPrinterDc& dc, CPrintInfo& info, int page) override;
  int RefusedLoads() const;
  // A line printed at the top of every sheet (the print options' header); empty: none.
  void SetHeaderText(const QString& text);
  const QString& HeaderText() const { return m_header; }
  // An HTML band at the top of every sheet in place of the line, made for
  // each sheet (its number within its document, from 1; at most a third of
  // the page). picture: the one picture the band may show, under pictureUrl.
  void SetHeaderBand(std::function<QString(int sheet)> band, const QImage& picture, const QUrl& pictureUrl);

 private:
  // The band the header takes above the pages, in layout units.
  double HeaderBand() const;
  std::unique_ptr<QTextDocument> BandDocument(int sheet, double width) const;

  std::vector<std::unique_ptr<QTextDocument>> m_documents;
  std::vector<int> m_firstSheet; // the first sheet of each document, from 1
  int m_sheets = 0;
  double m_scale = 1.0;
  QString m_header;
  std::function<QString(int)> m_band;
  QImage m_bandPicture;
  QUrl m_bandPictureUrl;
  double m_bandHeight = 0;
  zui::Rect m_area;
};
