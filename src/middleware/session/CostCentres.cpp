// The user's cost centres (kept on the server, listed at login) and groups
// (the ones the user may join, the active one and the change of it). The
// cost centre's text goes to the server as given: no 8-bit code page between.
#include "middleware/session/ZavConnection.h"

#include "middleware/connection/ComValues.h"
#include "middleware/connection/TracedCall.h"
#include "middleware/connection/ZavExceptions.h"
#include "middleware/session/ResearchCall.h"
#include "middleware/wrappers/ExtendedWrappers.h"

#include <algorithm>

using zavnet::Out;
using zavnet::View;

namespace {

// One of the members' calls: judged with its message, no operation of its
// own. A check that ends the operation (stop or lost connection) has
// reported itself: the member then answers S_OK and changes nothing, not
// even its level.
enum class Outcome { Done, Refused, Ended };

template <class Body>
Outcome AccountCall(CZavConnection& connection, UINT stringId, Body&& body) {
  try {
    return ResearchCall(connection, stringId, std::forward<Body>(body)) ? Outcome::Done : Outcome::Refused;
  } catch (const rpc_exception&) {
    return Outcome::Ended;
  }
}

HRESULT TextAt(const std::vector<CString>& list, LONG index, BSTR* out) {
  if (!out) return E_POINTER;
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return S_OK;
  return Out(out, list[static_cast<std::size_t>(index)]);
}

} // namespace

HRESULT CZavConnection::get_m_NrOfKostenstellen(LONG* kostenstellen) {
  return Out(kostenstellen, static_cast<LONG>(m_Kostenstellen.size()));
}

HRESULT CZavConnection::get_m_Kostenstelle(LONG index, BSTR* kostenstelle) {
  return TextAt(m_Kostenstellen, index, kostenstelle);
}

HRESULT CZavConnection::AddKostenstelle(BSTR name, ErrorLevel* retVal) {
  const CString text = View(name);
  return zav::com::Guard([&] {
    Outcome outcome = Outcome::Done;
    if (std::ranges::find(m_Kostenstellen, text) == m_Kostenstellen.end()) {
      outcome = AccountCall(*this, 381,
          [&](const zav::trace::TraceTarget& target, COvRecheClient* client, zav::wire::_CErrorStatus** status) {
            return zav::trace::Traced_r_SaveKostenstelle(target, client, m_SessionId, text.c_str(), status);
          });
      if (outcome == Outcome::Done) m_Kostenstellen.push_back(text);
    }
    if (retVal && outcome != Outcome::Ended) *retVal = outcome == Outcome::Done ? None : ShowUser;
    return S_OK;
  });
}

HRESULT CZavConnection::DeleteKostenstelle(LONG index, ErrorLevel* retVal) {
  constexpr HRESULT kInvalidIndex = 1413; // ERROR_INVALID_INDEX, a result that is no failure
  if (index < 0 || static_cast<std::size_t>(index) >= m_Kostenstellen.size()) return kInvalidIndex;
  const CString text = m_Kostenstellen[static_cast<std::size_t>(index)];
  return zav::com::Guard([&] {
    const Outcome outcome = AccountCall(*this, 381,
        [&](const zav::trace::TraceTarget& target, COvRecheClient* client, zav::wire::_CErrorStatus** status) {
          return zav::trace::Traced_r_DeleteKostenstelle(target, client, m_SessionId, text.c_str(), status);
        });
    // The list is looked at again: a call may have changed it meanwhile.
    if (outcome == Outcome::Done && static_cast<std::size_t>(index) < m_Kostenstellen.size() &&
        m_Kostenstellen[static_cast<std::size_t>(index)] == text)
      m_Kostenstellen.erase(m_Kostenstellen.begin() + index);
    if (retVal && outcome != Outcome::Ended) *retVal = outcome == Outcome::Done ? None : ShowUser;
    return S_OK;
  });
}

HRESULT CZavConnection::get_m_NrOfGroups(LONG* groupCount) {
  if (!groupCount) return E_POINTER;
  return zav::com::Guard([&] {
    std::optional<std::vector<CString>> groups;
    const Outcome outcome = AccountCall(*this, 518,
        [&](const zav::trace::TraceTarget& target, COvRecheClient* client, zav::wire::_CErrorStatus** status) {
          zav::wire::_CTextList* list = nullptr;
          const int rc = zav::trace::Traced_r_GetAvailableGroups(target, client, m_SessionId, &list, status);
          if (list) zavnet::CXTextList(list).ToStringArray(groups.emplace());
          return rc;
        });
    if (outcome == Outcome::Done && groups) m_Gruppen = std::move(*groups);
    *groupCount = static_cast<LONG>(m_Gruppen.size());
    return S_OK;
  });
}

HRESULT CZavConnection::get_m_Group(LONG index, BSTR* group) { return TextAt(m_Gruppen, index, group); }

// The group is set by the option sheet's worker while the program reads it.
HRESULT CZavConnection::get_m_ActiveGroup(BSTR* group) {
  CString active;
  {
    const std::lock_guard identity(m_IdentityLock);
    active = m_Gruppe;
  }
  return Out(group, active);
}

HRESULT CZavConnection::SetGroup(BSTR name) {
  const CString group = View(name);
  return zav::com::Guard([&] {
    const Outcome outcome = AccountCall(*this, 519,
        [&](const zav::trace::TraceTarget& target, COvRecheClient* client, zav::wire::_CErrorStatus** status) {
          return zav::trace::Traced_r_SetGroup(target, client, m_SessionId, group.c_str(), status);
        });
    if (outcome == Outcome::Refused) return S_FALSE;
    if (outcome == Outcome::Ended) return S_OK;
    bool changed = false;
    {
      const std::lock_guard identity(m_IdentityLock);
      changed = group != m_Gruppe;
      m_Gruppe = group;
    }
    if (changed) ClearGruppenDaten();
    return S_OK;
  });
}

void CZavConnection::ClearGruppenDaten() {
  // Another group sees other templates and watch items: every session loads them again.
  ClearSuchvorlagen();
  m_WatchThis.Clear();
}
