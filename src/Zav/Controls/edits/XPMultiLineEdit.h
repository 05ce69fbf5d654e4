#pragma once
// The themed edit in its multi-line mode: the same text services, context
// menu and select-all-on-click option as CXPEdit over a plain-text document,
// with the operations of the one-line edit under the same names (text,
// selection, caret, insert, length limit) so code written for one serves both.
// Tab moves the focus on instead of typing a tab.
#include <QMenu>
#include <QPlainTextEdit>

#include <memory>

class CXPMultiLineEdit : public QPlainTextEdit {
  Q_OBJECT
 public:
  static constexpr int kSelectAllOnClick = 1;

  explicit CXPMultiLineEdit(QWidget* parent = nullptr, int options = 0);

  // ----- the one-line edit's operations -----
  QString text() const { return toPlainText(); }
  void setText(const QString& text);
  bool hasSelectedText() const { return textCursor().hasSelection(); }
  QString selectedText() const;
  int selectionStart() const { return hasSelectedText() ? textCursor().selectionStart() : -1; }
  int selectionEnd() const { return hasSelectedText() ? textCursor().selectionEnd() : -1; }
  int cursorPosition() const { return textCursor().position(); }
  void setCursorPosition(int position);
  // Selects length characters from start; the caret ends at start + length.
  void setSelection(int start, int length);
  void deselect();
  // Replaces the selection with the text (one undo step).
  void insert(const QString& text);
  void del();
  bool isUndoAvailable() const { return document()->isUndoAvailable(); }
  void setMaxLength(int length);
  int maxLength() const { return m_maxLength; }

  // ----- the themed edit's text services -----
  int GetCharIndexAtCaret() const { return cursorPosition(); }
  QString GetWordAtCaret(int& start, int& end, bool select);
  // Replaces start..end (end -1: to the end) by the text, keeping the undo
  // history; the selection the edit had stays where it was.
  void ReplaceRange(int start, int end, const QString& text);
  void AppendText(const QString& text);
  QPoint GetCaretScreenPos() const;
  std::unique_ptr<QMenu> CreateContextMenu();

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void EnforceMaxLength();

  int m_options;
  int m_maxLength = 32767;
  bool m_enforcing = false;
};
