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


// Failed checks are reported through the connection's error events; what a
// check throws ends the option call as a failure.
template <class Body>
bool OptionCall(CZavConnection& connection, UINT stringId, Body&& body) {
  try {
    CallRules rules;
    rules.stringId = stringId;
    rules.researchClient = false;
    return TracedCall(connection, connection.Login(), RpcClientLogin, rules, std::forward<Body>(body));
  } catch (const rpc_exception&) {
    return false;
  }
}

} // namespace

HRESULT CZavConnection::GetServerOption(const CString& user, const CString& section, const CString& key,
                                        CString& value) {
  value.Empty();
  if (user.IsEmpty() || section.IsEmpty()) return S_OK;
  const CString appKey = AppKey();
  std::optional<zavnet::CXParamList> received;
  bool failed = false, answered = false;
  try {
    CallRules rules;
    rules.stringId = 225;
    rules.researchClient = false;
    answered = TracedCall(*this, Login(), RpcClientLogin, rules,
               [&](const zav::trace::TraceTarget& target, COvLoginClient* client, zav::wire::_CErrorStatus** status) {
                 zav::wire::_CParamList* list = nullptr;
                 const int rc = zav::trace::Traced_r_GetOptions(target, client, kAppName, appKey.c_str(), user.c_str(),
                                                                section.c_str(), key.c_str(),
                                                                m_ClientLanguage.c_str(), &list, status);
                 if (list) received.emplace(list);
                 return rc;
               });
  } catch (const rpc_exception&) {
    failed = true;
  }
  if (failed) return E_FAIL;
  if (!answered) return S_OK;
  if (key.IsEmpty()) {
    // The list is the section as the server has it now, also when it is empty.
    m_ServerOptions.clear();
    if (received)
      for (const auto& element : *received) m_ServerOptions.emplace_back(element.Name, element.Value);
  } else if (received && !received->empty()) {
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
  const bool ok = OptionCall(*this, 386,
      [&](const zav::trace::TraceTarget& target, COvLoginClient* client, zav::wire::_CErrorStatus** status) {
        return zav::trace::Traced_r_SetOptions(target, client, kAppName, appKey.c_str(), user.c_str(),
                                               section.c_str(), wire, m_ClientLanguage.c_str(), status);
      });
  return ok ? S_OK : E_FAIL;
}

HRESULT CZavConnection::DeleteServerOption(const CString& user, const CString& section, const CString& key) {
  const CString appKey = AppKey();
  const bool ok = OptionCall(*this, 409,
      [&](const zav::trace::TraceTarget& target, COvLoginClient* client, zav::wire::_CErrorStatus** status) {
        return zav::trace::Traced_r_DeleteOptions(target, client, kAppName, appKey.c_str(), user.c_str(),
                                                  section.c_str(), key.c_str(), m_ClientLanguage.c_str(), status);
      });
  return ok ? S_OK : E_FAIL;
}

CString CZavConnection::GetServerOptionsValue(const CString& key) const {
  for (const auto& [name, value] : m_ServerOptions)
    if (name == key) return value;
  return CString();
}

// The user's options are reached only while a user is signed in.
namespace {
bool OptionArgumentsValid(const CZavConnection& connection, const CString& user, BSTR section, BSTR key) {
  return connection.m_SessionId != 0 && !user.IsEmpty() && !View(section).IsEmpty() && (!key || !View(key).IsEmpty());
}
} // namespace

HRESULT CZavConnection::GetOption(BSTR sectionName, BSTR key, BSTR* value) {
  if (!value) return E_POINTER;
  if (!key || !OptionArgumentsValid(*this, m_UserName, sectionName, key)) return E_INVALIDARG;
  CString text;
  GetServerOption(m_UserName, View(sectionName), View(key), text); // a failed call reads as not stored
  return Out(value, text);
}

HRESULT CZavConnection::SetOption(BSTR sectionName, BSTR key, BSTR value) {
  if (!key || !OptionArgumentsValid(*this, m_UserName, sectionName, key)) return E_INVALIDARG;
  return SetServerOption(m_UserName, View(sectionName), View(key), View(value));
}

HRESULT CZavConnection::DeleteOption(BSTR sectionName, BSTR key) {
  if (!key || !OptionArgumentsValid(*this, m_UserName, sectionName, key)) return E_INVALIDARG;
  return DeleteServerOption(m_UserName, View(sectionName), View(key));
}

HRESULT CZavConnection::GetOptions(BSTR sectionName, LONG* count) {
  if (!count) return E_POINTER;
  if (!OptionArgumentsValid(*this, m_UserName, sectionName, nullptr)) return E_INVALIDARG;
  CString unused;
  GetServerOption(m_UserName, View(sectionName), CString(), unused);
  *count = GetServerOptionsCount();
  return S_OK;
}

HRESULT CZavConnection::GetOptionsValue(BSTR key, BSTR* value) {
  if (!value) return E_POINTER;
  return Out(value, GetServerOptionsValue(View(key)));
}
