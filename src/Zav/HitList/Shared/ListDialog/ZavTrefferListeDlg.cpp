#include "HitList/Shared/ListDialog/ZavTrefferListeDlg.h"

#include "HitList/Shared/HitBulkLoad.h"
#include "HitList/Shared/HitLoadProgress.h"

#include "CommandBars/RightToolBar.h"
#include "Dialogs/PropertiesDlg.h"
#include "FrameManager/AppServices.h"
#include "HitList/Shared/HitBulkLoad.h"
#include "HitList/Shared/HitLoadProgress.h"
#include "HitList/Shared/ListDialog/ClientSortMap.h"
#include "HitList/Shared/ListDialog/ListTrace.h"
#include "HitList/Shared/ListDialog/PictureListPresentation.h"
#include "HitList/Shared/ListDialog/VollbildPresentation.h"
#include "HitList/Shared/HitListMessages.h"
#include "HitList/Control/HitListSettings.h"
#include "HitList/Control/TLHeader.h"
#include "HitList/Control/TLPaintManager.h"
#include "HitList/Control/TLTip.h"
#include "HitList/Control/TLTreffer.h"
#include "FrameManager/TrefferListeHost.h"
#include "app/drawing/DrawingHelpers.h"
#include "app/bridges/AppCore.h"
#include "app/settings/ParameterStore.h"
#include "app/settings/UserSettingsStore.h"
#include "middleware/interfaces/IZavSuche.h"

#include <QApplication>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QThreadPool>

#include <limits>
#include <utility>

CZavTrefferListeDlg::CZavTrefferListeDlg(QWidget* parent)
    : QWidget(parent), m_List(std::make_unique<CTLControl>(true, this)),
      m_List2(std::make_unique<CTLControl>(false, this)) {
  for (CTLControl* list : {m_List.get(), m_List2.get()}) {
    list->SetOwner(this);
    list->hide();
  }
  AddBlockLayoutColumns(*m_List2->GetHeader());
  m_router = std::make_unique<zui::CommandRouter>(this);
  m_router->setChain([this] { return std::vector<zui::CommandTarget*>{this}; });
  m_Toolbar2 = new CRightToolBar(this);
  m_Toolbar2->hide();
  InstallPictureList(std::make_unique<CPictureListPresentation>(this));
  InstallFullView(std::make_unique<CVollbildPresentation>(this));
}

CZavTrefferListeDlg::~CZavTrefferListeDlg() {
  // A mail still on its way goes on alone; its end finds no list. So does
  // the folder work, waiting or not: the user gave it, and the server does it all the same.
  m_loadProgress.reset();
  m_afterLoad = nullptr;
  m_bulkLoad.reset(); // a load under way ends after its current hit
  m_loadSuche.Release();
  // A picture fetch under way is not waited for (it may be long at the
  // server): it holds copies only, stops at its flag and tells no one.
  *m_PicturesCancelled = true;
  m_PictureThreads.Clear();
  m_PictureList.reset(); // before the dialog's owner parts go
  m_FullView.reset();
  for (CTLControl* list : {m_List.get(), m_List2.get()}) list->SetOwner(nullptr);
}

ITrefferListeHost* CZavTrefferListeDlg::Host() const { return dynamic_cast<ITrefferListeHost*>(parentWidget()); }

LRESULT CZavTrefferListeDlg::SendToParent(UINT message, LPARAM lParam) {
  QWidget* parent = parentWidget();
  if (!parent) return 0;
  return zui::sendAppMessage(parent, message, static_cast<WPARAM>(zui::windowId(this)), lParam);
}

CTLPaintManager& CZavTrefferListeDlg::GetPaintManager() {
  // The monitoring list paints its rows with the monitoring rules (task colours, note and category images).
  // The pane's type is peeked, not kept: the lists ask for the manager while the pane is still being made.
  int paneType = m_nPaneType;
  if (paneType == 7)
    if (ITrefferListeHost* host = Host()) paneType = host->HostRechercheTyp();
  // The station's lists also take the station's own fonts; the program's inbox keeps the program's.
  if (paneType == kStationListKind) return StationTLPaintManager();
  return IsMonitoringListKind(paneType) ? NevoTLPaintManager() : TLPaintManager(0);
}

