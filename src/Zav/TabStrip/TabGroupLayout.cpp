// The strip's rows, columns and tab controls.
#include "TabStrip/TabGroupDlg.h"

#include "FrameManager/FrameServices.h"
#include "TabStrip/MyXTPTabControl.h"
#include "TabStrip/TabLook.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kTabHeight = 21;
// Rows are stacked 16 pixels apart while a tab is 21 high, so neighbouring rows overlap by 5
// pixels. The + 5 in NeedsTwoPerRow is that same overlap: three single rows need 16 * 3 + 5 = 53
// pixels.
constexpr int kRowStep = 16;
constexpr int kLeftMargin = 24;
constexpr int kNavigateSpace = 30;
} // namespace

int CTabGroupDlg::WidthShowingWholeTexts() const {
  int widest = 0;
  int columns = 0;
  for (const auto& set : m_sets) {
    // A set of a hidden group takes no column here, just as in CalcPositions. A set whose group
    // has no entry in m_groups counts as shown.
    if (m_groupMenu && set->group() < static_cast<int>(m_groups.size()) && !m_groups[set->group()].shown) continue;
    ++columns;
    for (const auto& tab : set->tabs)
      widest = std::max(widest, CMyXTPTabPaintManager::ItemWidthShowing(tab->text, tab->closable));
  }
  // The last column ends two pixels short of the usable width.
  return kLeftMargin + columns * widest + 2 + (m_groupMenu ? kNavigateSpace : 0);
}

// True when the strip is too low to stack the set's tabs one per row. Three tabs fit at a height
// of 53; at 52 they are packed two to a row above the first row. The answer depends on the current
// height, so it can change with a resize.
bool CTabGroupDlg::NeedsTwoPerRow(const Set& set) const {
  const int n = static_cast<int>(set.tabs.size());
  return n >= 1 && height() < kRowStep * n + 5;
}

int CTabGroupDlg::RowsNeeded(const Set& set) const {
  const int n = static_cast<int>(set.tabs.size());
  // Row 0 holds one tab and the rows above it two, so the rest is halved and rounded up. Four tabs
  // give 3 * 0.5 + 0.5 = 2, plus 1 = 3 rows (1, 2, 1); five give 2.5, cut to 2, plus 1 = 3 rows
  // (1, 2, 2).
  if (NeedsTwoPerRow(set) && n > 0) return static_cast<int>((n - 1) * 0.5 + 0.5) + 1;
  return n;
}

int CTabGroupDlg::TabsInRow(const Set& set, int row) const {
  const int needed = RowsNeeded(set);
  if (!NeedsTwoPerRow(set)) return row < needed ? 1 : 0;
  if (row >= needed) return 0;
  if (row == 0) return 1;
  if (row < needed - 1) return 2;
  const int n = static_cast<int>(set.tabs.size());
  return (n - 1) % (needed - 1) != 0 ? 1 : 2;
}

// Appends one placement to the row for the sets first to last and collects the tabs they show
// there, left to right. Recalc calls it with rising set numbers, so a row's placements stay in
// column order.
void CTabGroupDlg::PlaceSets(int row, int first, int last) {
  if (static_cast<int>(m_rows.size()) < row + 1) m_rows.resize(row + 1);
  auto& placements = m_rows[row];
  // A row whose first run does not start at set 0 gets a filler for the columns before it. It has
  // no tabs and no item rectangles, yet CreateTabControls still gives it an empty control.
  if (placements.empty() && first > 0) {
    Placement filler;
    filler.firstSet = 0;
    filler.lastSet = first - 1;
    filler.real = false;
    placements.push_back(std::move(filler));
  }
  Placement placement;
  placement.firstSet = first;
  placement.lastSet = last;
  for (int s = first; s <= last; ++s) {
    const Set& set = *m_sets[s];
    const bool two = NeedsTwoPerRow(set);
    std::vector<Tab*> inRow;
    for (const auto& tab : set.tabs) {
      // The tab's order, not its place in the vector, decides its row. One per row, order equals
      // row; packed, row 0 takes order 0, row 1 orders 1 and 2, row 2 orders 3 and 4.
      const bool wanted = !two || row == 0 ? tab->order == row : tab->order == 2 * row - 1 || tab->order == 2 * row;
      if (wanted) inRow.push_back(tab.get());
    }
    // BringToFront renumbers the orders without moving the tabs in their set, so a pair may be
    // found the wrong way round and is sorted before it meets its rectangles.
    std::sort(inRow.begin(), inRow.end(), [](const Tab* a, const Tab* b) { return a->order < b->order; });
    placement.tabList.insert(placement.tabList.end(), inRow.begin(), inRow.end());
  }
  placements.push_back(std::move(placement));
}

