/*
 * Draws the frame of edit-like fields, splits text into words, and gives the one-line edit its
 * text operations and mouse handling. The word at the caret, range clamping and the context menu
 * come from the edittext helpers, which are handed the edit itself. Replacing a range goes through
 * selection and insertion and can be undone, while appending sets the whole text anew.
 */
#include "Controls/edits/XPEdit.h"

#include "Controls/edits/EditTextServices.h"

#include "Controls/common/ThemeHelper.h"
#include "uikit/Color.h"
#include "uikit/Strings.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMimeData>

namespace {

// The parts are shares of 255 and must add up to it to keep each channel in range. Frame 0 over
// background 255 with parts 100 and 155 gives 155.
COLORREF Mix(COLORREF f, COLORREF b, int fPart, int bPart) {
  auto channel = [&](int fc, int bc) { return static_cast<int>(fc * fPart / 255.0 + bc * bPart / 255.0); };
  return RGB(channel(GetRValue(f), GetRValue(b)), channel(GetGValue(f), GetGValue(b)), channel(GetBValue(f), GetBValue(b)));
}
} // namespace

void DrawXPEditFrame(zui::Dc& dc, const zui::Rect& r, COLORREF frame, COLORREF background) {
  zui::Rect inner = r;
  inner.DeflateRect(1, 1);
  const COLORREF b = background & 0xFFFFFF;
  if (!IsXPThemeActive()) {
    dc.FrameRect(r, frame);
    dc.FrameRect(inner, frame);
    return;
  }
  const COLORREF m1 = Mix(frame, b, 100, 155);
  const COLORREF m2 = Mix(frame, b, 50, 205);
  QPainter& p = dc.painter();
  p.save();
  // The four outermost corner pixels are cut from the clip, so what lies beneath them shows
  // through and the frame looks rounded. Save and restore confine the clip to this function.
  QRegion clip(r.toQRect());
  for (const QPoint corner : {QPoint(r.left, r.top), QPoint(r.right - 1, r.top), QPoint(r.left, r.bottom - 1),
                              QPoint(r.right - 1, r.bottom - 1)})
    clip -= QRegion(QRect(corner, QSize(1, 1)));
  p.setClipRegion(clip, Qt::IntersectClip);
  dc.FrameRect(r, m1);
  dc.FrameRect(inner, frame);
  for (const QPoint corner : {QPoint(inner.left, inner.top), QPoint(inner.right - 1, inner.top),
                              QPoint(inner.left, inner.bottom - 1), QPoint(inner.right - 1, inner.bottom - 1)})
    p.fillRect(QRect(corner, QSize(1, 1)), zui::toQColor(m1));
  dc.SelectPen(PS_SOLID, 1, m2);
  auto line = [&](int x1, int y1, int x2, int y2) {
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y2);
  };
  line(r.left, r.top + 1, r.left + 2, r.top);
  line(r.left, r.bottom - 2, r.left + 2, r.bottom);
  line(r.right - 1, r.top + 1, r.right - 3, r.top);
  line(r.right - 1, r.bottom - 2, r.right - 3, r.bottom);
  p.restore();
}

// The underscore separates words but the hyphen does not: "a_b" is two words, "a-b" one.
bool IsWordDelimiter(QChar c) {
  static const QString kDelimiters = QStringLiteral(" ^\u00B0!\"\u00B2\u00A7\u00B3%&/{([)]=}?\\\u00B4`+*~#'<>|,;.:_") +
                                     QChar(7) + QChar(12) + QChar(10) + QChar(13) + QChar(9) + QChar(11);
  return kDelimiters.contains(c);
}

// A delimiter at or after the position ends the scan, and the end of the text counts as one. In
// "ab cd", position 2 gives "ab" (0 to 2) and position 3 gives "cd" (3 to 5). Delimiters before
// the position reset only open, so the last word seen is kept.
QString FindWordAt(const QString& text, int position, int& start, int& end) {
  start = end = -1;
  int open = -1;
  for (int i = 0; i <= text.size(); ++i) {
    const bool delimiter = i == text.size() || IsWordDelimiter(text[i]);
    if (!delimiter) {
      if (open < 0) open = i;
      start = open;
      end = i + 1;
      continue;
    }
    if (i >= position) break;
    open = -1;
  }
  return start < 0 ? QString() : text.mid(start, end - start);
}

QString CXPEdit::GetWordAtCaret(int& start, int& end, bool select) {
  return edittext::WordAtCaret(*this, start, end, select);
}

void CXPEdit::ReplaceRange(int start, int end, const QString& replacement) {
  edittext::ClampRange(static_cast<int>(text().size()), start, end);
  // insert replaces the selection, so the range is selected first; the caret ends up behind the
  // new text.
  setSelection(start, end - start);
  insert(replacement); // one undo step
}

// setText drops the undo history. An empty field gets a leading space before the term.
void CXPEdit::AppendText(const QString& term) { setText(text() + QLatin1Char(' ') + term); }

QPoint CXPEdit::GetCaretScreenPos() const { return mapToGlobal(cursorRect().topLeft()); }

QString CXPEdit::GetClipboardText() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (!data) return {};
  if (data->hasText()) return data->text();
  // Eight-bit text of other programs, read as Latin-1 (the Windows code page's stand-in).
  for (const QString& format : data->formats())
    if (format.startsWith(QLatin1String("text/"))) return QString::fromLatin1(data->data(format));
  return {};
}

std::unique_ptr<QMenu> CXPEdit::CreateContextMenu() { return edittext::ContextMenu(*this); }

void CXPEdit::contextMenuEvent(QContextMenuEvent* event) {
  setFocus(Qt::OtherFocusReason);
  QPoint at = event->globalPos();
  // The menu key has no mouse position to go by, so the menu opens just beside the caret.
  if (event->reason() == QContextMenuEvent::Keyboard) at = GetCaretScreenPos() + QPoint(2, 6);
  std::unique_ptr<QMenu> menu = CreateContextMenu();
  menu->exec(at);
}

void CXPEdit::mousePressEvent(QMouseEvent* event) {
  QLineEdit::mousePressEvent(event);
  // Must follow the base class, whose handling of the press moves the caret and clears the
  // selection.
  if (m_options & kSelectAllOnClick) selectAll();
}
