/*
 * Shows the combo box only for as long as its list is down: DropDownOver() places and opens it,
 * hidePopup() hides it again. A pick leaves as SearchPicked through activated, while arrow keys
 * are caught in the list's view and leave as SelectionStepped.
 */
#include "SearchCenter/SBSucherfolgComboBox.h"

#include <QAbstractItemView>
#include <QKeyEvent>

CSBSucherfolgComboBox::CSBSucherfolgComboBox(QWidget* parent) : CZavComboBox(parent) {
  setObjectName(QStringLiteral("earlierSearches"));
  setFocusPolicy(Qt::StrongFocus);
  hide();
  view()->installEventFilter(this);
  connect(this, qOverload<int>(&QComboBox::activated), this, [this](int) { emit SearchPicked(); });
}

int CSBSucherfolgComboBox::AddSearch(const QString& label, int hitCount) {
  // A failed insertion is passed on as -1, which is no logical index.
  if (AddNumberedItem(label, hitCount, false) < 0) return -1;
  return count() - 1;
}

void CSBSucherfolgComboBox::DropDownOver(const QRect& rect) {
  setGeometry(rect);
  show();
  raise();
  setFocus(Qt::OtherFocusReason);
  showPopup();
}

void CSBSucherfolgComboBox::hidePopup() {
  CZavComboBox::hidePopup();
  hide();
}

bool CSBSucherfolgComboBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view() && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const int step = key->key() == Qt::Key_Left || key->key() == Qt::Key_Up      ? -1
                     : key->key() == Qt::Key_Right || key->key() == Qt::Key_Down ? 1
                                                                                 : 0;
    if (step != 0) {
      // With three entries Down on row 2 stays at 2, and without a current row (-1) both
      // directions give 0. The inner max keeps the upper bound from falling below 0 in an empty
      // list, which std::clamp does not allow.
      const int position = std::clamp(view()->currentIndex().row() + step, 0, std::max(0, count() - 1));
      if (count() > 0) {
        setCurrentIndex(position);
        view()->setCurrentIndex(model()->index(position, 0));
      }
      emit SelectionStepped();
      return true;
    }
  }
  return CZavComboBox::eventFilter(watched, event);
}
