/*
 * Connects the entity lists with the rest of a search tab: searches come in through SetSuche, and
 * the user's choices go out to the document or the visualisation pane. The control draws the lists
 * and sends its requests back as messages, which onAppMessage distributes. Two searches are held,
 * the one shown and, for an entity search, the one its entities came from; m_autoEntities tells
 * which of them supplies the rows. Failed reads of a search arrive as _com_error and mostly end in
 * the method that met them, with a message box or with the lists left as they are.
 */
#include "SearchPanes/DlgEntity.h"

#include "Document/SearchTab.h"
#include "Document/ZavDoc.h"
#include "FrameManager/FrameServices.h"
#include "Output/OutputOptions.h"
#include "Output/OutputTarget.h"
#include "SearchPanes/ChartPaneSupport.h"
#include "SearchPanes/EntityPrintJob.h"
#include "Visualisation/ComCheck.h"
#include "SearchPanes/ExtraFeaturesMessages.h"
#include "SearchPanes/Related/EntityListDlg.h"
#include "SearchPanes/SucheRefs.h"
#include "SearchPanes/VisualisationRules.h"
#include "uikit/Color.h"
#include "uikit/Font.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QFileInfo>
#include <QHideEvent>
#include <QResizeEvent>
#include <QShowEvent>

namespace {

constexpr UINT kEventsNotice = 540;
constexpr UINT kCmdBack = 129;
constexpr UINT kCmdPrint = 32793;
constexpr UINT kCmdSave = 33320;
constexpr UINT kPersonsFile = 767;
constexpr UINT kLocationsFile = 768;
constexpr int kStringPersonsLayout = 6; // "Visualisation\PersonsList"
constexpr int kStringPlacesLayout = 7;  // "Visualisation\PlacesList"
constexpr int kColourFore = 0;
constexpr int kColourSelBack = 6;
constexpr int kColourHoverLabel = 49;
constexpr int kColourEntityFirst = 54; // four line colours in a row
constexpr int kFont = 8;
constexpr int kEntityKind = 12;
const QString kVisualisationPane = QStringLiteral("Visualisation");
const QString kHeightPane = QStringLiteral("Entity");
const QString kHeightValue = QStringLiteral("Height");

// No search counts as zero hits, while a failed read throws, so a zero never hides an error.
LONG HitsOf(IZavSuche* search) {
  LONG hits = 0;
  if (search) zav::com::Check(search->get_m_NrOfTreffer(&hits));
  return hits;
}

} // namespace

CDlgEntity::CDlgEntity() {
  SetHelpBase(kHelpBase);
  SetMinSize(100, 190);
}

CDlgEntity::~CDlgEntity() = default;

// The control has to exist before UpdateAppearance runs, since that call hands it its colours and
// font and then allows column layouts to be stored.
bool CDlgEntity::OnInitDialog() {
  m_control = std::make_unique<CZavEntityControlDlg>(this, this);
  m_control->setGeometry(rect());
  m_control->show();
  UpdateAppearance();
  return true;
}

void CDlgEntity::resizeEvent(QResizeEvent* event) {
  CZavDialogBase::resizeEvent(event);
  if (m_control) m_control->setGeometry(rect());
}

void CDlgEntity::showEvent(QShowEvent* event) {
  CZavDialogBase::showEvent(event);
  if (m_control) m_control->SetActive(true);
}

// The height is stored before the base class handles the hiding, and the control is told that it
// is no longer active.
void CDlgEntity::hideEvent(QHideEvent* event) {
  StoreHeight();
  if (m_control) m_control->SetActive(false);
  CZavDialogBase::hideEvent(event);
}

// The height is kept per display mode. A pane without height stores nothing, so the last real
// height survives.
void CDlgEntity::StoreHeight() {
  if (height() > 0) FrameServices().PutDlgPlacementValue(GetDisplayMode(), kHeightPane, kHeightValue, static_cast<DWORD>(height()));
}

// Looked up on each call and never kept, so callers must expect null when there is no such pane.
QWidget* CDlgEntity::VisualisationPane() { return FrameSet().GetDialog(FrameId::kVisualisation); }

// ----- the search -----

