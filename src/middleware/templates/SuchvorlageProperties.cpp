// The property members of a search template: what they read and write, and
// which of them load the template's content first.
#include "middleware/templates/Suchvorlage.h"

#include "middleware/common/ComItems.h"
#include "middleware/connection/ComValues.h"

using zavnet::Out;
using zavnet::View;

CSuchvorlageCore::~CSuchvorlageCore() {
  if (m_Link) m_Link->Clear();
}

void CSuchvorlageCore::Bind(IZavSuchvorlage* self) {
  m_Self = self;
  m_Link = std::make_shared<CSuchvorlageAnchor>(self);
  m_Info = CSuchvorlageInfo::Make();
}

HRESULT CSuchvorlageCore::EnsureLoaded() {
  if (m_Loaded) return S_OK;
  if (!m_Connection) return Rules().needsConnection ? E_FAIL : S_OK;
  RpcCallOutcome outcome;
  return ReceiveSuchvorlage(outcome);
}

void CSuchvorlageCore::MarkLoaded() {
  m_Loaded = 1;
  m_AlarmfilterLoaded = 1;
  m_DigestfilterLoaded = 1;
}

template <class T>
HRESULT CSuchvorlageCore::LoadedValue(T* val, const T& value) {
  if (!val) return E_POINTER;
  if (SUCCEEDED(EnsureLoaded())) *val = value;
  return S_OK;
}

// --- type, times, term -------------------------------------------------------------------

HRESULT CSuchvorlageCore::get_m_Typ(ProdType* val) { return Out(val, m_Typ); }

HRESULT CSuchvorlageCore::get_m_SuchzeitVon(IZavSuchzeit** val) {
  if (!val) return E_POINTER;
  const HRESULT hr = EnsureLoaded();
  if (FAILED(hr)) return hr;
  return m_SuchzeitVon.CopyTo(val);
}

HRESULT CSuchvorlageCore::get_m_SuchzeitBis(IZavSuchzeit** val) {
  if (!val) return E_POINTER;
  const HRESULT hr = EnsureLoaded();
  if (FAILED(hr)) return hr;
  return m_SuchzeitBis.CopyTo(val);
}

// The caller's object itself is held, so later changes through it are seen here.
HRESULT CSuchvorlageCore::PutSuchzeit(CComPtr<IZavSuchzeit>& held, IZavSuchzeit* time) {
  if (!time) return E_POINTER;
  if (!Rules().times) return S_OK;
  const HRESULT hr = EnsureLoaded();
  if (FAILED(hr)) return hr;
  if (held.get() != time) held = time;
  return S_OK;
}

HRESULT CSuchvorlageCore::putref_m_SuchzeitVon(IZavSuchzeit* val) { return PutSuchzeit(m_SuchzeitVon, val); }
HRESULT CSuchvorlageCore::putref_m_SuchzeitBis(IZavSuchzeit* val) { return PutSuchzeit(m_SuchzeitBis, val); }

HRESULT CSuchvorlageCore::get_m_Suchbegriff(BSTR* val) {
  if (!val) return E_POINTER;
  if (!m_Loaded) {
    *val = nullptr;
    if (!m_Connection) {
      m_Loaded = 1;
    } else {
      RpcCallOutcome outcome;
      const HRESULT hr = ReceiveSuchvorlage(outcome);
      if (FAILED(hr) || outcome.Failed() || (!outcome.status.missing && !outcome.status.text.IsEmpty())) return hr;
    }
  }
  return Out(val, m_Suchbegriff);
}

HRESULT CSuchvorlageCore::put_m_Suchbegriff(BSTR val) {
  const HRESULT hr = EnsureLoaded();
  if (FAILED(hr)) return hr;
  m_Suchbegriff = View(val);
  return S_OK;
}

// --- sources ---------------------------------------------------------------------------------

