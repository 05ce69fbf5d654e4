#pragma once
// CExpertenTyp (IZavExpertenTyp): a named, ordered set of database fields of
// the expert search with a list of texts kept beside it; CExpertValue
// (IZavExpertValue): one expert condition the server computed.
#include "middleware/expert/DBEntry.h"
#include "middleware/interfaces/IZavExpertenTyp.h"

class CExpertenTyp : public CPersistStream<IZavExpertenTyp>, public CComObjectRootEx<CComMultiThreadModel> {
 public:
  using ComInterfaces =
      zav::com::ComMap<zav::com::ComEntry<IZavExpertenTyp>, zav::com::ComEntry<IPersistStream, IZavExpertenTyp>,
                       zav::com::ComEntry<IZavPersistStream, IZavExpertenTyp>>;

  HRESULT PersistData(IStream* pstm, LONG save) override;
  HRESULT get_m_Name(BSTR* pVal) override;
  HRESULT get_m_NrOfDBFelder(LONG* pVal) override;
  HRESULT get_m_DBFeld(LONG index, IZavDBEntry** pVal) override;
  // Empties the field's values (also for other holders of it), then drops it.
  HRESULT EraseDBFeld(LONG index) override;

  void SetLog(CFuncPtr* log) { m_Log = log; }

  CString m_Name;
  CDBEntry::Values m_DBFeld;
  std::vector<CString> m_Texts;

 private:
  CFuncPtr* m_Log = nullptr; // the connection's log; not owned
};

class CExpertValue : public CComObjectRootEx<CComMultiThreadModel>, public IZavExpertValue {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavExpertValue>>;

  HRESULT get_m_Fieldname(BSTR* pVal) override;
  HRESULT get_m_Operator(BSTR* pVal) override;
  HRESULT get_m_Value(BSTR* pVal) override;
  HRESULT get_m_Fuzzy(LONG* pVal) override;

  void Set(const CString& fieldname, const CString& op, const CString& value, LONG fuzzy);

 private:
  CString m_Fieldname;
  CString m_Operator;
  CString m_Value;
  LONG m_Fuzzy = 0;
};
