#include "middleware/sources/Quelle.h"

#include "middleware/common/ComItems.h"
#include "middleware/connection/ComValues.h"
#include "middleware/common/ModuleUtilities.h"

#include <algorithm>

using namespace zavnet::persist;
namespace wire = zav::wire;

CComPtr<CComObject<CQuelle>> CQuelle::Make() {
  CComPtr<CComObject<CQuelle>> source;
  zav::com::MakeObject(source);
  return source;
}

namespace {

HRESULT Entry(const CQuelle::Entries& entries, LONG index, IZavDBEntry** out) {
  return zavnet::OutItem(entries, index, out);
}

void SortByPrioritaet(CQuelle::Entries& entries) {
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return PrioritaetLess(a, b); });
}

void SetGranted(CQuelle::Entries& entries, char value) {
  for (auto& entry : entries) entry->m_Berechtigt = value;
}

bool HasKuerzel(const CQuelle::Entries& entries, const CString& kuerzel) {
  return std::any_of(entries.begin(), entries.end(), [&](const auto& e) { return e->m_Kuerzel == kuerzel; });
}

} // namespace

CString NormalizeLineEnds(const CString& text) {
  CString result = text;
  result.Replace(u"\r\n", u"\n");
  result.Replace(u"\n", u"\r\n");
  return result;
}

void AppendRessortEntry(const DepartmentRecord& record, CQuelle::Entries& entries) {
  if (auto entry = CDBEntry::Make(record.key, record.name, record.number, 0)) entries.push_back(std::move(entry));
}

bool IsQuelleKuerzel(const CQuelle* source, const CString& kuerzel) { return source && source->m_Kuerzel == kuerzel; }

HRESULT CQuelle::get_m_QuellenTyp(QuellenTyp* pVal) { return zavnet::Out(pVal, m_QuellenTyp); }
HRESULT CQuelle::get_m_Kuerzel(BSTR* pVal) { return zavnet::Out(pVal, m_Kuerzel); }
HRESULT CQuelle::get_m_Name(BSTR* pVal) { return zavnet::Out(pVal, m_Name); }
HRESULT CQuelle::get_m_Titelanzeige(BSTR* pVal) { return zavnet::Out(pVal, m_Titelanzeige); }
HRESULT CQuelle::get_m_Bezeichnung(BSTR* pVal) { return zavnet::Out(pVal, m_Bezeichnung); }
HRESULT CQuelle::get_m_VerfuegbarkeitFrom(BSTR* pVal) { return zavnet::Out(pVal, m_VerfuegbarkeitFrom); }
HRESULT CQuelle::get_m_VerfuegbarkeitTo(BSTR* pVal) { return zavnet::Out(pVal, m_VerfuegbarkeitTo); }
HRESULT CQuelle::get_m_Berechtigt(LONG* pVal) { return zavnet::Out(pVal, m_Berechtigt); }
HRESULT CQuelle::get_m_Typ(char* pVal) { return zavnet::Out(pVal, static_cast<char>(m_Typ & 0xFF)); }
HRESULT CQuelle::get_m_Medium(trefferTyp* pVal) { return zavnet::Out(pVal, m_Medium); }
HRESULT CQuelle::get_m_Hidden(LONG* pVal) { return zavnet::Out(pVal, m_Hidden); }
HRESULT CQuelle::get_m_Icon(BSTR* pVal) { return zavnet::Out(pVal, m_Icon); }
HRESULT CQuelle::get_m_PreisInfo(BSTR* pVal) { return zavnet::Out(pVal, m_PreisInfo); }
HRESULT CQuelle::get_m_NrOfRessorts(LONG* pVal) { return zavnet::Out(pVal, m_Ressorts.size()); }
HRESULT CQuelle::get_m_Ressort(LONG index, IZavDBEntry** pVal) { return Entry(m_Ressorts, index, pVal); }
HRESULT CQuelle::get_m_NrOfMetaRessorts(LONG* pVal) { return zavnet::Out(pVal, m_MetaRessorts.size()); }
HRESULT CQuelle::get_m_MetaRessort(LONG index, IZavDBEntry** pVal) { return Entry(m_MetaRessorts, index, pVal); }
HRESULT CQuelle::get_m_NrOfServiceMeldungRessorts(LONG* pVal) { return zavnet::Out(pVal, m_ServiceMeldungRessorts.size()); }
HRESULT CQuelle::get_m_ServiceMeldungRessort(LONG index, IZavDBEntry** pVal) {
  return Entry(m_ServiceMeldungRessorts, index, pVal);
}
HRESULT CQuelle::get_m_NrOfMutationen(LONG* pVal) { return zavnet::Out(pVal, m_Mutationen.size()); }
HRESULT CQuelle::get_m_Mutation(LONG index, IZavDBEntry** pVal) { return Entry(m_Mutationen, index, pVal); }
// A source carries no set of database fields.
HRESULT CQuelle::get_m_NrOfFields(LONG* pVal) { return zavnet::Out(pVal, 0); }
HRESULT CQuelle::get_m_Field(LONG, IZavDBEntry** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  return S_OK;
}

