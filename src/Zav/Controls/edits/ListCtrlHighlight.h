#pragma once
// The drop-down list of the address and recipient auto-completion: a report
// list under (or above) the field that owns it, every occurrence of the
// typed text drawn in bold, sized to its rows; clicks and hovering are
// reported to the owner.
#include "uikit/WinDefs.h"

#include <QFontMetrics>
#include <QPointer>
#include <QTreeWidget>

#include <array>
#include <optional>
#include <unordered_map>

#include <map>
#include <utility>
#include <vector>

namespace zui {
class Dc;
struct Rect;
} // namespace zui

// Messages to the owner: a click on the list (wParam the list, lParam a
// ListClickInfo*) and hot tracking (wParam the list).
constexpr UINT WM_DROPDOWN_CLICK = 0xA27B;
constexpr UINT WM_DROPDOWN_HOVER = 0xA27C;

struct ListClickInfo {
  QPoint point; // in the list's viewport
  int item = -1;
};

// The pieces of a cell text: the runs between occurrences of the highlight
// text (found without regard to case) and the occurrences in their own case;
// true marks an occurrence. An empty highlight text gives no pieces.
std::vector<std::pair<QString, bool>> SplitHighlighted(const QString& text, const QString& highlight);

class CListCtrlHighlight : public QTreeWidget {
  Q_OBJECT
 public:
  static constexpr int kMinRoomBelow = 60;
  static constexpr int kCellGap = 5; // a cell ends this far before its column's end

  explicit CListCtrlHighlight(QWidget* parent = nullptr);

  void SetHighlightText(const QString& text) { m_highlight = text; }
  const QString& GetHighlightText() const { return m_highlight; }
  void SetHeightLimit(bool limit, int maxHeight) { m_limitHeight = limit, m_maxHeight = maxHeight; }
  void SetColumnLimit(int column, int width) { m_columnLimits[column] = width; }
  void ClearColumnLimit(int column) { m_columnLimits.erase(column); }
  int GetColumnLimit(int column) const;
  void SetOwner(QWidget* owner) { m_owner = owner; }
  QWidget* GetOwner() const { return m_owner; }

  // Places the list at its owner (below it, or above when there is more room)
  // and sizes it to its rows.
  void FitToOwner();
  // The size a cell needs with the highlight drawn bold; -1: no width limit.
  QSize MeasureCell(const QString& text, const QString& highlight, int widthLimit) const;
  // The other column's text of the row when the word equals one of the two.
  QString GetCompletion(int item, const QString& word) const;
  int RowHeight() const;
  int SelectedRow() const;
  // Moves through the rows for a key the owning field passes on (Page Up,
  // Page Down, Up, Down) or a wheel turn; the row reached is selected.
  void ForwardNavigation(QEvent* event);
  // The row the mouse last entered (-1 for none).
  int HotRow() const { return m_hotRow; }

  // Draws one row (the item delegate calls it).
  void DrawRow(zui::Dc& dc, int row, const zui::Rect& rect, bool selected, bool focused) const;

  COLORREF m_selText, m_selBk, m_selTextNoFocus, m_selBkNoFocus;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // Character advances of the list's font, plain and bold: the widths of
  // the many short cell texts are sums of them (measuring each piece with
  // the text engine would cost a shaping pass per piece and keystroke).
  struct Advances {
    Advances(const QFont& plain, const QFont& bold);
    int Width(QStringView text, bool bold);
    QFont plainFont, boldFont;
    QFontMetrics plain, bold;
    std::array<int, 256> plainLatin{}, boldLatin{};
    std::unordered_map<char16_t, int> plainOther, boldOther;
  };
  Advances& Metrics() const;
  void DrawCell(zui::Dc& dc, const QString& text, zui::Rect cell, int alignment, int limit) const;
  int TotalRowHeight() const;

  mutable std::optional<Advances> m_advances;

  QString m_highlight;
  bool m_limitHeight = false;
  int m_maxHeight = 0;
  int m_minRoomBelow = kMinRoomBelow;
  int m_hotRow = -1;
  QPointer<QWidget> m_owner;
  std::map<int, int> m_columnLimits;
};
