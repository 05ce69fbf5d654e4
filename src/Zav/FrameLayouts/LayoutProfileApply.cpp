// Applying a profile to the panes of one frame set. Every step is skipped
// when its pane or splitter does not exist in the frame set.
#include "FrameLayouts/LayoutProfile.h"

#include "FrameManager/AppServices.h"
#include "FrameManager/FMDialogBase.h"
#include "FrameManager/FMSplitterBase.h"
#include "FrameManager/FrameServices.h"
#include "FrameManager/PaneTitleWnd.h"
#include "FrameManager/FrameIds.h"
#include "FrameManager/ProgramPanes.h"
#include "FrameManager/ZavFrameSetInfo.h"

namespace {

// The notation of the profile steps over one frame set.
class Steps {
 public:
  // Holds a reference to the frame set, so an instance is meant to live only for one call. The
  // search type is read by placement() alone; the methods that pass 7 do not use placement(), so
  // the number has no effect there.
  Steps(CZavFrameSetInfo& frameSet, int rechercheType) : m_set(frameSet), m_type(rechercheType) {}

  CFMFrameBase* frame(int id) const { return m_set.FrameOf(id); }
  CFMSplitterBase* splitter(int id) const { return dynamic_cast<CFMSplitterBase*>(frame(id)); }
  template <class I>
  I* pane(int id) const { return PaneAs<I>(dynamic_cast<CFMDialogBase*>(frame(id))); }

  void set(int id, int state) const {
    if (CFMFrameBase* f = frame(id)) f->SetPaneState(state, false);
  }
  void open(int id) const { set(id, 1); }
  void close(int id) const { set(id, 0); }
  // A missing pane reads as 0, the same as a closed one; callers that need the difference test
  // frame() first.
  int state(int id) const {
    CFMFrameBase* f = frame(id);
    return f ? f->GetPaneState() : 0;
  }
  CFMPaneTitleWnd* titleWnd(int id) const {
    CFMFrameBase* f = frame(id);
    return f ? f->GetPaneTitleWnd() : nullptr;
  }
  void title(int id, bool visible) const {
    if (CFMPaneTitleWnd* t = titleWnd(id)) t->SetTitleVisible(visible);
  }
  void redrawTitle(int id) const {
    if (CFMPaneTitleWnd* t = titleWnd(id)) t->repaint();
  }
  void bar(int id, bool show) const {
    if (CFMSplitterBase* s = splitter(id)) s->SetShowSplitterBar(show);
  }
  void keepHeight(int id, bool keep) const {
    if (CFMSplitterBase* s = splitter(id)) s->m_keepHeight = keep;
  }
  void movable(int id, bool on) const {
    if (CFMSplitterBase* s = splitter(id)) s->SetMovable(on);
  }
  void loadPlacement(int id) const {
    if (CFMSplitterBase* s = splitter(id)) s->LoadPlacement(0);
  }
  void recalc(int id) const {
    if (CFMSplitterBase* s = splitter(id)) s->RecalcLayout(0);
  }
  // Reduces the stored value to closed or open: a stored 2 gives 1. The values are kept per search
  // type.
  int placement(const char* name) const {
    return FrameServices().GetDlgPlacement(m_type, QString::fromLatin1(name)) != 0 ? 1 : 0;
  }
  // The title of the hit list, only when it has a text.
  void listTitle(bool visible) const {
    CFMPaneTitleWnd* t = titleWnd(FrameId::kList);
    if (t && !t->GetTitleText().isEmpty()) t->SetTitleVisible(visible);
  }
  bool pdfOpen() const {
    auto* pdf = pane<IPdfViewerPane>(FrameId::kPdfViewer);
    return pdf && pdf->IsDocumentOpen();
  }
  // The statistics-and-list splitter, else the list pane.
  CFMFrameBase* listArea() const {
    CFMFrameBase* area = frame(FrameId::kSplStatsUndListe);
    return area ? area : frame(FrameId::kList);
  }
  // The flag does not govern everything here: the titles of kSplStatsUndListe and kSplMessage go
  // off and the PDF viewer closes for either value.
  void searchAreaTitles(bool v) const {
    title(FrameId::kExpertSearch, v);
    title(FrameId::kSourceSelection, v);
    title(FrameId::kSplSearchCenter, v);
    title(FrameId::kSplPdfViewer, v);
    title(FrameId::kSplSearchSettings, v);
    bar(FrameId::kSplVisualisationUndEntity, v);
    title(FrameId::kSplStatsUndListe, false);
    title(FrameId::kSplMessage, false);
    title(FrameId::kSplListeUndText, v);
    if (CFMFrameBase* f = frame(FrameId::kSplListeUndText)) f->UpdateAppearance();
    close(FrameId::kPdfViewer);
  }
  // Follows the stored visualisation state. With 1, the search settings splitter opens with a bar
  // and a free height; with 0, it closes, loses its bar and keeps its height. The bar of
  // kSplVisualisationUndEntity is shown in both cases.
  void visualisationSteps() const {
    const int v = placement("Visualisation");
    set(FrameId::kSplSearchSettings, v);
    bar(FrameId::kSplSearchSettings, v == 1);
    keepHeight(FrameId::kSplSearchSettings, v != 1);
    set(FrameId::kSplVisualisationUndEntity, placement("Visualisation"));
    bar(FrameId::kSplVisualisationUndEntity, true);
  }

