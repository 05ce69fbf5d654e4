/*
 * Turns the stored ";" texts into a TLColumnLayout and back. ParseColumnList creates the columns
 * and an order of equal length, ApplyLayoutText changes the order by swaps, and WriteLayoutText
 * walks it. The columns vector is not re-sorted, so a column number stays valid as an index
 * throughout.
 */
#include "HitList/Control/ColumnLayoutText.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kStretchMark = 4047;

// The tokens between ";" (the text after the last ";" is a token too when not empty).
QStringList Tokens(const QString& text) {
  QStringList tokens = text.split(u';');
  // Only one empty token at the end goes; empty ones in between stay, or the fixed steps of two
  // and three would slip.
  if (!tokens.isEmpty() && tokens.back().isEmpty()) tokens.removeLast();
  return tokens;
}

// A decimal number as atoi reads it: leading blanks, a sign, digits; 0 for no number.
int Number(const QString& token) {
  const QByteArray bytes = token.toLatin1();
  return static_cast<int>(std::strtol(bytes.constData(), nullptr, 10));
}

} // namespace

int ColumnIconOfKey(const QString& key) {
  static const char16_t* const kKeys[] = {u"Status", u"Priorität", u"Verkettung", u"Uvo-Bericht",
                                          u"Kostenpflichtig", u"BildB", u"Grafik", u"Video"};
  for (int i = 0; i < 8; ++i)
    if (key == QString::fromUtf16(kKeys[i])) return i;
  return -1;
}

TLColumnLayout ParseColumnList(const QString& columnList) {
  TLColumnLayout layout;
  const QStringList tokens = Tokens(columnList);
  for (qsizetype i = 0; i < tokens.size(); i += 3) {
    if (tokens[i].isEmpty()) continue;
    TLColumnSpec column;
    column.key = tokens[i];
    // "Titel;16;4048" stretches, a third value of 4047 does not, and neither does a triple cut
    // short.
    column.stretch = i + 2 < tokens.size() && Number(tokens[i + 2]) > kStretchMark;
    column.icon = ColumnIconOfKey(column.key);
    layout.order.push_back(static_cast<int>(layout.columns.size()));
    layout.columns.push_back(column);
  }
  return layout;
}

void ApplyLayoutText(TLColumnLayout& layout, const QString& layoutText, bool appointmentList) {
  if (layoutText.isEmpty()) return;
  for (TLColumnSpec& column : layout.columns) column.visible = false;
  QString text = layoutText;
  const QString title = appointmentList ? QStringLiteral("Termin-Text") : QStringLiteral("Titel");
  if (!text.contains(title + u';')) {
    // Without the separator "Typ;25" would become "Typ;25Titel;4048" and lose the title's key.
    if (!text.isEmpty() && !text.endsWith(u';')) text += u';';
    text += title + QStringLiteral(";4048");
  }
  const QStringList tokens = Tokens(text);
  int position = 0;
  for (qsizetype i = 0; i < tokens.size(); i += 2) {
    const QString& key = tokens[i];
    // abs undoes the minus sign from WriteLayoutText; the stretch flag itself comes from the
    // column list.
    const int width = i + 1 < tokens.size() ? std::abs(Number(tokens[i + 1])) : 0;
    const auto found = std::find_if(layout.columns.begin(), layout.columns.end(),
                                    [&](const TLColumnSpec& c) { return c.key == key; });
    // An unknown key uses up no display position.
    if (found == layout.columns.end()) continue;
    const int number = static_cast<int>(found - layout.columns.begin());
    found->width = std::max(width, found->minWidth);
    found->visible = true;
    if (position >= static_cast<int>(layout.order.size())) break;
    const auto at = std::find(layout.order.begin(), layout.order.end(), number);
    // Swapping keeps each column number in the order exactly once. From {0,1,2}, a layout naming
    // columns 2 and 0 gives {2,1,0}, then {2,0,1}.
    std::iter_swap(at, layout.order.begin() + position);
    ++position;
  }
}

QString WriteLayoutText(const TLColumnLayout& layout) {
  QString text;
  for (int number : layout.order) {
    const TLColumnSpec& column = layout.columns[static_cast<std::size_t>(number)];
    // A hidden column's width and position are not written and so are lost.
    if (!column.visible) continue;
    text += QStringLiteral("%1;%2;").arg(column.key).arg(column.stretch ? -column.width : column.width);
  }
  return text;
}
