// The searches of a list's term outside its own products: in a group of
// external sources (a child of the list's kind over a clone that also knows
// the external providers, and a clustering poll for the list's own search)
// and the semantic search (a cross list over a cross session, whose template
// holds the term, every cross source and the server's period).
#include "middleware/results/FollowUpParts.h"
#include "middleware/results/SucheKinds.h"
#include "middleware/results/WireLists.h"

#include "middleware/connection/OperationScope.h"
#include "middleware/resources/StringTable.h"
#include "middleware/search/HeldClient.h"
#include "middleware/search/RechercheRuns.h"
#include "middleware/search/SearchSessionHost.h"
#include "middleware/sources/Thema.h"

#include <algorithm>

namespace {

constexpr LONG kMaxClusterPollSeconds = 600;

// The short codes of the group's own sources, in its order, repeats kept;
// none for an object that is not a topic of this middleware.
std::optional<std::vector<CString>> GroupCodes(IZavThema* gruppe) {
  auto* thema = dynamic_cast<CThema*>(gruppe);
  if (!thema || thema->m_Quellen.empty()) return std::nullopt;
  std::vector<CString> codes;
  for (const auto& quelle : thema->m_Quellen)
    if (quelle) codes.push_back(quelle->m_Kuerzel);
  if (codes.empty()) return std::nullopt;
  return codes;
}

CString TermOf(IZavSuchvorlage* vorlage) {
  CComBSTR term;
  if (vorlage) vorlage->get_m_Suchbegriff(&term);
  return zavnet::View(term);
}

} // namespace

HRESULT CSucheCore::DoSucheExtern(IZavThema* quellenGruppe, BSTR suchbegriff, LONG calledByMainThread,
                                  IZavSuche** suche) {
  if (!suche) return E_POINTER;
  const std::optional<std::vector<CString>> codes = GroupCodes(quellenGruppe);
  if (!codes) return E_INVALIDARG;
  *suche = nullptr;
  return RunFollowUp<rpc_exception>(suche, [&](const Binding& binding, CRechercheCore* parent, ISearchSessionHost* host,
                                               CConnection& connection, ITemplateHost& templates) -> HRESULT {
    const CComPtr<IZavSuchvorlage> own = Suchvorlage();
    // No term of the caller's: the list's own, as its template holds it now.
    CString term = zavnet::View(suchbegriff);
    if (term.IsEmpty()) term = TermOf(own);
    const COperationScope operation(connection);
    InitAblage();
    const TemplateSession call = templates.Session();
    CCallArena arena;
    WORD newId = 0;
    DWORD count = 0;
    USHORT pollSeconds = 0;
    const auto [rc, status] = CallHeld(HoldMainClient(templates), [&](const auto& target, auto* client, auto** error) {
      return zav::trace::Traced_r_DoRechercheExtern(target, client, call.sessionId, binding.rechercheId,
                                                    zavnet::ArenaTextList(*codes, arena), term.c_str(), 0, 1,
                                                    &newId, &count, &pollSeconds, error);
    });
    if (!connection.CheckError(rc, &status, 425, true, None, calledByMainThread != 0)) return S_OK;
    host->CrossQuellen(parent->SucheKostenstelle());
    const CComPtr<IZavSuchvorlage> vorlage = zavnet::FollowUpTemplate(own, nullptr);
    CSucheCore* child = HandOutFollowUpChild(*parent, newId, SuchType::Extern, vorlage, count, nullptr, suche);
    if (!child) return S_OK;
    if (auto* clone = dynamic_cast<CRechercheCore*>(child->Recherche().get()))
      clone->SetSecondSources(host->ExternProviders());
    if (vorlage) child->SetDescription(CString::Formatted(zavnet::LoadResString(445).c_str(), TermOf(vorlage).c_str()));
    // The server clusters the list's own search with the external hits;
    // without an interval it clusters nothing, and the poller is not asked to look.
    if (pollSeconds > 0) {
      const LONG wait = std::min<LONG>(pollSeconds, kMaxClusterPollSeconds);
      connection.m_PollEventList.AddEvent(CPollEvent(PollingEventCluster, 0, wait, binding.rechercheId, false),
                                          true);
      connection.SignalPoller();
    }
    return S_OK;
  });
}

HRESULT CSucheCore::DoSucheMeta(BSTR suchbegriff, LONG calledByMainThread, IZavSuche** val) {
  if (!val || !suchbegriff) return E_POINTER;
  *val = nullptr;
  return RunFollowUp<rpc_exception>(val, [&](const Binding& binding, CRechercheCore* session, ISearchSessionHost* host,
                                             CConnection& connection, ITemplateHost& templates) -> HRESULT {
    const CString term = zavnet::View(suchbegriff);
    const COperationScope operation(connection);
    InitAblage();
    const TemplateSession call = templates.Session();
    WORD newId = 0;
    DWORD count = 0;
    CReplyPeriod period;
    const auto [rc, status] = CallHeld(HoldMainClient(templates), [&](const auto& target, auto* client, auto** error) {
      zav::wire::_CSuchzeit* range = nullptr;
      const int called = zav::trace::Traced_r_DoRechercheMetaInfo(target, client, call.sessionId,
                                                                  binding.rechercheId, term.c_str(),
                                                                  static_cast<USHORT>(Sort()), 0, 1, &newId,
                                                                  &count, &range, error);
      period.Take(range);
      return called;
    });
    if (!connection.CheckError(rc, &status, 221, true, None, calledByMainThread != 0)) return S_OK;
    const QuellenVector* quellen = host->CrossQuellen(session->SucheKostenstelle());
    CComPtr<IZavRecherche> clone;
    if (FAILED(zavnet::CloneAsCross(*session, newId, clone))) ReportString(318, StopOp);
    auto* cloneCore = dynamic_cast<CRechercheCore*>(clone.get());
    // An event-calendar list has no cross session to give the semantic list.
    if (!cloneCore) return S_OK;
    CComPtr<CComObject<CSucheCross>> child;
    if (FAILED(zav::com::MakeObject(child))) return S_OK;
    CopySettingsTo(*child);
    cloneCore->AdoptResult(*child);
    std::vector<CComPtr<IZavQuelle>> sources;
    if (quellen)
      for (const auto& quelle : *quellen) sources.emplace_back(quelle.get());
    child->InitMetaSuche(cloneCore, term, ClampHitCount(count), period.Get(), quellen ? &sources : nullptr);
    *val = static_cast<IZavSuche*>(child.get());
    (*val)->AddRef();
    return S_OK;
  });
}
