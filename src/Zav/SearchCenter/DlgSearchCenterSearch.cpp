// The search center's searches: a request run on a worker behind the wait
// dialog, the Go command over the pane, the hand-over of the result to the
// hit list with the tab's title, the description above the results, the
// display search and the digest of a pending request.
#include "SearchCenter/DlgSearchCenter.h"
#include "SearchCenter/SearchCenterTexts.h"

#include "Dialogs/SearchCallWait.h"
#include "Document/SearchTab.h"
#include "Document/ZavDoc.h"
#include "FrameManager/AppServices.h"
#include "FrameManager/FormatText.h"
#include "FrameManager/FrameIds.h"
#include "FrameManager/FrameServices.h"
#include "FrameManager/PaneTitleWnd.h"
#include "FrameManager/ProgramPanes.h"
#include "Output/TripString.h"
#include "SearchCenter/DisplaySearchWnd.h"
#include "SearchCenter/DlgSearchSettings.h"
#include "SearchCenter/DlgSourceSelection.h"
#include "SearchCenter/GoCommand.h"
#include "SearchCenter/SearchCenterServices.h"
#include "SearchCenter/SearchDescription.h"
#include "SearchCenter/SearchTimes.h"
#include "TabStrip/DlgHeader.h"
#include "app/trace/TraceLog.h"
#include "middleware/interfaces/IZavSuchvorlage.h"
#include "platform/Semaphore.h"
#include "uikit/ModalDialog.h"
#include "uikit/Strings.h"

#include <QApplication>
#include <QPointer>

#include <optional>

namespace {

using zav::com::Check;

constexpr int kTitleSourcesLength = 25; // of the chosen sources in a title

// The request's template kind (SUCHVORLAGEART), empty without a request.
QString RequestKind(CDisplaySearchRequest* request) {
  return request ? FromCStr(request->Get(CDisplaySearchRequest::SuchvorlageArt)) : QString();
}

LONG HitsOf(IZavSuche* search) {
  LONG count = 0;
  if (search) Check(search->get_m_NrOfTreffer(&count));
  return count;
}

SearchDay DayOf(IZavSuchzeit* time) {
  SearchDay day;
  if (!time) return day;
  LONG d = 0, m = 0, y = 0;
  Check(time->get_m_Tag(&d));
  Check(time->get_m_Monat(&m));
  Check(time->get_m_Jahr(&y));
  day.day = d, day.month = m, day.year = y;
  return day;
}

} // namespace

// ----- a request behind the wait dialog -----

bool CDlgSearchCenter::RunBehindWaitDialog(const std::shared_ptr<CSearchRequest>& request, const char16_t* name) {
  ISearchCenterServices& services = SearchCenterServices();
  request->connection = services.Connection();
  const std::shared_ptr<const bool> alive = m_alive;
  const bool ended = WaitForSearchWork(
      this, SearchWait(), QString::fromStdU16String(name), [&] { return services.StartSearch(request); },
      [request](HWND waiter) { request->SetWaiter(waiter); }, [request] { return request->Finished(); },
      [request] { request->Abandon(); });
  // The pane gone meanwhile: what the worker brought is released with the record.
  if (ended && !*alive) request->Abandon();
  return ended && *alive;
}

std::shared_ptr<void> CDlgSearchCenter::BusyWhileSearching() {
  QPointer<CFMDialogBase> extraPane = FrameSet().GetDialog(FrameId::kExtraFeatures);
  if (auto* extra = PaneAs<IExtraFeaturesPane>(extraPane.data())) extra->StartAnimation();
  const std::shared_ptr<const bool> alive = m_alive;
  return std::shared_ptr<void>(nullptr, [alive, extraPane](void*) {
    if (*alive && extraPane)
      if (auto* extra = PaneAs<IExtraFeaturesPane>(extraPane.data())) extra->StopAnimationLater();
  });
}

SearchWaitEnvironment CDlgSearchCenter::SearchWait() {
  ISearchCenterServices& services = SearchCenterServices();
  SearchWaitEnvironment environment;
  environment.barrier = services.StartBarrier();
  environment.runWorker = [](std::function<void()> work) { return SearchCenterServices().RunWorker(std::move(work)); };
  environment.cancel = [] { SearchCenterServices().CancelOperation(); };
  environment.connection = services.Connection();
  return environment;
}