void CQuelle::GrantSubEntries(char value) {
  SetGranted(m_Ressorts, value);
  SetGranted(m_ServiceMeldungRessorts, value);
  SetGranted(m_Mutationen, value);
}

void CQuelle::SetDefaultAttachmentRights() { m_AnhBerechtigungen = {AttachmentRight{u"*", u'V', -1}}; }

void CQuelle::Withdraw() {
  m_Berechtigt = 0;
  m_DownloadWarnen = false;
  SetGranted(m_Ressorts, 0);
  SetGranted(m_MetaRessorts, 0);
  SetGranted(m_ServiceMeldungRessorts, 0);
}

bool CQuelle::InitAgentur(const AgencySourceRecord& entry) {
  m_QuellenTyp = QTAgentur;
  m_Kuerzel = entry.kuerzel;
  m_Titelanzeige = entry.titelanzeige;
  m_Name = entry.name;
  m_Zusatzinfo = NormalizeLineEnds(entry.zusatzinfo);
  m_Bezeichnung = NormalizeLineEnds(entry.bezeichnung);
  m_PreisInfo = NormalizeLineEnds(entry.preisInfo);
  m_Typ = static_cast<char16_t>(static_cast<std::int16_t>(entry.typ));
  m_Medium = zavnet::TrefferTypFromLetter(entry.medium);
  m_Hidden = entry.hidden;
  m_Ressorts.clear();
  m_MetaRessorts.clear();
  m_ServiceMeldungRessorts.clear();
  m_Berechtigt = 0;
  for (const DepartmentRecord& meta : entry.metaDepartments) AppendRessortEntry(meta, m_MetaRessorts);
  SortByPrioritaet(m_MetaRessorts);
  auto fill = [](const std::vector<DepartmentRecord>& records, Entries& entries) {
    for (const DepartmentRecord& record : records)
      if (!HasKuerzel(entries, record.key)) AppendRessortEntry(record, entries);
    SortByPrioritaet(entries);
  };
  fill(entry.departments, m_Ressorts);
  fill(entry.serviceDepartments, m_ServiceMeldungRessorts);
  return true;
}

void CQuelle::ApplyBerechtigungAgentur(zavnet::CXBerechtigungenAg& rights) {
  auto& items = rights.Items();
  const auto record = std::find_if(items.begin(), items.end(),
                                   [&](const auto& r) { return r.Agentur == m_Kuerzel; });
  if (record == items.end()) return;
  ApplyBerechtigungAgentur(*record);
  items.erase(record);
}