int CZavTrefferListeDlg::GetRechercheType() {
  if (m_nPaneType == 7)
    if (ITrefferListeHost* host = Host()) m_nPaneType = host->HostRechercheTyp();
  return m_nPaneType;
}

// ----- presentations -----

CTLControl* CZavTrefferListeDlg::ActiveList() const {
  if (m_pActive == m_List.get()) return m_List.get();
  if (m_pActive == m_List2.get()) return m_List2.get();
  return nullptr;
}

void CZavTrefferListeDlg::InstallPictureList(std::unique_ptr<ITLHostedPresentation> presentation) {
  if (m_pActive && m_pActive == m_PictureList.get()) m_pActive = nullptr;
  m_PictureList = std::move(presentation);
  if (QWidget* widget = WidgetOf(m_PictureList.get())) {
    widget->setParent(this);
    widget->hide();
  }
}

void CZavTrefferListeDlg::InstallFullView(std::unique_ptr<ITLHostedPresentation> presentation) {
  if (m_pActive && m_pActive == m_FullView.get()) m_pActive = nullptr;
  m_FullView = std::move(presentation);
  if (QWidget* widget = WidgetOf(m_FullView.get())) {
    widget->setParent(this);
    widget->hide();
  }
}

CTLControlBase* CZavTrefferListeDlg::PresentationOf(TLPresentation which) const {
  switch (which) {
  case TLPresentation::List: return m_List.get();
  case TLPresentation::List2: return m_List2.get();
  case TLPresentation::PictureList: return m_PictureList.get();
  case TLPresentation::FullView: return m_FullView.get();
  case TLPresentation::Unchanged: break;
  }
  return nullptr;
}

QWidget* CZavTrefferListeDlg::WidgetOf(CTLControlBase* presentation) const {
  return presentation ? presentation->GetWnd() : nullptr;
}

void CZavTrefferListeDlg::SwitchTrefferListenView(int messageListType, int displayMode, bool fillToolbar) {
  if (messageListType == m_nMessageListType && displayMode == m_nDisplayMode) return;
  // A mode whose presentation is not there (a gallery not installed) keeps the one shown.
  CTLControlBase* next = PresentationOf(PresentationForMode(messageListType, displayMode));
  if (!next) next = m_pActive;
  SaveViewState();
  ForgetFilmPictures();
  const bool fullView = displayMode == 5 || displayMode == 8;
  if (fullView && m_nDisplayMode != 5 && m_nDisplayMode != 8 && m_nDisplayMode > 0) m_nModeBeforeFullView = m_nDisplayMode;
  m_nMessageListType = messageListType;
  m_nDisplayMode = displayMode;
  ClearToolbar2();
  m_bToolbarRecordOnly = !fillToolbar;
  RebuildToolbar(m_bToolbarRecordOnly);
  if (!next) {
    LayoutChildren();
    return;
  }
  m_pActive = next;
  m_List2->GetHeader()->SetColumnVisible(u"Bild"_qs, displayMode == 2);
  LayoutChildren(); // before it shows: its columns fit its real width
  for (CTLControlBase* presentation : {static_cast<CTLControlBase*>(m_List.get()), static_cast<CTLControlBase*>(m_List2.get()),
                                       static_cast<CTLControlBase*>(m_PictureList.get()),
                                       static_cast<CTLControlBase*>(m_FullView.get())}) {
    QWidget* widget = WidgetOf(presentation);
    if (!widget) continue;
    widget->setVisible(presentation == m_pActive);
    widget->setEnabled(presentation == m_pActive);
  }
  const int topBefore = RowFromTreffer(m_nSavedTop);
  RefillView();
  AppServices().TimestampLog(QStringLiteral("Hit list view %1 from row %2 of %3, from row %4 before")
                                 .arg(displayMode)
                                 .arg(m_pActive->GetTopIndex())
                                 .arg(ActiveCount())
                                 .arg(topBefore));
  // And what its first settled page shows, as the user sees it.
  if (CTLControl* list = ActiveList())
    list->TellNextPage([displayMode](const CTLControl::PageDrawn& page) {
      AppServices().TimestampLog(QStringLiteral("Hit list view %1 drawn from row %2 down to row %3 of %4, %5 of %6 pixels blank below")
                                     .arg(displayMode)
                                     .arg(page.top)
                                     .arg(page.last)
                                     .arg(page.count)
                                     .arg(page.blankBelow)
                                     .arg(page.area));
    });
  // The full view shows the hit that had the focus: its pane hands it over.
  if (FullViewShown() && m_nSavedFocus >= 0 && m_nSavedFocus < m_nTrefferCount) SendToParent(WM_TL_NEEDDATA, m_nSavedFocus);
}