void CDlgSearchCenter::BeepWhenCancelled() {
  LONG canceled = 0;
  if (IZavConnection* connection = SearchCenterServices().Connection(); connection)
    if (SUCCEEDED(connection->get_m_Canceled(&canceled)) && canceled) QApplication::beep();
}

CComPtr<IZavSuche> CDlgSearchCenter::DoSuche(SearchCenterSearch search) {
  // What the extra features show stays until the list hands them the new
  // search, so a search without hits leaves them with the list's search as before.
  const std::shared_ptr<void> busy = BusyWhileSearching();
  IFrameServices& settings = FrameServices();
  const auto preview = static_cast<VorschauType>(settings.GetDWORD(kOptionTrefferVorschau));
  const auto sort = static_cast<SortCriteria>(settings.GetDWORD(kOptionSortCriteria));
  const bool newest = settings.GetDWORD(kOptionListFocusNewest) != 0;
  // Sources the user unticked leave the chosen list before the search (the
  // template was built from the ticked ones already).
  if (settings.GetDWORD(kOptionPurgeQuellen) == 1)
    if (CDlgSourceSelection* sources = SourcePane()) sources->PurgeUnselectedQuellen();
  std::shared_ptr<CSearchRequest> request;
  auto make = [&](SearchProcedure procedure, IZavRecherche* session) {
    request = std::make_shared<CSearchRequest>(procedure);
    request->session = session;
    request->vorlage = search.vorlage;
    request->preview = preview;
    request->sort = sort;
    request->newest = newest;
  };
  if (search.hit) {
    if (IZavRechercheCross* similar = SimilarSession(); similar && search.vorlage) {
      make(SearchProcedure::Similar, similar);
      request->hit = search.hit;
      CComBSTR text;
      Check(search.hit->get_m_Text(&text));
      CTripString parsed;
      parsed.Parse(text.ToString(), nullptr);
      request->text = parsed.ToPlainText(0);
    }
  } else if (search.topTermsName) {
    if (EnsureRecherche() && GetDisplayMode() != 0 && m_pRechercheCross) {
      make(SearchProcedure::TopBegriffe, m_pRechercheCross.get());
      request->vorlage = nullptr; // comes back from the worker
      request->text = CString(search.topTermsName->toStdU16String());
    }
  } else if (search.semanticText) {
    if (m_pRechercheSemantic) {
      make(SearchProcedure::Semantic, m_pRechercheSemantic.get());
      request->text = CString(search.semanticText->toStdU16String());
    }
  } else {
    switch (GetDisplayMode()) {
      case 0: make(SearchProcedure::Agentur, m_pRechercheAgentur.get()); break;
      case 1: make(SearchProcedure::Cross, m_pRechercheCross.get()); break;
      case 2: make(SearchProcedure::Termin, m_pRechercheTermin.get()); break;
      default: break;
    }
  }
  if (!request || !request->session) return nullptr; // no worker: nothing is waited for
  const std::shared_ptr<const bool> alive = m_alive;
  const bool ended = RunBehindWaitDialog(request, u"CDlgSearchCenter::DoSuche");
  if (!*alive) return nullptr;
  BeepWhenCancelled();
  if (!ended) return nullptr;
  if (search.templateOut) *search.templateOut = request->TakeTopTemplate().get();
  return request->TakeResult();
}

CComPtr<IZavDisplay> CDlgSearchCenter::DoDisplay(IZavSuchvorlage* vorlage) {
  if (!vorlage) return nullptr;
  std::shared_ptr<CSearchRequest> request;
  switch (GetDisplayMode()) {
    case 0: request = std::make_shared<CSearchRequest>(SearchProcedure::DisplayAgentur); request->session = m_pRechercheAgentur.get(); break;
    case 1: request = std::make_shared<CSearchRequest>(SearchProcedure::DisplayCross); request->session = m_pRechercheCross.get(); break;
    case 2: request = std::make_shared<CSearchRequest>(SearchProcedure::DisplayTermin); request->session = m_pRechercheTermin.get(); break;
    default: return nullptr;
  }
  if (!request->session) return nullptr;
  request->vorlage = vorlage;
  const std::shared_ptr<const bool> alive = m_alive;
  const bool ended = RunBehindWaitDialog(request, u"CDlgSearchCenter::DoDisplay");
  if (!*alive) return nullptr;
  BeepWhenCancelled();
  return ended ? request->TakeDisplay() : nullptr;
}

