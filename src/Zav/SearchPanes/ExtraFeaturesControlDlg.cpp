/*
 * Builds a panel with a title line, an optional hint band and one tab per extra feature, and links
 * the tabs to the searches they show. Callers hand in searches through the setters, which keep a
 * reference and pass them on to the pages and to m_selections. Choices made in the entity lists
 * come back through CEfEntityHost to m_selections, which reaches the dialog again through
 * CEfControlHost, and from there the pane by app messages. Filling an entity list out of sight is
 * put off, so read a list through EntityList, which catches up first. The tab index doubles as the
 * feature id, so pages must keep their places.
 */
#include "SearchPanes/ExtraFeaturesControlDlg.h"

#include "Controls/dialogs/EFXTPTabControl.h"
#include "FrameManager/AppServices.h"
#include "SearchPanes/DlgSimilarImageParameter.h"
#include "SearchPanes/DlgStatistics.h"
#include "SearchPanes/ExtraFeaturesAnimation.h"
#include "SearchPanes/ExtraFeaturesCollapseButton.h"
#include "SearchPanes/ExtraFeaturesHandOver.h"
#include "SearchPanes/SucheRefs.h"
#include "SearchPanes/Related/EntityListDlg.h"
#include "Visualisation/OutOfDateHintWnd.h"
#include "Visualisation/ZavVisualisationAbstractDlg.h"
#include "SearchPanes/SimilarDocumentsDlg.h"
#include "uikit/AppMessage.h"
#include "uikit/Color.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace ef = extrafeatures;

namespace {

// Indexed by tab number when the pages are added, so the order here must follow the tab constants
// in ef.
constexpr UINT kEfTabCaptions[ef::kTabCount] = {222, 223, 224, 225, 226, 227, 278};
constexpr UINT IDS_EF_NOT_CLUSTERED = 24700;
constexpr UINT IDS_EF_CLUSTERING = 24701;
constexpr UINT IDS_EF_CLUSTER_ERROR = 24702;
constexpr UINT IDS_EF_SHOW_CHOSEN = 24705;
constexpr UINT kEfNoSearch = 24661;
constexpr UINT IDS_EF_NO_ENTITIES = 24707;
constexpr int kEfTitleHeight = 20;

QString EfText(const CComBSTR& text) { return QString::fromStdU16String(std::u16string(text.view())); }

// A null search and a failed read both give an empty string. TakeClusters also uses this text to
// recognise clusters, so it is more than a caption.
QString EfDescriptionOf(IZavSuche* search) {
  CComBSTR text;
  if (!search || FAILED(search->get_m_Description(&text))) return {};
  return EfText(text);
}

// The count starts at 0, which is what a null search returns.
LONG EfHitsOf(IZavSuche* search) {
  LONG hits = 0;
  if (search) search->get_m_NrOfTreffer(&hits);
  return hits;
}

// A null search counts as NotClustered. Callers can therefore pass a pointer unchecked, and a
// result of ClusteringAvail proves that the search is not null; TakeClusters and FillEntityList
// dereference it on that ground.
ClusterStateType EfClusterStateOf(IZavSuche* search) {
  ClusterStateType state = NotClustered;
  if (search) search->get_m_ClusterState(&state);
  return state;
}

// Any tab but kPersons maps to 1, so the caller has to make sure that the tab is one of the two
// entity tabs.
int EfEntityIndex(int tab) { return tab == ef::kPersons ? 0 : 1; }

} // namespace

// What the entity lists of the tabs report to: a choice goes through the
// selections' pause (the long one after a key); Enter shows the chosen
// entities' hits at once, and a click or Space on a search not yet clustered
// asks for its clusters.
class CEfEntityHost : public CZavVisualisationAbstractDlg {
 public:
  explicit CEfEntityHost(CZavExtraFeaturesControlDlg* control) : m_control(control) {}
  void OnClusterSelectionChanged(std::vector<int>, int, bool, bool, int) override {}
  void OnTimeSliceSelectionChanged(std::vector<int>, int, bool, bool, bool) override {}
  // The list passed in is ignored. A search not yet clustered turns the action into a request with
  // an empty choice; otherwise ApplySelection sends what the selections already hold.
  void DoClusterSelection(std::vector<int>) override {
    if (EfClusterStateOf(m_control->m_entitySuche.get()) == NotClustered) m_control->Selections().DoClusterSelection({});
    else m_control->ApplySelection();
  }
  void UpdateClusterTimeSlices() override {}
  void DoTimeSelection(int, int, bool) override {}
  void OnListLayoutChanged(QString) override {}
  // Works on a copy because the state may arrive incomplete: the type is taken from the list on
  // the current tab, and a missing search is replaced by the one the lists were filled from.
  // FromKeyboard tells the selections which of the two pauses applies.
  void OnEntitySelectionChanged(const CEntityListState& state, bool notify, bool) override {
    CEntityListState typed = state;
    if (CEntityListDlg* list = m_control->EntityList(m_control->GetActiveTab())) typed.type = list->Type();
    if (!typed.search) typed.search = m_control->m_entitySuche;
    m_control->Selections().OnEntitySelectionChanged(typed, notify, m_control->m_entityInput->FromKeyboard());
  }
  TimeInterval GetCurrentInterval() override { return m_control->m_unit; }
  QMenu* CreateContextMenu() override { return nullptr; }