void CZavTrefferListeDlg::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutChildren();
}

int CZavTrefferListeDlg::ActiveCount() const { return m_pActive ? m_pActive->GetTrefferCount() : -1; }

int CZavTrefferListeDlg::GetTrefferCount() const { return ActiveCount(); }

int CZavTrefferListeDlg::RowFromTreffer(int searchIndex) const {
  // The gallery orders its pictures by search index; the full view has the one hit it shows.
  if (PictureListShown() || FullViewShown()) return searchIndex;
  if (UsesClientSort()) {
    FollowSearchInSortMap();
    return m_SortMap->GetRowIndex(searchIndex);
  }
  if (!m_bNewestFirst || searchIndex < 0) return searchIndex;
  return NewestFirstRow(searchIndex, ActiveCount());
}

int CZavTrefferListeDlg::TrefferFromRow(int row) const {
  if (UsesClientSort() && !PictureListShown() && !FullViewShown()) {
    FollowSearchInSortMap();
    return m_SortMap->GetSearchIndex(row);
  }
  return RowFromTreffer(row); // the other rules are their own inverse
}

bool CZavTrefferListeDlg::IsValidTrefferIndex(int searchIndex) const {
  if (searchIndex < 0) return false;
  ITrefferListeHost* host = Host();
  const int count = host ? host->HostTrefferCount() : ActiveCount();
  return searchIndex < count;
}

void CZavTrefferListeDlg::SelectRowOf(int row) {
  if (CTLControl* list = ActiveList()) list->SelectIndex(row);
  else if (m_pActive) m_pActive->SetFocusIndex(row);
}

void CZavTrefferListeDlg::EnsureRowVisible(int row) {
  if (CTLControl* list = ActiveList()) list->EnsureVisible(row);
}

void CZavTrefferListeDlg::SetTrefferCount(int count) {
  m_nTrefferCount = std::max(0, count);
  ForgetFilmPictures(); // the rows may show another search now
  SyncSortMap();
  if (!m_pActive) return;
  const int rows = FullViewShown() ? std::min(1, m_nTrefferCount) : m_nTrefferCount;
  const bool redraw = m_pActive->SetRedraw(false);
  m_pActive->SetTrefferCount(rows);
  if (rows > 0 && !FullViewShown()) {
    const int row = RowFromTreffer(m_bSelectLast ? rows - 1 : 0);
    SelectRowOf(row);
    EnsureRowVisible(row);
  }
  m_pActive->SetRedraw(redraw);
  m_pActive->Redraw();
  m_router->updateActions(); // the tool bar's copy, save and print follow the rows
}

namespace {

// With extra logging on, every hit a row receives is traced.
void TraceSetItem(int searchIndex, IZavTreffer* hit) {
  if (!ListTraceOn()) return;
  USHORT rechercheId = 0;
  CComPtr<IZavSuche> suche;
  if (SUCCEEDED(hit->get_m_Suche(&suche)) && suche) suche->get_m_RechercheId(&rechercheId);
  CComBSTR key;
  hit->get_m_MeldungsKey(&key);
  WriteListTrace(CString::Formatted(u"TL::SetItem suche: %d index: %d key: %s", static_cast<int>(rechercheId), searchIndex,
                                    CString(std::u16string(key.view())).c_str()));
}

} // namespace

void CZavTrefferListeDlg::SetItem(int searchIndex, IZavTreffer* hit) {
  if (!hit) {
    m_bProbeAttachments = false;
    return;
  }
  TraceSetItem(searchIndex, hit);
  if (m_bProbeAttachments) {
    LONG attachments = 0;
    m_bProbeAnswer = SUCCEEDED(hit->get_m_NrOfAttachments(&attachments)) && attachments >= 1;
    m_bProbeAttachments = false; // one answer per probe: a later block fills its rows as usual
    return;
  }
  if (!m_pActive) return;
  if (CTLControl* list = ActiveList()) {
    const int row = RowFromTreffer(searchIndex);
    list->SetItem(row, hit, GetRowPicture(row));
  } else if (PictureListShown()) m_PictureList->SetItem(searchIndex, hit);
  else if (FullViewShown()) m_FullView->SetItem(0, hit);
}

