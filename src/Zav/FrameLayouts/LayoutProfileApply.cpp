// Applying a profile to the panes of one frame set. Every step is skipped
// when its pane or splitter does not exist in the frame set.
#include "FrameLayouts/LayoutProfile.h"

#include "FrameManager/AppServices.h"
#include "FrameManager/FMDialogBase.h"
#include "FrameManager/FMSplitterBase.h"
#include "FrameManager/FrameServices.h"
#include "FrameManager/PaneTitleWnd.h"
#include "FrameManager/ProgramPanes.h"
#include "FrameManager/ZavFrameSetInfo.h"

namespace {

// Frame ids of the panes and splitters the profiles touch.
enum : int {
  kSearchCenter = 139, kExpertSearch = 140, kSourceSelection = 141, kVisualisation = 142, kList = 143,
  kText = 144, kStatistics = 145, kAttachment = 146, kEntity = 698, kExtraFeatures = 852, kSearchSettings = 853,
  kSimilarImage = 921, kGeocodingHits = 922, kSimilarHits = 923, kPdfViewer = 927, kExternSearch = 1022,
  kSplSearchSettings = 115, kSplExtraFeatures = 116, kSplStatsSImg = 120, kSplMessageGeo = 121,
  kSplGeoSimilar = 122, kSplPdf = 124, kSplPlain = 177, kSplExtendedSearch = 179, kSplListText = 181,
  kSplSearchCenter = 183, kSplMessage = 185, kSplVisEntity = 187, kSplStatsList = 189
};

// The notation of the profile steps over one frame set.
class Steps {
 public:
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
  int placement(const char* name) const {
    return FrameServices().GetDlgPlacement(m_type, QString::fromLatin1(name)) != 0 ? 1 : 0;
  }
  // The title of the hit list, only when it has a text.
  void listTitle(bool visible) const {
    CFMPaneTitleWnd* t = titleWnd(kList);
    if (t && !t->GetTitleText().isEmpty()) t->SetTitleVisible(visible);
  }
  bool pdfOpen() const {
    auto* pdf = pane<IPdfViewerPane>(kPdfViewer);
    return pdf && pdf->IsDocumentOpen();
  }
  // The statistics-and-list splitter, else the list pane.
  CFMFrameBase* listArea() const {
    CFMFrameBase* area = frame(kSplStatsList);
    return area ? area : frame(kList);
  }
  void searchAreaTitles(bool v) const {
    title(kExpertSearch, v);
    title(kSourceSelection, v);
    title(kSplSearchCenter, v);
    title(kSplPdf, v);
    title(kSplSearchSettings, v);
    bar(kSplVisEntity, v);
    title(kSplStatsList, false);
    title(kSplMessage, false);
    title(kSplListText, v);
    if (CFMFrameBase* f = frame(kSplListText)) f->UpdateAppearance();
    close(kPdfViewer);
  }
  void visualisationSteps() const {
    const int v = placement("Visualisation");
    set(kSplSearchSettings, v);
    bar(kSplSearchSettings, v == 1);
    keepHeight(kSplSearchSettings, v != 1);
    set(kSplVisEntity, placement("Visualisation"));
    bar(kSplVisEntity, true);
  }

  CZavFrameSetInfo& m_set;
  int m_type;
};

} // namespace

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
  if (rechercheType == 3) ApplyStartProfile(frameSet); // the same steps
  UpdateStatusBarVisibility();
  if (m_settings.titleStatus == 1) {
    s.searchAreaTitles(false);
    s.close(kExpertSearch);
    s.close(kExtraFeatures);
    s.close(kSplPlain), s.bar(kSplPlain, false);
    s.close(kSplExtraFeatures), s.bar(kSplExtraFeatures, false);
    s.close(kSearchSettings);
    s.open(kSourceSelection);
    s.bar(kSplExtendedSearch, false), s.recalc(kSplExtendedSearch);
  } else if (m_settings.titleStatus == 0) {
    s.searchAreaTitles(true);
    s.close(kExtraFeatures);
    s.close(kSplSearchSettings), s.bar(kSplSearchSettings, false), s.keepHeight(kSplSearchSettings, true);
    s.open(kSplPlain), s.bar(kSplPlain, true);
    s.close(kExpertSearch);
    s.open(kSplExtraFeatures), s.bar(kSplExtraFeatures, false);
    s.bar(kSplExtendedSearch, true), s.recalc(kSplExtendedSearch);
    s.close(kSearchSettings);
  }
}