CComPtr<IZavSuche> CDlgSearchCenter::DoSucheExtSVDigest(const QString& templateId) {
  IZavRecherche* session = nullptr;
  switch (GetDisplayMode()) {
    case 0: session = m_pRechercheAgentur.get(); break;
    case 1: session = m_pRechercheCross.get(); break;
    case 2: session = m_pRechercheTermin.get(); break;
    default: break;
  }
  WriteTraceLog(CString(u"RACE_DEBUG: CDlgSearchCenter::DoSucheExtSVDigest YieldMutex lock"), kTraceLock);
  if (!session) return nullptr;
  IFrameServices& settings = FrameServices();
  auto request = std::make_shared<CSearchRequest>(SearchProcedure::ExtSV);
  request->session = session;
  request->preview = static_cast<VorschauType>(settings.GetDWORD(kOptionTrefferVorschau));
  request->sort = static_cast<SortCriteria>(settings.GetDWORD(kOptionSortCriteria));
  request->newest = settings.GetDWORD(kOptionListFocusNewest) != 0;
  request->text = CString(templateId.toStdU16String());
  const std::shared_ptr<const bool> alive = m_alive;
  const bool ended = RunBehindWaitDialog(request, u"CDlgSearchCenter::DoSucheExtSVDigest");
  if (!*alive) return nullptr;
  BeepWhenCancelled();
  return ended ? request->TakeResult() : nullptr;
}

// ----- the display search -----

void CDlgSearchCenter::ShowDisplaySearch(IZavSuchvorlage* vorlage) {
  if (!vorlage) return;
  CComPtr<IZavSuchvorlage> held(vorlage);
  if (CSearchTab* tab = GetDocument() ? GetDocument()->FindSearchTabByLayout(GetFrameInfo()) : nullptr) {
    tab->GoBack(ID_BACK_TO_SEARCHCENTER);
    ExpandSearchCenter(); // the terms the user takes come back into it
  }
  CComBSTR text;
  Check(held->get_m_Suchbegriff(&text));
  QString term = FromBstr(text);
  if (term.startsWith(u'?')) {
    term = term.mid(1);
    Check(held->put_m_Suchbegriff(CComBSTR(CString(term.toStdU16String()))));
  }
  const std::shared_ptr<const bool> alive = m_alive;
  CComPtr<IZavDisplay> display = DoDisplay(held);
  if (!*alive || !display) return;
  zui::ModalDialog<CDisplaySearchWnd> terms(display, term, this);
  const int result = terms.Exec();
  if (!*alive) return;
  const QString chosen = terms.Gone() ? QString() : terms->GetResult();
  terms.Discard();
  // No search yet: the user starts it with Go.
  if (result != QDialog::Accepted || chosen.isEmpty() || !m_ctrlSuchbegriff) return;
  m_ctrlSuchbegriff->SetSuchbegriff(chosen);
  AppServices().TimestampLog(QStringLiteral("Search center %1: display terms taken over: %2").arg(GetDisplayMode()).arg(chosen));
}

void CDlgSearchCenter::ShowDisplaySearchForTerm(const QString& term) {
  // The entry's term goes through the expert pane first (its rows into the
  // term, on a worker), as a search's does; Go waits meanwhile.
  if (m_expertStepRunning || m_paneStepRunning || m_bSearchRunning) return;
  m_preparedTerm = PreparedTerm{};
  try {
    if (StartExpertSearchTerm([this, term] { FinishDisplaySearchForTerm(term); })) return;
  } catch (const _com_error& error) {
    ShowError(MiddlewareErrorText(SearchCenterServices().Connection(), error));
    return;
  }
  FinishDisplaySearchForTerm(term);
}

void CDlgSearchCenter::FinishDisplaySearchForTerm(const QString& term) {
  try {
    bool displayOnly = false;
    CComPtr<IZavSuchvorlage> built = BuildSuchvorlage(displayOnly);
    m_preparedTerm = PreparedTerm{};
    if (!built) return;
    Check(built->put_m_Suchbegriff(CComBSTR(CString(term.toStdU16String()))));
    ShowDisplaySearch(built);
  } catch (const _com_error& error) {
    m_preparedTerm = PreparedTerm{};
    ShowError(MiddlewareErrorText(SearchCenterServices().Connection(), error));
  }
}