  CZavFrameSetInfo& m_set;
  int m_type;
};

} // namespace

// Refills the record before any pane is touched, so the steps work with the values of the current
// profile and not with unsaved edits. The start screen kind falls to the default: it returns false
// and changes nothing, and the start steps are reached through a search screen of type 3 instead.
// Only the search screen closes the hint balloon.
bool CLayoutProfile::ApplyLayoutProfile(int screenKind, CZavFrameSetInfo& frameSet, int rechercheType) {
  switch (screenKind) {
    case kProfileScreenSearch:
      CloseHintBalloon();
      UpdateProfileMenu();
      UpdateProfileSettings();
      ApplySearchProfile(frameSet, rechercheType);
      return true;
    case kProfileScreenResult:
      UpdateProfileMenu();
      UpdateProfileSettings();
      ApplyResultProfile(frameSet, rechercheType);
      return true;
    default: return false;
  }
}

void CLayoutProfile::ApplySearchProfile(CZavFrameSetInfo& frameSet, int rechercheType) {
  const Steps s(frameSet, rechercheType);
  // Runs before the branches below, which override part of it: kSplSearchResult, left open without
  // a bar here, ends closed with titleStatus 1 and open with a bar with titleStatus 0.
  // kSplListeUndText stays closed, as neither branch sets its state.
  if (rechercheType == 3) ApplyStartProfile(frameSet); // the same steps
  UpdateStatusBarVisibility();
  if (m_settings.titleStatus == 1) {
    s.searchAreaTitles(false);
    s.close(FrameId::kExpertSearch);
    s.close(FrameId::kExtraFeatures);
    s.close(FrameId::kSplSearchResult), s.bar(FrameId::kSplSearchResult, false);
    s.close(FrameId::kSplExtraFeatures), s.bar(FrameId::kSplExtraFeatures, false);
    s.close(FrameId::kSearchSettings);
    s.open(FrameId::kSourceSelection);
    // The layout is recalculated after the bar has changed, so that it takes the new bar into
    // account.
    s.bar(FrameId::kSplExtendedSearch, false), s.recalc(FrameId::kSplExtendedSearch);
  } else if (m_settings.titleStatus == 0) {
    s.searchAreaTitles(true);
    s.close(FrameId::kExtraFeatures);
    s.close(FrameId::kSplSearchSettings), s.bar(FrameId::kSplSearchSettings, false), s.keepHeight(FrameId::kSplSearchSettings, true);
    s.open(FrameId::kSplSearchResult), s.bar(FrameId::kSplSearchResult, true);
    s.close(FrameId::kExpertSearch);
    s.open(FrameId::kSplExtraFeatures), s.bar(FrameId::kSplExtraFeatures, false);
    s.bar(FrameId::kSplExtendedSearch, true), s.recalc(FrameId::kSplExtendedSearch);
    s.close(FrameId::kSearchSettings);
  }
}

