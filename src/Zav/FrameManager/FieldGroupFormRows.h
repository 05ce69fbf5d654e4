#pragma once
// The rows of the field-group form: an expert condition row per field. The
// field-group panes own them through this interface; the program hands the
// field pane a maker, so the panes need not know the row's own class.
#include "middleware/interfaces/IZavDBEntry.h"
#include "platform/com/ComPtr.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QWidget;

struct FormRowCondition {
  QString op; // as the row writes it: "=", "RANGE" (bounds joined by "|"), "CHOICE" (codes joined by "|")
  QString value;
  bool fuzzy = false;
};

// How a row shows its field.
struct FormRowOptions {
  int kind = 1; // 1 a text row, 2 a choice row
  bool captionAbove = false;
  int emptyTextKind = 5;   // what a row without a field shows (a text row)
  int emptyChoiceKind = 7; // the same for a choice row
  std::vector<std::pair<int, int>> typeMap; // a field's type → the type the row shows it as
  bool operator==(const FormRowOptions&) const = default;
};

// The rows' colours (as 0x00BBGGRR) and whether their inputs draw their frames.
struct FormRowColors {
  std::uint32_t background = 0, text = 0, frame = 0;
  std::uint32_t selectedText = 0, selected = 0, selectedTextNoFocus = 0, selectedNoFocus = 0;
  bool editFrame = false;
};

class IFieldGroupFormRow {
 public:
  virtual ~IFieldGroupFormRow() = default;
  // The row's window; its parent (the pane) owns it.
  virtual QWidget* Widget() = 0;
  virtual void Configure(const FormRowOptions& options) = 0;
  virtual void SetColors(const FormRowColors& colors) = 0;
  // The fields the row may offer.
  virtual void SetFields(const std::vector<CComPtr<IZavDBEntry>>& fields) = 0;
  // Shows the field with the condition (null field: the row stays empty).
  // False when the row cannot show it; the row then keeps what it showed.
  virtual bool Show(IZavDBEntry* field, const FormRowCondition& condition) = 0;
  // The code of the row's field, empty without one.
  virtual QString FieldCode() = 0;
  virtual FormRowCondition Condition() = 0;
};

using FieldGroupFormRowMaker = std::function<std::unique_ptr<IFieldGroupFormRow>(QWidget* parent)>;
