/*
 * Starts further searches from the shown message and hands their results to the host for display.
 * A method first checks its term, hit or source and what the tab offers, then runs the call
 * through RunSearch or the search center. The pane can close during RunSearch: an empty optional
 * then means return without touching m_host, while a null search inside it means that the pane is
 * still there but no result came. The answer is true even when the user declines or nothing can
 * run; only SearchStoryChain answers false, in alerts and folders.
 */
#include "Message/MessageFollowUps.h"

#include "FrameManager/ProgramPanes.h"
#include "Message/MessagePresentation.h"
#include "Message/MessageServices.h"
#include "Dialogs/SearchCallWait.h"
#include "middleware/interfaces/IZavQuelle.h"
#include "middleware/interfaces/IZavRechercheCross.h"
#include "middleware/interfaces/IZavSuche.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QPointer>

namespace {

constexpr UINT kStringNoFurtherSearches = 40;
constexpr UINT kStringAskKeyword = 591;
constexpr UINT kStringAskSpecialist = 603;
constexpr UINT kStringNoFurtherInformation = 613;
constexpr UINT kStringNotForAlerts = 673;
constexpr UINT kStringNotForFolders = 677;

// Replaces the placeholder as plain text rather than by printf rules, so a percent sign in the
// term stays as typed.
QString Formatted(const QString& format, const QString& term) {
  QString text = format;
  return text.replace(QStringLiteral("%s"), term);
}

// A null search, a foreign object and a failed call all count as 0 hits.
LONG HitCount(IUnknown* search) {
  CComQIPtr<IZavSuche> suche(search);
  LONG count = 0;
  if (!suche || FAILED(suche->get_m_NrOfTreffer(&count))) return 0;
  return count;
}

QString MessageNumber(IUnknown* hit) {
  CComQIPtr<IZavTreffer> treffer(hit);
  CComBSTR number;
  if (!treffer || FAILED(treffer->get_m_Meldungsnummer(&number))) return {};
  return QString::fromStdU16String(number.ToString().str());
}

// Both a zero byte and a blank mean that the hit belongs to no chain.
bool HasChainKind(IUnknown* hit) {
  CComQIPtr<IZavTreffer> treffer(hit);
  char kind = 0;
  return treffer && SUCCEEDED(treffer->get_m_Kettenart(&kind)) && kind != 0 && kind != ' ';
}

// The chain of the hit within the search (run on the worker).
CComPtr<IZavSuche> ChainOf(IZavSuche* search, IZavTreffer* hit, const QString& phrase, int chainType) {
  // The story chain passes an empty phrase, a KETTE link its own term.
  CComPtr<IZavSuche> found;
  zav::com::Check(search->DoSucheKette(hit, CComBSTR(phrase.toStdU16String().c_str()), static_cast<KettenTyp>(chainType),
                                       0, &found));
  return found;
}

} // namespace

// A missing entry reads as "6"; a text that is no number, such as "abc", gives KTMeldungTermin
// instead.
int CMessageFollowUps::StoryChainType() {
  bool ok = false;
  const int type =
      MessageServices().IniString(QStringLiteral("ZAV"), QStringLiteral("CHAINSEARCHTYP"), QStringLiteral("6")).toInt(&ok);
  return ok ? type : KTMeldungTermin;
}

std::optional<SearchRef> CMessageFollowUps::RunSearch(const QString& name, std::function<CComPtr<IZavSuche>()> call) {
  // The owner is fetched before the wait, because m_host may no longer be used after it. The
  // QPointer turns null when the widget is destroyed.
  QPointer<QWidget> owner = m_host.Owner();
  const SearchCallOutcome outcome = RunSearchCall(owner, MessageServices().SearchWait(), name, std::move(call));
  // The pane went while the search ran: nothing of it is touched, its result is released.
  if (!owner) return std::nullopt;
  if (!outcome.error.isEmpty()) zui::messageBox(owner, outcome.error, {}, MB_OK | MB_ICONERROR);
  // After a failure the optional still holds a value, so callers have to test the search inside it
  // as well.
  return SearchRef(outcome.search.get());
}

// Shows a note only in alerts and folders; in the other modes the request ends silently.
void CMessageFollowUps::NoteUnavailableInMode() {
  const int mode = m_host.DisplayMode();
  if (mode == displaymode::Alarms) zui::messageBox(m_host.Owner(), kStringNotForAlerts, MB_OK | MB_ICONWARNING);
  else if (mode == displaymode::Folders) zui::messageBox(m_host.Owner(), kStringNotForFolders, MB_OK | MB_ICONWARNING);
}

