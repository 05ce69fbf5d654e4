#include "middleware/search/RechercheVD.h"

#include "middleware/connection/ComValues.h"
#include "middleware/connection/TracedCall.h"
#include "middleware/connection/TracedCalls.h"
#include "middleware/connection/ZavExceptions.h"
#include "middleware/resources/StringTable.h"
#include "middleware/results/UsageResults.h"
#include "middleware/session/ZavConnection.h"
#include "middleware/valuelists/ValueLists.h"

#include <algorithm>
#include <limits>

using zavnet::Out;
using zavnet::View;
using zav::trace::TraceTarget;
using namespace zav::wire;

namespace {

bool Outside(LONG index, std::size_t size) { return index < 0 || static_cast<std::size_t>(index) >= size; }

// The one operation a usage query runs in; false when it cannot begin (not signed in).
class UsageOperation {
 public:
  explicit UsageOperation(CZavConnection& connection) : m_connection(connection) {
    try {
      m_connection.BeginOperation(false);
      m_began = true;
    } catch (const rpc_exception&) {
    }
  }
  ~UsageOperation() {
    if (m_began) m_connection.EndOperation();
  }
  UsageOperation(const UsageOperation&) = delete;
  UsageOperation& operator=(const UsageOperation&) = delete;
  bool Began() const { return m_began; }

 private:
  CZavConnection& m_connection;
  bool m_began = false;
};

CallRules UsageRules(UINT stringId, LONG mainThread) {
  CallRules rules;
  rules.stringId = stringId;
  rules.bracket = false;
  rules.mainThread = mainThread ? TRUE : FALSE;
  return rules;
}

_CTextList* TextListOf(const std::vector<CString>& texts, CMemPool& arena) {
  if (texts.empty()) return nullptr;
  zavnet::CXTextList list;
  list.AddStrings(texts);
  _CTextList* wire = nullptr;
  list.ToWire(&wire, &arena);
  return wire;
}

// The first row of a list (its totals) as a list of its own.
template <class List, class W>
List FirstOf(const W* first) {
  List list;
  if (first) {
    W single = *first;
    single.pNext = nullptr;
    list.Assign(&single);
  }
  return list;
}

template <class W, class List>
const W* WireOf(const List& list, CMemPool& arena) {
  W* wire = nullptr;
  if (!list.empty()) list.ToWire(&wire, &arena);
  return wire;
}

LONG AddCosts(LONG a, LONG b) {
  const std::int64_t sum = static_cast<std::int64_t>(a) + b;
  // Never the no-cost marker, never past the 32-bit range.
  const std::int64_t clamped = std::clamp<std::int64_t>(sum, std::numeric_limits<LONG>::min() + 0LL,
                                                        std::numeric_limits<LONG>::max());
  return clamped == kNoUsageCost ? kNoUsageCost + 1 : static_cast<LONG>(clamped);
}

} // namespace

zavnet::CXTrefferDokVD MergeDocumentRows(const zavnet::CXTrefferDokVD& rows) {
  zavnet::CXTrefferDokVD merged;
  for (const auto& row : rows) {
    auto same = std::find_if(merged.begin(), merged.end(),
                             [&](const auto& kept) { return kept.Text2 == row.Text2 && kept.Text3 == row.Text3; });
    if (same == merged.end()) {
      merged.push_back(row);
      continue;
    }
    same->Number1 = static_cast<DWORD>(
        std::min<std::uint64_t>(std::uint64_t{same->Number1} + row.Number1, std::numeric_limits<DWORD>::max()));
    if (row.Number2 == kNoUsageCost) continue;
    same->Number2 = same->Number2 == kNoUsageCost ? row.Number2 : AddCosts(same->Number2, row.Number2);
  }
  return merged;
}

// --- the common part ------------------------------------------------------------------

