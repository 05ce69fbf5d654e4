#pragma once
// The frame every creation of a search session runs in: the operation
// bracket with the product whose time is booked, the result pointer, the
// product's right, and the end notice on every way out; and the steps that
// make the session object and hand it out.
#include "middleware/connection/ZavExceptions.h"
#include "middleware/resources/StringTable.h"
#include "middleware/session/ZavConnection.h"
#include "middleware/search/Recherche.h"
#include "middleware/valuelists/ValueLists.h"

struct SessionCreationRules {
  // The product booked while the operation begins and again at its end
  // (agency and storage-folder creations); null books none.
  const char16_t* bookedProduct = nullptr;
  const char16_t* bookedProductAtEnd = nullptr;
  bool permitted = true;
  // Agency and storage-folder creations end the operation before their end
  // notice, the others after it.
  bool endNoticeAfterOperation = false;
};

// Runs work() inside the frame. A missing result pointer or nobody logged in
// gives E_POINTER; everything the work throws of the middleware's own ends it
// with S_OK and no session (it was reported where it arose).
template <class I, class Work>
HRESULT RunSessionCreation(CZavConnection& connection, const SessionCreationRules& rules, I** rech, Work&& work) {
  HRESULT result = S_OK;
  try {
    if (rules.bookedProduct) connection.SetOperationName(rules.bookedProduct);
    connection.BeginOperation(false);
    // The calls the creation makes itself leave the product's start time alone.
    if (rules.bookedProduct) connection.SetOperationName(CString());
    if (!rech) throw pre_exception();
    *rech = nullptr;
    if (!rules.permitted) throw stop_exception();
    work();
  } catch (const pre_exception&) {
    result = E_POINTER;
  } catch (const rpc_exception&) {
    // Reported where it arose (or, for a missing right, not at all).
  }
  if (rules.bookedProductAtEnd) connection.SetOperationName(rules.bookedProductAtEnd);
  if (!rules.endNoticeAfterOperation) connection.FireInformation(0, CString());
  connection.EndOperation();
  if (rules.endNoticeAfterOperation) connection.FireInformation(0, CString());
  return result;
}

// A new session object of the kind with one reference. When it cannot be
// made, the creation stops: with the message when one is given, else silently.
template <class Kind>
CComPtr<CComObject<Kind>> NewSessionObject(CZavConnection& connection, UINT failureStringId = 0) {
  CComPtr<CComObject<Kind>> made;
  if (FAILED(zav::com::MakeObject(made))) {
    if (failureStringId)
      connection.ReportErrorCallback(zavnet::LoadResString(failureStringId), CString(), StopOp, true, 0, false);
    throw stop_exception();
  }
  return made;
}

// Opens the server session through the object (the call its re-runs use
// too) and gives the object its id at once, so that a creation failing later
// ends the server session with the object. A session that got none has
// nothing to end there, and the creation stops: the call's judgement has
// reported why.
template <class Kind>
USHORT OpenServerSession(Kind& made) {
  const USHORT id = made.CreateServerRecherche(0);
  made.m_RechercheId = id;
  made.m_OnServer = id != 0;
  if (id == 0) throw rpc_exception();
  return id;
}

// Hands the session out (the caller gets a reference of its own) and lists
// it in the connection's list of its kind (uncounted: it leaves the list
// when the caller, and whatever the caller gave it to, let it go).
template <class Kind, class I>
void HandOutSession(CZavConnection& connection, RechercheList& list, CComObject<Kind>* made, I** rech) {
  *rech = made;
  made->AddRef();
  connection.AppendSession(list, made);
}

// The work of the cross family's creations (cross and field-group sessions):
// a server session, the value lists of every source, the shared favourites
// tree, the session with the all-sources lists in `list`, handed out; then
// its favourites and template names. True when the template names came.
template <class Kind, class I>
bool CreateCrossFamilySession(CZavConnection& connection, const CString& cost,
                              RechercheList& list, I** rech) {
  auto made = NewSessionObject<Kind>(connection);
  made->Init(RechercheInit{nullptr, nullptr, nullptr, nullptr, nullptr, 0, cost, &connection.m_SessionHost});
  const USHORT id = OpenServerSession(*made);
  CValueLists& values = connection.ValueLists();
  values.PrepareCross(connection.Products(), 347);
  connection.m_CrossFavoriten.Favoriten(CrossRe, &connection);
  made->Init(RechercheInit{&list, &values.Store().m_AlleQuellen, connection.m_TemplateHost.RelativeTimes(CrossRe, true),
                           connection.m_TemplateHost.RelativeTimes(CrossRe, false), &connection.SuchvorlagenOf(u'C'),
                           id, cost, &connection.m_SessionHost, std::addressof(values.Store().m_CrossThemen),
                           &connection.m_CrossFavoriten, &connection.m_WatchThis});
  HandOutSession(connection, list, made.get(), rech);
  return connection.LoadSessionTemplates(*made, true);
}

template <class Node>
void CZavConnection::AppendSession(RechercheList& list, Node* session) {
  const bool locked = m_PollEventList.LockMessages(&m_Log);
  list.emplace_back(static_cast<IZavSessionNode*>(session));
  if (locked) m_PollEventList.UnlockMessages(&m_Log);
}

template <class I>
HRESULT CZavConnection::SessionAt(const RechercheList& list, LONG index, I** rech) {
  if (!rech) return E_POINTER;
  *rech = nullptr;
  CComPtr<IZavSessionNode> held;
  const bool locked = m_PollEventList.LockMessages(&m_Log);
  if (index >= 0 && static_cast<std::size_t>(index) < list.size()) held = HoldListed(list[static_cast<std::size_t>(index)]);
  if (locked) m_PollEventList.UnlockMessages(&m_Log);
  if (held) held->QueryInterface(iid_of<I>(), reinterpret_cast<void**>(rech));
  return S_OK;
}