// ----- Go -----

// The pane as the Go command sees it.
class CPaneGoHost : public IGoHost {
 public:
  explicit CPaneGoHost(CDlgSearchCenter& pane) : m_pane(pane) {}

  bool HasSession() override { return m_pane.m_pRecherche != nullptr; }
  void FocusGoButton() override {
    if (m_pane.m_btnGo) m_pane.m_btnGo->setFocus(Qt::OtherFocusReason);
  }
  bool DigestRequestPending() override {
    CDisplaySearchRequest* request = SearchCenterServices().PendingRequest();
    return RequestKind(request) == QLatin1String("ADE") &&
           request->Get(CDisplaySearchRequest::Produkt) == CString(u"CROSSRE");
  }
  bool BuildTemplate(bool& displayOnly) override {
    m_pane.m_goTemplate = m_pane.BuildSuchvorlage(displayOnly);
    return m_pane.m_goTemplate != nullptr;
  }
  GoTemplateFacts TemplateFacts() override {
    GoTemplateFacts facts;
    IZavSuchvorlage* t = m_pane.m_goTemplate.get();
    if (!t) return facts;
    CComBSTR term;
    Check(t->get_m_Suchbegriff(&term));
    facts.term = FromBstr(term);
    LONG sources = 0;
    Check(t->get_m_NrOfQuellen(&sources));
    facts.sources = sources;
    CComPtr<IZavSuchzeit> to;
    Check(t->get_m_SuchzeitBis(&to));
    facts.openEnded = searchtimes::IsKeyword(to, u"ZULET");
    return facts;
  }
  void ShowDisplaySearch() override { m_pane.ShowDisplaySearch(m_pane.m_goTemplate); }
  void StopAttachmentPane() override {
    if (auto* attachments = PaneAs<IAttachmentPane>(m_pane.FrameSet().GetDialog(FrameId::kAttachment))) {
      QApplication::setOverrideCursor(Qt::WaitCursor);
      attachments->CloseAnimationThread();
      QApplication::restoreOverrideCursor();
    }
  }
  void EnsureSession() override { m_pane.EnsureRecherche(); }
  GoSearchOutcome RunSearch() override {
    SearchCenterSearch search;
    search.vorlage = m_pane.m_goTemplate;
    // The wait or an error's box may outlast the tab (the program ends meanwhile): the pane is then gone.
    const std::shared_ptr<const bool> alive = m_pane.m_alive;
    CComPtr<IZavSuche> found = m_pane.DoSuche(search);
    if (!*alive) return {};
    m_pane.m_goSearch = std::move(found);
    return Outcome();
  }
  GoSearchOutcome RunDigestSearch() override {
    if (IListPane* list = m_pane.ListPane()) list->SetSuche(nullptr, nullptr, 0, nullptr, QString());
    CDisplaySearchRequest* request = SearchCenterServices().PendingRequest();
    if (!request) {
      NavigateHistory(ID_BACK_TO_SEARCHCENTER);
      m_pane.m_goSearch = nullptr;
      return {};
    }
    const std::shared_ptr<const bool> alive = m_pane.m_alive;
    CComPtr<IZavSuche> found = m_pane.DoSucheExtSVDigest(FromCStr(request->Get(CDisplaySearchRequest::Suchvorlage)));
    if (!*alive) return {};
    m_pane.m_goSearch = std::move(found);
    return Outcome();
  }
  void AddToHistory(long hits) override {
    QString text = m_pane.m_comboSuchvorlage ? m_pane.m_comboSuchvorlage->GetCurSuchvorlage() : QString();
    if (text.isEmpty()) text = m_pane.GetSuchbegriff();
    if (text.isEmpty()) text = zui::loadString(IDS_NO_TERM);
    if (!m_pane.m_ctrlSuchbegriff) return;
    const int index = m_pane.m_ctrlSuchbegriff->AddPreviousSearch(text, static_cast<int>(hits));
    m_pane.m_ctrlSuchbegriff->SelectPreviousSearch(index);
  }
  QString SuggestedQuery() override {
    if (!m_pane.m_goTemplate) return {};
    CComBSTR suggested;
    Check(m_pane.m_goTemplate->get_m_SuggestedQuery(&suggested));
    if (suggested.Length() == 0) return {};
    CTripString parsed;
    parsed.Parse(suggested.ToString(), nullptr);
    return FromCStr(parsed.ToPlainText(0)).trimmed();
  }
  void ShowResult() override { m_pane.ShowResult(m_pane.m_goSearch); }
  void SetSuchbegriff(const QString& term) override { m_pane.SetSuchbegriff(term); }
  void NavigateHistory(int code) override {
    CSearchTab* tab = Tab();
    if (!tab) return;
    tab->GoBack(code);
    // Back at the search center after a search without hits: it opens in
    // full, with the time band and the sources the user is asked to change,
    // instead of leaving the tab with every pane closed.
    if (code == kBackToStart) m_pane.ExpandSearchCenter();
  }
  void SetStatusInfo(const QString& text) override {
    if (CZavDoc* document = m_pane.GetDocument()) document->SetStatusInfo(text);
  }
  void Beep() override { QApplication::beep(); }
  void ResetInactivityTimer() override {
    if (auto* view = dynamic_cast<IHeaderView*>(m_pane.GetWnd())) view->ResetInactivityTimer();
  }
  void PostDropDisplayRequest() override {
    QWidget* frame = m_pane.window();
    if (frame && frame != &m_pane) zui::postAppMessage(frame, kDropDisplayRequest);
  }
  void EndRun(bool digestReuse) override {
    if (CSearchTab* tab = Tab()) tab->SetDigestReuse(digestReuse);
    m_pane.m_goTemplate = nullptr;
    m_pane.m_goSearch = nullptr;
  }
  bool DisplayRequestPending() override { return SearchCenterServices().PendingRequest() != nullptr; }
  // The request itself is what opened the product's tab.
  bool StartPageFlag() override { return DisplayRequestPending(); }
  QWidget* Owner() override { return &m_pane; }
  bool StartNextRoundLater() override {
    m_pane.m_preparedTerm = CDlgSearchCenter::PreparedTerm{};
    if (!m_pane.StartExpertSearchTerm()) return false;
    m_pane.m_goAgainPending = true;
    return true;
  }
  bool TakeLaterRound() override { return std::exchange(m_pane.m_goAgainPending, false); }

