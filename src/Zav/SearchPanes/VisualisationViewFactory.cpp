/*
 * Turns a view kind into a ready view window that is still hidden: the switch picks the class,
 * object name and hint table, and one template builds the window and sets its state texts. Nothing
 * is kept between calls.
 */
#include "SearchPanes/VisualisationViewFactory.h"

#include "SearchPanes/Related/MapGeocodingWnd.h"
#include "SearchPanes/VisualisationTabs.h"
#include "Visualisation/ClusterLandscapeWnd.h"
#include "Visualisation/ClusterListWnd.h"
#include "Visualisation/ClusterWebWnd.h"
#include "Visualisation/ThreeD/Cluster3DWnd.h"
#include "Visualisation/TimeDistWnd.h"
#include "uikit/Strings.h"

#include <iterator>

namespace {
// Position links this array to the hint tables: entry i of a table is the text for key i, so a new
// order here must be repeated in each table.
constexpr int kViewHintKeys[] = {zvis::kHintNoSearch, zvis::kHintNotComputed, zvis::kHintInProgress,
                                 zvis::kHintNothingToShow, zvis::kHintFailed};
// Per kind: no search, not computed, in progress, nothing, failed.
constexpr UINT kTimeHints[] = {31200, 31201, 31202, 31203, 31204};
constexpr UINT kWebHints[] = {31210, 31211, 31212, 31213, 31214};
// A click on the landscape clusters nothing, so its hint asks for no click.
constexpr UINT kLandscapeHints[] = {31210, 31215, 31212, 31213, 31214};
constexpr UINT kHillsHints[] = {31240, 31241, 31212, 31213, 31214};
constexpr UINT kMapHints[] = {31210, 31261, 31261, 31260, 31262};

// The table is taken as a reference to an array of five, so a table of another length does not
// compile.
template <class Wnd>
VisViewSlot MakeViewOf(QWidget* parent, CZavVisualisationAbstractDlg* host, const char16_t* name, const UINT (&hints)[5]) {
  auto* wnd = new Wnd(parent, host);
  wnd->setObjectName(QString::fromUtf16(name));
  for (std::size_t i = 0; i < std::size(kViewHintKeys); ++i) wnd->SetText(kViewHintKeys[i], zui::loadString(hints[i]));
  wnd->hide();
  // One object seen through two pointer types, so Wnd must be both a QWidget and the view
  // interface; deleting the widget ends both.
  return {wnd, wnd};
}
} // namespace

VisViewSlot MakeVisualisationView(int kind, QWidget* parent, CZavVisualisationAbstractDlg* host) {
  switch (kind) {
    case zvistab::kTime: return MakeViewOf<CTimeDistWnd>(parent, host, u"TimeDistribution", kTimeHints);
    case zvistab::kLandscape: return MakeViewOf<CClusterLandscapeWnd>(parent, host, u"ClusterLandscape", kLandscapeHints);
    case zvistab::kList: return MakeViewOf<CClusterListWnd>(parent, host, u"ClusterList", kWebHints);
    case zvistab::kWeb: return MakeViewOf<CClusterWebWnd>(parent, host, u"ClusterWeb", kWebHints);
    case zvistab::kHills: return MakeViewOf<CCluster3DWnd>(parent, host, u"ClusterHills", kHillsHints);
    case zvistab::kMap: return MakeViewOf<CMapGeocodingWnd>(parent, host, u"MapGeocoding", kMapHints);
    // Both pointers stay null, which the caller must test before using the view.
    default: return {};
  }
}
