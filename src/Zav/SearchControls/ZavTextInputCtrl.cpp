/*
 * Passes the calls on to one edit field held by a QPointer, so after the field is destroyed
 * reading gives empty values and writing does nothing.
 */
#include "SearchControls/ZavTextInputCtrl.h"

#include "Controls/edits/XPEdit.h"

CEditTextInput::CEditTextInput(CXPEdit* edit) : m_edit(edit) {}

QString CEditTextInput::GetTermAtCaret(int& start, int& end) {
  // No range is reported when the field is gone.
  start = end = -1;
  return m_edit ? m_edit->GetWordAtCaret(start, end, false) : QString();
}

void CEditTextInput::ReplaceTerm(int start, int end, const QString& text) {
  if (m_edit) m_edit->ReplaceRange(start, end, text);
}

void CEditTextInput::AppendTerm(const QString& text) {
  if (m_edit) m_edit->AppendText(text);
}

QPoint CEditTextInput::GetCaretScreenPos() { return m_edit ? m_edit->GetCaretScreenPos() : QPoint(); }

QWidget* CEditTextInput::GetInputWindow() { return m_edit; }
