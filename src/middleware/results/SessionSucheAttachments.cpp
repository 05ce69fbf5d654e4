// What a list answers for its hits' attachments: the external attachment
// information of a hit, asked over a research client of its own (the
// request may take long and must not hold the connection's clients), and
// whether a source may start a picture chain.
#include "middleware/results/SessionSuche.h"

#include "middleware/connection/OwnCallClient.h"
#include "middleware/connection/ZavExceptions.h"
#include "middleware/search/SearchSessionHost.h"

std::optional<std::vector<AnhangRecord>> CSucheAgentur::ExtAttachmentInfo(LONG index, const CString& mutation) {
  const HostRef current = CurrentHost(); // lambdas below take plain variables
  ISearchSessionHost* const host = current.host;
  const USHORT rechercheId = current.rechercheId;
  if (!host) return std::nullopt;
  CConnection& connection = host->Connection();
  ITemplateHost& templates = host->Templates();
  std::vector<AnhangRecord> records;
  try {
    const TemplateSession session = templates.Session();
    COwnCallClient own(connection, host->NewRecheClient());
    IRecheProcedures* procedures = own.Open();
    const CallOutcome outcome = COwnCallClient::Call(
        connection, procedures, [&](const zav::trace::TraceTarget& target, COvRecheClient* client, zav::wire::_CErrorStatus** status) {
                   zav::wire::_CAnhangInfo* info = nullptr;
                   const int rc = zav::trace::Traced_r_GetExtAttachmentInfo(
                       target, client, session.sessionId, rechercheId, static_cast<DWORD>(index), u"",
                       mutation.c_str(), &info, status);
                   if (rc == 0) records = AnhangRecords(info);
                   return rc;
                 });
    if (!templates.CheckError(outcome.rc, outcome.status, 520, None)) records.clear();
  } catch (const rpc_exception&) {
    records.clear();
  }
  return records;
}

bool CSucheAgentur::IsImageChainSource(const CString& kuerzel) {
  ISearchSessionHost* host = nullptr;
  bool session = false;
  {
    std::lock_guard lock(m_Mutex);
    host = m_Host;
    session = m_Recherche != nullptr;
  }
  return host && session && host->IsImageChainSource(kuerzel);
}