 private:
  static constexpr UINT kDropDisplayRequest = 0xA1D3;
  GoSearchOutcome Outcome() {
    GoSearchOutcome outcome;
    outcome.ran = m_pane.m_goSearch != nullptr;
    outcome.hits = HitsOf(m_pane.m_goSearch);
    return outcome;
  }
  CSearchTab* Tab() {
    return m_pane.GetDocument() ? m_pane.GetDocument()->FindSearchTabByLayout(m_pane.GetFrameInfo()) : nullptr;
  }
  CDlgSearchCenter& m_pane;
};

void CDlgSearchCenter::OnGo() {
  const std::shared_ptr<const bool> alive = m_alive;
  // The expert pane's server step for the term runs first, on a worker; Go
  // comes again with its answer.
  if (m_expertStepRunning || m_paneStepRunning) {
    m_goAskedMeanwhile = true;
    return;
  }
  try {
    if (!m_preparedTerm.valid && !m_bSearchRunning && StartExpertSearchTerm()) return;
  } catch (const _com_error& error) {
    ShowError(MiddlewareErrorText(SearchCenterServices().Connection(), error));
    return;
  }
  try {
    CPaneGoHost host(*this);
    CGoCommand go(host, alive);
    go.Run(m_bSearchRunning, m_nShowEmptyResult, GetDisplayMode());
    if (*alive) m_preparedTerm = PreparedTerm{};
  } catch (const _com_error& error) {
    if (*alive) m_preparedTerm = PreparedTerm{};
    if (!*alive) return;
    m_goTemplate = nullptr;
    m_goSearch = nullptr;
    ShowError(MiddlewareErrorText(SearchCenterServices().Connection(), error));
  }
}

void CDlgSearchCenter::RunTextSearch(const QString& text, TextSearchFound found) {
  auto give = [&found](const SearchRef& search) {
    if (found) found(search);
  };
  if (!m_pRecherche || m_bSearchRunning || m_expertStepRunning || m_paneStepRunning) return give({});
  const std::shared_ptr<const bool> alive = m_alive;
  try {
    ClearComboSelection();
    SetSuchbegriff(text);
    m_preparedTerm = PreparedTerm{};
    // The expert pane composes the term on a worker first; the search runs with its answer.
    if (StartExpertSearchTerm([this, text, found] { FinishTextSearch(text, found); })) return;
  } catch (const _com_error& error) {
    if (!*alive) return;
    ShowError(MiddlewareErrorText(SearchCenterServices().Connection(), error));
    return give({});
  }
  FinishTextSearch(text, found);
}

