// The document's recording operations: each works on the active search tab,
// records its step in the tab's history and hands the search to the list
// pane of the step.
#include "Document/ZavDoc.h"

#include "FrameManager/FMDialogBase.h"
#include "FrameManager/ProgramPanes.h"

namespace {

// Looks in the pane set of one recorded step, where ActiveListPane asks the tab's current layout.
// A step may have no list, so callers test the result.
IListPane* ListOf(const CTabPaneSet& panes) { return PaneAs<IListPane>(panes.Get(CTabPaneSet::List)); }

} // namespace

// Null without an active tab, without a layout or when the layout's list window gives no
// IListPane; callers use it as the test for all three.
IListPane* CZavDoc::ActiveListPane() const {
  CSearchTab* tab = GetActiveSearchTab();
  if (!tab || !tab->GetLayout()) return nullptr;
  CZavFrameSetInfo frameSet(tab->GetLayout());
  return PaneAs<IListPane>(frameSet.GetDlgList<CFMDialogBase>());
}

// Kinds 5, 6, 2 and 12: the list gets the search with the search it came from.
void CZavDoc::ShowWithPrevious(IUnknown* search, int kind) {
  CSearchTab* tab = GetActiveSearchTab();
  if (!tab) return;
  // The step is recorded before the list is looked at, so it stays in the history even when the
  // list gets nothing below.
  const CTabPaneSet panes = tab->PushSearchEntry(kind, search);
  IListPane* list = ListOf(panes);
  const SearchRef previous = tab->GetCurrentSearch();
  // Kinds 2 and 12 need a previous search, while 5 and 6 go to the list without one. With no
  // previous search, ShowSubSearch (2) records its step and leaves the list alone;
  // ShowStatisticsBranch (5) still calls SetSuche, with a null previous.
  if (list && (previous || (kind != 2 && kind != 12))) list->SetSuche(search, previous, kind, nullptr, QString());
}

void CZavDoc::ShowStatisticsBranch(IUnknown* search) { ShowWithPrevious(search, 5); }
void CZavDoc::ShowImageFilterSearch(IUnknown* search) { ShowWithPrevious(search, 6); }
void CZavDoc::ShowSubSearch(IUnknown* search) { ShowWithPrevious(search, 2); }

// Records kind 12 itself instead of calling ShowWithPrevious, because it needs the step's pane set
// to pass entityState on to the entity and extra-features panes as well.
void CZavDoc::ShowEntitySearch(IUnknown* search, const QVariant& entityState) {
  CSearchTab* tab = GetActiveSearchTab();
  if (!tab) return;
  const CTabPaneSet panes = tab->PushSearchEntry(12, search);
  const SearchRef previous = tab->GetCurrentSearch();
  auto* entity = PaneAs<IEntityPane>(panes.Get(CTabPaneSet::Entity));
  if (previous) {
    if (IListPane* list = ListOf(panes)) list->SetSuche(search, previous, 12, nullptr, QString());
    if (entity) entity->SetEntityState(entityState);
    if (auto* extra = PaneAs<IExtraFeaturesPane>(panes.Get(CTabPaneSet::ExtraFeatures)))
      extra->SetEntityState(entityState);
  }
  // Outside the test for a previous search: the entity window is repainted even when no pane was
  // given anything.
  if (CFMDialogBase* window = panes.Get(CTabPaneSet::Entity)) window->repaint();
}

