/*
 * Turns a batch job file into checked jobs and error lines, adds jobs to it and writes the
 * results. Reading goes through ReadLines, which decodes the bytes, splits them and passes each
 * line to ParseLine; the column checks themselves are CheckBatchLine's. AppendJob reads the names
 * first to find a free one, then appends a line in the file's own encoding. WriteResults uses the
 * jobs and the encoding flag left by the last read, so the results must be filled into Jobs()
 * between the two calls.
 */
#include "Batch/BatchFile.h"

#include "Batch/BatchFileText.h"
#include "Batch/BatchLineCheck.h"

#include "platform/AtomicFile.h"
#include "uikit/Strings.h"

#include <QSet>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace zav::batch {

namespace {

constexpr int kMaxNameCounter = 9999;  // names run up to name9998

bool HoldsLineBreakOrTab(const QString& text) {
  return text.contains(QLatin1Char('\t')) || text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

// The word "error" is no kind ParseKind knows, so a job written with it is reported as invalid
// when the file is read.
QString KindLetter(char typ) {
  switch (typ) {
  case 'A':
  case 'T':
  case 'Z':
    return QString(QLatin1Char(typ));
  default:
    return QStringLiteral("error");
  }
}

// All four lists share the last column. The prefix marks a meta ressort's short code, and
// TakeEntry expects exactly this form when it reads the line back.
QString JoinedRessorts(const BatchTemplate& t) {
  QStringList all = t.ressorts;
  for (const QString& meta : t.metaRessorts) all << QStringLiteral("METARESSORT_") + meta;
  all << t.serviceRessorts << t.mutations;
  return all.join(QLatin1Char(';'));
}

QSet<QString> FoldedNames(const std::vector<BatchJob>& jobs) {
  QSet<QString> names;
  for (const BatchJob& job : jobs) names.insert(job.name.toCaseFolded());
  return names;
}

void SetError(QString* error, const QString& text) {
  if (error) *error = text;
}

// The file's bytes, read without waiting and within the bound, or why not
// (missing: the path names nothing).
std::optional<QByteArray> ReadBounded(const QString& path, QString& why, bool& missing) {
  int error = 0;
  const std::optional<std::string> bytes = zav::ReadFileBytesUpTo(path.toStdString(), kMaxBatchFileBytes, &error);
  // AppendJob may create a file that is missing, but must give up on any other read error, so the
  // two are told apart here.
  missing = !bytes && error == ENOENT;
  if (bytes) return QByteArray(bytes->data(), qsizetype(bytes->size()));
  switch (error) {
  case ENOENT: why = zui::loadString(21533); break;
  case EISDIR:
  case EINVAL: why = zui::loadString(21534); break;
  case EFBIG:
    why = zui::loadString(21535).arg(kMaxBatchFileBytes / 1024);
    break;
  default: why = zui::loadString(21532); break;
  }
  return std::nullopt;
}

// Writes (appending or replacing) only to a regular file, opened without
// waiting: a FIFO without a reader or a device is refused.
bool WriteRegular(const QString& path, const QByteArray& bytes, bool append) {
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (append ? O_APPEND : 0);
  const int fd = ::open(path.toStdString().c_str(), flags, 0644);
  if (fd < 0) return false;
  struct stat info {};
  // Truncation comes after the regular-file test, so nothing else is ever cut. When appending, the
  // length stays as it is.
  bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && (append || ::ftruncate(fd, 0) == 0);
  // A write may take only part of the bytes or be interrupted by a signal; the loop goes on from
  // what was done until all is written or a real error occurs.
  for (qsizetype done = 0; ok && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else done += n;
  }
  // The descriptor is closed even after a failure, and an error from close counts too, since a
  // file system may report a failed write only then.
  return ::close(fd) == 0 && ok;
}

} // namespace

QString BatchHeaderLine() {
  return QStringLiteral("Name:\tSuchart:\tSuchbegriff:\tWortstamm:\tVon-Zeit:\tBis-Zeit:\tQuellen:\tRessorts:");
}

QString FormatBatchTime(const std::optional<BatchTime>& time) {
  if (!time) return QStringLiteral("error");
  if (!time->absolute) return time->keyword;
  // Parts are not zero-padded: 9:05 on 1 February 2024 gives "1.2.2024,9:5", which ParseBatchTime
  // reads back to the same numbers.
  return QStringLiteral("%1.%2.%3,%4:%5").arg(time->day).arg(time->month).arg(time->year).arg(time->hour).arg(time->minute);
}

bool CBatchFile::Read(const QString& path, IBatchCatalog& catalog) { return ReadLines(path, &catalog, false); }

bool CBatchFile::ReadNames(const QString& path) { return ReadLines(path, nullptr, true); }

bool CBatchFile::ReadLines(const QString& path, IBatchCatalog* catalog, bool namesOnly) {
  m_jobs.clear();
  m_errors.clear();
  m_readError.clear();
  m_utf8 = false;
  bool missing = false;
  const std::optional<QByteArray> read = ReadBounded(path, m_readError, missing);
  if (!read) return false;
  const QByteArray& bytes = *read;
  m_utf8 = HasUtf8Bom(bytes);
  bool allValid = true;
  int number = 0;
  // ParseLine stands left of && so that it runs for every line, even after one has failed. Skipped
  // lines are counted too, which keeps the reported numbers equal to the lines in the file.
  for (const QString& line : SplitBatchLines(DecodeBatchText(bytes)))
    allValid = ParseLine(++number, line, catalog, namesOnly) && allValid;
  return allValid;
}

bool CBatchFile::ParseLine(int lineNumber, const QString& line, IBatchCatalog* catalog, bool namesOnly) {
  if (IsSkippedBatchLine(line)) return true;
  BatchLineOutcome outcome = CheckBatchLine(line, namesOnly ? nullptr : catalog, namesOnly);
  if (outcome.error.isEmpty()) {
    m_jobs.push_back(std::move(outcome.job));
    return true;
  }
  // Tabs become blanks so the quoted line reads as one text, for example "Job1: Fehler in Zeile 3
  // - Keine gültige Suchart gefunden [Job1 X ...]".
  QString text = QStringLiteral("Fehler in Zeile %1 - ").arg(lineNumber) + outcome.error + QStringLiteral(" [") +
                 QString(line).replace(QLatin1Char('\t'), QLatin1Char(' ')) + QLatin1Char(']');
  if (!outcome.job.name.isEmpty()) text = outcome.job.name + QStringLiteral(": ") + text;
  m_errors << text;
  return false;
}

bool CBatchFile::AppendJob(const QString& path, const QString& name, const BatchTemplate& tmpl, QString* error) {
  if (name.isEmpty()) {
    SetError(error, zui::loadString(21545));
    return false;
  }
  if (HoldsLineBreakOrTab(name)) {
    SetError(error, zui::loadString(21546));
    return false;
  }
  // A tab inside a value would shift the columns after it and a line break would split the job in
  // two, so every text that goes into the line is checked before the file is touched.
  const QStringList texts = QStringList{tmpl.term} + tmpl.sources + tmpl.ressorts + tmpl.metaRessorts +
                            tmpl.serviceRessorts + tmpl.mutations;
  for (const QString& text : texts)
    if (HoldsLineBreakOrTab(text)) {
      SetError(error, zui::loadString(21547));
      return false;
    }

  QString why;
  bool missing = false;
  const std::optional<QByteArray> read = ReadBounded(path, why, missing);
  if (!read && !missing) {
    SetError(error, why);
    return false;
  }
  const bool exists = read.has_value();
  const QByteArray existing = read.value_or(QByteArray());
  // This replaces the jobs and errors of an earlier read with name-only ones. The return value is
  // not needed: lines without a name add no job and so take no name.
  if (exists) ReadNames(path);
  else {
    m_jobs.clear();
    m_errors.clear();
  }

  const QSet<QString> taken = FoldedNames(m_jobs);
  QString chosen = name;
  // If "Test" and "test1" exist, a new "Test" becomes "Test2", since names are compared without
  // regard to case. The check at the top of the loop body ends the search once name9998 is taken
  // too.
  for (int counter = 1; taken.contains(chosen.toCaseFolded()); ++counter) {
    if (counter >= kMaxNameCounter) {
      SetError(error, zui::loadString(21548).arg(name));
      return false;
    }
    chosen = name + QString::number(counter);
  }

  const QString line = QStringList{chosen,
                                   KindLetter(tmpl.typ),
                                   tmpl.term,
                                   tmpl.stemming ? QStringLiteral("J") : QStringLiteral("N"),
                                   FormatBatchTime(tmpl.von),
                                   FormatBatchTime(tmpl.bis),
                                   tmpl.sources.join(QLatin1Char(';')),
                                   JoinedRessorts(tmpl)}
                           .join(QLatin1Char('\t'));
  QString text;
  if (!exists) text = BatchHeaderLine() + QStringLiteral("\r\n");
  else if (!existing.endsWith('\n')) text = QStringLiteral("\r\n");
  text += line + QStringLiteral("\r\n");
  // A file with a byte-order mark is UTF-8 throughout; any other stays Latin-1.
  const std::optional<QByteArray> bytes = EncodeBatchText(text, exists && HasUtf8Bom(existing));
  if (!bytes) {
    SetError(error, zui::loadString(21549));
    return false;
  }
  if (!WriteRegular(path, *bytes, true)) {
    SetError(error, zui::loadString(21550));
    return false;
  }
  return true;
}

bool CBatchFile::WriteResults(const QString& path, QString& text) {
  text = BatchHeaderLine() + QStringLiteral("\tErgebnis:\n");
  for (const BatchJob& job : m_jobs) text += job.line + QLatin1Char('\t') + job.result + QLatin1Char('\n');
  QString fileText = text;
  fileText.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  // The results of a UTF-8 job file, or any the Latin-1 form cannot hold,
  // go out as UTF-8 with its mark so they read back as written.
  std::optional<QByteArray> bytes = m_utf8 ? std::nullopt : EncodeBatchText(fileText, false);
  // UTF-8 encoding always yields a value, so the dereference holds.
  if (!bytes) bytes = QByteArray("\xEF\xBB\xBF") + *EncodeBatchText(fileText, true);
  return WriteRegular(path, *bytes, false);
}

} // namespace zav::batch
