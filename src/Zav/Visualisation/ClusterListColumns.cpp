/*
 * Holds the four columns in a map from kind to column data, with the display position kept as a
 * number inside each column. KindsInOrder turns those numbers into a sequence, which the layout
 * text, the last visible column and a new layout are built on. ApplyLayout works on a copy and
 * replaces the map at the end; Fit then adapts the widths, so a caller applies a layout first and
 * fits afterwards. TypeAheadRow stands apart and searches descriptions by their first keyword.
 */
#include "Visualisation/ClusterListColumns.h"

#include "Visualisation/DescriptionKeywords.h"
#include "uikit/Strings.h"

#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <set>

namespace {

struct ColumnDefault {
  int kind;
  int titleId;
  int width;
};
// The widths equal those in kDefaultClusterListLayout. Keep the two in step, or a new list and one
// reset by an unreadable layout would differ.
constexpr ColumnDefault kColumnDefaults[] = {
    {zvis::kColumnTime, 508, 300},
    {zvis::kColumnHits, 509, 50},
    {zvis::kColumnKeywords, 510, 500},
    {zvis::kColumnHitBar, 179, 50},
};
// A stored width beyond this is no width a screen shows: it is taken as this.
constexpr int kWidestColumn = 100000;

} // namespace

CClusterListColumns::CClusterListColumns() {
  // ColumnInfo is filled by position: kind, index and order all start as the kind, and the title's
  // string id doubles as the command id that KindOfCommand looks up.
  for (const ColumnDefault& d : kColumnDefaults)
    m_columns[d.kind] = ColumnInfo{zui::loadString(static_cast<UINT>(d.titleId)), d.kind, d.kind, d.kind, d.width,
                                   d.titleId, true};
}

std::vector<int> CClusterListColumns::KindsInOrder() const {
  std::vector<int> kinds;
  for (const auto& [kind, column] : m_columns) kinds.push_back(kind);
  // The map runs in kind order, so with a stable sort two columns of equal order keep that order.
  std::stable_sort(kinds.begin(), kinds.end(),
                   [this](int a, int b) { return m_columns.at(a).order < m_columns.at(b).order; });
  return kinds;
}

int CClusterListColumns::VisibleCount() const {
  return static_cast<int>(std::count_if(m_columns.begin(), m_columns.end(), [](const auto& c) { return c.second.visible; }));
}

int CClusterListColumns::LastVisibleKind() const {
  int last = -1;
  for (int kind : KindsInOrder())
    if (m_columns.at(kind).visible) last = kind;
  return last;
}

int CClusterListColumns::KindOfCommand(int commandId) const {
  for (const auto& [kind, column] : m_columns)
    if (column.commandId == commandId) return kind;
  return -1;
}

QString CClusterListColumns::LayoutText() const {
  QString text;
  for (int kind : KindsInOrder()) {
    const ColumnInfo& c = m_columns.at(kind);
    text += QStringLiteral("%1;%2;").arg(kind).arg(c.visible ? c.width : -c.width);
  }
  return text;
}

bool CClusterListColumns::ApplyLayout(const QString& text) {
  struct Pair {
    int kind, width;
  };
  std::vector<Pair> pairs;
  bool readable = true;
  const QStringList fields = text.split(u';', Qt::SkipEmptyParts);
  std::set<int> seen;
  for (qsizetype i = 0; i + 1 < fields.size(); i += 2) { // a trailing field without its partner is ignored
    bool kindOk = false, widthOk = false;
    const int kind = fields[i].trimmed().toInt(&kindOk);
    const qlonglong width = fields[i + 1].trimmed().toLongLong(&widthOk);
    if (!kindOk || !widthOk || !m_columns.count(kind) || !seen.insert(kind).second) {
      readable = false;
      break;
    }
    // Clamped before the cast, so neither the narrowing to int nor the later std::abs can
    // overflow.
    pairs.push_back({kind, static_cast<int>(std::clamp<qlonglong>(width, -kWidestColumn, kWidestColumn))});
  }
  if (pairs.empty()) readable = false;
  std::map<int, ColumnInfo> laid = m_columns;
  if (readable) {
    // The columns not named follow the named ones in the order they had.
    std::vector<int> unnamed;
    for (int kind : KindsInOrder())
      if (!seen.count(kind)) unnamed.push_back(kind);
    int position = 0;
    // For "2;400;0;-300;" the keywords come first at 400, the time column second, hidden but
    // keeping its 300, and hits and hit bar follow hidden at positions 2 and 3.
    for (const Pair& p : pairs) {
      ColumnInfo& c = laid.at(p.kind);
      c.visible = p.width > 0;
      c.width = std::abs(p.width);
      c.order = position++;
    }
    for (int kind : unnamed) {
      ColumnInfo& c = laid.at(kind);
      c.visible = kind == zvis::kColumnKeywords; // the keywords never go
      c.order = position++;
    }
    laid.at(zvis::kColumnKeywords).visible = true;
  }
  if (!readable) {
    *this = CClusterListColumns();
    // The default text names the four kinds with positive widths, so this inner call succeeds and
    // recurses no deeper.
    ApplyLayout(QString::fromUtf16(zvis::kDefaultClusterListLayout));
    return false;
  }
  m_columns = std::move(laid);
  return true;
}