void CDlgSearchCenter::FinishTextSearch(const QString& text, const TextSearchFound& found) {
  (void)text;
  auto give = [&found](const SearchRef& search) {
    if (found) found(search);
  };
  const std::shared_ptr<const bool> alive = m_alive;
  try {
    if (!m_pRecherche || m_bSearchRunning) {
      m_preparedTerm = PreparedTerm{};
      return give({});
    }
    bool displayOnly = false;
    CComPtr<IZavSuchvorlage> built = BuildSuchvorlage(displayOnly);
    m_preparedTerm = PreparedTerm{};
    if (!built || displayOnly) return give({});
    m_bSearchRunning = true;
    SearchCenterSearch search;
    search.vorlage = built;
    CComPtr<IZavSuche> result = DoSuche(search);
    if (!*alive) return;
    m_bSearchRunning = false;
    if (result) {
      m_shownSearch = result;
      m_shownTemplate = built;
    }
    give(SearchRef(result.get()));
  } catch (const _com_error& error) {
    if (!*alive) return;
    m_preparedTerm = PreparedTerm{};
    m_bSearchRunning = false;
    ShowError(MiddlewareErrorText(SearchCenterServices().Connection(), error));
    give({});
  }
}

// ----- a search of a lost session -----

// Its results went with the session: the same template searches the repaired
// one, and the list shows what it finds in place of the lost results.
void CDlgSearchCenter::RepeatLostSearch() {
  if (!m_searchLost || m_bSearchRunning || !m_pRecherche) return;
  m_searchLost = false;
  const std::shared_ptr<const bool> alive = m_alive;
  try {
    const CComPtr<IZavSuchvorlage> vorlage = m_shownTemplate;
    m_bSearchRunning = true;
    SearchCenterSearch search;
    search.vorlage = vorlage;
    CComPtr<IZavSuche> found = DoSuche(search);
    if (!*alive) return;
    m_bSearchRunning = false;
    AppServices().TimestampLog(QStringLiteral("Search center %1: the search of the lost session ran again: %2")
                                   .arg(GetDisplayMode())
                                   .arg(found ? QStringLiteral("found") : QStringLiteral("failed")));
    if (!found) return; // the middleware has said why
    m_goTemplate = vorlage;
    ShowResult(found);
    m_goTemplate = nullptr;
  } catch (const _com_error& error) {
    if (!*alive) return;
    m_bSearchRunning = false;
    m_goTemplate = nullptr;
    ShowError(MiddlewareErrorText(SearchCenterServices().Connection(), error));
  }
}

// ----- the hand-over -----

void CDlgSearchCenter::ShowResult(IZavSuche* search) {
  const int mode = GetDisplayMode();
  CZavDoc* document = GetDocument();
  CSearchTab* tab = document ? document->FindSearchTabByLayout(GetFrameInfo()) : nullptr;
  if (tab) {
    tab->MarkUsed();
    // Every tab of the kind used and tabs in several rows: a new one to search in next.
    int used = 0;
    for (const auto& other : document->Tabs())
      if (other->IsType(mode) && other->IsUsed()) ++used;
    const int limit = MaxTabsOfType(mode);
    const bool canAdd = limit < 0 || used < limit;
    if (!canAdd && FrameServices().GetDWORD(kOptionSingleLineTabs) == 0) document->AddSearchTab(mode, -1, QString());
    tab->GoBack(kBackToFirst);
  }
  if (IListPane* list = ListPane()) {
    CZavFrameSetInfo& frames = FrameSet();
    m_bExpertWasOpen = false;
    if (CFMFrameBase* expert = frames.FrameOf(FrameId::kExpertSearch); expert && expert->GetPaneState() == 1) {
      expert->SetPaneState(0, false);
      m_bExpertWasOpen = true;
    }
    for (int id : {FrameId::kSplSearchResult, FrameId::kSplExtraFeatures})
      if (CFMFrameBase* splitter = frames.FrameOf(id)) splitter->SetPaneState(1, false);
    m_shownSearch = search;
    m_shownTemplate = m_goTemplate;
    list->SetDisplayMode(mode);
    // The list tells this pane what it received, which describes it.
    list->SetSuche(search, nullptr, 0, nullptr, GetSearchTitleWithTime());
  }
  ApplySearchBrackets();
  SetTabTitle(search);
  AppServices().TimestampLog(QStringLiteral("Search center %1: %2 hits handed over").arg(mode).arg(HitsOf(search)));
}

