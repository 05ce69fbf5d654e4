// What a list does for its hits: the message text of a hit (which moves the
// hit to the read child of a list split by read state), the chain probe, the
// external attachment information and whether a source may start a picture
// chain, on the server; and what the hits read of the list: its connection,
// session, sources and variants.
#include "middleware/results/Suche.h"

#include "middleware/connection/Connection.h"
#include "middleware/connection/OperationScope.h"
#include "middleware/connection/OwnCallClient.h"
#include "middleware/connection/RecheAdapter.h"
#include "middleware/connection/ZavExceptions.h"
#include "middleware/hits/MeldungText.h"
#include "middleware/search/HeldClient.h"
#include "middleware/search/Recherche.h"
#include "middleware/search/SearchSessionHost.h"
#include "middleware/services/MessageFormats.h"

#include <algorithm>
#include <chrono>
#include <limits>

HRESULT CSucheCore::GetMeldung(LONG index, const CString& mutation, MeldungsFormat format, bool metaText,
                               char16_t recordKind, const CString& uniKey, CString& text) {
  text.Empty();
  // A derived list reads the texts of its own server search, made first.
  EnsureServerRecherche();
  const Binding binding = CurrentBinding();
  if (!binding.host || index < 0) return E_FAIL;
  CConnection& connection = binding.host->Connection();
  ITemplateHost& templates = binding.host->Templates();
  const USHORT rechercheId = binding.rechercheId;
  const CString formatName = MeldungsFormatToText(format, recordKind == u'F', false);
  const bool kiv = connection.m_SessionType == u"KIV";
  try {
    // Inside an operation of the connection: nothing goes out once the
    // sign-in has ended, nor with the id of a session that is gone.
    const COperationScope operation(connection);
    if (SessionEnded()) return E_FAIL; // the list's search went with its sign-in
    const TemplateSession session = templates.Session();
    // The Kiv edition asks nothing for a hit without a unique key, and shows
    // what the server says of a message as its text.
    if (kiv && uniKey.IsEmpty()) return S_OK;
    InitAblage();
    // Read before the check: a sign-out after it finds the call gone, never sent with its id.
    connection.RefuseCallOfEndedSession();
    if (session.sessionId == 0) return E_FAIL;
    std::optional<CString> message;
    CString meta;
    // The texts have a client of their own: a text never waits behind a search.
    HeldClient held = HoldResearchClient(*binding.host, 1, RpcClientTexts, CConnection::kRS1Open);
    const auto [rc, status] = CallHeld(std::move(held), [&](const auto& target, auto* client, auto** error) {
      char16_t* receivedText = nullptr;
      char16_t* receivedMeta = nullptr;
      const int called = zav::trace::Traced_r_GetMeldung(target, client, session.sessionId, rechercheId,
                                                         static_cast<DWORD>(index), nullptr, uniKey.c_str(),
                                                         formatName.c_str(), 0, 1, &receivedText, &receivedMeta, error);
      // Copied while the client is held: its reply is gone with its next call.
      if (receivedText) message = CString(receivedText);
      if (receivedMeta) meta = CString(receivedMeta);
      return called;
    });
    std::optional<CString> composed;
    if (kiv && rc == 0 && !status.missing && status.code != 0)
      composed = ConvertToBRText(status.text.c_str(), nullptr, format);
    else
      composed = ConvertToBRText(message ? message->c_str() : nullptr, metaText ? meta.c_str() : nullptr, format);
    // Reported: the hit reads an empty text and marks nothing read.
    if (!(kiv && rc == 0) && !templates.CheckError(rc, status, 346, None)) return S_FALSE;
    if (std::optional<CString> file = MeldungsFileText()) text = *file;
    else if (composed) text = *composed;
  } catch (const rpc_exception&) {
    return E_FAIL;
  }
  // The message is read now: in a list split by read state it moves from
  // the unread child to the read one, announced by both.
  CComPtr<IZavSuche> unread, read;
  {
    std::lock_guard lock(m_Mutex);
    if (m_SplitBy != SSBTGelesen || m_SplitBySuche.size() < 2) return S_OK;
    unread = m_SplitBySuche[0];
    read = m_SplitBySuche[1];
  }
  CSucheCore* from = SucheOf(unread.get());
  CSucheCore* to = SucheOf(read.get());
  const TrefferPtr hit = FindTreffer(index, mutation);
  if (!from || !to || !hit) return S_OK;
  std::lock_guard change(from->m_ChangeMutex); // one move of a hit at a time
  const LONG at = from->FindTrefferIndex(hit->Treffer());
  if (at < 0) return S_OK;
  CTrefferEntry entry;
  {
    std::lock_guard lock(from->m_Mutex);
    if (static_cast<std::size_t>(at) >= from->m_TrefferListe.size()) return S_OK;
    entry = from->m_TrefferListe[static_cast<std::size_t>(at)];
  }
  to->AppendTreffer(entry, true);
  from->RemoveTrefferAt(at, true);
  return S_OK;
}

