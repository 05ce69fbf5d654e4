// The chain of a hit: the list pane asks the tab's search center for it and
// hands the result to the document as a new step of the tab.
#include "HitList/DlgList.h"

#include "Document/ZavDoc.h"
#include "FrameManager/FrameServices.h"
#include "middleware/interfaces/IZavTreffer.h"

namespace {

// The chain type of the list's chain command (INI [ZAV] CHAINSEARCHTYP).
int ChainType() {
  bool ok = false;
  const int type = FrameServices().GetIniString(u"ZAV"_qs, u"CHAINSEARCHTYP"_qs, u"6"_qs).toInt(&ok);
  return ok ? type : 6;
}

} // namespace

void CDlgList::RunChainSearch(int index) {
  CComPtr<IZavSuche> suche = GetSuche();
  auto* center = PaneAs<ISearchCenterTabPane>(FrameSet().GetDlgSearchCenter<CFMDialogBase>());
  if (!suche || !center || !m_dialog->IsValidTrefferIndex(index)) return;
  CComPtr<IZavTreffer> hit = HostLoadedTreffer(index);
  if (!hit && (FAILED(suche->get_m_Treffer(index, 0, &hit)) || !hit)) return;
  const int chainType = ChainType();
  const SearchRef found = center->RunChainSearch(suche, hit, chainType);
  if (!found) return;
  CComBSTR number;
  hit->get_m_Meldungsnummer(&number);
  if (CZavDoc* document = GetDocument())
    document->ShowSearchResult(found.get(), QString::fromStdU16String(number.ToString().str()), chainType);
}
