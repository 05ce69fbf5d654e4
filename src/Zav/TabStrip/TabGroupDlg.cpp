/*
 * Keeps the model of a tab strip, sets that own their tabs, and announces selection changes to the
 * parent window. On a single-line strip a set holds one tab; otherwise a set gathers the tabs of
 * one group. Changes to the sets follow one order: alter the vector, renumber with
 * ResetGroupPointers, then Recalc to lay the controls out again. Selecting is split in two: SetSel
 * marks the tab at once and posts a message to the strip itself, and OnTabSelChanging later tells
 * the parent under the poller lock. If the lock is busy, a timer posts the same message again.
 */
#include "TabStrip/TabGroupDlg.h"

#include "FrameManager/AppServices.h"
#include "FrameManager/FrameServices.h"
#include "TabStrip/MyXTPTabControl.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>

// Deletion is left to the event loop because a control may be dropped while one of its own event
// handlers is still on the stack. Hiding it first keeps the old control from showing beside its
// replacement until then.
void CTabGroupDlg::DeleteLater::operator()(CMyXTPTabControl* control) const {
  if (!control) return;
  control->hide();
  control->deleteLater();
}

namespace {

constexpr int kPollerRetryMs = 100;
constexpr auto kPollerWaitLimit = std::chrono::seconds(20); // the message lock's own time-out

} // namespace

CTabGroupDlg::CTabGroupDlg(QWidget* parent)
    : QWidget(parent),
      m_folderNames(zui::windowId(this), TAB_MSG_FOLDERNAMES,
                    [](std::function<void()> job) { return AppServices().RunFolderWork(std::move(job)); }),
      m_folderChanges(zui::windowId(this), TAB_MSG_FOLDERCHANGED,
                      [](std::function<void()> job) { return AppServices().RunFolderWork(std::move(job)); }) {
  // paintEvent fills the whole rectangle itself, so Qt need not clear the background beforehand.
  setAttribute(Qt::WA_NoSystemBackground);
  m_pollerRetry.setSingleShot(true);
  m_pollerRetry.setInterval(kPollerRetryMs);
  // The retry goes through the message queue like the post from SetSel, so both enter
  // OnTabSelChanging by way of onAppMessage.
  connect(&m_pollerRetry, &QTimer::timeout, this, [this] { zui::postAppMessage(this, TAB_MSG_SELCHANGING); });
}

// release() goes around the DeleteLater deleter: the controls are destroyed here and now, while
// the strip they point back to still exists, not in some later turn of the event loop.
CTabGroupDlg::~CTabGroupDlg() {
  ReleasePoller();
  for (auto& row : m_rows)
    for (Placement& placement : row) delete placement.control.release();
}

void CTabGroupDlg::Trace(const char* step) const {
  FrameServices().WriteTraceLog(QStringLiteral("TAB_TRACE --- CTabGroupDlg::") + QLatin1String(step), 2);
}

// ----- groups -----

void CTabGroupDlg::SetGroup(const QString& title, int index, COLORREF colour, int mostTabs, bool menuGroup) {
  const Group group{title, true, colour, mostTabs, menuGroup};
  // An index equal to the size appends, a smaller one replaces, and anything else is ignored. New
  // groups must therefore be set in ascending order: with two groups present, index 2 is taken and
  // index 3 is dropped.
  if (index == static_cast<int>(m_groups.size())) m_groups.push_back(group);
  else if (index >= 0 && index < static_cast<int>(m_groups.size())) m_groups[index] = group;
}

void CTabGroupDlg::SetGroupColor(int index, COLORREF colour) {
  if (index < 0 || index >= static_cast<int>(m_groups.size())) return;
  m_groups[index].colour = colour;
  update();
}

