#include "Batch/BatchRunTexts.h"

namespace zav::batch {

BatchJobTexts BatchJobDoneTexts(const QString& name, int hits) {
  if (hits < 0)
    return {name + QStringLiteral(": Suchvorlage konnte nicht erstellt werden"),
            QStringLiteral("Suchvorlage konnte nicht erstellt werden.")};
  return {QStringLiteral("%1: %2 Treffer").arg(name).arg(hits), QString::number(hits)};
}

} // namespace zav::batch
