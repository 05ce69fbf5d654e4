// The titles of the hit-list pane: the tab's title and the long one by what
// produced the search, and the list's title with the hit count.
#include "Document/SearchTab.h"
#include "Document/ZavDoc.h"
#include "FrameManager/AppServices.h"
#include "FrameManager/FMSplitterBase.h"
#include "FrameManager/PaneTitleWnd.h"
#include "FrameManager/FrameIds.h"
#include "HitList/Shared/HitListPane.h"
#include "HitList/Control/HitListStrings.h"
#include "HitList/Shared/SucheAccess.h"
#include "HitList/Shared/TimeSliceTitle.h"
#include "middleware/interfaces/IZavSuche.h"
#include "TabStrip/DlgHeader.h"
#include "app/helpers/SearchHelpers.h"
#include "app/settings/ParameterStore.h"
#include "uikit/Strings.h"

namespace {


QString Quoted(const QString& text) { return u'"' + text + u'"'; }
// Every %s in the text gets the same argument, so a text with two different values has to be
// filled by position, as TimeRangeTitle does.
QString Format(UINT id, const QString& argument) { return zui::loadString(id).replace(u"%s"_qs, argument); }

// Both texts stay empty for an origin that TitlesOf does not list, such as 13 or 16. BuildTabTitle
// then falls back to the hit count, while BuildLongTitle passes the empty text on.
struct OriginTitles {
  QString tab;
  QString longTitle;
};

// By origin: what produced the search; description and name fill the texts.
OriginTitles TitlesOf(int origin, int type, const QString& description, const QString& name, int count,
                      const QString& timeRange) {
  switch (origin) {
    // Under origin 0 the type decides: 3 has a fixed tab text and puts the name, or the
    // description when there is none, in the long title; 5 uses the description even when a name
    // was handed over.
    case 0:
      if (type == 3) return {zui::loadString(592), name.isEmpty() ? description : name};
      // The alarm and inbox tabs count their hits as their managers caption them.
      if (type == 4 || type == 6) {
        const QString counted = zui::loadString(type == 4 ? 558 : 850).replace(u"%d"_qs, QString::number(count));
        return {counted, counted};
      }
      // The search center names what it searched (term and period) in the name it hands over.
      return {description, type != 5 && !name.isEmpty() ? name : description};
    case 1: return {Quoted(description), Format(390, description)};
    case 2: return {Quoted(description), Format(389, description)};
    case 3: {
      // The range text is empty when the chosen slices cannot be read; the general text 386 then
      // stands in.
      const QString title = timeRange.isEmpty() ? zui::loadString(386) : timeRange;
      return {title, title};
    }
    case 4: return {zui::loadString(388), zui::loadString(388)};
    case 5: return {Format(391, description), Format(391, description)};
    case 6: return {description, Format(571, description)};
    case 7:
    case 8: return {Format(383, name), Format(383, name)};
    case 9: return {Format(384, name), Format(384, name)};
    case 10: return {Format(444, name), Format(444, name)};
    case 11:
    case 14:
    case 15: return {description, description};
    case 12: return {Quoted(description), Format(564, description)};
    case 17: return {Format(789, description), Format(789, description)};
    case 18: return {description, Format(788, description)};
    case 19: return {Format(5, description), Format(5, description)};
    default: return {};
  }
}

} // namespace

QString CHitListPane::BuildTabTitle() const {
  CComPtr<IZavSuche> suche = GetSuche();
  if (!suche) return zui::loadString(kStringNoSearch);
  QString title = TitlesOf(m_Origin, RechercheTyp(), sucheaccess::Description(suche), m_SucheName,
                           const_cast<CHitListPane*>(this)->HostTrefferCount(), TimeRangeTitle())
                      .tab;
  // Reached for an unlisted origin or an empty description. Origins 1, 2 and 12 never get here,
  // because the quotes alone make their title non-empty.
  if (title.isEmpty())
    title = QString::fromStdU16String(
        FormatTrefferCount(std::max(0, const_cast<CHitListPane*>(this)->HostTrefferCount()), 0, 0).str());
  CSearchTab* tab = GetDocument() ? GetDocument()->GetActiveSearchTab() : nullptr;
  // A fixed title is returned before the numbering, so it shows as stored, with no number in
  // front.
  if (tab && tab->IsTitleFixed()) return tab->GetTitle();
  // Tabs are numbered only where the type allows more than one. Tab number 1 with the title Berlin
  // gives "2. Berlin"; the title goes in last, so a %1 inside it is left alone.
  if (CParameterStore::Get_MaxTabs(RechercheTyp()) > 1 && GetTabNumber() >= 0)
    title = QStringLiteral("%1. %2").arg(GetTabNumber() + 1).arg(title);
  return title;
}

QString CHitListPane::BuildLongTitle() const {
  CComPtr<IZavSuche> suche = GetSuche();
  if (!suche) return zui::loadString(kStringNoSearch);
  return TitlesOf(m_Origin, RechercheTyp(), sucheaccess::Description(suche), m_SucheName,
                  const_cast<CHitListPane*>(this)->HostTrefferCount(), TimeRangeTitle())
      .longTitle;
}