 private:
  CZavExtraFeaturesControlDlg* m_control;
};

// What the selections need of the dialog.
class CEfControlHost : public IEfSelectionsHost {
 public:
  explicit CEfControlHost(CZavExtraFeaturesControlDlg* control) : m_control(control) {}
  LRESULT SendToPane(UINT message, const void* record) override { return m_control->Send(message, 0, record); }
  // Posted rather than sent, so the pane handles it after the current call has returned.
  void PostToPane(UINT message) override {
    if (m_control->m_pane) zui::postAppMessage(zui::windowId(m_control->m_pane), message, 0, 0);
  }
  // The selections are created before the tab control in the dialog's constructor, hence the
  // answer -1 while there are no tabs.
  int CurrentFeature() const override { return m_control->m_tabs ? m_control->m_tabs->currentIndex() : -1; }
  // One slice per 20 pixels of dialog width plus one: 400 pixels give 21. The answer is 0 on the
  // two tabs named here and before the dialog has a width.
  int PreferredSlices() const override {
    const int feature = CurrentFeature();
    const int width = m_control->width();
    if (feature == ef::kHitsPerSource || feature == ef::kPicture || width <= 0) return 0;
    return width / 20 + 1;
  }
  // On a tab without an entity list this is a default state. Otherwise type and search are written
  // over whatever the list reports, so both match the dialog's.
  CEntityListState CurrentEntityState() const override {
    CEntityListDlg* list = m_control->EntityList(CurrentFeature());
    if (!list) return {};
    CEntityListState state = list->GetState();
    state.type = list->Type();
    state.search = m_control->m_entitySuche;
    return state;
  }
  void RebuildEntityLists() override { m_control->RefreshEntityLists(); }
  void ShowClusteringBusy(const QString& text) override {
    // The cluster views say so themselves.
    for (CEntityListDlg* list : m_control->m_entityLists) list->SetText(zvis::kHintInProgress, text);
  }
  void SelectionsChanged(int) override { m_control->UpdateHint(); }

 private:
  CZavExtraFeaturesControlDlg* m_control;
};

