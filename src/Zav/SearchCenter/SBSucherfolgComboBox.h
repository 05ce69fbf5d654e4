#pragma once
// The list of the earlier searches of the search-term entry: one entry per
// search its owner ran, with the hit count at the right, the newest on top.
// The entry addresses them by a logical index in the order they were added
// (0 the oldest). Hidden but while it is dropped down over the edit.
#include "Controls/edits/ZavComboBox.h"

class CSBSucherfolgComboBox : public CZavComboBox {
  Q_OBJECT
 public:
  static constexpr int kControlId = 1325;

  explicit CSBSucherfolgComboBox(QWidget* parent);

  // Adds an entry at the top; its logical index (the newest is count - 1).
  int AddSearch(const QString& label, int hitCount);
  int LogicalToPosition(int index) const { return index < 0 || index >= count() ? -1 : count() - 1 - index; }
  int PositionToLogical(int position) const { return LogicalToPosition(position); }
  // Shows the list dropped down over the rectangle (in the parent's coordinates).
  void DropDownOver(const QRect& rect);

 signals:
  // An entry was picked (the selection changed by the user).
  void SearchPicked();
  // An arrow key moved the selection while the list was open.
  void SelectionStepped();

 protected:
  void hidePopup() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};
