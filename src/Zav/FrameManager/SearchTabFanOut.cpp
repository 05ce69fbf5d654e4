#include "FrameManager/SearchTabFanOut.h"

#include "FrameManager/FrameIds.h"
#include "FrameManager/ProgramPanes.h"

#include <array>

namespace {

constexpr int kOriginImageFilter = 6; // a picture filter's result, a step of the tab

} // namespace

void CSearchTabFanOut::SearchTaken(IUnknown* search, IUnknown* parent, int origin, int rangeFirst, int rangeLast) {
  RetellSearchCenter(search, origin);
  // The statistics and the charts follow the list's search and the search it was made from.
  if (auto* statistics = PaneAs<IStatisticsPane>(m_frameSet.GetDialog(FrameId::kStatistics)))
    statistics->SetListSuche(search, parent, origin);
  const std::array<int, 4> range{rangeFirst, rangeLast, -1, -1};
  if (auto* visualisation = PaneAs<IVisualisationPane>(m_frameSet.GetDlgVisualisation<CFMDialogBase>()))
    visualisation->SetSuche(search, parent, origin, range);
  if (auto* extra = PaneAs<IExtraFeaturesPane>(m_frameSet.GetDlgExtraFeatures<CFMDialogBase>()))
    extra->SetSuche(search, parent, origin, range);
  if (auto* externSearch = PaneAs<IExternSearchPane>(m_frameSet.GetDlgExternSearch<CFMDialogBase>()))
    externSearch->UpdateLabel(search);
  // The picture properties filter the unfiltered search: a filter's result came from the parent.
  if (auto* pictures = PaneAs<IImageParameterPane>(m_frameSet.GetDialog(FrameId::kImageParameter)))
    pictures->SetSuche(search, origin == kOriginImageFilter ? parent : nullptr);
}

void CSearchTabFanOut::RetellSearchCenter(IUnknown* search, int origin) {
  if (auto* center = PaneAs<ISearchCenterTabPane>(m_frameSet.GetDlgSearchCenter<CFMDialogBase>()))
    center->UpdateSearchDescription(search, origin);
}

void CSearchTabFanOut::PicturesKnown(bool available) {
  // The picture properties are offered only for a search whose sources deliver pictures.
  if (auto* parameters = PaneAs<IImageParameterPane>(m_frameSet.GetDialog(FrameId::kImageParameter)))
    parameters->SetPicturesAvailable(available);
  if (auto* extra = PaneAs<IExtraFeaturesPane>(m_frameSet.GetDlgExtraFeatures<CFMDialogBase>()))
    extra->EnablePictureProperties(available);
}

void CSearchTabFanOut::TrefferArrived(IUnknown* search, int count, bool activeTab) {
  // The charts and the PDF viewer beside the list take up the arrivals.
  if (auto* visualisation = PaneAs<IVisualisationPane>(m_frameSet.GetDialog(FrameId::kVisualisation)))
    visualisation->OnNewTreffer(search, count, activeTab);
  if (auto* extra = PaneAs<IExtraFeaturesPane>(m_frameSet.GetDialog(FrameId::kExtraFeatures)))
    extra->OnNewTreffer(search, count, activeTab);
  // Only a shown PDF viewer looks for the next and previous hits with a PDF.
  if (CFMFrameBase* frame = m_frameSet.FrameOf(FrameId::kPdfViewer); frame && frame->GetPaneState() == 1)
    if (auto* pdf = PaneAs<IPdfViewerPane>(m_frameSet.GetDialog(FrameId::kPdfViewer))) pdf->RefreshNavigation();
  if (auto* statistics = PaneAs<IStatisticsPane>(m_frameSet.GetDialog(FrameId::kStatistics))) statistics->Rebuild();
  if (auto* extra = PaneAs<IExtraFeaturesPane>(m_frameSet.GetDialog(FrameId::kExtraFeatures))) extra->RebuildStatistics();
}

void CSearchTabFanOut::ClusteringChanged() {
  if (auto* visualisation = PaneAs<IVisualisationPane>(m_frameSet.GetDialog(FrameId::kVisualisation))) visualisation->Refresh();
  if (auto* extra = PaneAs<IExtraFeaturesPane>(m_frameSet.GetDialog(FrameId::kExtraFeatures))) extra->RefreshPresentation();
}