void CZavDoc::ShowSelectedRange(int first, int last) {
  CSearchTab* tab = GetActiveSearchTab();
  if (!tab || !tab->GetLayout()) return;
  // The display values are read before the push, from the panes shown until now; the new step
  // comes with a pane set of its own, which receives them further down.
  CZavFrameSetInfo before(tab->GetLayout());
  auto* oldVisualisation = PaneAs<IVisualisationPane>(before.GetDlgVisualisation<CFMDialogBase>());
  auto* oldExtra = PaneAs<IExtraFeaturesPane>(before.GetDlgExtraFeatures<CFMDialogBase>());
  // -1 stands for a missing pane. It is stored in the entry and also handed on if the new step
  // does have that pane.
  const int visualisationValue = oldVisualisation ? oldVisualisation->GetDisplayValue() : -1;
  const int extraValue = oldExtra ? oldExtra->GetDisplayValue() : -1;
  const CTabPaneSet panes = tab->PushEntry(3, first, last, nullptr);
  // Slots 2 and 3 of the new entry keep the two display values. With no visualisation pane and an
  // extra-features value of 4, they become -1 and 4.
  if (CHistoryEntry* newest = tab->GetEntryFromNewest(0)) {
    newest->m_values[2] = visualisationValue;
    newest->m_values[3] = extraValue;
  }
  const SearchRef previous = tab->GetCurrentSearch();
  // From here on an early return leaves the step recorded but its panes unfilled: without a
  // previous search there is nothing to cut the range from, and SelectRange may give none.
  if (!previous) return;
  const SearchRef range = AppServices().SelectRange(previous, first, last);
  if (!range) return;
  if (auto* visualisation = PaneAs<IVisualisationPane>(panes.Get(CTabPaneSet::Visualisation)))
    visualisation->SetDisplayValue(visualisationValue);
  if (auto* extra = PaneAs<IExtraFeaturesPane>(panes.Get(CTabPaneSet::ExtraFeatures))) extra->SetDisplayValue(extraValue);
  if (IListPane* list = ListOf(panes)) list->SetSuche(range, previous, 3, nullptr, QString(), first, last);
}

// For searches that stand alone: the list gets a null previous search. As in ShowWithPrevious, the
// step is pushed first and remains even if it has no list.
void CZavDoc::ShowPlain(IUnknown* search, int kind, const QString& title, bool displayModeOne) {
  CSearchTab* tab = GetActiveSearchTab();
  if (!tab) return;
  const CTabPaneSet panes = tab->PushSearchEntry(kind, search);
  IListPane* list = ListOf(panes);
  if (!list) return;
  // The display mode is set ahead of the search, the same order as in ShowInListOrRecord.
  if (displayModeOne) list->SetDisplayMode(1);
  list->SetSuche(search, nullptr, kind, nullptr, title);
}

void CZavDoc::ShowSearchResult(IUnknown* search, const QString& title, int flag) {
  // Only flag 1 gives kind 8; 0, 2 or any other value gives 7.
  ShowPlain(search, flag == 1 ? 8 : 7, title, false);
}
void CZavDoc::ShowMetaSearch(IUnknown* search, const QString& title) { ShowPlain(search, 11, title, true); }
void CZavDoc::ShowKeywordSearch(IUnknown* search, const QString& title) { ShowPlain(search, 15, title, false); }
void CZavDoc::ShowChainSearch(IUnknown* search) { ShowPlain(search, 19, QString(), false); }

void CZavDoc::ShowTextSearch(IUnknown* search) {
  ShowPlain(search, 17, QString(), false);
  // ShowPlain returns nothing and may have stopped early, so tab, layout and list are looked up
  // and tested again before the list's appearance is updated.
  if (CSearchTab* tab = GetActiveSearchTab(); tab && tab->GetLayout())
    if (CFMDialogBase* list = CZavFrameSetInfo(tab->GetLayout()).GetDlgList<CFMDialogBase>()) list->UpdateAppearance();
}

// Kinds 9 and 18: a step only when the list already shows a search; an empty
// list takes the search in place.
void CZavDoc::ShowInListOrRecord(IUnknown* search, int kind, const QString& title) {
  CSearchTab* tab = GetActiveSearchTab();
  IListPane* current = ActiveListPane();
  // Unlike ShowPlain, a missing list ends the call before anything is recorded.
  if (!tab || !current) return;
  if (current->GetSearch()) {
    // The search goes to the list of the new step, not to current, which belongs to the layout
    // before the push.
    const CTabPaneSet panes = tab->PushSearchEntry(kind, search);
    if (IListPane* list = ListOf(panes)) {
      list->SetDisplayMode(1);
      list->SetSuche(search, nullptr, kind, nullptr, title);
    }
  } else {
    // Filling an empty list pushes no step, so the kind is set on the list itself as its mode.
    current->SetListMode(kind);
    current->SetSuche(search, nullptr, kind, nullptr, title);
  }
  if (kind == 18)
    if (CFMDialogBase* list = CZavFrameSetInfo(tab->GetLayout()).GetDlgList<CFMDialogBase>()) list->UpdateAppearance();
}

