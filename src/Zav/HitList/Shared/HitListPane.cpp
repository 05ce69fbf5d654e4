#include "HitList/Shared/HitListPane.h"

#include "FrameManager/SearchTabFanOut.h"

#include "Document/SearchTab.h"
#include "Document/ZavDoc.h"
#include "HitList/Control/DefaultColumns.h"
#include "HitList/Shared/DlgAlarmOptions.h"
#include "HitList/Shared/HitListMessages.h"
#include "HitList/Control/HitListSettings.h"
#include "HitList/Control/HitListStrings.h"
#include "HitList/Shared/ListColors.h"
#include "HitList/Shared/ListDialog/ClientSortMap.h"
#include "HitList/Shared/ListDialog/TrefferSortMap.h"
#include "HitList/Control/TLHeader.h"
#include "HitList/Shared/TrefferServing.h"
#include "HitList/Shared/SucheAccess.h"
#include "FrameLayouts/SearchTabLayouts.h"
#include "FrameManager/AppServices.h"
#include "FrameManager/FrameServices.h"
#include "FrameManager/PaneTitleWnd.h"
#include "FrameManager/FrameIds.h"

#include "uikit/Commands.h"
#include "uikit/Strings.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QScopeGuard>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>

#include <algorithm>
#include <limits>
#include <optional>

namespace {

constexpr int kHelpBase = 2304;

} // namespace

CHitListPane::CHitListPane(QWidget* parent)
    : CHitListPane(parent, [](QWidget* pane) { return std::make_unique<CZavTrefferListeDlg>(pane); }) {}

CHitListPane::CHitListPane(QWidget* parent, const ListDialogFactory& makeDialog) : IDlgList(nullptr, parent) {
  m_dialog = makeDialog(this);
  m_TrefferListeDlg = m_dialog.get();
  m_source = std::make_unique<CTrefferSource>(HitListThreads(), zui::windowId(this), WM_TL_BLOCKLOADED);
  SetMinSize(kMinWidth, kMinHeight);
  SetHelpBase(kHelpBase);
  CZavDialogBase::SetDisplayMode(7);
}

CHitListPane::~CHitListPane() {
  EndWindow();
  if (CComPtr<IZavSuche> suche = GetSuche()) AdviseSuche(false);
  m_source.reset();
}

bool CHitListPane::OnInitDialog() {
  IDlgList::OnInitDialog();
  // The alarm tab's options strip; the main view gives it its commands.
  m_AlarmBar = new CDlgAlarmOptions(this);
  m_dialog->show();
  PlaceChildren();
  return true;
}

CHitListPane::PaneLayout CHitListPane::LayoutPane(int width, int height, int rechercheType, bool hasBar) {
  if (!hasBar || rechercheType != kAlarmsType) return {QRect(), QRect(0, 0, width, height)};
  return {QRect(0, 0, width, 49), QRect(0, 50, width, std::max(0, height - 50))};
}

void CHitListPane::PlaceChildren() {
  const PaneLayout layout = LayoutPane(width(), height(), RechercheTyp(), m_AlarmBar != nullptr);
  if (m_AlarmBar) {
    m_AlarmBar->setVisible(!layout.bar.isEmpty());
    if (!layout.bar.isEmpty()) m_AlarmBar->setGeometry(layout.bar);
    m_AlarmBar->lower();
  }
  m_dialog->setGeometry(layout.list);
}

void CHitListPane::resizeEvent(QResizeEvent* event) {
  IDlgList::resizeEvent(event);
  PlaceChildren();
}

bool CHitListPane::SetDisplayMode(unsigned mode) {
  const bool result = CZavDialogBase::SetDisplayMode(mode);
  if (mode == 3) SetMinHeight(0); // the field-groups kind shows its own list above
  // The monitoring lists sort in the client.
  if (IsMonitoringListKind(static_cast<int>(mode)) && m_dialog && !m_dialog->SortMap())
    m_dialog->InstallSortMap(std::make_unique<CTrefferSortMap>());
  PlaceChildren();
  return result;
}

