/*
 * Rebuilds the one-line edit's operations on a plain-text document, mostly by taking a copy of the
 * text cursor, changing it and setting it back. Positions count characters of the plain text, with
 * a line break as one, and are clamped before use. The length limit hangs on the text's change
 * signal, so it also covers typing and pasting.
 */
#include "Controls/edits/XPMultiLineEdit.h"

#include "Controls/edits/EditTextServices.h"

#include <QContextMenuEvent>

CXPMultiLineEdit::CXPMultiLineEdit(QWidget* parent, int options) : QPlainTextEdit(parent), m_options(options) {
  setTabChangesFocus(true);
  document()->setDocumentMargin(2);
  connect(this, &QPlainTextEdit::textChanged, this, [this] { EnforceMaxLength(); });
}

void CXPMultiLineEdit::setText(const QString& text) {
  // setPlainText clears the undo history and puts the caret at the start; the move to the end
  // matches the one-line edit.
  setPlainText(text);
  moveCursor(QTextCursor::End);
}

QString CXPMultiLineEdit::selectedText() const {
  QString text = textCursor().selectedText();
  // A text cursor marks line breaks with Unicode separators, whereas text() has newlines;
  // converting them makes the two comparable.
  text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  text.replace(QChar::LineSeparator, QLatin1Char('\n'));
  return text;
}

void CXPMultiLineEdit::setCursorPosition(int position) {
  QTextCursor cursor = textCursor();
  cursor.setPosition(std::clamp(position, 0, static_cast<int>(toPlainText().size())));
  setTextCursor(cursor);
}

void CXPMultiLineEdit::setSelection(int start, int length) {
  const int size = static_cast<int>(toPlainText().size());
  QTextCursor cursor = textCursor();
  // The first position sets the anchor, the second the caret. In a text of 10, start 8 and length
  // 5 select 8 to 10.
  cursor.setPosition(std::clamp(start, 0, size));
  cursor.setPosition(std::clamp(start + length, 0, size), QTextCursor::KeepAnchor);
  setTextCursor(cursor);
}

void CXPMultiLineEdit::deselect() {
  QTextCursor cursor = textCursor();
  cursor.clearSelection();
  setTextCursor(cursor);
}

void CXPMultiLineEdit::insert(const QString& text) {
  QTextCursor cursor = textCursor();
  cursor.insertText(text);
  setTextCursor(cursor);
}

void CXPMultiLineEdit::del() {
  QTextCursor cursor = textCursor();
  cursor.removeSelectedText();
  setTextCursor(cursor);
}

void CXPMultiLineEdit::setMaxLength(int length) {
  // A negative length counts as 0, which empties the text.
  m_maxLength = std::max(0, length);
  EnforceMaxLength();
}

void CXPMultiLineEdit::EnforceMaxLength() {
  if (m_enforcing || toPlainText().size() <= m_maxLength) return;
  // Removing text fires textChanged again; the flag makes that nested call return at once.
  m_enforcing = true;
  QTextCursor cursor(document());
  // The cut is made at the end of the text, not at the caret: with a limit of 5, typing X at the
  // front of "abcde" leaves "Xabcd".
  cursor.setPosition(m_maxLength);
  cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
  cursor.removeSelectedText();
  m_enforcing = false;
}

QString CXPMultiLineEdit::GetWordAtCaret(int& start, int& end, bool select) {
  return edittext::WordAtCaret(*this, start, end, select);
}

void CXPMultiLineEdit::ReplaceRange(int start, int end, const QString& replacement) {
  edittext::ClampRange(static_cast<int>(toPlainText().size()), start, end);
  const QTextCursor before = textCursor();
  const int anchor = before.anchor(), position = before.position();
  // A separate cursor does the editing, so the user's selection can be put back afterwards.
  QTextCursor cursor(document());
  cursor.setPosition(start);
  cursor.setPosition(end, QTextCursor::KeepAnchor);
  cursor.insertText(replacement); // one undo step
  // Measured after the edit, since the text may have shrunk. With the caret at 9 of 10, replacing
  // 0 to 8 by "x" leaves 3 characters and the caret at 3. Setting the anchor first keeps the
  // selection's direction.
  const int size = static_cast<int>(toPlainText().size());
  QTextCursor restored(document());
  restored.setPosition(std::min(anchor, size));
  restored.setPosition(std::min(position, size), QTextCursor::KeepAnchor);
  setTextCursor(restored);
  ensureCursorVisible();
}

void CXPMultiLineEdit::AppendText(const QString& term) { setText(toPlainText() + QLatin1Char(' ') + term); }

// cursorRect is relative to the viewport, so the viewport does the mapping.
QPoint CXPMultiLineEdit::GetCaretScreenPos() const { return viewport()->mapToGlobal(cursorRect().topLeft()); }

std::unique_ptr<QMenu> CXPMultiLineEdit::CreateContextMenu() { return edittext::ContextMenu(*this); }

void CXPMultiLineEdit::contextMenuEvent(QContextMenuEvent* event) {
  setFocus(Qt::OtherFocusReason);
  QPoint at = event->globalPos();
  if (event->reason() == QContextMenuEvent::Keyboard) at = GetCaretScreenPos() + QPoint(2, 6);
  // The temporary menu lives until exec returns.
  CreateContextMenu()->exec(at);
}

void CXPMultiLineEdit::mousePressEvent(QMouseEvent* event) {
  QPlainTextEdit::mousePressEvent(event);
  // Selected last, because the base class's press handling would clear it.
  if (m_options & kSelectAllOnClick) selectAll();
}