namespace {

// The two forms of a rights record, read alike: its attachment rights and its
// department rights (Kuerzel and the one-letter meta code).
struct RightsOfWrapper {
  const zavnet::CXBerechtigungenAgElement& r;
  bool Warns() const { return r.Flag2 != 0; }
  template <class F>
  void Attachments(F f) const {
    for (const auto& a : r.AnhBerechtigungen) f(a.Text, a.Char1, a.Number);
  }
  bool NoDepartments() const { return r.Ressorts.empty(); }
  template <class F>
  void Departments(F f) const {
    for (const auto& d : r.Ressorts) f(d.Kuerzel, d.Char1);
  }
};

struct RightsOfWire {
  const wire::_CBerechtigungenAg& r;
  bool Warns() const { return r.Flag2 != 0; }
  template <class F>
  void Attachments(F f) const {
    for (const auto* a = r.AnhBerechtigungen; a; a = a->pNext) f(CString(a->Text), a->Char1, a->Number);
  }
  bool NoDepartments() const { return r.Ressorts == nullptr; }
  template <class F>
  void Departments(F f) const {
    for (const auto* d = r.Ressorts; d; d = d->pNext) f(CString(d->Kuerzel), d->Char1);
  }
};

template <class Rights>
void ApplyAgencyRights(CQuelle& q, const Rights& record) {
  q.m_Berechtigt = 1;
  // The record's second flag: a download of a full format is warned of.
  q.m_DownloadWarnen = record.Warns();
  q.m_AnhBerechtigungen.clear();
  record.Attachments([&](const CString& kind, auto letter, LONG number) {
    q.m_AnhBerechtigungen.push_back({kind, static_cast<char16_t>(letter & 0xFF), number});
  });
  if (record.NoDepartments()) {
    SetGranted(q.m_Ressorts, 1);
    SetGranted(q.m_MetaRessorts, 1);
    SetGranted(q.m_ServiceMeldungRessorts, 1);
    return;
  }
  SetGranted(q.m_Ressorts, 0);
  SetGranted(q.m_MetaRessorts, 0);
  SetGranted(q.m_ServiceMeldungRessorts, 0);
  record.Departments([&](const CString& kuerzel, auto code) {
    const char16_t meta = static_cast<char16_t>(code & 0xFF);
    for (auto& ressort : q.m_Ressorts) {
      if (ressort->m_Kuerzel != kuerzel) continue;
      ressort->m_Berechtigt = 1;
      if (meta == u' ') {
        // Every meta-ressort of the source becomes a granted value of the ressort.
        ressort->m_Wert.clear();
        for (const auto& m : q.m_MetaRessorts)
          if (auto copy = CDBEntry::Make(m->m_Kuerzel, m->m_Name, m->m_Prioritaet, 1))
            ressort->m_Wert.push_back(std::move(copy));
      } else {
        const auto metaEntry = std::find_if(q.m_MetaRessorts.begin(), q.m_MetaRessorts.end(),
                                            [&](const auto& m) { return m->m_Kuerzel == CString(meta); });
        if (metaEntry != q.m_MetaRessorts.end()) (*metaEntry)->m_Berechtigt = 1;
      }
    }
    for (auto& service : q.m_ServiceMeldungRessorts)
      if (service->m_Kuerzel == kuerzel) service->m_Berechtigt = 1;
  });
}

} // namespace

void CQuelle::ApplyBerechtigungAgentur(const zavnet::CXBerechtigungenAgElement& record) {
  ApplyAgencyRights(*this, RightsOfWrapper{record});
}

void CQuelle::ApplyBerechtigungAgentur(const wire::_CBerechtigungenAg& record) {
  ApplyAgencyRights(*this, RightsOfWire{record});
}

void CQuelle::Grant(char subEntries) {
  m_Berechtigt = 1;
  GrantSubEntries(subEntries);
  SetDefaultAttachmentRights();
}

namespace {

template <class R>
void RebuildEntries(const R* first, CQuelle::Entries& entries) {
  entries.clear();
  for (const R* node = first; node; node = node->pNext)
    AppendRessortEntry({CString(node->Code), CString(node->Name), 0}, entries);
}

} // namespace

