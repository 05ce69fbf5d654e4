/*
 * Checks one job line column by column and fills a BatchJob on the way. CheckBatchLine stops at
 * the first failing check, so the job then holds only what was read up to there. The kind comes
 * before everything that depends on the catalogue, because it selects the session whose sources
 * the line is checked against. Sources come before ressorts, because TakeEntry searches only the
 * sources the job has chosen.
 */
#include "Batch/BatchLineCheck.h"

#include "Batch/BatchFileText.h"

namespace zav::batch {

namespace {

// The values are the column positions in the file, counted from 0, and must keep the order of
// BatchHeaderLine.
enum Column { kName, kKind, kTerm, kStem, kVon, kBis, kSources, kRessorts };

// The leading decimal digits as a number, 0 without any.
int LeadingNumber(const QString& text) {
  long long value = 0;
  for (QChar c : text) {
    if (!c.isDigit() || c.unicode() > 0x7F) break;
    value = value * 10 + (c.unicode() - '0');
    // Stopping here also keeps a long run of digits from overflowing the value.
    if (value > 1000000) break;  // out of every range checked below
  }
  return int(value);
}

int ParseKind(const QString& text) {
  const QString upper = text.toUpper();
  if (upper == QLatin1String("A") || upper == QLatin1String("AGENTUREN")) return kKindAgentur;
  if (upper == QLatin1String("Z") || upper == QLatin1String("ZEITUNGEN PLUS")) return kKindCross;
  if (upper == QLatin1String("T") || upper == QLatin1String("TERMINE")) return kKindTermin;
  return -1;
}

QString SessionError(int kind) {
  switch (kind) {
  case kKindAgentur:
    return QStringLiteral("Recherche (Agenturen) kann nicht geöffnet werden");
  case kKindCross:
    return QStringLiteral("Recherche (Zeitungen Plus) kann nicht geöffnet werden");
  default:
    return QStringLiteral("Recherche (Termine) kann nicht geöffnet werden");
  }
}

std::optional<bool> ParseStem(const QString& text) {
  const QString v = text.trimmed().toUpper();
  if (v == QLatin1String("Y") || v == QLatin1String("YES") || v == QLatin1String("J") || v == QLatin1String("JA"))
    return true;
  // An empty column means no stemming; only an unknown word gives nullopt and thus an error.
  if (v.isEmpty() || v == QLatin1String("N") || v == QLatin1String("NO") || v == QLatin1String("NEIN")) return false;
  return std::nullopt;
}

QStringList Pieces(QString text) {
  // Quotes go before the split, so they do not protect a semicolon: "a;b" in quotes still gives
  // the two pieces a and b.
  text.remove(QLatin1Char('"'));
  return text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

bool Matches(const BatchEntry& e, const QString& piece, const QString& prefix = {}) {
  // The comparison is case-sensitive, and the prefix applies to the short code only; a full name
  // matches without it.
  return piece == prefix + e.kuerzel || piece == e.name;
}

// Finds the piece among the ressorts, meta ressorts, service-message ressorts
// and mutations of the job's sources and records the first match.
bool TakeEntry(BatchJob& job, const std::vector<BatchSource>& all, const QString& piece) {
  // Sources are tried in the job's column order, and within each the four lists in the order
  // below. A piece found in several places is recorded once, for the first of them.
  for (int source : job.sources) {
    const BatchSource& s = all[std::size_t(source)];
    struct Kind {
      const std::vector<BatchEntry>& entries;
      std::vector<BatchEntryRef>& into;
      QString prefix;
    };
    // Each row ties a source's list to the job's list of the same kind, so an index always refers
    // to the list it came from.
    const Kind kinds[] = {{s.ressorts, job.ressorts, {}},
                          {s.metaRessorts, job.metaRessorts, QStringLiteral("METARESSORT_")},
                          {s.serviceRessorts, job.serviceRessorts, {}},
                          {s.mutations, job.mutations, {}}};
    for (const Kind& kind : kinds)
      for (std::size_t i = 0; i < kind.entries.size(); ++i)
        if (Matches(kind.entries[i], piece, kind.prefix)) {
          kind.into.push_back({source, int(i)});
          return true;
        }
  }
  return false;
}

} // namespace

bool IsSkippedBatchLine(const QString& line) {
  if (BatchColumn(line, kName).compare(QLatin1String("NAME:"), Qt::CaseInsensitive) == 0) return true;
  const int tab = line.indexOf(QLatin1Char('\t'));
  // A line such as "Job1\t", whose only tab is its last character, has nothing to check and is
  // skipped like one without a tab.
  return tab < 0 || tab == line.size() - 1;
}

BatchTime ParseBatchTime(const QString& text, QString* error) {
  BatchTime time;
  if (!text.contains(QLatin1Char('.')) || !text.contains(QLatin1Char(',')) || !text.contains(QLatin1Char(':'))) {
    time.keyword = text.toUpper();
    return time;
  }
  QString spaced = text;
  // One common separator lets a single split cut all parts: "1.2.2024,10:30" gives 1, 2, 2024, 10
  // and 30. Missing parts count as 0, so "1.2.2024,:" means midnight.
  for (QChar& c : spaced)
    if (c == QLatin1Char('.') || c == QLatin1Char(',') || c == QLatin1Char(':')) c = QLatin1Char('\x01');
  const QStringList parts = spaced.split(QLatin1Char('\x01'), Qt::SkipEmptyParts);
  auto part = [&](int i) { return i < parts.size() ? LeadingNumber(parts[i]) : 0; };
  time.absolute = true;
  time.day = part(0);
  time.month = part(1);
  time.year = part(2);
  time.hour = part(3);
  time.minute = part(4);
  // LeadingNumber never returns a negative value, so hour and minute need only an upper bound. The
  // day is not compared with the month's length here: 31.2. passes and is left to AcceptsTime.
  if (time.day < 1 || time.day > 31) *error = QStringLiteral("Zeitfehler (Tag nicht gültig)");
  else if (time.month < 1 || time.month > 12) *error = QStringLiteral("Zeitfehler (Monat nicht gültig)");
  else if (time.year < 1) *error = QStringLiteral("Zeitfehler (Jahr nicht gültig)");
  else if (time.hour > 23) *error = QStringLiteral("Zeitfehler (Stunde nicht gültig)");
  else if (time.minute > 59) *error = QStringLiteral("Zeitfehler (minute nicht gültig)");
  return time;
}

BatchLineOutcome CheckBatchLine(const QString& line, IBatchCatalog* catalog, bool namesOnly) {
  BatchLineOutcome out;
  BatchJob& job = out.job;
  job.line = line;
  job.name = BatchColumn(line, kName);
  if (job.name.isEmpty()) {
    out.error = QStringLiteral("Kein Name gefunden");
    return out;
  }
  if (namesOnly || !catalog) return out;

  job.kind = ParseKind(BatchColumn(line, kKind));
  if (job.kind < 0) {
    out.error = QStringLiteral("Keine gültige Suchart gefunden");
    return out;
  }
  const std::vector<BatchSource>* sources = catalog->Sources(job.kind);
  if (!sources) {
    out.error = SessionError(job.kind);
    return out;
  }
  job.term = BatchColumn(line, kTerm);
  const std::optional<bool> stem = ParseStem(BatchColumn(line, kStem));
  if (!stem) {
    out.error = QStringLiteral("Wortstamm nicht korrekt spezifiziert");
    return out;
  }
  job.stem = *stem;

  const struct {
    int column;
    BatchTime& into;
    const char* suffix;
  } times[] = {{kVon, job.von, " [Von-Zeit] "}, {kBis, job.bis, " [Bis-Zeit] "}};
  for (const auto& t : times) {
    QString error;
    t.into = ParseBatchTime(BatchColumn(line, t.column), &error);
    // The catalogue is asked only about times that parsed. Keywords have had no check before this
    // one, so an unknown word is left to AcceptsTime as well.
    if (error.isEmpty() && !catalog->AcceptsTime(t.into)) error = QStringLiteral("Zeitfehler (Com exception)");
    if (!error.isEmpty()) {
      out.error = error + QLatin1String(t.suffix);
      return out;
    }
  }

  const QStringList sourcePieces = Pieces(BatchColumn(line, kSources));
  if (sourcePieces.isEmpty()) {
    out.error = QStringLiteral("Quellenfehler, keine Quelle angegeben");
    return out;
  }
  for (const QString& piece : sourcePieces) {
    int found = -1;
    for (std::size_t i = 0; i < sources->size() && found < 0; ++i)
      if ((*sources)[i].kuerzel == piece || (*sources)[i].name == piece) found = int(i);
    if (found < 0) {
      out.error = QStringLiteral("Quelle ") + piece + QStringLiteral(" nicht vorhanden");
      return out;
    }
    job.sources.push_back(found);
  }

  // The sources check above guarantees at least seven columns. A line of exactly seven has six
  // tabs and gets its seventh here; the tab WriteResults adds is then the eighth, and the result
  // lands in column nine.
  const QString ressorts = BatchColumn(line, kRessorts, true);
  // The result must stand in the ninth column of a line of at most eight.
  if (ressorts.isEmpty() && !line.endsWith(QLatin1Char('\t'))) job.line += QLatin1Char('\t');
  for (const QString& piece : Pieces(ressorts))
    if (!TakeEntry(job, *sources, piece)) {
      out.error = QStringLiteral("Ressort/Mutation '%1' nicht vorhanden").arg(piece);
      return out;
    }
  return out;
}

} // namespace zav::batch