void CHitListPane::RefreshList() {
  if (CTLControl* list = m_dialog->ActiveList()) list->Redraw();
  UpdateListTitle(-1);
  auto* statistics = PaneAs<IStatisticsPane>(FrameSet().GetDialog(FrameId::kStatistics));
  if (statistics && FrameSet().SplitterOf(FrameId::kSplStatsUndListe, "CSplitterStatsUndListe") &&
      !statistics->HasContent())
    if (CFMFrameBase* pane = FrameSet().FrameOf(FrameId::kStatistics)) pane->SetPaneState(0, true);
}

void CHitListPane::SetFrameInfo(CFMFrameInfo* root) {
  IDlgList::SetFrameInfo(root);
  m_layoutRoot = root;
  if (m_TitleStale) {
    m_TitleStale = false;
    UpdateListTitle(-1);
  }
  // Once the tab is set up (a queued call), the kind of its search center or tab is known.
  if (root) QMetaObject::invokeMethod(this, [this] { ResolveRechercheType(); }, Qt::QueuedConnection);
}

void CHitListPane::ResolveRechercheType() {
  if (RechercheTyp() != 7) return;
  int type = 7;
  if (auto* center = PaneAs<ISearchCenterPane>(FrameSet().GetDlgSearchCenter<CFMDialogBase>()))
    type = center->GetRechercheType();
  else if (CSearchTab* tab = GetDocument() ? GetDocument()->FindSearchTabByLayout(m_layoutRoot) : nullptr)
    type = tab->GetType();
  if (type != 7) SetDisplayMode(static_cast<unsigned>(type));
}

QString CHitListPane::TabFolderName() {
  constexpr int kStorageTab = 5;
  CSearchTab* tab = GetDocument() ? GetDocument()->FindSearchTabByLayout(m_layoutRoot) : nullptr;
  // A storage tab's title is its folder's name (renaming the tab renames the folder).
  return tab && tab->GetType() == kStorageTab ? tab->GetTitle() : QString();
}

SearchRef CHitListPane::GetSearch() {
  CComPtr<IZavSuche> suche = GetSuche();
  return SearchRef(suche.get());
}

CComPtr<IZavTreffer> CHitListPane::HostLoadedTreffer(int searchIndex) {
  CComPtr<IZavTreffer> hit = LoadedTrefferOf(*m_source, searchIndex);
  if (hit) LogFirstHits(); // a row drawn from a hit the search holds needs no block
  return hit;
}

// ----- the search -----