void CZavTrefferListeDlg::SetItemMissing(int searchIndex) {
  if (m_bProbeAttachments) {
    m_bProbeAttachments = false; // no hit, no attachments; the row itself is left alone
    return;
  }
  if (CTLControl* list = ActiveList()) list->SetItem(RowFromTreffer(searchIndex), nullptr);
}

bool CZavTrefferListeDlg::HasAttachments(int row) {
  if (row < 0 || row >= ActiveCount()) return false;
  m_bProbeAnswer = false;
  m_bProbeAttachments = true;
  const auto endProbe = qScopeGuard([this] { m_bProbeAttachments = false; });
  SendToParent(WM_TL_NEEDDATA, TrefferFromRow(row));
  return std::exchange(m_bProbeAnswer, false);
}

void CZavTrefferListeDlg::SetTrefferTicked(int searchIndex, bool ticked) {
  if (m_pActive != m_List2.get() || !m_List2) return;
  if (searchIndex == -1) m_List2->SetPinned(-1, ticked);
  else if (IsValidTrefferIndex(searchIndex)) m_List2->SetPinned(RowFromTreffer(searchIndex), ticked);
}

bool CZavTrefferListeDlg::IsTrefferTicked(int searchIndex) const {
  if (m_pActive != m_List2.get() || !m_List2) return false;
  if (searchIndex == -1) return m_List2->IsPinned(-1);
  return IsValidTrefferIndex(searchIndex) && m_List2->IsPinned(RowFromTreffer(searchIndex));
}

void CZavTrefferListeDlg::SetNewestFirst(bool on, bool noRefill) {
  if (on == m_bNewestFirst) return;
  const bool refill = m_pActive && ActiveCount() > 0 && !noRefill;
  if (refill) SaveViewState();
  m_bNewestFirst = on;
  if (refill) RefillView();
}

// A list takes its options again with every search it shows: an option that
// stays as it was neither redraws the rows nor asks the commands again.
void CZavTrefferListeDlg::SetShowRead(bool on) {
  if (on == m_bShowRead) return;
  m_bShowRead = on;
  if (m_pActive) m_pActive->Redraw();
  m_router->updateActions(); // the tool bar's button shows the option the pane set
}

void CZavTrefferListeDlg::SetMarkNew(bool on) {
  if (on == m_bMarkNew) return;
  m_bMarkNew = on;
  m_router->updateActions();
}

void CZavTrefferListeDlg::SetJumpToNewest(bool on) {
  if (on == m_bJumpToNewest) return;
  m_bJumpToNewest = on;
  m_router->updateActions();
}

void CZavTrefferListeDlg::SaveViewState() {
  // The full view shows one hit: the positions of the list before it stay for the way back.
  if (!m_pActive || FullViewShown()) return;
  m_nTrefferCount = m_pActive->GetTrefferCount();
  m_nSavedTop = TrefferFromRow(m_pActive->GetTopIndex());
  m_nSavedFocus = GetCurTrefferIndex();
  m_nSavedCurSel = m_pActive->GetCurSel() >= 0 ? TrefferFromRow(m_pActive->GetCurSel()) : -1;
  if (m_pActive != m_List2.get()) return;
  m_aSavedPinned.clear();
  m_aSavedSelected.clear();
  for (int row = 0; row < m_List2->GetTrefferCount(); ++row) {
    if (m_List2->IsPinned(row)) m_aSavedPinned.push_back(TrefferFromRow(row));
    if (m_List2->IsSelected(row)) m_aSavedSelected.push_back(TrefferFromRow(row));
  }
  m_bSavedPinnedOnly = m_List2->IsPinnedView();
}

