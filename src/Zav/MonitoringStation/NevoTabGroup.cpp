#include "MonitoringStation/NevoTabGroup.h"

#include "Dialogs/AblageDialogs.h"

#include "MonitoringStation/Lists/NevoAlarm.h"

#include "uikit/Color.h"
#include "uikit/Strings.h"

#include <QFontMetrics>
#include <QMenu>
#include <QResizeEvent>

#include <algorithm>
#include <array>

namespace {
constexpr UINT IDS_NEW_FOLDER = 285;
constexpr UINT WM_ZAV_COMMAND = 0x0111;
constexpr UINT kNewFolderType = 8;
constexpr int kOptAlarmDuration = 8, kOptKeepVisual = 41;
constexpr int kGap = 2;         // between tabs
constexpr int kTextPadding = 12; // besides the caption's own margins
const std::vector<LONG> kNoFolders;
} // namespace

CNevoTabGroupDlg::CNevoTabGroupDlg(QWidget* parent)
    : QWidget(parent), m_timers(this, [this](UINT id) { OnTimer(id); }) {
  setObjectName(QStringLiteral("nevoTabs"));
  setFixedHeight(35);
  // Flat look, no close buttons; a navigate button lists the tabs that do not fit.
  m_control = new CMyXTPTabControl(this, 0, 0, 1, true);
  // A station's folder name may be as long as the server takes (its bytes are checked on renaming).
  m_control->SetRenameMaxLength(CDlgAblageProperties::kMaxStationNameBytes);
  m_control->setObjectName(QStringLiteral("nevoTabControl"));
  m_control->Create(zui::Rect(0, 0, 400, 30), this, 100);
  m_control->SetAllowReorder(false);
  // The station's lists are asked with the flag set: their hits may be dragged onto its tabs.
  m_control->SetDropFlag(1);
  m_control->SetBackgroundColor(GetBkColor());
}

CNevoTabGroupDlg::~CNevoTabGroupDlg() {
  m_timers.killAll();
  delete m_control; // it asks this group while it goes
  m_control = nullptr;
}

LONG CNevoTabGroupDlg::Option(int id, LONG fallback) const { return m_option ? m_option(id) : fallback; }

void CNevoTabGroupDlg::SetTabs(std::vector<Tab> inbox, std::vector<Tab> named, std::vector<Tab> completed) {
  const std::vector<LONG> shown = FoldersOf(m_current);
  std::stable_sort(named.begin(), named.end(), [](const Tab& a, const Tab& b) { return a.name < b.name; });
  if (SameFolders(inbox, named, completed)) {
    // The same folders with new counts: only the labels that changed, laid out once.
    bool relabelled = false;
    std::size_t i = 0;
    for (const std::vector<Tab>* group : {&inbox, &named, &completed})
      for (const Tab& tab : *group) {
        const int index = static_cast<int>(i);
        if (Relabel(index, tab.caption)) relabelled = true;
        ++i;
      }
    if (relabelled) Relayout();
    return;
  }
  m_flat.clear();
  m_groupOf.clear();
  const auto add = [this](std::vector<Tab>& tabs, Group group) {
    for (Tab& tab : tabs) {
      m_flat.push_back(std::move(tab));
      m_groupOf.push_back(group);
    }
  };
  add(inbox, kInboxGroup);
  add(named, kNamedGroup);
  add(completed, kCompletedGroup);
  // The items again, in flat order; the tab of the folder on view stays selected.
  m_laidOutWidths.clear(); // new items have no places yet
  if (m_control->GetItemCount() > count()) m_control->DeleteAllItems();
  for (int i = 0; i < count(); ++i) {
    if (i >= m_control->GetItemCount()) m_control->InsertItem(i, m_flat[i].caption);
    else m_control->SetItemCaption(i, m_flat[i].caption);
    m_control->SetItemTooltip(i, m_flat[i].caption);
  }
  m_current = -1;
  if (!shown.empty()) m_current = TabOfFolder(shown.front());
  if (m_current < 0 && count() > 0) m_current = 0;
  m_control->SetCurSel(m_current);
  // Flashes and flags of folders that went end with them.
  for (auto flash = m_flashes.begin(); flash != m_flashes.end();) {
    if (TabOfFolder(flash->first) >= 0) {
      ++flash;
      continue;
    }
    m_timers.KillTimer(kFlashTimerBase + static_cast<UINT>(flash->first));
    flash = m_flashes.erase(flash);
  }
  for (auto flag = m_flagged.begin(); flag != m_flagged.end();)
    flag = TabOfFolder(*flag) >= 0 ? std::next(flag) : m_flagged.erase(flag);
  Relayout();
  PublishFlashing();
}

