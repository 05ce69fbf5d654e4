#pragma once
// The term entry as the search input dialogs of this folder use it: the text
// in and out, the look, and the caret where a check of the term found a
// fault. The search center's entry is one; the dialogs get theirs through
// ISearchInputServices, so they need not know its class.
#include "SearchControls/SelectionColors.h"
#include "uikit/WinDefs.h"

#include <QString>
#include <QWidget>

class CSearchTermBox : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;

  // The text, made one line.
  virtual QString GetSuchbegriff() = 0;
  // A text that is not empty goes in with a change notice.
  virtual void SetSuchbegriff(const QString& text) = 0;
  // The edit that takes the keys now.
  virtual QWidget* CurrentEdit() const = 0;
  virtual void SetEditSel(int start, int end) = 0;
  virtual void SetEditFocus() = 0;
  // True when any colour changed.
  virtual bool SetColors(COLORREF background, COLORREF text, const SelectionColors& selection, COLORREF frame) = 0;
  virtual void SetFramed(bool framed) = 0;
};