// Rebuilds the strip from m_sets: the old controls go, the rows are filled with placements, then
// CreateTabControls measures them and makes new controls. m_recalculating is set throughout, so a
// size message or menu command arriving in between returns at once instead of working on
// half-built rows.
void CTabGroupDlg::Recalc() {
  Trace("Recalc start");
  if (m_sets.empty()) {
    m_recalculating = true;
    Trace("Recalc before _DestroyTabControls 2");
    DestroyTabControls();
    Trace("Recalc after _DestroyTabControls 2");
    m_recalculating = false;
    m_stripOrder.clear();
    Trace("Recalc end");
    return;
  }
  m_recalculating = true;
  setUpdatesEnabled(false);
  Trace("Recalc before DestroyTabControls");
  DestroyTabControls();
  Trace("Recalc after DestroyTabControls");
  const int count = static_cast<int>(m_sets.size());
  // Each pass fills one row with runs of neighbouring sets that reach it. With enough height, sets
  // of 1, 3 and 2 tabs give row 0 the run 0-2, row 1 a filler and the run 1-2, row 2 a filler and
  // set 1 alone; row 3 stays empty and ends the loop.
  for (int r = 0;; ++r) {
    int runStart = -1;
    for (int i = 0; i < count; ++i) {
      const Set& set = *m_sets[i];
      if (RowsNeeded(set) < r + 1) {
        if (runStart >= 0 && runStart < i) PlaceSets(r, runStart, i - 1);
        runStart = -1;
      } else {
        if (runStart < 0) runStart = i;
        // A packed set with a single tab in this row closes its run, so the set after it starts a
        // new control.
        if (r > 0 && NeedsTwoPerRow(set) && TabsInRow(set, r) == 1) {
          PlaceSets(r, runStart, i);
          runStart = -1;
        }
      }
    }
    if (runStart >= 0) PlaceSets(r, runStart, count - 1);
    if (static_cast<int>(m_rows.size()) <= r) break; // this row received nothing
  }
  Trace("Recalc before CreateTabControls");
  CreateTabControls();
  Trace("Recalc after CreateTabControls");
  m_recalculating = false;
  setUpdatesEnabled(true);
  update();
  Trace("Recalc end");
}