// Reads entries of the form index(state), split by semicolons: "0(1);2(0)" shows group 0 and hides
// group 2. Malformed entries and unknown indexes are skipped, and groups not named keep their
// state. The text is remembered only once the group menu is on, so a call made before that does
// not block the same text later.
void CTabGroupDlg::SetGroupStates(const QString& text) {
  if (!m_groupMenu || text == m_lastGroupStates) return;
  m_lastGroupStates = text;
  for (const QString& entry : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const int open = entry.indexOf(QLatin1Char('('));
    const int close = entry.indexOf(QLatin1Char(')'), open + 1);
    if (open <= 0 || close < 0) continue;
    bool indexOk = false, stateOk = false;
    const long index = entry.left(open).trimmed().toLong(&indexOk);
    const int state = entry.mid(open + 1, close - open - 1).trimmed().toInt(&stateOk);
    if (indexOk && stateOk && index >= 0 && index < static_cast<long>(m_groups.size())) m_groups[index].shown = state != 0;
  }
  MsgOnSize();
  update();
}

void CTabGroupDlg::SetGroupMenu(bool on) {
  if (m_groupMenu == on) return;
  m_groupMenu = on;
  MsgOnSize();
  update();
}

void CTabGroupDlg::SetLook(int look) {
  m_look = look;
  Recalc();
}

bool CTabGroupDlg::SetBkColor(COLORREF colour) {
  if (colour == m_bkColor) return false;
  m_bkColor = colour;
  Recalc();
  return true;
}

// A group counts as active when it is shown and at least one of its sets holds a tab.
bool CTabGroupDlg::IsGroupActive(int index) const {
  if (index < 0 || index >= static_cast<int>(m_groups.size()) || !m_groups[index].shown) return false;
  return std::any_of(m_sets.begin(), m_sets.end(),
                     [&](const auto& set) { return set->group() == index && !set->tabs.empty(); });
}

// ----- sets and tabs -----

CTabGroupDlg::Set* CTabGroupDlg::FindSet(int id) const {
  for (const auto& set : m_sets)
    if (set->id == id) return set.get();
  return nullptr;
}

// Keys are unique across the whole strip, since AddTab refuses one that exists. The pointer
// returned stays good while sets are moved about, because each tab is held by its own unique_ptr,
// but it dies with the tab in DoRemoveTab.
CTabGroupDlg::Tab* CTabGroupDlg::FindTab(int key) const {
  for (const auto& set : m_sets)
    for (const auto& tab : set->tabs)
      if (tab->key == key) return tab.get();
  return nullptr;
}

CTabGroupDlg::Tab* CTabGroupDlg::TabAt(const CTabLocation& location) const {
  if (location.row < 0 || location.row >= static_cast<int>(m_rows.size())) return nullptr;
  const auto& row = m_rows[location.row];
  if (location.placement < 0 || location.placement >= static_cast<int>(row.size())) return nullptr;
  const Placement& placement = row[location.placement];
  if (location.item < 0 || location.item >= static_cast<int>(placement.tabList.size())) return nullptr;
  return placement.tabList[location.item];
}

const CTabGroupDlg::Set* CTabGroupDlg::SetOfIndex(int setIndex) const { return SetAt(setIndex); }

int CTabGroupDlg::TypeOfSet(const Set* set) const {
  // The type is the key without its last digit, so key 47 has type 4. The first tab speaks for the
  // whole set; a null or empty set gives -1.
  return set && !set->tabs.empty() ? set->tabs.front()->key / 10 : -1;
}

void CTabGroupDlg::AddTab(int group, int key, const QString& text, const QString& tooltip, bool closable,
                          bool recalcNow, int position) {
  Trace("AddTab start");
  if (FindTab(key)) return;
  // On a single line each tab needs a set of its own, so the key goes above the low 16 bits and
  // the group into them: key 12 in group 3 gives 786435, and masking with 0xFFFF yields 3 again.
  // Group numbers must fit in 16 bits for this to work.
  const int id = m_singleLine ? key * 65536 + group : group;
  if (!m_singleLine) {
    if (!FindSet(id)) AddGroupSet(id, -1);
  } else {
    AddGroupSet(id, position);
  }
  Set* set = FindSet(id);
  auto tab = std::make_unique<Tab>();
  tab->key = key;
  tab->text = text;
  tab->tooltip = tooltip;
  tab->closable = closable;
  set->tabs.push_back(std::move(tab));
  ResetGroupPointers();
  if (recalcNow) Recalc();
  Trace("AddTab end");
}

