/*
 * Builds the HTML text that describes a search from a plain record of facts.
 * BuildSearchDescription formats term, days and sources each with its own table string and link
 * number, then sets the finished parts into the description string. The helpers cut and escape the
 * values beforehand; the finished parts are HTML and must not be escaped again.
 */
#include "SearchCenter/SearchDescription.h"
#include "SearchCenter/SearchCenterTexts.h"

#include "FrameManager/FormatText.h"
#include "uikit/Strings.h"

namespace {

constexpr UINT IDS_SOURCES = 319;
constexpr UINT IDS_ONE_SOURCE = 320;
constexpr UINT IDS_TERM_PART = 325;
constexpr UINT IDS_FROM_PART = 326;
constexpr UINT IDS_TO_PART = 327;
constexpr UINT IDS_SOURCES_PART = 328;
constexpr UINT IDS_DESCRIPTION = 329;
constexpr UINT IDS_AUTOMATIC = 813;

QString DayText(const SearchDay& day) {
  return zui::FormatText(QStringLiteral("%2d.%2d.%4d"), day.day, day.month, day.year);
}

// Tells a date that was set from the zeros of a fresh SearchDay. Only the ranges count, so 31.2.
// passes too.
bool IsDate(const SearchDay& day) {
  return day.day >= 1 && day.day <= 31 && day.month >= 1 && day.month <= 12 && day.year >= 1;
}

// The description's text without its period: the lead-in with the term,
// then the words before the sources ("..., in %s"), in the language the
// table holds. A text that does not have the four parts is kept whole.
QString WithoutPeriod(const QString& format) {
  const QString placeholder = QStringLiteral("%s");
  std::vector<qsizetype> at;
  for (qsizetype i = format.indexOf(placeholder); i >= 0; i = format.indexOf(placeholder, i + 2)) at.push_back(i);
  // With "%d %s %s %s %s" the placeholders stand at 3, 6, 9 and 12: left(5) keeps "%d %s", mid(11)
  // keeps " %s", and the result "%d %s %s" takes the link, the term and the sources.
  if (at.size() != 4) return {};
  return format.left(at[0] + 2) + format.mid(at[2] + 2);
}

} // namespace

QString EscapeForLabel(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    switch (c.unicode()) {
      case u'&': out += QLatin1String("&amp;"); break;
      case u'<': out += QLatin1String("&lt;"); break;
      case u'>': out += QLatin1String("&gt;"); break;
      case u'"': out += QLatin1String("&quot;"); break;
      default: out += c;
    }
  }
  return out;
}

QString DescriptionTermShown(const QString& term) {
  if (term.isEmpty()) return zui::loadString(IDS_NO_TERM);
  // A term of 33 characters is shown whole; one of 34 becomes its first 30 and three dots, 33
  // again.
  if (term.size() > kDescriptionTermLimit) return EscapeForLabel(term.left(kDescriptionTermShown)) + QLatin1String("...");
  return EscapeForLabel(term);
}

QString DescriptionSourceText(const SearchDescriptionFacts& facts) {
  // In the dates mode templateSources is ignored, so the count matches the listed event sources. A
  // single source is shown by its name when that is the one name listed; a template with one
  // source but no such name gets the one-source text.
  const long counted = facts.datesMode ? static_cast<long>(facts.sourceNames.size()) : facts.templateSources;
  if (counted == 1 && facts.sourceNames.size() == 1) return EscapeForLabel(facts.sourceNames.front());
  if (!facts.datesMode && facts.templateSources == 1) return zui::FormatText(zui::loadString(IDS_ONE_SOURCE), 1);
  return zui::FormatText(zui::loadString(IDS_SOURCES), static_cast<int>(counted));
}

QString DescriptionSourceTitle(const std::vector<QString>& names) {
  QString title;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) title += QLatin1String(", ");
    // 200 names are all listed; with 201 the dots take the place of the 200th, so 199 names
    // appear.
    if (i + 1 == kDescriptionNameLimit && names.size() > kDescriptionNameLimit) {
      title += QLatin1String("...");
      break;
    }
    title += EscapeForLabel(names[i]);
  }
  return title;
}

QString BuildSearchDescription(const SearchDescriptionFacts& facts) {
  if (!facts.hasSearch) return {};
  if (facts.automatic) return zui::FormatText(zui::loadString(IDS_AUTOMATIC), EscapeForLabel(facts.automaticName));
  if (!facts.hasTemplate) return {};
  // The term goes in twice, escaped in full and then as shown: an empty term gives an empty first
  // value and the no-term text as the second.
  const QString term = zui::FormatText(zui::loadString(IDS_TERM_PART), kDescriptionLinkTerm, EscapeForLabel(facts.term),
                                       DescriptionTermShown(facts.term));
  const QString sources = zui::FormatText(zui::loadString(IDS_SOURCES_PART), kDescriptionLinkSources,
                                          DescriptionSourceTitle(facts.sourceNames), DescriptionSourceText(facts));
  const QString format = zui::loadString(IDS_DESCRIPTION);
  // A search the server gave no period (a semantic search from a message
  // text) has no dates to show or to edit: the description leaves the
  // period and its two links out instead of showing " 0. 0.   0".
  if (!IsDate(facts.from) || !IsDate(facts.to))
    if (const QString shorter = WithoutPeriod(format); !shorter.isEmpty())
      return zui::FormatText(shorter, kDescriptionLinkSave, term, sources);
  const QString from = zui::FormatText(zui::loadString(IDS_FROM_PART), kDescriptionLinkFrom, DayText(facts.from));
  const QString to = zui::FormatText(zui::loadString(IDS_TO_PART), kDescriptionLinkTo, DayText(facts.to));
  return zui::FormatText(format, kDescriptionLinkSave, term, from, to, sources);
}