// The cast in the callback relies on FillEntities, which hands nothing but entity lists to
// m_outOfSight.
CZavExtraFeaturesControlDlg::CZavExtraFeaturesControlDlg(QWidget* pane, CEfSelections::Worker worker)
    : QWidget(pane),
      m_pane(pane),
      m_outOfSight(std::make_unique<CDeferredViewRefresh>(
          [this](QWidget* list) { FillEntityList(static_cast<CEntityListDlg*>(list)); })) {
  setObjectName(QStringLiteral("ExtraFeaturesControl"));
  setProperty("controlId", kControlId);
  m_selectionsHost = std::make_unique<CEfControlHost>(this);
  // The selections take the host by reference, so the host has to be created first and must stay
  // alive as long as they do.
  m_selections = std::make_unique<CEfSelections>(*m_selectionsHost, this, this, std::move(worker));
  m_hint = new COutOfDateHintWnd(this);
  m_hint->setObjectName(QStringLiteral("ExtraFeaturesHint"));
  m_hint->hide();
  m_title = new QLabel(this);
  m_title->setObjectName(QStringLiteral("ExtraFeaturesTitle"));
  m_animation = new CEfAnimation(this);
  m_collapse = new CEfCollapseButton(this);
  m_collapse->setObjectName(QStringLiteral("ExtraFeaturesCollapse"));
  // The button tells the pane; the pane's size change brings the look.
  connect(m_collapse, &QAbstractButton::clicked, this, [this](bool checked) { Send(WM_PANE_COLLAPSE, checked ? 1 : 0, nullptr); });

  m_tabs = new CEFXTPTabControl(this);
  m_tabs->setObjectName(QStringLiteral("ExtraFeaturesTabs"));
  // Each pass adds its page at the index equal to the tab number. Skipping a page would shift the
  // later ones, and every comparison of the current index with an ef constant would then go wrong.
  for (int tab = 0; tab < ef::kTabCount; ++tab) {
    QWidget* page = nullptr;
    switch (tab) {
      // The cluster views and the time distribution are the visualisation
      // dialogs the feature windows put in these places.
      case ef::kCluster: case ef::kTimeDistribution: page = new QWidget; break;
      case ef::kPersons: case ef::kLocations: page = MakeEntityTab(EfEntityIndex(tab)); break;
      case ef::kHitsPerSource:
        m_statistics = std::make_unique<CDlgStatistics>();
        m_statistics->CreateDlg(nullptr);
        page = m_statistics.get();
        break;
      case ef::kPicture: {
        // The bar keeps its width and scrolls in a narrower pane.
        auto* scroll = new QScrollArea(this);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        m_picture = new CDlgSimilarImageParameter(scroll);
        m_picture->SetEmbedded(true);
        m_picture->onResult = [this](IZavSuche* result) {
          if (m_showImageFilterResult) m_showImageFilterResult(result);
        };
        // Nothing restricted: the list goes back to the unfiltered search, after the click.
        m_picture->onBack = [this] {
          if (m_pane) zui::postAppMessage(zui::windowId(m_pane), WM_VIS_BACK, 0, 0);
        };
        scroll->setWidget(m_picture);
        page = scroll;
        break;
      }
      case ef::kSimilar:
        // The host that knows the program fills in its services.
        m_similar = new CSimilarDocumentsDlg(nullptr, {});
        page = m_similar;
        break;
      default: break;
    }
    m_tabs->addTab(page, zui::loadString(kEfTabCaptions[tab]));
  }
  // Connected after the pages are in, because a tab widget already signals a change of tab when it
  // gets its first page; the pane would otherwise be told of a tab change during construction.
  connect(m_tabs, &QTabWidget::currentChanged, this, &CZavExtraFeaturesControlDlg::OnCurrentTabChanged);
  // A key in an entity list waits the long pause, a click the short one.
  m_entityInput = new CEfInputKind(this);
  for (CEntityListDlg* list : m_entityLists) m_entityInput->WatchTree(list);
  // No search is set yet, so this reports an empty cluster choice and gives the lists a null
  // search, which puts the dialog into a defined empty state.
  TakeClusters();
  FillEntities(ef::kPersons);
  FillEntities(ef::kLocations);
}

// The statistics page is ours: deleting it takes it out of the tab widget before the widget deletes its pages.
CZavExtraFeaturesControlDlg::~CZavExtraFeaturesControlDlg() = default;

// Returns 1 for a message that was handled and 0 otherwise. The selections look first, since the
// answers they wait for arrive here too; a hint command carries the number of its link in wParam.
// After a _com_error the message counts as not handled.
LRESULT CZavExtraFeaturesControlDlg::onAppMessage(zui::AppMessage& message) {
  try {
    if (m_selections->TakeAnswer(message)) return 1;
    if (message.message == WM_OUTOFDATE_COMMAND) {
      m_selections->OnHintLink(static_cast<int>(message.wParam));
      return 1;
    }
  } catch (const _com_error& error) {
    // A search that cannot be read ends this step; the pane's box says why.
    zui::messageBox(this, QString::fromStdU16String(error.ErrorMessage().str()), QString(), MB_OK | MB_ICONERROR);
  }
  return 0;
}

// The entity list of the tab, with the button that shows the chosen entities' hits.
QWidget* CZavExtraFeaturesControlDlg::MakeEntityTab(int index) {
  if (!m_entityHost) m_entityHost = std::make_unique<CEfEntityHost>(this);
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(4, 2, 4, 2);
  layout->setSpacing(2);
  auto* list = new CEntityListDlg(page, index, m_entityHost.get());
  list->SetText(zvis::kHintNoSearch, zui::loadString(kEfNoSearch));
  list->SetText(zvis::kHintNotComputed, zui::loadString(IDS_EF_NOT_CLUSTERED));
  list->SetText(zvis::kHintInProgress, zui::loadString(IDS_EF_CLUSTERING));
  list->SetText(zvis::kHintFailed, zui::loadString(IDS_EF_CLUSTER_ERROR));
  list->SetText(zvis::kHintNothingToShow, zui::loadString(IDS_EF_NO_ENTITIES));
  list->Activate(true);
  m_entityLists[static_cast<std::size_t>(index)] = list;
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* show = new QPushButton(zui::loadString(IDS_EF_SHOW_CHOSEN), page);
  show->setObjectName(QStringLiteral("EntityShow"));
  connect(show, &QPushButton::clicked, this, &CZavExtraFeaturesControlDlg::ApplySelection);
  buttons->addWidget(show);
  layout->addWidget(list, 1);
  layout->addLayout(buttons);
  return page;
}

