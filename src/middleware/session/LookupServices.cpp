// The top terms of the news and the providers of the external search, each
// fetched from the server and handed out as objects.
#include "middleware/connection/ComValues.h"
#include "middleware/connection/TracedCall.h"
#include "middleware/connection/ZavExceptions.h"
#include "middleware/proxies/OvGlobalsClient.h"
#include "middleware/proxies/OvRecheClient.h"
#include "middleware/resources/StringTable.h"
#include "middleware/session/AppName.h"
#include "middleware/session/ZavConnection.h"
#include "middleware/sources/SourceLists.h"
#include "middleware/trace/ProcedureTraces.h"

using zavnet::View;

HRESULT CZavConnection::PrepareTopBegriffe(BSTR userName, LONG* anzahl) {
  if (!anzahl) return E_POINTER;
  return zav::com::Guard([&]() -> HRESULT {
    try {
      const CString user(View(userName));
      const CString appKey = AppKey();
      TopBegriffVector received;
      CallRules rules;
      rules.stringId = 219;
      // The start page shows them before anybody signs in.
      rules.allowUnconnected = true;
      rules.researchClient = false;
      if (!TracedCall(*this, Globals(), RpcClientGlobals, rules,
                      [&](const zav::trace::TraceTarget& target, COvGlobalsClient* client,
                          zav::wire::_CErrorStatus** status) {
                        USHORT days = 0;
                        zav::wire::_CTopBegriffe* list = nullptr;
                        const int rc = zav::trace::Traced_r_GetTopBegriffe(target, client, kAppName, appKey.c_str(),
                                                                           user.c_str(), m_ClientLanguage.c_str(),
                                                                           &days, &list, status);
                        received = BuildTopBegriffe(list);
                        return rc;
                      }))
        return S_OK; // the terms of the last successful call stay
      m_TopBegriffeListe = std::move(received);
      m_TopBegriffeBereit = true;
      *anzahl = static_cast<LONG>(m_TopBegriffeListe.size());
    } catch (const pre_exception&) {
      return E_FAIL;
    } catch (const rpc_exception&) {
    }
    return S_OK;
  });
}

HRESULT CZavConnection::get_m_NrOfTopBegriffe(TopBegriffeTyp tbTyp, LONG* anzahl) {
  if (!anzahl) return E_POINTER;
  *anzahl = 0;
  if (!m_TopBegriffeBereit) return E_INVALIDARG;
  for (const auto& term : m_TopBegriffeListe)
    if (term->Typ() == tbTyp) ++*anzahl;
  return S_OK;
}

HRESULT CZavConnection::get_m_TopBegriffe(TopBegriffeTyp tbTyp, LONG index, IZavTopBegriff** val) {
  if (!val) return E_POINTER;
  if (!m_TopBegriffeBereit) return E_INVALIDARG;
  *val = nullptr;
  LONG counted = 0;
  for (const auto& term : m_TopBegriffeListe) {
    if (term->Typ() != tbTyp) continue;
    if (counted++ == index) return term->QueryInterface(val);
  }
  return E_INVALIDARG;
}

void CZavConnection::r_GetExternProviders() {
  if (m_ExternProviderGeladen || !m_Connected) return;
  QuellenVector providers;
  int converted = 1;
  CallRules rules;
  rules.stringId = 423;
  if (!TracedCall(*this, Reche(), RpcClientRecherche, rules,
                  [&](const zav::trace::TraceTarget& target, COvRecheClient* client, zav::wire::_CErrorStatus** status) {
                    zav::wire::_CQuellenLOV* list = nullptr;
                    const int rc = zav::trace::Traced_r_GetExternProviders(target, client, m_SessionId, &list, status);
                    if (list) converted = FirmenQuellenFromWire(list, nullptr, providers);
                    return rc;
                  }))
    return;
  // An empty list is an answer too: there are no providers.
  if (!converted) {
    ErrorCallback(zavnet::LoadResString(424), CString(), StopOp, TRUE, 0, FALSE);
    return;
  }
  SortByKuerzel(providers);
  m_ExternProviderListe = std::move(providers);
  m_ExternProviderGeladen = true;
}

HRESULT CZavConnection::LoadExternProviders() {
  return zav::com::Guard([&]() -> HRESULT {
    try {
      r_GetExternProviders();
    } catch (const rpc_exception&) {
      return E_FAIL;
    }
    return m_ExternProviderGeladen ? S_OK : E_FAIL;
  });
}

HRESULT CZavConnection::get_m_NrOfExternProviders(LONG* anzahl) {
  if (!anzahl) return E_POINTER;
  *anzahl = 0;
  const HRESULT loaded = LoadExternProviders();
  if (loaded == S_OK) *anzahl = static_cast<LONG>(m_ExternProviderListe.size());
  return loaded;
}

HRESULT CZavConnection::get_m_ExternProvider(LONG index, IZavQuelle** val) {
  if (!val) return E_POINTER;
  *val = nullptr;
  const HRESULT loaded = LoadExternProviders();
  if (loaded != S_OK) return loaded;
  if (index >= 0 && static_cast<std::size_t>(index) < m_ExternProviderListe.size())
    return m_ExternProviderListe[static_cast<std::size_t>(index)]->QueryInterface(val);
  return S_OK;
}
