#include "Mail/HitMailText.h"

#include "Mail/MailHeaders.h"
#include "Output/TripString.h"
#include "Output/TripStringFormatterRTF.h"

namespace {

QString Q(const CString& text) { return QString::fromStdU16String(text.str()); }

QString PlainTitle(IOutputHit& hit) {
  CTripString title;
  title.Parse(hit.Titel(), nullptr);
  return Q(title.ToPlainText(0));
}

} // namespace

HitMailText ComposeHitMailText(IOutputHit& hit, int messageFormat) {
  HitMailText mail;
  CTripStringFormatterRTF formatter;
  formatter.m_nMessageFormat = messageFormat;
  CTripString text;
  text.Parse(hit.Text(false), nullptr);
  std::u16string body;
  formatter.GetRtfHeader(mail.rtf);
  formatter.GetRtfBody(body, text, nullptr, RTF_PARAGRAPHS, kTripFontProportional, CString());
  mail.rtf += body + u"}";
  mail.plain = Q(text.ToPlainText(TRIP_PLAIN_ALL_BREAKS));
  const QString source = Q(hit.SourceName());
  const QString title = PlainTitle(hit), number = Q(hit.Meldungsnummer());
  mail.subject = SanitizeHeaderValue(source.isEmpty() ? QStringLiteral("%1 - %2").arg(title, number)
                                                      : QStringLiteral("%1 : %2 - %3").arg(source, title, number));
  return mail;
}

HitMailText ComposeHitsMailText(const std::vector<std::shared_ptr<IOutputHit>>& hits, int messageFormat) {
  HitMailText mail;
  if (hits.empty()) return mail;
  CTripStringFormatterRTF formatter;
  formatter.m_nMessageFormat = messageFormat;
  formatter.GetRtfHeader(mail.rtf);
  QString numbers;
  for (std::size_t i = 0; i < hits.size(); ++i) {
    const bool last = i + 1 == hits.size();
    CTripString text;
    text.Parse(hits[i]->Text(false), nullptr);
    mail.plain += Q(text.ToPlainText(last ? TRIP_PLAIN_ALL_BREAKS : TRIP_PLAIN_ALL_BREAKS | TRIP_PLAIN_SEPARATOR));
    std::u16string body;
    formatter.GetRtfBody(body, text, nullptr, last ? RTF_PARAGRAPHS : RTF_PARAGRAPHS | RTF_SEPARATOR,
                         kTripFontProportional, CString());
    mail.rtf += body;
    // Each number once; a long one stands cut.
    const QString number = Q(hits[i]->Meldungsnummer());
    if (!number.isEmpty() && !numbers.contains(number)) {
      if (!numbers.isEmpty()) numbers += QStringLiteral(", ");
      numbers += number.size() > 12 ? number.left(12) + QStringLiteral("...") : number;
    }
  }
  mail.rtf += u"}";
  const QString label = hits.size() > 1 ? QStringLiteral("%1 Treffer").arg(hits.size()) : PlainTitle(*hits.front());
  mail.subject = SanitizeHeaderValue(QStringLiteral("%1, %2").arg(numbers, label));
  return mail;
}