// Lays out the title line from the right. At a width of 300 the square button starts at 280, the
// animation ends at 276, and the title ends 4 pixels before the animation. In a very narrow pane
// the title's width stops at 0 instead of turning negative.
void CZavExtraFeaturesControlDlg::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int w = width();
  m_collapse->setGeometry(w - kEfTitleHeight, 0, kEfTitleHeight, kEfTitleHeight);
  const int animationLeft = w - kEfTitleHeight - CEfAnimation::kSize - 4;
  m_animation->move(animationLeft, (kEfTitleHeight - CEfAnimation::kSize) / 2);
  m_title->setGeometry(4, 0, std::max(0, animationLeft - 8), kEfTitleHeight);

  PlaceHintAndTabs();
}

void CZavExtraFeaturesControlDlg::UpdateHint() {
  // The selections must know the collapsed state before HintNeeded is asked below.
  m_selections->SetCollapsed(m_collapsed);
  const int feature = GetActiveTab();
  // A tab whose window shows its own hint gets none from here.
  const bool needed = m_selections->HintNeeded() &&
                      std::find(m_ownHints.begin(), m_ownHints.end(), feature) == m_ownHints.end();
  if (needed) {
    const efhint::Hint hint = m_selections->CurrentHint();
    // The text is set again only when it differs, while command and colour are refreshed each
    // time, as they can change under the same text.
    if (m_hint->GetHtmlText() != hint.html) m_hint->SetHtmlText(hint.html, this);
    // Outside a selection a click anywhere on the line refreshes.
    m_hint->SetCommand(hint.clickCommand);
    const COLORREF info = zui::GetSysColor(zui::COLOR_INFOBK);
    m_hint->m_bkColor = hint.lighter ? zui::fromQColor(zui::toQColor(info).lighter(115)) : info;
  }
  // PlaceHintAndTabs goes by this flag, also on a later resize, so it has to be set before the
  // call.
  m_hintShown = needed;
  PlaceHintAndTabs();
}

// Adding a tab twice leaves one entry. The update at the end takes away a band that is showing for
// this very tab.
void CZavExtraFeaturesControlDlg::LeaveHintTo(int feature) {
  if (std::find(m_ownHints.begin(), m_ownHints.end(), feature) == m_ownHints.end()) m_ownHints.push_back(feature);
  UpdateHint();
}

// With a font 15 pixels high the band is 21 high and the tabs start at 20 + 21 + 1 = 42; without a
// hint they start at 20. The height left for the tabs is kept from going below 0.
void CZavExtraFeaturesControlDlg::PlaceHintAndTabs() {
  const int w = width();
  int top = kEfTitleHeight;
  if (m_hintShown) {
    const int bandHeight = QFontMetrics(font()).height() + 6;
    m_hint->setGeometry(0, top, w, bandHeight);
    m_hint->show();
    m_hint->raise();
    top += bandHeight + 1;
  } else {
    m_hint->hide();
  }
  m_tabs->setGeometry(0, top, w, std::max(0, height() - top));
}

// The record travels as a bare pointer in lParam and callers pass locals, so the receiver must not
// keep it after the call. Without a pane nothing is sent and the result is 0.
LRESULT CZavExtraFeaturesControlDlg::Send(UINT message, WPARAM wParam, const void* record) {
  if (!m_pane) return 0;
  return zui::sendAppMessage(m_pane, message, wParam, reinterpret_cast<LPARAM>(record));
}

// ----- the searches -----

void CZavExtraFeaturesControlDlg::HoldBaseSuche(IZavSuche* search) {
  m_baseSuche = CComPtr<IZavSuche>(search);
  const QString description = EfDescriptionOf(search);
  m_title->setText(search ? QStringLiteral("%1 (%2)").arg(description).arg(EfHitsOf(search)) : QString());
}

void CZavExtraFeaturesControlDlg::SetSuche(IZavSuche* search, std::vector<int> selection, int current, TimeInterval unit) {
  m_timeSuche = CComPtr<IZavSuche>(search);
  // Copied here because the same vector is moved on to the selections at the end.
  m_timeSelection = selection;
  m_timeCurrent = current;
  m_unit = unit;
  m_selections->SetSuche(search, std::move(selection), current, unit);
}