bool CQuelle::InitZeitung(const wire::_CZtgResMutRub* entry, const wire::_CBerechtigungenZtg* rights) {
  bool result = false;
  if (entry) {
    m_QuellenTyp = QTZeitung;
    m_Kuerzel = CString(entry->Kuerzel);
    m_Titelanzeige = CString(entry->Titelanzeige);
    m_Name = CString(entry->Name);
    m_Typ = static_cast<char16_t>(static_cast<std::int16_t>(entry->Typ));
    if (entry->Bezeichnung) m_Bezeichnung = CString(entry->Bezeichnung);
    if (entry->PreisInfo) m_PreisInfo = CString(entry->PreisInfo);
    m_Hidden = entry->Hidden;
    m_Berechtigt = 0;
    m_MetaRessorts.clear();
    m_ServiceMeldungRessorts.clear();
    RebuildEntries(entry->Ressorts, m_Ressorts);
    RebuildEntries(entry->Mutationen, m_Mutationen);
    result = true;
  }
  for (const wire::_CBerechtigungenZtg* right = rights; right; right = right->pNext) {
    if (m_Kuerzel != CString(right->Text)) continue;
    Grant(1);
    result = true;
    break;
  }
  return result;
}

bool CQuelle::InitFirma(const wire::_CQuellenLOV* entry, const wire::_CBerechtigungenFa* rights) {
  bool result = false;
  if (entry) {
    m_QuellenTyp = QTFirma;
    m_Kuerzel = CString(entry->Kuerzel);
    m_Titelanzeige = CString(entry->Titelanzeige);
    m_Name = CString(entry->Name);
    m_PreisInfo = CString(entry->PreisInfo);
    m_Hidden = entry->Hidden;
    m_Typ = u'Q';
    m_Berechtigt = 0;
    SetDefaultAttachmentRights();
    result = true;
  }
  for (const wire::_CBerechtigungenFa* right = rights; right; right = right->pNext) {
    if (m_Kuerzel != CString(right->Text)) continue;
    Grant('V');
    result = true;
    break;
  }
  return result;
}

bool CQuelle::InitTermin(const wire::_CQuellenLOVTermin* entry, const wire::_CRessortLOVTermin* departments,
                         const wire::_CTextList* rights) {
  bool result = false;
  if (entry) {
    m_QuellenTyp = QTTermin;
    m_Kuerzel = CString(entry->Kuerzel);
    m_Titelanzeige = CString(entry->Titelanzeige);
    m_Name = CString(entry->Name);
    m_Hidden = entry->Hidden;
    m_Typ = u'T';
    m_Berechtigt = 0;
    SetDefaultAttachmentRights();
    GrantSubEntries(0);
    for (const wire::_CTextList* code = entry->Datenbanken; code; code = code->pNext)
      AppendRessortEntry({CString(code->Text), CString(), 0}, m_Ressorts);
    result = true;
  }
  for (const wire::_CRessortLOVTermin* department = departments; department; department = department->pNext) {
    const CString code(department->Code);
    for (auto& ressort : m_Ressorts) {
      if (ressort->m_Kuerzel != code) continue;
      ressort->m_Name = CString(department->Name);
      ressort->m_Prioritaet = department->Order;
    }
  }
  const bool category = m_Typ == u'R' || m_Typ == u'V' || m_Typ == u'B' || m_Typ == u'S';
  for (const wire::_CTextList* right = rights; right; right = right->pNext) {
    if (!category && m_Kuerzel != CString(right->Text)) continue;
    Grant(1);
    result = true;
  }
  return result;
}

void CQuelle::InitTerminKategorie(const CString& code, const CString& name, char16_t letter) {
  m_QuellenTyp = QTTermin;
  m_Hidden = 0;
  m_Kuerzel = code;
  m_Name = name;
  m_Typ = letter;
  m_Berechtigt = 1;
}