QString CHitListPane::TimeRangeTitle() const {
  if (m_Origin != 3 || m_rangeFirst < 0) return {};
  // The bars are the distribution of the search the range was chosen in.
  CComPtr<IZavSuche> distributed = GetSuche();
  if (CComQIPtr<IZavSuche> parent(m_ParentSuche); parent) distributed = parent.get();
  ULONG bars = 0;
  // The first index is at least 0 here, so the comparison also catches a negative last index
  // before the cast to ULONG would make it huge. With 10 slices, 2 to 9 passes and 2 to 10 gives
  // an empty text.
  if (!distributed || FAILED(distributed->get_m_NrOfTimeSlices(&bars)) || m_rangeLast < m_rangeFirst ||
      static_cast<ULONG>(m_rangeLast) >= bars)
    return {};
  CComPtr<IZavTimeSlice> first, last;
  if (FAILED(distributed->get_m_TimeSlice(static_cast<ULONG>(m_rangeFirst), &first)) ||
      FAILED(distributed->get_m_TimeSlice(static_cast<ULONG>(m_rangeLast), &last)))
    return {};
  QString text = zui::loadString(387); // "Zeitliche Einschränkung auf %s - %s"
  // The placeholders take different values, so they are filled one after the other by position. A
  // text without any is returned as it is; with only one, just the first slice is named.
  const int at = text.indexOf(u"%s"_qs);
  if (at < 0) return text;
  text.replace(at, 2, TimeSliceTitle(first, true));
  const int second = text.indexOf(u"%s"_qs, at);
  if (second >= 0) text.replace(second, 2, TimeSliceTitle(last, false));
  return text;
}

CFMPaneTitleWnd* CHitListPane::ListTitleWnd() {
  // The list's own title in its splitter, else the title of the statistics-and-list splitter in the
  // list-and-text splitter, which names the list.
  auto shown = [](CFMPaneTitleWnd* title) { return title && title->GetProperties() ? title : nullptr; };
  // A title without properties counts as missing; UpdateListTitle relies on this when it uses
  // GetProperties() unchecked.
  if (CFMPaneTitleWnd* own = shown(GetPaneTitleWnd())) return own;
  CFMSplitterBase* statsList = FrameSet().SplitterOf(FrameId::kSplStatsUndListe, "CSplitterStatsUndListe");
  return statsList ? shown(statsList->GetPaneTitleWnd()) : nullptr;
}

// A negative count asks the host for the current one. Without a search it stays negative, which
// leaves the bare caption and an empty status text.
void CHitListPane::UpdateListTitle(int count) {
  CComPtr<IZavSuche> suche = GetSuche();
  CZavDoc* document = GetDocument();
  CSearchTab* tab = document ? document->GetActiveSearchTab() : nullptr;
  // Only the list of the active tab speaks for it; a list outside a tab's layout (tests) titles itself.
  if (tab && m_layoutRoot && document->FindSearchTabByLayout(m_layoutRoot) != tab) return;
  if (suche && count < 0) count = HostTrefferCount();
  if (CFMPaneTitleWnd* title = ListTitleWnd()) {
    QString& caption = title->GetProperties()->m_text;
    // The caption without its count is remembered once, as the text before the first " (":
    // "Treffer (12)" yields "Treffer". Later calls build on it, so counts replace each other
    // rather than pile up.
    if (m_listCaption.isEmpty()) m_listCaption = caption.section(u" ("_qs, 0, 0);
    const QString text = suche && count >= 1 ? QStringLiteral("%1 (%2)").arg(m_listCaption).arg(count) : m_listCaption;
    if (caption != text) {
      caption = text;
      title->update();
    }
  }
  CTLControl* list = m_dialog->ActiveList();
  const int selected = list ? list->GetSelectedCount() : 0;
  const QString status =
      suche ? QString::fromStdU16String(FormatTrefferCount(std::max(0, count), selected, 0).str()) : QString();
  // Without a search this empties the document's status, while the settings pane below keeps its
  // last text.
  if (document) document->SetStatusInfo(status);
  if (suche)
    if (auto* settings = PaneAs<ISearchSettingsPane>(FrameSet().GetDialog(FrameId::kSearchSettings)))
      settings->SetHitListText(status);
  if (document) document->SetCostCentre(CostCentreText());
}

QString CHitListPane::CostCentreText() {
  const int type = RechercheTyp();
  if (type < 0 || type > 3) return {};
  // The field-groups kind has a search center of its own.
  CFMDialogBase* center = type == 3 ? FrameSet().GetDlgFieldGroupsSearchCenter<CFMDialogBase>()
                                    : FrameSet().GetDlgSearchCenter<CFMDialogBase>();
  if (auto* pane = PaneAs<ISearchCenterTabPane>(center)) return pane->GetKostenstelle();
  return AppServices().GetKostenstelle();
}

// Works on the tab that holds this pane's layout, active or not. It stores m_TabTitle and
// m_LongTitle as they stand, so they must be built beforehand.
void CHitListPane::StoreTabTitles() {
  CZavDoc* document = GetDocument();
  CSearchTab* tab = document ? document->FindSearchTabByLayout(m_layoutRoot) : nullptr;
  if (!tab || !GetSuche()) return;
  if (!tab->IsTitleFixed() && !m_TabTitle.isEmpty()) tab->SetTitle(m_TabTitle);
  // The header takes its text from the tab and not from m_TabTitle, so a fixed title also shows
  // there unchanged.
  if (CDlgHeader* header = CDlgHeader::ExistingInstance())
    header->SetTabText(tab->GetType(), tab->GetNumber(), tab->GetTitle(), m_LongTitle);
}