void CHitListPane::SetSuche(IUnknown* search, IUnknown* parent, int origin, IUnknown*, const QString& name,
                            int rangeFirst, int rangeLast) {
  RecallExportPlugin();
  ResolveRechercheType();
  CComPtr<IZavSuche> suche;
  if (search) search->QueryInterface(iid_of<IZavSuche>(), reinterpret_cast<void**>(&suche));
  if (suche) CZavTrefferListeDlg::ClearSelectionInTurn(suche);
  m_TextOnly = 0;
  m_SucheName = name;
  m_ParentSuche = parent;
  m_rangeFirst = rangeFirst;
  m_rangeLast = rangeLast;
  if (GetSuche()) AdviseSuche(false);
  zui::purgeAppMessages(zui::windowId(this), WM_TL_BLOCKLOADED, WM_TL_BLOCKLOADED);
  m_pendingMoves.clear(); // moves among the hits before
  m_requestScan.reset();  // the new search is compared anew
  SetSucheRef(suche);
  m_HasSuche = suche != nullptr;
  m_Origin = origin;
  // The tab's other panes follow the list's search and the search it was made from.
  if (CSearchTabFanOut* fanOut = TabFanOut()) fanOut->SearchTaken(suche, parent, origin, rangeFirst, rangeLast);
  m_source->Bind(suche, ++m_generation);
  if (suche) m_dialog->PrefetchFolderNames(); // known before the row menu first opens
  CFMSplitterBase* listText = FrameSet().ListTextSplitter();
  if (suche) {
    // The list shows: its splitters open, the search center as the kind keeps it.
    if (listText) listText->SetPaneState(1, true);
    if (CFMSplitterBase* statsList = FrameSet().SplitterOf(FrameId::kSplStatsUndListe, "CSplitterStatsUndListe"))
      statsList->SetPaneState(1, true);
    const int type = RechercheTyp();
    for (int splitter : SearchCenterPlacementSplitters(type))
      if (CFMSplitterBase* pane = FrameSet().SplitterOf(splitter, CZavFrameSetInfo::ClassOfFrameId(splitter)))
        pane->SetPaneState(static_cast<int>(FrameServices().GetDlgPlacement(type, u"SearchCenter"_qs)), true);
    ShowExtraFeaturesHint();
    BeginRedrawLock();
    const bool onWorker = BindsOnWorker();
    // The poller posts no new hits of the search while the list takes its count: those
    // counted meanwhile are caught by the second reading of the count below, also when
    // the hold cannot be had at once (the poller delivering) and the list goes on without.
    std::optional<CPollerMessagesHold> hold;
    if (!onWorker) {
      hold.emplace([this](bool lock) { return m_dialog->LockPollerMessages(lock); });
      AdviseSuche(true);
    }
    m_dialog->List().GetHeader()->SetColumnVisible(u"Alarmname"_qs, RechercheTyp() == 4);
    m_dialog->ShowAlarmnameColumn(RechercheTyp() == 4);
    BeginRedrawLock();
    ApplyListSettings(true);
    m_TextOnly = sucheaccess::IsTextOnly(suche) ? 1 : 0;
    if (onWorker) {
      // The columns stand; the rows come with the worker's counts.
      m_dialog->SetTrefferCount(0);
      BindOnWorker(suche);
    } else {
      const int count = HostTrefferCount();
      TakeBoundCounts(count, HostTrefferCount());
    }
    EndRedrawLock();
    EndRedrawLock();
    // A search of the search center shows the presentation stored for its kind, when presentations
    // are not kept per kind on their own.
    if (origin == 0 && RechercheTyp() != 7 && HitListSettings().GetOption(kOptionStoreListView) == 0)
      SwitchTrefferListenView(static_cast<int>(HitListSettings().GetListView(RechercheTyp())));
    SelectRequestedTreffer();
  } else {
    if (listText && RechercheTyp() != 4) listText->SetPaneState(0, true);
    m_dialog->SetTrefferCount(0);
  }
  m_TabTitle = suche ? BuildTabTitle() : QString();
  m_LongTitle = suche ? BuildLongTitle() : QString();
  if (suche && (m_TabTitle.isEmpty() || m_LongTitle.isEmpty())) {
    // Nothing named the search: the tab's own title, else the title of its kind.
    CSearchTab* tab = GetDocument() ? GetDocument()->GetActiveSearchTab() : nullptr;
    const QString kind = AppServices().GetRechercheTypeTitle(RechercheTyp(), false);
    if (m_TabTitle.isEmpty()) m_TabTitle = tab && !tab->GetTitle().isEmpty() ? tab->GetTitle() : kind;
    if (m_LongTitle.isEmpty()) m_LongTitle = kind;
  }
  StoreTabTitles();
  UpdateListTitle(-1);
  if (CSearchTabFanOut* fanOut = TabFanOut()) fanOut->PicturesKnown(suche && !m_TextOnly);
  QWidget* focusBefore = QApplication::focusWidget();
  if (suche) FocusShownList();
  // The window's commands (copy, print) follow the new list at once, not at
  // the next focus change; a focus that moved here asked them already.
  if (QApplication::focusWidget() == focusBefore)
    if (zui::CommandRouter* router = zui::CommandRouter::forWindow(window())) router->updateActions();
}