bool CNevoTabGroupDlg::Relabel(int tab, const QString& caption) {
  if (tab < 0 || tab >= count() || tab >= m_control->GetItemCount()) return false;
  Tab& entry = m_flat[static_cast<std::size_t>(tab)];
  if (entry.caption == caption) return false;
  entry.caption = caption;
  m_control->SetItemCaption(tab, caption);
  m_control->SetItemTooltip(tab, caption);
  return true;
}

bool CNevoTabGroupDlg::SameFolders(const std::vector<Tab>& inbox, const std::vector<Tab>& named,
                                   const std::vector<Tab>& completed) const {
  if (inbox.size() + named.size() + completed.size() != m_flat.size() || m_control->GetItemCount() != count()) return false;
  std::size_t i = 0;
  for (const auto& [group, tabs] : {std::pair{kInboxGroup, &inbox}, {kNamedGroup, &named}, {kCompletedGroup, &completed}})
    for (const Tab& tab : *tabs) {
      if (m_groupOf[i] != group || m_flat[i].folders != tab.folders || m_flat[i].name != tab.name) return false;
      ++i;
    }
  return true;
}

QString CNevoTabGroupDlg::tabText(int tab) const {
  return tab >= 0 && tab < count() ? m_flat[static_cast<std::size_t>(tab)].caption : QString();
}

void CNevoTabGroupDlg::setCurrentIndex(int tab) {
  if (tab < 0 || tab >= count() || tab == m_current) return;
  m_current = tab;
  m_control->SetCurSel(tab);
  Looked(tab);
  Relayout();
  emit currentChanged(tab);
}

QRect CNevoTabGroupDlg::tabRect(int tab) const {
  if (tab < 0 || tab >= m_control->GetItemCount()) return {};
  return m_control->GetItem(tab).rect.toQRect().translated(m_control->pos());
}

CNevoTabGroupDlg::Group CNevoTabGroupDlg::GroupOf(int tab) const {
  return tab >= 0 && tab < count() ? m_groupOf[static_cast<std::size_t>(tab)] : kInboxGroup;
}

const std::vector<LONG>& CNevoTabGroupDlg::FoldersOf(int tab) const {
  return tab >= 0 && tab < count() ? m_flat[static_cast<std::size_t>(tab)].folders : kNoFolders;
}

int CNevoTabGroupDlg::TabOfFolder(LONG folder) const {
  for (int tab = 0; tab < count(); ++tab) {
    const std::vector<LONG>& folders = m_flat[static_cast<std::size_t>(tab)].folders;
    if (std::find(folders.begin(), folders.end(), folder) != folders.end()) return tab;
  }
  return -1;
}

void CNevoTabGroupDlg::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  m_control->setGeometry(0, 0, width(), height());
  Relayout();
}

void CNevoTabGroupDlg::Relayout() {
  if (!m_control) return;
  // The tabs from the first visible one as far as they fit, the selected one
  // always among them; the navigate button at the right end lists them all.
  const int available = std::max(0, width() - CNavigateButtonArrowConfig::kWidth - kGap);
  // A caption is measured again only when it or the font changed: a count
  // that moves relabels one tab, not all of them.
  const QFont& normal = m_control->PaintManager().NormalFont();
  if (!m_metrics || normal != m_normalFont) {
    m_normalFont = normal;
    QFont bold = normal;
    bold.setBold(true);
    m_metrics.emplace(bold);
    m_measured.clear();
    m_namesMeasured.clear();
    m_countAdvances.fill(-1);
  }
  std::vector<int> widths;
  widths.reserve(m_flat.size());
  bool unmeasured = m_measured.size() != m_flat.size();
  for (const Tab& tab : m_flat) {
    auto known = m_measured.find(tab.caption);
    int width = 0;
    if (known != m_measured.end()) {
      width = known->second;
    } else {
      width = CaptionWidth(tab.caption) + CMyXTPTabPaintManager::kMarginLeft + CMyXTPTabPaintManager::kMarginRight +
              kTextPadding;
      unmeasured = true;
    }
    widths.push_back(width);
  }
  if (unmeasured) {
    // Only the captions there are now.
    std::map<QString, int> measured;
    for (std::size_t i = 0; i < m_flat.size(); ++i) measured.emplace(m_flat[i].caption, widths[i]);
    m_measured = std::move(measured);
  }
  const auto fitsFrom = [&](int first, int last) {
    int x = kGap;
    for (int i = first; i <= last; ++i) x += widths[static_cast<std::size_t>(i)] + kGap;
    return x <= available || first == last;
  };
  m_firstVisible = std::clamp(m_firstVisible, 0, std::max(0, count() - 1));
  if (m_current >= 0) {
    if (m_current < m_firstVisible) m_firstVisible = m_current;
    while (m_firstVisible < m_current && !fitsFrom(m_firstVisible, m_current)) ++m_firstVisible;
  }
  const int top = 2, bottom = std::max(top + 1, height() - 2);
  // The same places as last time (a count moved within its width): only the labels are drawn again.
  const std::array<int, 4> frame{available, bottom, m_firstVisible, m_control->GetItemCount()};
  if (widths == m_laidOutWidths && frame == m_laidOutFrame) {
    m_control->update();
    return;
  }
  m_laidOutWidths = widths;
  m_laidOutFrame = frame;
  int x = kGap;
  for (int i = 0; i < count(); ++i) {
    const int w = widths[static_cast<std::size_t>(i)];
    if (i < m_firstVisible || x + w > available) {
      m_control->SetItemRect(i, zui::Rect());
      if (i >= m_firstVisible) x = available + 1; // nothing after a tab that did not fit
      continue;
    }
    m_control->SetItemRect(i, zui::Rect(x, top, x + w, bottom));
    x += w + kGap;
  }
  m_control->update();
  PublishFlashing();
}

