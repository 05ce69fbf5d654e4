#include "MonitoringStation/Lists/DlgNevoListNew.h"

#include "FrameManager/StationSimilarSearch.h"
#include "HitList/Shared/HitListMessages.h"
#include "HitList/Control/HitListSettings.h"
#include "MonitoringStation/Lists/NevoListColumns.h"
#include "MonitoringStation/Lists/NevoTrefferListeDlg.h"
#include "FrameManager/FrameServices.h"
#include "MonitoringStation/StationJobs.h"
#include "app/events/SucheEventHandler.h"
#include "middleware/interfaces/IZavSuche.h"
#include "uikit/MessageBox.h"

#include <mutex>

// The sink's target: it hands the search's events to the pane while the
// pane binds it, and drops them once the pane let go, so the worker never
// hands the sink a pane that may be gone.
struct CDlgNevoListNew::Forwarder : ISucheEventTarget {
  explicit Forwarder(IDlgList* pane) : pane(pane) {}
  void OnNewTreffer(USHORT id, ULONG count) override {
    std::lock_guard lock(mutex);
    if (pane) pane->OnNewTreffer(id, count);
  }
  void OnRemoveTreffer(USHORT id, IZavSucheSelection* selection) override {
    std::lock_guard lock(mutex);
    if (pane) pane->OnRemoveTreffer(id, selection);
    else ReleaseSelection(selection);
  }
  void OnClusteringAvailable(USHORT id) override {
    std::lock_guard lock(mutex);
    if (pane) pane->OnClusteringAvailable(id);
  }
  // Waits for a call under way, as the sink's own target change does.
  void Clear() {
    std::lock_guard lock(mutex);
    pane = nullptr;
  }
  std::mutex mutex;
  IDlgList* pane;
};

CDlgNevoListNew::CDlgNevoListNew(QWidget* parent)
    : CHitListPane(parent, [](QWidget* pane) { return std::make_unique<CNevoTrefferListeDlg>(pane); }) {
  SetDisplayMode(static_cast<unsigned>(kListKind));
  SetMaxAnimatedRows(NevoMaxAnimatedRows(FrameServices().GetIniString(u"USERTYPE"_qs, u"MAX_TL_ANIMATE"_qs, QString())));
  NevoList().singleClickState = [this] { return SingleClickState(); };
}

NevoSingleClickState CDlgNevoListNew::SingleClickState() {
  NevoSingleClickState state;
  state.singleClick = m_nevoOption && m_nevoOption(kOptionSingleClickActivation) != 0;
  state.openFocus = m_nevoOption && m_nevoOption(kOptionOpenFocus) != 0;
  state.folder = m_folder;
  // The new messages open by themselves only while the inbox above them is folded away.
  if (auto* main = FrameSet().GetDlgNevoListMain<QWidget>(); main && main != this)
    state.mainListCollapsed = !main->isVisible() || main->height() == 0;
  return state;
}

CNevoTrefferListeDlg& CDlgNevoListNew::NevoList() { return static_cast<CNevoTrefferListeDlg&>(ListDialog()); }

int CDlgNevoListNew::RemoveSelectedTreffers(int) {
  NevoList().RemoveSelectedFromAblage();
  return 1;
}

INevoListPane::Completed CDlgNevoListNew::CompleteTrefferByUnikey(IUnknown* hit, LONG status, const QString& recipient) {
  CComPtr<IZavTreffer> treffer;
  if (!hit || FAILED(hit->QueryInterface(&treffer)) || !treffer) return Completed::NotHeld;
  CZavTrefferListeDlg::TLNevoStatus record;
  record.status = status;
  record.recipient = recipient;
  return NevoList().CompleteTreffer(treffer, status >= 0 ? &record : nullptr);
}

bool CDlgNevoListNew::PrintTreffer(IUnknown* hit, const NevoPrintSetup* setup,
                                   std::function<void(const QString& recipient)> completed) {
  CComPtr<IZavTreffer> treffer;
  if (!hit || FAILED(hit->QueryInterface(&treffer)) || !treffer || !NevoList().HoldsTreffer(treffer)) return false;
  return NevoList().PrintHits({treffer}, setup, std::move(completed));
}

bool CDlgNevoListNew::CanRestoreTreffer(IUnknown* hit) {
  CComPtr<IZavTreffer> treffer;
  return hit && SUCCEEDED(hit->QueryInterface(&treffer)) && treffer && NevoList().CanRestoreTreffer(treffer);
}

bool CDlgNevoListNew::RestoreTreffer(IUnknown* hit, std::function<void()> restored) {
  CComPtr<IZavTreffer> treffer;
  return hit && SUCCEEDED(hit->QueryInterface(&treffer)) && treffer && NevoList().RestoreTreffer(treffer, std::move(restored));
}

CDlgNevoListNew::~CDlgNevoListNew() { Unbind(); }

void CDlgNevoListNew::SetFolder(LONG folder, std::function<LONG(int)> nevoOption) {
  m_folder = folder;
  m_nevoOption = std::move(nevoOption);
  FolderChanged(folder);
  ApplyOwnListOptions();
}

TLDefaultColumns CDlgNevoListNew::ListColumns(int presentation, bool external) {
  if (external) return CHitListPane::ListColumns(presentation, external);
  IHitListSettings& settings = HitListSettings();
  const NevoListColumns columns =
      NevoColumnsFor(settings.IsKiv(), settings.GetListLayout(kNevoListKind, static_cast<DWORD>(presentation)));
  return {columns.definitions, columns.layout};
}

int CDlgNevoListNew::ColumnLayoutKind() const { return kNevoListKind; }

