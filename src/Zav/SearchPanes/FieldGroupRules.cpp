#include "SearchPanes/FieldGroupRules.h"

#include <algorithm>

namespace fieldgroups {

QStringList SplitValues(const QString& value) { return value.split(QChar(kValueSeparator), Qt::SkipEmptyParts); }

std::vector<Field> RowOrder(std::vector<Field> fields) {
  std::stable_sort(fields.begin(), fields.end(), [](const Field& a, const Field& b) { return a.priority > b.priority; });
  if (fields.size() > static_cast<std::size_t>(kRows)) fields.resize(kRows);
  return fields;
}

} // namespace fieldgroups