HRESULT CSucheCore::ChainCount(LONG index, const CString& suchbegriff, KettenTyp kettenTyp, LONG& anzahl) {
  anzahl = 0;
  const Binding binding = CurrentBinding();
  if (!binding.host || index < 0) return S_OK;
  ITemplateHost& templates = binding.host->Templates();
  const TemplateSession session = templates.Session();
  const USHORT rechercheId = binding.rechercheId;
  try {
    WORD chain = 0;
    DWORD count = 0;
    auto [rc, status] = CallHeld(HoldMainClient(templates), [&](const auto& target, auto* client, auto** error) {
      zav::wire::_CSuchzeit* period = nullptr;
      return zav::trace::Traced_r_DoRechercheKette(target, client, session.sessionId, rechercheId,
                                                   static_cast<DWORD>(index), static_cast<WORD>(kettenTyp),
                                                   suchbegriff.c_str(), 0, 1, &chain, &count, &period, error);
    });
    if (!templates.CheckError(rc, status, 222, None)) return E_FAIL;
    anzahl = static_cast<LONG>(std::min<DWORD>(count, 0x7FFFFFFF));
    if (chain == 0) return S_OK;
    USHORT searchInterval = 0, alarmInterval = 0;
    std::tie(rc, status) = CallHeld(HoldMainClient(templates), [&](const auto& target, auto* client, auto** error) {
      return zav::trace::Traced_r_DestroyRecherche(target, client, session.sessionId, chain, &searchInterval,
                                                   &alarmInterval, error);
    });
    templates.CheckError(rc, status, 345, None); // the count stands even when the server keeps the chain
    return S_OK;
  } catch (const rpc_exception&) {
    anzahl = 0;
    return E_FAIL;
  }
}

std::optional<std::vector<AnhangRecord>> CSucheCore::ExtAttachmentInfo(LONG index, const CString& mutation) {
  const Binding binding = CurrentBinding();
  if (!binding.host) return std::nullopt;
  ISearchSessionHost* const host = binding.host;
  CConnection& connection = host->Connection();
  ITemplateHost& templates = host->Templates();
  const USHORT rechercheId = binding.rechercheId;
  std::vector<AnhangRecord> records;
  const auto ticks = [] { return std::chrono::steady_clock::now().time_since_epoch().count(); };
  ++m_ExtAttachmentInfoRunning;
  const std::int64_t began = ticks();
  struct Done {
    std::atomic<int>& running;
    ~Done() { --running; }
  } done{m_ExtAttachmentInfoRunning};
  try {
    const TemplateSession session = templates.Session();
    // The request may take long: it goes over a client of its own, not the connection's.
    COwnCallClient own(connection, host->NewRecheClient());
    IRecheProcedures* procedures = own.Open();
    const CallOutcome outcome = COwnCallClient::Call(
        connection, procedures,
        [&](const zav::trace::TraceTarget& target, COvRecheClient* client, zav::wire::_CErrorStatus** status) {
          zav::wire::_CAnhangInfo* info = nullptr;
          const int rc = zav::trace::Traced_r_GetExtAttachmentInfo(target, client, session.sessionId, rechercheId,
                                                                   static_cast<DWORD>(index), u"", mutation.c_str(),
                                                                   &info, status);
          if (rc == 0) records = AnhangRecords(info);
          return rc;
        });
    // A request called off by another hit's is not reported as failed, and
    // gives no answer: the hit asks again at its next read.
    const std::int64_t ended = ticks();
    const bool calledOff =
        !(connection.m_ExtAttachmentCancelEnd.load() < began || ended < connection.m_ExtAttachmentCancelStart.load());
    if (calledOff && !outcome.Succeeded()) return std::nullopt;
    if (!templates.CheckError(outcome.rc, outcome.status, 520, None)) records.clear();
  } catch (const rpc_exception&) {
    records.clear();
  }
  return records;
}

