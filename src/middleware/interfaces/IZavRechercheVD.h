/*
 * Sets up a usage-data query on the object itself and then runs it. The caller stores the period
 * with m_From and m_Until and fills the list of users or senders; DoSuche takes neither as a
 * parameter, so both must be in place before it is called. DoSuche is declared in each derived
 * interface and not in the base, because the parameters and the result type differ.
 */
#pragma once
// The usage-data queries: the customer's users (IZavRechercheVDBD) and its
// press-release senders (IZavRechercheVDPEX), over their common period and
// the customer's dates (IZavRechercheVD).
#include "middleware/interfaces/IZavSucheVD.h"
#include "platform/com/Com.h"

struct IZavRechercheVD : IUnknown {
  virtual HRESULT get_m_MinDatum(BSTR* pVal) = 0;
  virtual HRESULT get_m_AktuellesDatum(BSTR* pVal) = 0;
  virtual HRESULT get_m_From(BSTR* pVal) = 0;
  virtual HRESULT put_m_From(BSTR newVal) = 0;
  virtual HRESULT get_m_Until(BSTR* pVal) = 0;
  virtual HRESULT put_m_Until(BSTR newVal) = 0;
  virtual HRESULT get_m_Kunde(BSTR* pVal) = 0;
};
ZAV_DECLARE_INTERFACE_ID(IZavRechercheVD, u"{B3A1E5D2-8C47-4F60-9D2B-71E4C0A9F358}");

struct IZavRechercheVDBD : IZavRechercheVD {
  virtual HRESULT get_m_AllUser(LONG index, BSTR* pVal) = 0;
  virtual HRESULT get_m_NrOfAllUser(LONG* pVal) = 0;
  // Has no count of its own: the index runs over the same list as m_AllUser, bounded by
  // m_NrOfAllUser.
  virtual HRESULT get_m_AllUserInaktivitaetsdatum(LONG index, BSTR* pVal) = 0;
  virtual HRESULT get_m_User(LONG index, BSTR* pVal) = 0;
  virtual HRESULT put_m_User(LONG index, BSTR newVal) = 0;
  virtual HRESULT get_m_NrOfUser(LONG* pVal) = 0;
  // The length of the chosen list is set apart from its entries: for two users, set 2 here and
  // write both through m_User. The m_AllUser list has no setters.
  virtual HRESULT put_m_NrOfUser(LONG newVal) = 0;
  virtual HRESULT DoSuche(BSTR kostenstelle, LONG allKostenstellen, LONG calledByMainThread, IZavSucheVD** suche) = 0;
};
ZAV_DECLARE_INTERFACE_ID(IZavRechercheVDBD, u"{5E92C7A4-1B36-4D8F-A0E5-C8F3D1B62947}");

struct IZavRechercheVDPEX : IZavRechercheVD {
  virtual HRESULT get_m_Einsender(LONG index, BSTR* pVal) = 0;
  virtual HRESULT put_m_Einsender(LONG index, BSTR newVal) = 0;
  virtual HRESULT get_m_NrOfEinsender(LONG* pVal) = 0;
  virtual HRESULT put_m_NrOfEinsender(LONG newVal) = 0;
  virtual HRESULT get_m_NrOfAllEinsender(LONG* pVal) = 0;
  virtual HRESULT get_m_AllEinsender(LONG index, BSTR* pVal) = 0;
  // Unlike the user query, this one takes no cost centre and hands out an IZavSucheVDPEX.
  virtual HRESULT DoSuche(LONG calledByMainThread, IZavSucheVDPEX** suche) = 0;
};
ZAV_DECLARE_INTERFACE_ID(IZavRechercheVDPEX, u"{D4F08B63-29E1-4A7C-B5D6-3E8A9C170F25}");
