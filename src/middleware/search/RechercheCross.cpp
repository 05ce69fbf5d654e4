// The cross session's searches: the run on the server (on a clone when the
// session's server session is spent), the follow-up searches, the search by
// a stored template, the server session it creates and its repair.
#include "middleware/search/RechercheCross.h"
#include "middleware/results/SucheKinds.h"

#include "middleware/connection/ComValues.h"
#include "middleware/connection/RecheAdapter.h"
#include "middleware/query/Suchzeit.h"
#include "middleware/search/DisplayCalls.h"
#include "middleware/search/RechercheRuns.h"
#include "middleware/search/SimilarityText.h"
#include "middleware/sources/Thema.h"
#include "middleware/templates/SearchTimeWire.h"
#include "middleware/templates/TemplateWire.h"

#include <optional>

namespace {

// The service user whose stored templates describe the semantic searches.
constexpr const char16_t* kSemanticOwner = u"davazodavevaro";

// The research client of a call: the main one, or in mode 1 (a parallel
// search) the connection's client of parallel searches.
HeldClient ClientFor(ISearchSessionHost& host, int mode) { return CrossSearchKind::Client(host, mode); }

CComPtr<CComObject<CSuchzeit>> RelativeTime(const char16_t* keyword) {
  CComPtr<CComObject<CSuchzeit>> time;
  if (SUCCEEDED(zav::com::MakeObject(time))) time->InitRelativ(CComBSTR(keyword));
  return time;
}

ISessionSuche* ResultOf(IZavSuche* suche) { return dynamic_cast<ISessionSuche*>(suche); }

} // namespace

CString SimilarDescription(const CString& meldungsnummer, CSuchzeit* time) {
  CString description = meldungsnummer;
  if (!time) return description;
  const auto f = time->Fields();
  description += CString(zav::Format(u"/%ld.%ld.%ld", f.year, f.month, f.day));
  if (time->HasTimeOfDay()) description += CString(zav::Format(u" %ld:%ld", f.hour, f.minute));
  return description;
}

HRESULT CRechercheCross::MakeSuchvorlage(IZavSuchvorlageCross** suchvorlage) {
  return MakeKindSuchvorlage<CSuchvorlageCross>(m_pHost, suchvorlage);
}

HRESULT CRechercheCross::DoDisplay(IZavSuchvorlageCross* suchvorlage, USHORT* errorPos, IZavDisplay** display) {
  zav::wire::_CSuchvorlageCrossRe record{};
  auto* vorlage = dynamic_cast<CSuchvorlageCross*>(suchvorlage);
  return RunDisplay(CrossDisplayCall(vorlage, record), suchvorlage != nullptr, errorPos, display);
}

HRESULT CRechercheCross::DoSuche(IZavSuchvorlageCross* vorlage, VorschauType wantVorschau, SortCriteria sortType,
                                 RechercheTyp rechercheTyp, LONG calledByMainThread, USHORT* errorPos,
                                 IZavSuche** suche) {
  return RunSearch(0, vorlage, wantVorschau, sortType, rechercheTyp, calledByMainThread, errorPos, suche);
}

HRESULT CRechercheCross::RunSearch(int mode, IZavSuchvorlageCross* vorlage, VorschauType wantVorschau,
                                   SortCriteria sortType, RechercheTyp rechercheTyp, LONG calledByMainThread,
                                   USHORT* errorPos, IZavSuche** suche, bool rawTerm) {
  return SearchOrClone<CrossSearchKind, CRechercheCross>(mode, vorlage, wantVorschau, sortType, rechercheTyp,
                                                         calledByMainThread, errorPos, suche, rawTerm);
}

USHORT CRechercheCross::CreateServerRecherche(int mode) {
  if (!m_pHost) return 0;
  try {
    ITemplateHost& templates = m_pHost->Templates();
    const TemplateSession session = templates.Session();
    HeldClient held = ClientFor(*m_pHost, mode);
    // The session's own creation keeps the blank of its line; the one a
    // list that goes leaves its session names the cross kind alone.
    const bool renewed = mode == kRenewedForList;
    held.target.startText = renewed ? u"r_CreateRechercheCross" : u"r_CreateRechercheCrossRe ";
    if (renewed) held.target.endText = u"r_CreateRechercheCross";
    USHORT id = 0;
    const auto [rc, status] = CallHeld(std::move(held), [&](const auto& target, auto* client, auto** error) {
      return zav::trace::Traced_r_CreateRechercheCrossRe(target, client, session.sessionId, m_Kostenstelle.c_str(),
                                                         &id, error);
    });
    if (!templates.CheckError(rc, status, 347, None)) return 0;
    return id;
  } catch (const std::exception&) {
    return 0;
  }
}

// --- follow-up searches ------------------------------------------------------------------------