void CLayoutProfile::ApplyResultProfile(CZavFrameSetInfo& frameSet, int rechercheType) {
  const Steps s(frameSet, rechercheType);
  RefreshProfilePanes(frameSet);
  UpdateStatusBarVisibility();
  if (m_settings.titleStatus == 1) {
    s.close(kExpertSearch);
    s.close(kPdfViewer);
    s.set(kSearchCenter, rechercheType >= 4 && rechercheType <= 6 ? 0 : 1);
    s.open(kSplExtraFeatures);
    s.close(kExpertSearch);
    s.open(kExtraFeatures);
    s.close(kSplGeoSimilar);
    s.open(kSplPlain), s.bar(kSplPlain, true);
    s.title(kSplSearchSettings, false), s.bar(kSplVisEntity, false);
    s.close(kSplVisEntity), s.bar(kSplVisEntity, true);
    s.title(kSplSearchCenter, false);
    s.title(kSplPdf, false);
    s.title(kSplStatsList, false);
    s.close(kStatistics);
    s.title(kSplMessage, false);
    s.listTitle(false);
    s.open(kSearchSettings);
    s.open(kSplSearchSettings), s.bar(kSplSearchSettings, true), s.keepHeight(kSplSearchSettings, false);
    s.open(kSplExtraFeatures), s.bar(kSplExtraFeatures, true);
    s.bar(kSplStatsList, false);
    s.bar(kSplPlain, true), s.movable(kSplPlain, false);
    s.bar(kSplStatsSImg, false), s.close(kSplStatsSImg);
    s.bar(kSplExtraFeatures, true), s.loadPlacement(kSplExtraFeatures);
    s.close(kSplStatsSImg);
    s.close(kSimilarImage);
    s.close(kSplGeoSimilar);
    s.close(kGeocodingHits);
    s.close(kSimilarHits);
  } else if (m_settings.titleStatus == 0) {
    s.close(kExpertSearch);
    s.close(kPdfViewer);
    const int searchCenter = s.placement("SearchCenter");
    if (s.frame(kPdfViewer)) s.set(kSplPdf, s.pdfOpen() ? 1 : searchCenter);
    s.set(kSplSearchCenter, searchCenter);
    s.open(kSplExtraFeatures), s.bar(kSplExtraFeatures, false);
    s.close(kSearchSettings);
    s.close(kExtraFeatures);
    s.visualisationSteps();
    s.open(kSplPlain), s.bar(kSplPlain, true);
    s.title(kSplSearchSettings, true), s.bar(kSplVisEntity, true);
    s.title(kSplSearchCenter, true);
    s.title(kSplPdf, true);
    s.title(kSplStatsList, true);
    s.title(kSplMessage, true);
    s.listTitle(true);
    s.bar(kSplStatsList, true);
    s.bar(kSplPlain, true), s.movable(kSplPlain, true);
    s.bar(kSplStatsSImg, false);
    s.visualisationSteps();
    int similarImage = s.placement("SimilarImageParameter");
    if (auto* parameters = s.pane<IAvailabilityPane>(kSimilarImage); parameters && !parameters->IsAvailable())
      similarImage = 0;
    if (similarImage == 1) {
      s.open(kSimilarImage);
      s.close(kStatistics);
    } else {
      s.close(kSimilarImage);
      auto* statistics = s.pane<IStatisticsPane>(kStatistics);
      if (s.placement("Statistics") == 1 && statistics && statistics->HasContent()) {
        s.close(kSimilarImage);
        s.open(kStatistics);
      }
    }
    s.open(kSplStatsSImg);
    s.redrawTitle(kSplStatsList);
    const int geocoding = AppServices().IsGeocodingActive() ? s.placement("GeocodingTreffer") : 0;
    const int similar = rechercheType == 2 ? 0 : s.placement("SimilarTreffer");
    const int attachment = s.frame(kAttachment) ? s.state(kAttachment) : 0;
    s.bar(kSplMessageGeo, similar == 1 && attachment == 1);
    s.set(kSplGeoSimilar, similar);
    s.set(kSplMessageGeo, geocoding == 1 || similar == 1 || attachment == 1 ? 1 : 0);
    s.set(kGeocodingHits, geocoding);
    s.set(kSimilarHits, similar);
    s.redrawTitle(kSplMessage);
  }
  if (m_settings.listTextMode == 3) {
    ShowListOrMessage(frameSet, true, true);
  } else {
    s.bar(kSplListText, true);
    OpenListAndMessage(frameSet);
  }
  if (auto* extern_ = s.pane<IAvailabilityPane>(kExternSearch)) s.set(kExternSearch, extern_->IsAvailable() ? 1 : 0);
  ArrangeListText(frameSet);
  if (s.pdfOpen()) {
    s.title(kSplSearchCenter, false);
    s.title(kSplPdf, false);
    s.open(kPdfViewer);
    s.close(kSearchCenter);
    s.close(kSplExtraFeatures);
  }
}

