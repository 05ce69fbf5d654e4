/*
 * Edits a line of entries separated by ";" with the help of a suggestion list. Keys pressed in the
 * edit field come through eventFilter() to HandleKey(): Tab and Enter write the chosen row with
 * AcceptSelection(), Ctrl+U completes the typed entry with ResolveEntry(). Both replace the entry
 * at the caret through ReplaceEntryAtCaret() and then notify the parent. m_openedByRequest links
 * them: ResolveEntry() sets it when it leaves the list open for a choice, AcceptSelection() reads
 * it when picking a column, and HandleKey() clears it afterwards. Without a list, keys and wheel
 * are left to Qt.
 */
#include "Controls/edits/ComboDropDown.h"

#include "Controls/common/ControlServices.h"
#include "Controls/edits/EditAutocomplete.h"
#include "uikit/AppMessage.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTreeWidgetItem>

CComboDropDown::CComboDropDown(QWidget* parent) : QComboBox(parent) {
  // lineEdit() is null until the combo box is editable, so this comes before the filter is
  // installed.
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  lineEdit()->installEventFilter(this);
  installEventFilter(this);
}

// In "ann; bob; cy" with the caret at 6, the entry runs from 4 to the ";" at 8 and gives "bob"
// after trimming. A caret just before a ";" belongs to the entry on its left. With no ";" before
// the caret, lastIndexOf() gives -1 and the entry starts at 0.
QString CComboDropDown::GetEntryAtCaret(const QString& text, int caret) {
  caret = std::clamp(caret, 0, static_cast<int>(text.size()));
  const qsizetype from = text.left(caret).lastIndexOf(u';') + 1;
  qsizetype to = text.indexOf(u';', caret);
  if (to < 0) to = text.size();
  return text.mid(from, to - from).trimmed();
}

// The caret goes in as the old position and comes out as the new one. In "ann; bob; cy" at 6,
// "robert" gives "ann; robert; cy" with the caret at 11, before the ";". In "ann; b" at 6 it gives
// "ann; robert; " with the caret at 13.
QString CComboDropDown::ReplaceEntryAtCaret(const QString& text, int& caret, const QString& entry) {
  caret = std::clamp(caret, 0, static_cast<int>(text.size()));
  const qsizetype from = text.left(caret).lastIndexOf(u';') + 1;
  qsizetype lead = from;
  while (lead < text.size() && text[lead] == u' ') ++lead; // the blank after a ";" stays
  const qsizetype next = text.indexOf(u';', caret);
  QString result = text.left(std::min(lead, next < 0 ? text.size() : next)) + entry;
  if (next >= 0) {
    caret = static_cast<int>(result.size());
    result += text.mid(next);
  } else {
    // After the last entry the next one can be typed at once.
    result += QStringLiteral("; ");
    caret = static_cast<int>(result.size());
  }
  return result;
}

int CComboDropDown::Caret() const { return lineEdit() ? lineEdit()->cursorPosition() : 0; }

// Kind 0 is also the answer for a missing list, a missing row or a row without a kind.
int CComboDropDown::RowKind(int row) const {
  const QTreeWidgetItem* item = m_list ? m_list->topLevelItem(row) : nullptr;
  return item ? item->data(0, kDropDownKindRole).toInt() : 0;
}

void CComboDropDown::NotifyChanged() {
  if (QWidget* parent = parentWidget()) zui::sendAppMessage(parent, WM_RECIPIENT_ACCEPTED, 0, 0);
}

// Setting the text moves the caret, so the position is set afterwards.
void CComboDropDown::SetEntryText(const QString& text, int caret) {
  setEditText(text);
  lineEdit()->setCursorPosition(caret);
}

