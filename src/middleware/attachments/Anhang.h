#pragma once
// CAnhang (IZavAnhang): one attachment of a hit, made from one of the
// server's attachment records: its type word, its description and whether a
// preview picture exists, and its place in the hit's list.
#include "middleware/interfaces/IZavAnhang.h"
#include "middleware/rpc/wire/WireTypes.h"
#include "platform/CString.h"

#include <vector>

// What the hit keeps of one attachment record once its reply is gone.
struct AnhangRecord {
  CString typ;
  CString beschreibung;
  bool preview = false;
};

// The records of a chain in record order (an absent chain gives none).
std::vector<AnhangRecord> AnhangRecords(const zav::wire::_CAnhangInfo* first);

class CAnhang : public IZavAnhang, public CComObjectRootEx<CComMultiThreadModel> {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavAnhang>>;

  void Init(const AnhangRecord& record, USHORT index) {
    m_Typ = record.typ;
    m_Beschreibung = record.beschreibung;
    m_Preview = record.preview;
    m_Index = index;
  }
  USHORT Index() const { return m_Index; }

  HRESULT get_m_Typ(BSTR* typ) override;
  // The attachment's further members come with its own issue.
  HRESULT get_m_Image(BSTR, DWORD, RECT, LONG, LONG, IPicture**) override { return E_NOTIMPL; }
  HRESULT get_m_ImageTechnicalFetch(BSTR, DWORD, RECT, LONG, LONG, IPicture**) override { return E_NOTIMPL; }
  HRESULT get_m_Beschreibung(BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_Groesse(BSTR, LONG*) override { return E_NOTIMPL; }
  HRESULT get_m_Wert(BSTR, BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_FileExtension(BSTR, BSTR*) override { return E_NOTIMPL; }
  HRESULT get_m_Preview(LONG*) override { return E_NOTIMPL; }
  HRESULT get_m_Vollberechtigung(LONG*) override { return E_NOTIMPL; }
  HRESULT get_m_Warnen(LONG*) override { return E_NOTIMPL; }
  HRESULT put_m_Warnen(LONG) override { return E_NOTIMPL; }
  HRESULT get_m_WarnText(BSTR*) override { return E_NOTIMPL; }
  HRESULT Save(BSTR, IStream*, UINT*, UINT*, LONG*) override { return E_NOTIMPL; }
  HRESULT GetFormats(BSTR*) override { return E_NOTIMPL; }
  HRESULT IsFormatAvailable(BSTR, LONG*) override { return E_NOTIMPL; }

 private:
  CString m_Typ;
  CString m_Beschreibung;
  bool m_Preview = false;
  USHORT m_Index = 0;
};
