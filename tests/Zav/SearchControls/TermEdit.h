#pragma once
// An edit field that is a text input, as the search-term entry is.
#include "Controls/edits/XPEdit.h"
#include "SearchControls/ZavTextInputCtrl.h"

namespace searchcontrolstest {

class TermEdit : public CXPEdit, public CZavTextInputCtrl {
 public:
  explicit TermEdit(QWidget* parent) : CXPEdit(parent), m_input(this) {}
  QString GetTermAtCaret(int& start, int& end) override { return m_input.GetTermAtCaret(start, end); }
  void ReplaceTerm(int start, int end, const QString& text) override { m_input.ReplaceTerm(start, end, text); }
  void AppendTerm(const QString& text) override { m_input.AppendTerm(text); }
  QPoint GetCaretScreenPos() override { return m_input.GetCaretScreenPos(); }
  QWidget* GetInputWindow() override { return this; }

 private:
  CEditTextInput m_input;
};

} // namespace searchcontrolstest
