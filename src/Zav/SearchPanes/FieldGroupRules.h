#pragma once
// What the field-group panes decide without their windows: a row's chosen
// values as the expert values they send, and which row each field of a
// group takes.
#include "FrameManager/FieldGroupFormRows.h"

#include <QRect>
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

// The form: a group with fewer value-list fields (type 7) than this is
// filled in as a form; five text rows on the left, two choice rows on the right.
constexpr int kRowsModeFields = 5;
constexpr int kFormTextRows = 5;
constexpr int kFormChoiceRows = 2;

// What the form asks of a field: its type codes in order and whether it has
// values of its own.
struct FormField {
  std::vector<long> types;
  bool hasValues = false;
};
// A field of a choice row: a check tree (type 6) first, or a field with
// values of its own whose first type is no range (1, 2, 3).
bool IsFormChoiceField(const FormField& field);
// Rows mode needs at least kRowsModeFields fields that have type 7 among their codes.
bool IsRowsMode(const std::vector<FormField>& fields);

// The form's two columns for a client of width × height: the text rows
// (leftRows of them) down the left half, the choice rows down the right,
// a filled choice row (one with a field) taller than an empty one. The
// rectangles in row order: the left rows, then the right.
std::vector<QRect> FormLayout(int width, int height, int leftRows, const std::vector<bool>& rightFilled,
                              bool editFrame);

// The compact arrangement: the rows side by side in one line, each slot at
// least 50 wide and 200 high, widened alike to fill the width; a slot that
// would pass the width is left out. Each rectangle keeps 10 pixels free on
// both sides.
std::vector<QRect> OneRowLayout(int width, int rows);

// The heights the field pane offers its frame: a height with a tolerance
// within which a requested height snaps to it (0: only that height itself).
struct HeightStep {
  int height;
  int tolerance;
  bool operator==(const HeightStep&) const = default;
};
constexpr int kCompactHeight = 70;
constexpr int kRowsHeight = 200;
struct HeightInputs {
  bool formMode = false;
  bool multiSelection = false; // a main row has more than one value chosen
  bool hasListSplitter = false;
  int clientHeight = 0;
  int listSplitterHeight = 0; // the list-and-text splitter's client height
};
std::vector<HeightStep> HeightSteps(const HeightInputs& in);
// The height the pane asks for when the list shows a result: the compact
// line while compact, else the rows' height. A compact form keeps to its
// line too, so that the list gets the room and the form is never cut off.
int ResultHeight(bool compact);
// The compact state after the pane's client became clientHeight: the
// compact line's client height switches it on, the rows' (or in a form any
// taller one) off; a chosen value list with several values keeps it.
bool CompactAfterResize(bool compact, bool formMode, bool multiSelection, int clientHeight);

// How one expert row of the form is set up (row 0 to 6: the five main
// rows, then the two extra rows), by its place and the compact state.
using RowSetup = FormRowOptions;
RowSetup FormRowSetup(int row, bool compact);

} // namespace fieldgroups