void CDlgSearchCenter::SetTabTitle(IZavSuche* search) {
  const QString title = GetSearchTitle();
  if (CSearchTab* tab = GetDocument() ? GetDocument()->FindSearchTabByLayout(GetFrameInfo()) : nullptr;
      tab && !tab->IsTitleByUser() && !tab->IsTitleFixed() && tab->SetTitle(title))
    if (CDlgHeader* header = CDlgHeader::ExistingInstance())
      header->SetTabText(tab->GetType(), tab->GetNumber(), title, GetSearchTitleWithTime());
  if (auto* settings = FrameSet().GetDlgSearchSettings<CDlgSearchSettings>())
    settings->SetHitListText(zui::FormatText(zui::loadString(IDS_HIT_COUNT), static_cast<int>(HitsOf(search))));
}

namespace {
// The hit-list kinds of a meta, text and keyword search.
constexpr int kDescribedByOwnTerm[] = {11, 14, 15};
} // namespace

void CDlgSearchCenter::UpdateSearchDescription(IUnknown* searchObject, int kind) {
  try {
    CComQIPtr<IZavSuche> search(searchObject);
    SearchDescriptionFacts facts;
    facts.hasSearch = search != nullptr;
    CDisplaySearchRequest* request = SearchCenterServices().PendingRequest();
    const QString requestKind = RequestKind(request);
    if (request && !requestKind.isEmpty() && requestKind != QLatin1String("PARAMETERSV")) {
      facts.automatic = true;
      facts.automaticName = FromCStr(request->GetSuchvorlageDisplayName());
    }
    // The template a search ran with: its own, else the one this pane searched it with.
    CComPtr<IZavSuchvorlage> vorlage;
    if (search && (FAILED(search->get_m_Suchvorlage(&vorlage)) || !vorlage) && m_shownSearch.IsEqualObject(search))
      vorlage = m_shownTemplate.get();
    if (vorlage) {
      facts.hasTemplate = true;
      CComBSTR term;
      Check(vorlage->get_m_Suchbegriff(&term));
      facts.term = FromBstr(term);
      // A semantic, text or keyword search is described by what it searched
      // itself: its template is the list's it started from, or holds the
      // query sent in place of the keyword.
      if (kind == kDescribedByOwnTerm[0] || kind == kDescribedByOwnTerm[1] || kind == kDescribedByOwnTerm[2]) {
        CComBSTR own;
        if (SUCCEEDED(search->get_m_Suchbegriff(&own))) facts.term = FromBstr(own);
      }
      CComPtr<IZavSuchzeit> from, to;
      Check(vorlage->get_m_SuchzeitVon(&from));
      Check(vorlage->get_m_SuchzeitBis(&to));
      facts.from = DayOf(from);
      facts.to = DayOf(to);
      facts.datesMode = GetDisplayMode() == 2;
      LONG count = 0;
      Check(vorlage->get_m_NrOfQuellen(&count));
      facts.templateSources = count;
      for (LONG i = 0; i < count; ++i) {
        CComPtr<IZavQuelle> source;
        if (FAILED(vorlage->get_m_Quelle(i, &source)) || !source) continue;
        if (facts.datesMode) {
          char typ = 0;
          Check(source->get_m_Typ(&typ));
          if (typ != 'T') continue;
        }
        CComBSTR name;
        Check(source->get_m_Name(&name));
        facts.sourceNames.push_back(FromBstr(name));
      }
    }
    m_lastDescription = BuildSearchDescription(facts);
    if (facts.hasTemplate)
      AppServices().TimestampLog(QStringLiteral("Search center %1 describes a search in %2 sources")
                                     .arg(GetDisplayMode())
                                     .arg(facts.templateSources));
    ShowDescriptionInSettingsTitle();
    if (auto* settings = FrameSet().GetDlgSearchSettings<CDlgSearchSettings>()) settings->SetSettingsText(m_lastDescription);
    // The search this pane handed over, shown again: the tab reads its name as it did then.
    if (kind == 0 && search && m_shownSearch.IsEqualObject(search)) SetTabTitle(search);
  } catch (const _com_error& error) {
    ShowError(MiddlewareErrorText(SearchCenterServices().Connection(), error));
  }
}