void CTabGroupDlg::AddGroupSet(int id, int position) {
  if (FindSet(id)) return;
  Trace("_AddGroup start");
  auto set = std::make_unique<Set>();
  set->id = id;
  // The new set goes directly behind the given position: with five sets, position 2 puts it at
  // index 3. A negative position, or one at or past the last set, appends.
  const bool insert = position >= 0 && position + 1 < static_cast<int>(m_sets.size());
  if (insert) m_sets.insert(m_sets.begin() + position + 1, std::move(set));
  else m_sets.push_back(std::move(set));
  Trace(insert ? "_AddGroup _ResetGroupPointers 1" : "_AddGroup _ResetGroupPointers 2");
  ResetGroupPointers();
  Trace(insert ? "_AddGroup _Recalc 1" : "_AddGroup _Recalc 2");
  // The new set has no tabs yet when this runs from AddTab, so the layout has to cope with an
  // empty set.
  Recalc();
  Trace("_AddGroup end");
}

// Restores the back pointers and indexes that other methods rely on, such as set->index in
// EnsureVisible and PinSet. It must run after every insertion, removal or move in m_sets or in a
// set's tabs.
void CTabGroupDlg::ResetGroupPointers() {
  for (int i = 0; i < static_cast<int>(m_sets.size()); ++i) {
    Set& set = *m_sets[i];
    set.index = i;
    for (int j = 0; j < static_cast<int>(set.tabs.size()); ++j) {
      Tab& tab = *set.tabs[j];
      tab.indexInSet = j;
      tab.set = &set;
      // Only a tab without an order gets one; an order already given survives renumbering.
      if (tab.order == -1) tab.order = j;
    }
  }
}

void CTabGroupDlg::DoRemoveTab(Tab* tab, bool remove) {
  if (!tab || !tab->set) return;
  Trace("_DoRemoveTab start");
  Set* set = tab->set;
  // Key, group and order are copied out first because the erase below destroys the tab, and
  // perhaps its set too. The parent receives a pointer to this local record, so it must copy what
  // it wants to keep before its handler returns.
  const TabRecord record{tab->key, set->group()};
  if (tab->key == m_selectedKey) m_selectedKey = m_selectedSetId = -1;
  const int order = tab->order;
  auto it = std::find_if(set->tabs.begin(), set->tabs.end(), [&](const auto& t) { return t.get() == tab; });
  set->tabs.erase(it);
  // Closes the gap in the order numbers: taking 1 out of 0, 1, 2, 3 leaves 0, 1, 2.
  for (auto& other : set->tabs)
    if (other->order > order) --other->order;
  if (set->tabs.empty())
    m_sets.erase(std::find_if(m_sets.begin(), m_sets.end(), [&](const auto& s) { return s.get() == set; }));
  Trace("_DoRemoveTab _ResetGroupPointers");
  ResetGroupPointers();
  Trace("_DoRemoveTab _Recalc");
  Recalc();
  Trace("_DoRemoveTab end");
  // The parent is told last, when sets, pointers and layout agree again, so its handler may query
  // the strip.
  if (parentWidget())
    zui::sendAppMessage(parentWidget(), TAB_MSG_CLOSED, remove ? 1 : 0, reinterpret_cast<LPARAM>(&record));
}

void CTabGroupDlg::RemoveTab(int key) { DoRemoveTab(FindTab(key), false); }

void CTabGroupDlg::RemoveAllTabs() {
  // The last set is looked up afresh in each round, because DoRemoveTab can erase the set and also
  // runs the parent's handler. Empty sets are popped directly, as they have no tab to hand to
  // DoRemoveTab.
  while (!m_sets.empty()) {
    Set& last = *m_sets.back();
    if (last.tabs.empty()) {
      m_sets.pop_back();
      continue;
    }
    DoRemoveTab(last.tabs.back().get(), false);
  }
}

