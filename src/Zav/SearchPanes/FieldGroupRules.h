#pragma once
// What the field-group panes decide without their windows: a row's chosen
// values as the expert values they send, and which row each field of a
// group takes.
#include <QString>
#include <QStringList>

#include <vector>

namespace fieldgroups {

constexpr int kRows = 5;
// Several values of one row travel in one condition, apart by this character.
constexpr char16_t kValueSeparator = u'\u00BF';

// The values of a condition; empty pieces do not count.
QStringList SplitValues(const QString& value);

struct Field {
  QString code;
  QString name;
  long priority = 0;
};
// The fields in the order the rows take them: higher priority first, equal
// priorities in the group's order; at most kRows.
std::vector<Field> RowOrder(std::vector<Field> fields);

} // namespace fieldgroups
