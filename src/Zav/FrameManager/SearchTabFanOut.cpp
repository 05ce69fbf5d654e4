/*
 * Passes what happens to a tab's search on to the panes that show something of it, with a null
 * test before each pane is called. An object works either over a frame set or over a history
 * step's pane set, depending on its constructor. The list's news return at once without a frame
 * set. The restoring and clearing calls go through Visualisation(), ExtraFeatures() or the same
 * choice in StatisticsCleared(), so they work over both.
 */
#include "FrameManager/SearchTabFanOut.h"

#include "FrameManager/FrameIds.h"
#include "FrameManager/ProgramPanes.h"

#include <array>

namespace {

constexpr int kOriginImageFilter = 6; // a picture filter's result, a step of the tab
constexpr int kOriginTimeDistribution = 3; // a step of a chart's period
constexpr int kOriginTimeSlices = 4;       // the hits of a chart's selected time slices

} // namespace

// The search center is told first, then the statistics, the charts, the external search and the
// pictures. A null search is passed on like any other, so the panes hear that the list has none.
void CSearchTabFanOut::SearchTaken(IUnknown* search, IUnknown* parent, int origin, int rangeFirst, int rangeLast) {
  if (!m_frameSet) return;
  RetellSearchCenter(search, origin);
  // The statistics and the charts follow the list's search and the search it was made from.
  if (auto* statistics = PaneAs<IStatisticsPane>(m_frameSet->GetDialog(FrameId::kStatistics)))
    statistics->SetListSuche(search, parent, origin);
  // The charts take four values, of which a list step fills two: hits 10 to 20 give {10, 20, -1,
  // -1}, and no range gives four times -1.
  const std::array<int, 4> range{rangeFirst, rangeLast, -1, -1};
  if (auto* visualisation = PaneAs<IVisualisationPane>(m_frameSet->GetDlgVisualisation<CFMDialogBase>()))
    visualisation->SetSuche(search, parent, origin, range);
  if (auto* extra = PaneAs<IExtraFeaturesPane>(m_frameSet->GetDlgExtraFeatures<CFMDialogBase>()))
    extra->SetSuche(search, parent, origin, range);
  if (auto* externSearch = PaneAs<IExternSearchPane>(m_frameSet->GetDlgExternSearch<CFMDialogBase>()))
    externSearch->UpdateLabel(search);
  // The picture properties filter the unfiltered search: a filter's result came from the parent.
  if (auto* pictures = PaneAs<IImageParameterPane>(m_frameSet->GetDialog(FrameId::kImageParameter)))
    pictures->SetSuche(search, origin == kOriginImageFilter ? parent : nullptr);
}

// Tests the frame set itself because it is also called on its own, not just from SearchTaken.
void CSearchTabFanOut::RetellSearchCenter(IUnknown* search, int origin) {
  if (!m_frameSet) return;
  if (auto* center = PaneAs<ISearchCenterTabPane>(m_frameSet->GetDlgSearchCenter<CFMDialogBase>()))
    center->UpdateSearchDescription(search, origin);
}

void CSearchTabFanOut::PicturesKnown(bool available) {
  if (!m_frameSet) return;
  // The picture properties are offered only for a search whose sources deliver pictures.
  if (auto* parameters = PaneAs<IImageParameterPane>(m_frameSet->GetDialog(FrameId::kImageParameter)))
    parameters->SetPicturesAvailable(available);
  if (auto* extra = PaneAs<IExtraFeaturesPane>(m_frameSet->GetDlgExtraFeatures<CFMDialogBase>()))
    extra->EnablePictureProperties(available);
}

void CSearchTabFanOut::TrefferArrived(IUnknown* search, int count, bool activeTab) {
  if (!m_frameSet) return;
  // The charts and the PDF viewer beside the list take up the arrivals.
  if (auto* visualisation = PaneAs<IVisualisationPane>(m_frameSet->GetDialog(FrameId::kVisualisation)))
    visualisation->OnNewTreffer(search, count, activeTab);
  // The extra features are called twice here: now with the arrivals, and at the end to rebuild
  // their statistics.
  if (auto* extra = PaneAs<IExtraFeaturesPane>(m_frameSet->GetDialog(FrameId::kExtraFeatures)))
    extra->OnNewTreffer(search, count, activeTab);
  // Only a shown PDF viewer looks for the next and previous hits with a PDF.
  if (CFMFrameBase* frame = m_frameSet->FrameOf(FrameId::kPdfViewer); frame && frame->GetPaneState() == 1)
    if (auto* pdf = PaneAs<IPdfViewerPane>(m_frameSet->GetDialog(FrameId::kPdfViewer))) pdf->RefreshNavigation();
  // The rebuilds come last and get neither search nor count, unlike the arrival calls above.
  if (auto* statistics = PaneAs<IStatisticsPane>(m_frameSet->GetDialog(FrameId::kStatistics))) statistics->Rebuild();
  if (auto* extra = PaneAs<IExtraFeaturesPane>(m_frameSet->GetDialog(FrameId::kExtraFeatures)))
    extra->RebuildStatistics();
}