void CTabGroupDlg::CalcPositions() {
  Trace("_CalcPositions start");
  const int count = static_cast<int>(m_sets.size());
  m_visibleCount = count;
  // Sent before the width is read: if the owner resizes the strip while handling the message, the
  // calculation below already uses the new size.
  if (m_singleLine && parentWidget()) zui::sendAppMessage(parentWidget(), TAB_MSG_RELAYOUT, 0, 0);
  const int W = width();
  const int H = height();
  int usable = W;
  if (m_singleLine) {
    // With a minimum of 100 and W = 524, (524 - 24) / 100 = 5 tabs fit. Seven sets then overflow,
    // and 30 pixels are kept free, leaving usable = 494.
    const int fit = (W - kLeftMargin) / m_minTabWidth;
    m_visibleCount = fit < 0 ? count : std::min(fit, count);
    m_overflow = m_visibleCount < count;
    usable = m_overflow ? W - kNavigateSpace : W;
    // The visible flags below are taken from m_firstVisible, so they are written after these two
    // calls and not before.
    EnsureVisible(m_selectedSetId);
    PinSet(m_pinnedSetId);
    for (int i = 0; i < count; ++i)
      for (auto& tab : m_sets[i]->tabs)
        tab->visible = i >= m_firstVisible && i < m_firstVisible + m_visibleCount;
  } else if (m_groupMenu) {
    usable = W - kNavigateSpace;
    for (const auto& set : m_sets)
      if (set->group() < static_cast<int>(m_groups.size()) && !m_groups[set->group()].shown) --m_visibleCount;
  }
  // The column stays a double so that rounding does not add up across the strip; 494 usable pixels
  // and 5 visible sets give (494 - 24) / 5 = 94. The max keeps the division valid when no set is
  // visible.
  double column = static_cast<double>(usable - kLeftMargin) / std::max(1, m_visibleCount);
  if (m_singleLine) column = std::min(column, static_cast<double>(m_maxTabWidth));

  // Column left edges: only shown sets take room.
  std::vector<int> x(count + 1);
  int shown = 0;
  for (int i = 0; i <= count; ++i) {
    // Edges for columns of 94 are 24, 118, 212 and so on. A hidden set does not advance the count,
    // so its edge equals the next one and its item rectangle comes out with no width. The extra
    // entry at count gives the last set a right neighbour.
    x[i] = static_cast<int>(std::trunc(shown * column + 0.5)) + kLeftMargin;
    if (i == count) break;
    const Set& set = *m_sets[i];
    bool isShown = true;
    if (m_singleLine) isShown = !set.tabs.empty() && set.tabs.front()->visible;
    else if (m_groupMenu) isShown = set.group() >= static_cast<int>(m_groups.size()) || m_groups[set.group()].shown;
    if (isShown) ++shown;
  }

  for (int r = 0; r < static_cast<int>(m_rows.size()); ++r) {
    auto& row = m_rows[r];
    for (int p = 0; p < static_cast<int>(row.size()); ++p) {
      Placement& placement = row[p];
      const bool lastOfRow = p == static_cast<int>(row.size()) - 1;
      if (m_singleLine) {
        placement.rect = zui::Rect(0, H - kTabHeight, W, H);
      } else {
        // The control starts kLeftMargin before its first column, so its first item lies 24 pixels
        // inside it.
        const int left = x[placement.firstSet] - kLeftMargin;
        const bool lastColumn = placement.lastSet >= count - 1;
        int right = !lastColumn && !lastOfRow ? x[row[p + 1].firstSet] - kLeftMargin : usable;
        // Rows grow upwards from the bottom edge: at H = 60, row 0 spans 39 to 60 and row 1 spans
        // 23 to 44.
        const int bottom = r == 0 ? H : H - kRowStep * r;
        // The last control of row 0 also covers the space kept free at the right, since it is the
        // one created with the navigate flag for the group menu.
        if (r == 0 && lastOfRow) right = W;
        placement.rect = zui::Rect(left, bottom - kTabHeight, right, bottom);
      }
      placement.itemRects.clear();
      if (!placement.real) continue;
      const int L = placement.rect.left;
      for (int s = placement.firstSet; s <= placement.lastSet; ++s) {
        const int left = x[s] - L;
        // Item rectangles are relative to their control, hence the - L. A gap of one pixel
        // separates neighbouring columns.
        const int right = (s == count - 1 ? usable - 2 : x[s + 1] - 1) - L;
        const Set& set = *m_sets[s];
        if (r > 0 && NeedsTwoPerRow(set)) {
          // A column from 24 to 117 is split at 70 into 24-70 and 71-117; a single tab keeps the
          // left half.
          const int middle = left + (right - left) / 2;
          placement.itemRects.emplace_back(left, 0, middle, kTabHeight);
          if (TabsInRow(set, r) == 2) placement.itemRects.emplace_back(middle + 1, 0, right, kTabHeight);
        } else {
          placement.itemRects.emplace_back(left, 0, right, kTabHeight);
        }
      }
    }
  }
  Trace("_CalcPositions end");
}

