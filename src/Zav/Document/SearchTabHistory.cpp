// The back history of a search tab: recording steps and undoing them.
#include "Document/SearchTab.h"

#include "Document/ZavDoc.h"
#include "FrameManager/FMDialogBase.h"
#include "FrameManager/ProgramPanes.h"
#include "FrameManager/SearchTabFanOut.h"
#include "FrameManager/ZavFrameSetInfo.h"

#include "uikit/Strings.h"

#include <QMenu>

#include <algorithm>

namespace {

// Kinds whose repetition replaces the newest entry.
bool Replaces(int kind) { return kind == 2 || kind == 3 || kind == 5 || kind == 6 || kind == 12; }

// Every caller tests the result for null before using it.
template <class Interface>
Interface* PaneOf(const CTabPaneSet& panes, CTabPaneSet::Place place) {
  return PaneAs<Interface>(panes.Get(place));
}

constexpr UINT IDS_BACK_TO_SEARCHCENTER = 553;
constexpr UINT IDS_BACK = 554;

} // namespace

// Records a step and returns the panes its search is to be shown in. When the newest entry has the
// same kind and Replaces accepts it, as with 2 after 2, the entry is exchanged but its panes stay,
// so the history does not grow. Otherwise the layout gets fresh panes. The returned set is empty,
// and nothing is recorded, when the tab has no layout or the layout no list pane.
CTabPaneSet CSearchTab::PushEntry(int kind, int first, int second, IUnknown* search) {
  SearchRef keep(search); // released on return
  if (!m_history.empty() && m_history.back().m_kind == kind && Replaces(kind)) {
    // A copy, because pop_back destroys the entry that holds the panes.
    const CTabPaneSet panes = m_history.back().m_panes;
    if (auto* list = PaneOf<IListPane>(panes, CTabPaneSet::List)) list->ClearSearchFlag();
    m_history.pop_back();
    AddEntry(panes, kind, first, second);
    return panes;
  }
  if (!m_layout) return {};
  CZavFrameSetInfo frameSet(m_layout.get());
  auto* list = PaneAs<IListPane>(frameSet.GetDlgList<CFMDialogBase>());
  if (!list) return {};
  auto* entity = PaneAs<IEntityPane>(frameSet.GetDlgEntity<CFMDialogBase>());
  // These settings are read from the old panes now, because CaptureFresh puts new ones in their
  // place and the user's view has to carry over.
  const int displayMode = list->GetDisplayMode();
  const int listView = list->GetListView();
  const int entityPage = entity ? entity->GetSelectedPage() : -1;

  CTabPaneSet fresh;
  fresh.CaptureFresh(m_layout.get());
  AddEntry(fresh, kind, first, second);

  // The frame set still remembers the old panes; without this the settings would go back to them
  // instead of the new ones.
  frameSet.ClearCache();
  if (auto* newList = PaneAs<IListPane>(frameSet.GetDlgList<CFMDialogBase>())) {
    newList->SetTabNumber(m_number);
    newList->SetDisplayMode(displayMode);
    newList->SetListViewOverride(listView);
  }
  if (auto* newEntity = PaneAs<IEntityPane>(frameSet.GetDlgEntity<CFMDialogBase>()); newEntity && entityPage >= 0)
    newEntity->SelectPage(entityPage);
  return fresh;
}

// Records a step that stays in the given panes: nothing is replaced, and heading and caption both
// come from the layout's list pane.
void CSearchTab::PushViewEntry(int kind, const CTabPaneSet& panes) {
  CHistoryEntry entry(panes, QString(), kind);
  if (auto* list = PaneAs<IListPane>(LayoutListPane())) entry.m_heading = entry.m_caption = list->BuildCaption();
  m_history.push_back(std::move(entry));
}