void CTabGroupDlg::SetTabText(int key, const QString& text, const QString& tooltip) {
  Tab* tab = FindTab(key);
  if (!tab) return;
  tab->tooltip = tooltip;
  if (tab->text != text) tab->text = text;
}

void CTabGroupDlg::SetClosable(int key, bool closable) {
  if (Tab* tab = FindTab(key)) tab->closable = closable;
}

void CTabGroupDlg::SetDeletable(int key, bool deletable) {
  if (Tab* tab = FindTab(key)) tab->deletable = deletable;
}

void CTabGroupDlg::ClearClosable() {
  for (auto& set : m_sets)
    for (auto& tab : set->tabs) tab->closable = false;
}

bool CTabGroupDlg::IsClosable(int key) const {
  const Tab* tab = FindTab(key);
  return tab && tab->closable;
}

bool CTabGroupDlg::IsDeletable(int key) const {
  const Tab* tab = FindTab(key);
  return tab && tab->deletable;
}

// ----- queries -----

int CTabGroupDlg::GetSel(int& group) const {
  // Without a selection the group is reported as 65535 and the key as -1, so callers should test
  // the key or that value before using the group as an index.
  group = m_selectedSetId == -1 ? 65535 : (m_selectedSetId & 0xFFFF);
  return m_selectedKey;
}

// On a single line the argument is a group, -1 standing for all, and sets are counted since each
// holds one tab. Otherwise it names one set, and -1 comes back when there is no such set, which
// differs from a count of zero.
int CTabGroupDlg::GetTabCount(int type) const {
  if (m_singleLine)
    return static_cast<int>(
        std::count_if(m_sets.begin(), m_sets.end(), [&](const auto& s) { return type == -1 || s->group() == type; }));
  const Set* set = type >= 0 ? FindSet(type) : nullptr;
  return set ? static_cast<int>(set->tabs.size()) : -1;
}

int CTabGroupDlg::GetKeyAt(int type, int n) const {
  if (m_singleLine) {
    // n is counted down only on matching sets, thanks to the short-circuit. With sets of groups 1,
    // 2, 1, asking for group 1 and n = 1 skips the first, passes over the second and returns the
    // key of the third.
    for (const auto& set : m_sets)
      if ((type == -1 || set->group() == type) && !set->tabs.empty() && n-- == 0) return set->tabs.front()->key;
    return -1;
  }
  const Set* set = type >= 0 ? FindSet(type) : nullptr;
  return set && n >= 0 && n < static_cast<int>(set->tabs.size()) ? set->tabs[n]->key : -1;
}

std::vector<int> CTabGroupDlg::GetAllKeys() const {
  std::vector<int> keys;
  for (const auto& set : m_sets)
    for (const auto& tab : set->tabs) keys.push_back(tab->key);
  return keys;
}

QString CTabGroupDlg::GetTabText(int key) const {
  const Tab* tab = FindTab(key);
  return tab ? tab->text : QString();
}

QString CTabGroupDlg::GetTooltip(int key) const {
  const Tab* tab = FindTab(key);
  return tab ? tab->tooltip : QString();
}

QString CTabGroupDlg::GetSelTitle() const {
  const Tab* tab = m_selectedKey >= 0 ? FindTab(m_selectedKey) : nullptr;
  if (!tab || !tab->set) return {};
  const int group = m_selectedSetId & 0xFFFF;
  const QString title = group < static_cast<int>(m_groups.size()) ? m_groups[group].title : QString();
  // Keys 40 to 49 and 60 to 69 show their tooltip alone, without the group title in front.
  const bool alertOrInbox = (tab->key >= 40 && tab->key <= 49) || (tab->key >= 60 && tab->key <= 69);
  if (!title.isEmpty() && title != tab->tooltip && !alertOrInbox) return title + QStringLiteral(" - ") + tab->tooltip;
  return tab->tooltip;
}