int CNevoTabGroupDlg::CaptionWidth(const QString& caption) {
  // "Name (12)" or "Name (12/3)": the name is shaped once, the count that
  // changes with every arrival adds its characters' advances.
  const qsizetype open = caption.lastIndexOf(u" ("_qs);
  const auto isCount = [](QChar c) { return c.isDigit() || c == u'/' || c == u')'; };
  if (open < 0 || !caption.endsWith(u')') ||
      !std::all_of(caption.begin() + open + 2, caption.end(), isCount))
    return m_metrics->horizontalAdvance(caption);
  const QString name = caption.left(open + 2);
  auto known = m_namesMeasured.find(name);
  if (known == m_namesMeasured.end()) {
    if (m_namesMeasured.size() > 1000) m_namesMeasured.clear(); // names of folders long gone
    known = m_namesMeasured.emplace(name, m_metrics->horizontalAdvance(name)).first;
  }
  int width = known->second;
  // The count's characters are few; their advances are looked up once a font.
  for (qsizetype i = open + 2; i < caption.size(); ++i) {
    const QChar c = caption[i];
    const std::size_t slot = c.isDigit() && c.unicode() <= u'9' ? static_cast<std::size_t>(c.unicode() - u'0')
                             : c == u'/'                       ? 10
                             : c == u')'                       ? 11
                                                               : m_countAdvances.size();
    if (slot == m_countAdvances.size()) {
      width += m_metrics->horizontalAdvance(c);
      continue;
    }
    if (m_countAdvances[slot] < 0) m_countAdvances[slot] = m_metrics->horizontalAdvance(c);
    width += m_countAdvances[slot];
  }
  return width;
}

std::vector<zui::Rect> CNevoTabGroupDlg::GetItemRects(int& lastVisible) {
  lastVisible = -1; // no pinned tab
  std::vector<zui::Rect> rects;
  for (int i = 0; i < m_control->GetItemCount(); ++i) rects.push_back(m_control->GetItem(i).rect);
  return rects;
}

bool CNevoTabGroupDlg::MsgItemClick(const CTabLocation& location) {
  setCurrentIndex(location.item);
  return true;
}

QString CNevoTabGroupDlg::GetNewTabText(int) { return zui::loadString(IDS_NEW_FOLDER); }

void CNevoTabGroupDlg::RequestNewTab(int) {
  if (m_canAdd) emit newFolderRequested();
}

QString CNevoTabGroupDlg::GetTabTitle(int setIndex) {
  // The edit starts with the folder's name, not its caption with the count.
  return setIndex >= 0 && setIndex < count() ? m_flat[static_cast<std::size_t>(setIndex)].name : QString();
}

void CNevoTabGroupDlg::RenameTab(const CTabLocation& location, const QString& name, int) {
  if (!CanRename(location.item)) return;
  emit renameRequested(location.item, name);
}

void CNevoTabGroupDlg::GetGroupMenu(QMenu& menu) {
  menu.clear();
  for (int i = 0; i < count(); ++i) {
    QAction* action = menu.addAction(m_flat[static_cast<std::size_t>(i)].caption);
    action->setData(static_cast<int>(kMenuTabBase) + i);
    action->setCheckable(true);
    action->setChecked(i == m_current);
  }
}

