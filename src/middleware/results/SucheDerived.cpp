// The server search of a derived list (a topic cluster or a selection of
// them, an entity selection, a group of sources), made at the list's first
// use, with a session of its own over it; and the letting go of children.
#include "middleware/results/Suche.h"

#include "middleware/connection/Connection.h"
#include "middleware/results/SessionClones.h"
#include "middleware/results/WireLists.h"
#include "middleware/search/HeldClient.h"
#include "middleware/search/RechercheRuns.h"
#include "middleware/search/SearchSessionHost.h"
#include "middleware/templates/CallArena.h"

namespace {

// Selects the server call EnsureServerRecherche makes. The value follows from the first ready flag
// still unset, tested in the order entity, cluster, sources.
enum class DerivedKind { Entity, Cluster, Quellen };

// The short codes of the template's sources, in order.
std::vector<CString> QuellenCodes(IZavSuchvorlage* vorlage) {
  std::vector<CString> codes;
  LONG count = 0;
  // A null template or an unreadable count yields an empty list, not an error; the server call is
  // then made with no codes.
  if (!vorlage || FAILED(vorlage->get_m_NrOfQuellen(&count))) return codes;
  for (LONG i = 0; i < count; ++i) {
    CComPtr<IZavQuelle> quelle;
    CComBSTR kuerzel;
    // A source that cannot be read is skipped. With three sources and the second unreadable, two
    // codes come back, so positions need not match the template's indexes.
    if (SUCCEEDED(vorlage->get_m_Quelle(i, &quelle)) && quelle && SUCCEEDED(quelle->get_m_Kuerzel(&kuerzel)))
      codes.push_back(zavnet::View(kuerzel));
  }
  return codes;
}

} // namespace