// Takes the selected row, or the only row if none is selected. True means that an entry was
// written and the parent told.
bool CComboDropDown::AcceptSelection(int selectionStart, int selectionEnd) {
  if (!m_list) return false;
  int row = m_list->SelectedRow();
  if (row < 0 && m_list->topLevelItemCount() == 1) row = 0;
  if (row < 0) return false;
  const QTreeWidgetItem* item = m_list->topLevelItem(row);
  const int kind = RowKind(row);
  const bool option = ControlServices().GetNevoOption(kNevoAutocompleteEmail) != 0;
  // A row has two texts. Column 1 is preferred with the option on, except for kind 1; otherwise
  // column 0 is. An empty preferred text is swapped with the other.
  const int preferred = option && kind != 1 ? 1 : 0;
  QString chosen = item->text(preferred);
  QString other = item->text(1 - preferred);
  if (chosen.isEmpty()) std::swap(chosen, other);
  // With a selection, the entry at its end is the one replaced.
  const int caret = std::max(selectionStart, selectionEnd);
  // Direct mode decides kinds 0 and 4 afresh, overriding the swap above, so an empty column here
  // ends in a return of false.
  if (m_directMode && (kind == 0 || kind == 4)) {
    chosen = item->text(option ? 0 : 1);
  } else if (m_directMode) {
    // Other kinds keep the preferred column.
  } else if (kind == 2) {
    chosen = item->text(1);
  } else if (kind == 3) {
    chosen = item->text(0);
  } else if (m_severalEntries && kind == 0) {
    // What was typed can decide the column. With the option off, texts "Bob Hill" and "bh01" and
    // "bh" typed, only the second contains it and is written. If the list was opened by request
    // and "bh01" was typed in full, "Bob Hill" is written instead.
    const QString typed = GetEntryAtCaret(currentText(), caret);
    if (option && !m_openedByRequest && !other.isEmpty()) {
      chosen = other;
    } else if (other.contains(typed) && !chosen.contains(typed)) {
      if (!(typed == other && m_openedByRequest)) chosen = other;
      m_openedByRequest = false;
    } else if (m_openedByRequest) {
      if (!chosen.contains(typed) && other.contains(typed)) chosen = other;
      m_openedByRequest = false;
    }
  }
  if (chosen.isEmpty()) return false;
  int newCaret = caret;
  const QString text = ReplaceEntryAtCaret(currentText(), newCaret, chosen);
  SetEntryText(text, newCaret);
  NotifyChanged();
  return true;
}

// Tries the cheapest answer first: a kind that needs no change, then a text supplied by the
// parent, then the completion of a single row, and last the open list. True tells the caller to
// close the list. A selection is not resolved.
bool CComboDropDown::ResolveEntry(int selectionStart, int selectionEnd) {
  if (selectionStart != selectionEnd || !m_list) return false;
  const int caret = selectionStart;
  const QString text = currentText();
  const QString typed = GetEntryAtCaret(text, caret);
  bool close = false;
  // Stays 4 if the parent does not answer. The messages carry pointers to local variables, so the
  // parent must not keep them.
  int kind = 4;
  if (QWidget* parent = parentWidget())
    zui::sendAppMessage(parent, WM_DROPDOWN_ENTRY_KIND, reinterpret_cast<WPARAM>(&typed), reinterpret_cast<LPARAM>(&kind));
  QString resolved;
  // For kinds 3 and 1 the typed text stands. Otherwise the parent is asked for a replacement, and
  // an empty one means that it has none.
  if (kind == 3 || kind == 1) {
    lineEdit()->setCursorPosition(caret);
    m_list->hide();
    close = true;
  } else if (QWidget* parent = parentWidget();
             parent && (zui::sendAppMessage(parent, WM_DROPDOWN_RESOLVE, reinterpret_cast<WPARAM>(&typed),
                                            reinterpret_cast<LPARAM>(&resolved)),
                        !resolved.isEmpty())) {
    int newCaret = caret;
    SetEntryText(ReplaceEntryAtCaret(text, newCaret, resolved), newCaret);
    m_list->hide();
    close = true;
  } else if (m_list->topLevelItemCount() == 1) {
    QTreeWidgetItem* only = m_list->topLevelItem(0);
    m_list->setCurrentItem(only);
    only->setSelected(true);
    const QString completion = m_list->GetCompletion(0, typed);
    // Only a row of kind 0 whose completion differs from the typed text is written; otherwise the
    // text stays and the list remains open.
    if (RowKind(0) == 0 && completion != typed) {
      int newCaret = caret;
      SetEntryText(ReplaceEntryAtCaret(text, newCaret, completion), newCaret);
      close = true;
    } else {
      SetEntryText(text, caret);
    }
  } else {
    m_list->show();
    m_openedByRequest = true;
  }
  // Sent on each of the branches above, even when the text is unchanged.
  NotifyChanged();
  return close;
}