void CDlgSearchCenter::ShowDescriptionInSettingsTitle() {
  // The search-settings splitter's title, over the visualisation: the
  // description stands there, right-aligned, with its links coming here. The
  // standard profile keeps the settings pane closed, so this is where its
  // user sees what was searched.
  CFMFrameBase* splitter = FrameSet().FrameOf(FrameId::kSplSearchSettings);
  CFMFrameBase* visualisation = FrameSet().FrameOf(FrameId::kVisualisation);
  CFMPaneTitleWnd* title = splitter && visualisation ? splitter->GetPaneTitleWnd() : nullptr;
  if (!title) return;
  CHTMLFont font = title->GetHtmlFont();
  font.color = FrameServices().GetColor(kColorTitleTextDlgVisualisation);
  title->SetHtmlFont(font);
  title->m_horizontalAlignment = 2;
  // The entities' control dialog, beside the visualisation, keeps its room
  // (none while the tab has no entities). The visualisation's own control
  // dialog fills its whole pane here: reserving that would leave no room
  // for the caption and the description at all.
  int reserved = 0;
  if (auto* entity = PaneAs<IEntityPane>(FrameSet().FrameOf(FrameId::kEntity))) reserved = std::max(entity->ControlDialogWidth(), 0);
  title->SetReservedWidth(reserved);
  title->SetHtmlText(m_lastDescription, this);
}

// ----- titles -----

TitleTime CDlgSearchCenter::TitleTimeOf(IZavSuchzeit* time) {
  TitleTime t;
  if (!time) return t;
  t.exists = true;
  LONG absolute = 1, d = 0, m = 0, y = 0, h = 0, mi = 0;
  Check(time->get_m_Absolut(&absolute));
  t.absolute = absolute != 0;
  if (!t.absolute) {
    CComBSTR keyword;
    Check(time->get_m_Kuerzel(&keyword));
    t.keyword = FromBstr(keyword);
  }
  Check(time->get_m_Tag(&d));
  Check(time->get_m_Monat(&m));
  Check(time->get_m_Jahr(&y));
  Check(time->get_m_Stunde(&h));
  Check(time->get_m_Minute(&mi));
  t.day = d, t.month = m, t.year = y, t.hour = h, t.minute = mi;
  return t;
}

namespace {

// Steps the two titles share: a pending request's template name, and the monitoring tab's own title.
QString FinishTitle(QString title, int mode) {
  if (CDisplaySearchRequest* request = SearchCenterServices().PendingRequest()) {
    const QString name = FromCStr(request->GetSuchvorlageDisplayName());
    if (!name.isEmpty()) title = name;
  }
  if (mode == 6) title = AppServices().GetRechercheTypeTitle(6, false);
  return title;
}

} // namespace

QString CDlgSearchCenter::GetSearchTitle() {
  QString title = m_comboSuchvorlage ? m_comboSuchvorlage->GetCurSuchvorlage() : QString();
  if (title.isEmpty()) title = GetSuchbegriff();
  // No term: the tab is named by the sources it searches (none chosen: "kein Suchbegriff").
  if (CDlgSourceSelection* sources = title.isEmpty() ? SourcePane() : nullptr) title = sources->GetSelectionText(-1);
  if (title.isEmpty()) title = zui::loadString(IDS_NO_TERM);
  return FinishTitle(title, GetDisplayMode());
}

QString CDlgSearchCenter::GetSearchTitleWithTime() {
  const QString name = m_comboSuchvorlage ? m_comboSuchvorlage->GetCurSuchvorlage() : QString();
  std::optional<QString> sources;
  if (CDlgSourceSelection* pane = SourcePane()) sources = pane->GetSelectionText(kTitleSourcesLength);
  const QString title = SearchTitleWithTime(name, GetSuchbegriff(), sources ? &*sources : nullptr,
                                            TitleTimeOf(GetVonzeit()), TitleTimeOf(GetBiszeit()));
  return FinishTitle(title, GetDisplayMode());
}