void CDlgEntity::SetSuche(IUnknown* search, IUnknown* second, int kind) {
  // If this pane fills its host view, the normal arrangement is restored before the new search is
  // taken over.
  if (auto* host = dynamic_cast<IFMHostView*>(GetWnd()); host && host->GetMaximizedFrame() == this)
    host->RestoreMaximizedPane();
  m_search = AsSuche(search);
  // Search and kind are taken over even for the kinds that return early below, so later requests
  // already work on the new search while the lists stay as they were.
  m_kind = kind;
  // Steps of the time chart and the history's own kinds keep what the lists show.
  if (kind > 19 || kind == 4 || kind == 13 || kind == 16 || kind == 17 || kind == 18) return;
  if (!m_control) return;
  try {
    // In an entity search the rows belong to the search it was made from. That one is kept as the
    // parent, and the cleared m_autoEntities makes ShowEntitySelection and SetEntityState use it.
    if (kind == kEntityKind) {
      m_parentSearch = AsSuche(second);
      m_autoEntities = false;
      m_control->SetSearch(m_search.get(), m_parentSearch.get());
    } else {
      m_parentSearch.Release();
      m_autoEntities = true;
      m_control->SetSearch(m_search.get(), nullptr);
      // Clustering by itself needs an open visualisation, at least one hit, a mode other than
      // events and a search that allows it. With no hits the entities are shown at once; with hits
      // but another condition unmet, neither call is made.
      if (kind == 2 || kind == 3) {
        const bool visualisationOpen = FrameServices().GetDlgPlacement(GetDisplayMode(), kVisualisationPane) == 1;
        const LONG hits = HitsOf(m_search.get());
        if (visualisationOpen && hits > 0 && GetDisplayMode() != kEventsMode && CanAutoClusterNow(m_search.get()))
          m_control->RequestClustering(true);
        else if (hits == 0)
          m_control->ShowEntities(true);
      }
    }
  } catch (const _com_error& error) {
    zui::messageBox(this, QString::fromStdU16String(error.ErrorMessage().str()), QString(), MB_OK | MB_ICONERROR);
  }
  update();
}

// News of any search other than the one held is ignored, so the lists are not redrawn for a
// stranger.
void CDlgEntity::OnSearchChanged(IUnknown* search) {
  if (!m_control || !search || !IsSameSuche(search, m_search.get())) return;
  try {
    m_control->ShowEntities(false);
  } catch (const _com_error&) {
    // The lists say what they can read.
  }
}

void CDlgEntity::OnNewTreffer(IUnknown* search, int) {
  if (!m_control) return;
  // Without a visualisation that shows, the entity dialog tells of new articles itself.
  QWidget* visualisation = VisualisationPane();
  // A pane that exists but has no height or is hidden cannot show the hint either, so all three
  // cases count as no visualisation.
  m_control->SetShowOutOfDate(!visualisation || visualisation->height() <= 0 || !visualisation->isVisible());
  try {
    m_control->MarkOutOfDate(AsSuche(search).get());
  } catch (const _com_error&) {
    // The hint waits for a search that can be read.
  }
}

void CDlgEntity::SetClusterViewsHidden(bool hidden) {
  if (m_control) m_control->SetShowOutOfDate(hidden);
}

void CDlgEntity::BeginRefresh(bool) {
  if (!m_control) return;
  try {
    m_control->Rebuild(true);
  } catch (const _com_error&) {
    // The progress hint needs the hit count; the lists show what they can.
  }
}

int CDlgEntity::ControlDialogWidth() { return m_control ? m_control->GetToolbarWidth() : 0; }

void CDlgEntity::RefreshPresentation() {
  if (!m_control) return;
  try {
    m_control->CheckEntitiesReady();
  } catch (const _com_error&) {
    // Nothing to refresh from a search that cannot be read.
  }
}

// A value that does not convert to a list state changes nothing.
void CDlgEntity::SetEntityState(const QVariant& value) {
  CEntityListState state;
  if (!m_control || !CEntityListState::FromVariant(value, state)) return;
  // The history keeps the choice without its search: its rows are entities
  // of the search the entity search was made from.
  if (!state.search) state.search = m_autoEntities ? m_search : m_parentSearch;
  try {
    m_control->RestoreEntityState(state);
  } catch (const _com_error&) {
    // The lists say what they can read of the search.
  }
}

int CDlgEntity::GetSelectedPage() { return m_control ? m_control->GetCurrentTab() : -1; }

