/*
 * Turns keys, clicks and focus changes into moves between the fields of a date or time text, and
 * spins the field at the caret. The field functions judge each move, digit or erasure from text
 * and caret, and the edit carries out their verdict. Moves, clicks, focus and new values share one
 * remembered selection, which is put back after the text is replaced. The date and time edits also
 * keep the last parts read, which stand in while the text cannot be parsed.
 */
#include "SearchControls/DateTimeEdit.h"

#include "SearchControls/SuchzeitValues.h"
#include "SearchControls/ZeitbandTrace.h"
#include "app/trace/TraceLog.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include <climits>

namespace {

void TraceInt(const char16_t* format, int value) {
  if (TraceLineWanted(kTraceZeitband)) WriteTraceLogFormatInt(CString(format), value, kTraceZeitband);
}

} // namespace

CDateTimeEdit::CDateTimeEdit(QChar separator, bool threeFields, QWidget* parent)
    : CXPEdit(parent, 0), m_rules{separator, threeFields} {}

// Without a selection the line edit reports -1, so the caret serves as both ends and the range is
// empty.
int CDateTimeEdit::SelectionStart() const { return hasSelectedText() ? selectionStart() : cursorPosition(); }
int CDateTimeEdit::SelectionEnd() const { return hasSelectedText() ? selectionEnd() : cursorPosition(); }

void CDateTimeEdit::SetSel(int start, int end) {
  // SetSel(0, -1) still passes this test and selects the whole text.
  if (start == -1 || end == INT_MAX) return;
  m_nSelStart = start;
  m_nSelEnd = end;
  ApplyRememberedSelection();
}

void CDateTimeEdit::ApplyRememberedSelection() {
  // Negative until a field was first selected; the edit's own selection then stays as it is.
  if (m_nSelStart < 0) return;
  const int length = static_cast<int>(text().size());
  // The text may be shorter than when the range was stored: 6 to 10 on eight characters selects 6
  // to 8.
  const int start = std::min(m_nSelStart, length);
  const int end = m_nSelEnd < 0 ? length : std::clamp(m_nSelEnd, start, length);
  setSelection(start, end - start);
}

void CDateTimeEdit::SelectAdjacentField(bool backwards, bool tab) {
  // setSelection leaves the caret at the end of the selected field, which AdjacentField still
  // counts as inside it, so the caret alone tells the current field.
  const FieldMove move = AdjacentField(text(), cursorPosition(), m_rules, backwards, tab);
  switch (move.kind) {
    case FieldMove::Select:
      m_nSelStart = move.start;
      m_nSelEnd = move.end;
      ApplyRememberedSelection();
      break;
    case FieldMove::Reapply: ApplyRememberedSelection(); break;
    case FieldMove::FocusPrevious: focusNextPrevChild(false); break;
    case FieldMove::FocusNext: focusNextPrevChild(true); break;
    case FieldMove::Nothing: break;
  }
}

void CDateTimeEdit::SelectFieldAtCaret() {
  int start = -1, end = -1;
  FindWordAt(text(), cursorPosition(), start, end);
  // No word found: the remembered selection stays unchanged.
  if (start < 0) return;
  m_nSelStart = start;
  m_nSelEnd = end;
  ApplyRememberedSelection();
}

bool CDateTimeEdit::event(QEvent* event) {
  // Tab walks the fields before the focus chain sees it.
  if (event->type() == QEvent::KeyPress) {
    // Qt's widget handling of this event turns Tab into a focus change before keyPressEvent, so
    // the key has to be caught here.
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
      TraceInt(u"ZEITBAND --- CDateTimeEdit::OnKeyDown %s", key->key());
      const bool backwards = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
      SelectAdjacentField(backwards, true);
      return true;
    }
  }
  return CXPEdit::event(event);
}

void CDateTimeEdit::keyPressEvent(QKeyEvent* event) {
  TraceInt(u"ZEITBAND --- CDateTimeEdit::OnKeyDown %s", event->key());
  const int key = event->key();
  const QString typed = event->text();
  // Keypad and Shift are masked out, so number pad digits and a colon typed with Shift count as
  // plain keys.
  const Qt::KeyboardModifiers mods = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
  switch (key) {
    case Qt::Key_Left: SelectAdjacentField(true, false); return;
    case Qt::Key_Right: SelectAdjacentField(false, false); return;
    case Qt::Key_Up: SpinField(true); return;
    case Qt::Key_Down: SpinField(false); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: CXPEdit::keyPressEvent(event); return;
    default: break;
  }
  const int selStart = SelectionStart(), selEnd = SelectionEnd();
  if (mods == Qt::NoModifier && typed.size() == 1 && typed[0] == m_rules.separator) {
    // The separator moves on instead of being typed.
    SelectAdjacentField(false, false);
    return;
  }
  if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
    // A refused key ends here without reaching the base class, so the separators stay in place.
    if (EraseKeyPasses(text(), selStart, selEnd, cursorPosition(), m_rules.separator, key == Qt::Key_Backspace))
      CXPEdit::keyPressEvent(event);
    return;
  }
  if (mods == Qt::NoModifier && typed.size() == 1 && typed[0].isDigit() && typed[0].unicode() < 128) {
    // Judged before the base class inserts the digit, because the verdict needs the text and
    // selection as they were.
    const DigitVerdict verdict = JudgeDigit(text(), selStart, selEnd, cursorPosition(), typed[0], m_rules);
    if (!verdict.accepted) return;
    CXPEdit::keyPressEvent(event);
    // The complete field moves on once this key is done, as a Tab would.
    if (verdict.completesField)
      QMetaObject::invokeMethod(this, [this] { SelectAdjacentField(false, true); }, Qt::QueuedConnection);
    return;
  }
  // Keys without a text (Escape, function keys) go to the window around;
  // every other key is refused here.
  if (typed.isEmpty() && mods == Qt::NoModifier && key != Qt::Key_Home && key != Qt::Key_End) event->ignore();
}

