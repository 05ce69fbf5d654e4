#pragma once
// What the related-terms and synonym tools need of a text input: the term
// at the caret, replacing a range, appending a term, the caret on screen.
#include <QPoint>
#include <QString>

class CZavTextInputCtrl {
 public:
  virtual ~CZavTextInputCtrl() = default;
  // The selection, or the word at the caret; the selection stays as it is.
  virtual QString GetTermAtCaret(int& start, int& end) = 0;
  virtual void ReplaceTerm(int start, int end, const QString& text) = 0;
  virtual void AppendTerm(const QString& text) = 0;
  virtual QPoint GetCaretScreenPos() = 0;
};
