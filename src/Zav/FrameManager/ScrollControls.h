#pragma once
// A child dialog whose content scrolls, and an edit that shows its vertical
// scroll bar only when its text is taller than the control.
#include "FrameManager/ScrollHelper.h"

#include <QPlainTextEdit>
#include <QWidget>

#include <memory>

class CScrollDialog : public QWidget {
  Q_OBJECT
 public:
  explicit CScrollDialog(QWidget* parent = nullptr);
  ~CScrollDialog() override;
  CScrollHelper& GetScrollHelper() { return *m_scrollHelper; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  std::unique_ptr<CScrollHelper> m_scrollHelper;
};

class CScrollEdit : public QPlainTextEdit {
  Q_OBJECT
 public:
  using QPlainTextEdit::QPlainTextEdit;
  // Shows the bar when the text's lines need at least the client height.
  void ShowVScrollIfNeeded(const QString& text);
};
