#pragma once
// The column checks of one job line, without files or the run.
#include "Batch/BatchJob.h"

namespace zav::batch {

// Header lines (first column "NAME:" in any case) and lines with nothing
// after their first column.
bool IsSkippedBatchLine(const QString& line);

struct BatchLineOutcome {
  BatchJob job;   // the name at least, as far as the checks got
  QString error;  // the first failing check's text; empty for a valid job
};

// Checks a job line that is not skipped. Without a catalogue (or with
// namesOnly) only the name is checked.
BatchLineOutcome CheckBatchLine(const QString& line, IBatchCatalog* catalog, bool namesOnly);

// The time of a column: absolute when it holds ".", "," and ":", else the
// upper-cased keyword. An error text when a part is out of range.
BatchTime ParseBatchTime(const QString& text, QString* error);

} // namespace zav::batch