void CSucheCore::CancelExtAttachmentInfo() {
  if (!ExtAttachmentInfoRunning()) return;
  const Binding binding = CurrentBinding();
  if (!binding.host) return;
  ISearchSessionHost* const host = binding.host;
  CConnection& connection = host->Connection();
  const auto ticks = [] { return std::chrono::steady_clock::now().time_since_epoch().count(); };
  // Open-ended while the cancel is under way: the request it ends may come
  // back before the cancel's own answer.
  connection.m_ExtAttachmentCancelEnd = std::numeric_limits<std::int64_t>::max();
  connection.m_ExtAttachmentCancelStart = ticks();
  try {
    const TemplateSession session = host->Templates().Session();
    // Not the connection's clients: one of them carries the request to stop.
    COwnCallClient own(connection, host->NewRecheClient());
    IRecheProcedures* procedures = own.Open();
    COwnCallClient::Call(connection, procedures,
                         [&](const zav::trace::TraceTarget& target, COvRecheClient* client,
                             zav::wire::_CErrorStatus** status) {
                           return zav::trace::Traced_r_CancelExtAttachmentInfo(target, client, session.sessionId,
                                                                              status);
                         });
  } catch (const rpc_exception&) {
    // Nothing is reported: the waiting request ends on its own.
  }
  connection.m_ExtAttachmentCancelEnd = ticks();
}

bool CSucheCore::IsImageChainSource(const CString& kuerzel) {
  const Binding binding = CurrentBinding();
  return binding.host && binding.session && binding.host->IsImageChainSource(kuerzel);
}

// --- what the hits read of their list ---------------------------------------------------

CConnection* CSucheCore::Connection() {
  std::lock_guard lock(m_Mutex);
  return m_pHost ? &m_pHost->Connection() : nullptr;
}

CConnection* CSucheCore::PinnedConnection(CComPtr<IUnknown>& hold) {
  SearchHostRef host;
  {
    std::lock_guard lock(m_Mutex);
    host = m_pHost;
  }
  ISearchSessionHost* pinned = host.Pin(hold);
  return pinned ? &pinned->Connection() : nullptr;
}

ITrefferHost* CSucheCore::MainConnection() {
  std::lock_guard lock(m_Mutex);
  return m_pHost ? m_pHost->TrefferHost() : nullptr;
}

CComPtr<IZavRecherche> CSucheCore::Recherche() { return CurrentBinding().held; }

// A list without a session takes its hits' sources from the alarm definition.
HeldDefinition CSucheCore::AlarmDefinition() {
  ISearchSessionHost* host = nullptr;
  {
    std::lock_guard lock(m_Mutex);
    host = m_pHost;
  }
  // Asked without the list's lock: the connection takes its own.
  return host ? host->DefinitionAlarm() : HeldDefinition{};
}

CComPtr<IZavQuelle> CSucheCore::FindQuelle(const CString& kuerzel) {
  const Binding binding = CurrentBinding();
  if (binding.session) return binding.session->FindQuelle(kuerzel);
  const HeldDefinition definition = AlarmDefinition();
  return definition.core ? definition.core->FindQuelle(kuerzel) : CComPtr<IZavQuelle>();
}

bool CSucheCore::CanFindQuelle() {
  if (CurrentBinding().session) return true;
  return AlarmDefinition().core != nullptr;
}

bool CSucheCore::NrOfMutations(LONG index, LONG& anzahl) {
  if (index < 0) return false;
  std::lock_guard lock(m_Mutex);
  if (static_cast<std::size_t>(index) >= m_TrefferListe.size()) return false;
  anzahl = static_cast<LONG>(m_TrefferListe[static_cast<std::size_t>(index)].Size());
  return true;
}

CComPtr<IZavTreffer> CSucheCore::MutationAt(LONG index, LONG variant) {
  CComPtr<IZavTreffer> hit;
  if (FAILED(get_m_Treffer(index, variant, &hit))) return nullptr;
  return hit;
}