HRESULT CSuchvorlageCore::get_m_NrOfQuellen(LONG* val) {
  const HRESULT hr = EnsureLoaded();
  if (FAILED(hr)) return hr;
  return Out(val, m_Quellen.size());
}

HRESULT CSuchvorlageCore::put_m_NrOfQuellen(LONG val) {
  HRESULT hr = EnsureLoaded();
  if (FAILED(hr)) return hr;
  if (val < 0) return E_FAIL;
  if (static_cast<std::size_t>(val) < m_Quellen.size()) m_Quellen.resize(static_cast<std::size_t>(val));
  // The departments follow the remaining sources.
  Entries ressorts, metaRessorts, serviceRessorts, mutationen;
  CollectQuellenRessorts(ressorts, metaRessorts, serviceRessorts);
  CollectQuellenMutationen(mutationen);
  KeepMatchingEntries(ressorts, m_Ressorts);
  KeepMatchingEntries(metaRessorts, m_MetaRessorts);
  KeepMatchingEntries(serviceRessorts, m_ServiceMeldungRessorts);
  KeepMatchingEntries(mutationen, m_Mutationen);
  return S_OK;
}

HRESULT CSuchvorlageCore::get_m_Quelle(LONG index, IZavQuelle** val) {
  if (!val) return E_POINTER;
  const HRESULT hr = EnsureLoaded();
  if (FAILED(hr)) return hr;
  return zavnet::OutItem(m_Quellen, index, val);
}

// An index at or past the end appends; putting a source narrows nothing.
HRESULT CSuchvorlageCore::putref_m_Quelle(LONG index, IZavQuelle* val) {
  if (!val) return E_POINTER;
  const HRESULT hr = EnsureLoaded();
  if (FAILED(hr)) return hr;
  if (index < 0) return E_FAIL;
  if (static_cast<std::size_t>(index) >= m_Quellen.size()) m_Quellen.emplace_back(val);
  else m_Quellen[static_cast<std::size_t>(index)] = val;
  return S_OK;
}

// --- flags --------------------------------------------------------------------------------------

HRESULT CSuchvorlageCore::get_m_Stemming(LONG* val) { return Out(val, m_Stemming ? 1 : 0); }
HRESULT CSuchvorlageCore::put_m_Stemming(LONG val) {
  m_Stemming = val != 0;
  return S_OK;
}
HRESULT CSuchvorlageCore::get_m_KonzeptSuche(LONG* val) { return Out(val, m_KonzeptSuche ? 1 : 0); }
HRESULT CSuchvorlageCore::put_m_KonzeptSuche(LONG val) {
  m_KonzeptSuche = val != 0;
  return S_OK;
}
HRESULT CSuchvorlageCore::get_m_Fuzzy(LONG* val) { return Out(val, m_Fuzzy ? 1 : 0); }
HRESULT CSuchvorlageCore::put_m_Fuzzy(LONG val) {
  m_Fuzzy = val != 0;
  return S_OK;
}

// --- department lists -------------------------------------------------------------------------

HRESULT CSuchvorlageCore::GetEntry(const Entries& list, LONG index, IZavDBEntry** val) {
  const HRESULT hr = EnsureLoaded();
  if (FAILED(hr)) return hr;
  return zavnet::OutItem(list, index, val);
}

HRESULT CSuchvorlageCore::PutEntry(Entries& list, LONG index, IZavDBEntry* val) {
  if (!val) return E_POINTER;
  const HRESULT hr = EnsureLoaded();
  if (FAILED(hr)) return hr;
  if (index < 0) return E_FAIL;
  if (static_cast<std::size_t>(index) >= list.size()) list.emplace_back(val);
  else list[static_cast<std::size_t>(index)] = val;
  return S_OK;
}

HRESULT CSuchvorlageCore::ShortenEntries(Entries& list, LONG count) {
  const HRESULT hr = EnsureLoaded();
  if (FAILED(hr)) return hr;
  if (count < 0) return E_FAIL;
  if (static_cast<std::size_t>(count) < list.size()) list.resize(static_cast<std::size_t>(count));
  return S_OK;
}