// Moves existing controls to the calculated places and works out the selected tab's rectangle for
// the owner to paint. It creates nothing, so CalcPositions must have run on the same rows first.
void CTabGroupDlg::ApplyPositions() {
  Trace("_ApplyPositions start");
  for (auto& row : m_rows)
    for (Placement& placement : row) {
      if (!placement.control) continue;
      placement.control->setGeometry(placement.rect.toQRect());
      if (placement.control->GetItemCount() != static_cast<int>(placement.itemRects.size())) continue;
      for (int j = 0; j < static_cast<int>(placement.itemRects.size()); ++j) {
        placement.control->SetItemRect(j, placement.itemRects[j]);
        if (j < static_cast<int>(placement.tabList.size()) && placement.tabList[j]->key == m_selectedKey &&
            placement.control->GetCurSel() == j) {
          zui::Rect selected = placement.itemRects[j];
          // The selected tab is scrolled out or its group is hidden, so no band may be left where
          // it stood.
          if (selected.IsRectEmpty()) {
            m_selectedItemRect = zui::Rect();
            continue;
          }
          // Turned from control to strip coordinates, then widened to the left by 21 - 7 = 14
          // pixels: an item from 24 to 117 in a control at 0 becomes 10 to 117.
          selected.OffsetRect(placement.rect.left, placement.rect.top);
          selected.left -= selected.Height() - 7;
          m_selectedItemRect = selected;
          const Tab* tab = placement.tabList[j];
          const int group = tab->set ? tab->set->group() : -1;
          if (group >= 0 && group < static_cast<int>(m_groups.size())) m_selectedGroupColor = m_groups[group].colour;
        }
      }
    }
  if (m_selectedKey == -1) m_selectedItemRect = zui::Rect();
  Trace("_ApplyPositions end");
}

int CTabGroupDlg::FlagBits(const Tab& tab, bool deleteOption) const {
  int flags = 0;
  // A hidden tab gets neither flag; deleting additionally depends on the user's option.
  if (tab.closable && tab.visible) flags |= CMyXTPTabControl::kClosable;
  if (tab.deletable && tab.visible && deleteOption) flags |= CMyXTPTabControl::kDeletable;
  return flags;
}

void CTabGroupDlg::CreateTabControls() {
  Trace("_CreateTabControls start");
  const bool deleteOption = FrameServices().GetBool(kOptionAblageShowTabDelete);
  // Must come first: the item rectangles and m_overflow it sets decide below which placements get
  // a control and which of those a navigate button.
  CalcPositions();
  m_stripOrder.clear();
  for (int r = 0; r < static_cast<int>(m_rows.size()); ++r) {
    auto& row = m_rows[r];
    for (int p = 0; p < static_cast<int>(row.size()); ++p) {
      Placement& placement = row[p];
      if (placement.lastSet < placement.firstSet || placement.tabList.size() != placement.itemRects.size()) continue;
      const bool navigate = m_overflow || (m_groupMenu && r == 0 && p == static_cast<int>(row.size()) - 1);
      placement.control.reset(new CMyXTPTabControl(this, r, p, m_look, navigate));
      placement.control->Create(placement.rect, this, r * 100 + p + 1000);
      placement.control->SetAllowReorder(m_singleLine);
      placement.control->SetBackgroundColor(m_bkColor);
      if (!placement.real) continue;
      if (m_singleLine) placement.lastSet = static_cast<int>(m_sets.size()) - 1;
      for (int j = 0; j < static_cast<int>(placement.itemRects.size()) && j < static_cast<int>(placement.tabList.size()); ++j) {
        const Tab& tab = *placement.tabList[j];
        placement.control->InsertItem(j, tab.text);
        placement.control->SetItemTooltip(j, tab.tooltip);
        placement.control->SetItemRect(j, placement.itemRects[j]);
        placement.control->SetItemData(j, FlagBits(tab, deleteOption));
        // Keys are listed row by row from the bottom, left to right, including tabs that are
        // currently not visible.
        m_stripOrder.push_back(tab.key);
        if (tab.key == m_selectedKey) placement.control->SetCurSel(j);
      }
    }
  }
  // Runs after the selection was set above, because it finds the selected tab by asking each
  // control for its current item.
  ApplyPositions();
  Trace("_CreateTabControls end");
}