void CClusterListColumns::Fit(int target) {
  if (target <= 0) return;
  for (auto& [kind, c] : m_columns) c.width = std::max(c.width, zvis::kMinColumnWidth);
  const int last = LastVisibleKind();
  if (last < 0) return;
  auto visibleSum = [this] {
    std::int64_t sum = 0;
    for (const auto& [kind, c] : m_columns)
      if (c.visible) sum += c.width;
    return sum;
  };
  std::int64_t sum = visibleSum();
  if (sum == target) return;
  const std::int64_t others = sum - m_columns.at(last).width;
  // With the default widths and a target of 1000 the other columns take 850, so the hit bar grows
  // from 50 to 150.
  m_columns.at(last).width = static_cast<int>(std::max<std::int64_t>(zvis::kMinColumnWidth, target - others));
  sum = visibleSum();
  // With the default widths and a target of 500 the sums run 900, 543, 507, 500: columns held at
  // 50 give nothing, so the wider ones must shrink again. A pass that changes nothing means the
  // visible columns are all at 50, and the loop ends.
  while (sum > target) {
    for (auto& [kind, c] : m_columns)
      if (c.visible)
        c.width = static_cast<int>(std::max<std::int64_t>(zvis::kMinColumnWidth, std::int64_t{c.width} * target / sum));
    const std::int64_t now = visibleSum();
    if (now == sum) break;
    sum = now;
  }
}

bool CClusterListColumns::WidthAllowed(int width, int listWidth) const {
  const int others = static_cast<int>(m_columns.size()) - 1;
  // Hidden columns count among the others too. In a list 800 wide a column may reach 800 - 1 - 150
  // = 649.
  const int widest = std::max(zvis::kMinColumnWidth, listWidth - 1 - zvis::kMinColumnWidth * others);
  return width >= zvis::kMinColumnWidth && width <= widest;
}

bool CClusterListColumns::CanToggle(int kind) const {
  auto it = m_columns.find(kind);
  if (it == m_columns.end()) return false;
  return !it->second.visible || VisibleCount() > 1;
}

bool CClusterListColumns::Toggle(int kind) {
  if (!CanToggle(kind)) return false;
  ColumnInfo& c = m_columns.at(kind);
  c.visible = !c.visible;
  return true;
}

int TypeAheadRow(const std::vector<QString>& descriptions, int current, QChar typed) {
  const char16_t u = typed.unicode();
  const bool digit = u >= u'0' && u <= u'9';
  const bool letter = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
  if (!digit && !letter) return -1;
  const QChar wanted = typed.toLower();
  auto matches = [&](std::size_t row) {
    const CDescriptionKeywords keywords(descriptions[row]);
    const QStringList& words = keywords.Keywords();
    return !words.isEmpty() && !words.front().isEmpty() && words.front().front().toLower() == wanted;
  };
  const int n = static_cast<int>(descriptions.size());
  // The current row is skipped, so a repeated letter walks through the matches. With current at -1
  // this loop covers every row and the next one none.
  for (int row = current + 1; row < n; ++row)
    if (matches(static_cast<std::size_t>(row))) return row;
  for (int row = 0; row < std::min(current, n); ++row)
    if (matches(static_cast<std::size_t>(row))) return row;
  return -1;
}