void CZavTrefferListeDlg::RefillView() {
  if (!m_pActive) return;
  m_pActive->LockRedraw();
  SetTrefferCount(m_nTrefferCount);
  if (!FullViewShown()) {
    m_pActive->SetTopIndex(std::max(0, RowFromTreffer(m_nSavedTop)));
    if (m_nSavedFocus >= 0 && m_nSavedFocus < m_nTrefferCount) SelectRowOf(RowFromTreffer(m_nSavedFocus));
    if (m_nSavedCurSel >= 0 && m_nSavedCurSel < m_nTrefferCount) m_pActive->SetCurSel(RowFromTreffer(m_nSavedCurSel), false);
  } else {
    m_pActive->SetFocusIndex(0);
  }
  if (m_pActive == m_List2.get()) {
    for (int hit : m_aSavedPinned) m_List2->SetPinned(RowFromTreffer(hit), true);
    for (int hit : m_aSavedSelected) m_List2->SetSelected(RowFromTreffer(hit), true);
    if (m_bSavedPinnedOnly) {
      m_List2->SetPinnedView(true);
      m_List2->SetTopIndex(0);
    }
  }
  m_pActive->SetRedrawPending();
  m_pActive->UnlockRedraw();
}

int TLFullViewFlags(int listKind, bool internalMode) { return (internalMode ? 1 : 0) | ((listKind & 0xF) << 4); }

void CZavTrefferListeDlg::SetListColors(const TLListColors& c) {
  if (c.fullViewFlags != m_nFullViewFlags) {
    m_nFullViewFlags = c.fullViewFlags;
    // The kind of list decides some of the tool bar's commands.
    if (m_nDisplayMode > 0) {
      ClearToolbar2();
      RebuildToolbar(m_bToolbarRecordOnly);
    }
  }
  CTLColorSlots& colorSlots = GetPaintManager().Colors();
  const std::pair<int, COLORREF> user[] = {
      {kSlotOddRow, c.evenLine},        {kSlotEvenRow, c.oddLine},         {kSlotPreviewOdd, c.previewEvenLine},
      {kSlotPreviewEven, c.previewOddLine}, {kSlotSelText, c.selText},     {kSlotSelBack, c.selBack},
      {kSlotSelTextNoFocus, c.selTextNoFocus}, {kSlotSelBackNoFocus, c.selBackNoFocus},
      {kSlotCurrentFrame, c.marker},    {kSlotPrio12, c.prio12},           {kSlotPrio34, c.prio34},
      {kSlotPrio5Up, c.prio5up},        {kSlotText, c.fore}};
  for (const auto& [slot, colour] : user)
    if (colour != kNoColor) colorSlots.ApplyUserColor(slot, colour);
  GetPaintManager().ApplyFonts();
  for (CTLControl* list : {m_List.get(), m_List2.get()}) {
    list->SetLayoutDirty();
    list->Redraw();
  }
}

void CZavTrefferListeDlg::SetColumnLayout(const QString& columnSet, const QString& layout) {
  m_bApplyingLayout = true;
  m_strColumnLayoutSet = columnSet;
  m_List->GetHeader()->ReadColumnLayout(columnSet, layout, m_nDisplayMode == 7);
  m_bApplyingLayout = false;
}

QString CZavTrefferListeDlg::GetColumnLayout() const { return m_List->GetHeader()->WriteColumnLayout(); }

// ----- arrivals and removals -----

void CZavTrefferListeDlg::AddNewTreffers(int count, bool scroll) {
  if (!m_pActive || count <= 0) return;
  m_nTrefferCount += count;
  const int row = m_pActive->InsertTreffers(m_bNewestFirst, count);
  // The order takes the whole arrival in one step, not a shift of every row per hit.
  SyncSortMap();
  if (row < 0 || row >= m_pActive->GetTrefferCount()) return;
  if (m_bJumpToNewest && scroll) EnsureRowVisible(row);
  // One row fades in at a time: of a batch, the one at the list's edge.
  if (m_bAnimation) m_pActive->AnimateRow(row, 0);
  m_pActive->Redraw();
}

namespace {

// A kept hit index after a removal; -1 stays -1, a removed hit becomes -1.
int Remapped(const CRemovalMap& map, int hit) { return hit < 0 ? -1 : map.NewIndex(hit); }

} // namespace

void CZavTrefferListeDlg::SyncSortMap() {
  if (UsesClientSort()) FollowSearchInSortMap();
}

