#pragma once
// The texts a finished job leaves in the run window's list and in the result file.
#include <QString>

namespace zav::batch {

struct BatchJobTexts {
  QString listLine;
  QString result;
};

// "name: 12 Treffer" and "12" for a count; the failure texts for -1.
BatchJobTexts BatchJobDoneTexts(const QString& name, int hits);

} // namespace zav::batch
