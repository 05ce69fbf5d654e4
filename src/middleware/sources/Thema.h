#pragma once
// CThema (IZavThema): a named set of sources with sub-topics. Its sources are
// the same objects as in the connection's source lists; stored, a topic keeps
// only their Kuerzel, which ResolveQuellen turns back into sources.
#include "middleware/interfaces/IZavThema.h"
#include "middleware/sources/Quelle.h"

class CThema : public CPersistStream<IZavThema>, public CComObjectRootEx<CComMultiThreadModel> {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavThema>, zav::com::ComEntry<IPersistStream, IZavThema>,
                                         zav::com::ComEntry<IZavPersistStream, IZavThema>>;
  using Themen = CPersistVector<CThema>;

  HRESULT PersistData(IStream* pstm, LONG save) override;
  HRESULT get_m_Name(BSTR* pVal) override;
  HRESULT get_m_Editable(LONG* pVal) override;
  HRESULT get_m_NrOfQuellen(LONG* pVal) override;
  HRESULT put_m_NrOfQuellen(LONG count) override;
  HRESULT get_m_Quelle(LONG index, IZavQuelle** pVal) override;
  HRESULT putref_m_Quelle(LONG index, IZavQuelle* source) override;
  HRESULT get_m_NrOfThemen(LONG* pVal) override;
  HRESULT get_m_Thema(LONG index, IZavThema** pVal) override;

  // The product and owning connection (not counted); with favourites the
  // topic becomes the favourites root "Favoriten", not editable.
  void InitThema(ProdType product, void* connection, bool favourites);
  void SetNameEditable(const CString& name, bool editable);
  CThema* FindThema(const CString& name) const;
  CQuelle* FindQuelle(const CString& kuerzel) const;
  // Takes the other topic's sources, sub-topics and pending codes; keeps its
  // own name, flag, product and connection.
  void CopyFrom(const CThema& other);
  void CollectQuellen(std::vector<CQuelle*>& list) const;
  // Turns the pending codes into sources of a list sorted by Kuerzel; codes
  // without a source are dropped. Sub-topics likewise.
  void ResolveQuellen(const QuellenVector& sorted);
  void AddPendingCode(const CString& code) { m_Pending.push_back(code); }
  void SortPendingCodes();

  static CComPtr<CComObject<CThema>> Make(const CString& name = {}, bool editable = false);

  // A node that threads share (a login's favourites node) has its sub-topics
  // read and changed under its object lock: the two members above that read
  // them take it, and so do these.
  CComPtr<CComObject<CThema>> SubThemaAt(LONG index);
  bool HasThemen();
  // The topics become the sub-topics, in the ordinal order of their names,
  // unless there are sub-topics already (false then, and none taken).
  bool TakeThemenIfNone(std::vector<CComPtr<CComObject<CThema>>> topics);

  CString m_Name;
  std::vector<CString> m_Pending;
  QuellenVector m_Quellen;
  Themen m_Themen;
  LONG m_Editable = 0;
  ProdType m_Product = Agenturen;
  void* m_Connection = nullptr; // the owning connection; not counted
};

using ThemaRef = CComPtr<CComObject<CThema>>;