// The members are set first, since the calls below read them: FillEntities uses m_entitySuche, and
// TakeClusters compares m_clusterShown with m_clusterSuche. TakeClusters comes last so that the
// choice it reports lands on the search the selections have just been given. Without withEntities
// the lists stay on the search they had.
void CZavExtraFeaturesControlDlg::SetClusterSuche(IZavSuche* clustered, IZavSuche* shown, TimeInterval unit,
                                                  bool withEntities) {
  m_clusterSuche = CComPtr<IZavSuche>(clustered);
  m_clusterShown = CComPtr<IZavSuche>(shown);
  m_unit = unit;
  if (withEntities) m_entitySuche = CComPtr<IZavSuche>(clustered);
  // A choice waiting for its pause belongs to the search it was made in; the
  // shown search's clusters come back chosen.
  m_selections->SetMainSuche(m_baseSuche.get());
  m_selections->SetClusterSuche(clustered, shown, unit);
  if (withEntities) {
    FillEntities(ef::kPersons);
    FillEntities(ef::kLocations);
  }
  TakeClusters();
}

void CZavExtraFeaturesControlDlg::SetEntitySuche(IZavSuche* search) {
  m_entitySuche = CComPtr<IZavSuche>(search);
  FillEntities(ef::kPersons);
  FillEntities(ef::kLocations);
}

void CZavExtraFeaturesControlDlg::SetStatisticsSuche(IZavSuche* search, IZavSuche* second) {
  m_statisticsSuche = CComPtr<IZavSuche>(search);
  m_statisticsSecond = CComPtr<IZavSuche>(second);
  // The kind depends on whether there is a second search: with one it is the branch kind, without
  // one it is 0.
  if (m_statistics) m_statistics->SetSuche(search, second, second ? CDlgStatistics::kKindStatisticsBranch : 0);
}

void CZavExtraFeaturesControlDlg::RefreshStatistics() {
  if (m_statistics) m_statistics->Rebuild();
}

void CZavExtraFeaturesControlDlg::SetPictureSuche(IZavSuche* search, IZavSuche* second) {
  m_pictureSuche = CComPtr<IZavSuche>(search);
  m_pictureSecond = CComPtr<IZavSuche>(second);
  if (m_picture) m_picture->SetSuche(search, second);
}

void CZavExtraFeaturesControlDlg::SetSimilarSuche(IZavSuche* search) {
  m_similarSuche = CComPtr<IZavSuche>(search);
  if (m_similar) m_similar->SetSuche(search);
}

// The title and the clusters are read again only for the two searches held here, compared by
// pointer. The selections hear of every change, whichever search it concerns.
void CZavExtraFeaturesControlDlg::OnSucheChanged(IZavSuche* search) {
  if (search && (search == m_clusterSuche.get() || search == m_baseSuche.get())) {
    HoldBaseSuche(m_baseSuche.get());
    TakeClusters();
  }
  m_selections->OnNewHits(search);
}

// The clusters are taken in whatever the outcome, so a failed clustering leaves an empty choice.
// The selections are told that clusters are available only once the state confirms it.
void CZavExtraFeaturesControlDlg::ShowClusterResult(bool, int kind) {
  TakeClusters();
  if (EfClusterStateOf(m_clusterSuche.get()) == ClusteringAvail) m_selections->OnClusteringAvailable(kind);
}

// Until the clusters are available the lists keep what they show.
void CZavExtraFeaturesControlDlg::RefreshEntityLists() {
  if (EfClusterStateOf(m_entitySuche.get()) != ClusteringAvail) return;
  FillEntities(ef::kPersons);
  FillEntities(ef::kLocations);
}

// Falls back to the base search when no cluster search is set. Only the state NotClustered gets
// through, so a search whose clustering runs, has finished or has failed is not started again. The
// request is a local, valid for the length of the Send.
void CZavExtraFeaturesControlDlg::StartAutoClustering() {
  IZavSuche* search = m_clusterSuche ? m_clusterSuche.get() : m_baseSuche.get();
  if (!search || EfClusterStateOf(search) != NotClustered) return;
  const ClusteringRequest request{search, m_unit, {}};
  Send(WM_VIS_STARTCLUSTERING, 0, &request);
  TakeClusters();
}

void CZavExtraFeaturesControlDlg::ClearClusterSelection() {
  m_selections->OnClusterSelectionChanged({}, -1, false, false, -1);
}

// The remembered choice has to go as well as the marks, or ApplyEntityChoice would set them again
// at the next fill. The lists are read directly, not through EntityList, so one waiting out of
// sight is not filled just to be cleared.
void CZavExtraFeaturesControlDlg::ResetEntitySelection() {
  m_entityChoice.reset();
  for (CEntityListDlg* list : m_entityLists) {
    CEntityListState state = list->GetState();
    state.chosen.clear();
    list->SetState(state);
  }
}