// Step 6 of the result profile: the list/text arrangement and its stored value.
void CLayoutProfile::ArrangeListText(CZavFrameSetInfo& frameSet) {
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
    const UINT command = mode == 1 ? ID_LISTTEXT_HORIZONTAL : mode == 2 ? ID_LISTTEXT_OVERLAPPING : ID_LISTTEXT_VERTICAL;
    frameSet.SetListTextLayout(command, (m_host ? m_host->MainClientWidth() : 0) * 2 / 3);
  }
  FrameServices().PutListTextLayout(mode == 1 ? 0 : mode == 0 || mode == 3 ? 1 : 2);
}

bool CLayoutProfile::ShowListOrMessage(CZavFrameSetInfo& frameSet, bool showList, bool refresh) {
  if (!(m_profile == 1 || (m_profile == 2 && m_settings.listTextMode == 3))) return false;
  if (refresh) RefreshProfilePanes(frameSet);
  const Steps s(frameSet, 7);
  frameSet.RestoreStackedLayout();
  if (m_settings.titleStatus == 0) s.bar(kSplListText, true);
  else if (m_settings.titleStatus == 1) s.bar(kSplListText, false);
  CFMFrameBase* area = s.listArea();
  if (showList) {
    s.close(kSplMessage);
    if (area) area->SetPaneState(1, false);
    if (CFMDialogBase* list = frameSet.GetDlgList<CFMDialogBase>()) list->setFocus(Qt::OtherFocusReason);
  } else {
    if (area) area->SetPaneState(0, false);
    s.open(kSplMessage);
  }
  return true;
}

void CLayoutProfile::ApplyEditorialListLayout(CZavFrameSetInfo& frameSet) {
  const Steps s(frameSet, 7);
  ShowListOrMessage(frameSet, true, false);
  s.title(kSplSearchSettings, false), s.bar(kSplVisEntity, false);
  s.close(kSplVisEntity), s.bar(kSplVisEntity, true);
  s.close(kStatistics);
  s.title(kSplSearchCenter, false);
  s.title(kSplStatsList, false);
  s.open(kSearchSettings);
  s.open(kSplSearchSettings), s.bar(kSplSearchSettings, true), s.keepHeight(kSplSearchSettings, false);
  s.open(kExtraFeatures);
  s.title(kSplMessage, false);
  s.listTitle(false);
  s.bar(kSplStatsList, false);
  s.bar(kSplPlain, true);
  s.bar(kSplExtraFeatures, true), s.loadPlacement(kSplExtraFeatures);
}

void CLayoutProfile::ApplyListProfile(CZavFrameSetInfo& frameSet, int rechercheType) {
  if (m_profile == 1 || m_settings.titleStatus == 1) {
    const Steps s(frameSet, rechercheType);
    s.close(kStatistics);
    s.loadPlacement(kSplExtraFeatures);
    if (auto* extra = s.pane<IExtraFeaturesPane>(kExtraFeatures)) extra->FixSizeLimits();
  }
  ApplyResultProfile(frameSet, rechercheType);
}

void CLayoutProfile::ApplyStartProfile(CZavFrameSetInfo& frameSet) {
  const Steps s(frameSet, 7);
  s.close(kExtraFeatures);
  s.open(kSplExtraFeatures), s.bar(kSplExtraFeatures, false);
  s.close(kSplPlain), s.bar(kSplPlain, false);
  s.close(kSplListText);
  s.close(kSearchSettings);
  s.open(kSplPlain), s.bar(kSplPlain, false);
}

void CLayoutProfile::OpenListAndMessage(CZavFrameSetInfo& frameSet) {
  const Steps s(frameSet, 7);
  CFMFrameBase* area = s.listArea();
  if (!area) return;
  s.loadPlacement(kSplListText);
  if (area->GetPaneState() == 0) area->SetPaneState(1, false);
  if (s.frame(kSplMessage) && s.state(kSplMessage) == 0) s.open(kSplMessage);
}

void CLayoutProfile::RefreshProfilePanes(CZavFrameSetInfo& frameSet) {
  const Steps s(frameSet, 7);
  if (auto* visualisation = s.pane<IVisualisationPane>(kVisualisation)) visualisation->RefreshPresentation();
  if (auto* extra = s.pane<IExtraFeaturesPane>(kExtraFeatures)) extra->RefreshPresentation();
  if (auto* entity = s.pane<IEntityPane>(kEntity)) entity->RefreshPresentation();
  if (auto* list = s.pane<IListPane>(kList))
    list->SetProfilePresentation(m_settings.toolbarListTextMode != 0 || m_settings.listTextMode == 3);
  if (auto* text = s.pane<ITextPane>(kText)) text->LinkToListPresentation();
}