void CDlgEntity::SelectPage(int index) {
  if (m_control) m_control->SelectTab(index);
}

// False is returned for events only. True does not mean that something was sent: without a
// visualisation, a search or hits, the choice ends here without a message.
bool CDlgEntity::DoClusterSelection(const std::vector<int>& clusters) {
  if (GetDisplayMode() == kEventsMode) return false;
  QWidget* visualisation = VisualisationPane();
  if (visualisation && m_search && HitsOf(m_search.get()) > 0) {
    // The visualisation clusters, drills down and tells this pane of the result.
    if (clusters.empty()) {
      // Both messages carry the address of a local object, so the receiver must copy whatever it
      // needs beyond the call.
      ClusteringRequest request{m_search.get(), Tag};
      zui::sendAppMessage(visualisation, WM_VIS_STARTCLUSTERING, 0, reinterpret_cast<LPARAM>(&request));
    } else {
      ClusterChoice choice{m_search.get(), Tag, std::vector<int32_t>(clusters.begin(), clusters.end())};
      zui::sendAppMessage(visualisation, WM_VIS_RECLUSTER, 0, reinterpret_cast<LPARAM>(&choice));
    }
  }
  return true;
}

// ----- the dialog's messages -----

LRESULT CDlgEntity::StartClustering(const ClusteringRequest* request) {
  // 0 means a request without a search. 1 means the request was dealt with, even when no
  // clustering was started because the visualisation is absent, there are no hits or the search
  // does not allow it.
  if (!request || !request->search) return 0;
  IZavSuche* search = request->search;
  if (!VisualisationPane() || HitsOf(search) == 0 || !CanAutoClusterNow(search)) return 1;
  ErrorLevel level = None;
  zav::com::Check(search->StartClustering(DesiredTimeInterval(false, false), &level));
  // A refusal comes as an error level on a call that succeeded; it is shown and the entities are
  // displayed regardless. A failed call throws instead and is reported by onAppMessage.
  if (level != None) {
    ShowClusteringFailure(this, level);
    if (m_control) m_control->ShowEntities(true);
  }
  return 1;
}

LRESULT CDlgEntity::ShowEntitySelection(const CEntityListState* state) {
  if (!state) return 0;
  CZavDoc* document = GetDocument();
  // An empty choice, or one starting with -1, takes the selection back: the document goes one step
  // back and no new search is made.
  if (state->chosen.empty() || state->chosen.front() == -1) {
    if (document) document->GoBack(kBackOneStep);
    return 1;
  }
  // Row numbers count within the search that supplied the lists, which is the parent once an
  // entity search is shown.
  IZavSuche* base = m_autoEntities ? m_search.get() : m_parentSearch.get();
  if (!base || !state->search || state->type.isEmpty()) return 0;
  const CComBSTR type(CString(state->type.toStdU16String()));
  LONG count = 0;
  zav::com::Check(base->get_m_NrOfEntities(type, &count));
  // A row beyond the entities of the search asks the middleware nothing.
  if (!zentity::ChoiceValid(state->chosen, count)) return 0;
  IZavSuche* search = state->search.get();
  // Cleared first, or names left from an earlier choice would narrow the new result too. Each row
  // is then turned into a name: for rows 0 and 3, the names at 0 and 3 are read from base and
  // added to the selection of search.
  zav::com::Check(search->ClearEntitySelection());
  for (int32_t row : state->chosen) {
    CComBSTR name;
    zav::com::Check(base->get_m_EntityName(type, row, &name));
    zav::com::Check(search->AddEntitySelection(type, name));
  }
  CComPtr<IZavSuche> entities;
  zav::com::Check(search->DoEntitySelection(&entities));
  // With the entities of the search itself, the choice is put back into the lists before the
  // document opens the new step. The state travels with that step as a variant, the form
  // SetEntityState reads again.
  if (m_autoEntities && m_control) m_control->RestoreEntityState(*state);
  if (entities && document) document->ShowEntitySearch(entities, state->ToVariant());
  return 1;
}

LRESULT CDlgEntity::StoreListLayout(const QString* layout) {
  if (!layout) return 0;
  // Before the first appearance pass the lists report their built-in layout: it is not the user's.
  if (m_storeLayout && m_control) {
    // The message brings a layout but no tab, so the current tab decides which string it is stored
    // under; any tab other than these two stores nothing.
    const int tab = m_control->GetCurrentTab();
    if (tab == zentity::kPersonsTab) FrameServices().PutString(kStringPersonsLayout, *layout);
    else if (tab == zentity::kLocationsTab) FrameServices().PutString(kStringPlacesLayout, *layout);
  }
  return 1;
}

