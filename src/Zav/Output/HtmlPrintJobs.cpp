/*
 * Gathers hits into HTML pages, lays the pages out as text documents and paints them sheet by
 * sheet. BuildHtmlPrintJobs makes the pages, and CHtmlPagesPrintJob reads each into a document
 * that refuses to load resources. Paginate must run before PrintPage: it sets the print area, the
 * scale, the header's height and the first sheet of each document, and PrintPage finds its place
 * from these. Layout is done at 96 dpi and scaled to the device only when painting.
 */
#include "Output/HtmlPrintJobs.h"

#include "Output/OutputOptions.h"
#include "Output/PrintDevice.h"
#include "Output/PrintHelper.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextCursor>

#include <algorithm>

namespace {

constexpr double kLayoutDpi = 96.0;  // laid out as on the screen
constexpr int kDefaultMargin = 1500; // hundredths of a millimetre, where the run sets none

// The page of the pending content. The page prints once it is laid out:
// it needs no script telling that it has loaded.
QString PageOf(const QString& htmlTemplate, const QString& content) {
  if (!htmlTemplate.contains(QStringLiteral("%%INHALT%%")))
    return QStringLiteral("<html><body>") + content + QStringLiteral("</body></html>");
  QString page = htmlTemplate;
  return page.replace(QStringLiteral("%%INHALT%%"), content);
}

// The header line's font, sized in layout units so that measuring and
// printing agree on any device.
QFont HeaderFont() {
  QFont font;
  font.setPixelSize(12);
  return font;
}

} // namespace

QString MailPrintPage(const QString& htmlBody, const QString& textBody) {
  if (!htmlBody.isEmpty()) return htmlBody;
  // The tag may stand anywhere in the text body, not only at its start, for the body to be taken
  // as a page.
  if (textBody.contains(QStringLiteral("<HTML"), Qt::CaseInsensitive)) return textBody;
  // Escaped: the mail's text is shown, never read as markup.
  return QStringLiteral("<html>\n<body>\n<pre>\n") + textBody.toHtmlEscaped() +
         QStringLiteral("</pre>\n</body>\n</html>\n");
}

std::vector<HtmlPrintJob> BuildHtmlPrintJobs(const std::vector<HtmlPrintItem>& items, const QString& htmlTemplate,
                                             int copies, const QString& separator) {
  std::vector<HtmlPrintJob> jobs;
  QString content;
  auto flush = [&](const QString& title) {
    // Nothing gathered since the last page, as between two mails in a row, must not give an empty
    // page.
    if (content.isEmpty()) return;
    jobs.push_back({PageOf(htmlTemplate, content), title});
    content.clear();
  };
  for (std::size_t i = 0; i < items.size(); ++i) {
    const HtmlPrintItem& item = items[i];
    if (!item.mailPage.isEmpty()) {
      // The hits gathered so far go out before the mail, which keeps the pages in the order of the
      // items.
      flush(item.title);
      jobs.push_back({item.mailPage, item.title});
      continue;
    }
    const bool last = i + 1 == items.size();
    for (int copy = 0; copy < std::max(1, copies); ++copy) {
      content += item.rendering;
      if (!last) content += separator;
    }
  }
  flush(QString());
  return jobs;
}

QVariant CSafeHtmlDocument::loadResource(int, const QUrl&) {
  ++m_refused;
  // An empty answer: the base would read a local file of that name.
  return QVariant(QByteArray());
}

CHtmlPagesPrintJob::CHtmlPagesPrintJob(const std::vector<HtmlPrintJob>& jobs, const QString& styleSheet) {
  for (const HtmlPrintJob& job : jobs) {
    auto document = std::make_unique<CSafeHtmlDocument>();
    // The default style sheet acts only on HTML set after it, so it has to come before setHtml.
    document->setDefaultStyleSheet(styleSheet);
    document->setHtml(job.page);
    m_documents.push_back(std::move(document));
  }
}

CHtmlPagesPrintJob::CHtmlPagesPrintJob(const QTextDocument& shownPage, const QString& heading) {
  // The clone has a layout of its own, so Paginate can set its page size without disturbing the
  // viewer. It is a plain QTextDocument, which RefusedLoads passes over.
  m_documents.emplace_back(shownPage.clone());
  // A new cursor stands at the document's start, so the heading comes before the text.
  if (!heading.isEmpty()) QTextCursor(m_documents.back().get()).insertHtml(heading);
}

CHtmlPagesPrintJob::~CHtmlPagesPrintJob() = default;

int CHtmlPagesPrintJob::RefusedLoads() const {
  int refused = 0;
  for (const auto& document : m_documents)
    if (const auto* safe = dynamic_cast<const CSafeHtmlDocument*>(document.get())) refused += safe->RefusedLoads();
  return refused;
}

void CHtmlPagesPrintJob::SetHeaderText(const QString& text) {
  // One line: breaks and other control characters become blanks.
  QString line;
  for (const QChar c : text) line += c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
                                             c == QChar::ParagraphSeparator
                                         ? QChar(u' ')
                                         : c;
  // Runs of blanks shrink to one and the ends are trimmed; a text of blanks alone becomes empty
  // and takes no room on the sheet.
  m_header = line.simplified();
}

