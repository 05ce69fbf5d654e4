#pragma once
// What the searches of every session kind share: hit counts clamped to the
// sessions' signed counts, the period of a reply copied out of the client's
// pool, and reports through the connection's error callback.
#include "middleware/resources/StringTable.h"
#include "middleware/rpc/wire/WireTypes.h"
#include "middleware/templates/CallArena.h"
#include "middleware/connection/TracedCalls.h"
#include "middleware/search/SearchSessionHost.h"
#include "middleware/templates/TemplateHost.h"

#include <algorithm>
#include <functional>

// Announces a step of a session's repair (the connection's Information event with the string).
using RepairNotice = std::function<void(LONG value, UINT stringId)>;

// Hit counts are unsigned on the wire; sessions and results count signed.
inline LONG ClampCount(DWORD count) { return static_cast<LONG>(std::min<DWORD>(count, 0x7FFFFFFF)); }

inline void ReportSessionError(ITemplateHost& host, UINT stringId, ErrorLevel level) {
  host.ReportError(zavnet::LoadResString(stringId), level);
}

// A reply's period: the reply is the client's only until its next call.
class CReplyPeriod {
 public:
  void Take(const zav::wire::_CSuchzeit* period) {
    m_Present = period != nullptr;
    if (!period) return;
    m_Period.From = Copy(period->From);
    m_Period.To = Copy(period->To);
  }
  // Null when the reply had none.
  const zav::wire::_CSuchzeit* Get() const { return m_Present ? &m_Period : nullptr; }

 private:
  zav::wire::_CDateTime Copy(const zav::wire::_CDateTime& t) {
    zav::wire::_CDateTime copy{};
    copy.Kind = t.Kind;
    copy.Date = Copy(t.Date);
    copy.Time = Copy(t.Time);
    return copy;
  }
  char16_t* Copy(const char16_t* text) {
    if (!text) return nullptr;
    const std::u16string_view view(text);
    auto* out = static_cast<char16_t*>(m_Arena.Alloc((view.size() + 1) * sizeof(char16_t), alignof(char16_t)));
    std::copy(view.begin(), view.end(), out);
    out[view.size()] = 0;
    return out;
  }

  CCallArena m_Arena;
  zav::wire::_CSuchzeit m_Period{};
  bool m_Present = false;
};

class CRechercheCore;
struct IZavSessionNode;
// A clone whose run gave a result enters the list of sessions its origin is kept in.
void EnterSessionList(CRechercheCore& origin, CRechercheCore& clone, IZavSessionNode* node);

class CSucheAgentur;
// Makes the result the session's current one, under the lock the poller reads results under.
void SetSessionSuche(CRechercheCore& session, CSucheAgentur* result);

// The procedures that open a server session of a kind: session id and cost
// centre in, the new recherche id out.
using CreateRecherchePtr = int (*)(const zav::trace::TraceTarget&, COvRecheClient*, DWORD, const char16_t*, WORD*,
                                   zav::wire::_CErrorStatus**);
struct ServerRechercheCall {
  USHORT id = 0;       // the id the reply carried (0 when the call failed)
  bool judged = false; // CheckError let it pass
};
// One such call on the connection's research client, judged with the string.
ServerRechercheCall CreateServerRechercheCall(ISearchSessionHost* host, const CString& kostenstelle, UINT stringId,
                                              CreateRecherchePtr procedure, const char16_t* startText = nullptr);
