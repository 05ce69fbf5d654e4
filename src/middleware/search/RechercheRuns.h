#pragma once
// What the search runs of every kind share: hit counts from the wire, the
// failures a run finds itself, the reply's period kept beyond the client's
// next call, and the re-run on a clone over a new server session.
#include "middleware/connection/Connection.h"
#include "middleware/connection/ZavExceptions.h"
#include "middleware/resources/StringTable.h"
#include "middleware/search/Recherche.h"
#include "middleware/templates/Suchvorlage.h"
#include "middleware/templates/CallArena.h"

#include <algorithm>
#include <exception>

// The hit count is unsigned on the wire; the sessions count signed.
inline LONG ClampHitCount(DWORD count) { return static_cast<LONG>(std::min<DWORD>(count, 0x7FFFFFFF)); }

// A failure the session found itself, by its string id.
inline void ReportString(ITemplateHost& host, UINT stringId, ErrorLevel level) {
  host.ReportError(zavnet::LoadResString(stringId), level);
}

// A reply's period: the reply is the client's only until its next call, so
// its texts are copied into an arena of the holder's own.
class CReplyPeriod {
 public:
  void Take(const zav::wire::_CSuchzeit* period);
  // Null when the reply had none.
  const zav::wire::_CSuchzeit* Get() const { return m_Present ? &m_Period : nullptr; }

 private:
  zav::wire::_CDateTime Copy(const zav::wire::_CDateTime& t);
  char16_t* Copy(const char16_t* text);

  CCallArena m_Arena;
  zav::wire::_CSuchzeit m_Period{};
  bool m_Present = false;
};

// The server session of a session is spent on its first search: a further
// run goes on a clone over a new server session (made in `mode`), which hangs
// off the chain's first session and joins the connection's list once its
// search gave a result. `run` runs the search in the clone. With
// newServerSession false the clone searches under the session's own id (the
// monitoring storages keep theirs).
template <class Kind, class Run>
HRESULT RunOnNewClone(Kind& self, int mode, IZavSuche** suche, Run&& run, bool newServerSession = true) {
  try {
    const USHORT id = newServerSession ? self.CreateServerRecherche(mode) : self.m_RechercheId;
    self.m_KostenstelleChanged = false;
    if (id == 0) return S_OK;
    CComPtr<CComObject<Kind>> clone;
    if (FAILED(self.Clone(id, clone))) {
      if (self.m_pHost) ReportString(self.m_pHost->Templates(), 318, StopOp);
      return S_OK;
    }
    clone->SetParentRecherche(self.m_pParent ? self.m_pParent : &self);
    const HRESULT hr = run(static_cast<Kind&>(*clone));
    // The result object keeps the clone alive; the list knows it while it lives.
    if (clone->m_pSuche) self.AdoptIntoList(*clone);
    return hr;
  } catch (const std::exception&) {
    if (*suche) (*suche)->Release();
    *suche = nullptr;
    return S_OK;
  }
}
