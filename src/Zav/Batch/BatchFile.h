#pragma once
// A batch job file: read and checked line by line into jobs and error lines,
// extended by one job per saved template, and its result file written.
#include "Batch/BatchJob.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace zav::batch {

// The header line of job and result files.
QString BatchHeaderLine();

// A job line's time column: absolute parts, a keyword, or "error" when missing.
QString FormatBatchTime(const std::optional<BatchTime>& time);

// The most a job file may hold: thousands of jobs, each a search of its own.
constexpr qint64 kMaxBatchFileBytes = 1024 * 1024;

class CBatchFile {
public:
  // Empties both lists and checks every job line against the catalogue. True
  // when the file could be read and no line had an error. Only a regular file
  // of at most kMaxBatchFileBytes is read, opened without waiting (a FIFO or a
  // device is refused, not waited on); ReadError() then says why.
  bool Read(const QString& path, IBatchCatalog& catalog);
  // The same reading, checking each job line for its name only.
  bool ReadNames(const QString& path);
  // Checks one line (numbered from 1); a valid job joins the jobs, an invalid
  // line adds an error line. Header and empty lines give true and nothing else.
  bool ParseLine(int lineNumber, const QString& line, IBatchCatalog* catalog, bool namesOnly);
  // Appends the template as one job line under the given name, or the first
  // free one of name1, name2 … when it is taken. False with a message in
  // `error` when nothing was written; the file is then unchanged.
  bool AppendJob(const QString& path, const QString& name, const BatchTemplate& tmpl, QString* error = nullptr);
  // Writes the result file (truncating it) and gives its content in `text`.
  bool WriteResults(const QString& path, QString& text);

  std::vector<BatchJob>& Jobs() { return m_jobs; }
  const std::vector<BatchJob>& Jobs() const { return m_jobs; }
  const QStringList& Errors() const { return m_errors; }
  // Why the last read found no file to read; empty when it was read.
  const QString& ReadError() const { return m_readError; }

private:
  bool ReadLines(const QString& path, IBatchCatalog* catalog, bool namesOnly);

  std::vector<BatchJob> m_jobs;
  QStringList m_errors;
  QString m_readError;
  bool m_utf8 = false;  // the file read began with a UTF-8 byte-order mark
};

} // namespace zav::batch