// For the clustering, layout and selection messages lParam is a pointer to the sender's data, used
// only during the call. After an error the answer is 0 and the base class does not see the
// message.
LRESULT CDlgEntity::onAppMessage(zui::AppMessage& message) {
  const LPARAM l = message.lParam;
  try {
    switch (message.message) {
      case WM_VIS_STARTCLUSTERING: return StartClustering(reinterpret_cast<const ClusteringRequest*>(l));
      case WM_VIS_LISTLAYOUT: return StoreListLayout(reinterpret_cast<const QString*>(l));
      case WM_VIS_ENTITYSELECTION: return ShowEntitySelection(reinterpret_cast<const CEntityListState*>(l));
      case WM_VIS_BACK: return RunMainViewCommand(*this, kCmdBack) ? 1 : 0;
      case WM_VIS_SAVEAS: return RunMainViewCommand(*this, kCmdSave) ? 1 : 0;
      case WM_VIS_PRINT: return RunMainViewCommand(*this, kCmdPrint) ? 1 : 0;
      default: break;
    }
  } catch (const _com_error& error) {
    // A search object that failed ends the user's step; the message says why.
    zui::messageBox(this, QString::fromStdU16String(error.ErrorMessage().str()), QString(), MB_OK | MB_ICONERROR);
    return 0;
  }
  return CZavDialogBase::onAppMessage(message);
}

// ----- display mode, look and pane state -----

bool CDlgEntity::SetDisplayMode(unsigned mode) {
  // Compared before the base class takes over the new mode; afterwards the two would be equal and
  // the stored tab would not be selected.
  const bool changed = static_cast<int>(mode) != GetDisplayMode();
  CZavDialogBase::SetDisplayMode(mode);
  bool result = true;
  if (mode == kEventsMode) {
    if (m_control)
      for (int tab : {zentity::kPersonsTab, zentity::kLocationsTab})
        m_control->SetListAvailable(tab, false, zui::loadString(kEventsNotice));
  } else if (mode == 4) {
    result = false;
  }
  // Each mode remembers its own tab under the visualisation's settings. Mode 7 leaves the current
  // tab selected.
  if (changed && mode != 7 && m_control)
    m_control->SelectTab(static_cast<int>(FrameServices().GetDlgPlacementValue(static_cast<int>(mode), kVisualisationPane,
                                                                               QStringLiteral("EntityType"))));
  return result;
}

bool CDlgEntity::UpdateAppearance() {
  if (!CZavDialogBase::UpdateAppearance()) return false;
  IFrameServices& services = FrameServices();
  SetBkColor(services.GetColor(kColorDlgVisualisation));
  if (m_control) {
    CZavEntityControlDlg::Colours colours;
    // The four colours are consecutive options, so i = 0 to 3 reads 54 to 57.
    for (int i = 0; i < 4; ++i) colours.lines[static_cast<std::size_t>(i)] = services.GetColor(kColourEntityFirst + i);
    colours.tab = services.GetColor(kColorDlgVisualisation);
    // An unset selection colour is stored as -1 and must be replaced here, as it is no colour to
    // paint with.
    const COLORREF selection = services.GetColor(kColourSelBack);
    colours.selectionBack = selection == COLORREF(-1) ? zui::GetSysColor(zui::COLOR_HIGHLIGHT) : selection;
    colours.fore = services.GetColor(kColourFore);
    colours.hoverLabel = services.GetColor(kColourHoverLabel);
    m_control->SetColors(colours, zui::toQFont(services.GetFont(kFont)));
  }
  // Set last, so a layout the lists report during the first SetColors is not stored over the
  // user's own.
  m_storeLayout = true;
  update();
  return true;
}

bool CDlgEntity::OnChangePaneState(int state) { return ChangeChartPaneState(*this, state); }

// ----- commands -----

