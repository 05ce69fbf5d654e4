// The user's options kept on the server, by section and key, on the login
// interface. A whole section is loaded into the connection's option list, from
// which single values are then taken without further calls.
#include "middleware/session/AppName.h"
#include "middleware/connection/ComValues.h"
#include "middleware/connection/TracedCall.h"
#include "middleware/session/ZavConnection.h"
#include "middleware/wrappers/ExtendedWrappers.h"

using zavnet::Out;
using zavnet::View;

namespace {

// None of the option calls opens an operation of the connection; a check
// that escalates ends the call as a failure. Their timing lines close with "end".
template <class Body>
bool OptionCall(CZavConnection& connection, UINT stringId, Body&& body) {
  CallRules rules;
  rules.stringId = stringId;
  rules.bracket = false;
  rules.researchClient = false;
  rules.endWord = zav::trace::TraceEndWord::End;
  return TracedCall(connection, connection.Login(), RpcClientLogin, rules, std::forward<Body>(body));
}

} // namespace

HRESULT CZavConnection::GetServerOption(const CString& user, const CString& section, const CString& key,
                                        CString& value) {
  value.Empty();
  if (user.IsEmpty() || section.IsEmpty()) return S_OK;
  const CString appKey = AppKey();
  std::optional<zavnet::CXParamList> received;
  bool answered = false;
  try {
    answered = OptionCall(*this, 225,
        [&](const zav::trace::TraceTarget& target, COvLoginClient* client, zav::wire::_CErrorStatus** status) {
          zav::wire::_CParamList* list = nullptr;
          const int rc = zav::trace::Traced_r_GetOptions(target, client, kAppName, appKey.c_str(), user.c_str(),
                                                         section.c_str(), key.c_str(), m_ClientLanguage.c_str(),
                                                         &list, status);
          if (list) received.emplace(list);
          return rc;
        });
  } catch (const rpc_exception&) {
    return E_FAIL;
  }
  // A failed call or an empty answer keeps the loaded section as it was.
  if (!answered || !received || received->empty()) return S_OK;
  if (key.IsEmpty()) {
    m_Options.clear();
    for (const auto& element : *received) m_Options[element.Name] = element.Value;
  } else {
    value = received->front().Value;
  }
  return S_OK;
}

HRESULT CZavConnection::SetServerOption(const CString& user, const CString& section, const CString& key,
                                        const CString& value) {
  if (user.IsEmpty() || section.IsEmpty() || key.IsEmpty()) return E_FAIL;
  const CString appKey = AppKey();
  zavnet::CXParamList pair;
  pair.Add(key, value);
  CMemPool arena;
  arena.Create(1000);
  zav::wire::_CParamList* wire = nullptr;
  pair.ToWire(&wire, &arena);
  try {
    const bool ok = OptionCall(*this, 386,
        [&](const zav::trace::TraceTarget& target, COvLoginClient* client, zav::wire::_CErrorStatus** status) {
          return zav::trace::Traced_r_SetOptions(target, client, kAppName, appKey.c_str(), user.c_str(),
                                                 section.c_str(), wire, m_ClientLanguage.c_str(), status);
        });
    return ok ? S_OK : E_FAIL;
  } catch (const rpc_exception&) {
    return E_FAIL;
  }
}

HRESULT CZavConnection::DeleteServerOption(const CString& user, const CString& section, const CString& key) {
  if (user.IsEmpty() || section.IsEmpty() || key.IsEmpty()) return E_FAIL;
  const CString appKey = AppKey();
  try {
    const bool ok = OptionCall(*this, 409,
        [&](const zav::trace::TraceTarget& target, COvLoginClient* client, zav::wire::_CErrorStatus** status) {
          return zav::trace::Traced_r_DeleteOptions(target, client, kAppName, appKey.c_str(), user.c_str(),
                                                    section.c_str(), key.c_str(), m_ClientLanguage.c_str(), status);
        });
    return ok ? S_OK : E_FAIL;
  } catch (const rpc_exception&) {
    return E_FAIL;
  }
}

// A key that is not there reads as empty and is not added: the section's
// count stays what the server sent.
CString CZavConnection::GetOptionValue(const CString& key) const {
  const auto it = m_Options.find(key);
  return it == m_Options.end() ? CString() : it->second;
}

// The options belong to the user the login named; while nobody is signed in
// (also after a logout, which leaves the last name behind) there are none.
namespace {
bool OptionArgumentsValid(const CZavConnection& connection, BSTR section, BSTR key) {
  return connection.m_SessionId != 0 && !connection.RealUserName().IsEmpty() && !View(section).IsEmpty() &&
         (!key || !View(key).IsEmpty());
}
} // namespace

HRESULT CZavConnection::GetOption(BSTR sectionName, BSTR key, BSTR* value) {
  if (!value) return E_POINTER;
  if (!key || !OptionArgumentsValid(*this, sectionName, key)) return E_INVALIDARG;
  CString text;
  GetServerOption(RealUserName(), View(sectionName), View(key), text); // a failed call reads as not stored
  return Out(value, text);
}

HRESULT CZavConnection::SetOption(BSTR sectionName, BSTR key, BSTR value) {
  if (!key || !OptionArgumentsValid(*this, sectionName, key)) return E_INVALIDARG;
  return SetServerOption(RealUserName(), View(sectionName), View(key), View(value));
}

HRESULT CZavConnection::DeleteOption(BSTR sectionName, BSTR key) {
  if (!key || !OptionArgumentsValid(*this, sectionName, key)) return E_INVALIDARG;
  return DeleteServerOption(RealUserName(), View(sectionName), View(key));
}

HRESULT CZavConnection::GetOptions(BSTR sectionName, LONG* count) {
  if (!count) return E_POINTER;
  if (!OptionArgumentsValid(*this, sectionName, nullptr)) return E_INVALIDARG;
  CString unused;
  GetServerOption(RealUserName(), View(sectionName), CString(), unused);
  *count = GetOptionsCount();
  return S_OK;
}

HRESULT CZavConnection::GetOptionsValue(BSTR key, BSTR* value) {
  if (!value) return E_POINTER;
  return Out(value, GetOptionValue(View(key)));
}
