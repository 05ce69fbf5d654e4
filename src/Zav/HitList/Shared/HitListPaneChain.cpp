// The chain of a hit and the documents similar to it: the list pane asks
// the tab's search center for them and hands the result to the document as
// a new step of the tab.
#include "HitList/Shared/HitListPane.h"

#include "Document/ZavDoc.h"
#include "FrameManager/FrameServices.h"
#include "middleware/interfaces/IZavSuche.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "uikit/MessageBox.h"

#include <QPointer>

namespace {

// The chain type of the list's chain command (INI [ZAV] CHAINSEARCHTYP).
int ChainType() {
  bool ok = false;
  const int type = FrameServices().GetIniString(u"ZAV"_qs, u"CHAINSEARCHTYP"_qs, u"6"_qs).toInt(&ok);
  return ok ? type : 6;
}

constexpr UINT kStringNoFurtherInformation = 613;
constexpr UINT kStringNotForAlerts = 673;
constexpr UINT kStringNotForFolders = 677;

} // namespace

void CHitListPane::RunChainSearch(int index) {
  CComPtr<IZavSuche> suche = GetSuche();
  auto* center = PaneAs<ISearchCenterTabPane>(FrameSet().GetDlgSearchCenter<CFMDialogBase>());
  if (!suche || !center || !m_dialog->IsValidTrefferIndex(index)) return;
  CComPtr<IZavTreffer> hit = HostLoadedTreffer(index);
  if (!hit && (FAILED(suche->get_m_Treffer(index, 0, &hit)) || !hit)) return;
  const int chainType = ChainType();
  // The chain runs on a worker behind the wait dialog: the pane may go meanwhile.
  const QPointer<CHitListPane> alive(this);
  const SearchRef found = center->RunChainSearch(suche, hit, chainType);
  if (!found || !alive) return;
  CComBSTR number;
  hit->get_m_Meldungsnummer(&number);
  if (CZavDoc* document = GetDocument())
    document->ShowSearchResult(found.get(), QString::fromStdU16String(number.ToString().str()), chainType);
}

bool CHitListPane::CanRunSimilarSearch() {
  if (PaneAs<ISearchCenterTabPane>(FrameSet().GetDlgSearchCenter<CFMDialogBase>())) return true;
  return GetDisplayMode() == 4 || GetDisplayMode() == 5;
}

void CHitListPane::RunSimilarSearch(IUnknown* hit) {
  if (!hit) return;
  auto* center = PaneAs<ISearchCenterTabPane>(FrameSet().GetDlgSearchCenter<CFMDialogBase>());
  if (!center) {
    // Alerts and folders have no search center to run it.
    if (GetDisplayMode() == 4) zui::messageBox(this, kStringNotForAlerts, MB_OK | MB_ICONWARNING);
    else if (GetDisplayMode() == 5) zui::messageBox(this, kStringNotForFolders, MB_OK | MB_ICONWARNING);
    return;
  }
  const HitRef held(hit);
  const SearchRef found = center->RunSimilarSearch(held.get());
  if (!found) return;
  CComQIPtr<IZavSuche> search(found.get());
  LONG count = 0;
  if (!search || FAILED(search->get_m_NrOfTreffer(&count)) || count < 1) {
    zui::messageBox(this, kStringNoFurtherInformation, MB_OK | MB_ICONINFORMATION);
    return;
  }
  if (CZavDoc* document = GetDocument()) document->ShowRelatedSearch(found.get(), held.get());
}
