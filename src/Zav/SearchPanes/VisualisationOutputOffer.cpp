/*
 * Fills the output options with the views that can be printed or saved and the picture sizes for
 * each. The lists visTypes and visSizes run in step: the sizes at an index belong to the view
 * named at that index.
 */
#include "SearchPanes/VisualisationOutputOffer.h"

#include "Output/OutputOptions.h"
#include "SearchPanes/VisualisationControlDlg.h"
#include "SearchPanes/VisualisationRules.h"
#include "Visualisation/GenericVisualisationWnd.h"
#include "uikit/Strings.h"

namespace {
constexpr UINT IDS_VISUALISATION_FILE = 766;
CString ToC(const QString& text) { return CString(text.toStdU16String()); }
} // namespace

std::vector<std::pair<int, int>> PictureSizesFor(int tabKind, QSize viewSize) {
  if (tabKind == static_cast<int>(VisTab::ClusterList)) return {{viewSize.width(), viewSize.height()}};
  // A view without a width offers no sizes, which also avoids dividing by zero below.
  if (viewSize.width() <= 0) return {};
  std::vector<std::pair<int, int>> sizes;
  // A view of 800 by 600 gives 1600 by 1200, 1024 by 768 and 640 by 480; fractions of a height are
  // dropped.
  for (int width : {1600, 1024, 640}) sizes.emplace_back(width, width * viewSize.height() / viewSize.width());
  return sizes;
}

void CZavVisualisationControlDlg::FillOutputOptions(COutputOptions& options, bool printing) const {
  options.visTypes.clear();
  options.visSizes.clear();
  const QStringList offered = OfferedVisualisations();
  // The view shown is chosen when it has something to show, else the first that has.
  const QString current = TabCaption(GetCurSel());
  // With nothing offered the current caption stays, so front() is not called on an empty list.
  options.VisType = ToC(offered.contains(current) || offered.isEmpty() ? current : offered.front());
  for (int tab = 0; tab < TabCount(); ++tab) {
    const int kind = m_layout.KindOf(tab);
    if (kind == static_cast<int>(VisTab::Map) || !offered.contains(TabCaption(tab))) continue;
    options.visTypes.push_back(ToC(TabCaption(tab)));
    const IGenericVisualisationWnd* view = GetView(kind);
    const QSize size = view && view->m_pWnd ? view->m_pWnd->size() : QSize();
    // A printout gets an empty entry rather than none, which keeps the two lists at the same
    // length.
    options.visSizes.push_back(printing ? std::vector<std::pair<int, int>>{} : PictureSizesFor(kind, size));
  }
  if (!printing) options.fileNames[3] = ToC(zui::loadString(IDS_VISUALISATION_FILE));
}
