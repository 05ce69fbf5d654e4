/*
 * Converts linked wire records into CQuelle objects and offers the filter and sort that work on
 * the resulting vectors. The newspaper, company and event lists go through Rebuild in a first
 * pass, and a second pass applies access data to whatever the vector then holds. Agency sources
 * take a longer path: BuildAgencySourceList first flattens the nested wire lists into
 * AgencySourceRecord values, and AgenturQuellenFromWire makes the sources from those.
 */
#include "middleware/sources/SourceLists.h"

namespace wire = zav::wire;

namespace {

template <class R, class Fill>
int Rebuild(const R* list, QuellenVector& sources, Fill fill) {
  // A null list counts as success and leaves the vector untouched, which lets the callers re-apply
  // access data to the old sources. If a source cannot be made midway, the vector keeps the ones
  // built before it.
  if (!list) return 1;
  sources.clear();
  for (const R* record = list; record; record = record->pNext) {
    auto source = CQuelle::Make();
    if (!source) return 0;
    fill(*source, record);
    sources.push_back(std::move(source));
  }
  return 1;
}

} // namespace

int ZeitungQuellenFromWire(const wire::_CZtgResMutRub* list, const wire::_CBerechtigungenZtg* access,
                           QuellenVector& sources) {
  if (!Rebuild(list, sources, [&](CQuelle& s, const wire::_CZtgResMutRub* r) { s.InitZeitung(r, access); })) return 0;
  // The null record marks this as an access-only pass; it also reaches sources kept from an
  // earlier list.
  for (auto& source : sources) source->InitZeitung(nullptr, access);
  return 1;
}

int FirmenQuellenFromWire(const wire::_CQuellenLOV* list, const wire::_CBerechtigungenFa* access,
                          QuellenVector& sources) {
  if (!Rebuild(list, sources, [&](CQuelle& s, const wire::_CQuellenLOV* r) { s.InitFirma(r, access); })) return 0;
  for (auto& source : sources) source->InitFirma(nullptr, access);
  return 1;
}

int TerminQuellenFromWire(const wire::_CQuellenLOVTermin* list, const wire::_CRessortLOVTermin* departments,
                          const wire::_CTextList* rights, QuellenVector& sources) {
  if (!Rebuild(list, sources, [&](CQuelle& s, const wire::_CQuellenLOVTermin* r) {
        // The rights are held back here and applied in the second pass, which is skipped when none
        // arrived.
        s.InitTermin(r, departments, nullptr);
      }))
    return 0;
  if (rights)
    for (auto& source : sources) source->InitTermin(nullptr, nullptr, rights);
  return 1;
}

bool SourceKeyEquals(const CDBEntry* entry, const DepartmentRecord& record) {
  // A null entry matches nothing.
  return entry && entry->m_Kuerzel == record.key;
}

bool DepartmentTextEquals(const DepartmentRecord& a, const DepartmentRecord& b) { return a.name == b.name; }

int AddQuellenGruppe(std::vector<DepartmentRecord>& groups, char16_t letter, const CDBEntry::Values& records) {
  const CString key(letter);
  // Returns 1 only when a group was added; 0 means that it is there already or that no record
  // carries the letter. Departments with the letters A, A, B thus add at most two groups.
  if (std::any_of(groups.begin(), groups.end(), [&](const DepartmentRecord& g) { return g.key == key; })) return 0;
  for (const auto& record : records) {
    if (record->m_Kuerzel != key) continue;
    groups.push_back({key, record->m_Name, record->m_Prioritaet});
    return 1;
  }
  return 0;
}

int BuildAgencySourceList(const wire::_CAgenturenWerteListe* list, QuellenVector& sources,
                          const CDBEntry::Values& metaRessorts, const CDBEntry::Values& serviceRessorts) {
  std::vector<AgencySourceRecord> records;
  for (const wire::_CAgenturenWerteListe* entry = list; entry; entry = entry->pNext) {
    AgencySourceRecord& record = records.emplace_back();
    record.kuerzel = CString(entry->Kuerzel);
    record.name = CString(entry->Name);
    record.typ = static_cast<signed char>(entry->Char1);
    // Widened through unsigned char so that a byte above 0x7F is not sign-extended: 0xE4 becomes
    // 0x00E4, not 0xFFE4. The type above keeps its sign instead, so 0xFF there becomes -1.
    record.medium = static_cast<char16_t>(static_cast<unsigned char>(entry->Char2));
    record.hidden = entry->Flag;
    record.zusatzinfo = CString(entry->Text3);
    record.preisInfo = CString(entry->Text4);
    record.bezeichnung = CString(entry->Text5);
    record.titelanzeige = CString(entry->Text6);
    for (const wire::_CAgenturRessortListe* sub = entry->Ressorts; sub; sub = sub->pNext) {
      DepartmentRecord department{CString(sub->Kuerzel), CString(sub->Name), sub->Number};
      // Decided before the record is moved into one of the two lists, because the move may empty
      // its key.
      const bool service = std::any_of(serviceRessorts.begin(), serviceRessorts.end(),
                                       [&](const auto& e) { return SourceKeyEquals(e, department); });
      (service ? record.serviceDepartments : record.departments).push_back(std::move(department));
      AddQuellenGruppe(record.metaDepartments, static_cast<char16_t>(static_cast<unsigned char>(sub->Char1)),
                       metaRessorts);
    }
  }
  // A null wire list yields no records, so this call withdraws the permissions instead of
  // replacing the sources.
  return AgenturQuellenFromWire(records, sources);
}

int AgenturQuellenFromWire(const std::vector<AgencySourceRecord>& records, QuellenVector& sources) {
  if (records.empty()) {
    for (auto& source : sources) source->Withdraw();
    return 1;
  }
  sources.clear();
  sources.reserve(records.size());
  for (const AgencySourceRecord& record : records) {
    auto source = CQuelle::Make();
    if (!source) return 0;
    source->InitAgentur(record);
    sources.push_back(std::move(source));
  }
  return 1;
}

void RemoveNichtBerechtigteQuellen(QuellenVector& sources) {
  // Null entries go as well, so the remaining elements can be dereferenced, as SortByKuerzel does
  // without a check.
  std::erase_if(sources, [](const auto& source) { return !source || !source->m_Berechtigt; });
}

void SortByKuerzel(QuellenVector& sources) {
  const auto less = [](const auto& a, const auto& b) { return a->m_Kuerzel.str() < b->m_Kuerzel.str(); };
  // std::sort may swap equal keys, so a list already in order is left exactly as it is.
  if (!std::is_sorted(sources.begin(), sources.end(), less)) std::sort(sources.begin(), sources.end(), less);
}