// No search is passed: the list's search is the same one, and the charts are just asked to show it
// anew.
void CSearchTabFanOut::ClusteringChanged() {
  if (!m_frameSet) return;
  if (auto* visualisation = PaneAs<IVisualisationPane>(m_frameSet->GetDialog(FrameId::kVisualisation)))
    visualisation->Refresh();
  if (auto* extra = PaneAs<IExtraFeaturesPane>(m_frameSet->GetDialog(FrameId::kExtraFeatures)))
    extra->RefreshPresentation();
}

// The pane set decides alone when there is one: a pane missing from it gives null, with no second
// look in a frame set.
IVisualisationPane* CSearchTabFanOut::Visualisation() const {
  if (m_panes) return PaneAs<IVisualisationPane>(m_panes->Get(CTabPaneSet::Visualisation));
  return m_frameSet ? PaneAs<IVisualisationPane>(m_frameSet->GetDlgVisualisation<CFMDialogBase>()) : nullptr;
}

IExtraFeaturesPane* CSearchTabFanOut::ExtraFeatures() const {
  if (m_panes) return PaneAs<IExtraFeaturesPane>(m_panes->Get(CTabPaneSet::ExtraFeatures));
  return m_frameSet ? PaneAs<IExtraFeaturesPane>(m_frameSet->GetDlgExtraFeatures<CFMDialogBase>()) : nullptr;
}

// Unlike SearchTaken, this hands on all four values as the step kept them, and it leaves the
// statistics, the search center and the other panes alone.
void CSearchTabFanOut::TimeDistributionRestored(IUnknown* search, IUnknown* parent, const std::array<int, 4>& values) {
  if (auto* visualisation = Visualisation()) visualisation->SetSuche(search, parent, kOriginTimeDistribution, values);
  if (auto* extra = ExtraFeatures()) extra->SetSuche(search, parent, kOriginTimeDistribution, values);
}

// Uses the charts' own call for a parent cluster, so neither an origin nor display values go with
// it.
void CSearchTabFanOut::ClusterRestored(IUnknown* search, IUnknown* parent) {
  if (auto* visualisation = Visualisation()) visualisation->SetClusterParent(search, parent);
  if (auto* extra = ExtraFeatures()) extra->SetClusterParent(search, parent);
}

// Clears the visualisation alone; the extra features keep what they have.
void CSearchTabFanOut::VisualisationCleared() {
  if (auto* visualisation = Visualisation()) visualisation->SetSuche(nullptr, nullptr, 0, {-1, -1, -1, -1});
}

// The chart that listed the hits is left out, so its own call does not come back to it as a new
// search. If the visualisation is listedBy, just the extra features are told; with null, both are.
// Both sides are compared as IChartPane pointers, since another base of the same object can have a
// different address.
void CSearchTabFanOut::TimeSlicesListed(IUnknown* search, const IChartPane* listedBy) {
  const std::array<int, 4> none{-1, -1, -1, -1};
  if (auto* visualisation = Visualisation(); visualisation && static_cast<IChartPane*>(visualisation) != listedBy)
    visualisation->SetSuche(search, nullptr, kOriginTimeSlices, none);
  if (auto* extra = ExtraFeatures(); extra && static_cast<IChartPane*>(extra) != listedBy)
    extra->SetSuche(search, nullptr, kOriginTimeSlices, none);
}

// Makes the same choice between pane set and frame set as the chart lookups; with neither, the
// pane is null.
void CSearchTabFanOut::StatisticsCleared() {
  CFMDialogBase* pane = m_panes ? m_panes->Get(CTabPaneSet::Statistics)
                                : (m_frameSet ? m_frameSet->GetDialog(FrameId::kStatistics) : nullptr);
  if (auto* statistics = PaneAs<IStatisticsPane>(pane)) statistics->SetSuche(nullptr);
}