void CHitListPane::TakeBoundCounts(int count, int now) {
  BeginRedrawLock();
  m_firstHitsLogged = false; // the rows the count brings may show hits at once
  m_dialog->SetTrefferCount(std::max(0, count));
  AppServices().TimestampLog(QStringLiteral("Hit list of type %1 shows %2 hits").arg(RechercheTyp()).arg(count));
  // Hits the search got meanwhile arrive as new hits.
  if (now > count) OnNewTrefferReceived(static_cast<ULONG>(now - count), 0);
  EndRedrawLock();
}

void CHitListPane::FocusShownList() {
  // As a dialog does, the pane hands the keyboard to its list: the selected row shows in
  // the focus colours and the window's commands reach the list.
  CTLControlBase* shown = m_dialog->Active();
  if (QWidget* list = shown ? shown->GetWnd() : nullptr) list->setFocus(Qt::OtherFocusReason);
  else setFocus(Qt::OtherFocusReason);
}

int CHitListPane::FocusedTreffer() const {
  CTLControlBase* shown = m_dialog ? m_dialog->Active() : nullptr;
  const int row = shown ? shown->GetFocusTrefferIndex() : -1;
  return row >= 0 ? m_dialog->TrefferFromRow(row) : -1;
}

int CHitListPane::MoveOffset(int offset) const {
  if (offset == std::numeric_limits<int>::min() || offset == std::numeric_limits<int>::max()) return offset;
  int waiting = -1;
  for (const PendingMove& move : m_pendingMoves)
    if (move.select) waiting = move.index;
  CTLControlBase* shown = m_dialog ? m_dialog->Active() : nullptr;
  const int focus = shown ? shown->GetFocusTrefferIndex() : -1;
  if (waiting < 0 || focus < 0) return offset;
  const long long from = static_cast<long long>(m_dialog->RowFromTreffer(waiting)) - focus + offset;
  return static_cast<int>(std::clamp<long long>(from, std::numeric_limits<int>::min() + 1LL,
                                                std::numeric_limits<int>::max() - 1LL));
}

bool CHitListPane::MoveSelection(int offset, bool select, HitRef& hit, int& row, MoveArrived arrived, bool* waiting) {
  hit = HitRef();
  row = -1;
  if (waiting) *waiting = false;
  if (!m_dialog) return false;
  const int from = MoveOffset(offset);
  CComPtr<IZavTreffer> found; // only a hit already here: the row's block is asked for otherwise
  if (!m_dialog->MoveFocus(from, false, found, row)) return false;
  const int index = m_dialog->TrefferFromRow(row);
  // A newer selecting move overtakes one still waiting.
  if (select)
    std::erase_if(m_pendingMoves, [](const PendingMove& move) { return move.select; });
  if (found || m_source->IsDone(index)) {
    if (select) m_dialog->SelectTreffer(index, true);
    hit = HitRef(found.get());
    return true;
  }
  if (waiting) *waiting = true;
  if (select || arrived) m_pendingMoves.push_back({index, select, FocusedTreffer(), std::move(arrived)});
  m_source->RequestBlock(index);
  return true;
}

void CHitListPane::ServePendingMoves() {
  std::vector<PendingMove> ready;
  for (auto it = m_pendingMoves.begin(); it != m_pendingMoves.end();) {
    if (m_source->IsDone(it->index)) {
      ready.push_back(std::move(*it));
      it = m_pendingMoves.erase(it);
    } else {
      // Newer requests pushed its block off the source's queue: it is asked
      // for again, else the move would wait for good.
      if (!m_source->IsOnItsWay(it->index)) m_source->RequestBlock(it->index);
      ++it;
    }
  }
  // What arrived runs may open windows with event loops of their own, in which the pane may go.
  const QPointer<CHitListPane> alive(this);
  for (PendingMove& move : ready) {
    if (!alive) return;
    if (move.select) {
      if (FocusedTreffer() != move.focusAt) continue; // the user went elsewhere meanwhile
      m_dialog->SelectTreffer(move.index, true);
    }
    if (move.arrived) {
      CComPtr<IZavTreffer> hit = LoadedTrefferOf(*m_source, move.index);
      move.arrived(HitRef(hit.get()), m_dialog->RowFromTreffer(move.index));
    }
  }
}