// Works in three steps: it copies the list's inputs under m_Mutex, asks the server with the mutex
// free, then binds the list to a clone of its session that carries the new search id. The ready
// flags are set last, so a return before that leaves the list pending.
void CSucheCore::EnsureServerRecherche() {
  DerivedKind kind = DerivedKind::Entity;
  std::vector<std::pair<CString, CString>> entities;
  std::vector<CString> names;
  CComPtr<IZavSuchvorlage> vorlage;
  {
    std::lock_guard lock(m_Mutex);
    if (m_EntityRechercheReady && m_ClusterRechercheReady && m_StatistikRechercheReady) return;
    if (!m_EntityRechercheReady) kind = DerivedKind::Entity;
    else if (!m_ClusterRechercheReady) kind = DerivedKind::Cluster;
    else kind = DerivedKind::Quellen;
    entities = m_EntitySelection;
    names = m_ParentClusterName;
    vorlage = m_Suchvorlage;
  }
  const Binding binding = CurrentBinding();
  auto* session = dynamic_cast<CRechercheCore*>(binding.session);
  if (!binding.host || !session) return;
  CConnection& connection = binding.host->Connection();
  ITemplateHost& templates = binding.host->Templates();
  const USHORT parentId = session->ServerRechercheId();
  try {
    const COperationScope operation(connection);
    InitAblage();
    const TemplateSession call = templates.Session();
    const std::vector<CString> codes = kind == DerivedKind::Quellen ? QuellenCodes(vorlage) : std::vector<CString>{};
    CCallArena arena;
    WORD newId = 0;
    DWORD count = 0;
    const auto [rc, status] = CallHeld(HoldMainClient(templates), [&](const auto& target, auto* client, auto** error) {
      zav::wire::_CSuchzeit* period = nullptr;
      switch (kind) {
        case DerivedKind::Entity:
          return zav::trace::Traced_r_CreateRechercheEntity(target, client, call.sessionId, parentId,
                                                            zavnet::ArenaEntityNames(entities, arena), &newId, &count,
                                                            &period, error);
        case DerivedKind::Cluster:
          return zav::trace::Traced_r_CreateRechercheThemenCluster(target, client, call.sessionId, parentId,
                                                                   zavnet::ArenaTextList(names, arena), &newId,
                                                                   &count, &period, error);
        default:
          return zav::trace::Traced_r_CreateRechercheQuellen(target, client, call.sessionId, parentId,
                                                             zavnet::ArenaTextList(codes, arena), &newId, &count,
                                                             &period, error);
      }
    });
    // A failure leaves the list pending: its next use asks again.
    if (!templates.CheckError(rc, status, 373, None)) return;
    // The server counts unsigned, the list signed: 0x80000000 would turn negative, so it is capped
    // at 2147483647.
    const LONG anzahl = static_cast<LONG>(std::min<DWORD>(count, 0x7FFFFFFF));
    {
      std::lock_guard lock(m_Mutex);
      m_TrefferAnzahl = anzahl;
    }
    CComPtr<IZavRecherche> held;
    CRechercheCore* clone = zavnet::SameKindClone(*session, newId, held);
    if (!clone) {
      ReportString(328, StopOp);
      return;
    }
    // A session that is itself a child passes the clone on to its own parent, so the new clone
    // becomes a sibling of that session and not its child.
    CRechercheCore& owner = session->m_pParent ? *session->m_pParent : *session;
    clone->SetParentRecherche(&owner);
    owner.AdoptIntoList(*clone);
    clone->AdoptResult(*this);
    VorschauType vorschau = TitleOnly;
    SortCriteria sort = Time;
    SuchType suchtyp = SuchType::Cluster;
    CString description;
    {
      // Kind and description are saved here and written back after Init, so they survive whatever
      // Init sets for them. Init itself runs without this lock.
      std::lock_guard lock(m_Mutex);
      vorschau = m_WantVorschau;
      sort = m_SortCriteria;
      suchtyp = m_Suchtyp;
      description = m_Description;
    }
    Init(clone, vorlage, anzahl, vorschau, sort);
    // Held to the end of the block, so that other threads see the kind, the own-session mark and
    // the ready flags change together.
    std::lock_guard lock(m_Mutex);
    // Its hits are its own search's now, sized to the server's count.
    m_Suchtyp = suchtyp;
    m_Description = description;
    m_MainSearch = true;
    m_TrefferListeAngelegt = false;
    // All three are set whichever kind ran, because the early return at the top needs every one of
    // them.
    m_EntityRechercheReady = m_ClusterRechercheReady = m_StatistikRechercheReady = true;
  } catch (const rpc_exception&) {
    // Reported where it arose; the list stays as it was.
  }
}

// Undoes the list's tie to the session made for it. The mark is tested and cleared under one lock,
// so of two callers only one goes on, and a list without a session of its own is left alone.
void CSucheCore::LeaveOwnSession() {
  ISucheSession* own = nullptr;
  {
    std::lock_guard lock(m_Mutex);
    if (!m_MainSearch || !m_pSession) return;
    own = m_pSession;
    m_MainSearch = false;
  }
  own->ForgetSuche(this);
  own->LeaveSessionList();
}

// A child may outlive this call if someone else holds it, so its pointers back to this list are
// cut before the references are dropped.
void CSucheCore::LetGoChildren(std::vector<CComPtr<IZavSuche>>& children) {
  for (const CComPtr<IZavSuche>& child : children)
    if (CSucheCore* list = SucheOf(child.get())) {
      // The lock taken is the child's, since the pointers changed are the child's fields.
      std::lock_guard lock(list->m_Mutex);
      // Each pointer is compared first: a child whose cluster parent is this list but whose entity
      // parent is another loses just the former.
      if (list->m_pParentCluster == this) list->m_pParentCluster = nullptr;
      if (list->m_pParentEntity == this) list->m_pParentEntity = nullptr;
      if (list->m_pParentStatistik == this) list->m_pParentStatistik = nullptr;
    }
  children.clear();
}