// Works in layers, where later steps override earlier ones: first the panes refresh their
// presentation, then the branch for titleStatus sets titles, bars and states, then list and text
// are arranged, and last an open PDF document takes its place. Moving a step can therefore change
// the final picture. The record is used as it stands, so the caller decides whether it is refilled
// first.
void CLayoutProfile::ApplyResultProfile(CZavFrameSetInfo& frameSet, int rechercheType) {
  const Steps s(frameSet, rechercheType);
  RefreshProfilePanes(frameSet);
  UpdateStatusBarVisibility();
  if (m_settings.titleStatus == 1) {
    s.close(FrameId::kExpertSearch);
    s.close(FrameId::kPdfViewer);
    // Search types 4 to 6 show no search centre: type 5 gives 0, type 2 gives 1.
    s.set(FrameId::kSearchCenter, rechercheType >= 4 && rechercheType <= 6 ? 0 : 1);
    s.open(FrameId::kSplExtraFeatures);
    s.close(FrameId::kExpertSearch);
    s.open(FrameId::kExtraFeatures);
    s.close(FrameId::kSplGeocodingSimilarDoc);
    s.open(FrameId::kSplSearchResult), s.bar(FrameId::kSplSearchResult, true);
    s.title(FrameId::kSplSearchSettings, false), s.bar(FrameId::kSplVisualisationUndEntity, false);
    s.close(FrameId::kSplVisualisationUndEntity), s.bar(FrameId::kSplVisualisationUndEntity, true);
    s.title(FrameId::kSplSearchCenter, false);
    s.title(FrameId::kSplPdfViewer, false);
    s.title(FrameId::kSplStatsUndListe, false);
    s.close(FrameId::kStatistics);
    s.title(FrameId::kSplMessage, false);
    s.listTitle(false);
    s.open(FrameId::kSearchSettings);
    s.open(FrameId::kSplSearchSettings), s.bar(FrameId::kSplSearchSettings, true), s.keepHeight(FrameId::kSplSearchSettings, false);
    s.open(FrameId::kSplExtraFeatures), s.bar(FrameId::kSplExtraFeatures, true);
    s.bar(FrameId::kSplStatsUndListe, false);
    // The splitter has its bar but cannot be dragged in this layout; the standard branch makes it
    // movable again, which is needed when the user changes profile on an existing frame set.
    s.bar(FrameId::kSplSearchResult, true), s.movable(FrameId::kSplSearchResult, false);
    s.bar(FrameId::kSplStatsUndSImgParam, false), s.close(FrameId::kSplStatsUndSImgParam);
    // The stored placement is loaded once the splitter has been opened and has its bar.
    s.bar(FrameId::kSplExtraFeatures, true), s.loadPlacement(FrameId::kSplExtraFeatures);
    s.close(FrameId::kSplStatsUndSImgParam);
    s.close(FrameId::kImageParameter);
    s.close(FrameId::kSplGeocodingSimilarDoc);
    s.close(FrameId::kGeocodingTreffer);
    s.close(FrameId::kSimilarTreffer);
  } else if (m_settings.titleStatus == 0) {
    s.close(FrameId::kExpertSearch);
    s.close(FrameId::kPdfViewer);
    const int searchCenter = s.placement("SearchCenter");
    // An open document keeps the PDF splitter open even when the search centre was stored as
    // closed. Without a viewer pane the splitter is not touched.
    if (s.frame(FrameId::kPdfViewer)) s.set(FrameId::kSplPdfViewer, s.pdfOpen() ? 1 : searchCenter);
    s.set(FrameId::kSplSearchCenter, searchCenter);
    s.open(FrameId::kSplExtraFeatures), s.bar(FrameId::kSplExtraFeatures, false);
    s.close(FrameId::kSearchSettings);
    s.close(FrameId::kExtraFeatures);
    s.visualisationSteps();
    s.open(FrameId::kSplSearchResult), s.bar(FrameId::kSplSearchResult, true);
    s.title(FrameId::kSplSearchSettings, true), s.bar(FrameId::kSplVisualisationUndEntity, true);
    s.title(FrameId::kSplSearchCenter, true);
    s.title(FrameId::kSplPdfViewer, true);
    s.title(FrameId::kSplStatsUndListe, true);
    s.title(FrameId::kSplMessage, true);
    s.listTitle(true);
    s.bar(FrameId::kSplStatsUndListe, true);
    s.bar(FrameId::kSplSearchResult, true), s.movable(FrameId::kSplSearchResult, true);
    s.bar(FrameId::kSplStatsUndSImgParam, false);
    s.visualisationSteps();
    int similarImage = s.placement("SimilarImageParameter");
    // The stored wish does not count when the pane reports that it is not available; the else
    // branch then gives the statistics their chance.
    if (auto* parameters = s.pane<IAvailabilityPane>(FrameId::kImageParameter); parameters && !parameters->IsAvailable())
      similarImage = 0;
    if (similarImage == 1) {
      s.open(FrameId::kImageParameter);
      s.close(FrameId::kStatistics);
    } else {
      s.close(FrameId::kImageParameter);
      auto* statistics = s.pane<IStatisticsPane>(FrameId::kStatistics);
      // Statistics open only when they were stored as open and have something to show; otherwise
      // their state is not changed here.
      if (s.placement("Statistics") == 1 && statistics && statistics->HasContent()) {
        s.close(FrameId::kImageParameter);
        s.open(FrameId::kStatistics);
      }
    }
    s.open(FrameId::kSplStatsUndSImgParam);
    s.redrawTitle(FrameId::kSplStatsUndListe);
    // The stored state counts only while geocoding is active, so the pane stays closed without it
    // whatever was stored.
    const int geocoding = AppServices().IsGeocodingActive() ? s.placement("GeocodingTreffer") : 0;
    const int similar = rechercheType == 2 ? 0 : s.placement("SimilarTreffer");
    // Taken from the pane's present state, not from a stored placement, so it must be read before
    // the splitters around it are set.
    const int attachment = s.frame(FrameId::kAttachment) ? s.state(FrameId::kAttachment) : 0;
    // The bar needs both similar hits and an attachment, while one of the three parts is enough to
    // open the splitter. With similar 1, attachment 0 and geocoding 0, the splitter opens without
    // a bar.
    s.bar(FrameId::kSplMessageGeocodingSDoc, similar == 1 && attachment == 1);
    s.set(FrameId::kSplGeocodingSimilarDoc, similar);
    s.set(FrameId::kSplMessageGeocodingSDoc, geocoding == 1 || similar == 1 || attachment == 1 ? 1 : 0);
    s.set(FrameId::kGeocodingTreffer, geocoding);
    s.set(FrameId::kSimilarTreffer, similar);
    s.redrawTitle(FrameId::kSplMessage);
  }
  // In mode 3 list and message take turns, so only the list is opened; in the other modes both are
  // opened side by side.
  if (m_settings.listTextMode == 3) {
    ShowListOrMessage(frameSet, true, true);
  } else {
    s.bar(FrameId::kSplListeUndText, true);
    OpenListAndMessage(frameSet);
  }
  if (auto* extern_ = s.pane<IAvailabilityPane>(FrameId::kExternSearch)) s.set(FrameId::kExternSearch, extern_->IsAvailable() ? 1 : 0);
  ArrangeListText(frameSet);
  // Must stay last: both branches above have closed the viewer pane and opened kSplExtraFeatures,
  // and an open document reverses that to get the room.
  if (s.pdfOpen()) {
    s.title(FrameId::kSplSearchCenter, false);
    s.title(FrameId::kSplPdfViewer, false);
    s.open(FrameId::kPdfViewer);
    s.close(FrameId::kSearchCenter);
    s.close(FrameId::kSplExtraFeatures);
  }
}