CComPtr<CComObject<CSuchvorlageCross>> CRechercheCross::FollowUpTemplate(const CString& term) {
  CComPtr<IZavSuchvorlageCross> made;
  MakeSuchvorlage(&made);
  auto* core = dynamic_cast<CComObject<CSuchvorlageCross>*>(made.get());
  if (!core) {
    if (m_pHost) ReportString(m_pHost->Templates(), 330, StopOp);
    return nullptr;
  }
  core->m_Suchbegriff = term;
  return CComPtr<CComObject<CSuchvorlageCross>>(core);
}

HRESULT CRechercheCross::DoSucheSimilar(IZavTreffer* src, BSTR srcText, IZavSuchvorlageCross* vorlage,
                                        VorschauType wantVorschau, LONG parallelCall, IZavSuche** val) {
  if (!val || !vorlage) return E_POINTER;
  *val = nullptr;
  // The text of the source document is the search term, sent as it stands
  // up to the server's bound (a longer one would be refused: cut at a word).
  if (auto* core = dynamic_cast<CSuchvorlageCore*>(vorlage)) {
    core->m_Stemming = 0;
    core->m_Suchbegriff = SimilaritySourceText(zav::com::BstrView(srcText));
  }
  // The windows beside a hit search the session at once: the term goes out
  // as it stands for this call alone, never for another search meanwhile.
  USHORT position = 0;
  const HRESULT hr = RunSearch(parallelCall ? 1 : 0, vorlage, wantVorschau, Relevance, RTNormal,
                               parallelCall ? 0 : 1, &position, val, true);
  if (FAILED(hr) || !*val) return FAILED(hr) ? hr : S_OK;
  ISessionSuche* result = ResultOf(*val);
  if (!result) return hr;
  result->SetSuchtyp(SuchType::Similar);
  result->SetSortCriteria(Relevance);
  if (src) {
    // A hit is a COM object: its identity through IUnknown.
    CComPtr<ITrefferIdentity> hit;
    if (SUCCEEDED(reinterpret_cast<IUnknown*>(src)->QueryInterface(iid_of<ITrefferIdentity>(),
                                                                    reinterpret_cast<void**>(&hit))) &&
        hit) {
      const CComPtr<IZavSuchzeit> time = hit->Time();
      result->SetDescription(SimilarDescription(hit->Meldungsnummer(), AsSuchzeit(time.get())));
    }
  }
  if (auto* kept = dynamic_cast<CSuchvorlageCore*>(result->Suchvorlage().get())) kept->m_Suchbegriff.Empty();
  return hr;
}

HRESULT CRechercheCross::DoSucheSemantic(BSTR src, VorschauType wantVorschau, SortCriteria sortType,
                                         LONG calledByMainThread, IZavSuche** val) {
  if (!val) return E_POINTER;
  *val = nullptr;
  if (!m_pHost) return NoHostResult();
  try {
    const CString name = zavnet::View(src);
    // From now on the session's templates are the semantic ones.
    if (CSuchvorlagenListe* cache = m_pHost->SemanticSuchvorlagen())
      Init(RechercheInit{nullptr, nullptr, nullptr, nullptr, cache, 0, m_Kostenstelle, nullptr});
    const auto named = [&](const CSuchvorlageCore& listed) {
      return dynamic_cast<const CSuchvorlageCross*>(&listed) && listed.GetInfo() && listed.GetInfo()->m_Name == name;
    };
    CComPtr<IZavSuchvorlageCross> vorlage;
    if (m_pSuchvorlagen)
      if (CComPtr<IZavSuchvorlage> listed = m_pSuchvorlagen->Find(named))
        vorlage = static_cast<IZavSuchvorlageCross*>(dynamic_cast<CSuchvorlageCross*>(CoreOf(listed)));
    if (!vorlage) {
      CComPtr<CComObject<CSuchvorlageCross>> made;
      if (FAILED(zav::com::MakeObject(made))) {
        ReportString(m_pHost->Templates(), 330, StopOp);
        return S_OK;
      }
      made->SetConnection(&m_pHost->Templates());
      made->SetInfo(name, kSemanticOwner, 0);
      // Reading the term loads the description from the server by name and owner.
      CComBSTR term;
      const HRESULT read = made->get_m_Suchbegriff(&term);
      if (FAILED(read) || !made->m_Loaded) {
        m_pHost->Yielding(0);
        return read;
      }
      // Another thread's search of the name may have listed it meanwhile: its template is the one used.
      CComPtr<IZavSuchvorlage> listed(made->Self());
      if (m_pSuchvorlagen) listed = m_pSuchvorlagen->AddUnless(named, listed);
      vorlage = static_cast<IZavSuchvorlageCross*>(dynamic_cast<CSuchvorlageCross*>(CoreOf(listed)));
    }
    USHORT position = 0;
    const HRESULT hr = DoSuche(vorlage, wantVorschau, sortType, RTNormal, calledByMainThread, &position, val);
    if (FAILED(hr) || !*val) return FAILED(hr) ? hr : S_OK;
    if (ISessionSuche* result = ResultOf(*val)) result->SetDescription(name);
  } catch (const std::exception&) {
    // Reported where it arose.
  }
  return S_OK;
}

