/*
 * Turns plain values into the bar's button order, sizes, enabled states, rectangles and caption
 * lines. No call leaves state behind for the next one; the one argument changed in place is the
 * folder list of RememberFolder. CompareSendButtons and OnlineOrderOnArrival belong together: an
 * arriving button takes the order number of one already online, if there is one, and the
 * comparison settles that tie by type and name. Both placement functions pick their screen through
 * NearestScreen and count right and bottom edges as exclusive.
 */
#include "MonitoringStation/Bar/NevoBarRules.h"

#include <algorithm>
#include <cmath>

namespace nevo_bar {

bool IsUserBarOption(int id) {
  // NEVO_HIDE_PRINT_BTN, NEVO_HIDE_DELETE2_BTN, NEVO_HIDE_NOTE_BTN,
  // NEVO_BUTTON_SORTING, NEVO_EMAIL_BTN_SORTING_TOP, NEVO_SHOW_NEVO_STATION.
  return id == 24 || id == 25 || id == 26 || id == 32 || id == 33 || id == 39;
}

// Works down a chain of criteria, each reached when the earlier ones tie. Mail buttons form one
// block and ignore the online flag, so a change of state does not move them.
bool CompareSendButtons(const OrderKey& a, const OrderKey& b, const SortOptions& options) {
  if (!options.sorting) return a.position < b.position;
  const bool aConfigured = a.function == 0, bConfigured = b.function == 0;
  if (aConfigured != bConfigured) return aConfigured;
  if (!aConfigured) return a.position < b.position;
  const bool aMail = a.type == kTypeEMail, bMail = b.type == kTypeEMail;
  // With emailTop the mail button wins, without it the other one. Swapped arguments give the
  // opposite answer, which a sort relies on.
  if (aMail != bMail) return aMail == options.emailTop;
  if (aMail) return a.offlineOrder < b.offlineOrder;
  if (a.online != b.online) return a.online;
  if (!a.online) return a.offlineOrder < b.offlineOrder;
  if (a.onlineOrder != b.onlineOrder) return a.onlineOrder < b.onlineOrder;
  // Equal online orders are expected after an arrival. The higher type goes first (3, then 1, then
  // 0), then the smaller short name.
  if (a.type != b.type) return a.type > b.type;
  return a.shortName < b.shortName;
}

int OnlineOrderOnArrival(const OrderKey& button, const std::vector<OrderKey>& otherOnline) {
  bool sameType = false;
  int order = 0;
  for (const OrderKey& other : otherOnline) {
    if (other.type != button.type) continue;
    // The first button of the same type gives the start value, and those with a smaller name can
    // raise it. With A at 4 listed before C at 6, an arriving B gets 4 and follows A by name; with
    // C listed first it gets 6 and precedes C.
    if (!sameType) order = other.onlineOrder;
    sameType = true;
    if (other.shortName < button.shortName) order = std::max(order, other.onlineOrder);
  }
  if (sameType) return order;
  bool any = false;
  for (const OrderKey& other : otherOnline) {
    if (!any) order = other.onlineOrder;
    any = true;
    // Without a button of its own type, the arrival takes at most the smallest order among the
    // higher types; at a tie it sorts behind them.
    if (other.type > button.type) order = std::min(order, other.onlineOrder);
  }
  return any ? order : button.position;
}

Geometry ComputeGeometry(int fontSize, int barHeight, int fixedButtons) {
  Geometry g;
  if (fontSize > 14) {
    g.buttonWidth = 80;
    g.buttonHeight = 52;
  }
  // A bar 600 high with 3 fixed buttons of 50 leaves 450, so 9 send buttons. The top margin of 10
  // needs no deduction, as a button is 10 shorter than its step: the twelfth ends at 10 + 550 + 40
  // = 600. Too many fixed buttons make the value negative, which becomes 0.
  const double n = std::floor(static_cast<double>(barHeight - fixedButtons * g.buttonHeight) / g.buttonHeight);
  g.visibleSendButtons = n < 1 ? 0 : static_cast<int>(std::min<double>(n, kPoolSize));
  return g;
}

int AcceleratorIndex(QChar key) {
  if (key == u'0') return 9;
  if (key >= u'1' && key <= u'9') return key.unicode() - u'1';
  return -1;
}

States ComputeStates(const Selection& s) {
  States st;
  if (s.pane == Selection::kNone) return st;
  const bool one = s.count == 1, any = s.count > 0;
  st.anySelected = any;
  st.taskSelected = s.taskSelected;
  st.note = one;
  st.email = st.nevo = any;
  st.remove = any && !s.completeList;
  st.print = any;
  // The list pane's own answer decides there, elsewhere any selection will do; the next line still
  // demands a selection in both cases.
  const bool result = s.pane == Selection::kList ? s.canOpenInZorb : any;
  st.zorb = result && any;
  st.zorbLocked = s.taskSelected;
  return st;
}

int NearestScreen(const QRect& rect, const std::vector<QRect>& screens) {
  // The screen holding most of the rectangle; when it is on none, the one
  // nearest to its centre.
  int best = -1;
  long long bestArea = 0;
  for (std::size_t i = 0; i < screens.size(); ++i) {
    const QRect common = screens[i].intersected(rect);
    const long long area = static_cast<long long>(common.width()) * common.height();
    // Strictly greater, so a screen without overlap (area 0) is not taken here and the first of
    // two equal screens wins.
    if (area > bestArea) {
      best = static_cast<int>(i);
      bestArea = area;
    }
  }
  if (best >= 0) return best;
  const QPoint centre = rect.center();
  long long bestDistance = 0;
  for (std::size_t i = 0; i < screens.size(); ++i) {
    const QRect& screen = screens[i];
    // Zero while the centre lies within the screen's columns, otherwise the gap to the nearer
    // edge. The squares are compared, so no root is needed.
    const long long dx = std::max({screen.left() - centre.x(), 0, centre.x() - screen.right()});
    const long long dy = std::max({screen.top() - centre.y(), 0, centre.y() - screen.bottom()});
    if (best < 0 || dx * dx + dy * dy < bestDistance) {
      best = static_cast<int>(i);
      bestDistance = dx * dx + dy * dy;
    }
  }
  return best;
}

QRect PopupPlacement(QSize popup, const QRect& button, const std::vector<QRect>& screens) {
  // Edges as a window rectangle has them: right and bottom exclusive.
  const int bl = button.left(), bt = button.top(), br = bl + button.width(), bb = bt + button.height();
  int al = 0, at = 0;
  const int aw = popup.width(), ah = popup.height();
  const int bcx = (bl + br) / 2, bcy = (bt + bb) / 2;
  // The centre the popup needs for its right edge to meet the button's left edge. For a button at
  // 1000 and widths of 65 it is 1032 - 32.5 - 32.5 = 967, which puts the popup's left at 967 - 32
  // = 935.
  const double target = bcx - button.width() / 2.0 - aw / 2.0;
  al += static_cast<int>(target - (al + al + aw) / 2);
  at += bcy - (at + at + ah) / 2;
  const int index = NearestScreen(button, screens);
  if (index >= 0) {
    const QRect& s = screens[static_cast<std::size_t>(index)];
    const int sl = s.left(), st = s.top(), sr = sl + s.width(), sb = st + s.height();
    // A later correction wins over an earlier one: a popup wider than the screen keeps its left
    // edge visible, one higher than the screen its bottom edge.
    if (al + aw > sr) al -= al + aw - sr;
    if (al < sl) al += sl - al;
    if (at < st) at += st - at;
    if (at + ah > sb) at -= at + ah - sb;
  }
  return {al, at, aw, ah};
}

QRect FolderListPlacement(QSize list, const QRect& button, const std::vector<QRect>& screens) {
  QRect place(button.left() + button.width() - list.width(), button.top() + button.height(), list.width(), list.height());
  const int index = NearestScreen(button, screens);
  if (index < 0) return place;
  const QRect& s = screens[static_cast<std::size_t>(index)];
  // moveLeft and moveTop keep the size, where setLeft and setTop would stretch the list.
  if (place.left() + place.width() > s.left() + s.width()) place.moveLeft(s.left() + s.width() - place.width());
  if (place.left() < s.left()) place.moveLeft(s.left());
  // A list that would hang below the screen opens above the button.
  if (place.top() + place.height() > s.top() + s.height()) place.moveTop(button.top() - place.height());
  if (place.top() < s.top()) place.moveTop(s.top());
  return place;
}

QRect PopupBridge(const QRect& button) { return button.adjusted(-2, -3, 0, 2); }

std::vector<int> FadeInAlphas() {
  std::vector<int> alphas;
  // Steps 0, 30 and 60 give 0, 76 and 153; 90 would pass 80, so the loop ends and 255 closes the
  // list.
  for (int step = 0;; step += 30) {
    alphas.push_back(step * 255 / 100);
    if (step + 30 > 80) break;
  }
  alphas.push_back(255);
  return alphas;
}

void RememberFolder(std::vector<QString>& recent, const QString& id) {
  if (id.isEmpty() || std::find(recent.begin(), recent.end(), id) != recent.end()) return;
  recent.push_back(id);
  if (recent.size() > 5) recent.erase(recent.begin());
}

QStringList CaptionLines(const QString& caption, int width, int maxLines,
                         const std::function<int(const QString&)>& textWidth) {
  QStringList lines;
  const QString text = caption.simplified();
  if (text.isEmpty() || maxLines <= 0) return lines;
  width = std::max(1, width);
  const auto fits = [&](const QString& part) { return textWidth(part) <= width; };
  // The longest start of word that fits, one character at the least.
  const auto fittingPrefix = [&](const QString& word) {
    // Starts at one without measuring, so every call takes something off the word and the loop in
    // CaptionLines comes to an end.
    qsizetype n = 1;
    while (n < word.size() && fits(word.left(n + 1))) ++n;
    // A surrogate pair is not split.
    if (n < word.size() && word[n - 1].isHighSurrogate()) n = n > 1 ? n - 1 : n + 1;
    return n;
  };
  QString line;
  QStringList words = text.split(u' ');
  qsizetype next = 0;
  bool leftOver = false;
  while (next < words.size()) {
    QString word = words[next];
    // line holds the text still being gathered, lines the finished ones. A word that does not fit
    // is not passed over: next stays, and the word is tried again on an empty line.
    const QString joined = line.isEmpty() ? word : line + u' ' + word;
    if (fits(joined)) {
      line = joined;
      ++next;
      continue;
    }
    if (!line.isEmpty()) {
      // The word starts the next line.
      lines << line;
      line.clear();
    } else {
      // Alone too wide: broken where it no longer fits.
      const qsizetype n = fittingPrefix(word);
      lines << word.left(n);
      words[next] = word.mid(n);
      if (words[next].isEmpty()) ++next;
    }
    if (lines.size() == maxLines && next < words.size()) {
      leftOver = true;
      break;
    }
  }
  if (!leftOver && !line.isEmpty()) {
    if (lines.size() < maxLines) lines << line;
    else leftOver = true;
  }
  if (leftOver && !lines.isEmpty()) {
    // The last line says that more was there.
    const QString ellipsis(QChar(0x2026));
    QString last = lines.back();
    // If not even the ellipsis fits, the text shrinks to nothing and the ellipsis stands alone.
    while (!last.isEmpty() && !fits(last + ellipsis)) {
      last.chop(last.size() > 1 && last[last.size() - 1].isLowSurrogate() ? 2 : 1);
      while (last.endsWith(u' ')) last.chop(1);
    }
    lines.back() = last + ellipsis;
  }
  return lines;
}

} // namespace nevo_bar