// Walks the strip order and wraps at both ends. Stepping past an end lands on the opposite end
// whatever the step size, and a key not in the order comes back unchanged.
int CTabGroupDlg::GetNextKey(int key, int step) const {
  auto it = std::find(m_stripOrder.begin(), m_stripOrder.end(), key);
  if (it == m_stripOrder.end()) return key;
  const int position = static_cast<int>(it - m_stripOrder.begin()) + step;
  if (position < 0) return m_stripOrder.back();
  if (position >= static_cast<int>(m_stripOrder.size())) return m_stripOrder.front();
  return m_stripOrder[position];
}

void CTabGroupDlg::SelectNextOfType(int type, bool backwards) {
  const int count = static_cast<int>(m_stripOrder.size());
  int key = m_selectedKey;
  // At most one full round is made, so the loop ends even if no tab has the type. With the order
  // 11, 21, 12 and 11 selected, going forward for type 1 passes 21 and selects 12.
  for (int i = 0; i < count; ++i) {
    key = GetNextKey(key, backwards ? -1 : 1);
    if (key / 10 == type) {
      SetSel(key);
      return;
    }
  }
}

int CTabGroupDlg::GetLastSetOfType(int type) const {
  for (int i = static_cast<int>(m_sets.size()) - 1; i >= 0; --i)
    if (TypeOfSet(m_sets[i].get()) == type) return i;
  return -1;
}

// ----- selection -----

void CTabGroupDlg::SetSel(int key) {
  if (key == m_selectedKey) return;
  Trace("SetSel start");
  Placement* chosen = nullptr;
  int chosenRow = 0, chosenItem = 0;
  for (int r = 0; r < static_cast<int>(m_rows.size()); ++r)
    for (Placement& placement : m_rows[r]) {
      const int items = placement.control ? placement.control->GetItemCount() : 0;
      // The item index found in tabList is used on the control as well, so the two must have the
      // same length; if any placement differs, the selection is left as it was.
      if (items != static_cast<int>(placement.tabList.size())) return; // a rebuild is under way
      for (int j = 0; j < items && !chosen; ++j)
        if (placement.tabList[j]->key == key) chosen = &placement, chosenRow = r, chosenItem = j;
    }
  // A key that is not shown selects the first tab of the first row.
  if (!chosen && !m_rows.empty() && !m_rows[0].empty() && !m_rows[0][0].tabList.empty()) chosen = &m_rows[0][0];
  // All controls are cleared first, because SelectItem sets the mark in just one and a former one
  // would otherwise stay lit.
  for (auto& row : m_rows)
    for (Placement& placement : row)
      if (placement.control) placement.control->SetCurSel(-1);
  if (chosen) SelectItem(*chosen, chosen->tabList[chosenItem], chosenRow, chosenItem);
  Trace("SetSel SendMessage( TAB_MSG_SELCHANGING)");
  if (parentWidget()) zui::sendAppMessage(parentWidget(), TAB_MSG_SELCHANGING, 0, 0);
  Trace("SetSel PostMessage( TAB_MSG_SELCHANGING)");
  // The parent has just been told synchronously that a change is coming. The final notice is
  // posted, so SetSel returns before the parent does the work of the change.
  zui::postAppMessage(this, TAB_MSG_SELCHANGING);
  Trace("SetSel MsgOnSize");
  MsgOnSize();
  Trace("SetSel end");
}

void CTabGroupDlg::ClearSelection() {
  m_selectedKey = m_selectedSetId = -1;
  m_selectedItemRect = zui::Rect();
  Recalc();
}

// Selecting brings into view whatever was hidden: the group is switched to shown, and on a single
// line the strip is scrolled to the tab. A tab in the first row is marked directly, one in another
// row goes through BringToFront.
void CTabGroupDlg::SelectItem(Placement& placement, Tab* tab, int row, int item) {
  m_selectedKey = tab->key;
  m_selectedSetId = tab->set->id;
  if (tab->set->group() < static_cast<int>(m_groups.size())) m_groups[tab->set->group()].shown = true;
  if (!tab->visible) {
    tab->visible = true;
    if (m_singleLine) EnsureVisible(tab->set->id);
  }
  if (row == 0) {
    if (placement.control) placement.control->SetCurSel(item);
  } else {
    BringToFront(tab);
  }
}