HRESULT CSuchvorlageCore::get_m_NrOfRessorts(LONG* val) {
  if (!val) return E_POINTER;
  const HRESULT hr = EnsureLoaded();
  return FAILED(hr) ? hr : Out(val, m_Ressorts.size());
}
HRESULT CSuchvorlageCore::put_m_NrOfRessorts(LONG val) {
  return Rules().ressorts ? ShortenEntries(m_Ressorts, val) : S_OK;
}
HRESULT CSuchvorlageCore::get_m_Ressort(LONG index, IZavDBEntry** val) { return GetEntry(m_Ressorts, index, val); }
HRESULT CSuchvorlageCore::putref_m_Ressort(LONG index, IZavDBEntry* val) {
  if (!val) return E_POINTER;
  return Rules().ressorts ? PutEntry(m_Ressorts, index, val) : S_OK;
}

HRESULT CSuchvorlageCore::get_m_NrOfMetaRessorts(LONG* val) {
  if (!val) return E_POINTER;
  const HRESULT hr = EnsureLoaded();
  return FAILED(hr) ? hr : Out(val, m_MetaRessorts.size());
}
HRESULT CSuchvorlageCore::put_m_NrOfMetaRessorts(LONG val) {
  return Rules().metaRessorts ? ShortenEntries(m_MetaRessorts, val) : S_OK;
}
HRESULT CSuchvorlageCore::get_m_MetaRessort(LONG index, IZavDBEntry** val) {
  return GetEntry(m_MetaRessorts, index, val);
}
HRESULT CSuchvorlageCore::putref_m_MetaRessort(LONG index, IZavDBEntry* val) {
  if (!val) return E_POINTER;
  return Rules().metaRessorts ? PutEntry(m_MetaRessorts, index, val) : S_OK;
}

HRESULT CSuchvorlageCore::get_m_NrOfServiceMeldungRessorts(LONG* val) {
  if (!val) return E_POINTER;
  const HRESULT hr = EnsureLoaded();
  return FAILED(hr) ? hr : Out(val, m_ServiceMeldungRessorts.size());
}
HRESULT CSuchvorlageCore::put_m_NrOfServiceMeldungRessorts(LONG val) {
  return Rules().metaRessorts ? ShortenEntries(m_ServiceMeldungRessorts, val) : S_OK;
}
HRESULT CSuchvorlageCore::get_m_ServiceMeldungRessort(LONG index, IZavDBEntry** val) {
  return GetEntry(m_ServiceMeldungRessorts, index, val);
}
HRESULT CSuchvorlageCore::putref_m_ServiceMeldungRessort(LONG index, IZavDBEntry* val) {
  if (!val) return E_POINTER;
  return Rules().metaRessorts ? PutEntry(m_ServiceMeldungRessorts, index, val) : S_OK;
}

HRESULT CSuchvorlageCore::get_m_NrOfMutationen(LONG* val) {
  if (!val) return E_POINTER;
  const HRESULT hr = EnsureLoaded();
  return FAILED(hr) ? hr : Out(val, m_Mutationen.size());
}
HRESULT CSuchvorlageCore::put_m_NrOfMutationen(LONG) { return S_OK; }
HRESULT CSuchvorlageCore::get_m_Mutation(LONG index, IZavDBEntry** val) { return GetEntry(m_Mutationen, index, val); }
HRESULT CSuchvorlageCore::putref_m_Mutation(LONG, IZavDBEntry* val) { return val ? S_OK : E_POINTER; }

// --- company search: read only; no operation of the middleware fills them --------------------