bool CDlgEntity::OnCommandEx(UINT id) {
  // A command the control declines goes on to the base class. One that fails counts as handled
  // once its message was shown, so it is not tried a second time.
  if (m_control && zentity::IsOwnCommand(id)) {
    try {
      if (m_control->OnCommand(id)) return true;
    } catch (const _com_error& error) {
      zui::messageBox(this, QString::fromStdU16String(error.ErrorMessage().str()), QString(), MB_OK | MB_ICONERROR);
      return true;
    }
  }
  return CZavDialogBase::OnCommandEx(id);
}

void CDlgEntity::OnUpdateCommand(zui::CmdUI* ui) {
  try {
    // The error can only come from the control's call, which is reached with a valid ui, so the
    // handler may use ui without testing it again.
    if (ui && m_control && m_control->OnUpdateCommand(*ui)) return;
  } catch (const _com_error&) {
    ui->Enable(false);
    return;
  }
  CZavDialogBase::OnUpdateCommand(ui);
}

// ----- output -----

bool CDlgEntity::AddOutputParts(DWORD& parts) {
  // The caller's parts are narrowed to the entities even when the answer is false.
  parts &= kPartEntities;
  try {
    return parts != 0 && m_control && !m_control->OutputChoices().isEmpty();
  } catch (const _com_error&) {
    return false; // a search that cannot be read offers nothing
  }
}

void CDlgEntity::AddOutputOffer(COutputOptions& offer, bool) {
  if (!m_control) return;
  try {
    const QStringList choices = m_control->OutputChoices();
    // Each offered tab is listed with its caption and its number. The caption is what comes back
    // later as EntityType.
    for (int tab : {zentity::kPersonsTab, zentity::kLocationsTab})
      if (choices.contains(m_control->TabCaption(tab)))
        offer.entityTypes.emplace_back(CString(m_control->TabCaption(tab).toStdU16String()), tab);
  } catch (const _com_error&) {
    // Nothing offered from a search that cannot be read.
  }
}

std::shared_ptr<IPrintable> CDlgEntity::GetPrintJob(DWORD part, const COutputOptions& options) {
  if (part != kPartEntities || !m_control) return nullptr;
  QString chosen = QString::fromStdU16String(options.EntityType.str());
  // Without a chosen type the current tab is printed. A caption that is not that of the locations
  // falls back to the persons.
  if (chosen.isEmpty()) chosen = m_control->TabCaption(m_control->GetCurrentTab());
  int tab = zentity::kPersonsTab;
  if (chosen == m_control->TabCaption(zentity::kLocationsTab)) tab = zentity::kLocationsTab;
  QStringList lines;
  try {
    lines = zentity::EntityLines(m_control->EntityTextOf(tab));
  } catch (const _com_error&) {
    return nullptr;
  }
  // No job is made for an empty list, so nothing blank is printed.
  if (lines.isEmpty()) return nullptr;
  return std::make_shared<CEntityPrintJob>(lines);
}

int CDlgEntity::WriteOutputRun(DWORD part, const QString& path, const COutputOptions& run) {
  if (part != kPartEntities || !m_control) return -1;
  COutputTarget target(run);
  // The options are changed through the target's own reference, so path and format reach the
  // writing while the caller's run stays untouched.
  COutputOptions& options = target.Options();
  options.targetPath = path;
  // The file's extension picks the format in lower case: "list.RTF" gives "rtf", and "list"
  // without an extension gives "txt".
  const QString format = QFileInfo(path).suffix().toLower();
  options.formats = QStringList{format.isEmpty() ? QStringLiteral("txt") : format};
  QString chosen = QString::fromStdU16String(options.EntityType.str());
  if (chosen.isEmpty()) chosen = m_control->TabCaption(m_control->GetCurrentTab());
  try {
    return m_control->WriteText(target, chosen);
  } catch (const _com_error&) {
    // The failure is recorded with the target as well as returned as -1.
    target.AddError(CString(zui::loadString(303).toStdU16String()), 0);
    return -1;
  }
}

int CDlgEntity::WriteOutput(DWORD part, const QString& path) { return WriteOutputRun(part, path, COutputOptions()); }

// The proposed name follows the tab now shown; other parts, or a pane without its control, get an
// empty name.
QString CDlgEntity::ProposedFileName(DWORD part) {
  if (part != kPartEntities || !m_control) return {};
  return zui::loadString(m_control->GetCurrentTab() == zentity::kLocationsTab ? kLocationsFile : kPersonsFile);
}