bool CHitListPane::CanMoveSelection(int offset) {
  // Asked all the time by the message window's commands: the answer must not
  // ask for the target's hit, which would load the last block of a long list.
  return m_dialog && m_dialog->MoveTarget(MoveOffset(offset)) >= 0;
}

int CHitListPane::Presentation() const {
  if (RechercheTyp() == 2) return 7;
  return m_ViewOverride != 0 ? m_ViewOverride : static_cast<int>(HitListSettings().GetListView(RechercheTyp()));
}

void CHitListPane::SwitchTrefferListenView(int presentation) {
  m_ViewOverride = 0;
  IHitListSettings& settings = HitListSettings();
  if (settings.GetOption(kOptionStoreListView)) settings.PutListView(RechercheTyp(), static_cast<DWORD>(presentation));
  else if (GetSuche()) m_ViewOverride = presentation;
  BeginRedrawLock();
  ApplyListSettings(true);
  EndRedrawLock();
}

void CHitListPane::ApplyListSettings(bool fromSettings) {
  BeginRedrawLock();
  IHitListSettings& settings = HitListSettings();
  // The list takes the kind of list with its colours: its drag names an
  // appointments list, its tool bar the storage and inbox commands.
  TLListColors colors = ListColorsFromSettings(settings, IsExternalSearchTab());
  colors.fullViewFlags = TLFullViewFlags(RechercheTyp(), false);
  m_dialog->SetListColors(colors);
  SetListColumns(fromSettings);
  if (CComPtr<IZavSuche> suche = GetSuche())
    sucheaccess::SetWantVorschau(suche,
                                 RechercheTyp() == 2 ? 2 : static_cast<int>(settings.GetOption(kOptionPreviewKind)));
  ListOptions options;
  options.jumpToNewest = settings.GetOption(kOptionJumpToNewMessage) != 0;
  options.showRead = settings.GetOption(kOptionReadTicks) != 0;
  options.markNew = settings.GetOption(kOptionMarkNewMessages) != 0;
  // "Focus on the most recent article": a filled list selects its newest hit, the last.
  options.selectLast = settings.GetOption(kOptionListFocus) != 0;
  options.newestFirst = settings.GetOption(kOptionNewMessageOnTop) != 0;
  // Each option is set once, as the kind of list has it: set first as the
  // general settings say and then again by the kind's own, the order of the
  // rows the list still holds would be turned and filled twice.
  AdjustListOptions(options);
  m_dialog->SetJumpToNewest(options.jumpToNewest);
  m_dialog->SetShowRead(options.showRead);
  m_dialog->SetMarkNew(options.markNew);
  m_dialog->SetSelectLast(options.selectLast);
  m_dialog->SetNewestFirst(options.newestFirst);
  ApplyOwnListOptions();
  EndRedrawLock();
}

void CHitListPane::SetListColumns(bool fromSettings) {
  const int type = RechercheTyp();
  if (type == 7) return;
  IHitListSettings& settings = HitListSettings();
  const int messageListType = static_cast<int>(settings.GetMessageListType(type));
  BeginRedrawLock();
  int presentation = Presentation();
  // A gallery without picture sources shows the title list (archives and storages keep it).
  if (fromSettings && presentation == 4 && type != 1 && type != 5 && m_TextOnly) presentation = 1;
  const bool external = sucheaccess::Suchtyp(GetSuche()) == 9;
  const TLDefaultColumns columns = ListColumns(presentation, external);
  int lines = static_cast<int>(settings.GetLineHeight(type));
  if (presentation == 2 && lines < 6) lines = 5;
  m_dialog->SetLineCount(lines);
  m_TrefferListenView = presentation;
  if (messageListType == 1) m_dialog->SetColumnLayout(columns.columnSet, columns.layout);
  m_dialog->SwitchTrefferListenView(messageListType, presentation);
  EndRedrawLock();
}

