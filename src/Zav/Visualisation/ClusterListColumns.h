#pragma once
// The columns of the cluster list and the rules for them that need no
// widget: the four columns with their titles and default widths, the
// layout text the host stores ("kind;width;" per display position, the
// width negative for a hidden column), fitting the visible columns into the
// list's width with 50 pixels the least any column gets, the widths a drag
// may give a column, and hiding and showing columns so that one always stays.
#include <QString>

#include <map>
#include <vector>

namespace zvis {

enum ClusterListColumn : int {
  kColumnTime = 0,
  kColumnHits = 1,
  kColumnKeywords = 2,
  kColumnHitBar = 3,
  kClusterListColumns = 4,
};

// No column is made narrower than this.
constexpr int kMinColumnWidth = 50;
// The column layout a list starts with (and falls back on for a stored one it cannot read).
inline constexpr char16_t kDefaultClusterListLayout[] = u"0;300;1;50;2;500;3;50;";

} // namespace zvis

struct ColumnInfo {
  QString title;
  int kind = 0;
  int index = 0;   // the list's column of the kind (the kind itself)
  int order = 0;   // display position
  int width = 0;   // pixels; kept while the column is hidden
  int commandId = 0; // the title's string id, also the command that shows or hides it
  bool visible = true;
  friend bool operator==(const ColumnInfo&, const ColumnInfo&) = default;
};

class CClusterListColumns {
 public:
  // The four columns in kind order, all visible, at their default widths.
  CClusterListColumns();

  const ColumnInfo& Column(int kind) const { return m_columns.at(kind); }
  ColumnInfo& Column(int kind) { return m_columns.at(kind); }
  const std::map<int, ColumnInfo>& All() const { return m_columns; }
  // The kinds by display position.
  std::vector<int> KindsInOrder() const;
  int VisibleCount() const;
  // The last visible column by display position; -1 when none is.
  int LastVisibleKind() const;
  // The kind whose title has the string id; -1 for none.
  int KindOfCommand(int commandId) const;

  // "kind;width;" for each display position; a hidden column's width negative.
  QString LayoutText() const;
  // Takes a stored layout: the columns named are shown or hidden at their
  // widths in the order given, the others hidden, except the keywords,
  // which always stay. A trailing field without its partner is ignored. A
  // text that is not a layout (a field that is no number, an unknown or
  // repeated kind, nothing left to show) gives the default layout. False then.
  bool ApplyLayout(const QString& text);

  // Every column at least 50 wide; the visible ones then fill target: the
  // last takes what is left, and while they are still too wide all shrink
  // in proportion, none below 50. Nothing for a target of 0 or less.
  void Fit(int target);
  // Whether a drag may give a column this width in a list of the width:
  // 50 at least, and room for 50 left for each other column.
  bool WidthAllowed(int width, int listWidth) const;
  // The only visible column cannot be hidden.
  bool CanToggle(int kind) const;
  // Shows or hides the column; false (and nothing changes) when it may not.
  bool Toggle(int kind);

 private:
  std::map<int, ColumnInfo> m_columns;
};

// The text of the time column's header: the begin label, the interval's
// name and the end label spread over the column with blanks, the name cut
// short while even the tightest form is too wide. Empty for a column
// narrower than 15 pixels. measure gives a text's width in pixels.
template <class Measure>
QString SpreadTimeHeader(const QString& begin, const QString& name, const QString& end, int columnWidth,
                         Measure&& measure) {
  if (columnWidth < 15) return {};
  auto fits = [&](const QString& text) { return measure(text) < columnWidth - 11; };
  QString shown = name;
  QString result;
  int left = 1, right = 1;
  bool fitted = false, widenLeft = true;
  for (int round = 0; round < 1000; ++round) {
    const QString text = begin + QString(left, u' ') + shown + QString(right, u' ') + end;
    if (fits(text)) {
      result = text;
      fitted = true;
      if (result.size() > 255) break;
      (widenLeft ? left : right) += 1;
      widenLeft = !widenLeft;
      continue;
    }
    if (fitted) break;
    if (shown.size() <= 2) {
      result = text; // the shortest name is shown even where it does not fit
      break;
    }
    shown.chop(1);
  }
  return result;
}

// The row a typed character jumps to: the next row after current whose first
// keyword starts with it (ignoring case), else the first such row before
// it; -1 when no other row does or the character is no digit or ASCII letter.
int TypeAheadRow(const std::vector<QString>& descriptions, int current, QChar typed);
