/*
 * Describes a source through getters alone: each returns an HRESULT and writes its value through
 * the pointer it is given. Child entries are read as a count and then by index. Through its base,
 * IZavPersistStream, a source can also be written to or read from a stream, nested in another
 * object's data.
 */
#pragma once
// IZavQuelle: one source a user can search (an agency service, a newspaper,
// a company database, an event-calendar source or category), read-only.
#include "middleware/interfaces/ValueListTypes.h"
#include "middleware/interfaces/IZavDBEntry.h"

struct IZavQuelle : IZavPersistStream {
  virtual HRESULT get_m_QuellenTyp(QuellenTyp* pVal) = 0;
  virtual HRESULT get_m_Kuerzel(BSTR* pVal) = 0;
  virtual HRESULT get_m_Name(BSTR* pVal) = 0;
  virtual HRESULT get_m_Titelanzeige(BSTR* pVal) = 0;
  virtual HRESULT get_m_Bezeichnung(BSTR* pVal) = 0;
  virtual HRESULT get_m_VerfuegbarkeitFrom(BSTR* pVal) = 0;
  virtual HRESULT get_m_VerfuegbarkeitTo(BSTR* pVal) = 0;
  virtual HRESULT get_m_Berechtigt(LONG* pVal) = 0;
  // One narrow character and not a BSTR, so the caller has no string to free.
  virtual HRESULT get_m_Typ(char* pVal) = 0;
  virtual HRESULT get_m_Medium(trefferTyp* pVal) = 0;
  virtual HRESULT get_m_Hidden(LONG* pVal) = 0;
  virtual HRESULT get_m_Icon(BSTR* pVal) = 0;
  virtual HRESULT get_m_PreisInfo(BSTR* pVal) = 0;
  // First of five lists, each with its own count; an index that is valid for m_Ressort says
  // nothing about m_Mutation or m_Field.
  virtual HRESULT get_m_NrOfRessorts(LONG* pVal) = 0;
  virtual HRESULT get_m_Ressort(LONG index, IZavDBEntry** pVal) = 0;
  virtual HRESULT get_m_NrOfMetaRessorts(LONG* pVal) = 0;
  virtual HRESULT get_m_MetaRessort(LONG index, IZavDBEntry** pVal) = 0;
  virtual HRESULT get_m_NrOfServiceMeldungRessorts(LONG* pVal) = 0;
  virtual HRESULT get_m_ServiceMeldungRessort(LONG index, IZavDBEntry** pVal) = 0;
  virtual HRESULT get_m_NrOfMutationen(LONG* pVal) = 0;
  virtual HRESULT get_m_Mutation(LONG index, IZavDBEntry** pVal) = 0;
  virtual HRESULT get_m_NrOfFields(LONG* pVal) = 0;
  virtual HRESULT get_m_Field(LONG index, IZavDBEntry** pVal) = 0;
};
ZAV_DECLARE_INTERFACE_ID(IZavQuelle, u"{37EB6F34-B3BF-4E75-AB34-6643A102A0C1}");
