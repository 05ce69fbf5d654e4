// Display requests: which terms a template would find and how many hits
// each has, computed by the kind's display procedure and fetched block by
// block into a display object.
#include "middleware/search/Display.h"
#include "middleware/search/Recherche.h"

#include "middleware/connection/Connection.h"
#include "middleware/connection/RecheAdapter.h"
#include "middleware/connection/ZavExceptions.h"
#include "middleware/resources/StringTable.h"
#include "middleware/templates/CallArena.h"

#include <algorithm>
#include <limits>

namespace {

// Counts are unsigned on the wire; the display list holds signed ones.
LONG DisplayCount(DWORD count) { return static_cast<LONG>(std::min<DWORD>(count, std::numeric_limits<LONG>::max())); }

struct DisplayEntry {
  CString begriff;
  LONG anzahl = 0;
};

} // namespace

HRESULT CRechercheCore::RunDisplay(const DisplayCall& kind, bool haveVorlage, USHORT* errorPos,
                                   IZavDisplay** display) {
  if (!m_pHost) return S_OK;
  CConnection& connection = m_pHost->Connection();
  ITemplateHost& templates = m_pHost->Templates();
  bool begun = false;
  try {
    connection.BeginOperation(false);
    begun = true;
    if (!haveVorlage || !display) throw pre_exception();
    *display = nullptr;
    CCallArena arena;
    if (!kind.convert(arena)) templates.ReportError(zavnet::LoadResString(316), StopOp);
    const TemplateSession session = templates.Session();
    connection.m_SearchInProgress = m_RechercheId;
    DWORD count = 0;
    USHORT position = 0;
    int rc = 0;
    RpcErrorStatus status;
    {
      const std::unique_lock hold = templates.HoldRecheClient();
      zav::wire::_CErrorStatus* error = nullptr;
      rc = kind.call(templates.Trace(), templates.RecheClient(), session.sessionId, m_RechercheId, &count, &position,
                     &error);
      status = PlainErrorStatus(error);
    }
    connection.m_SearchInProgress = 0;
    if (errorPos) *errorPos = position;
    // The list is addressed by 16-bit positions: a longer one is cut at their end.
    const auto terms = static_cast<USHORT>(std::min<DWORD>(count, std::numeric_limits<USHORT>::max()));
    if (templates.CheckError(rc, status, kind.stringId, None) && !connection.m_Canceled) ReceiveDisplay(terms, display);
  } catch (const rpc_exception&) {
    // A precondition that failed, or a failure reported already: no display list.
  }
  if (begun) connection.EndOperation();
  return S_OK;
}

bool CRechercheCore::ReceiveDisplay(USHORT n, IZavDisplay** display) {
  ITemplateHost& templates = m_pHost->Templates();
  CComPtr<CComObject<CDisplay>> made;
  if (FAILED(zav::com::MakeObject(made))) {
    templates.ReportError(zavnet::LoadResString(317), StopOp);
    *display = nullptr;
    return false;
  }
  const TemplateSession session = templates.Session();
  // A block spans one term more than the block size.
  const std::uint32_t block = m_pHost->DisplayBlockSize();
  bool complete = true;
  for (std::uint32_t from = 1; from <= n;) {
    const std::uint32_t to = std::min<std::uint32_t>(from + block, n);
    std::vector<DisplayEntry> entries;
    int rc = 0;
    RpcErrorStatus status;
    {
      const std::unique_lock hold = templates.HoldRecheClient();
      zav::wire::_CDisplay* list = nullptr;
      zav::wire::_CErrorStatus* error = nullptr;
      rc = zav::trace::Traced_r_GetDisplay(templates.Trace(), templates.RecheClient(), session.sessionId,
                                           m_RechercheId, static_cast<WORD>(from), static_cast<WORD>(to), &list,
                                           &error);
      status = PlainErrorStatus(error);
      if (rc == 0)
        for (const auto* node = list; node; node = node->pNext)
          entries.push_back({CString(node->Text), DisplayCount(node->Number1)});
    }
    from = to + 1;
    if (!templates.CheckError(rc, status, 383, None)) {
      complete = false;
      continue;
    }
    for (const DisplayEntry& entry : entries) made->Append(entry.begriff, entry.anzahl);
  }
  *display = made.get();
  (*display)->AddRef();
  return complete;
}