// Takes back one step and returns the panes now current. With two or more entries exactly one is
// removed, which the loops in GoBack rely on to end; the first entry is never removed, only reset.
// A quiet call leaves out the refresh at the end.
CTabPaneSet CSearchTab::PopEntry(bool quiet) {
  const int n = GetEntryCount();
  CTabPaneSet result;
  // Steps of kind 4 and 1 are undone in place: no pane is enabled or rebound, the list merely
  // returns to the mode of the entry before and the charts are filled again.
  if (n >= 3 && (m_history.back().m_kind == 4 || m_history.back().m_kind == 1)) {
    const bool timeDistribution = m_history.back().m_kind == 4;
    m_history.pop_back();
    CHistoryEntry& current = m_history.back();
    result = current.m_panes;
    auto* list = PaneOf<IListPane>(result, CTabPaneSet::List);
    auto* visualisation = PaneOf<IVisualisationPane>(result, CTabPaneSet::Visualisation);
    auto* extra = PaneOf<IExtraFeaturesPane>(result, CTabPaneSet::ExtraFeatures);
    if (list) list->SetListMode(current.m_kind);
    if (timeDistribution) {
      // A value of -1 means that none was recorded, so the pane keeps its setting.
      if (visualisation && current.m_values[2] != -1) visualisation->SetDisplayValue(current.m_values[2]);
      if (extra && current.m_values[3] != -1) extra->SetDisplayValue(current.m_values[3]);
    }
    // The charts take the step's search again through the tab's fan-out.
    if (SearchRef search = list ? list->GetSearch() : SearchRef()) {
      IAppServices& app = AppServices();
      CSearchTabFanOut fanOut(result);
      if (timeDistribution) fanOut.TimeDistributionRestored(search, app.ParentTimeDistribution(search), current.m_values);
      else fanOut.ClusterRestored(search, app.ParentCluster(search));
    }
  } else if (n >= 2 && m_history.back().m_kind == 16) {
    // Copied before pop_back destroys the entry. The result stays empty here, so the refresh below
    // does nothing.
    const std::array<int, 4> before = m_history.back().m_values;
    m_history.pop_back();
    if (m_document && m_document->GetHost()) m_document->GetHost()->RestoreLayoutAfterAttachmentView(*this, before);
  } else if (n >= 2) {
    m_history.pop_back();
    CHistoryEntry& current = m_history.back();
    // The older panes were disabled when fresh ones took over; they are enabled and then bound
    // into the layout again.
    current.m_panes.EnableAll(true);
    if (m_layout) current.m_panes.Rebind(m_layout.get());
    result = current.m_panes;
  } else if (n == 1) {
    ResetToFirstEntry();
  }
  if (!quiet) {
    if (auto* list = PaneOf<IListPane>(result, CTabPaneSet::List)) list->RefreshStatus();
    if (auto* statistics = PaneOf<IStatisticsPane>(result, CTabPaneSet::Statistics)) statistics->Rebuild();
    if (auto* extra = PaneOf<IExtraFeaturesPane>(result, CTabPaneSet::ExtraFeatures)) extra->RebuildStatistics();
  }
  return result;
}

// Back at the first entry the search center starts afresh, except in tabs
// whose list is the point of the tab (alarms, storage, inbox).
void CSearchTab::ResetToFirstEntry() {
  // Types 4, 5 and 6 leave here with their list and snapshot untouched.
  if (m_type == 4 || m_type == 5 || m_type == 6) return;
  const CTabPaneSet& panes = m_history.front().m_panes;
  auto* list = PaneOf<IListPane>(panes, CTabPaneSet::List);
  if (m_type == 3) {
    if (list) {
      list->SetSuche(nullptr, nullptr, 0, nullptr, QString());
      list->RefreshStatus();
    }
  } else {
    auto* statistics = PaneOf<IStatisticsPane>(panes, CTabPaneSet::Statistics);
    if (list) list->SetSuche(nullptr, nullptr, 0, nullptr, QString());
    CSearchTabFanOut(panes).StatisticsCleared();
    if (list) list->RefreshStatus();
    if (statistics) statistics->Rebuild();
  }
  // The snapshot described the search just cleared and must not be restored over the empty start.
  m_snapshot.clear();
}

void CSearchTab::GoBack(int code) {
  AppServices().WaitForWorker(6);
  if (code == kBackToStart || code == static_cast<int>(ID_BACK_TO_SEARCHCENTER)) {
    // Quiet steps spare the refresh of panes that are left again at once. The call after the loop
    // finds one entry and resets it.
    do {
      PopEntry(true);
    } while (GetEntryCount() > 1);
    PopEntry(false);
  } else if (code == kBackOneStep) {
    PopEntry(false);
  } else if (code == kBackToFirst) {
    while (GetEntryCount() > 1) PopEntry(false);
  } else if (code >= static_cast<int>(ID_BACK_FIRST_ENTRY) && code <= static_cast<int>(ID_BACK_LAST_ENTRY)) {
    const int n = GetEntryCount();
    const int lower = std::max(0, n - 19);
    // Turns a menu id into a number of steps, so the history must be as it was when the menu was
    // built. With 5 entries, id 32803 stands for entry 1: 5 - 0 - 2 = 3 steps leave entries 0 and
    // 1.
    const int count = n - lower - (code - static_cast<int>(ID_BACK_TO_SEARCHCENTER));
    for (int i = 0; i < count; ++i) PopEntry(false);
  }
}

void CSearchTab::BuildBackMenu(QMenu& menu) const {
  menu.clear();
  const int n = GetEntryCount();
  const int lower = std::max(0, n - 19);
  // Newest first, without the current entry. At most 18 entries fit the ids: with 25 entries lower
  // is 6, and entries 23 to 6 get 32819 down to 32802.
  for (int i = n - 2; i >= lower; --i) {
    QAction* action = menu.addAction(m_history[i].m_caption);
    action->setData(static_cast<int>(ID_BACK_FIRST_ENTRY) + (i - lower));
  }
  if (m_type == 4 || m_type == 5) return;
  bool searchCenter = false;
  if (m_document && m_document->GetHost())
    if (CFMFrameInfo* shown = m_document->GetHost()->GetShownLayout())
      searchCenter = CZavFrameSetInfo(shown).GetDlgSearchCenter<CFMDialogBase>() != nullptr;
  // The wording depends on the layout the host shows at the moment, not on this tab's own.
  QAction* back = menu.addAction(searchCenter ? AppServices().LoadBrandedString(IDS_BACK_TO_SEARCHCENTER)
                                              : zui::loadString(IDS_BACK));
  back->setData(static_cast<int>(ID_BACK_TO_SEARCHCENTER));
}