template <class I>
void CRechercheVD<I>::SetConnection(CZavConnection* connection) {
  if (!connection) return;
  m_Connection = connection;
  const CValueListStore& store = connection->ValueLists().Store();
  m_From = store.m_VDMinDatum;
  m_Until = store.m_VDAktuellesDatum;
}

template <class I>
HRESULT CRechercheVD<I>::get_m_MinDatum(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  if (!m_Connection) return E_FAIL;
  return Out(pVal, m_Connection->ValueLists().Store().m_VDMinDatum);
}

template <class I>
HRESULT CRechercheVD<I>::get_m_AktuellesDatum(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  if (!m_Connection) return E_FAIL;
  return Out(pVal, m_Connection->ValueLists().Store().m_VDAktuellesDatum);
}

template <class I>
HRESULT CRechercheVD<I>::get_m_Kunde(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  if (!m_Connection) return E_FAIL;
  return Out(pVal, m_Connection->ValueLists().Store().m_VDKunde);
}

template <class I>
HRESULT CRechercheVD<I>::get_m_From(BSTR* pVal) { return Out(pVal, m_From); }
template <class I>
HRESULT CRechercheVD<I>::put_m_From(BSTR newVal) {
  m_From = View(newVal);
  return S_OK;
}
template <class I>
HRESULT CRechercheVD<I>::get_m_Until(BSTR* pVal) { return Out(pVal, m_Until); }
template <class I>
HRESULT CRechercheVD<I>::put_m_Until(BSTR newVal) {
  m_Until = View(newVal);
  return S_OK;
}

template class CRechercheVD<IZavRechercheVDBD>;
template class CRechercheVD<IZavRechercheVDPEX>;

// --- the customer's users ----------------------------------------------------------------

CRechercheVDBD::~CRechercheVDBD() {
  if (m_Connection) m_Connection->ForgetUsageSession(this);
}

HRESULT CRechercheVDBD::get_m_AllUser(LONG index, BSTR* pVal) {
  if (!pVal) return E_POINTER;
  if (!m_Connection) return E_FAIL;
  const auto& users = m_Connection->ValueLists().Store().m_VDUser;
  return Outside(index, users.size()) ? S_OK : Out(pVal, users[static_cast<std::size_t>(index)]);
}

HRESULT CRechercheVDBD::get_m_NrOfAllUser(LONG* pVal) {
  if (!pVal) return E_POINTER;
  if (!m_Connection) return E_FAIL;
  return Out(pVal, static_cast<LONG>(m_Connection->ValueLists().Store().m_VDUser.size()));
}

HRESULT CRechercheVDBD::get_m_AllUserInaktivitaetsdatum(LONG index, BSTR* pVal) {
  if (!pVal) return E_POINTER;
  if (!m_Connection) return E_FAIL;
  const auto& dates = m_Connection->ValueLists().Store().m_VDUserInaktivitaet;
  return Outside(index, dates.size()) ? S_OK : Out(pVal, dates[static_cast<std::size_t>(index)]);
}

HRESULT CRechercheVDBD::get_m_User(LONG index, BSTR* pVal) {
  if (!pVal) return E_POINTER;
  return Outside(index, m_User.size()) ? E_INVALIDARG : Out(pVal, m_User[static_cast<std::size_t>(index)]);
}

HRESULT CRechercheVDBD::put_m_User(LONG index, BSTR newVal) {
  if (index == static_cast<LONG>(m_User.size())) m_User.push_back(View(newVal));
  else if (Outside(index, m_User.size())) return E_INVALIDARG;
  else m_User[static_cast<std::size_t>(index)] = View(newVal);
  return S_OK;
}

HRESULT CRechercheVDBD::get_m_NrOfUser(LONG* pVal) { return Out(pVal, static_cast<LONG>(m_User.size())); }

HRESULT CRechercheVDBD::put_m_NrOfUser(LONG newVal) {
  if (newVal < 0) return E_INVALIDARG;
  if (static_cast<std::size_t>(newVal) < m_User.size()) m_User.resize(static_cast<std::size_t>(newVal));
  return S_OK;
}

