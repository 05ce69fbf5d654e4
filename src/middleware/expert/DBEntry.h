#pragma once
// CDBEntry (IZavDBEntry): a database field of the expert search, or one
// selectable value of a field (values may carry values of their own). A
// source's ressorts, meta-ressorts and mutations are entries too.
#include "middleware/interfaces/IZavDBEntry.h"
#include "middleware/persist/PersistStream.h"
#include "middleware/rpc/wire/WireTypes.h"
#include "middleware/wrappers/Wrappers.h"

class CFuncPtr;

class CDBEntry : public CPersistStream<IZavDBEntry>, public CComObjectRootEx<CComMultiThreadModel> {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavDBEntry>, zav::com::ComEntry<IPersistStream, IZavDBEntry>,
                                         zav::com::ComEntry<IZavPersistStream, IZavDBEntry>>;
  using Values = CPersistVector<CDBEntry>;
  using WireValueNode = zavnet::WireTree<zav::wire::_CDatenbankWerte>::Node;

  HRESULT PersistData(IStream* pstm, LONG save) override;
  HRESULT get_m_Kuerzel(BSTR* pVal) override;
  HRESULT get_m_Name(BSTR* pVal) override;
  HRESULT get_m_Operator(BSTR* pVal) override;
  HRESULT get_m_Value(BSTR* pVal) override;
  HRESULT get_m_Numerisch(LONG* pVal) override;
  HRESULT get_m_Prioritaet(LONG* pVal) override;
  HRESULT get_m_Anzahl(LONG* pVal) override;
  HRESULT get_m_Berechtigt(char* pVal) override;
  HRESULT get_m_NrOfWerte(LONG* pVal) override;
  HRESULT get_m_Wert(LONG index, IZavDBEntry** pVal) override;
  HRESULT get_m_NrOfTyp(LONG* pVal) override;
  HRESULT get_m_Typ(LONG index, LONG* pVal) override;

  // --- operations of the middleware -------------------------------------------
  // A field from the server's field record (or only the log binding without one).
  void InitField(const CString& groupText, const zav::wire::_CDatenbankFelder* record, bool valuesOnServer,
                 CFuncPtr* log);
  void InitValue(const zav::wire::_CDatenbankWerte& record);
  // One value per record, each inserted before the first value whose name
  // collates after it; false for an empty list.
  bool LoadValues(const zav::wire::_CDatenbankWerte* first);
  void InitFromFieldValue(const zav::wire::_CDatenbankWerteAnzahl& record);
  // Counts of known names are updated, new names appended at the end.
  void MergeFieldValues(const zav::wire::_CDatenbankWerteAnzahl* first);
  bool EnsureValuesLoaded();
  void SetAnzahlOfValues(LONG count);
  void SetLog(CFuncPtr* log) { m_Log = log; }
  void SetTypList(const zav::wire::_CDatenbankFeldTyp* first);
  CDBEntry* FindValueByName(const CString& text) const;
  CDBEntry* FindValueByKuerzel(const CString& text) const;
  CDBEntry* FindValueByValue(const CString& text) const;
  void CopyFieldIdentity(const CDBEntry* source);
  // The values as database-value elements: with run, a consecutive run
  // inserted at position of level; nested values go below their element.
  void ValuesToWire(std::vector<WireValueNode>& level, std::size_t position, bool run) const;
  void ValuesToWire(WireValueNode& parent) const;

  // A new entry with these fields and one reference (null when it cannot be made).
  static CComPtr<CComObject<CDBEntry>> Make(const CString& kuerzel, const CString& name, LONG prioritaet,
                                             char berechtigt);

  // Members read and set directly by the source and field code.
  CString m_GroupText;
  CString m_Kuerzel;
  CString m_Value;
  CString m_Name;
  CString m_Operator;
  LONG m_Prioritaet = 0;
  LONG m_Anzahl = -1;
  LONG m_Numerisch = 0;
  char m_Berechtigt = 1;
  Values m_Wert;
  bool m_ValuesOnServer = false;
  bool m_ValuesLoaded = false;
  LONG m_Reserved = 0;
  std::vector<LONG> m_Typ;

 private:
  CFuncPtr* m_Log = nullptr; // the connection's log; not owned
};

// Order by priority (a null entry is never less).
bool PrioritaetLess(const CDBEntry* a, const CDBEntry* b);
// The entry exists and its Kuerzel equals the text exactly.
bool KuerzelEquals(const CDBEntry* entry, const CString& kuerzel);