void CZavExtraFeaturesControlDlg::SelectEntity(const CEntityListState& state) {
  CEntityListDlg* locations = m_entityLists[EfEntityIndex(ef::kLocations)];
  const int tab = locations && state.type == locations->Type() ? ef::kLocations : ef::kPersons;
  CEntityListState chosen = state;
  // The history keeps the choice without its search: its rows are those of the lists' search.
  if (!chosen.search) chosen.search = m_entitySuche;
  // Kept before the tab changes: showing the tab can fill a list that was put off, and that fill
  // already looks for the choice.
  m_entityChoice = chosen;
  SelectTab(tab, 0);
  ApplyEntityChoice(tab);
  // Both flags are false: the choice is being restored from a given state and did not come from a
  // key.
  m_selections->OnEntitySelectionChanged(chosen, false, false);
}

// The choice goes onto a list only if type and search both match, because its row numbers would
// mark other entities in the list of another search. m_entityChoice is kept, so the marks return
// after each refill until ResetEntitySelection or another SelectEntity.
void CZavExtraFeaturesControlDlg::ApplyEntityChoice(int tab) {
  CEntityListDlg* list = EntityList(tab);
  if (!list || !m_entityChoice || !m_entitySuche || m_entityChoice->type != list->Type() ||
      !IsSameSuche(m_entityChoice->search.get(), m_entitySuche.get()))
    return;
  list->SetState(*m_entityChoice);
  if (!m_entityChoice->chosen.empty())
    AppServices().TimestampLog(QStringLiteral("Extra features %1 list marks %2 of its rows")
                                   .arg(list->Type())
                                   .arg(m_entityChoice->chosen.size()));
}

void CZavExtraFeaturesControlDlg::ApplySelection() {
  // What waits for its pause goes now, once.
  const int tab = GetActiveTab();
  if (tab == ef::kPersons || tab == ef::kLocations) m_selections->SendEntitiesNow();
}

// A reference into the state of the selections: copy it before calling anything that changes the
// choice.
const std::vector<int>& CZavExtraFeaturesControlDlg::GetSelectedClusters() const {
  return m_selections->GetState().selectedClusters;
}

// Names the clusters that the shown search was made from, provided its parent is the current
// cluster search; in any other case the list is empty. A name that cannot be read is left out, so
// there can be fewer names than the count says.
QStringList CZavExtraFeaturesControlDlg::ShownClusterNames() const {
  QStringList names;
  CComPtr<IZavSuche> parent;
  if (!m_clusterSuche || !m_clusterShown || FAILED(m_clusterShown->get_m_ParentCluster(&parent)) ||
      !IsSameSuche(parent.get(), m_clusterSuche.get()))
    return names;
  LONG count = 0;
  m_clusterShown->get_m_NrOfParentClusterNames(&count);
  for (LONG i = 0; i < count; ++i) {
    CComBSTR name;
    if (SUCCEEDED(m_clusterShown->get_m_ParentClusterName(i, &name))) names << EfText(name);
  }
  return names;
}

void CZavExtraFeaturesControlDlg::ShowHit(IZavTreffer* hit, const QString& text) {
  m_similarHit = CComPtr<IZavTreffer>(hit);
  if (m_similar) m_similar->SetTreffer(hit, text, 1);
}

// A similarity search finished elsewhere for the open hit: the similar
// documents' tab shows it instead of searching once more.
void CZavExtraFeaturesControlDlg::ShowSimilarResult(IZavSuche* search) {
  m_similarResult = CComPtr<IZavSuche>(search);
  if (m_similar && search) m_similar->SetResultSuche(search);
}

// Three conditions decide: the dialog is open, the tab is current and the tab is enabled. Any
// method that changes one of them has to call this afterwards, as SetTabState, EnablePictureTab,
// OnCurrentTabChanged and SetCollapsed do.
void CZavExtraFeaturesControlDlg::ActivateSimilar() {
  if (m_similar) m_similar->Activate(!m_collapsed && GetActiveTab() == ef::kSimilar && m_tabs->isTabEnabled(ef::kSimilar));
}

// ----- what the tabs show -----