int CZavTrefferListeDlg::RemoveTreffer(const std::vector<std::pair<int, int>>& ranges) {
  const CRemovalMap map(ranges);
  if (map.Removed() == 0) return 1;
  const int hitsBefore = m_nTrefferCount;
  ForgetFilmPictures();
  int removed = 0;
  for (int hit = 0; hit < hitsBefore; ++hit)
    if (map.NewIndex(hit) < 0) ++removed;
  const int hitsAfter = std::max(0, hitsBefore - removed);
  // The positions saved for the next switch name hits too.
  m_nSavedTop = std::max(0, Remapped(map, m_nSavedTop));
  m_nSavedFocus = Remapped(map, m_nSavedFocus);
  m_nSavedCurSel = Remapped(map, m_nSavedCurSel);
  for (std::vector<int>* saved : {&m_aSavedPinned, &m_aSavedSelected}) {
    for (int& hit : *saved) hit = Remapped(map, hit);
    std::erase(*saved, -1);
  }
  // The hits a collection under way has still to gather: those gone are left out.
  if (m_gatherIndexes)
    for (int& hit : *m_gatherIndexes) hit = Remapped(map, hit);
  if (!m_pActive) {
    m_nTrefferCount = hitsAfter;
    return 1;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The rows' hits are read under the count before the removal, the order
  // takes the new count once it is remapped.
  const auto countAfter = qScopeGuard([this, hitsAfter] { m_nTrefferCount = hitsAfter; });
  std::vector<int> oldRowHit; // the sorted rows' hits before the map changes
  if (UsesClientSort())
    if (CTLControl* list = ActiveList())
      for (int row = 0; row < list->GetTrefferCount(); ++row) oldRowHit.push_back(TrefferFromRow(row));
  if (PictureListShown() || FullViewShown()) {
    m_nTrefferCount = hitsAfter;
    static_cast<ITLHostedPresentation*>(m_pActive)->RemoveHits(map);
  } else if (CTLControl* list = ActiveList()) {
    const int rows = list->GetTrefferCount();
    const int remembered = list->GetSelectedIndex(0, true);
    // Rows beyond the dialog's count (none, unless the list ran ahead) are kept in order.
    int left = 0;
    auto hitOf = [&](int row) { return oldRowHit.empty() ? TrefferFromRow(row) : oldRowHit[static_cast<std::size_t>(row)]; };
    for (int row = 0; row < rows; ++row)
      if (map.NewIndex(hitOf(row)) >= 0) ++left;
    // Sorted rows keep their order: a kept row moves up by the removed rows above it.
    std::vector<int> newRow(static_cast<std::size_t>(rows));
    for (int row = 0, kept = 0; row < rows; ++row) {
      const int to = map.NewIndex(hitOf(row));
      const int sortedRow = to < 0 ? -1 : kept++;
      newRow[static_cast<std::size_t>(row)] =
          to < 0 ? -1 : (UsesClientSort() ? sortedRow : (m_bNewestFirst ? NewestFirstRow(to, left) : to));
    }
    if (UsesClientSort()) m_SortMap->Remap(map.Entries(), true);
    m_nTrefferCount = hitsAfter;
    SyncSortMap();
    list->RemoveRows(newRow);
    if (left > 0) list->SetFocusIndex(remembered >= 0 && remembered < left ? remembered : left - 1);
  }
  // The list redraws what changed itself: an update of the whole dialog
  // would draw every widget in it again as well.
  QApplication::restoreOverrideCursor();
  return 1;
}

int CZavTrefferListeDlg::GetCurTrefferIndex() {
  if (!m_pActive || FullViewShown()) return 0;
  const int focus = m_pActive->GetFocusTrefferIndex();
  return focus < 0 ? -1 : TrefferFromRow(focus);
}

int CZavTrefferListeDlg::SelectTreffer(int searchIndex, bool scroll) {
  if (!m_pActive || FullViewShown() || !IsValidTrefferIndex(searchIndex)) return 0;
  const int row = RowFromTreffer(searchIndex);
  if (row < 0 || row >= m_pActive->GetTrefferCount()) return 0;
  SelectRowOf(row);
  if (scroll) EnsureRowVisible(row);
  return row;
}

void CZavTrefferListeDlg::SetCurTreffer(int searchIndex, bool scroll) {
  if (!m_pActive || FullViewShown() || !IsValidTrefferIndex(searchIndex)) return;
  const int row = RowFromTreffer(searchIndex);
  if (row >= 0 && row < m_pActive->GetTrefferCount()) m_pActive->SetCurSel(row, scroll);
}

void CZavTrefferListeDlg::ResetCurSel() {
  if (m_pActive) m_pActive->ResetCurSel(true);
}

int CZavTrefferListeDlg::GetCurSelTreffer() const {
  if (!m_pActive || FullViewShown()) return -1;
  const int row = m_pActive->GetCurSel();
  return row >= 0 ? TrefferFromRow(row) : -1;
}

int CZavTrefferListeDlg::MoveTarget(int offset) const {
  if (!m_pActive) return -1;
  const int count = m_pActive->GetTrefferCount();
  if (count <= 0) return -1;
  if (offset == std::numeric_limits<int>::min()) return 0;
  if (offset == std::numeric_limits<int>::max()) return count - 1;
  const int focus = m_pActive->GetFocusTrefferIndex();
  if (focus < 0) return -1;
  const long long wanted = static_cast<long long>(focus) + offset;
  return wanted < 0 || wanted >= count ? -1 : static_cast<int>(wanted);
}

bool CZavTrefferListeDlg::MoveFocus(int offset, bool select, CComPtr<IZavTreffer>& hit, int& row) {
  hit = nullptr;
  row = -1;
  const int target = MoveTarget(offset);
  if (target < 0) return false;
  hit = m_pActive->GetTreffer(target, true);
  row = target;
  if (select) {
    SelectRowOf(target);
    EnsureRowVisible(target);
  }
  return true;
}

void CZavTrefferListeDlg::SetSelection(int searchIndex, bool select) {
  if (!m_pActive) return;
  CTLControl* list = ActiveList();
  if (searchIndex == -1) {
    if (list) list->SetSelected(-1, select);
    else m_pActive->SelectAll(select);
  } else if (list && IsValidTrefferIndex(searchIndex)) {
    list->SetSelected(RowFromTreffer(searchIndex), select);
  }
  m_pActive->Redraw();
}

// ----- what the presentations ask -----

CComPtr<IZavTreffer> CZavTrefferListeDlg::GetTrefferFromSearch(int hitIndex) {
  ITrefferListeHost* host = Host();
  const int searchIndex = TrefferFromRow(hitIndex);
  if (!host || searchIndex < 0 || searchIndex >= host->HostTrefferCount()) return nullptr;
  return host->HostLoadedTreffer(searchIndex);
}

void CZavTrefferListeDlg::NotifyTrefferSelected(int hitIndex) { SendToParent(WM_TL_NEEDDATA, TrefferFromRow(hitIndex)); }

void CZavTrefferListeDlg::NotifyTrefferAction(int hitIndex, int version, int show) {
  TLTrefferAction action;
  action.values[0] = TrefferFromRow(hitIndex);
  action.values[1] = version;
  action.values[3] = show;
  SendToParent(WM_TL_TREFFERACTION, reinterpret_cast<LPARAM>(&action));
}

bool CZavTrefferListeDlg::ConfirmActivation(int hitIndex) {
  TLTrefferAction action;
  action.values[0] = TrefferFromRow(hitIndex);
  action.values[3] = 1;
  action.values[4] = kTLActionBySelection;
  return SendToParent(WM_TL_TREFFERACTION, reinterpret_cast<LPARAM>(&action)) != 0;
}

void CZavTrefferListeDlg::NotifyDoubleClick() { SendToParent(WM_TL_DOUBLECLICK, 0); }

void CZavTrefferListeDlg::NotifySelectionChanged(int a, int b, int c) {
  m_router->updateActions(); // the tool bar's commands of the selection follow it
  SendToParent(WM_TL_LISTSTATE, a);
  if (QWidget* parent = parentWidget()) zui::sendAppMessage(parent, WM_TL_SELECTIONSTATE, static_cast<WPARAM>(b), c);
}

void CZavTrefferListeDlg::OnCurrentTrefferRemoved(int) {
  SendToParent(WM_TL_ACTIVATED, 1);
  if (QWidget* shown = WidgetOf(m_pActive)) shown->setFocus();
}

void CZavTrefferListeDlg::OnListFocus() { SendToParent(WM_TL_LISTFOCUS, static_cast<LPARAM>(zui::windowId(WidgetOf(m_pActive)))); }

void CZavTrefferListeDlg::OnEscape() { SendToParent(WM_TL_ESCAPE, 0); }

void CZavTrefferListeDlg::ShowTrefferProperties(int hitIndex) { ShowPropertiesOf(TrefferFromRow(hitIndex)); }

void CZavTrefferListeDlg::ShowPropertiesOf(int searchIndex) {
  if (!IsValidTrefferIndex(searchIndex)) return;
  // The pane shows them (a dialog of its own, when it has one); else the hit's properties dialog here.
  if (SendToParent(WM_TL_PROPERTIES, searchIndex) != 0) return;
  ShowHitPropertiesOf(searchIndex);
}

void CZavTrefferListeDlg::ShowHitPropertiesOf(int searchIndex) {
  if (!IsValidTrefferIndex(searchIndex)) return;
  // A row not loaded yet loads its hit first.
  const bool started = LoadTrefferThen({searchIndex}, LoadProgress::Properties, [this, searchIndex] {
    ITrefferListeHost* host = Host();
    CComPtr<IZavTreffer> hit = host ? host->HostLoadedTreffer(searchIndex) : nullptr;
    if (hit) ShowHitProperties(hit, this);
  });
  if (!started) TellLoadNotStarted();
}

void CZavTrefferListeDlg::ShowEditionsMenu(int hitIndex, QPoint screen) { ShowMutationMenu(GetTrefferFromSearch(hitIndex), screen); }

void CZavTrefferListeDlg::StartChainSearch(int hitIndex) { SendToParent(WM_TL_CHAINSEARCH, TrefferFromRow(hitIndex)); }

void CZavTrefferListeDlg::OpenAttachment(int hitIndex, int attachment, int flag) {
  TLTrefferAction action;
  action.values[0] = hitIndex;
  action.values[2] = attachment;
  action.values[4] = flag;
  SendToParent(WM_TL_OPENATTACHMENT, reinterpret_cast<LPARAM>(&action));
  if (QWidget* parent = parentWidget()) parent->update();
}

void CZavTrefferListeDlg::PrepareTip(CTLTip& tip, CTLTrefferItem* item) {
  // A monitoring list's title tip previews the article: it keeps the formatting
  // when copied and hides after the user's seconds (a negative value: never).
  const bool preview = ActiveList() && IsMonitoringListKind(GetRechercheType()) && item && item->GetOwnerEntry() &&
                       item->GetOwnerEntry()->GetItemKey(item) == u"Titel"_qs;
  tip.SetCopyFormatting(preview);
  tip.SetHideAfter(preview ? static_cast<int>(HitListSettings().GetOption(kOptionTooltipPreview)) : 0);
}

// Only the monitoring lists sort in the client; the server sorts the others.
bool CZavTrefferListeDlg::IsColumnSortable(const QString& column) {
  return IsMonitoringListKind(GetRechercheType()) && m_SortMap && m_SortMap->CriterionOf(column) != 0;
}

void CZavTrefferListeDlg::NotifyHeaderChange(int flag) {
  if (!m_bApplyingLayout) SendToParent(WM_TL_COLUMNSCHANGED, flag);
}

void CZavTrefferListeDlg::ZoomListFont(bool up, bool withHeader) {
  IAppCore* app = AppCore();
  if (!app) return;
  CTLPaintManager& manager = GetPaintManager();
  const bool station = manager.UsesStationFonts();
  bool changed = false;
  for (int id : ListZoomFontIds(withHeader, station))
    changed |= station ? ZoomNevoFont(app->UserSettings(1), id, up) : ZoomFont(app->Parameters(), id, up);
  if (!changed) return;
  AppServices().TimestampLog(QStringLiteral("Hit list fonts zoomed: %1").arg(station ? u"station"_qs : u"program"_qs));
  manager.ApplyFonts();
  // Every list painted by this manager takes the new fonts, not this one only:
  // the others would keep row heights measured for the old ones.
  for (QWidget* widget : QApplication::allWidgets()) {
    auto* dialog = dynamic_cast<CZavTrefferListeDlg*>(widget);
    if (!dialog || &dialog->GetPaintManager() != &manager) continue;
    for (CTLControl* list : {dialog->m_List.get(), dialog->m_List2.get()}) {
      list->SetLayoutDirty();
      list->Redraw();
    }
  }
}

void CZavTrefferListeDlg::ShowAlarmnameColumn(bool show) {
  m_List2->GetHeader()->SetColumnVisible(u"Alarmname"_qs, show);
}