// Step 6 of the result profile: the list/text arrangement and its stored value.
void CLayoutProfile::ArrangeListText(CZavFrameSetInfo& frameSet) {
  // The standard profile disregards listTextMode: it returns to the stacked layout, stores 1 and
  // skips the rest.
  if (m_profile == 0) {
    frameSet.RestoreStackedLayout();
    FrameServices().PutListTextLayout(1);
    return;
  }
  const DWORD mode = m_settings.listTextMode;
  if (mode == 3) {
    frameSet.RestoreStackedLayout();
    ShowListOrMessage(frameSet, true, true);
  } else {
    OpenListAndMessage(frameSet);
  }
  if (mode <= 3) {
    // Modes 0 and 3 both use the vertical command. The size passed along is two thirds of the main
    // frame's width, 800 for 1200, or 0 without a host.
    const UINT command = mode == 1 ? ID_LISTTEXT_HORIZONTAL : mode == 2 ? ID_LISTTEXT_OVERLAPPING : ID_LISTTEXT_VERTICAL;
    frameSet.SetListTextLayout(command, (m_host ? m_host->MainClientWidth() : 0) * 2 / 3);
  }
  // The stored numbers differ from the record's: mode 0 is stored as 1, mode 1 as 0, mode 2 as 2
  // and mode 3 as 1. The mode must not be written directly.
  FrameServices().PutListTextLayout(mode == 1 ? 0 : mode == 0 || mode == 3 ? 1 : 2);
}