void CMessageFollowUps::NoteNoFurtherSearches() {
  // A stored 0 means the reader has switched the note off; the check box below stores that value.
  if (MessageServices().Option(msgopt::NoMetaSearchMessage) == 0) return;
  bool dontShowAgain = false;
  AppServices().MessageBoxCheck(zui::loadString(kStringNoFurtherSearches), MB_OK | MB_ICONINFORMATION, dontShowAgain,
                                m_host.Owner());
  if (dontShowAgain) MessageServices().PutOption(msgopt::NoMetaSearchMessage, 0);
}

// The question comes before the test for a list pane, so in alerts and folders the note appears
// only after the user has said yes.
bool CMessageFollowUps::SearchSpecialistDatabases(const QString& given) {
  const QString term = given.toUpper();
  if (term.isEmpty()) return true;
  if (zui::messageBox(m_host.Owner(), Formatted(zui::loadString(kStringAskSpecialist), term), QString(),
                      MB_YESNO | MB_ICONQUESTION) != IDYES)
    return true;
  if (!m_host.HasListPane()) {
    NoteUnavailableInMode();
    return true;
  }
  CComQIPtr<IZavSuche> list(m_host.ListSearch().get());
  if (!list) return true;
  // The call captures its own reference to the list's search and a copy of the term, nothing of
  // the pane. Both stay valid on the worker even if the pane closes during the wait.
  const std::optional<SearchRef> ran =
      RunSearch(QStringLiteral("CMessageFollowUps::DoSucheMeta"), [list = CComPtr<IZavSuche>(list.get()), term] {
        CComPtr<IZavSuche> found;
        zav::com::Check(list->DoSucheMeta(CComBSTR(term.toStdU16String().c_str()), 0, &found));
        return found;
      });
  // Must precede any use of m_host, the message box below included.
  if (!ran) return true;
  const SearchRef& found = *ran;
  // No search and a search without hits get the same note.
  if (!found || HitCount(found) < 1) {
    zui::messageBox(m_host.Owner(), kStringNoFurtherInformation, MB_OK | MB_ICONINFORMATION);
    return true;
  }
  m_host.ShowMetaSearch(found, term);
  return true;
}