LRESULT CNevoTabGroupDlg::onAppMessage(zui::AppMessage& message) {
  if (message.message == WM_ZAV_COMMAND) {
    const int tab = static_cast<int>(message.wParam) - static_cast<int>(kMenuTabBase);
    if (tab >= 0 && tab < count()) setCurrentIndex(tab);
    return 1;
  }
  if (message.message == TAB_MSG_REFRESH) {
    Relayout();
    return 1;
  }
  return 0;
}

// ----- the visual alarm -----

void CNevoTabGroupDlg::StartTabFlash(LONG count, LONG folder) {
  if (TabOfFolder(folder) < 0) return;
  Flash& flash = m_flashes[folder];
  flash.red = true;
  flash.remaining = count <= 0 ? 1 : count;
  flash.interval = NevoFlashIntervalMs(count, Option(kOptAlarmDuration, 5));
  flash.running = m_timers.SetTimer(kFlashTimerBase + static_cast<UINT>(folder), static_cast<UINT>(flash.interval)) != 0;
  m_control->update();
  PublishFlashing();
}

void CNevoTabGroupDlg::PublishFlashing() {
  // The tab whose alarm is on (flashing, or kept red afterwards), for the
  // program's state query of its shown controls.
  QRect rect;
  for (const auto& [folder, flash] : m_flashes)
    if (const int tab = TabOfFolder(folder); tab >= 0 && tab < m_control->GetItemCount()) {
      const QRect item = m_control->GetItem(tab).rect.toQRect();
      if (item.isValid()) rect = QRect(m_control->mapTo(this, item.topLeft()), item.size());
      break;
    }
  setProperty("part:flashing", rect);
}

void CNevoTabGroupDlg::Flag(LONG folder) {
  const int tab = TabOfFolder(folder);
  if (tab < 0 || tab == m_current) return;
  m_flagged.insert(folder);
  m_control->update();
}

void CNevoTabGroupDlg::OnTimer(UINT id) {
  const LONG folder = static_cast<LONG>(id - kFlashTimerBase);
  const auto found = m_flashes.find(folder);
  if (found == m_flashes.end()) {
    m_timers.KillTimer(id);
    return;
  }
  Flash& flash = found->second;
  flash.red = !flash.red;
  if (--flash.remaining <= 0) {
    m_timers.KillTimer(id);
    flash.running = false;
    // With the option the tab stays red until it is looked at.
    const int tab = TabOfFolder(folder);
    if (Option(kOptKeepVisual, 0) && tab != m_current) flash.red = true;
    else m_flashes.erase(found);
  }
  m_control->update();
  PublishFlashing();
}

void CNevoTabGroupDlg::Looked(int tab) {
  for (LONG folder : FoldersOf(tab)) {
    m_flagged.erase(folder);
    if (m_flashes.erase(folder)) m_timers.KillTimer(kFlashTimerBase + static_cast<UINT>(folder));
  }
  PublishFlashing();
}

bool CNevoTabGroupDlg::IsTabRed(int tab) const {
  for (LONG folder : FoldersOf(tab)) {
    if (const auto flash = m_flashes.find(folder); flash != m_flashes.end() && flash->second.red) return true;
    if (m_flagged.count(folder)) return true;
  }
  return false;
}

int CNevoTabGroupDlg::FlashInterval(LONG folder) const {
  const auto found = m_flashes.find(folder);
  return found == m_flashes.end() || !found->second.running ? 0 : found->second.interval;
}

void CNevoTabGroupDlg::SetFiltered(LONG folder, bool filtered) {
  if (filtered ? !m_filtered.insert(folder).second : m_filtered.erase(folder) == 0) return;
  m_control->update();
}

bool CNevoTabGroupDlg::IsTabFiltered(int tab) const {
  for (LONG folder : FoldersOf(tab))
    if (m_filtered.count(folder)) return true;
  return false;
}

COLORREF CNevoTabGroupDlg::GetItemColor(const CTabLocation& location) {
  // New messages outshine the filter: they are what a filter hides.
  if (IsTabRed(location.item)) return kFlashColour;
  if (IsTabFiltered(location.item)) return kFilterColour;
  return zui::GetSysColor(zui::COLOR_BTNFACE);
}

bool CNevoTabGroupDlg::IsSetOfType(int setIndex, int type) {
  return type == 5 && setIndex >= 0 && setIndex < count() && !FoldersOf(setIndex).empty();
}

void CNevoTabGroupDlg::DropOnTab(int setIndex, HWND source) {
  if (!IsSetOfType(setIndex, 5) || !source) return;
  // The inbox tab stands for its new messages, the first of its folders.
  zui::sendAppMessage(source, kMoveToFolderMessage, 0, static_cast<LPARAM>(FoldersOf(setIndex).front()));
}