// Reads the selection as it stands now, not as it was when the message was posted, so after
// several quick changes the parent hears of the latest. With nothing selected, the pending retry
// is cancelled and no notice is sent.
void CTabGroupDlg::OnTabSelChanging() {
  Trace("RACE_DEBUG: CTabGroupDlg::OnTabSelChanging");
  Trace("OnTabSelChanging start");
  if (m_selectedKey == -1 || m_selectedSetId == -1) {
    m_pollerRetry.stop();
    m_pollerWaiting = false;
    ReleasePoller();
    return;
  }
  if (!m_pollerLocked) {
    Trace("OnTabSelChanging PollerMessagesUnLock(true)");
    m_pollerLocked = AppServices().PollerMessagesUnLock(true);
    // Returning here leaves the lock to the next retry. Once the waiting time is used up,
    // WaitForPoller gives false and the parent is notified without the lock.
    if (!m_pollerLocked && WaitForPoller()) return;
  }
  m_pollerRetry.stop();
  m_pollerWaiting = false;
  Trace("OnTabSelChanging SendMessage( TAB_MSG_SELCHANGED )");
  const TabRecord record{m_selectedKey, m_selectedSetId & 0xFFFF};
  if (parentWidget()) zui::sendAppMessage(parentWidget(), TAB_MSG_SELCHANGED, 0, reinterpret_cast<LPARAM>(&record));
  Trace("OnTabSelChanging PollerMessagesUnLock(false)");
  ReleasePoller();
  Trace("OnTabSelChanging end");
}

bool CTabGroupDlg::WaitForPoller() {
  const auto now = std::chrono::steady_clock::now();
  // The start time is taken on the first failed attempt only and kept over the retries, so the
  // limit covers the whole wait. At 100 ms apart, that allows roughly 200 attempts in 20 seconds.
  if (!m_pollerWaiting) {
    m_pollerWaiting = true;
    m_pollerWaitSince = now;
  }
  if (now - m_pollerWaitSince >= kPollerWaitLimit) return false;
  Trace("OnTabSelChanging waits for the poller");
  m_pollerRetry.start();
  return true;
}

// Gives the lock back only if this strip holds it, so it can be called on any path, the destructor
// included.
void CTabGroupDlg::ReleasePoller() {
  if (m_pollerLocked) AppServices().PollerMessagesUnLock(false);
  m_pollerLocked = false;
}

void CTabGroupDlg::MoveGroup(int from, int to) {
  const int count = static_cast<int>(m_sets.size());
  if (from < 0 || from >= count || to < 0 || to >= count || from == to) return;
  Trace("MoveGroup start");
  const int key = m_sets[from]->tabs.empty() ? -1 : m_sets[from]->tabs.front()->key;
  auto moved = std::move(m_sets[from]);
  m_sets.erase(m_sets.begin() + from);
  // The target counts after the removal, so the set ends up exactly at that index: moving 0 to 2
  // in A, B, C, D gives B, C, A, D.
  m_sets.insert(m_sets.begin() + to, std::move(moved));
  Trace("MoveGroup _ResetGroupPointers");
  ResetGroupPointers();
  Trace("MoveGroup Recalc");
  Recalc();
  // SetSel ignores the key already selected; clearing it forces a real selection of the moved tab.
  // Recalc has to come before, as SetSel searches the rebuilt placements.
  m_selectedKey = -1;
  Trace("MoveGroup SetSel");
  SetSel(key);
  Trace("MoveGroup end");
}

// ----- single-line scrolling -----