void CHtmlPagesPrintJob::SetHeaderBand(std::function<QString(int)> band, const QImage& picture, const QUrl& pictureUrl) {
  m_band = std::move(band);
  m_bandPicture = picture;
  m_bandPictureUrl = pictureUrl;
}

std::unique_ptr<QTextDocument> CHtmlPagesPrintJob::BandDocument(int sheet, double width) const {
  auto document = std::make_unique<CSafeHtmlDocument>();
  // Added resources are answered before any load: the picture and nothing else.
  if (!m_bandPicture.isNull()) document->addResource(QTextDocument::ImageResource, m_bandPictureUrl, m_bandPicture);
  document->setHtml(m_band(sheet));
  document->setDocumentMargin(0);
  // The width has to be set before a caller asks for the size, since the band's height follows
  // from where its lines break.
  document->setTextWidth(width);
  return document;
}

double CHtmlPagesPrintJob::HeaderBand() const {
  // Measured by Paginate, so it holds only after that has run.
  if (m_band) return m_bandHeight;
  if (m_header.isEmpty()) return 0;
  return QFontMetricsF(HeaderFont()).height() + 8; // a line and about 2 mm below it
}

int CHtmlPagesPrintJob::Paginate(CPrinterDc& dc, CPrintInfo& info) {
  m_firstSheet.clear();
  // Cleared before the early returns, so that after a failed layout PrintPage finds no sheet and
  // draws nothing.
  m_sheets = 0;
  const PrintDeviceCaps& caps = dc.Caps();
  if (caps.horzRes <= 0 || caps.vertRes <= 0) return 0;
  CPrintHelper helper;
  const zui::Rect none;
  helper.SetMargins(info.options && !(info.options->Margins == none)
                        ? info.options->Margins
                        : zui::Rect(kDefaultMargin, kDefaultMargin, kDefaultMargin, kDefaultMargin));
  m_area = helper.CalcPrintRect(dc, true);
  if (m_area.Width() <= 0 || m_area.Height() <= 0) return 0;
  // Device units per layout unit: at 600 dpi the scale is 6.25, and an area 4500 units wide is
  // laid out 720 wide. At least 1 dpi keeps the divisions below from dividing by zero.
  m_scale = std::max(1, caps.dpiX) / kLayoutDpi;
  if (m_band) {
    const double width = m_area.Width() / m_scale, height = m_area.Height() / m_scale;
    // Measured once on sheet 1 and used for every sheet, since all pages of a document share one
    // page size. On a page 900 high, a band of 350 would need 358 with its gap and is held to 300.
    m_bandHeight = std::min(BandDocument(1, width)->size().height() + 8, height / 3);
  }
  for (const auto& document : m_documents) {
    if (info.LayoutCancelled()) return m_sheets;
    // An empty document gets an entry too but adds no sheet: documents of 3, 0 and 2 pages start
    // at 1, 4 and 4, with 5 sheets in all. The entries therefore keep the same index as the
    // documents.
    m_firstSheet.push_back(m_sheets + 1);
    document->setPageSize(QSizeF(m_area.Width() / m_scale, m_area.Height() / m_scale - HeaderBand()));
    m_sheets += document->isEmpty() ? 0 : document->pageCount();
  }
  return m_sheets;
}

void CHtmlPagesPrintJob::PrintPage(CPrinterDc& dc, CPrintInfo&, int page) {
  if (page < 1 || page > m_sheets) return;
  // The last document starting at or before the page is the one wanted. With starts 1, 4 and 4,
  // page 4 goes past the empty second document to the third.
  std::size_t index = 0;
  while (index + 1 < m_firstSheet.size() && m_firstSheet[index + 1] <= page) ++index;
  QTextDocument& document = *m_documents[index];
  const int inDocument = page - m_firstSheet[index];
  const QSizeF size = document.pageSize();
  QPainter& painter = dc.Painter();
  painter.save();
  painter.translate(m_area.left, m_area.top);
  painter.scale(m_scale, m_scale);
  if (m_band) {
    painter.save();
    // A band taller than its room is cut off here instead of running into the page's text.
    painter.setClipRect(QRectF(0, 0, size.width(), m_bandHeight));
    BandDocument(inDocument + 1, size.width())->drawContents(&painter, QRectF(0, 0, size.width(), m_bandHeight));
    painter.restore();
    painter.translate(0, m_bandHeight);
  } else if (const double band = HeaderBand(); band > 0) {
    painter.setFont(HeaderFont());
    painter.setPen(Qt::black);
    const QFontMetricsF metrics(HeaderFont());
    painter.drawText(QPointF(0, metrics.ascent()), metrics.elidedText(m_header, Qt::ElideRight, size.width()));
    painter.translate(0, band);
  }
  // The document is one tall strip of pages: with pages 1000 high, its third page covers 2000 to
  // 3000, and moving the painter up by 2000 brings that part to the top, below the header.
  const QRectF area(0, inDocument * size.height(), size.width(), size.height());
  painter.translate(0, -area.top());
  QAbstractTextDocumentLayout::PaintContext context;
  // The context's clip lets the layout pass over blocks outside the page; the painter's clip cuts
  // what reaches across its edges.
  context.clip = area;
  painter.setClipRect(area);
  document.documentLayout()->draw(&painter, context);
  painter.restore();
}
