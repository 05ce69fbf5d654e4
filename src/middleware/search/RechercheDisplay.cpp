// Display requests: which terms a template would find and how many hits
// each has, computed by the kind's display procedure and fetched block by
// block into a display object.
#include "middleware/search/Display.h"
#include "middleware/search/Recherche.h"
#include "middleware/search/SearchInProgress.h"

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
  // Every failure, a missing argument included, ends without a display list and with S_OK.
  InOperation([&](ITemplateHost& templates, const TemplateSession& session) {
    if (!haveVorlage || !display) throw pre_exception();
    *display = nullptr;
    CCallArena arena;
    if (!kind.convert(arena)) templates.ReportError(zavnet::LoadResString(316), StopOp);
    CConnection& connection = m_pHost->Connection();
    DWORD count = 0;
    USHORT position = 0;
    const auto [rc, status] = WhileInProgress(connection, m_RechercheId, [&] {
      return HeldRecheCall(templates, [&](const auto& target, auto* client, auto** error) {
        return kind.call(target, client, session.sessionId, m_RechercheId, &count, &position, error);
      });
    });
    if (errorPos) *errorPos = position;
    // The list is addressed by 16-bit positions: a longer one is cut at their end.
    const auto terms = static_cast<USHORT>(std::min<DWORD>(count, std::numeric_limits<USHORT>::max()));
    if (templates.CheckError(rc, status, kind.stringId, None) && !connection.m_Canceled) ReceiveDisplay(terms, display);
  });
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
    const auto [rc, status] = HeldRecheCall(templates, [&](const auto& target, auto* client, auto** error) {
      zav::wire::_CDisplay* list = nullptr;
      const int result = zav::trace::Traced_r_GetDisplay(target, client, session.sessionId, m_RechercheId,
                                                         static_cast<WORD>(from), static_cast<WORD>(to), &list, error);
      if (result == 0)
        for (const auto* node = list; node; node = node->pNext)
          entries.push_back({CString(node->Text), DisplayCount(node->Number1)});
      return result;
    });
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