// The cluster tab's search came, changed or was clustered: the clusters the
// shown search was made of are its choice (the views mark them themselves).
void CZavExtraFeaturesControlDlg::TakeClusters() {
  std::vector<int> chosen;
  IZavSuche* search = m_clusterSuche.get();
  if (EfClusterStateOf(search) == ClusteringAvail) {
    LONG count = 0;
    search->get_m_NrOfClusters(&count);
    const QStringList shown = ShownClusterNames();
    // With no names to look for, the loop ends before it fetches a single cluster.
    for (LONG i = 0; i < count && !shown.isEmpty(); ++i) {
      CComPtr<IZavSuche> cluster;
      if (SUCCEEDED(search->get_m_Cluster(i, &cluster)) && cluster && shown.contains(EfDescriptionOf(cluster)))
        chosen.push_back(static_cast<int>(i));
    }
    AppServices().TimestampLog(QStringLiteral("Extra features have %1 clusters").arg(count));
  }
  m_selections->OnClusterSelectionChanged(std::move(chosen), -1, false, false, -1);
}

void CZavExtraFeaturesControlDlg::FillEntities(int tab) {
  CEntityListDlg* list = m_entityLists[EfEntityIndex(tab)];
  // A list behind another tab is filled once, when it shows or is read.
  if (!list || m_outOfSight->Defer(list)) return;
  // The list is filled right here, so a mark left from an earlier deferral is removed; otherwise
  // it would be filled a second time.
  m_outOfSight->Unmark(list);
  FillEntityList(list);
}

// The search is set even if it is null or not clustered, so the list does not go on showing the
// previous one. The choice is applied after UpdateClusters, when the rows it refers to are there.
void CZavExtraFeaturesControlDlg::FillEntityList(CEntityListDlg* list) {
  const int tab = list == m_entityLists[EfEntityIndex(ef::kLocations)] ? ef::kLocations : ef::kPersons;
  list->SetSuche(m_entitySuche.get());
  if (EfClusterStateOf(m_entitySuche.get()) == ClusteringAvail) {
    list->SetDirty(0);
    list->UpdateClusters(true);
    LONG entities = 0;
    m_entitySuche->get_m_NrOfEntities(CComBSTR(list->Type().toStdU16String().c_str()), &entities);
    AppServices().TimestampLog(
        QStringLiteral("Extra features %1 %2 entities on %3 lists").arg(list->Type()).arg(entities).arg(list->ListsInUse()));
    ApplyEntityChoice(tab);
  }
  list->update();
}

// Although const, this can fill a list whose update was put off. Null for any tab other than the
// two entity tabs.
CEntityListDlg* CZavExtraFeaturesControlDlg::EntityList(int tab) const {
  CEntityListDlg* list = tab == ef::kPersons || tab == ef::kLocations ? m_entityLists[EfEntityIndex(tab)] : nullptr;
  if (list) m_outOfSight->CatchUp(list); // what is read of a list is its current content
  return list;
}

// ----- tabs and look -----

void CZavExtraFeaturesControlDlg::SetTabState(int tab, bool enabled, const QString& hint) {
  if (tab < 0 || tab >= ef::kTabCount) return;
  if (tab == ef::kPicture) {
    m_pictureAllowed = enabled;
    enabled = enabled && m_pictureWanted;
  }
  ApplyTabEnabled(tab, enabled);
  m_tabs->setTabToolTip(tab, hint);
  m_hints[tab] = enabled ? QString() : hint;
  ActivateSimilar();
}

// Changes only the wish, so switching off and on again restores whatever SetTabState last allowed.
void CZavExtraFeaturesControlDlg::EnablePictureTab(bool enabled) {
  m_pictureWanted = enabled;
  ApplyTabEnabled(ef::kPicture, enabled && m_pictureAllowed);
  ActivateSimilar();
}

void CZavExtraFeaturesControlDlg::ApplyTabEnabled(int tab, bool enabled) {
  // A tab that goes off while it shows gives way to the first one still on.
  if (!enabled && m_tabs->currentIndex() == tab)
    for (int other = 0; other < ef::kTabCount; ++other)
      if (other != tab && m_tabs->isTabEnabled(other)) {
        // Done before the tab is disabled, so the choice of the next tab is made here and not by
        // the widget. With tab 3 showing and tab 0 off, tab 1 is taken if it is on. If no other
        // tab is on, the loop changes nothing.
        m_tabs->setCurrentIndex(other);
        break;
      }
  m_tabs->setTabEnabled(tab, enabled);
  if (QWidget* page = m_tabs->widget(tab)) page->setEnabled(enabled);
}

bool CZavExtraFeaturesControlDlg::IsTabEnabled(int tab) const { return m_tabs->isTabEnabled(tab); }
QString CZavExtraFeaturesControlDlg::TabHint(int tab) const { return tab >= 0 && tab < ef::kTabCount ? m_hints[tab] : QString(); }