TLDefaultColumns CHitListPane::ListColumns(int presentation, bool external) {
  IHitListSettings& settings = HitListSettings();
  const int type = RechercheTyp();
  TLDefaultColumns columns = DefaultColumns(type, presentation, settings.IsKiv(), external);
  if (!external) {
    const QString stored = settings.GetListLayout(type, static_cast<DWORD>(presentation));
    if (!stored.isEmpty()) columns.layout = stored;
  }
  return columns;
}

void CHitListPane::StoreColumnLayout() {
  if (!GetSuche() || sucheaccess::Suchtyp(GetSuche()) == 9 || m_dialog->GetMessageListType() != 1) return;
  HitListSettings().PutListLayout(ColumnLayoutKind(), static_cast<DWORD>(m_TrefferListenView),
                                  m_dialog->GetColumnLayout());
}

// The list's layout is on view again: its title and the status line speak
// for its own search (or for none), not for the tab shown before.
void CHitListPane::ResetPresentation() { UpdateListTitle(-1); }

// The tab shows again: the list holds every hit its search counts, and the log says so.
void CHitListPane::TakeUpArrivedHits() {
  SyncTrefferCount();
  AppServices().TimestampLog(QStringLiteral("Hit list of type %1 holds %2 of %3 hits")
                                 .arg(RechercheTyp())
                                 .arg(m_dialog->GetTrefferCount())
                                 .arg(HostTrefferCount()));
}

void CHitListPane::SyncTrefferCount() {
  const int count = HostTrefferCount();
  const int rows = m_dialog->GetTrefferCount();
  if (count > rows && rows >= 0) OnNewTrefferReceived(static_cast<ULONG>(count - rows), 0);
}

// ----- messages -----

void CHitListPane::OnNeedData(int searchIndex) {
  if (ServeTreffer(*m_source, *m_dialog, searchIndex)) LogFirstHits();
}

void CHitListPane::OnBlockLoaded(WPARAM generation, const TLBlockLoaded& block) {
  if (generation != m_generation) return; // a block of the search before
  LogFirstHits();
  ServeBlock(*m_source, *m_dialog, block);
  const QPointer<CHitListPane> alive(this);
  ServePendingMoves();
  if (alive) ServeRequestScan();
}

// Once per search, whichever way its first hits came: with a block, or at
// once from the search (which another pane or the text pane may have made
// load them first).
void CHitListPane::LogFirstHits() {
  if (m_firstHitsLogged) return;
  m_firstHitsLogged = true;
  AppServices().TimestampLog(QStringLiteral("Hit list got its first hits"));
}

void CHitListPane::OnNewTrefferReceived(ULONG count, USHORT rechercheId) {
  // A large arrival takes a moment: the wait cursor says so.
  const bool wait = count > kArrivalWaitCursorAbove && qobject_cast<QApplication*>(QCoreApplication::instance());
  if (wait) QApplication::setOverrideCursor(Qt::WaitCursor);
  const auto restore = qScopeGuard([wait] {
    if (wait) QApplication::restoreOverrideCursor();
  });
  CComPtr<IZavSuche> suche = GetSuche();
  if (!suche || !IsOwnSearchId(suche, rechercheId)) return;
  ShowArrivalBadge(count);
  const int before = m_dialog->GetTrefferCount();
  // The search appends its new hits, whichever end of the list shows them.
  m_source->OnInserted(std::max(0, before), static_cast<int>(count));
  // A burst larger than the pane animates comes in without the fade.
  const bool animation = m_dialog->GetAnimation();
  if (count > static_cast<ULONG>(GetMaxAnimatedRows())) m_dialog->SetAnimation(false);
  m_dialog->AddNewTreffers(static_cast<int>(count), true);
  m_dialog->SetAnimation(animation);
  AppServices().TimestampLog(QStringLiteral("Hit list got %1 new hits").arg(count));
  if (isVisible()) UpdateListTitle(-1);
  else m_TitleStale = true;
  AfterTrefferArrived(count);
}