// Applies only where list and message alternate: profile 1 in any mode, profile 2 in mode 3.
// Elsewhere it returns false before touching a pane, so a caller can tell that nothing was
// switched.
bool CLayoutProfile::ShowListOrMessage(CZavFrameSetInfo& frameSet, bool showList, bool refresh) {
  if (!(m_profile == 1 || (m_profile == 2 && m_settings.listTextMode == 3))) return false;
  if (refresh) RefreshProfilePanes(frameSet);
  const Steps s(frameSet, 7);
  frameSet.RestoreStackedLayout();
  if (m_settings.titleStatus == 0) s.bar(FrameId::kSplListeUndText, true);
  else if (m_settings.titleStatus == 1) s.bar(FrameId::kSplListeUndText, false);
  CFMFrameBase* area = s.listArea();
  if (showList) {
    // The one side closes before the other opens, in both directions, so the two are not open
    // together during the switch.
    s.close(FrameId::kSplMessage);
    if (area) area->SetPaneState(1, false);
    // Focus moves only when the list is shown; showing the message leaves it where it was.
    if (CFMDialogBase* list = frameSet.GetDlgList<CFMDialogBase>()) list->setFocus(Qt::OtherFocusReason);
  } else {
    if (area) area->SetPaneState(0, false);
    s.open(FrameId::kSplMessage);
  }
  return true;
}

