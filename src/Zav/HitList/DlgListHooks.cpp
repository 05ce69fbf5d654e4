// What others ask of the hit-list pane beside its messages: stopping a
// running output, the attachments of a range of hits fetched in one
// request, the selected hits, and the search retold to the tab's search
// center when the tab shows again.
#include "Document/SearchTab.h"
#include "Document/ZavDoc.h"
#include "FrameManager/ProgramPanes.h"
#include "HitList/AttachmentFetch.h"
#include "HitList/DlgList.h"
#include "TabStrip/DlgHeader.h"
#include "middleware/interfaces/IZavSuche.h"
#include "middleware/interfaces/IZavTreffer.h"

void CDlgList::StopOutput() { m_dialog->StopOutput(); }

void CDlgList::FetchAttachments(int first, int count, const QString& format) {
  CComPtr<IZavSuche> suche = GetSuche();
  LONG hits = 0;
  if (!suche || first < 0 || count <= 0 || FAILED(suche->get_m_NrOfTreffer(&hits)) || first >= hits) return;
  std::vector<std::pair<int, CComPtr<IZavTreffer>>> wanted;
  const int end = static_cast<int>(std::min<long long>(static_cast<long long>(first) + count, hits));
  for (int index = first; index < end; ++index) {
    CComPtr<IZavTreffer> hit;
    if (SUCCEEDED(suche->get_m_Treffer(index, 0, &hit)) && hit) wanted.emplace_back(index, hit);
  }
  FetchTrefferAttachments(suche, wanted, format);
}

std::vector<CComPtr<IZavTreffer>> CDlgList::GetSelectedTrefferList(int kind) {
  if (m_dialog->CollectSelectedList(kind, true, true, true, nullptr) <= 0) return {};
  return m_dialog->CollectedTreffer();
}

void CDlgList::RetellSearchCenter() {
  if (auto* center = PaneAs<ISearchCenterTabPane>(FrameSet().GetDlgSearchCenter<CFMDialogBase>()))
    center->UpdateSearchDescription(GetSuche(), m_Origin);
  // A pane that belongs to a tab retitles it.
  CZavDoc* document = GetDocument();
  CSearchTab* tab = document ? document->FindSearchTabByLayout(m_layoutRoot) : nullptr;
  CDlgHeader* header = CDlgHeader::ExistingInstance();
  if (!tab || !header) return;
  header->SetTabText(tab->GetType(), tab->GetNumber(), tab->IsTitleFixed() ? tab->GetTitle() : m_TabTitle, m_LongTitle);
}
