/*
 * Works out, from plain values and without widgets, how a group's fields are ordered, which mode
 * suits them, where the rows lie and which heights the pane offers. No function keeps state
 * between calls, so the caller passes in the mode, the compact flag and the sizes. HeightSteps
 * offers the heights, and CompactAfterResize derives the compact flag from the client height that
 * results.
 */
#include "SearchPanes/FieldGroupRules.h"

#include <algorithm>

namespace fieldgroups {

QStringList SplitValues(const QString& value) { return value.split(QChar(kValueSeparator), Qt::SkipEmptyParts); }

std::vector<Field> RowOrder(std::vector<Field> fields) {
  // Priorities 1, 3, 3 come out as second, third, first field; an unstable sort could swap the two
  // threes. The cut to kRows has to follow the sort, so that the lowest priorities are the ones
  // dropped.
  std::stable_sort(fields.begin(), fields.end(), [](const Field& a, const Field& b) { return a.priority > b.priority; });
  if (fields.size() > static_cast<std::size_t>(kRows)) fields.resize(kRows);
  return fields;
}

bool IsFormChoiceField(const FormField& field) {
  // A field without types counts as type 0, so having values is enough to make it a choice field.
  const long first = field.types.empty() ? 0 : field.types.front();
  if (first == 6) return true;
  return field.hasValues && first != 1 && first != 2 && first != 3;
}

bool IsRowsMode(const std::vector<FormField>& fields) {
  // A field counts once, however often type 7 stands among its codes.
  const auto lists = std::count_if(fields.begin(), fields.end(), [](const FormField& f) {
    return std::find(f.types.begin(), f.types.end(), 7) != f.types.end();
  });
  return lists >= kRowsModeFields;
}

std::vector<QRect> FormLayout(int width, int height, int leftRows, const std::vector<bool>& rightFilled,
                              bool editFrame) {
  std::vector<QRect> rects;
  if (leftRows > 0) {
    // With height 400 and 5 rows, (400 - 110) / 5 gives 58. The lower bound wins in a low window,
    // so the rows may then run past its bottom.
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
  // Filled rows claim 170 each before the empty ones share what is left. With height 400, one
  // filled and one empty row, available is 370 and rest is 200; the empty row is clamped to 120
  // and the filled one gets 250.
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

std::vector<QRect> OneRowLayout(int width, int rows) {
  std::vector<QRect> rects;
  constexpr int kSlot = 50, kGap = 5, kHeight = 200;
  int fitting = 0;
  for (int used = kGap; fitting < rows && used + kSlot + kGap <= width; ++fitting) used += kSlot + kGap;
  const int room = width - kGap - fitting * (kSlot + kGap);
  // Spare width is spread when all rows fit: width 400 and 5 rows leave 120, so 24 more per slot.
  // Width 200 fits 3 slots, which stay unwidened.
  const int extra = fitting == rows && fitting > 0 && room > 0 ? room / fitting : 0;
  for (int i = 0, x = kGap; i < fitting; ++i) {
    const int right = x + kSlot + kGap + extra;
    if (right > width) break;
    rects.emplace_back(QRect(QPoint(x, 0), QPoint(right - 1, kHeight - 1)).adjusted(10, 0, -10, 0));
    x = right;
  }
  return rects;
}

std::vector<HeightStep> HeightSteps(const HeightInputs& in) {
  if (in.multiSelection && !in.formMode) return {{kRowsHeight, kRowsHeight}};
  std::vector<HeightStep> steps{{kCompactHeight, 0}};
  if (!in.formMode) steps.push_back({kRowsHeight, kRowsHeight});
  // A form may take the collapsed list's room as well.
  if (in.formMode && in.hasListSplitter)
    steps.push_back({in.clientHeight + in.listSplitterHeight + (in.listSplitterHeight == 0 ? 2 : -20), 0});
  return steps;
}

int ResultHeight(bool compact) { return compact ? kCompactHeight : kRowsHeight; }

bool CompactAfterResize(bool compact, bool formMode, bool multiSelection, int clientHeight) {
  if (multiSelection) return compact;
  // The client is 2 pixels lower than the pane, so 68 means compact and 198 the rows' height.
  // Outside a form, a height between them, such as 120, leaves the state as it was.
  if (clientHeight == kCompactHeight - 2) return true;
  if (clientHeight == kRowsHeight - 2 || (formMode && clientHeight > kCompactHeight - 2)) return false;
  return compact;
}

RowSetup FormRowSetup(int row, bool compact) {
  RowSetup setup;
  const bool extra = row >= kFormTextRows;
  setup.kind = extra ? 2 : 1;
  setup.captionAbove = extra || compact;
  // The extra rows keep the row's own kind for an empty text row.
  if (extra) {
    setup.emptyTextKind = 4;
    setup.emptyChoiceKind = compact ? 10 : 6;
  }
  if (compact) setup.typeMap = {{7, 5}, {6, 10}};
  else if (setup.kind == 1) setup.typeMap = {{7, 5}};
  return setup;
}

} // namespace fieldgroups
