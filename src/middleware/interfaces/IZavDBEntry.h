/*
 * Describes a tree with one type for both levels: a field lists its values through get_m_NrOfWerte
 * and get_m_Wert, and each value is again an IZavDBEntry that the caller releases.
 */
#pragma once
// IZavDBEntry: a database field of the expert search or one of its values.
#include "middleware/interfaces/IZavStream.h"

struct IZavDBEntry : IZavPersistStream {
  virtual HRESULT get_m_Kuerzel(BSTR* pVal) = 0;
  virtual HRESULT get_m_Name(BSTR* pVal) = 0;
  virtual HRESULT get_m_Operator(BSTR* pVal) = 0;
  virtual HRESULT get_m_Value(BSTR* pVal) = 0;
  virtual HRESULT get_m_Numerisch(LONG* pVal) = 0;
  virtual HRESULT get_m_Prioritaet(LONG* pVal) = 0;
  virtual HRESULT get_m_Anzahl(LONG* pVal) = 0;
  // Writes a single char, unlike the LONG results around it, so the caller must pass a char
  // variable.
  virtual HRESULT get_m_Berechtigt(char* pVal) = 0;
  virtual HRESULT get_m_NrOfWerte(LONG* pVal) = 0;
  virtual HRESULT get_m_Wert(LONG index, IZavDBEntry** pVal) = 0;
  virtual HRESULT get_m_NrOfTyp(LONG* pVal) = 0;
  virtual HRESULT get_m_Typ(LONG index, LONG* pVal) = 0;
};
ZAV_DECLARE_INTERFACE_ID(IZavDBEntry, u"{77453F0F-294A-4145-A19D-E00C3C4CD3BD}");