void CTabGroupDlg::EnsureVisible(int setId) {
  const int count = static_cast<int>(m_sets.size());
  if (m_visibleCount >= 2 && m_visibleCount < count) {
    const Set* set = FindSet(setId);
    if (set) {
      const int i = set->index;
      if (i < m_firstVisible) m_firstVisible = i;
      // Scrolls just far enough to make the set the last visible one: with three places and index
      // 5, the first visible becomes 3.
      if (i >= m_firstVisible + m_visibleCount) m_firstVisible = i - m_visibleCount + 1;
    }
    PinSet(m_pinnedSetId);
    m_firstVisible = std::min(m_firstVisible, count - m_visibleCount);
  } else {
    m_firstVisible = 0;
  }
}

// Moves the set into the last visible place. The id is remembered even when nothing can be moved
// yet, so that EnsureVisible can apply it again after scrolling. Only the pointers are renewed
// here; the layout is left to the caller.
void CTabGroupDlg::PinSet(int setId) {
  m_pinnedSetId = setId;
  if (m_visibleCount < 2) return;
  const int place = m_firstVisible + m_visibleCount - 1;
  if (place < 0 || place >= static_cast<int>(m_sets.size()) || m_sets[place]->id == setId) return;
  Set* pinned = FindSet(setId);
  if (!pinned) return;
  const int from = pinned->index;
  auto moved = std::move(m_sets[from]);
  m_sets.erase(m_sets.begin() + from);
  m_sets.insert(m_sets.begin() + place, std::move(moved));
  ResetGroupPointers();
}

// Takes the available width and returns the one the tabs will use. With tab limits of 100 and 200,
// 1050 pixels and 12 sets give 10 visible tabs of 103.5 plus 15 extra, 1050 in all; three sets in
// 1000 pixels are capped at 200 each and use 600. The minimum width must not be zero.
void CTabGroupDlg::FitWidth(int& width) {
  const int count = static_cast<int>(m_sets.size());
  if (count == 0) return;
  int visible = std::min(width / m_minTabWidth, count);
  m_visibleCount = visible;
  const int extra = visible < count ? 15 : 0;
  double perTab;
  if (visible >= 2) {
    perTab = static_cast<double>(width - extra) / visible;
  } else {
    // The width is kept at two minimum tabs, but m_visibleCount keeps the smaller number, which
    // turns off scrolling and pinning in EnsureVisible and PinSet.
    visible = 2;
    perTab = m_minTabWidth;
  }
  width = static_cast<int>(visible * std::min(perTab, static_cast<double>(m_maxTabWidth)) + extra);
}

// ----- window -----

void CTabGroupDlg::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  MsgOnSize();
}

void CTabGroupDlg::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Queued so that the new layout runs after the palette event has been handled, not in the middle
  // of it.
  if (event->type() == QEvent::PaletteChange) QMetaObject::invokeMethod(this, [this] { MsgOnSize(); }, Qt::QueuedConnection);
}

void CTabGroupDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(GetRValue(m_bkColor), GetGValue(m_bkColor), GetBValue(m_bkColor)));
}

LRESULT CTabGroupDlg::onAppMessage(zui::AppMessage& message) {
  // Each folder helper is asked first whether the message is its own. An open folder menu is
  // refilled only if the names changed, while the callback runs on every answer.
  if (bool changed = false; m_folderNames.Take(message, &changed)) {
    if (changed && m_folderMenu && m_folderMenu->isVisible()) FillFolderMenu(*m_folderMenu);
    NewAblageNamesAnswered();
    if (m_folderNamesArrived) m_folderNamesArrived();
    return 1;
  }
  if (m_folderChanges.Take(message)) return 1;
  switch (message.message) {
    case TAB_MSG_SELCHANGING: OnTabSelChanging(); return 0;
    case TAB_MSG_REFRESH: MsgOnSize(); return 1;
    case WM_COMMAND: OnCommand(static_cast<UINT>(message.wParam)); return 1;
    default: return 0;
  }
}

CMyXTPTabControl* CTabGroupDlg::ControlAt(int row, int placement) const {
  if (row < 0 || row >= static_cast<int>(m_rows.size())) return nullptr;
  if (placement < 0 || placement >= static_cast<int>(m_rows[row].size())) return nullptr;
  return m_rows[row][placement].control.get();
}