// The base class places the caret first; the field is then looked up at that position.
void CDateTimeEdit::mousePressEvent(QMouseEvent* event) {
  CXPEdit::mousePressEvent(event);
  SelectFieldAtCaret();
}

void CDateTimeEdit::mouseReleaseEvent(QMouseEvent* event) {
  CXPEdit::mouseReleaseEvent(event);
  // A drag may span several fields. Collapsing to its start leaves one: dragging from day to month
  // in "01.02.2024" selects the day.
  const int start = SelectionStart();
  setCursorPosition(start);
  SelectFieldAtCaret();
}

// Swallowed, so that the base class cannot put its own double-click selection in place of the
// field.
void CDateTimeEdit::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

void CDateTimeEdit::focusInEvent(QFocusEvent* event) {
  TraceInt(u"ZEITBAND --- CDateTimeEdit::OnSetFocus %s", 0);
  // Qt's line edit selects everything on Tab focus, so the field selection must follow the base
  // call.
  CXPEdit::focusInEvent(event);
  const int length = static_cast<int>(text().size());
  const int first = static_cast<int>(text().indexOf(m_rules.separator));
  const int last = static_cast<int>(text().lastIndexOf(m_rules.separator));
  // Tab enters at the first field and Shift+Tab at the last: in "12.05.2024" these are 0 to 2 and
  // 6 to the end. Any other reason brings back the remembered selection.
  if (event->reason() == Qt::TabFocusReason) {
    m_nSelStart = 0;
    m_nSelEnd = first < 0 ? length : first;
  } else if (event->reason() == Qt::BacktabFocusReason) {
    m_nSelStart = last + 1;
    m_nSelEnd = -1;
  }
  ApplyRememberedSelection();
}

// ---- CDateEdit -------------------------------------------------------------------------

void CDateEdit::SetDate(const COleDateTime& value) {
  ZbTraceDate(u"ZEITBAND --- CDateEdit::SetDate dt: %s", value);
  if (value.GetStatus() != COleDateTime::valid) return; // owners hand over real dates
  m_nYear = value.GetYear();
  m_nMonth = value.GetMonth();
  m_nDay = value.GetDay();
  // setText drops the selection and moves the caret to the end; without reapplying, the next Up or
  // Down would count the last field.
  setText(DateText({m_nDay, m_nMonth, m_nYear}));
  ApplyRememberedSelection();
}

void CDateEdit::GetDate(COleDateTime& dt) {
  DateParts parts{m_nDay, m_nMonth, m_nYear};
  // "12.05." has only two pieces, so the parts last read or set are used instead. The text itself
  // is not rewritten, even when the parts were normalised.
  if (ParseDateText(text(), parts)) {
    m_nDay = parts.day;
    m_nMonth = parts.month;
    m_nYear = parts.year;
  }
  dt = MakeDate(m_nYear, m_nMonth, m_nDay, dt.GetHour(), dt.GetMinute(), dt.GetSecond());
  ZbTraceDate(u"ZEITBAND --- CDateEdit::GetDate dt.SetDateTime %s", dt);
}

void CDateEdit::SpinField(bool up) {
  int start = -1, end = -1;
  FindWordAt(text(), cursorPosition(), start, end);
  if (start < 0) return;
  // Only the time of day of this start value enters GetDate; its date is replaced.
  COleDateTime value = MakeDate(1899, 12, 30);
  GetDate(value);
  const COleDateTime counted = SpinDate(value, start, end, static_cast<int>(text().size()), up);
  if (counted.GetStatus() != COleDateTime::valid) return;
  SetDate(counted);
  COleDateTime readBack = counted;
  GetDate(readBack);
}

// ---- CTimeEdit -------------------------------------------------------------------------

void CTimeEdit::SetTime(const COleDateTime& value) {
  ZbTraceDate(u"ZEITBAND --- CTimeEdit::SetTime dt: %s", value);
  if (value.GetStatus() != COleDateTime::valid) return;
  m_nHour = value.GetHour();
  m_nMinute = value.GetMinute();
  m_nSecond = value.GetSecond();
  setText(TimeText(m_nHour, m_nMinute));
  ApplyRememberedSelection();
}

void CTimeEdit::GetTime(COleDateTime& dt) {
  int hour = m_nHour, minute = m_nMinute;
  // Hour and minute are stored as typed, without carrying. The seconds come from the last SetTime,
  // as the text does not show them.
  if (ParseTimeText(text(), hour, minute)) {
    m_nHour = hour;
    m_nMinute = minute;
  }
  dt = MakeDate(dt.GetYear(), dt.GetMonth(), dt.GetDay(), m_nHour, m_nMinute, m_nSecond);
  ZbTraceDate(u"ZEITBAND --- CTimeEdit::GetTime dt: %s", dt);
}

void CTimeEdit::SpinField(bool up) {
  int start = -1, end = -1;
  FindWordAt(text(), cursorPosition(), start, end);
  if (start < 0) return;
  COleDateTime value = MakeDate(1899, 12, 30);
  GetTime(value);
  if (value.GetStatus() != COleDateTime::valid) return; // 24:00 typed: nothing to count
  SetTime(SpinTime(value, start, up));
  COleDateTime readBack = value;
  GetTime(readBack);
}
