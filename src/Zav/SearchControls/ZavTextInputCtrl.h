#pragma once
// The text input through which the related-terms and synonym tools read
// the term at the caret and write a chosen term back: the search-term entry
// and the expert-search rows implement it. CEditTextInput does so for one
// edit field.
#include <QPoint>
#include <QPointer>
#include <QString>

class CXPEdit;
class QWidget;

class CZavTextInputCtrl {
 public:
  virtual ~CZavTextInputCtrl() = default;
  // The selected text, or the word at the caret, with its character range;
  // the selection stays as it is.
  virtual QString GetTermAtCaret(int& start, int& end) = 0;
  virtual void ReplaceTerm(int start, int end, const QString& text) = 0;
  // One blank and the text at the end.
  virtual void AppendTerm(const QString& text) = 0;
  virtual QPoint GetCaretScreenPos() = 0;
  // The window behind the input: the tools check that it still exists.
  virtual QWidget* GetInputWindow() = 0;
};

class CEditTextInput : public CZavTextInputCtrl {
 public:
  explicit CEditTextInput(CXPEdit* edit);
  QString GetTermAtCaret(int& start, int& end) override;
  void ReplaceTerm(int start, int end, const QString& text) override;
  void AppendTerm(const QString& text) override;
  QPoint GetCaretScreenPos() override;
  QWidget* GetInputWindow() override;

 private:
  QPointer<CXPEdit> m_edit;
};
