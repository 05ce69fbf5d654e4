#include "SearchPanes/FieldGroupRules.h"

#include <algorithm>

namespace fieldgroups {

QStringList SplitValues(const QString& value) { return value.split(QChar(kValueSeparator), Qt::SkipEmptyParts); }

std::vector<Field> RowOrder(std::vector<Field> fields) {
  std::stable_sort(fields.begin(), fields.end(), [](const Field& a, const Field& b) { return a.priority > b.priority; });
  if (fields.size() > static_cast<std::size_t>(kRows)) fields.resize(kRows);
  return fields;
}

bool IsFormChoiceField(const FormField& field) {
  const long first = field.types.empty() ? 0 : field.types.front();
  if (first == 6) return true;
  return field.hasValues && first != 1 && first != 2 && first != 3;
}

bool IsRowsMode(const std::vector<FormField>& fields) {
  const auto lists = std::count_if(fields.begin(), fields.end(), [](const FormField& f) {
    return std::find(f.types.begin(), f.types.end(), 7) != f.types.end();
  });
  return lists >= kRowsModeFields;
}

std::vector<QRect> FormLayout(int width, int height, int leftRows, const std::vector<bool>& rightFilled,
                              bool editFrame) {
  std::vector<QRect> rects;
  if (leftRows > 0) {
    const int h = std::clamp((height - 10 * (leftRows + 6)) / leftRows, editFrame ? 54 : 50, 80);
    for (int i = 0, y = 40; i < leftRows; ++i, y += h + 10) rects.emplace_back(10, y, width / 2 - 25, h);
  }
  const int rows = static_cast<int>(rightFilled.size());
  if (rows == 0) return rects;
  const int x = width / 2 + 5;
  const int columnWidth = width - 10 - x;
  const int filled = static_cast<int>(std::count(rightFilled.begin(), rightFilled.end(), true));
  const int empty = rows - filled;
  const int available = std::max(height, 5) - 10 * (rows + 1);
  const int rest = std::max(0, available - std::min(available, 170 * filled));
  int emptyHeight = empty > 0 ? rest / empty : 0;
  int filledHeight = 0;
  if (filled > 0) {
    emptyHeight = std::clamp(emptyHeight, 80, 120);
    filledHeight = std::max(130, (available - emptyHeight * empty) / filled);
  }
  // Each row's caption takes the top 30 pixels of its slot.
  for (int i = 0, y = 10; i < rows; ++i) {
    const int slot = rightFilled[static_cast<std::size_t>(i)] ? filledHeight : emptyHeight;
    rects.emplace_back(x, y + 30, columnWidth, std::max(0, slot - 30));
    y += slot + 10;
  }
  return rects;
}

} // namespace fieldgroups