// Does not test titleStatus, so the caller must know that the editorial layout is wanted. The
// result of the list switch is ignored: titles, bars and states are set even where
// ShowListOrMessage declines. The PDF viewer and the state of the search centre are left alone.
void CLayoutProfile::ApplyEditorialListLayout(CZavFrameSetInfo& frameSet) {
  const Steps s(frameSet, 7);
  ShowListOrMessage(frameSet, true, false);
  s.title(FrameId::kSplSearchSettings, false), s.bar(FrameId::kSplVisualisationUndEntity, false);
  s.close(FrameId::kSplVisualisationUndEntity), s.bar(FrameId::kSplVisualisationUndEntity, true);
  s.close(FrameId::kStatistics);
  s.title(FrameId::kSplSearchCenter, false);
  s.title(FrameId::kSplStatsUndListe, false);
  s.open(FrameId::kSearchSettings);
  s.open(FrameId::kSplSearchSettings), s.bar(FrameId::kSplSearchSettings, true), s.keepHeight(FrameId::kSplSearchSettings, false);
  s.open(FrameId::kExtraFeatures);
  s.title(FrameId::kSplMessage, false);
  s.listTitle(false);
  s.bar(FrameId::kSplStatsUndListe, false);
  s.bar(FrameId::kSplSearchResult, true);
  s.bar(FrameId::kSplExtraFeatures, true), s.loadPlacement(FrameId::kSplExtraFeatures);
}

// Unlike ApplyLayoutProfile, this does not refill the record, so values changed through Settings()
// take effect here. The extra steps for the editorial layout come first, and the result profile
// then has the last word on the same panes.
void CLayoutProfile::ApplyListProfile(CZavFrameSetInfo& frameSet, int rechercheType) {
  if (m_profile == 1 || m_settings.titleStatus == 1) {
    const Steps s(frameSet, rechercheType);
    s.close(FrameId::kStatistics);
    s.loadPlacement(FrameId::kSplExtraFeatures);
    if (auto* extra = s.pane<IExtraFeaturesPane>(FrameId::kExtraFeatures)) extra->FixSizeLimits();
  }
  ApplyResultProfile(frameSet, rechercheType);
}

void CLayoutProfile::ApplyStartProfile(CZavFrameSetInfo& frameSet) {
  const Steps s(frameSet, 7);
  s.close(FrameId::kExtraFeatures);
  s.open(FrameId::kSplExtraFeatures), s.bar(FrameId::kSplExtraFeatures, false);
  s.close(FrameId::kSplSearchResult), s.bar(FrameId::kSplSearchResult, false);
  s.close(FrameId::kSplListeUndText);
  s.close(FrameId::kSearchSettings);
  // Closed above and reopened only now, after kSplListeUndText and the search settings have
  // closed; it ends open, without a bar.
  s.open(FrameId::kSplSearchResult), s.bar(FrameId::kSplSearchResult, false);
}

void CLayoutProfile::OpenListAndMessage(CZavFrameSetInfo& frameSet) {
  const Steps s(frameSet, 7);
  CFMFrameBase* area = s.listArea();
  // Without a list area nothing is done, and the message is not opened either.
  if (!area) return;
  s.loadPlacement(FrameId::kSplListeUndText);
  // Only a closed area is opened; any other state it has is kept. The message splitter below is
  // treated the same way.
  if (area->GetPaneState() == 0) area->SetPaneState(1, false);
  if (s.frame(FrameId::kSplMessage) && s.state(FrameId::kSplMessage) == 0) s.open(FrameId::kSplMessage);
}

void CLayoutProfile::RefreshProfilePanes(CZavFrameSetInfo& frameSet) {
  const Steps s(frameSet, 7);
  if (auto* visualisation = s.pane<IVisualisationPane>(FrameId::kVisualisation)) visualisation->RefreshPresentation();
  if (auto* extra = s.pane<IExtraFeaturesPane>(FrameId::kExtraFeatures)) extra->RefreshPresentation();
  if (auto* entity = s.pane<IEntityPane>(FrameId::kEntity)) entity->RefreshPresentation();
  // The flag is true for a nonzero toolbarListTextMode or for mode 3. Profile 1 has 0 and 3, so it
  // gets true through the mode alone.
  if (auto* list = s.pane<IListPane>(FrameId::kList))
    list->SetProfilePresentation(m_settings.toolbarListTextMode != 0 || m_settings.listTextMode == 3);
  // Comes after the list has received its presentation, since the text pane links to it.
  if (auto* text = s.pane<ITextPane>(FrameId::kText)) text->LinkToListPresentation();
}
