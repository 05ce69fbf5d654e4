// The chain probe of a hit: the server runs the chain as a search of its
// own, the count is kept and the search destroyed again at once.
#include "middleware/results/SessionSuche.h"

#include "middleware/connection/Connection.h"
#include "middleware/connection/RecheAdapter.h"
#include "middleware/connection/ZavExceptions.h"
#include "middleware/search/SearchSessionHost.h"

#include <algorithm>

HRESULT CSucheAgentur::ChainCount(LONG index, const CString& suchbegriff, KettenTyp kettenTyp, LONG& anzahl) {
  anzahl = 0;
  const HostRef current = CurrentHost(); // lambdas below take plain variables
  ISearchSessionHost* const host = current.host;
  const USHORT rechercheId = current.rechercheId;
  if (!host || index < 0) return S_OK;
  ITemplateHost& templates = host->Templates();
  const TemplateSession session = templates.Session();
  try {
    WORD chain = 0;
    DWORD count = 0;
    int rc = 0;
    RpcErrorStatus status;
    {
      const std::unique_lock hold = templates.HoldRecheClient();
      zav::wire::_CSuchzeit* period = nullptr;
      zav::wire::_CErrorStatus* error = nullptr;
      rc = zav::trace::Traced_r_DoRechercheKette(templates.Trace(), templates.RecheClient(), session.sessionId,
                                                 rechercheId, static_cast<DWORD>(index), static_cast<WORD>(kettenTyp),
                                                 suchbegriff.c_str(), 0, 1, &chain, &count, &period, &error);
      status = PlainErrorStatus(error);
    }
    if (!templates.CheckError(rc, status, 222, None)) return E_FAIL;
    anzahl = static_cast<LONG>(std::min<DWORD>(count, 0x7FFFFFFF));
    if (chain == 0) return S_OK;
    USHORT searchInterval = 0, alarmInterval = 0;
    {
      const std::unique_lock hold = templates.HoldRecheClient();
      zav::wire::_CErrorStatus* error = nullptr;
      rc = zav::trace::Traced_r_DestroyRecherche(templates.Trace(), templates.RecheClient(), session.sessionId, chain,
                                                 &searchInterval, &alarmInterval, &error);
      status = PlainErrorStatus(error);
    }
    templates.CheckError(rc, status, 345, None); // the count stands even when the server keeps the chain
    return S_OK;
  } catch (const rpc_exception&) {
    anzahl = 0;
    return E_FAIL;
  }
}
