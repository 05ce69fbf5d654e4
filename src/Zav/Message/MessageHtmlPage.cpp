#include "Message/MessageHtmlPage.h"

#include "Output/HtmlPage.h"
#include "Output/TripString.h"
#include "Output/TripStringFormatterHTML.h"

#include <QFile>

namespace {

constexpr qint64 kMaxStyleSheetBytes = 1 << 20;

// A message of the HTML format comes with its meta text (source, department
// and the like) appended in the text markup, its lines parted by "¿BR":
// on the page they are line breaks. The meta text is the hit's fields as
// text, not markup: a source named "A & B <C>" shows as it is named. It
// begins after a whole page's end, else at the first line mark (the
// service's markup has none of its own).
QString WithMetaLineBreaks(const QString& text) {
  const QString mark = QStringLiteral(u"\u00BFBR");
  qsizetype meta = -1;
  if (IsHtmlPage(text)) {
    const qsizetype end = text.lastIndexOf(QStringLiteral("</html>"), -1, Qt::CaseInsensitive);
    if (end >= 0) meta = end + 7;
  } else {
    meta = text.indexOf(mark);
  }
  if (meta < 0) return text;
  QString rest = text.mid(meta).toHtmlEscaped();
  return text.left(meta) + rest.replace(mark, QStringLiteral("<br>"));
}

QString FragmentOf(const QString& text, bool markup) {
  if (markup) return WithMetaLineBreaks(text);
  CTripStringFormatterHTML html;
  CTripString parsed;
  parsed.Parse(CString(text.toStdU16String()), &html);
  std::u16string body;
  html.GetHtmlBody(body, parsed, true, false);
  return QString::fromStdU16String(body);
}

} // namespace

QString HtmlPresentationPage(const QString& text, const QString& htmlTemplate, bool markup) {
  // A whole page nested into the template would be a page inside a page.
  if (markup && IsHtmlPage(text)) return WithMetaLineBreaks(text);
  return PageWithContent(htmlTemplate, FragmentOf(text, markup));
}

QString WithStyleSheetLast(const QString& page, const QString& styleSheet) {
  if (styleSheet.trimmed().isEmpty()) return page;
  QString sheet = styleSheet;
  sheet.replace(QStringLiteral("</"), QStringLiteral("<\\/"));
  const QString element = QStringLiteral("<style type=\"text/css\">\n") + sheet + QStringLiteral("\n</style>");
  return element + page;
}

QString ServiceStyleSheet(const QString& path) {
  QFile file(path);
  if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.read(kMaxStyleSheetBytes));
}
