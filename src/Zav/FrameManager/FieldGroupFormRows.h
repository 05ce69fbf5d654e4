#pragma once
// The rows of the field-group form: an expert condition row per field. The
// field-group panes own them through this interface; the program hands the
// field pane a maker, so the panes need not know the row's own class.
#include "middleware/interfaces/IZavDBEntry.h"
#include "platform/com/ComPtr.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

struct FormRowCondition {
  QString op; // as the row writes it: "=", "RANGE" (bounds joined by "|"), "CHOICE" (codes joined by "|")
  QString value;
  bool fuzzy = false;
};

class IFieldGroupFormRow {
 public:
  virtual ~IFieldGroupFormRow() = default;
  // The row's window; its parent (the pane) owns it.
  virtual QWidget* Widget() = 0;
  // kind 1 a text row, 2 a choice row; captionAbove puts the field's name over its input.
  virtual void Configure(int kind, bool captionAbove) = 0;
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