// A tab that is out of range or off is replaced by the first enabled one, counted from 0: with
// tabs 0 and 1 off, a request for -1 shows tab 2. With every tab off nothing changes.
void CZavExtraFeaturesControlDlg::SelectTab(int tab, int) {
  if (tab < 0 || tab >= ef::kTabCount || !m_tabs->isTabEnabled(tab)) {
    tab = 0;
    while (tab < ef::kTabCount && !m_tabs->isTabEnabled(tab)) ++tab;
    if (tab == ef::kTabCount) return;
  }
  m_tabs->setCurrentIndex(tab);
}

int CZavExtraFeaturesControlDlg::GetActiveTab() const { return m_tabs->currentIndex(); }

void CZavExtraFeaturesControlDlg::OnCurrentTabChanged(int tab) {
  // The similar documents search while their tab shows, and stop when it goes.
  ActivateSimilar();
  UpdateHint();
  // The tab number itself is packed into the pointer argument, so the pane must read lParam as a
  // number and never follow it. It is sent last, when the dialog's own state already fits the new
  // tab.
  Send(WM_VIS_TABCHANGED, 0, reinterpret_cast<const void*>(static_cast<intptr_t>(tab)));
}

bool CZavExtraFeaturesControlDlg::SetCollapsed(bool collapsed) {
  // Set first, because ActivateSimilar and UpdateHint below read m_collapsed.
  const bool previous = std::exchange(m_collapsed, collapsed);
  m_tabs->setVisible(!collapsed);
  m_tabs->setEnabled(!collapsed);
  // setChecked does not emit clicked, the signal that tells the pane, so a collapse coming from
  // the pane is not echoed back to it.
  m_collapse->setChecked(collapsed);
  ActivateSimilar();
  UpdateHint();
  return previous;
}

// ----- the busy animation -----

void CZavExtraFeaturesControlDlg::StartAnimation() { m_animation->Start(); }

void CZavExtraFeaturesControlDlg::StopAnimationLater() { m_animation->StopLater(); }

bool CZavExtraFeaturesControlDlg::IsAnimating() const { return m_animation->IsPlaying(); }

QTimer* CZavExtraFeaturesControlDlg::AnimationStopTimer() const { return m_animation->StopTimer(); }

// The old page is taken out but not deleted; it is returned so the caller can decide what becomes
// of it. Null means that nothing was replaced. Caption, enabled state and tooltip are read
// beforehand because removeTab discards them.
QWidget* CZavExtraFeaturesControlDlg::ReplacePage(int tab, QWidget* page) {
  if (tab < 0 || tab >= m_tabs->count() || !page) return nullptr;
  QWidget* old = m_tabs->widget(tab);
  const QString caption = m_tabs->tabText(tab);
  const bool enabled = m_tabs->isTabEnabled(tab);
  const QString tip = m_tabs->tabToolTip(tab);
  const bool current = m_tabs->currentIndex() == tab;
  // Removing the current page makes another tab current for a moment. Without the blocker that
  // would run OnCurrentTabChanged and report tab changes to the pane that nobody made.
  const QSignalBlocker quiet(m_tabs);
  m_tabs->removeTab(tab);
  m_tabs->insertTab(tab, page, caption);
  m_tabs->setTabEnabled(tab, enabled);
  m_tabs->setTabToolTip(tab, tip);
  page->setEnabled(enabled);
  if (current) m_tabs->setCurrentIndex(tab);
  return old;
}

// ----- look -----

void CZavExtraFeaturesControlDlg::SetColors(const Colours& colours, const QFont& font) {
  // Starts from the present palette, so roles not set below keep their colours.
  QPalette look = palette();
  look.setColor(QPalette::Window, zui::toQColor(colours.background));
  look.setColor(QPalette::WindowText, zui::toQColor(colours.text));
  look.setColor(QPalette::Text, zui::toQColor(colours.text));
  look.setColor(QPalette::Base, zui::toQColor(colours.listBack));
  look.setColor(QPalette::Highlight, zui::toQColor(colours.selectionBack));
  look.setColor(QPalette::HighlightedText, zui::toQColor(colours.selectionText));
  // A plain child widget does not paint its Window colour unless this is on.
  setAutoFillBackground(true);
  setPalette(look);
  setFont(font);
  m_collapse->SetFillColour(colours.background);
  // The entity lists take the look as well (the hits per source keep their
  // own, set by their pane; the views theirs, set by the feature windows).
  for (CEntityListDlg* list : m_entityLists) {
    list->SetColors({colours.listBack, colours.listBack, colours.listBack, colours.listBack,
                     zui::GetSysColor(zui::COLOR_BTNFACE), zui::GetSysColor(zui::COLOR_BTNTEXT)});
    list->SetListFont(&font);
  }
  update();
}