void CZavDoc::ShowRelatedSearch(IUnknown* search, IUnknown* hit) {
  // Tested first because the hit supplies the title; without one neither the list nor the history
  // changes.
  if (!hit) return;
  ShowInListOrRecord(search, 9, AppServices().HitTitle(hit));
}

void CZavDoc::ShowTextSearchInList(IUnknown* search) { ShowInListOrRecord(search, 18, QString()); }

void CZavDoc::PushListMode1() {
  CSearchTab* tab = GetActiveSearchTab();
  // The entry count must be tested before the next line, which dereferences the newest entry.
  if (!tab || tab->GetEntryCount() == 0 || !tab->GetLayout()) return;
  // Calling this twice in a row records one step, since the second call finds kind 1 on top.
  if (tab->GetEntryFromNewest(0)->m_kind == 1) return;
  if (IListPane* list = ActiveListPane()) list->SetListMode(1);
  // A change of view keeps the panes: the step is given the set of the current layout, and no
  // search.
  tab->PushViewEntry(1, CTabPaneSet(tab->GetLayout()));
}

// Has neither the entry-count test nor the repeat test of PushListMode1, so it also records on an
// empty history and once more on each call.
void CZavDoc::PushListMode4() {
  CSearchTab* tab = GetActiveSearchTab();
  if (!tab || !tab->GetLayout()) return;
  if (IListPane* list = ActiveListPane()) list->SetListMode(4);
  tab->PushViewEntry(4, CTabPaneSet(tab->GetLayout()));
}

void CZavDoc::PushAttachmentView(const std::array<int, 4>& before) {
  CSearchTab* tab = GetActiveSearchTab();
  if (!tab || !tab->GetLayout()) return;
  // Another PDF shown in the viewer is the same view: one step back leaves it.
  if (tab->GetEntryCount() > 0 && tab->GetEntryFromNewest(0)->m_kind == 16) return;
  tab->PushViewEntry(16, CTabPaneSet(tab->GetLayout()));
  // Must follow the push, as it fills the entry just made and replaces all four values. In a run
  // of PDFs the first call's values stay, because later calls return above.
  tab->GetEntryFromNewest(0)->m_values = before;
}

void CZavDoc::GoBack(int code) {
  if (CSearchTab* tab = GetActiveSearchTab()) tab->GoBack(code);
}

// The same single step that CZavDoc::StepBackFromPane takes on its own when it has no host.
void IDocumentHost::StepBackFromPane(CSearchTab& tab) { tab.GoBack(kBackOneStep); }

void CZavDoc::StepBackFromPane() {
  CSearchTab* tab = GetActiveSearchTab();
  if (!tab) return;
  // With a host set the step is left to it, and the document does not go back a second time.
  if (m_host) m_host->StepBackFromPane(*tab);
  else tab->GoBack(kBackOneStep);
}

// The result counts all tabs, including those that were already at their start.
int CZavDoc::ResetAllTabs() {
  for (const auto& tab : m_tabs) tab->GoBack(kBackToStart);
  return static_cast<int>(m_tabs.size());
}

void CZavDoc::SetActiveEntryTexts(CFMDialogBase* listPane, const QString& heading, const QString& caption) {
  if (CSearchTab* tab = GetActiveSearchTab()) tab->SetEntryTexts(listPane, heading, caption);
}

// An empty heading can also mean that no tab is active; GetActiveCaption answers the same way.
QString CZavDoc::GetActiveHeading() const {
  CSearchTab* tab = GetActiveSearchTab();
  return tab ? tab->GetHeading() : QString();
}

QString CZavDoc::GetActiveCaption() const {
  CSearchTab* tab = GetActiveSearchTab();
  return tab ? tab->GetCaption() : QString();
}

void CZavDoc::SaveActiveTabState() {
  if (CSearchTab* tab = GetActiveSearchTab()) tab->SaveSnapshot();
}

void CZavDoc::BuildActiveBackMenu(QMenu& menu) const {
  if (CSearchTab* tab = GetActiveSearchTab()) tab->BuildBackMenu(menu);
}