HRESULT CRechercheVDBD::DoSuche(BSTR kostenstelle, LONG allKostenstellen, LONG calledByMainThread,
                                IZavSucheVD** suche) {
  if (!suche) return E_POINTER;
  *suche = nullptr;
  if (!m_Connection) return E_FAIL;
  CZavConnection& connection = *m_Connection;
  const UsageOperation operation(connection);
  if (!operation.Began()) return E_FAIL;
  return zav::com::Guard([&] {
    try {
      CMemPool arena;
      arena.Create(1000);
      const CString cost = allKostenstellen ? CString() : View(kostenstelle);
      _CTextList* users = TextListOf(m_User, arena);
      zavnet::CXTrefferTagVD dayTotal;
      zavnet::CXTrefferDokVD docTotal;
      if (!TracedCall(connection, connection.Reche(), RpcClientRecherche, UsageRules(385, calledByMainThread),
                      [&](const TraceTarget& target, COvRecheClient* client, _CErrorStatus** status) {
                        _CTrefferTagVD* days = nullptr;
                        _CTrefferDokVD* docs = nullptr;
                        const int rc = zav::trace::Traced_r_DoAusfuehrenFreiVD(
                            target, client, connection.m_SessionId, users, m_From.c_str(), m_Until.c_str(),
                            allKostenstellen != 0, cost.c_str(), true, &days, &docs, status);
                        dayTotal = FirstOf<zavnet::CXTrefferTagVD>(days);
                        docTotal = FirstOf<zavnet::CXTrefferDokVD>(docs);
                        return rc;
                      }))
        return S_OK;
      CComPtr<CComObject<CSucheVD>> result;
      if (FAILED(zav::com::MakeObject<CSucheVD>(result))) {
        connection.ReportErrorCallback(zavnet::LoadResString(322), CString(), StopOp, calledByMainThread != 0, 0,
                                       false);
        return S_OK;
      }
      result->QueryInterface(suche);
      result->Load(WireOf<_CTrefferTagVD>(dayTotal, arena), WireOf<_CTrefferDokVD>(docTotal, arena), nullptr,
                   nullptr);
      zavnet::CXTrefferTagVD dayRows;
      zavnet::CXTrefferDokVD docRows;
      if (!TracedCall(connection, connection.Reche(), RpcClientRecherche, UsageRules(387, calledByMainThread),
                      [&](const TraceTarget& target, COvRecheClient* client, _CErrorStatus** status) {
                        _CTrefferTagVD* days = nullptr;
                        _CTrefferDokVD* docs = nullptr;
                        const int rc = zav::trace::Traced_r_GetTrefferVD(target, client, connection.m_SessionId,
                                                                         &days, &docs, status);
                        dayRows.Assign(days);
                        docRows.Assign(docs);
                        return rc;
                      })) {
        dayRows.clear();
        docRows.clear();
      }
      CMemPool merged;
      merged.Create(1000);
      result->Load(nullptr, nullptr, WireOf<_CTrefferTagVD>(dayRows, arena),
                   WireOf<_CTrefferDokVD>(MergeDocumentRows(docRows), merged));
    } catch (const rpc_exception&) {
      // Reported where it arose; the caller keeps what it was handed.
    }
    return S_OK;
  });
}

// --- the press-release senders --------------------------------------------------------------

CRechercheVDPEX::~CRechercheVDPEX() {
  if (m_Connection) m_Connection->ForgetUsageSession(this);
}

HRESULT CRechercheVDPEX::get_m_Einsender(LONG index, BSTR* pVal) {
  if (!pVal) return E_POINTER;
  return Outside(index, m_Einsender.size()) ? E_INVALIDARG : Out(pVal, m_Einsender[static_cast<std::size_t>(index)]);
}