// Goes the way of SearchSpecialistDatabases with two differences: without a list pane it ends
// silently, and the result is not tested for hits.
bool CMessageFollowUps::SearchKeyword(const QString& given) {
  const QString term = given.toUpper();
  if (term.isEmpty()) return true;
  if (zui::messageBox(m_host.Owner(), Formatted(AppServices().LoadBrandedString(kStringAskKeyword), term), QString(),
                      MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
    return true;
  if (!m_host.HasListPane()) return true;
  CComQIPtr<IZavSuche> list(m_host.ListSearch().get());
  if (!list) return true;
  const std::optional<SearchRef> found =
      RunSearch(QStringLiteral("CMessageFollowUps::DoSucheStichwort"), [list = CComPtr<IZavSuche>(list.get()), term] {
        CComPtr<IZavSuche> result;
        zav::com::Check(list->DoSucheStichwort(CComBSTR(term.toStdU16String().c_str()), 0, &result));
        return result;
      });
  // The first test covers a pane that has closed, the second a call that brought no search. A
  // search with 0 hits is still shown.
  if (found && *found) m_host.ShowKeywordSearch(found->get(), term);
  return true;
}

// The search center runs this search itself, so the steps of RunSearch do not apply. A null result
// ends silently; only a search that came back with 0 hits brings the note.
bool CMessageFollowUps::SearchSimilarDocuments() {
  const HitRef hit = m_host.HeldHit();
  if (!hit) return true;
  ISearchCenterTabPane* center = m_host.SearchCenter();
  if (!center) {
    NoteUnavailableInMode();
    return true;
  }
  const SearchRef found = center->RunSimilarSearch(hit);
  if (!found) return true;
  if (HitCount(found) < 1) {
    zui::messageBox(m_host.Owner(), kStringNoFurtherInformation, MB_OK | MB_ICONINFORMATION);
    return true;
  }
  m_host.ShowRelatedSearch(found, hit);
  return true;
}

bool CMessageFollowUps::SearchStoryChain() {
  const HitRef hit = m_host.HeldHit();
  if (!hit) return true;
  const int chainType = StoryChainType();
  const int mode = m_host.DisplayMode();
  if (mode == displaymode::Alarms || mode == displaymode::Folders) {
    // Nothing is searched here: the list's present search is shown again, titled with the message
    // number.
    if (m_host.HasListPane()) m_host.ShowSearchResult(m_host.ListSearch(), MessageNumber(hit), chainType);
    return false;
  }
  // The search center is only a condition here; the search itself runs on the hit's own search
  // below.
  if (!HasChainKind(hit) || !m_host.SearchCenter() || !m_host.HasListPane()) return true;
  // The hit's own search knows the story it belongs to.
  CComQIPtr<IZavTreffer> treffer(hit.get());
  CComPtr<IZavSuche> own;
  if (!treffer || FAILED(treffer->get_m_Suche(&own)) || !own) return true;
  // Search and hit are captured as counted references, so they outlive the pane if it closes
  // during the wait.
  const std::optional<SearchRef> found = RunSearch(
      QStringLiteral("CMessageFollowUps::DoSucheKette"),
      [own, treffer = CComPtr<IZavTreffer>(treffer.get()), chainType] { return ChainOf(own, treffer, QString(), chainType); });
  if (!found) return true;
  m_host.ShowSearchResult(found->get(), MessageNumber(hit), chainType);
  return true;
}

// KETTE links search within the list, AGENTUR and CROSSRE links go through the search center, and
// any other kind counts as handled without action.
bool CMessageFollowUps::FollowLink(const TextLink& link) {
  const HitRef hit = m_host.HeldHit();
  if (!hit) return true;
  if (link.kind == u"KETTE") {
    if (!m_host.HasListPane()) return true;
    CComQIPtr<IZavSuche> list(m_host.ListSearch().get());
    CComQIPtr<IZavTreffer> treffer(hit.get());
    if (!list || !treffer) return true;
    const QString phrase = link.GetSuchbegriff(true, false);
    // The link brings its own chain type; the INI setting applies only to the story chain.
    const int chainType = link.chainType;
    const std::optional<SearchRef> found =
        RunSearch(QStringLiteral("CMessageFollowUps::DoSucheKette"),
                  [list = CComPtr<IZavSuche>(list.get()), treffer = CComPtr<IZavTreffer>(treffer.get()), phrase,
                   chainType] { return ChainOf(list, treffer, phrase, chainType); });
    if (found && *found) m_host.ShowSearchResult(found->get(), phrase, chainType);
    return true;
  }
  if (link.kind != u"AGENTUR" && link.kind != u"CROSSRE") return true;
  const int mode = m_host.DisplayMode();
  // Unlike the other mode checks here, this one includes the monitoring inbox, and its note can be
  // switched off by the reader.
  if (mode == displaymode::Alarms || mode == displaymode::Folders || mode == displaymode::MonitoringInbox) {
    NoteNoFurtherSearches();
    return true;
  }
  ISearchCenterTabPane* center = m_host.SearchCenter();
  if (!center) return true;
  // The first argument tells the two kinds apart: 0 for AGENTUR, 1 for CROSSRE.
  if (const SearchRef found = center->RunLinkSearch(link.kind == u"AGENTUR" ? 0 : 1, hit, link))
    m_host.ShowChainSearch(found);
  return true;
}

bool CMessageFollowUps::SearchTermInSource(IUnknown* source, const QString& term) {
  ISearchCenterTabPane* center = m_host.SearchCenter();
  if (!source || !center || !m_host.HasListPane()) return true;
  const SearchRef list = m_host.ListSearch();
  if (!list) return true;
  QString quoted = term;
  // Quotes inside the term would end the phrase early, so they are removed before the outer pair
  // is added: red "green" blue is searched as "red green blue".
  quoted.remove(u'"');
  quoted = u'"' + quoted + u'"';
  if (const SearchRef found = center->RunSourceSearch(list, source, quoted)) m_host.ShowTermSearch(found);
  return true;
}

bool CMessageFollowUps::LookUp(IUnknown* source, const QString& name) {
  CComQIPtr<IZavQuelle> quelle(source);
  // The monitoring station has no lookup of its own.
  if (!quelle || name.isEmpty() || m_host.DisplayMode() == displaymode::MonitoringStation) return true;
  // The lookup runs on the document's cross session rather than on the list's search, so it needs
  // no list pane.
  CComQIPtr<IZavRechercheCross> cross(m_host.LookupSession().get());
  if (!cross) return true;
  // The session, the source and the name are held by the call itself, as in the other worker
  // searches.
  const std::optional<SearchRef> found = RunSearch(
      QStringLiteral("CMessageFollowUps::DoSucheLookup"),
      [cross = CComPtr<IZavRechercheCross>(cross.get()), quelle = CComPtr<IZavQuelle>(quelle.get()), name] {
        CComPtr<IZavSuche> result;
        zav::com::Check(
            cross->DoSucheLookup(CComBSTR(name.toStdU16String().c_str()), quelle, TitleOnly, Time, 0, &result));
        return result;
      });
  if (found && *found) m_host.ShowLookupSearch(found->get());
  return true;
}