void CHitListPane::OnRemoveTrefferReceived(const TLRemovedRanges& removed) {
  if (GetSuche() && !removed.ranges.empty()) {
    m_pendingMoves.clear(); // their hits moved to other indexes
    if (m_requestScan) EndRequestScan();
    m_source->OnRemoved(removed.ranges);
    m_dialog->RemoveTreffer(removed.ranges);
    AfterTrefferRemoved();
  }
  UpdateListTitle(-1);
}

LRESULT CHitListPane::onAppMessage(zui::AppMessage& message) {
  if (IsDialogNotification(message)) return 0;
  switch (message.message) {
    case WM_TL_NEEDDATA: OnNeedData(static_cast<int>(message.lParam)); return 0;
    case WM_TL_BLOCKLOADED:
      if (const auto* block = message.payloadAs<TLBlockLoaded>()) OnBlockLoaded(message.wParam, *block);
      return 0;
    case WM_NEWTREFFER_RECEIVED:
    case WM_NEWTREFFER_RECEIVED_POLLER:
      OnNewTrefferReceived(static_cast<ULONG>(message.wParam), static_cast<USHORT>(message.lParam));
      message.payload.reset(); // releases the poller's lock
      return 0;
    case WM_REMOVETREFFER_RECEIVED:
      if (const auto* removed = reinterpret_cast<const TLRemovedRanges*>(message.lParam))
        OnRemoveTrefferReceived(*removed);
      return 0;
    case WM_REMOVETREFFER_RECEIVED_POLLER:
      if (auto* removed = message.payloadAs<std::unique_ptr<TLRemovedRanges>>(); removed && *removed)
        OnRemoveTrefferReceived(**removed);
      message.payload.reset();
      return 0;
    case WM_CLUSTERING_AVAILABLE: OnClusteringMessage(static_cast<USHORT>(message.wParam)); return 0;
    case WM_TL_PROPERTIES: ShowProperties(static_cast<int>(message.lParam)); return 1;
    case WM_TL_OPENATTACHMENT:
    case WM_TL_ATTACHMENTRESET: ForwardToAttachmentViewer(message); return 0;
    case WM_TL_SAVERESULT:
    case WM_TL_PRINTRESULT:
      // A service installed for the pane runs them; without one the main view's save and print do.
      if (const LRESULT handled = OnOutputMessage(message.message)) return handled;
      return RunViewOutput(message) ? 1 : 0;
    case WM_TL_GOBACK: return OnOutputMessage(message.message);
    case WM_TL_OPTIONSCHANGED: OnListOptionsChanged(); return 0;
    case WM_TL_COLUMNSCHANGED: StoreColumnLayout(); return 0;
    case WM_TL_LISTSTATE:
    case WM_TL_SELECTIONSTATE: UpdateListTitle(-1); return 0;
    case WM_TL_TREFFERACTION:
      if (const auto* action = reinterpret_cast<const TLTrefferAction*>(message.lParam))
        return ShowTreffer(action->values[0], action->values[1], action->values[3] != 0);
      return 0;
    case WM_TL_ACTIVATED: ClearTextPane(); return 0;
    case WM_TL_CHAINSEARCH: RunChainSearch(static_cast<int>(message.lParam)); return 0;
    case WM_TL_SHOWSIMILAR: RunSimilarSearch(reinterpret_cast<IUnknown*>(message.lParam)); return 1;
    case WM_TL_CANSHOWSIMILAR:
      if (auto* can = reinterpret_cast<int*>(message.wParam)) *can = CanRunSimilarSearch() ? 1 : 0;
      return 1;
    default: return IDlgList::onAppMessage(message);
  }
}