HRESULT CRechercheVDPEX::put_m_Einsender(LONG index, BSTR newVal) {
  const LONG count = static_cast<LONG>(m_Einsender.size());
  if (index == count || index == count + 1) m_Einsender.push_back(View(newVal));
  else if (Outside(index, m_Einsender.size())) return E_INVALIDARG;
  else m_Einsender[static_cast<std::size_t>(index)] = View(newVal);
  return S_OK;
}

HRESULT CRechercheVDPEX::get_m_NrOfEinsender(LONG* pVal) { return Out(pVal, static_cast<LONG>(m_Einsender.size())); }

HRESULT CRechercheVDPEX::put_m_NrOfEinsender(LONG newVal) {
  if (newVal < 0) return E_INVALIDARG;
  if (static_cast<std::size_t>(newVal) < m_Einsender.size()) m_Einsender.resize(static_cast<std::size_t>(newVal));
  return S_OK;
}

HRESULT CRechercheVDPEX::get_m_NrOfAllEinsender(LONG* pVal) {
  if (!pVal) return E_POINTER;
  if (!m_Connection) return E_FAIL;
  return Out(pVal, static_cast<LONG>(m_Connection->ValueLists().Store().m_PexEinsender.size()));
}

HRESULT CRechercheVDPEX::get_m_AllEinsender(LONG index, BSTR* pVal) {
  if (!pVal) return E_POINTER;
  if (!m_Connection) return E_FAIL;
  const auto& senders = m_Connection->ValueLists().Store().m_PexEinsender;
  return Outside(index, senders.size()) ? E_INVALIDARG : Out(pVal, senders[static_cast<std::size_t>(index)]);
}

HRESULT CRechercheVDPEX::DoSuche(LONG calledByMainThread, IZavSucheVDPEX** suche) {
  if (!m_Connection) return E_FAIL;
  CZavConnection& connection = *m_Connection;
  const UsageOperation operation(connection);
  if (!operation.Began() || !suche) return E_FAIL;
  *suche = nullptr;
  return zav::com::Guard([&] {
    CComPtr<CComObject<CSucheVDPEX>> result;
    try {
      CMemPool arena;
      arena.Create(1000);
      _CTextList* senders = TextListOf(m_Einsender, arena);
      zavnet::CXTrefferDokPEXVD total;
      if (!TracedCall(connection, connection.Reche(), RpcClientRecherche, UsageRules(389, calledByMainThread),
                      [&](const TraceTarget& target, COvRecheClient* client, _CErrorStatus** status) {
                        _CTrefferDokPEXVD* rows = nullptr;
                        const int rc = zav::trace::Traced_r_DoAusfuehrenPEXVD(
                            target, client, connection.m_SessionId, senders, m_From.c_str(), m_Until.c_str(), &rows,
                            status);
                        total = FirstOf<zavnet::CXTrefferDokPEXVD>(rows);
                        return rc;
                      }))
        return S_OK;
      if (FAILED(zav::com::MakeObject<CSucheVDPEX>(result))) {
        connection.ReportErrorCallback(zavnet::LoadResString(323), CString(), StopOp, calledByMainThread != 0, 0,
                                       false);
        return S_OK;
      }
      result->SetResults(WireOf<_CTrefferDokPEXVD>(total, arena), nullptr);
      zavnet::CXTrefferDokPEXVD rows;
      if (TracedCall(connection, connection.Reche(), RpcClientRecherche, UsageRules(390, 1),
                     [&](const TraceTarget& target, COvRecheClient* client, _CErrorStatus** status) {
                       _CTrefferDokPEXVD* received = nullptr;
                       const int rc = zav::trace::Traced_r_GetTrefferDokPEXVD(target, client, connection.m_SessionId,
                                                                              &received, status);
                       rows.Assign(received);
                       return rc;
                     }))
        result->SetResults(nullptr, WireOf<_CTrefferDokPEXVD>(rows, arena));
      result->QueryInterface(suche);
    } catch (const rpc_exception&) {
      // Reported where it arose: no result.
      if (*suche) (*suche)->Release();
      *suche = nullptr;
    }
    return S_OK;
  });
}
