#include "Message/MessageHtmlPage.h"

#include "Output/TripString.h"
#include "Output/TripStringFormatterHTML.h"

namespace {

const QString kContentMarker = QStringLiteral("%%INHALT%%");

QString FragmentOf(const QString& text, bool markup) {
  if (markup) return text;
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
  if (markup && IsHtmlPage(text)) return text;
  const QString page = htmlTemplate.contains(kContentMarker) ? htmlTemplate
                                                             : QStringLiteral("<html><body>%%INHALT%%</body></html>");
  const std::u16string filled =
      FillHtmlTemplate(page.toStdU16String(), kContentMarker.toStdU16String(), FragmentOf(text, markup).toStdU16String());
  return QString::fromStdU16String(filled);
}