HRESULT CSuchvorlageCore::get_m_Firmenname(BSTR* val) {
  if (!val) return E_POINTER;
  if (SUCCEEDED(EnsureLoaded())) *val = zav::com::AllocBstr(m_Firmenname.str());
  return S_OK;
}
HRESULT CSuchvorlageCore::get_m_Management(BSTR* val) {
  if (!val) return E_POINTER;
  if (SUCCEEDED(EnsureLoaded())) *val = zav::com::AllocBstr(m_Management.str());
  return S_OK;
}
HRESULT CSuchvorlageCore::get_m_Branche(BSTR* val) {
  if (!val) return E_POINTER;
  if (SUCCEEDED(EnsureLoaded())) *val = zav::com::AllocBstr(m_Branche.str());
  return S_OK;
}
HRESULT CSuchvorlageCore::get_m_Klassifizierung(BSTR* val) {
  if (!val) return E_POINTER;
  if (SUCCEEDED(EnsureLoaded())) *val = zav::com::AllocBstr(m_Klassifizierung.str());
  return S_OK;
}
HRESULT CSuchvorlageCore::put_m_Firmenname(BSTR) { return S_OK; }
HRESULT CSuchvorlageCore::put_m_Management(BSTR) { return S_OK; }
HRESULT CSuchvorlageCore::put_m_Branche(BSTR) { return S_OK; }
HRESULT CSuchvorlageCore::put_m_Klassifizierung(BSTR) { return S_OK; }
HRESULT CSuchvorlageCore::get_m_PLZVon(LONG* val) { return LoadedValue(val, m_PLZVon); }
HRESULT CSuchvorlageCore::get_m_PLZBis(LONG* val) { return LoadedValue(val, m_PLZBis); }
HRESULT CSuchvorlageCore::get_m_BeschaeftigteVon(LONG* val) { return LoadedValue(val, m_BeschaeftigteVon); }
HRESULT CSuchvorlageCore::get_m_BeschaeftigteBis(LONG* val) { return LoadedValue(val, m_BeschaeftigteBis); }
HRESULT CSuchvorlageCore::get_m_UmsatzVon(LONG* val) { return LoadedValue(val, m_UmsatzVon); }
HRESULT CSuchvorlageCore::get_m_UmsatzBis(LONG* val) { return LoadedValue(val, m_UmsatzBis); }
HRESULT CSuchvorlageCore::put_m_PLZVon(LONG) { return S_OK; }
HRESULT CSuchvorlageCore::put_m_PLZBis(LONG) { return S_OK; }
HRESULT CSuchvorlageCore::put_m_BeschaeftigteVon(LONG) { return S_OK; }
HRESULT CSuchvorlageCore::put_m_BeschaeftigteBis(LONG) { return S_OK; }
HRESULT CSuchvorlageCore::put_m_UmsatzVon(LONG) { return S_OK; }
HRESULT CSuchvorlageCore::put_m_UmsatzBis(LONG) { return S_OK; }

// --- info, suggestion, kinds' methods ---------------------------------------------------------

HRESULT CSuchvorlageCore::get_m_Info(IZavSuchvorlageInfo** val) {
  if (!val) return E_POINTER;
  *val = m_Info;
  if (*val) (*val)->AddRef();
  return S_OK;
}

HRESULT CSuchvorlageCore::get_m_SuggestedQuery(BSTR* val) { return Out(val, m_SuggestedQuery); }
HRESULT CSuchvorlageCore::Save(LONG def, ErrorLevel* retVal) { return SaveSuchvorlage(def, retVal); }
HRESULT CSuchvorlageCore::Clone(IZavSuchvorlage** cloned) { return CloneSuchvorlage(cloned); }

HRESULT CSuchvorlageCore::get_m_AlarmfilterTypFlag(LONG* val) { return Out(val, m_AlarmfilterTypFlag); }

HRESULT CSuchvorlageCore::IsAlarmfilterTyp(AlarmfilterTypFlag flags, LONG* val) {
  return Out(val, static_cast<LONG>(flags) & static_cast<LONG>(m_AlarmfilterTypFlag));
}
