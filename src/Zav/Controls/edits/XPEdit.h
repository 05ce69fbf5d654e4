#pragma once
// The program's edit field with the text services of the search-term entry:
// the word at the caret, replacing a range with undo kept, appending a term,
// the caret on the screen, the clipboard's text, the standard edit context
// menu, and selecting all on a click. DrawXPEditFrame paints the border of
// edit-like fields: rounded and shaded with visual styles, a plain
// two-pixel frame otherwise.
#include "uikit/Dc.h"

#include <QLineEdit>
#include <QMenu>

#include <memory>

void DrawXPEditFrame(zui::Dc& dc, const zui::Rect& rect, COLORREF frame, COLORREF background);

// Whether the character separates words.
bool IsWordDelimiter(QChar c);
// The word that holds the position or ends just before it; start and end
// -1 and an empty word when there is none.
QString FindWordAt(const QString& text, int position, int& start, int& end);

class CXPEdit : public QLineEdit {
  Q_OBJECT
 public:
  static constexpr int kSelectAllOnClick = 1;

  explicit CXPEdit(QWidget* parent = nullptr, int options = 0) : QLineEdit(parent), m_options(options) {}

  int GetCharIndexAtCaret() const { return cursorPosition(); }
  QString GetWordAtCaret(int& start, int& end, bool select);
  void ReplaceRange(int start, int end, const QString& text);
  void AppendText(const QString& text);
  QPoint GetCaretScreenPos() const;
  static QString GetClipboardText();
  // The context menu with Undo, Cut, Copy, Paste, Delete and Select All,
  // enabled by the edit's state.
  std::unique_ptr<QMenu> CreateContextMenu();

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  int m_options;
};