void CDlgNevoListNew::AdjustListOptions(ListOptions& options) {
  if (m_folder < 0) return;
  const NevoFolderListOptions own = NevoListOptionsFor(m_folder, m_nevoOption);
  options.newestFirst = own.newestFirst;
  options.jumpToNewest = own.jumpToLatest;
  options.selectLast = own.focusNewest;
}

void CDlgNevoListNew::ApplyOwnListOptions() {
  // New rows fade in while "Prefs\NevoTrefferlisteAnimate" asks for it.
  ListDialog().SetAnimation(HitListSettings().GetOption(kOptionNevoAnimateRows) != 0);
  if (m_folder < 0) return;
  const NevoFolderListOptions options = NevoListOptionsFor(m_folder, m_nevoOption);
  ListDialog().SetNewestFirst(options.newestFirst);
  ListDialog().SetJumpToNewest(options.jumpToLatest);
  ListDialog().SetSelectLast(options.focusNewest);
}

void CDlgNevoListNew::SetStation(IZavNevoConnection* station, CStationJobs* jobs) {
  m_station = station;
  m_jobs = jobs;
  NevoList().SetStationJobs(station, jobs);
}

void CDlgNevoListNew::SetSuche(IUnknown* search, IUnknown* previous, int origin, IUnknown* extra, const QString& name,
                                int rangeFirst, int rangeLast) {
  Unbind();
  CHitListPane::SetSuche(search, previous, origin, extra, name, rangeFirst, rangeLast);
  if (search) NevoList().SetBound();
}

void CDlgNevoListNew::Unbind() {
  ++m_bindGeneration; // a bind's answer still on its way is for the search that went
  m_binding = false;
  if (!m_forwarder) return;
  m_forwarder->Clear();
  std::shared_ptr<Forwarder> forwarder = std::exchange(m_forwarder, nullptr);
  CComPtr<CComObject<CZavSucheEventHandler>> sink = std::exchange(m_sink, nullptr);
  CComPtr<IZavSuche> list = std::exchange(m_boundList, nullptr);
  // In order after the bind: the sink leaves the list on the worker. A worker
  // that takes no more jobs gets the sink's target cleared here.
  if (!m_jobs || !m_jobs->Post([forwarder, sink, list] {
        sink->SetTarget(nullptr, nullptr, 0);
        sink->Advise(list, true);
      }))
    sink->SetTarget(nullptr, nullptr, 0);
}

void CDlgNevoListNew::BindOnWorker(IZavSuche* suche) {
  if (!suche || !m_jobs) return;
  CComPtr<CComObject<CZavSucheEventHandler>> sink;
  if (FAILED(zav::com::MakeObject<CZavSucheEventHandler>(sink))) return;
  auto forwarder = std::make_shared<Forwarder>(this);
  m_forwarder = forwarder;
  m_sink = sink;
  m_boundList = suche;
  m_binding = true;
  CComPtr<IZavNevoConnection> station = m_station;
  CComPtr<IZavSuche> list = suche;
  AskStation<NevoBoundCounts>(*m_jobs, zui::windowId(this), WM_NEVO_LIST_BOUND, m_bindGeneration,
                              [station, list, sink, forwarder] {
                                // Counted and advised under the lock: the poller delivers no arrival
                                // between the counts and the advice, and none before the counts' answer.
                                CPollerLockScope lock(station);
                                NevoBoundCounts counts;
                                if (FAILED(list->get_m_NrOfTreffer(&counts.count))) counts.count = 0;
                                sink->SetTarget(forwarder.get(), nullptr, 0);
                                if (const HRESULT hr = sink->Advise(list, false); FAILED(hr)) {
                                  sink->SetTarget(nullptr, nullptr, 0);
                                  throw _com_error(hr);
                                }
                                // Hits the list took since the first count arrive as new hits.
                                if (FAILED(list->get_m_NrOfTreffer(&counts.now))) counts.now = counts.count;
                                return counts;
                              });
}


void CDlgNevoListNew::OnNewTreffer(USHORT rechercheId, ULONG count) {
  CComPtr<IZavSuche> suche = GetSuche();
  if (!suche || !IsOwnSearchId(suche, rechercheId)) return;
  zui::postAppMessage(zui::windowId(this), WM_NEWTREFFER_RECEIVED, count, rechercheId);
}

LRESULT CDlgNevoListNew::onAppMessage(zui::AppMessage& message) {
  switch (message.message) {
    case WM_NEVO_LIST_BOUND:
      if (auto* result = CurrentResult<NevoBoundCounts>(message, m_bindGeneration)) {
        m_binding = false;
        if (result->Failed()) zui::messageBox(this, result->error, {}, MB_OK | MB_ICONERROR);
        else TakeBoundCounts(static_cast<int>(result->value.count), static_cast<int>(result->value.now));
      }
      return 1;
    case WM_TL_SHOWSIMILAR:
      // The list's own reference: the run may outlast the list's row.
      RunStationSimilarSearch(CComPtr<IUnknown>(reinterpret_cast<IUnknown*>(message.lParam)), this);
      return 1;
    case WM_TL_CANSHOWSIMILAR:
      if (auto* can = reinterpret_cast<int*>(message.wParam)) *can = HasStationSimilarSearch() ? 1 : 0;
      return 1;
    case WM_REMOVETREFFER_RECEIVED:
    case WM_REMOVETREFFER_RECEIVED_POLLER:
      // The indexes moved: the hit opened last is forgotten, so its row may open again.
      NevoList().ForgetActivated();
      return CHitListPane::onAppMessage(message);
    case WM_TL_SELECTIONSTATE:
      // The station's button bar follows the selection.
      if (INevoBar* bar = NevoBar()) bar->UpdateButtonStates();
      return CHitListPane::onAppMessage(message);
    default: return CHitListPane::onAppMessage(message);
  }
}