void CQuelle::SetVerfuegbarkeit(const CString& from, const CString& to, LONG number) {
  m_VerfuegbarkeitFrom = from == u"0" ? CString() : from;
  m_VerfuegbarkeitTo = to == u"0" ? CString() : to;
  m_VerfuegbarkeitNr = number;
}

// The fields in their stored order; rights are not stored (a loaded source is
// not granted and has the default attachment rights). A failed stream call
// ends the record quietly: what was read stays.
HRESULT CQuelle::PersistData(IStream* pstm, LONG save) {
  if (!pstm) return E_POINTER;
  Steps steps(pstm);
  if (save) {
    steps([&](IStream* s) { return WriteText(s, m_Kuerzel); })(
        [&](IStream* s) { return WriteU32(s, static_cast<std::uint32_t>(m_QuellenTyp)); })(
        [&](IStream* s) { return WriteText(s, m_Titelanzeige); })([&](IStream* s) { return WriteText(s, m_Name); })(
        [&](IStream* s) { return WriteText(s, m_Zusatzinfo); })(
        [&](IStream* s) { return WriteU32(s, static_cast<std::uint32_t>(m_Hidden)); })(
        [&](IStream* s) { return WriteU16(s, m_Typ); })(
        [&](IStream* s) { return WriteU32(s, static_cast<std::uint32_t>(m_Medium)); })(
        [&](IStream* s) { return WriteText(s, m_VerfuegbarkeitFrom); })(
        [&](IStream* s) { return WriteText(s, m_VerfuegbarkeitTo); })(
        [&](IStream* s) { return WriteU32(s, static_cast<std::uint32_t>(m_VerfuegbarkeitNr)); })(
        [&](IStream* s) { return WriteText(s, m_Icon); })([&](IStream* s) { return WriteText(s, m_PreisInfo); })(
        [&](IStream* s) { return WriteText(s, m_Bezeichnung); })([&](IStream* s) { return m_Ressorts.Save(s); })(
        [&](IStream* s) { return m_MetaRessorts.Save(s); })(
        [&](IStream* s) { return m_ServiceMeldungRessorts.Save(s); })([&](IStream* s) { return m_Mutationen.Save(s); });
    return SUCCEEDED(steps.Result()) ? steps.Result() : S_OK;
  }
  auto readU32 = [&](auto& member) {
    return [&member](IStream* s) {
      std::uint32_t value = 0;
      const HRESULT hr = ReadU32(s, value);
      if (SUCCEEDED(hr)) member = static_cast<std::remove_reference_t<decltype(member)>>(value);
      return hr;
    };
  };
  steps([&](IStream* s) { return ReadText(s, m_Kuerzel); })(readU32(m_QuellenTyp))(
      [&](IStream* s) { return ReadText(s, m_Titelanzeige); })([&](IStream* s) { return ReadText(s, m_Name); })(
      [&](IStream* s) { return ReadText(s, m_Zusatzinfo); })(readU32(m_Hidden))(
      [&](IStream* s) { return ReadU16(s, reinterpret_cast<std::uint16_t&>(m_Typ)); })(readU32(m_Medium))(
      [&](IStream* s) { return ReadText(s, m_VerfuegbarkeitFrom); })(
      [&](IStream* s) { return ReadText(s, m_VerfuegbarkeitTo); })(readU32(m_VerfuegbarkeitNr))(
      [&](IStream* s) { return ReadText(s, m_Icon); })([&](IStream* s) { return ReadText(s, m_PreisInfo); })(
      [&](IStream* s) { return ReadText(s, m_Bezeichnung); })([&](IStream* s) { return m_Ressorts.Load(s); })(
      [&](IStream* s) { return m_MetaRessorts.Load(s); })([&](IStream* s) { return m_ServiceMeldungRessorts.Load(s); })(
      [&](IStream* s) { return m_Mutationen.Load(s); });
  return SUCCEEDED(steps.Result()) ? steps.Result() : S_OK;
}
