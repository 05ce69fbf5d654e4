/*
 * Tells a whole page from a fragment by its first characters, cuts out a page's body and fills a
 * template's content marker, all by plain text search without parsing the HTML.
 */
#include "Output/HtmlPage.h"

#include "Output/TripStringFormatterHTML.h"

#include <QRegularExpression>

bool IsHtmlPage(const QString& text) {
  qsizetype at = 0;
  while (at < text.size() && (text[at].isSpace() || text[at] == QChar(0xFEFF))) ++at;
  // 14 characters are just enough for "<!doctype html", the longer of the two beginnings.
  const QStringView start = QStringView(text).mid(at, 14);
  return start.startsWith(u"<!doctype html", Qt::CaseInsensitive) || start.startsWith(u"<html", Qt::CaseInsensitive);
}

QString HtmlBodyContent(const QString& page) {
  static const QRegularExpression open(QStringLiteral("<body[^>]*>"), QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch start = open.match(page);
  if (!start.hasMatch()) return page;
  const qsizetype from = start.capturedEnd();
  const qsizetype end = page.lastIndexOf(QStringLiteral("</body"), -1, Qt::CaseInsensitive);
  // Without a closing tag behind the opening one, the length -1 takes everything up to the page's
  // end.
  return page.mid(from, end >= from ? end - from : -1);
}

QString PageWithContent(const QString& htmlTemplate, const QString& content) {
  static const QString marker = QStringLiteral("%%INHALT%%");
  const QString page = htmlTemplate.contains(marker) ? htmlTemplate : QStringLiteral("<html><body>%%INHALT%%</body></html>");
  return QString::fromStdU16String(
      FillHtmlTemplate(page.toStdU16String(), marker.toStdU16String(), content.toStdU16String()));
}