HRESULT CRechercheCross::DoSucheTopBegriffe(BSTR name, VorschauType wantVorschau, SortCriteria sortType,
                                            LONG calledByMainThread, IZavSuchvorlageCross** topBegriffeSuchvorlage,
                                            IZavSuche** val) {
  if (!val || !topBegriffeSuchvorlage) return E_POINTER;
  *val = nullptr;
  const CString term = zavnet::View(name);
  if (term.IsEmpty()) return E_INVALIDARG;
  *topBegriffeSuchvorlage = nullptr;
  if (!m_pHost) return NoHostResult();
  try {
    auto vorlage = FollowUpTemplate(term);
    if (!vorlage) return S_OK;
    const CComPtr<IZavThema> thema = m_pHost->TopBegriffeThema();
    auto* topic = dynamic_cast<CThema*>(thema.get());
    if (!topic) return S_FALSE;
    // Every source of the topic and its subtopics, depth first.
    std::vector<CQuelle*> quellen;
    topic->CollectQuellen(quellen);
    vorlage->put_m_NrOfQuellen(static_cast<LONG>(quellen.size()));
    for (std::size_t i = 0; i < quellen.size(); ++i) vorlage->putref_m_Quelle(static_cast<LONG>(i), quellen[i]);
    // From the same minute the given number of days back, to now.
    auto to = RelativeTime(u"JETZT");
    auto from = RelativeTime(u"JETZT");
    if (!to || !from) return S_OK;
    LONG year = 0, month = 0, day = 0, hour = 0, minute = 0;
    from->get_m_Jahr(&year);
    from->get_m_Monat(&month);
    from->get_m_Tag(&day);
    from->get_m_Stunde(&hour);
    from->get_m_Minute(&minute);
    from->Init(year, month, day - kTopBegriffePeriodDays, hour, minute);
    vorlage->putref_m_SuchzeitVon(from.get());
    vorlage->putref_m_SuchzeitBis(to.get());
    USHORT position = 0;
    const HRESULT hr = DoSuche(vorlage.get(), wantVorschau, sortType, RTTopThemen, calledByMainThread, &position, val);
    if (FAILED(hr) || !*val) return FAILED(hr) ? hr : S_OK;
    if (ISessionSuche* result = ResultOf(*val)) result->SetDescription(term);
    *topBegriffeSuchvorlage = vorlage.get();
    vorlage->AddRef();
  } catch (const std::exception&) {
    // Reported where it arose; what was set so far stays.
  }
  return S_OK;
}

HRESULT CRechercheCross::DoSucheLookup(BSTR name, IZavQuelle* pQuelle, VorschauType wantVorschau,
                                       SortCriteria sortType, LONG calledByMainThread, IZavSuche** val) {
  if (!val) return E_POINTER;
  *val = nullptr;
  const CString term = zavnet::View(name);
  if (term.IsEmpty() || !pQuelle) return E_INVALIDARG;
  if (!m_pHost) return NoHostResult();
  try {
    auto vorlage = FollowUpTemplate(term);
    if (!vorlage) return S_OK;
    // The topic only has to exist: the look-up searches the one source given.
    if (!m_pHost->ExterneSucheThema()) return S_FALSE;
    vorlage->putref_m_Quelle(0, pQuelle);
    auto from = RelativeTime(u"BEGIN");
    auto to = RelativeTime(u"JETZT");
    if (!to || !from) return S_OK;
    vorlage->putref_m_SuchzeitVon(from.get());
    vorlage->putref_m_SuchzeitBis(to.get());
    USHORT position = 0;
    const HRESULT hr = DoSuche(vorlage.get(), wantVorschau, sortType, RTNormal, calledByMainThread, &position, val);
    if (FAILED(hr) || !*val) return FAILED(hr) ? hr : S_OK;
    if (ISessionSuche* result = ResultOf(*val)) result->SetDescription(term);
  } catch (const std::exception&) {
    // Reported where it arose.
  }
  return S_OK;
}

// --- the search by a stored template --------------------------------------------------------------

HRESULT CRechercheCross::DoSucheExtSV(BSTR extSuchvorlageId, VorschauType wantVorschau, SortCriteria sortType,
                                      RechercheTyp, LONG calledByMainThread, USHORT*, IZavSuche** suche) {
  return RunExtSV<CSucheCross>(extSuchvorlageId, wantVorschau, sortType, calledByMainThread, suche);
}
