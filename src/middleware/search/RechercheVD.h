#pragma once
// The usage-data queries of a customer: CRechercheVDBD asks for the usage of
// chosen users (per day and per document kind), CRechercheVDPEX for that of
// chosen press-release senders. Each query runs two procedures (the totals,
// then the rows) inside one operation of the connection. The connection is
// not counted; it detaches its sessions before it goes.
#include "middleware/interfaces/IZavRechercheVD.h"
#include "middleware/wrappers/Wrappers.h"
#include "platform/CString.h"
#include "platform/com/Com.h"

#include <vector>

class CZavConnection;

template <class I>
class CRechercheVD : public I {
 public:
  // Stores the connection and sets the period to the whole of the customer's data.
  void SetConnection(CZavConnection* connection);
  // The connection is going: the session answers as one without a connection.
  void Detach() { m_Connection = nullptr; }

  HRESULT get_m_MinDatum(BSTR* pVal) override;
  HRESULT get_m_AktuellesDatum(BSTR* pVal) override;
  HRESULT get_m_From(BSTR* pVal) override;
  HRESULT put_m_From(BSTR newVal) override;
  HRESULT get_m_Until(BSTR* pVal) override;
  HRESULT put_m_Until(BSTR newVal) override;
  HRESULT get_m_Kunde(BSTR* pVal) override;

 protected:
  CZavConnection* m_Connection = nullptr;
  CString m_From;
  CString m_Until;
};

class CRechercheVDBD : public CRechercheVD<IZavRechercheVDBD>, public CComObjectRootEx<CComMultiThreadModel> {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavRechercheVDBD>,
                                         zav::com::ComEntry<IZavRechercheVD, IZavRechercheVDBD>>;
  ~CRechercheVDBD();

  HRESULT get_m_AllUser(LONG index, BSTR* pVal) override;
  HRESULT get_m_NrOfAllUser(LONG* pVal) override;
  HRESULT get_m_AllUserInaktivitaetsdatum(LONG index, BSTR* pVal) override;
  HRESULT get_m_User(LONG index, BSTR* pVal) override;
  HRESULT put_m_User(LONG index, BSTR newVal) override;
  HRESULT get_m_NrOfUser(LONG* pVal) override;
  HRESULT put_m_NrOfUser(LONG newVal) override;
  HRESULT DoSuche(BSTR kostenstelle, LONG allKostenstellen, LONG calledByMainThread, IZavSucheVD** suche) override;

 private:
  std::vector<CString> m_User;
};

class CRechercheVDPEX : public CRechercheVD<IZavRechercheVDPEX>, public CComObjectRootEx<CComMultiThreadModel> {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavRechercheVDPEX>,
                                         zav::com::ComEntry<IZavRechercheVD, IZavRechercheVDPEX>>;
  ~CRechercheVDPEX();
  // The sender session is given its connection without the period.
  void AttachConnection(CZavConnection* connection) { m_Connection = connection; }

  HRESULT get_m_Einsender(LONG index, BSTR* pVal) override;
  HRESULT put_m_Einsender(LONG index, BSTR newVal) override;
  HRESULT get_m_NrOfEinsender(LONG* pVal) override;
  HRESULT put_m_NrOfEinsender(LONG newVal) override;
  HRESULT get_m_NrOfAllEinsender(LONG* pVal) override;
  HRESULT get_m_AllEinsender(LONG index, BSTR* pVal) override;
  HRESULT DoSuche(LONG calledByMainThread, IZavSucheVDPEX** suche) override;

 private:
  std::vector<CString> m_Einsender;
};

// Folds every later row of the same article and format (exact) into the first:
// counts added (saturating), costs of the rows that carry one added (clamped to
// the 32-bit range); a row stays without cost only when none of its rows had one.
zavnet::CXTrefferDokVD MergeDocumentRows(const zavnet::CXTrefferDokVD& rows);