// True means the key is consumed; false lets the edit field have it.
bool CComboDropDown::HandleKey(QKeyEvent* key) {
  if (!m_list) return false;
  const bool visible = m_list->isVisible();
  QLineEdit* edit = lineEdit();
  // QLineEdit reports -1 as the start when nothing is selected, so the caret then stands for both
  // ends.
  const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
  const int end = edit->hasSelectedText() ? edit->selectionEnd() : edit->cursorPosition();
  switch (key->key()) {
    case Qt::Key_Tab: {
      if (!visible) return false;
      m_list->hide();
      // Accepting asks whether the list was opened on request: cleared after.
      const bool written = AcceptSelection(start, end);
      m_openedByRequest = false;
      // If nothing was written, Tab goes on and can move the focus.
      return written;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (!visible) return false;
      m_list->hide();
      AcceptSelection(start, end);
      m_openedByRequest = false;
      // Consumed even if no row was accepted, so Enter on an open list does not reach a dialog's
      // default button.
      return true;
    case Qt::Key_Escape:
      if (!visible) return false;
      m_list->hide();
      m_openedByRequest = false;
      return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Up:
    case Qt::Key_Down:
      if (visible) m_list->ForwardNavigation(key);
      // Swallowed with the list hidden too, or the combo box would step through its own items.
      return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
      // The caret may move into another entry, for which the list no longer fits; the key itself
      // goes on.
      if (m_severalEntries) {
        m_list->hide();
        m_openedByRequest = false;
      }
      return false;
    case Qt::Key_U:
      if ((key->modifiers() & Qt::ControlModifier) && m_severalEntries && !m_directMode) {
        if (!visible) m_list->show();
        if (ResolveEntry(start, end)) {
          m_list->hide();
          m_openedByRequest = false;
        }
        // Consumed: the edit field would otherwise delete the line (its Ctrl+U here).
        return true;
      }
      return false;
    default: return false;
  }
}

bool CComboDropDown::HandleWheel(QWheelEvent* wheel) {
  if (!m_list) return false;
  if (m_list->isVisible()) m_list->ForwardNavigation(wheel);
  // Consumed with the list hidden as well, so the wheel does not change the current item.
  return true;
}

bool CComboDropDown::eventFilter(QObject* watched, QEvent* event) {
  // Keys come through the edit field (unhandled ones go on to the combo box
  // and must not be handled twice); the wheel may land on either.
  if (watched == lineEdit() && event->type() == QEvent::KeyPress && HandleKey(static_cast<QKeyEvent*>(event))) return true;
  if ((watched == lineEdit() || watched == this) && event->type() == QEvent::Wheel &&
      HandleWheel(static_cast<QWheelEvent*>(event)))
    return true;
  return QComboBox::eventFilter(watched, event);
}

void CComboDropDown::focusOutEvent(QFocusEvent* event) {
  QComboBox::focusOutEvent(event);
  // The list stays open if it is the widget that took the focus.
  if (m_list && QApplication::focusWidget() != m_list) m_list->hide();
}

void CComboDropDown::showPopup() {
  // Hides the suggestion list first, so that it and the combo box's own popup are not open
  // together.
  if (m_list) m_list->hide();
  QComboBox::showPopup();
}