void CTabGroupDlg::DestroyTabControls() {
  Trace("_DestroyTabControls start");
  for (auto& row : m_rows)
    for (Placement& placement : row) placement.control.reset();
  m_rows.clear();
  Trace("_DestroyTabControls end");
}

void CTabGroupDlg::MsgOnSize() {
  if (m_recalculating) return;
  Trace("MsgOnSize start");
  // On one line a new width can change which tabs are visible and whether there is overflow, and
  // controls receive both when they are created, so they are rebuilt. In stacked rows they are
  // just moved.
  if (m_singleLine) {
    Recalc();
  } else {
    CalcPositions();
    ApplyPositions();
  }
  Trace("MsgOnSize end");
}

std::vector<zui::Rect> CTabGroupDlg::GetItemRects(int& lastVisible) {
  lastVisible = -1;
  // Answers for a strip made of a single control; otherwise the list is empty and lastVisible
  // stays -1.
  if (m_rows.size() != 1 || m_rows[0].size() != 1) return {};
  const std::vector<zui::Rect>& rects = m_rows[0][0].itemRects;
  for (int i = 0; i < static_cast<int>(rects.size()); ++i)
    if (!rects[i].IsRectEmpty()) lastVisible = i;
  return rects;
}

// Brings a tab of an upper row down to row 0 by exchanging captions between the existing items. No
// control is destroyed, so it can run inside a control's own click.
void CTabGroupDlg::BringToFront(Tab* clicked) {
  if (!clicked || !clicked->set) return;
  struct Where {
    int row, placement, item;
  };
  std::vector<Where> locations;
  std::vector<Tab*> tabs;
  for (int r = 0; r < static_cast<int>(m_rows.size()); ++r)
    for (int p = 0; p < static_cast<int>(m_rows[r].size()); ++p) {
      const Placement& placement = m_rows[r][p];
      for (int j = 0; j < static_cast<int>(placement.tabList.size()); ++j)
        if (placement.tabList[j]->set == clicked->set) {
          locations.push_back({r, p, j});
          tabs.push_back(placement.tabList[j]);
        }
    }
  auto it = std::find(tabs.begin(), tabs.end(), clicked);
  if (it == tabs.end()) return;
  // The tabs turn in a circle and keep their sequence: A, B, C with C clicked become C, A, B.
  // Places were collected from row 0 upwards, so the clicked tab lands in row 0 with order 0.
  std::rotate(tabs.begin(), it, tabs.end());
  const bool deleteOption = FrameServices().GetBool(kOptionAblageShowTabDelete);
  for (int k = 0; k < static_cast<int>(locations.size()); ++k) {
    const Where& at = locations[k];
    Placement& placement = m_rows[at.row][at.placement];
    placement.tabList[at.item] = tabs[k];
    tabs[k]->order = k;
    if (CMyXTPTabControl* control = placement.control.get(); control && at.item < control->GetItemCount()) {
      control->SetItemCaption(at.item, tabs[k]->text);
      control->SetItemTooltip(at.item, tabs[k]->tooltip);
      control->SetItemData(at.item, FlagBits(*tabs[k], deleteOption));
      if (at.row == 0) control->SetCurSel(at.item);
    }
  }
}
